#pragma once
// Colliders: the shapes of scene objects in the physics world. A collider on an object
// with a Rigidbody moves with that body; one without is static and follows its object's
// transform when the object moves. A disabled collider, or one on an inactive object, is
// out of the world. Shapes take the object's scale.
//
// Static colliders with navStatic set give their triangles to the walkable-mesh bake.
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/nav/nav_source.h"

namespace engine {

template <class T>
class TypeBuilder;
class Rigidbody;

namespace physics::detail {
class BulletScene;
}

enum class ColliderShape { Box, Sphere, Capsule, Mesh, Terrain };

class Collider : public Component, public nav::NavSource {
public:
    // Touches without pushing: contacts are reported as trigger entries, ray casts pass.
    bool isTrigger = false;
    // Part of the walkable-mesh bake (ground and obstacles) while static and enabled.
    bool navStatic = false;

    virtual ColliderShape shape() const = 0;
    // The enabled Rigidbody on this collider's object, or null when the collider is static.
    Rigidbody* attachedRigidbody() const;
    // In a physics world right now (enabled, active and a physics system exists).
    bool inSimulation() const { return inWorld_; }

    // World-space triangles of the shape, wound so that cross(b - a, c - a) points out of
    // the solid (up, on ground).
    bool contributesToNav() const override;
    void collectNavGeometry(std::vector<Vec3>& vertices, std::vector<int>& indices) const override;

    void onEnable() override;
    void onDisable() override;

private:
    friend class physics::detail::BulletScene;
    physics::detail::BulletScene* scene_ = nullptr;  // set while the scene keeps this collider
    bool inWorld_ = false;
};

// A box of `size` around `center` (object space, before scale).
class BoxCollider : public Collider {
public:
    Vec3 center{0, 0, 0};
    Vec3 size{1, 1, 1};
    ColliderShape shape() const override { return ColliderShape::Box; }
    static void reflect(TypeBuilder<BoxCollider>& t);
};

class SphereCollider : public Collider {
public:
    Vec3 center{0, 0, 0};
    float radius = 0.5f;
    ColliderShape shape() const override { return ColliderShape::Sphere; }
    static void reflect(TypeBuilder<SphereCollider>& t);
};

// A capsule `height` long from end to end (caps included) along axis `direction`
// (0 = x, 1 = y, 2 = z).
class CapsuleCollider : public Collider {
public:
    Vec3 center{0, 0, 0};
    float radius = 0.5f;
    float height = 2;
    int direction = 1;
    ColliderShape shape() const override { return ColliderShape::Capsule; }
    static void reflect(TypeBuilder<CapsuleCollider>& t);
};

// A triangle mesh in object space: three indices per triangle. Static (or kinematic)
// only; on an object with a dynamic Rigidbody it is left out with an error line.
class MeshCollider : public Collider {
public:
    std::vector<Vec3> vertices;
    std::vector<int> indices;
    ColliderShape shape() const override { return ColliderShape::Mesh; }
    static void reflect(TypeBuilder<MeshCollider>& t);
};

// Relief ground: a grid of `columns` × `rows` heights (row by row, rows along +z, columns
// along +x) spread over size.x by size.z from the object's origin, each height times size.y.
class TerrainCollider : public Collider {
public:
    std::vector<float> heights;
    int columns = 0;
    int rows = 0;
    Vec3 size{10, 1, 10};
    ColliderShape shape() const override { return ColliderShape::Terrain; }
    // The height at grid point (column, row), times size.y; 0 outside the grid.
    float sample(int column, int row) const;
    // True when the grid is usable; otherwise `why` says what is wrong.
    bool valid(std::string* why = nullptr) const;
    static void reflect(TypeBuilder<TerrainCollider>& t);
};

}  // namespace engine
