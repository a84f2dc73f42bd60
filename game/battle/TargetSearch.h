#pragma once
// Fast target choice for large battles. Each side's active units sit in a uniform grid
// over the field, rebuilt only when something in the scene has moved, come, gone or
// changed its tag; the allies on each target are counted in a flat table by the target's
// handle. The answers are exactly those of a scan over the whole side: the nearest in a
// straight line, ties to the first in scene order, and in spread mode the nearest with
// fewer allies on it than the chooser's limit.
#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/core/world.h"

namespace Vexhold {

class TargetSearch : public engine::System {
public:
    // The search of `w`, made on first use and kept by the world.
    static TargetSearch& of(engine::World& w);

    // A small number for a side tag (stable for the life of the world).
    int sideId(const std::string& tag);

    // The nearest active object tagged `tag` to `from`, ties in scene order; null if none.
    engine::Object* nearest(const std::string& tag, const engine::Vec3& from);
    // The nearest one with fewer than `limit` allies of side `allySide` on it. When none
    // qualifies, `smallestCount` receives the least count of the side (or stays as it was
    // when the side is empty).
    engine::Object* nearestBelow(const std::string& tag, const engine::Vec3& from, int allySide, int limit,
                                 int& smallestCount);

    // Allies of side `allySide` counted on `target`.
    int attackers(const engine::Object& target, int allySide) const;
    void addAttacker(const engine::Object& target, int allySide, int delta);

private:
    static constexpr int kBlock = 4;
    struct Entry {
        engine::Object* object;
        engine::HandlePool::Id id;  // of the object, so counts are read without touching it
        engine::Vec3 position;
        uint64_t order;
        uint32_t cell;
        int count;  // allies of the grid's counted side on it, kept with the table's
    };
    int attackers(engine::HandlePool::Id target, int allySide) const;
    struct Grid {
        std::string tag;
        uint64_t version = UINT64_MAX;
        bool usable = false;  // every member a root: positions stay put while the version holds
        float minX = 0, minZ = 0, cellX = 1, cellZ = 1;
        int cols = 0, rows = 0;
        std::vector<uint32_t> cellStart;  // cols * rows + 1 offsets into entries
        std::vector<Entry> entries;       // grouped by cell, scene order within a cell
        // The least count of side `countedSide` on any member of a cell, so that spread
        // searches pass over cells whose every member already has enough allies on it.
        int countedSide = -1;
        std::vector<int> cellLeast;
        // The same for blocks of kBlock x kBlock cells, so that such searches pass over
        // whole blocks at a time.
        int blockCols = 0, blockRows = 0;
        std::vector<int> blockLeast;
        uint32_t blockOf(uint32_t cell) const {
            return (cell / cols / kBlock) * blockCols + (cell % cols) / kBlock;
        }
        // The cell of a point of the field (points off the field: the nearest cell).
        uint32_t cellOf(const engine::Vec3& p) const {
            const int cx = std::clamp(static_cast<int>((p.x - minX) / cellX), 0, cols - 1);
            const int cz = std::clamp(static_cast<int>((p.z - minZ) / cellZ), 0, rows - 1);
            return static_cast<uint32_t>(cz * cols + cx);
        }
    };
    void countCells(Grid& g, int side);
    void recountCell(Grid& g, uint32_t cell);
    void recountBlock(Grid& g, uint32_t block);
    Grid& grid(const std::string& tag);
    void rebuild(Grid& g);
    template <class BlockOk, class CellOk, class Accept>
    engine::Object* search(Grid& g, const engine::Vec3& from, BlockOk&& blockOk, CellOk&& cellOk, Accept&& accept);

    engine::World* world_ = nullptr;
    std::vector<Grid> grids_;
    std::vector<std::string> sides_;
    // Per side, per object handle slot: the slot's generation and the allies counted on it.
    struct Slot {
        uint32_t generation = 0;
        int count = 0;
    };
    std::vector<std::vector<Slot>> counts_;
    // A far search's squared distances across z to each row of blocks, kept between
    // searches so that they allocate nothing.
    struct Scratch {
        std::vector<float> rowSq;
    } scratch_;
};

}  // namespace Vexhold
