#pragma once
// The rules of standing units on a battlefield that every placement controller shares:
// the square grid of 2-unit cells (size, centre, cells, containment, border posts, the 2D
// panel's layout), snapping to cell centres, the order of the placement test and picking
// a unit by its copy's name. Pure functions of their inputs, so the campaign and the
// sandbox controllers (and the tests) use the same ones.
#include <functional>
#include <string>
#include <vector>

#include "engine/core/math.h"

namespace engine {
class Object;
class World;
}

namespace Vexhold::placement {

// Rounds to the nearest integer; halves go to the even neighbour (2.5 -> 2, 3.5 -> 4).
float roundHalfEven(float v);

// The point on the 2-unit lattice nearest to `p`: odd x and z, the centres of cells.
engine::Vec3 snapToCellCentre(const engine::Vec3& p);

// The placement grid: `size` cells of 2 x 2 units per side around `centre`.
struct Grid {
    int size = 0;  // G, cells per side (always even)
    engine::Vec3 centre{0, 0, 0};

    // The grid of a level: G = 2 x the level data's gridSize; the centre is the Enemy
    // army's position mirrored across x = 0.
    static Grid mirroredFrom(const engine::Vec3& enemyArmyPosition, int levelGridSize);

    int cellCount() const { return size * size; }
    // The centre of cell (a, b): a along x, b along z. Its index is a x G + b.
    engine::Vec2 cellCentre(int a, int b) const;
    // Where the downward probe of cell `index` starts (100 above the centre's height).
    engine::Vec3 probePoint(int index) const;
    // The index of the cell under a position (no check: outside the grid it can name
    // no cell, or another one).
    int positionToIndex(const engine::Vec3& position) const;
    bool isCell(int index) const { return index >= 0 && index < cellCount(); }
    // Inside the grid's square, both ends included; y is ignored.
    bool contains(const engine::Vec3& position) const;
};

// One post of the grid's border.
struct BorderPost {
    float x = 0, z = 0;
    engine::Vec3 scale{1, 1, 1};
};
// The posts around the grid's perimeter: G + 1 per side, corners shared; row by row
// from the near edge (z = C.z - G), each row from x = C.x - G.
std::vector<BorderPost> borderPosts(const Grid& grid);

// The 2D panel's cell size and spacing (horizontal and vertical) for G cells per side.
engine::Vec2 panelCellSize(int gridSize);
engine::Vec2 panelSpacing(int gridSize);

// What decides whether a unit may stand at a position, asked in this order; the later
// questions are only asked when the earlier ones allow it.
struct PlaceQuestions {
    std::function<bool()> unitTooClose;
    std::function<bool()> enoughCoins;
    std::function<bool()> insideGrid;
    bool fromGridCell = false;
    std::function<bool()> pointerOverInterface;
    std::function<bool()> withinCameraRange;
};
bool canPlaceInOrder(const PlaceQuestions& q);

// The template name a placed copy was made from: its name less the "(Clone)" suffix
// (the last 7 characters); "" for names of 7 characters or fewer.
std::string templateNameOf(const std::string& copyName);
// The first of `names` equal to the unit's template name, or 0 when none is.
int rowOfUnit(const std::vector<std::string>& names, const std::string& copyName);

// The first unit of `w` (an active scene object with the Unit behaviour) closer than `range`
// to `position`, in scene order, leaving out `except`; null when there is none.
engine::Object* unitWithin(const engine::World& w, const engine::Vec3& position, float range, const engine::Object* except);

}  // namespace Vexhold::placement
