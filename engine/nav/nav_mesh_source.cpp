#include "engine/nav/nav_mesh_source.h"

#include <algorithm>

#include "engine/content/registry.h"
#include "engine/core/object.h"

namespace engine {

namespace {

// Convex hull of points on the ground plane (monotone chain), counter-clockwise.
std::vector<Vec2> convexHull(std::vector<Vec2> p) {
    // Sorting puts equal points side by side for unique and gives the left-to-right order the
    // chains need.
    std::sort(p.begin(), p.end(), [](const Vec2& a, const Vec2& b) { return a.x < b.x || (a.x == b.x && a.y < b.y); });
    p.erase(std::unique(p.begin(), p.end()), p.end());
    if (p.size() < 3) return p;
    auto cross = [](const Vec2& o, const Vec2& a, const Vec2& b) { return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x); };
    std::vector<Vec2> h(2 * p.size());
    size_t k = 0;
    // First chain, left to right. A cross product of 0 or less means a right turn or a straight
    // line, so the middle point is dropped.
    for (size_t i = 0; i < p.size(); ++i) {
        while (k >= 2 && cross(h[k - 2], h[k - 1], p[i]) <= 0) --k;
        h[k++] = p[i];
    }
    // Second chain, back from right to left; t stops it from popping points of the first.
    for (size_t i = p.size() - 1, t = k + 1; i > 0; --i) {
        while (k >= t && cross(h[k - 2], h[k - 1], p[i - 1]) <= 0) --k;
        h[k++] = p[i - 1];
    }
    // The second chain ends on the starting point again, so that repeat is cut off.
    h.resize(k - 1);
    return h;
}

}  // namespace

// Zero height is allowed and gives a flat sheet; zero width or depth would leave no area.
bool NavMeshSource::contributesToNav() const { return isActiveAndEnabled() && size.x > 0 && size.z > 0 && size.y >= 0; }

void NavMeshSource::corners(Vec3 out[8]) const {
    const Mat4& m = object().localToWorld();
    for (int i = 0; i < 8; ++i) {
        // Corner 5 is binary 101, so it takes +x, -y, +z.
        const Vec3 local = center + size * 0.5f * Vec3(i & 1 ? 1 : -1, i & 2 ? 1 : -1, i & 4 ? 1 : -1);
        out[i] = Vec3(m * Vec4(local, 1));
    }
}

void NavMeshSource::collectNavGeometry(std::vector<Vec3>& vertices, std::vector<int>& indices) const {
    Vec3 c[8];
    corners(c);
    const int base = static_cast<int>(vertices.size());
    // Corner i has +x when bit 0 is set, +y for bit 1, +z for bit 2.
    if (size.y <= 0) {
        // With no height the top and bottom corners coincide, so four are enough. The winding
        // makes both triangles face up when the transform does not mirror.
        vertices.insert(vertices.end(), {c[0], c[1], c[4], c[5]});
        indices.insert(indices.end(), {base, base + 2, base + 1, base + 1, base + 2, base + 3});
        return;
    }
    vertices.insert(vertices.end(), c, c + 8);
    // Each row goes round one face so that its normal points out of the box; reordering a row can
    // flip it.
    static const int faces[6][4] = {{0, 1, 5, 4}, {2, 6, 7, 3}, {0, 2, 3, 1}, {4, 5, 7, 6}, {0, 4, 6, 2}, {1, 3, 7, 5}};
    for (const auto& f : faces) {
        indices.insert(indices.end(), {base + f[0], base + f[1], base + f[2]});
        indices.insert(indices.end(), {base + f[0], base + f[2], base + f[3]});
    }
}

bool NavMeshSource::obstacleFootprint(std::vector<Vec2>& outline, float& minY, float& maxY) const {
    if (!obstacle) return false;
    Vec3 c[8];
    corners(c);
    std::vector<Vec2> flat;
    minY = c[0].y;
    maxY = c[0].y;
    for (const Vec3& p : c) {
        // The outline's y holds world z.
        flat.emplace_back(p.x, p.z);
        minY = std::min(minY, p.y);
        maxY = std::max(maxY, p.y);
    }
    outline = convexHull(std::move(flat));
    // A box seen exactly edge-on collapses to a line with fewer than three hull points and yields
    // no footprint.
    return outline.size() >= 3;
}

void NavMeshSource::reflect(TypeBuilder<NavMeshSource>& t) {
    t.field("center", &NavMeshSource::center).field("size", &NavMeshSource::size, NumberRange::nonNegative(1e4)).field("obstacle", &NavMeshSource::obstacle);
}

}  // namespace engine
