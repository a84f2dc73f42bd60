// Bullet shapes from collider fields, sized by the object's scale.
#include <fmt/format.h>

#include <BulletCollision/CollisionShapes/btHeightfieldTerrainShape.h>
#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/physics/collider.h"
#include "engine/physics/detail/bullet_math.h"
#include "engine/physics/detail/shape_data.h"

namespace engine::physics::detail {

namespace {

float largest(const Vec3& v) { return std::max({v.x, v.y, v.z}); }
float smallest(const Vec3& v) { return std::min({v.x, v.y, v.z}); }
// Floor for half extents, radii and the terrain's height range, so that flat or zero-sized
// colliders still give Bullet a shape with some thickness.
constexpr float kTiny = 1e-3f;
constexpr float kDefaultMargin = 0.04f;

std::unique_ptr<ShapeData> box(const BoxCollider& b, const Vec3& scale) {
    auto d = std::make_unique<ShapeData>();
    // The absolute value lets mirrored objects work: a size of 2 at scale -3 gives a half extent
    // of 3.
    const Vec3 half = glm::max(glm::abs(b.size() * scale) * 0.5f, Vec3(kTiny));
    auto shape = std::make_unique<btBoxShape>(toBt(half));
    // The margin sits inside the box; thin boxes need a thinner one.
    shape->setMargin(std::min(kDefaultMargin, smallest(half) * 0.2f));
    d->shape = std::move(shape);
    // The offset keeps the sign of the scale, unlike the size, so a mirrored object has its
    // collider on the mirrored side.
    d->local.setOrigin(toBt(b.center() * scale));
    d->volume = 8 * half.x * half.y * half.z;
    return d;
}

std::unique_ptr<ShapeData> sphere(const SphereCollider& s, const Vec3& scale) {
    auto d = std::make_unique<ShapeData>();
    // A sphere cannot be stretched, so the largest axis decides: radius 0.5 at scale (1, 2, 3)
    // becomes 1.5.
    const float r = std::max(std::abs(s.radius()) * largest(glm::abs(scale)), kTiny);
    d->shape = std::make_unique<btSphereShape>(r);
    d->local.setOrigin(toBt(s.center() * scale));
    d->volume = 4.18879f * r * r * r;
    return d;
}

// A bad direction sets error but still returns a usable capsule, so callers must not take an error
// text to mean that there is no shape.
std::unique_ptr<ShapeData> capsule(const CapsuleCollider& c, const Vec3& scale, std::string& error) {
    int axis = c.direction();
    if (axis < 0 || axis > 2) {
        error = fmt::format("direction must be 0, 1 or 2 (x, y, z), not {}; using y", c.direction());
        axis = 1;
    }
    const Vec3 s = glm::abs(scale);
    // The radius follows the larger scale of the two axes across the capsule; the height follows
    // the axis along it.
    const float radial = axis == 0 ? std::max(s.y, s.z) : axis == 1 ? std::max(s.x, s.z) : std::max(s.x, s.y);
    const float r = std::max(std::abs(c.radius()) * radial, kTiny);
    const float total = std::abs(c.height()) * s[axis];
    // The collider's height includes the round caps, while Bullet wants only the straight part
    // between them. Height 2 with radius 0.5 leaves 1; height 0.5 with the same radius leaves 0,
    // which is a sphere.
    const float cylinder = std::max(0.f, total - 2 * r);
    auto d = std::make_unique<ShapeData>();
    if (axis == 0)
        d->shape = std::make_unique<btCapsuleShapeX>(r, cylinder);
    else if (axis == 1)
        d->shape = std::make_unique<btCapsuleShape>(r, cylinder);
    else
        d->shape = std::make_unique<btCapsuleShapeZ>(r, cylinder);
    d->local.setOrigin(toBt(c.center() * scale));
    // A cylinder plus the two caps, which together make one sphere.
    d->volume = 3.14159265f * r * r * (cylinder + 4.f / 3.f * r);
    return d;
}

std::unique_ptr<ShapeData> mesh(const MeshCollider& m, const Vec3& scale, std::string& error) {
    if (m.indices().empty() || m.indices().size() % 3 != 0) {
        error = fmt::format("'indices' needs three per triangle and at least one triangle, not {}", m.indices().size());
        return nullptr;
    }
    // Every index is checked up front because Bullet looks vertices up by index without a range
    // check.
    for (size_t i = 0; i < m.indices().size(); ++i)
        if (m.indices()[i] < 0 || static_cast<size_t>(m.indices()[i]) >= m.vertices().size()) {
            error = fmt::format("index {} at 'indices/{}' is not one of the {} vertices", m.indices()[i], i, m.vertices().size());
            return nullptr;
        }
    auto d = std::make_unique<ShapeData>();
    d->vertices.reserve(m.vertices().size() * 3);
    for (const Vec3& v : m.vertices()) {
        // The scale is baked into the vertices, so the shape itself needs no scaling or offset.
        const Vec3 p = v * scale;
        d->vertices.insert(d->vertices.end(), {p.x, p.y, p.z});
    }
    d->indices = m.indices();
    // Bullet keeps pointers into these arrays and does not copy them. Both lists therefore belong
    // to the ShapeData, and neither may be resized while the shape is in use.
    d->mesh = std::make_unique<btTriangleIndexVertexArray>(
        static_cast<int>(d->indices.size() / 3), d->indices.data(), static_cast<int>(3 * sizeof(int)),
        static_cast<int>(m.vertices().size()), d->vertices.data(), static_cast<int>(3 * sizeof(btScalar)));
    // Builds the triangle tree right here, with compressed bounds, so large meshes make this call
    // slow.
    d->shape = std::make_unique<btBvhTriangleMeshShape>(d->mesh.get(), true);
    return d;
}

std::unique_ptr<ShapeData> terrain(const TerrainCollider& t, const Vec3& scale, std::string& error) {
    if (!t.valid(&error)) return nullptr;
    auto d = std::make_unique<ShapeData>();
    // Copied because Bullet reads the heights through a raw pointer for as long as the shape
    // lives.
    d->heights = t.heights();
    const auto [lo, hi] = std::minmax_element(d->heights.begin(), d->heights.end());
    // A flat field gets a small range instead of an empty one. The same two values set the
    // vertical offset below: heights from 0 to 0.5 with an extent of 40 lift the shape by 10.
    const float minH = *lo, maxH = std::max(*hi, *lo + kTiny);
    auto shape = std::make_unique<btHeightfieldTerrainShape>(t.columns(), t.rows(), d->heights.data(), btScalar(1), minH, maxH,
                                                             1, PHY_FLOAT, false);
    const Vec3 s = glm::abs(scale);
    const Vec3 extent(std::abs(t.size().x) * s.x, std::abs(t.size().y) * s.y, std::abs(t.size().z) * s.z);
    // Bullet spaces samples one unit apart, and n samples have n - 1 gaps: 5 columns over an
    // extent of 20 are 5 apart. Both counts must be at least 2 for the division.
    shape->setLocalScaling(btVector3(extent.x / float(t.columns() - 1), extent.y, extent.z / float(t.rows() - 1)));
    // Bullet centres the grid on its own origin; ours starts at the object's origin.
    d->local.setOrigin(btVector3(extent.x * 0.5f, (minH + maxH) * 0.5f * extent.y, extent.z * 0.5f));
    d->shape = std::move(shape);
    return d;
}

// FNV-1a over raw bytes.
struct Digest {
    uint64_t h = 1469598103934665603ull;
    void bytes(const void* p, size_t n) {
        auto* c = static_cast<const unsigned char*>(p);
        // The result depends on order, so the same values fed in another sequence give another
        // digest.
        for (size_t i = 0; i < n; ++i) h = (h ^ c[i]) * 1099511628211ull;
    }
    template <class T>
    void value(const T& v) {
        // A three-float vector takes 3 rounds here instead of 12; a bool goes byte by byte. Raw
        // memory is hashed, so types with padding bytes do not belong here.
        if constexpr (sizeof(T) % 4 == 0) {
            // A word at a time: this runs for every collider on every step.
            uint32_t w[sizeof(T) / 4];
            std::memcpy(w, &v, sizeof v);
            for (uint32_t x : w) h = (h ^ x) * 1099511628211ull;
        } else {
            bytes(&v, sizeof v);
        }
    }
    // Long lists: their length and address, and a sample of their values.
    template <class T>
    void list(const std::vector<T>& v) {
        value(v.size());
        const void* data = v.data();
        value(data);
        // Lists of up to 511 values are read whole. With 1000 values the stride is 3 and about a
        // third are read, which bounds the cost for big meshes.
        const size_t stride = std::max<size_t>(1, v.size() / 256);
        for (size_t i = 0; i < v.size(); i += stride) value(v[i]);
        // The stride can step over the end: with 512 values it is 2 and stops at 510, so the last
        // one is added separately.
        if (!v.empty()) value(v.back());
    }
};

}  // namespace

// Each cast relies on shape() naming the collider's real class. Null comes back for mesh or
// terrain data that is refused, with the reason in error.
std::unique_ptr<ShapeData> buildShape(const Collider& c, const Vec3& scale, std::string& error) {
    switch (c.shape()) {
        case ColliderShape::Box: return box(static_cast<const BoxCollider&>(c), scale);
        case ColliderShape::Sphere: return sphere(static_cast<const SphereCollider&>(c), scale);
        case ColliderShape::Capsule: return capsule(static_cast<const CapsuleCollider&>(c), scale, error);
        case ColliderShape::Mesh: return mesh(static_cast<const MeshCollider&>(c), scale, error);
        case ColliderShape::Terrain: return terrain(static_cast<const TerrainCollider&>(c), scale, error);
    }
    return nullptr;
}

// Two equal signatures are taken as an unchanged collider. Any field that buildShape reads must be
// fed in here too, or changes to it go unnoticed. The object's scale is not part of it and has to
// be compared separately. List addresses are included, so a value means nothing in another run.
uint64_t shapeSignature(const Collider& c) {
    Digest d;
    d.value(c.shape());
    d.value(c.isTrigger());
    switch (c.shape()) {
        case ColliderShape::Box: {
            auto& b = static_cast<const BoxCollider&>(c);
            d.value(b.center());
            d.value(b.size());
            break;
        }
        case ColliderShape::Sphere: {
            auto& s = static_cast<const SphereCollider&>(c);
            d.value(s.center());
            d.value(s.radius());
            break;
        }
        case ColliderShape::Capsule: {
            auto& k = static_cast<const CapsuleCollider&>(c);
            d.value(k.center());
            d.value(k.radius());
            d.value(k.height());
            d.value(k.direction());
            break;
        }
        case ColliderShape::Mesh: {
            auto& m = static_cast<const MeshCollider&>(c);
            d.list(m.vertices());
            d.list(m.indices());
            break;
        }
        case ColliderShape::Terrain: {
            auto& t = static_cast<const TerrainCollider&>(c);
            d.list(t.heights());
            d.value(t.columns());
            d.value(t.rows());
            d.value(t.size());
            break;
        }
    }
    return d.h;
}

}  // namespace engine::physics::detail
