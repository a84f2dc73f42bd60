#pragma once
// The walkable mesh and agents' paths as a world's debug lines, and a walk over the mesh's polygons.
#include <functional>
#include <vector>

#include "engine/core/math.h"

class dtNavMesh;

namespace engine {
class DebugDraw;
}

namespace engine::nav {

void forEachPolygon(const dtNavMesh& mesh, const std::function<void(const std::vector<Vec3>&)>& fn);
// Polygon edges: outer edges bright, edges between polygons faint.
void drawMeshLines(const dtNavMesh& mesh, DebugDraw& out);
// An agent's position followed by its path corners.
void drawPathLines(const std::vector<Vec3>& path, DebugDraw& out);

}  // namespace engine::nav
