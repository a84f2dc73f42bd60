#include "engine/nav/nav_bake.h"

#include <DetourAlloc.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshBuilder.h>
#include <Recast.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <unordered_map>
#include <fmt/format.h>

#include "engine/core/saturating_cast.h"
#include "engine/nav/nav_mesh_flags.h"

namespace engine::nav {

void NavMeshDeleter::operator()(dtNavMesh* m) const { dtFreeNavMesh(m); }

namespace {

// The widest tile, and the widest agent, a bake takes, in cells: far above any real one.
constexpr int kMaxTileCells = 4096;

// Recast reports its own failures through the context; keep them for the bake report.
class BakeContext : public rcContext {
public:
    // Logging is switched on in the base class. The error list is held by reference and must
    // outlive the context.
    explicit BakeContext(std::vector<std::string>& errors) : rcContext(true), errors_(errors) {}

protected:
    void doLog(const rcLogCategory category, const char* msg, const int len) override {
        // Warnings and progress are dropped; a negative length becomes an empty message instead of
        // a huge size.
        if (category == RC_LOG_ERROR) errors_.emplace_back(msg, static_cast<size_t>(std::max(len, 0)));
    }

private:
    std::vector<std::string>& errors_;
};

// Owns one Recast object and frees it with the matching function, so that bakeTile can return
// early at any stage. Copying is barred because two owners would free the same object twice. Free
// also runs on null, which Recast's free functions accept.
template <class T, void (*Free)(T*)>
struct RecastPtr {
    T* p;
    explicit RecastPtr(T* ptr) : p(ptr) {}
    ~RecastPtr() { Free(p); }
    RecastPtr(const RecastPtr&) = delete;
    RecastPtr& operator=(const RecastPtr&) = delete;
    T* operator->() const { return p; }
    T& operator*() const { return *p; }
    explicit operator bool() const { return p != nullptr; }
};

// Rounds up to a power of two by copying the top set bit into all lower bits, then adding one. The
// first decrement keeps exact powers as they are: 8 becomes 7 and returns to 8, while 5 becomes 4,
// fills to 7 and gives 8. Zero wraps round and returns 0.
unsigned int nextPow2(unsigned int v) {
    v--;
    v |= v >> 1;
    v |= v >> 2;
    v |= v >> 4;
    v |= v >> 8;
    v |= v >> 16;
    return v + 1;
}

// Logarithm rounded down, so 8 gives 3 and 9 gives 3 too; exact for the powers of two that
// nextPow2 returns. Zero gives 0.
unsigned int ilog2(unsigned int v) {
    unsigned int r = 0;
    while (v >>= 1) ++r;
    return r;
}

// Triangles in the form Recast takes, with the x and z bounds of each kept alongside for picking a
// tile's triangles. Entry i of areas and of the four bounds belongs to the three indices from
// tris[i * 3], so they must grow together.
struct TriangleSet {
    std::vector<float> verts;           // flat xyz
    std::vector<int> tris;              // three per triangle
    std::vector<unsigned char> areas;   // per triangle
    std::vector<float> minX, maxX, minZ, maxZ;
};

// Triangles steep in either winding are walls; flat ones are floor whichever way the
// source wound them, so sources need not agree on a winding.
TriangleSet prepareTriangles(const NavGeometry& g, float maxSlopeDegrees) {
    TriangleSet t;
    t.verts.reserve(g.vertices.size() * 3);
    for (const Vec3& v : g.vertices) {
        t.verts.push_back(v.x);
        t.verts.push_back(v.y);
        t.verts.push_back(v.z);
    }
    // The upward part of a unit normal at the steepest walkable slope: 45 degrees gives about
    // 0.707, and a flatter triangle has more.
    const float minUp = std::cos(glm::radians(maxSlopeDegrees));
    const int nv = static_cast<int>(g.vertices.size());
    for (size_t i = 0; i + 2 < g.indices.size(); i += 3) {
        const int a = g.indices[i], b = g.indices[i + 1], c = g.indices[i + 2];
        // A bad index drops its triangle and not the bake. Vertices are copied unfiltered above,
        // so the kept indices still fit.
        if (a < 0 || b < 0 || c < 0 || a >= nv || b >= nv || c >= nv) continue;
        const Vec3 &pa = g.vertices[a], &pb = g.vertices[b], &pc = g.vertices[c];
        const Vec3 n = glm::cross(pb - pa, pc - pa);
        const float len = glm::length(n);
        if (!(len > 1e-9f)) continue;  // degenerate (or NaN)
        t.tris.insert(t.tris.end(), {a, b, c});
        // The absolute value makes a floor wound downwards count as a floor.
        t.areas.push_back(std::abs(n.y) / len >= minUp ? RC_WALKABLE_AREA : RC_NULL_AREA);
        t.minX.push_back(std::min({pa.x, pb.x, pc.x}));
        t.maxX.push_back(std::max({pa.x, pb.x, pc.x}));
        t.minZ.push_back(std::min({pa.z, pb.z, pc.z}));
        t.maxZ.push_back(std::max({pa.z, pb.z, pc.z}));
    }
    return t;
}

// A closed part: its floor and roof triangles (walls are parallel to a vertical ray).
struct Solid {
    std::vector<Vec3> tris;  // three corners per triangle
    float minX, maxX, minZ, maxZ;
};

// A part is closed when, with corners welded by position, every edge has exactly two
// triangles. Triangles that weld down to a line (a sphere's seam) are left out.
bool isClosed(const NavGeometry& g, size_t begin, size_t end) {
    if (end - begin < 12) return false;  // fewer than the four faces of the least solid
    // Corners within a millimetre are one corner (keys repeat every 2 km).
    auto cell = [](float f) { return static_cast<uint64_t>(saturatingCast<int64_t>(std::round(f * 1e3))) & 0x1fffff; };
    std::unordered_map<uint64_t, int> weld;
    auto id = [&](int vi) {
        const Vec3& v = g.vertices[vi];
        const uint64_t key = cell(v.x) | cell(v.y) << 21 | cell(v.z) << 42;
        return weld.emplace(key, static_cast<int>(weld.size())).first->second;
    };
    std::unordered_map<uint64_t, int> edges;
    for (size_t i = begin; i + 2 < end; i += 3) {
        const int t[3] = {id(g.indices[i]), id(g.indices[i + 1]), id(g.indices[i + 2])};
        if (t[0] == t[1] || t[1] == t[2] || t[0] == t[2]) continue;
        for (int k = 0; k < 3; ++k) {
            const int a = t[k], b = t[(k + 1) % 3];
            edges[static_cast<uint64_t>(std::min(a, b)) << 32 | static_cast<uint32_t>(std::max(a, b))]++;
        }
    }
    return !edges.empty() && std::all_of(edges.begin(), edges.end(), [](const auto& e) { return e.second == 2; });
}

// Collects the parts that have an inside to fill. Open parts and parts with a bad index are passed
// over without an error; their valid triangles still reach the bake as surfaces through
// prepareTriangles.
std::vector<Solid> findSolids(const NavGeometry& g) {
    std::vector<Solid> out;
    const int nv = static_cast<int>(g.vertices.size());
    for (auto [begin, end] : g.parts) {
        end = std::min(end, g.indices.size());
        if (begin >= end) continue;
        bool inRange = true;
        // Has to come before isClosed, which looks vertices up without checking the index.
        for (size_t i = begin; i < end; ++i) inRange = inRange && g.indices[i] >= 0 && g.indices[i] < nv;
        if (!inRange || !isClosed(g, begin, end)) continue;
        // The bounds start inside out, so the first corner sets all four.
        Solid s{{}, 1e30f, -1e30f, 1e30f, -1e30f};
        for (size_t i = begin; i + 2 < end; i += 3) {
            const Vec3 &a = g.vertices[g.indices[i]], &b = g.vertices[g.indices[i + 1]], &c = g.vertices[g.indices[i + 2]];
            const float area = (b.x - a.x) * (c.z - a.z) - (b.z - a.z) * (c.x - a.x);
            // Twice the triangle's area seen from above. Near zero it is a wall, which a vertical
            // line cannot cross at one height; dropping it also keeps fillSolids from dividing by
            // zero.
            if (std::abs(area) < 1e-8f) continue;
            s.tris.insert(s.tris.end(), {a, b, c});
            for (const Vec3* p : {&a, &b, &c}) {
                s.minX = std::min(s.minX, p->x), s.maxX = std::max(s.maxX, p->x);
                s.minZ = std::min(s.minZ, p->z), s.maxZ = std::max(s.maxZ, p->z);
            }
        }
        if (!s.tris.empty()) out.push_back(std::move(s));
    }
    return out;
}

// Fills the inside of each closed part: along a vertical line through each cell the
// surfaces alternate between entering and leaving the solid.
void fillSolids(rcContext& ctx, const std::vector<Solid>& solids, const rcConfig& cfg, rcHeightfield& hf) {
    std::vector<float> heights;
    for (const Solid& s : solids) {
        if (s.maxX < cfg.bmin[0] || s.minX > cfg.bmax[0] || s.maxZ < cfg.bmin[2] || s.minZ > cfg.bmax[2]) continue;
        const auto column = [&](float x, float origin) { return saturatingCast<int>(std::floor((x - origin) / cfg.cs)); };
        const int x0 = std::max(0, column(s.minX, cfg.bmin[0]));
        const int x1 = std::min(cfg.width - 1, column(s.maxX, cfg.bmin[0]));
        const int z0 = std::max(0, column(s.minZ, cfg.bmin[2]));
        const int z1 = std::min(cfg.height - 1, column(s.maxZ, cfg.bmin[2]));
        for (int z = z0; z <= z1; ++z) {
            for (int x = x0; x <= x1; ++x) {
                const float px = cfg.bmin[0] + (x + 0.5f) * cfg.cs;
                const float pz = cfg.bmin[2] + (z + 0.5f) * cfg.cs;
                heights.clear();
                for (size_t t = 0; t + 2 < s.tris.size(); t += 3) {
                    const Vec3 &a = s.tris[t], &b = s.tris[t + 1], &c = s.tris[t + 2];
                    const float d = (b.x - a.x) * (c.z - a.z) - (b.z - a.z) * (c.x - a.x);
                    const float u = ((px - a.x) * (c.z - a.z) - (pz - a.z) * (c.x - a.x)) / d;
                    const float v = ((b.x - a.x) * (pz - a.z) - (b.z - a.z) * (px - a.x)) / d;
                    constexpr float eps = -1e-5f;
                    if (u < eps || v < eps || u + v > 1 - eps) continue;
                    heights.push_back(a.y + u * (b.y - a.y) + v * (c.y - a.y));
                }
                std::sort(heights.begin(), heights.end());
                // A line through a shared edge meets both triangles at one height.
                heights.erase(std::unique(heights.begin(), heights.end(), [](float p, float q) { return q - p < 1e-4f; }),
                              heights.end());
                if (heights.size() < 2 || heights.size() % 2) continue;
                for (size_t i = 0; i + 1 < heights.size(); i += 2) {
                    const int lo = std::max(0, saturatingCast<int>(std::floor((heights[i] - cfg.bmin[1]) / cfg.ch)));
                    const int hi = std::min(RC_SPAN_MAX_HEIGHT, saturatingCast<int>(std::ceil((heights[i + 1] - cfg.bmin[1]) / cfg.ch)));
                    if (hi <= lo) continue;
                    rcAddSpan(&ctx, hf, x, z, static_cast<unsigned short>(lo), static_cast<unsigned short>(hi), RC_NULL_AREA,
                              cfg.walkableClimb);
                }
            }
        }
    }
}

// What one tile's bake reads. The geometry is shared by reference among all tiles; cfg is a copy,
// because its bounds differ from tile to tile.
struct TileInput {
    const TriangleSet& tris;
    const std::vector<Solid>& solids;
    const NavGeometry& geometry;
    rcConfig cfg;
    int tx, ty;
};

// Bakes one tile. Returns the Detour tile data (owned by the caller) or null.
unsigned char* bakeTile(rcContext& ctx, const TileInput& in, int& dataSize, int& polyCount, std::vector<std::string>& errors) {
    const rcConfig& cfg = in.cfg;
    const TriangleSet& ts = in.tris;
    dataSize = 0;
    polyCount = 0;

    std::vector<int> tileTris;
    std::vector<unsigned char> tileAreas;
    const size_t ntris = ts.areas.size();
    for (size_t i = 0; i < ntris; ++i) {
        // The bounds include the border, so a triangle near an edge is baked into the neighbouring
        // tiles as well.
        if (ts.maxX[i] < cfg.bmin[0] || ts.minX[i] > cfg.bmax[0] || ts.maxZ[i] < cfg.bmin[2] || ts.minZ[i] > cfg.bmax[2]) continue;
        tileTris.insert(tileTris.end(), {ts.tris[i * 3], ts.tris[i * 3 + 1], ts.tris[i * 3 + 2]});
        tileAreas.push_back(ts.areas[i]);
    }
    // An empty tile is normal, so no error is added.
    if (tileAreas.empty()) return nullptr;

    RecastPtr<rcHeightfield, rcFreeHeightField> solid(rcAllocHeightfield());
    if (!solid || !rcCreateHeightfield(&ctx, *solid, cfg.width, cfg.height, cfg.bmin, cfg.bmax, cfg.cs, cfg.ch)) return nullptr;
    if (!rcRasterizeTriangles(&ctx, ts.verts.data(), static_cast<int>(ts.verts.size() / 3), tileTris.data(), tileAreas.data(),
                              static_cast<int>(tileAreas.size()), *solid, cfg.walkableClimb))
        return nullptr;
    // Needs the rasterised surfaces in place to merge with, and must precede the filters, which
    // judge ledges and headroom by the finished spans.
    fillSolids(ctx, in.solids, cfg, *solid);

    // Low obstacles come first, since this can make spans walkable again that the ledge and
    // headroom filters must still judge.
    rcFilterLowHangingWalkableObstacles(&ctx, cfg.walkableClimb, *solid);
    rcFilterLedgeSpans(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid);
    rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *solid);

    RecastPtr<rcCompactHeightfield, rcFreeCompactHeightfield> chf(rcAllocCompactHeightfield());
    if (!chf || !rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid, *chf)) return nullptr;

    // Obstacle volumes are cut out before erosion, so agents keep their radius from them too.
    for (const NavGeometry::Carve& c : in.geometry.carves) {
        if (c.footprint.size() < 3) continue;
        std::vector<float> poly;
        // A footprint lies on the ground plane, so its second coordinate is z.
        for (const Vec2& p : c.footprint) poly.insert(poly.end(), {p.x, c.minY, p.y});
        rcMarkConvexPolyArea(&ctx, poly.data(), static_cast<int>(c.footprint.size()), c.minY, c.maxY, RC_NULL_AREA, *chf);
    }
    // Pulls the walkable area back from walls and edges by the agent's radius, so that a path can
    // treat the agent as a point.
    if (!rcErodeWalkableArea(&ctx, cfg.walkableRadius, *chf)) return nullptr;
    // The regions grow from this distance field, so it has to be built first.
    if (!rcBuildDistanceField(&ctx, *chf)) return nullptr;
    if (!rcBuildRegions(&ctx, *chf, cfg.borderSize, cfg.minRegionArea, cfg.mergeRegionArea)) return nullptr;

    RecastPtr<rcContourSet, rcFreeContourSet> contours(rcAllocContourSet());
    if (!contours || !rcBuildContours(&ctx, *chf, cfg.maxSimplificationError, cfg.maxEdgeLen, *contours)) return nullptr;
    if (contours->nconts == 0) return nullptr;

    RecastPtr<rcPolyMesh, rcFreePolyMesh> pmesh(rcAllocPolyMesh());
    if (!pmesh || !rcBuildPolyMesh(&ctx, *contours, cfg.maxVertsPerPoly, *pmesh)) return nullptr;
    RecastPtr<rcPolyMeshDetail, rcFreePolyMeshDetail> dmesh(rcAllocPolyMeshDetail());
    if (!dmesh || !rcBuildPolyMeshDetail(&ctx, *pmesh, *chf, cfg.detailSampleDist, cfg.detailSampleMaxError, *dmesh)) return nullptr;
    if (pmesh->npolys == 0) return nullptr;
    // Detour stores vertex indices in 16 bits and refuses this many. Reported here so that the
    // message names the tile and the count.
    if (pmesh->nverts >= 0xffff) {
        errors.push_back(fmt::format("tile ({}, {}) has too many vertices ({})", in.tx, in.ty, pmesh->nverts));
        return nullptr;
    }

    // A polygon with no flags matches no query filter's include mask, so paths keep off it.
    for (int i = 0; i < pmesh->npolys; ++i) pmesh->flags[i] = pmesh->areas[i] == RC_WALKABLE_AREA ? kWalkFlag : 0;

    dtNavMeshCreateParams params{};
    params.verts = pmesh->verts;
    params.vertCount = pmesh->nverts;
    params.polys = pmesh->polys;
    params.polyAreas = pmesh->areas;
    params.polyFlags = pmesh->flags;
    params.polyCount = pmesh->npolys;
    params.nvp = pmesh->nvp;
    params.detailMeshes = dmesh->meshes;
    params.detailVerts = dmesh->verts;
    params.detailVertsCount = dmesh->nverts;
    params.detailTris = dmesh->tris;
    params.detailTriCount = dmesh->ntris;
    // Back from whole voxels to world units, rounding included: a radius of 0.5 on cells of 0.3
    // became 2 cells and is stored as 0.6.
    params.walkableHeight = cfg.walkableHeight * cfg.ch;
    params.walkableRadius = cfg.walkableRadius * cfg.cs;
    params.walkableClimb = cfg.walkableClimb * cfg.ch;
    params.tileX = in.tx;
    params.tileY = in.ty;
    params.tileLayer = 0;
    // The polygon mesh's own bounds, from which Recast has already taken the border, and not those
    // in cfg.
    rcVcopy(params.bmin, pmesh->bmin);
    rcVcopy(params.bmax, pmesh->bmax);
    params.cs = cfg.cs;
    params.ch = cfg.ch;
    params.buildBvTree = true;

    // Allocated by Detour, so it must be released with dtFree unless a mesh takes it over.
    unsigned char* data = nullptr;
    if (!dtCreateNavMeshData(&params, &data, &dataSize)) {
        errors.push_back(fmt::format("tile ({}, {}) could not be turned into a walkable mesh", in.tx, in.ty));
        return nullptr;
    }
    polyCount = pmesh->npolys;
    return data;
}

}  // namespace

NavMeshPtr bakeNavMesh(const NavGeometry& geometry, const NavSettings& s, BakeReport& report) {
    report = BakeReport{};
    if (geometry.empty()) {
        report.errors.emplace_back("there is no geometry to bake");
        return nullptr;
    }
    // An agent must fit in the voxel columns Recast can count (not a number fits nowhere).
    const auto voxels = [](float length, float cell) { return length / cell; };
    if (!(s.cellSize > 0.01f) || !(s.cellHeight > 0.01f) || !(s.agentHeight > 0) || !(s.agentRadius >= 0) ||
        !(s.agentClimb >= 0) || s.tileSize < 16 || s.tileSize > kMaxTileCells ||
        !(voxels(s.agentHeight, s.cellHeight) <= RC_SPAN_MAX_HEIGHT) ||
        !(voxels(s.agentClimb, s.cellHeight) <= RC_SPAN_MAX_HEIGHT) || !(voxels(s.agentRadius, s.cellSize) <= kMaxTileCells) ||
        !std::isfinite(s.maxSlopeDegrees) || !std::isfinite(s.cellSize) || !std::isfinite(s.cellHeight)) {
        report.errors.emplace_back(fmt::format("bad bake settings (cell {} x {}, agent {} x {}, tile {})", s.cellSize,
                                               s.cellHeight, s.agentRadius, s.agentHeight, s.tileSize));
        return nullptr;
    }
    const TriangleSet tris = prepareTriangles(geometry, s.maxSlopeDegrees);
    const std::vector<Solid> solids = findSolids(geometry);
    if (tris.areas.empty()) {
        report.errors.emplace_back("every triangle is degenerate");
        return nullptr;
    }

    float bmin[3], bmax[3];
    rcCalcBounds(tris.verts.data(), static_cast<int>(tris.verts.size() / 3), bmin, bmax);
    report.boundsMin = {bmin[0], bmin[1], bmin[2]};
    report.boundsMax = {bmax[0], bmax[1], bmax[2]};
    for (int a = 0; a < 3; ++a)
        if (!std::isfinite(bmin[a]) || !std::isfinite(bmax[a])) {
            report.errors.emplace_back(fmt::format("the geometry reaches out of range, from {} to {}",
                                                   toString(report.boundsMin), toString(report.boundsMax)));
            return nullptr;
        }
    // Recast's rcCalcGridSize, without its float-to-int overflow on a far-flung field.
    const int gw = std::max(1, saturatingCast<int>((bmax[0] - bmin[0]) / s.cellSize + 0.5f));
    const int gh = std::max(1, saturatingCast<int>((bmax[2] - bmin[2]) / s.cellSize + 0.5f));
    const int tileCells = std::min(s.tileSize, std::max(gw, gh));
    const int tw = static_cast<int>((int64_t(gw) + tileCells - 1) / tileCells);
    const int th = static_cast<int>((int64_t(gh) + tileCells - 1) / tileCells);
    report.tileColumns = tw;
    report.tileRows = th;
    const int64_t tiles = int64_t(tw) * int64_t(th);
    const unsigned int tileBits = tiles > (int64_t(1) << 14) ? 15 : ilog2(nextPow2(static_cast<unsigned int>(tiles)));
    if (tileBits > 14) {
        report.errors.emplace_back(fmt::format("the field needs {} x {} tiles, too many; use bigger cells", tw, th));
        return nullptr;
    }
    const unsigned int polyBits = 22 - tileBits;

    NavMeshPtr mesh(dtAllocNavMesh());
    dtNavMeshParams mp{};
    rcVcopy(mp.orig, bmin);
    mp.tileWidth = tileCells * s.cellSize;
    mp.tileHeight = tileCells * s.cellSize;
    mp.maxTiles = 1 << tileBits;
    mp.maxPolys = 1 << polyBits;
    if (!mesh || dtStatusFailed(mesh->init(&mp))) {
        report.errors.emplace_back("the walkable mesh could not be set up");
        return nullptr;
    }

    rcConfig cfg{};
    cfg.cs = s.cellSize;
    cfg.ch = s.cellHeight;
    cfg.walkableSlopeAngle = s.maxSlopeDegrees;
    cfg.walkableHeight = saturatingCast<int>(std::ceil(s.agentHeight / cfg.ch));
    cfg.walkableClimb = saturatingCast<int>(std::floor(s.agentClimb / cfg.ch));
    cfg.walkableRadius = saturatingCast<int>(std::ceil(s.agentRadius / cfg.cs));
    cfg.maxEdgeLen = saturatingCast<int>(12.0f / cfg.cs);
    cfg.maxSimplificationError = 1.3f;
    cfg.minRegionArea = 8 * 8;
    cfg.mergeRegionArea = 20 * 20;
    cfg.maxVertsPerPoly = DT_VERTS_PER_POLYGON;
    cfg.tileSize = tileCells;
    cfg.borderSize = cfg.walkableRadius + 3;
    cfg.width = cfg.tileSize + cfg.borderSize * 2;
    cfg.height = cfg.tileSize + cfg.borderSize * 2;
    cfg.detailSampleDist = cfg.cs * 6;
    cfg.detailSampleMaxError = cfg.ch;
    // Headroom above the highest surface, so its spans are not clipped.
    bmax[1] += s.agentHeight;
    // A surface is baked at the top of the voxel it falls in. Starting the grid just under
    // a voxel below the lowest point puts flat ground (usually the lowest thing) at its
    // true height instead of a voxel above it.
    bmin[1] -= s.cellHeight * 0.99f;
    // Recast counts a column's voxels in 13 bits and clips spans above them, but converts
    // heights to voxels before it clips: a field reaching higher (a tree 1e9 up) would
    // overflow that conversion. What lies above the top cannot be walked on anyway.
    bmax[1] = std::min(bmax[1], bmin[1] + float(RC_SPAN_MAX_HEIGHT) * s.cellHeight);

    BakeContext ctx(report.errors);
    const float tileWorld = tileCells * s.cellSize;
    for (int ty = 0; ty < th; ++ty) {
        for (int tx = 0; tx < tw; ++tx) {
            TileInput in{tris, solids, geometry, cfg, tx, ty};
            in.cfg.bmin[0] = bmin[0] + tx * tileWorld - cfg.borderSize * cfg.cs;
            in.cfg.bmin[1] = bmin[1];
            in.cfg.bmin[2] = bmin[2] + ty * tileWorld - cfg.borderSize * cfg.cs;
            in.cfg.bmax[0] = bmin[0] + (tx + 1) * tileWorld + cfg.borderSize * cfg.cs;
            in.cfg.bmax[1] = bmax[1];
            in.cfg.bmax[2] = bmin[2] + (ty + 1) * tileWorld + cfg.borderSize * cfg.cs;
            int size = 0, polys = 0;
            unsigned char* data = bakeTile(ctx, in, size, polys, report.errors);
            if (!data) continue;
            if (dtStatusFailed(mesh->addTile(data, size, DT_TILE_FREE_DATA, 0, nullptr))) {
                dtFree(data);
                report.errors.push_back(fmt::format("tile ({}, {}) could not be added", tx, ty));
                continue;
            }
            report.polygons += polys;
            report.tiles++;
        }
    }
    if (report.polygons == 0) {
        report.errors.emplace_back("no walkable surface was found");
        return nullptr;
    }
    return mesh;
}

}  // namespace engine::nav
