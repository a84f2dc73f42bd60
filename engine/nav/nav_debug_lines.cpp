#include "engine/nav/nav_debug_lines.h"

#include <DetourNavMesh.h>

#include "engine/core/debug_draw.h"

namespace engine::nav {

namespace {
// Lines sit a little above the surface so the ground does not hide them.
constexpr float kLift = 0.05f;
constexpr Color kOuterEdge{0.1f, 0.9f, 1.0f, 1.0f};
constexpr Color kInnerEdge{0.1f, 0.5f, 0.6f, 0.6f};
constexpr Color kPath{1.0f, 0.85f, 0.1f, 1.0f};

template <class Fn>
void walkPolygons(const dtNavMesh& mesh, Fn&& fn) {
    for (int t = 0; t < mesh.getMaxTiles(); ++t) {
        const dtMeshTile* tile = mesh.getTile(t);
        // A tile slot with no tile loaded has a null header, so its polygon count must not be
        // read.
        if (!tile || !tile->header) continue;
        for (int i = 0; i < tile->header->polyCount; ++i) {
            const dtPoly& poly = tile->polys[i];
            if (poly.getType() == DT_POLYTYPE_OFFMESH_CONNECTION) continue;
            fn(*tile, poly, i);
        }
    }
}

Vec3 vertex(const dtMeshTile& tile, const dtPoly& poly, int j) {
    // Vertices are packed as x, y, z floats, so vertex 4 starts at float 12.
    const float* v = &tile.verts[poly.verts[j] * 3];
    return {v[0], v[1], v[2]};
}
}  // namespace

void forEachPolygon(const dtNavMesh& mesh, const std::function<void(const std::vector<Vec3>&)>& fn) {
    std::vector<Vec3> outline;
    walkPolygons(mesh, [&](const dtMeshTile& tile, const dtPoly& poly, int) {
        // The buffer is reused for the next polygon, so a callback that keeps an outline must copy
        // it.
        outline.clear();
        for (int j = 0; j < poly.vertCount; ++j) outline.push_back(vertex(tile, poly, j));
        fn(outline);
    });
}

void drawMeshLines(const dtNavMesh& mesh, DebugDraw& out) {
    const Vec3 lift(0, kLift, 0);
    walkPolygons(mesh, [&](const dtMeshTile& tile, const dtPoly& poly, int index) {
        for (int j = 0; j < poly.vertCount; ++j) {
            const unsigned short nei = poly.neis[j];
            const bool inner = nei != 0 && !(nei & DT_EXT_LINK);
            // An edge shared inside a tile is drawn once, by the polygon with the higher index.
            if (inner && static_cast<int>(nei) - 1 > index) continue;
            const Vec3 a = vertex(tile, poly, j) + lift;
            const Vec3 b = vertex(tile, poly, (j + 1) % poly.vertCount) + lift;
            out.line(a, b, nei == 0 ? kOuterEdge : kInnerEdge);
        }
    });
}

void drawPathLines(const std::vector<Vec3>& path, DebugDraw& out) {
    const Vec3 lift(0, kLift * 2, 0);
    for (size_t i = 1; i < path.size(); ++i) out.line(path[i - 1] + lift, path[i] + lift, kPath);
}

}  // namespace engine::nav
