#pragma once
// The Recast bake: triangles in, a tiled Detour walkable mesh out. Used by the
// navigation system; nothing outside engine/nav needs these types.
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/math.h"
#include "engine/nav/nav_settings.h"

class dtNavMesh;

namespace engine::nav {

// Everything the bake reads: world-space triangles, and prisms whose inside is never
// walkable (obstacles of any height). Each source's triangles form one part; a part
// that closes around a volume (a box) is baked solid, so the ground inside a tall box
// is not taken for floor.
struct NavGeometry {
    struct Carve {
        std::vector<Vec2> footprint;  // convex outline on the ground plane, (x, z)
        float minY = 0, maxY = 0;
    };
    std::vector<Vec3> vertices;
    std::vector<int> indices;  // three per triangle
    std::vector<std::pair<size_t, size_t>> parts;  // [begin, end) ranges of `indices`
    std::vector<Carve> carves;

    bool empty() const { return indices.size() < 3; }
};

struct NavMeshDeleter {
    void operator()(dtNavMesh* m) const;
};
using NavMeshPtr = std::unique_ptr<dtNavMesh, NavMeshDeleter>;

struct BakeReport {
    int polygons = 0;
    int tiles = 0;           // tiles that hold polygons
    int tileColumns = 0, tileRows = 0;
    Vec3 boundsMin{0}, boundsMax{0};
    std::vector<std::string> errors;
};

// Null (with the reasons in report.errors) when nothing walkable came out.
NavMeshPtr bakeNavMesh(const NavGeometry& geometry, const NavSettings& settings, BakeReport& report);

}  // namespace engine::nav
