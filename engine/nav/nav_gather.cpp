/*
 * Merges the triangles of the world's active sources into one geometry for the bake. Each source
 * writes into scratch buffers, is checked there, and only then is appended, so a broken one leaves
 * no trace in the result. Obstacle boxes also add a carve beside their triangles.
 */
#include "engine/nav/nav_gather.h"

#include <algorithm>
#include <cmath>

#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/nav/nav_mesh_source.h"
#include "engine/nav/nav_source.h"

namespace engine::nav {

namespace {
bool finite(const Vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }
}  // namespace

Gathered gatherSources(const World& world, float climb) {
    Gathered g;
    std::vector<Vec3> verts;
    std::vector<int> idx;
    for (NavSource* s : world.findObjectsOfType<NavSource>()) {
        auto* comp = dynamic_cast<Component*>(s);
        // A source that is not a component has no enabled state to test and goes on to the next
        // check.
        if (comp && !comp->isActiveAndEnabled()) continue;
        if (!s->contributesToNav()) continue;
        verts.clear();
        idx.clear();
        s->collectNavGeometry(verts, idx);
        const bool sane = std::all_of(verts.begin(), verts.end(), finite) &&
                          std::all_of(idx.begin(), idx.end(), [&](int i) { return i >= 0 && i < static_cast<int>(verts.size()); });
        if (!sane || idx.size() % 3 != 0) {
            log::error(fmt::format("Walkable mesh: the source on \"{}\" gave broken triangles; it is left out",
                                   comp ? comp->object().path() : std::string("?")));
            continue;
        }
        // Source indices start at 0, so they are shifted past the vertices already merged: after 8
        // vertices, index 2 becomes 10.
        const int base = static_cast<int>(g.geometry.vertices.size());
        const size_t first = g.geometry.indices.size();
        g.geometry.vertices.insert(g.geometry.vertices.end(), verts.begin(), verts.end());
        for (int i : idx) g.geometry.indices.push_back(base + i);
        // The range counts indices, not triangles: a first source of 12 triangles gives [0, 36).
        g.geometry.parts.emplace_back(first, g.geometry.indices.size());
        if (auto* box = dynamic_cast<NavMeshSource*>(s)) {
            NavGeometry::Carve c;
            if (box->obstacleFootprint(c.footprint, c.minY, c.maxY)) {
                // The ground it stands on and its own top (baked up to a voxel higher) go with it.
                c.minY -= climb;
                // With a climb of 0.4, a box from 0 to 2 is carved from -0.4 to 2.4.
                c.maxY += climb;
                g.geometry.carves.push_back(std::move(c));
            }
        }
        // A source that gave no triangles is counted too, so a positive count does not prove there
        // is geometry.
        g.sources++;
    }
    return g;
}

// Applies the same activity tests as gatherSources but collects nothing, so true does not promise
// usable triangles.
bool anySource(const World& world) {
    for (NavSource* s : world.findObjectsOfType<NavSource>()) {
        auto* comp = dynamic_cast<Component*>(s);
        if ((!comp || comp->isActiveAndEnabled()) && s->contributesToNav()) return true;
    }
    return false;
}

}  // namespace engine::nav
