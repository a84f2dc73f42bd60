#include "game/placement/placement_rules.h"

#include <cmath>

#include "engine/core/world.h"
#include "game/battle/Unit.h"

namespace Vexhold::placement {

using engine::Vec2;
using engine::Vec3;

float roundHalfEven(float v) {
    const float f = std::floor(v);
    const float diff = v - f;
    if (diff < 0.5f) return f;
    if (diff > 0.5f) return f + 1;
    return std::fmod(f, 2.f) == 0 ? f : f + 1;
}

Vec3 snapToCellCentre(const Vec3& h) {
    return {2 * roundHalfEven((h.x - 1) / 2) + 1, h.y, 2 * roundHalfEven((h.z - 1) / 2) + 1};
}

Grid Grid::mirroredFrom(const Vec3& a, int levelGridSize) { return {2 * levelGridSize, {-a.x, a.y, a.z}}; }

Vec2 Grid::cellCentre(int a, int b) const {
    return {centre.x - size + 1 + 2.f * a, centre.z - size + 1 + 2.f * b};
}

Vec3 Grid::probePoint(int index) const {
    const int a = size != 0 ? index / size : 0;
    const int b = index - a * size;
    return {centre.x + 2.f * a - size + 1, centre.y + 100, centre.z + 2.f * b - size + 1};
}

int Grid::positionToIndex(const Vec3& p) const {
    const float a = roundHalfEven(p.x);
    const float b = roundHalfEven(p.z);
    const float g = static_cast<float>(size);
    const float zTerm = std::trunc(std::fabs(centre.z - b + 1 - g) * 0.5f);
    const float xTerm = std::trunc(std::fabs(centre.x - a + 1 - g) * g * 0.5f);
    return static_cast<int>(zTerm) + static_cast<int>(xTerm);
}

bool Grid::contains(const Vec3& p) const {
    return centre.x - size <= p.x && p.x <= centre.x + size && centre.z - size <= p.z && p.z <= centre.z + size;
}

std::vector<BorderPost> borderPosts(const Grid& grid) {
    std::vector<BorderPost> out;
    const int g = grid.size;
    if (g < 0) return out;
    for (int r = 0; r <= g; ++r) {
        for (int c = 0; c <= g; ++c) {
            const bool edgeRow = r == 0 || r == g, edgeColumn = c == 0 || c == g;
            if (!edgeRow && !edgeColumn) continue;
            BorderPost p;
            p.x = grid.centre.x - g + 2.f * c;
            p.z = grid.centre.z - g + 2.f * r;
            if (edgeRow && edgeColumn)
                p.scale = {0.4f, 0.4f, 0.4f};
            else if (edgeRow)
                p.scale = {0.7f, 0.2f, 0.1f};
            else
                p.scale = {0.1f, 0.2f, 0.7f};
            out.push_back(p);
        }
    }
    return out;
}

Vec2 panelCellSize(int g) { return {400.f / g, 400.f / g}; }

Vec2 panelSpacing(int g) { return {2.6f / (g * 1.05f) * 20, 2.6f / (g * 1.1f) * 20}; }

bool canPlaceInOrder(const PlaceQuestions& q) {
    if (q.unitTooClose && q.unitTooClose()) return false;
    if (q.enoughCoins && !q.enoughCoins()) return false;
    if (q.insideGrid && !q.insideGrid()) return false;
    if (q.fromGridCell) return true;
    if (q.pointerOverInterface && q.pointerOverInterface()) return false;
    return !q.withinCameraRange || q.withinCameraRange();
}

std::string templateNameOf(const std::string& copyName) {
    return copyName.size() > 7 ? copyName.substr(0, copyName.size() - 7) : std::string();
}

int rowOfUnit(const std::vector<std::string>& names, const std::string& copyName) {
    const std::string t = templateNameOf(copyName);
    for (size_t i = 0; i < names.size(); ++i)
        if (!names[i].empty() && names[i] == t) return static_cast<int>(i);
    return 0;
}

engine::Object* unitWithin(const engine::World& w, const Vec3& position, float range, const engine::Object* except) {
    for (Unit* u : w.findObjectsOfType<Unit>()) {
        engine::Object& o = u->object();
        if (&o == except || o.destroyQueued()) continue;
        if (engine::distance(o.position(), position) < range) return &o;
    }
    return nullptr;
}

}  // namespace Vexhold::placement
