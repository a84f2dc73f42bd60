// Triangles of static colliders for the walkable-mesh bake, in world space. They match
// the physics shapes: the same scaling rules, the same centre.
#include <algorithm>
#include <cmath>

#include "engine/core/object.h"
#include "engine/physics/collider.h"

namespace engine {

namespace {

// Turns a collider into triangles appended to the caller's vertex and index lists.
// collectNavGeometry picks a builder by shape; the builder applies the object's scale in local
// space, and TriangleSink adds rotation and position as it stores each vertex. Boxes and round
// shapes are wound against an inside point, while meshes and terrain rely on index order.
// contributesToNav is a separate question for the caller, as collectNavGeometry does not ask it.
constexpr float kPi = 3.14159265358979f;

// Writes into lists it does not own and never clears them. Indices count from the start of the
// whole list, so several colliders can share one pair of lists.
struct TriangleSink {
    std::vector<Vec3>& vertices;
    std::vector<int>& indices;
    Vec3 position;
    Quat rotation;

    int vertex(const Vec3& local) {
        vertices.push_back(position + rotation * local);
        return static_cast<int>(vertices.size()) - 1;
    }
    // A triangle of a convex solid around `inside` (local), wound to face outwards.
    void outward(const Vec3& a, const Vec3& b, const Vec3& c, const Vec3& inside) {
        const Vec3 n = glm::cross(b - a, c - a);
        // Only the sign matters, so n stays unnormalised. With inside at the origin, (1,0,0),
        // (0,1,0), (0,0,1) give n = (1,1,1) and a dot product of 1, which keeps the order;
        // swapping b and c gives -1 and flips it.
        const bool flip = glm::dot(n, (a + b + c) / 3.f - inside) < 0;
        const int ia = vertex(a), ib = vertex(b), ic = vertex(c);
        indices.insert(indices.end(), {ia, flip ? ic : ib, flip ? ib : ic});
    }
};

void boxTriangles(const BoxCollider& b, const Vec3& scale, TriangleSink& out) {
    const Vec3 c = b.center() * scale;
    // The absolute value keeps half extents positive under a negative scale: size 2 at scale -3
    // gives 3. The centre keeps its sign and moves to the mirrored side.
    const Vec3 h = glm::abs(b.size() * scale) * 0.5f;
    Vec3 p[8];
    // Bits 0, 1 and 2 of i choose the x, y and z side, so p[5] is (+x, -y, +z).
    for (int i = 0; i < 8; ++i) p[i] = c + h * Vec3(i & 1 ? 1 : -1, i & 2 ? 1 : -1, i & 4 ? 1 : -1);
    // Each face as two triangles: -x, +x, -y, +y, -z, +z.
    const int faces[6][4] = {{0, 2, 6, 4}, {1, 5, 7, 3}, {0, 4, 5, 1}, {2, 3, 7, 6}, {0, 1, 3, 2}, {4, 6, 7, 5}};
    // The corners must run round the face's edge for the two triangles to cover it, but either
    // direction will do because outward() fixes the winding.
    for (auto& f : faces) {
        out.outward(p[f[0]], p[f[1]], p[f[2]], c);
        out.outward(p[f[0]], p[f[2]], p[f[3]], c);
    }
}

// A sphere-like solid of radius r: rings from the bottom pole to the top, the lower half
// shifted down by `stretch` and the upper half up, so that stretch > 0 makes a capsule
// along the local y axis (turned by `axis`).
void roundTriangles(const Vec3& centre, float r, float stretch, const Quat& axis, TriangleSink& out) {
    const int slices = 12, stacks = 8;
    const int rings = stacks + 2;  // the equator twice: the bottom and top of the cylinder part
    auto point = [&](int ring, int slice) {
        const bool upper = ring > stacks / 2;
        // Upper rings step back by one so that rings 4 and 5 both get theta 0. They differ only in
        // the stretch, and the band between them is the cylinder wall.
        const float theta = kPi * float(upper ? ring - 1 : ring) / stacks - kPi / 2;
        const float phi = 2 * kPi * float(slice) / slices;
        Vec3 p(r * std::cos(theta) * std::cos(phi), r * std::sin(theta), r * std::cos(theta) * std::sin(phi));
        p.y += upper ? stretch : -stretch;
        return centre + axis * p;
    };
    for (int ring = 0; ring + 1 < rings; ++ring)
        for (int sl = 0; sl < slices; ++sl) {
            const Vec3 a = point(ring, sl), b = point(ring + 1, sl), c = point(ring + 1, sl + 1), d = point(ring, sl + 1);
            // At either pole one edge of the quad shrinks to a point, so the triangle using that
            // edge is left out there.
            if (ring > 0) out.outward(a, b, d, centre);
            if (ring + 2 < rings) out.outward(b, c, d, centre);
        }
}

void capsuleTriangles(const CapsuleCollider& k, const Vec3& scale, TriangleSink& out) {
    // A direction outside 0 to 2 falls back to the y axis.
    const int axis = k.direction() >= 0 && k.direction() <= 2 ? k.direction() : 1;
    const Vec3 s = glm::abs(scale);
    const float radial = axis == 0 ? std::max(s.y, s.z) : axis == 1 ? std::max(s.x, s.z) : std::max(s.x, s.y);
    const float r = std::abs(k.radius()) * radial;
    // The height includes both caps, so the radius comes off its half: height 2 and radius 0.5 at
    // scale 1 leave 0.5. A capsule shorter than its caps is clamped to 0 and becomes a sphere.
    const float half = std::max(0.f, std::abs(k.height()) * s[axis] * 0.5f - r);
    // roundTriangles builds along y, so a quarter turn lays the capsule along x or z. The capsule
    // is symmetric, so the sense of the turn does not matter.
    const Quat turn = axis == 0 ? glm::angleAxis(-kPi / 2, vec::forward)
                      : axis == 2 ? glm::angleAxis(kPi / 2, vec::right)
                                  : Quat(1, 0, 0, 0);
    roundTriangles(k.center() * scale, r, half, turn, out);
}

void meshTriangles(const MeshCollider& m, const Vec3& scale, TriangleSink& out) {
    if (m.indices().size() % 3 != 0) return;
    // All indices are checked before anything is appended, so a rejected mesh leaves the output
    // lists unchanged.
    for (int i : m.indices())
        if (i < 0 || static_cast<size_t>(i) >= m.vertices().size()) return;
    // An odd number of negative scale factors mirrors the mesh and would turn its faces inside
    // out. Swapping two corners restores them: at scale (-1,1,1), triangle 0,1,2 is written as
    // 0,2,1.
    const bool mirrored = scale.x * scale.y * scale.z < 0;
    // Taken before the vertices go in: with 24 already in the list, mesh index 2 becomes 26.
    const int base = static_cast<int>(out.vertices.size());
    for (const Vec3& v : m.vertices()) out.vertex(v * scale);
    for (size_t i = 0; i + 2 < m.indices().size(); i += 3) {
        const int a = base + m.indices()[i], b = base + m.indices()[i + 1], c = base + m.indices()[i + 2];
        out.indices.insert(out.indices.end(), {a, mirrored ? c : b, mirrored ? b : c});
    }
}

void terrainTriangles(const TerrainCollider& t, const Vec3& scale, TriangleSink& out) {
    // The code below divides by columns() - 1 and rows() - 1 and reads heights() with no further
    // check.
    if (!t.valid()) return;
    const Vec3 s = glm::abs(scale);
    // Samples sit on the edges, so 5 columns over a width of 10 are 2.5 apart. The grid starts at
    // the object's origin and runs towards +x and +z.
    const float dx = std::abs(t.size().x) * s.x / float(t.columns() - 1);
    const float dz = std::abs(t.size().z) * s.z / float(t.rows() - 1);
    const float hy = std::abs(t.size().y) * s.y;
    const int base = static_cast<int>(out.vertices.size());
    for (int row = 0; row < t.rows(); ++row)
        for (int col = 0; col < t.columns(); ++col)
            out.vertex(Vec3(col * dx, t.heights()[size_t(row) * size_t(t.columns()) + size_t(col)] * hy, row * dz));
    auto at = [&](int col, int row) { return base + row * t.columns() + col; };
    for (int row = 0; row + 1 < t.rows(); ++row)
        for (int col = 0; col + 1 < t.columns(); ++col) {
            const int p00 = at(col, row), p10 = at(col + 1, row), p01 = at(col, row + 1), p11 = at(col + 1, row + 1);
            // This order makes both triangles face local +y; the absolute scale means no mirrored
            // case arises.
            out.indices.insert(out.indices.end(), {p00, p01, p10, p10, p01, p11});
        }
}

}  // namespace

bool Collider::contributesToNav() const {
    return navStatic && !isTrigger_ && isActiveAndEnabled() && attachedRigidbody() == nullptr;
}

void Collider::collectNavGeometry(std::vector<Vec3>& vertices, std::vector<int>& indices) const {
    const Object& o = object();
    TriangleSink out{vertices, indices, o.position(), o.rotation()};
    const Vec3 scale = o.lossyScale();
    switch (shape()) {
        case ColliderShape::Box: boxTriangles(static_cast<const BoxCollider&>(*this), scale, out); break;
        case ColliderShape::Sphere: {
            auto& s = static_cast<const SphereCollider&>(*this);
            // The largest axis scales the radius, so the result stays a sphere: radius 0.5 at
            // scale (1,2,3) gives 1.5.
            const float largest = std::max({std::abs(scale.x), std::abs(scale.y), std::abs(scale.z)});
            roundTriangles(s.center() * scale, std::abs(s.radius()) * largest, 0, Quat(1, 0, 0, 0), out);
            break;
        }
        case ColliderShape::Capsule: capsuleTriangles(static_cast<const CapsuleCollider&>(*this), scale, out); break;
        case ColliderShape::Mesh: meshTriangles(static_cast<const MeshCollider&>(*this), scale, out); break;
        case ColliderShape::Terrain: terrainTriangles(static_cast<const TerrainCollider&>(*this), scale, out); break;
    }
}

}  // namespace engine
