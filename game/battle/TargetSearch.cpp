#include "game/battle/TargetSearch.h"

#include <algorithm>
#include <cmath>
#include <memory>

namespace Vexhold {

using engine::Object;
using engine::Vec3;

TargetSearch& TargetSearch::of(engine::World& w) {
    if (auto* s = w.system<TargetSearch>()) return *s;
    auto made = std::make_unique<TargetSearch>();
    made->world_ = &w;
    return static_cast<TargetSearch&>(w.keepSystem(std::move(made)));
}

int TargetSearch::sideId(const std::string& tag) {
    for (size_t i = 0; i < sides_.size(); ++i)
        if (sides_[i] == tag) return static_cast<int>(i);
    sides_.push_back(tag);
    counts_.emplace_back(engine::HandlePool::slotCount());
    return static_cast<int>(sides_.size() - 1);
}

// ------------------------------------------------------------------ attacker counts

int TargetSearch::attackers(const Object& target, int allySide) const { return attackers(target.handleId(), allySide); }

int TargetSearch::attackers(engine::HandlePool::Id id, int allySide) const {
    if (allySide < 0 || allySide >= static_cast<int>(counts_.size())) return 0;
    const auto& table = counts_[allySide];
    if (id.index >= table.size() || table[id.index].generation != id.generation) return 0;
    return table[id.index].count;
}

void TargetSearch::addAttacker(const Object& target, int allySide, int delta) {
    if (allySide < 0 || allySide >= static_cast<int>(counts_.size())) return;
    const auto id = target.handleId();
    auto& table = counts_[allySide];
    // Room for every handle slot of the world at once (the first step counts thousands).
    if (id.index >= table.size()) table.resize(std::max({size_t{id.index} + 1, table.size() * 2, engine::HandlePool::slotCount()}));
    Slot& s = table[id.index];
    if (s.generation != id.generation) s = {id.generation, 0};  // the slot names a new object now
    s.count += delta;
    for (Grid& g : grids_) {
        // A grid out of date is counted afresh when it is next searched.
        if (g.countedSide != allySide || !g.usable || g.version != world_->layoutVersion()) continue;
        const uint32_t cell = g.cellOf(target.position());
        Entry* member = nullptr;
        for (uint32_t i = g.cellStart[cell]; i < g.cellStart[cell + 1]; ++i)
            if (g.entries[i].id == id) member = &g.entries[i];
        if (!member) continue;
        member->count = s.count;
        if (delta < 0) {
            g.cellLeast[cell] = std::min(g.cellLeast[cell], s.count);
            int& block = g.blockLeast[g.blockOf(cell)];
            block = std::min(block, s.count);
        } else if (s.count - delta <= g.cellLeast[cell]) {
            // Only a member at its cell's least can raise the cell's, and only a cell at its
            // block's least the block's.
            const int before = g.cellLeast[cell];
            recountCell(g, cell);
            const uint32_t block = g.blockOf(cell);
            if (g.cellLeast[cell] != before && g.blockLeast[block] == before) recountBlock(g, block);
        }
    }
}

void TargetSearch::recountCell(Grid& g, uint32_t cell) {
    int least = INT32_MAX;
    for (uint32_t i = g.cellStart[cell]; i < g.cellStart[cell + 1]; ++i)
        least = std::min(least, g.entries[i].count);
    g.cellLeast[cell] = least;
}

void TargetSearch::recountBlock(Grid& g, uint32_t block) {
    const int bx = static_cast<int>(block % g.blockCols) * kBlock, bz = static_cast<int>(block / g.blockCols) * kBlock;
    int least = INT32_MAX;
    for (int z = bz; z < std::min(bz + kBlock, g.rows); ++z)
        for (int x = bx; x < std::min(bx + kBlock, g.cols); ++x)
            least = std::min(least, g.cellLeast[static_cast<size_t>(z) * g.cols + x]);
    g.blockLeast[block] = least;
}

void TargetSearch::countCells(Grid& g, int side) {
    g.countedSide = side;
    // Room for a count on every member at once, rather than growing by halves as they are chosen.
    auto& table = counts_[side];
    uint32_t highest = 0;
    for (const Entry& e : g.entries) highest = std::max(highest, e.id.index);
    if (table.size() <= highest) table.resize(highest + 1);
    for (Entry& e : g.entries) e.count = attackers(e.id, side);
    g.cellLeast.assign(g.cellStart.size() - 1, INT32_MAX);
    for (uint32_t c = 0; c + 1 < g.cellStart.size(); ++c) recountCell(g, c);
    g.blockLeast.assign(static_cast<size_t>(g.blockCols) * g.blockRows, INT32_MAX);
    for (uint32_t b = 0; b < g.blockLeast.size(); ++b) recountBlock(g, b);
}

// ------------------------------------------------------------------ the grid

TargetSearch::Grid& TargetSearch::grid(const std::string& tag) {
    Grid* g = nullptr;
    for (auto& each : grids_)
        if (each.tag == tag) g = &each;
    if (!g) {
        grids_.emplace_back();
        g = &grids_.back();
        g->tag = tag;
    }
    const uint64_t version = world_->layoutVersion();
    if (!g->usable || g->version != version) {
        rebuild(*g);
        g->version = version;
    }
    return *g;
}

void TargetSearch::rebuild(Grid& g) {
    const std::vector<Object*> members = world_->findWithTag(g.tag);
    g.entries.clear();
    g.usable = true;
    float maxX = 0, maxZ = 0;
    g.minX = g.minZ = 0;
    bool first = true;
    std::vector<Entry> inOrder;
    inOrder.reserve(members.size());
    for (Object* o : members) {
        // A child moves with its parent without the world hearing of it: such a side is
        // searched afresh every time.
        if (o->parent()) g.usable = false;
        const Vec3 p = o->position();
        inOrder.push_back({o, o->handleId(), p, o->sceneOrder(), 0, 0});
        if (first || p.x < g.minX) g.minX = p.x;
        if (first || p.z < g.minZ) g.minZ = p.z;
        if (first || p.x > maxX) maxX = p.x;
        if (first || p.z > maxZ) maxZ = p.z;
        first = false;
    }
    const float w = maxX - g.minX, h = maxZ - g.minZ;
    const float n = static_cast<float>(std::max<size_t>(inOrder.size(), 1));
    // About two members a cell, but never so many cells that an empty field costs much.
    float cell = std::max(0.5f, std::sqrt(std::max(w * h, 1.f) / n * 2.f));
    constexpr int maxCells = 512;
    cell = std::max({cell, w / maxCells, h / maxCells});
    // The cells just cover the members, so that the outer edges of the grid are the
    // outermost members: a chooser outside the field (the enemy army before a battle)
    // finds its nearest enemy without passing over rows of cells that could not hold it.
    g.cols = std::max(1, static_cast<int>(std::ceil(w / cell)));
    g.rows = std::max(1, static_cast<int>(std::ceil(h / cell)));
    g.cellX = w > 0 ? w / static_cast<float>(g.cols) : cell;
    g.cellZ = h > 0 ? h / static_cast<float>(g.rows) : cell;
    g.blockCols = (g.cols + kBlock - 1) / kBlock;
    g.blockRows = (g.rows + kBlock - 1) / kBlock;
    g.cellStart.assign(static_cast<size_t>(g.cols) * g.rows + 1, 0);
    for (Entry& e : inOrder) {
        e.cell = g.cellOf(e.position);
        g.cellStart[e.cell + 1]++;
    }
    for (size_t i = 1; i < g.cellStart.size(); ++i) g.cellStart[i] += g.cellStart[i - 1];
    g.entries.resize(inOrder.size());
    std::vector<uint32_t> fill(g.cellStart.begin(), g.cellStart.end() - 1);
    for (const Entry& e : inOrder) g.entries[fill[e.cell]++] = e;  // scene order kept within a cell
    if (g.countedSide >= 0) countCells(g, g.countedSide);
}

template <class BlockOk, class CellOk, class Accept>
Object* TargetSearch::search(Grid& g, const Vec3& from, BlockOk&& blockOk, CellOk&& cellOk, Accept&& accept) {
    if (g.entries.empty()) return nullptr;
    Object* best = nullptr;
    float bestD = 0;
    uint64_t bestOrder = 0;
    // Squared, the distance beyond which no cell can hold a member as near as the best. The
    // margin keeps rounding from hiding a member at an equal distance.
    float pruneSq = INFINITY;
    auto consider = [&](const Entry& e) {
        const Vec3 p = g.usable ? e.position : e.object->position();
        const float d = engine::distance(from, p);
        if (best && (d > bestD || (d == bestD && e.order > bestOrder))) return;
        if (!accept(e)) return;
        best = e.object;
        bestD = d;
        bestOrder = e.order;
        const float prune = bestD * 1.0001f + 1e-3f;
        pruneSq = prune * prune;
    };
    if (!g.usable) {
        for (const Entry& e : g.entries) consider(e);
        return best;
    }
    // Rings of cells around the one under the chooser (or the nearest cell of the field),
    // until no nearer member can lie in the next ring.
    const int cx = std::clamp(static_cast<int>(std::floor((from.x - g.minX) / g.cellX)), 0, g.cols - 1);
    const int cz = std::clamp(static_cast<int>(std::floor((from.z - g.minZ) / g.cellZ)), 0, g.rows - 1);
    // Squared distance across the ground from the chooser to the block of cells [x0, x1] x [z0, z1].
    auto blockDistance = [&](int x0, int x1, int z0, int z1) {
        const float left = g.minX + x0 * g.cellX, right = g.minX + (x1 + 1) * g.cellX;
        const float near = g.minZ + z0 * g.cellZ, far = g.minZ + (z1 + 1) * g.cellZ;
        const float dx = std::max(0.f, std::max(left - from.x, from.x - right));
        const float dz = std::max(0.f, std::max(near - from.z, from.z - far));
        return dx * dx + dz * dz;
    };
    auto beyondBest = [&](float groundDistanceSq) { return groundDistanceSq > pruneSq; };
    auto visit = [&](int x, int z) {
        const size_t c = static_cast<size_t>(z) * g.cols + x;
        if (!cellOk(c) || beyondBest(blockDistance(x, x, z, z))) return;
        for (uint32_t i = g.cellStart[c]; i < g.cellStart[c + 1]; ++i) consider(g.entries[i]);
    };
    // A run of cells along a row (or a column), passing over whole blocks in which no member
    // can be taken (spread searches late in a choice, when the near enemies are all taken).
    auto visitRun = [&](bool alongRow, int line, int from, int to) {
        for (int k = from; k <= to; ++k) {
            const int x = alongRow ? k : line, z = alongRow ? line : k;
            if (blockOk((z / kBlock) * g.blockCols + x / kBlock))
                visit(x, z);
            else
                k = std::min(to, (k / kBlock) * kBlock + kBlock - 1);
        }
    };
    // Far searches (spread choices late in a choice, when the near enemies are all taken) go
    // on by whole blocks once `done` rings of cells found nothing: column of blocks after
    // column of blocks outwards from the chooser's, the open blocks in each that are outside
    // the cells already visited, until the next column lies beyond the best.
    auto visitBlocksBeyond = [&](int done) {
        auto span = [](int b, int cells) { return std::pair{b * kBlock, std::min(b * kBlock + kBlock, cells) - 1}; };
        // Squared distances across x to the `n` columns of `width` cells from `first` on (or
        // across z to rows): a block's, or a cell's, is its column's plus its row's.
        auto across = [](float* out, int first, int n, int width, int cells, float origin, float size, float at) {
            for (int i = 0; i < n; ++i) {
                const int a = first + i * width, b = std::min(a + width, cells);
                const float d = std::max(0.f, std::max(origin + a * size - at, at - (origin + b * size)));
                out[i] = d * d;
            }
        };
        std::vector<float>& rowSq = scratch_.rowSq;
        rowSq.resize(g.blockRows);
        across(rowSq.data(), 0, g.blockRows, kBlock, g.rows, g.minZ, g.cellZ, from.z);
        auto visitColumn = [&](int bx) {
            float columnSq;
            const auto [x0, x1] = span(bx, g.cols);
            across(&columnSq, x0, 1, kBlock, g.cols, g.minX, g.cellX, from.x);
            if (beyondBest(columnSq)) return false;
            const bool columnVisited = x0 >= cx - done && x1 <= cx + done;
            const int nx = x1 - x0 + 1;
            float cellColumnSq[kBlock], cellRowSq[kBlock];
            bool columnCells = false;
            for (int bz = 0; bz < g.blockRows; ++bz) {
                const size_t b = static_cast<size_t>(bz) * g.blockCols + bx;
                const auto [z0, z1] = span(bz, g.rows);
                if (!blockOk(b) || beyondBest(columnSq + rowSq[bz])) continue;
                if (columnVisited && z0 >= cz - done && z1 <= cz + done) continue;
                if (!columnCells) across(cellColumnSq, x0, nx, 1, g.cols, g.minX, g.cellX, from.x);
                columnCells = true;
                const int nz = z1 - z0 + 1;
                across(cellRowSq, z0, nz, 1, g.rows, g.minZ, g.cellZ, from.z);
                for (int z = 0; z < nz; ++z)
                    for (int x = 0; x < nx; ++x) {
                        const size_t c = static_cast<size_t>(z0 + z) * g.cols + x0 + x;
                        if (!cellOk(c) || beyondBest(cellColumnSq[x] + cellRowSq[z])) continue;
                        for (uint32_t i = g.cellStart[c]; i < g.cellStart[c + 1]; ++i) consider(g.entries[i]);
                    }
            }
            return true;
        };
        // The chooser's column is the nearest; then outwards on both sides, where a column
        // farther than the best ends its side.
        const int bx = cx / kBlock;
        if (!visitColumn(bx)) return;
        bool west = bx > 0, east = bx + 1 < g.blockCols;
        for (int r = 1; west || east; ++r) {
            if (west) west = visitColumn(bx - r) && bx - r > 0;
            if (east) east = visitColumn(bx + r) && bx + r + 1 < g.blockCols;
        }
    };
    // A chooser whose own block holds no one to take (the near enemies all taken) looks by
    // whole blocks at once.
    if (!blockOk(static_cast<size_t>(cz / kBlock) * g.blockCols + cx / kBlock)) {
        visitBlocksBeyond(-1);
        return best;
    }
    constexpr int cellRings = 2 * kBlock;
    visit(cx, cz);
    for (int r = 1;; ++r) {
        if (!best && r > cellRings) {
            visitBlocksBeyond(r - 1);
            break;
        }
        const int x0 = std::max(cx - r, 0), x1 = std::min(cx + r, g.cols - 1);
        const int z0 = std::max(cz - r, 0), z1 = std::min(cz + r, g.rows - 1);
        const bool south = cz - r >= 0, north = cz + r < g.rows, west = cx - r >= 0, east = cx + r < g.cols;
        if (!south && !north && !west && !east) break;  // the whole field is searched
        float ring = INFINITY;
        if (south) ring = std::min(ring, blockDistance(x0, x1, cz - r, cz - r));
        if (north) ring = std::min(ring, blockDistance(x0, x1, cz + r, cz + r));
        if (west) ring = std::min(ring, blockDistance(cx - r, cx - r, z0, z1));
        if (east) ring = std::min(ring, blockDistance(cx + r, cx + r, z0, z1));
        if (beyondBest(ring)) break;
        if (south) visitRun(true, cz - r, x0, x1);
        if (north) visitRun(true, cz + r, x0, x1);
        const int za = std::max(cz - r + 1, 0), zb = std::min(cz + r - 1, g.rows - 1);
        if (west) visitRun(false, cx - r, za, zb);
        if (east) visitRun(false, cx + r, za, zb);
    }
    return best;
}

Object* TargetSearch::nearest(const std::string& tag, const Vec3& from) {
    auto all = [](size_t) { return true; };
    return search(grid(tag), from, all, all, [](const Entry&) { return true; });
}

Object* TargetSearch::nearestBelow(const std::string& tag, const Vec3& from, int allySide, int limit,
                                   int& smallestCount) {
    Grid& g = grid(tag);
    if (g.countedSide != allySide) countCells(g, allySide);
    auto blockOk = [&](size_t b) { return g.blockLeast[b] < limit; };
    auto cellOk = [&](size_t c) { return g.cellLeast[c] < limit; };
    if (Object* o = search(g, from, blockOk, cellOk, [&](const Entry& c) { return c.count < limit; })) return o;
    // The blocks hold the least count of their members, and together every member.
    if (!g.entries.empty()) smallestCount = *std::min_element(g.blockLeast.begin(), g.blockLeast.end());
    return nullptr;
}

}  // namespace Vexhold
