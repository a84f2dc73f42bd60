#include "engine/render/primitives.h"

#include <array>
#include <cmath>

#include "engine/content/registry.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/render/mesh_renderer.h"

namespace engine {

namespace {

constexpr float kPi = 3.14159265358979f;

struct Builder {
    Mesh& m;
    uint32_t vertex(const Vec3& p, const Vec3& n, const Vec2& uv) {
        m.vertices.push_back(p);
        m.normals.push_back(n);
        m.uvs.push_back(uv);
        return static_cast<uint32_t>(m.vertices.size() - 1);
    }
    // Adds a triangle turned so that its front faces the way its normals point.
    void triangle(uint32_t a, uint32_t b, uint32_t c) {
        const Vec3 face = glm::cross(m.vertices[b] - m.vertices[a], m.vertices[c] - m.vertices[a]);
        if (glm::length(face) < 1e-9f) return;
        const Vec3 n = m.normals[a] + m.normals[b] + m.normals[c];
        if (glm::dot(face, n) < 0) std::swap(b, c);
        m.indices.insert(m.indices.end(), {a, b, c});
    }
    void quad(uint32_t a, uint32_t b, uint32_t c, uint32_t d) {
        triangle(a, b, c);
        triangle(a, c, d);
    }
};

struct ProfilePoint {
    float radius, y;
    Vec2 normal;  // (outwards, up)
    float v;
};

// Turns a profile (bottom to top) about the y axis.
void revolve(Builder& b, const std::vector<ProfilePoint>& profile, int segments) {
    const uint32_t first = static_cast<uint32_t>(b.m.vertices.size());
    for (const ProfilePoint& p : profile)
        for (int s = 0; s <= segments; ++s) {
            const float a = 2 * kPi * s / segments;
            const float c = std::cos(a), sn = std::sin(a);
            b.vertex({p.radius * c, p.y, p.radius * sn}, glm::normalize(Vec3(p.normal.x * c, p.normal.y, p.normal.x * sn)),
                     {static_cast<float>(s) / segments, p.v});
        }
    const uint32_t row = static_cast<uint32_t>(segments + 1);
    for (size_t r = 0; r + 1 < profile.size(); ++r)
        for (uint32_t s = 0; s < static_cast<uint32_t>(segments); ++s) {
            const uint32_t i0 = first + static_cast<uint32_t>(r) * row + s;
            b.quad(i0, i0 + 1, i0 + row + 1, i0 + row);
        }
}

// A flat disc at height y facing up (+1) or down (-1).
void disc(Builder& b, float radius, float y, float facing, int segments) {
    const uint32_t centre = b.vertex({0, y, 0}, {0, facing, 0}, {0.5f, 0.5f});
    const uint32_t first = static_cast<uint32_t>(b.m.vertices.size());
    for (int s = 0; s <= segments; ++s) {
        const float a = 2 * kPi * s / segments;
        b.vertex({radius * std::cos(a), y, radius * std::sin(a)}, {0, facing, 0},
                 {0.5f + 0.5f * std::cos(a), 0.5f + 0.5f * std::sin(a)});
    }
    for (uint32_t s = 0; s < static_cast<uint32_t>(segments); ++s) b.triangle(centre, first + s, first + s + 1);
}

void hemisphereProfile(std::vector<ProfilePoint>& out, float radius, float centreY, bool top, int rings, float v0, float v1) {
    for (int i = 0; i <= rings; ++i) {
        // Bottom: from the pole up to the equator; top: from the equator up to the pole.
        const float t = static_cast<float>(i) / rings;
        const float angle = top ? t * kPi / 2 : -kPi / 2 + t * kPi / 2;
        const bool pole = top ? i == rings : i == 0;
        const float c = pole ? 0.f : std::cos(angle), s = pole ? (top ? 1.f : -1.f) : std::sin(angle);
        out.push_back({radius * c, centreY + radius * s, {c, s}, v0 + (v1 - v0) * t});
    }
}

std::shared_ptr<Mesh> build(PrimitiveType type) {
    auto mesh = std::make_shared<Mesh>();
    Builder b{*mesh};
    const int seg = 24;
    switch (type) {
        case PrimitiveType::Cube: {
            const Vec3 axes[3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
            for (int a = 0; a < 3; ++a)
                for (float sign : {1.f, -1.f}) {
                    const Vec3 n = axes[a] * sign;
                    const Vec3 u = axes[(a + 1) % 3], v = axes[(a + 2) % 3];
                    uint32_t i[4];
                    const Vec2 c[4] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
                    for (int k = 0; k < 4; ++k) i[k] = b.vertex(0.5f * (n + u * c[k].x + v * c[k].y), n, (c[k] + 1.f) * 0.5f);
                    b.quad(i[0], i[1], i[2], i[3]);
                }
            break;
        }
        case PrimitiveType::Sphere: {
            std::vector<ProfilePoint> p;
            hemisphereProfile(p, 0.5f, 0, false, 8, 0, 0.5f);
            p.pop_back();
            hemisphereProfile(p, 0.5f, 0, true, 8, 0.5f, 1);
            revolve(b, p, seg);
            break;
        }
        case PrimitiveType::Capsule: {
            std::vector<ProfilePoint> p;
            hemisphereProfile(p, 0.5f, -0.5f, false, 6, 0, 0.25f);
            hemisphereProfile(p, 0.5f, 0.5f, true, 6, 0.75f, 1);
            revolve(b, p, seg);
            break;
        }
        case PrimitiveType::Cylinder: {
            revolve(b, {{0.5f, -1, {1, 0}, 0}, {0.5f, 1, {1, 0}, 1}}, seg);
            disc(b, 0.5f, 1, 1, seg);
            disc(b, 0.5f, -1, -1, seg);
            break;
        }
        case PrimitiveType::Plane: {
            const int cells = 10;
            const uint32_t first = static_cast<uint32_t>(mesh->vertices.size());
            for (int z = 0; z <= cells; ++z)
                for (int x = 0; x <= cells; ++x)
                    b.vertex({-5.f + x, 0, -5.f + z}, {0, 1, 0}, {static_cast<float>(x) / cells, 1.f - static_cast<float>(z) / cells});
            for (int z = 0; z < cells; ++z)
                for (int x = 0; x < cells; ++x) {
                    const uint32_t i = first + static_cast<uint32_t>(z * (cells + 1) + x);
                    b.quad(i, i + 1, i + cells + 2, i + cells + 1);
                }
            break;
        }
        case PrimitiveType::Cone: {
            // The side normal leans up by the slope: radius 0.5 over height 1.
            const Vec2 n = glm::normalize(Vec2(1, 0.5f));
            std::vector<ProfilePoint> p;
            for (int i = 0; i <= 4; ++i) {
                const float t = i / 4.f;
                p.push_back({0.5f * (1 - t), -0.5f + t, n, t});
            }
            revolve(b, p, seg);
            disc(b, 0.5f, -0.5f, -1, seg);
            break;
        }
    }
    std::string error;
    mesh->finish(error);
    mesh->setContentPath(primitiveName(type));
    return mesh;
}

constexpr std::array<const char*, 6> kNames = {"Cube", "Sphere", "Capsule", "Cylinder", "Plane", "Cone"};

}  // namespace

std::optional<PrimitiveType> primitiveByName(std::string_view name) {
    for (size_t i = 0; i < kNames.size(); ++i)
        if (name == kNames[i]) return static_cast<PrimitiveType>(i);
    return std::nullopt;
}

const char* primitiveName(PrimitiveType type) { return kNames[static_cast<size_t>(type)]; }

const std::shared_ptr<Mesh>& primitiveMesh(PrimitiveType type) {
    static const std::array<std::shared_ptr<Mesh>, 6> meshes = [] {
        std::array<std::shared_ptr<Mesh>, 6> m;
        for (size_t i = 0; i < m.size(); ++i) m[i] = build(static_cast<PrimitiveType>(i));
        return m;
    }();
    return meshes[static_cast<size_t>(type)];
}

namespace {

const TypeInfo* colliderType(std::initializer_list<const char*> names) {
    for (const char* n : names)
        if (const TypeInfo* t = registry().find(n); t && t->kind == TypeKind::Component) return t;
    return nullptr;
}

}  // namespace

Object& createPrimitive(PrimitiveType type, std::string name) {
    Object& o = world().createObject(name.empty() ? primitiveName(type) : std::move(name));
    o.addComponent<MeshRenderer>().setMesh(primitiveMesh(type));
    const TypeInfo* collider = nullptr;
    switch (type) {
        case PrimitiveType::Cube: collider = colliderType({"BoxCollider"}); break;
        case PrimitiveType::Sphere: collider = colliderType({"SphereCollider"}); break;
        case PrimitiveType::Capsule:
        case PrimitiveType::Cylinder: collider = colliderType({"CapsuleCollider"}); break;
        case PrimitiveType::Plane:
        case PrimitiveType::Cone: collider = colliderType({"MeshCollider", "BoxCollider"}); break;
    }
    if (!collider) return o;
    Component* c = registry().addComponent(o, *collider);
    if (c && collider->name == "BoxCollider" && (type == PrimitiveType::Plane || type == PrimitiveType::Cone)) {
        // A box standing in for the shape: fit it to the mesh bounds.
        const Mesh& m = *primitiveMesh(type);
        const Vec3 size = glm::max(m.boundsMax - m.boundsMin, Vec3(0.01f));
        LoadContext ctx;
        if (const FieldInfo* f = collider->field("size")) f->load(c, Json::array({size.x, size.y, size.z}), ctx);
        if (const FieldInfo* f = collider->field("center")) f->load(c, Json::array({m.boundsCenter.x, m.boundsCenter.y, m.boundsCenter.z}), ctx);
    }
    return o;
}

}  // namespace engine
