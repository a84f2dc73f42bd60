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
    // Part of the walkable-mesh bake (ground and obstacles) while static and enabled. Read by
    // the bake only, so a plain field.
    bool navStatic = false;

    // Touches without pushing: contacts are reported as trigger entries, ray casts pass.
    bool isTrigger() const { return isTrigger_; }
    void setTrigger(bool on) { assign(isTrigger_, on); }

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

protected:
    // The shape is made from the fields behind these setters: a setter that changes one
    // tells the physics world, which makes the shape again at its next step (or query).
    // Content loading writes the fields directly, before the collider's first physics step,
    // when the world still compares them with what it built.
    template <class T>
    void assign(T& field, T value) {
        if (field == value) return;
        field = std::move(value);
        edited();
    }
    template <class T>
    static void reflectCommon(TypeBuilder<T>& t);

private:
    friend class physics::detail::BulletScene;
    void edited();

    physics::detail::BulletScene* scene_ = nullptr;  // set while the scene keeps this collider
    bool inWorld_ = false;
    bool isTrigger_ = false;
};

// A box of `size` around `center` (object space, before scale).
class BoxCollider : public Collider {
public:
    const Vec3& center() const { return center_; }
    void setCenter(const Vec3& c) { assign(center_, c); }
    const Vec3& size() const { return size_; }
    void setSize(const Vec3& s) { assign(size_, s); }
    ColliderShape shape() const override { return ColliderShape::Box; }
    static void reflect(TypeBuilder<BoxCollider>& t);

private:
    Vec3 center_{0, 0, 0};
    Vec3 size_{1, 1, 1};
};

class SphereCollider : public Collider {
public:
    const Vec3& center() const { return center_; }
    void setCenter(const Vec3& c) { assign(center_, c); }
    float radius() const { return radius_; }
    void setRadius(float r) { assign(radius_, r); }
    ColliderShape shape() const override { return ColliderShape::Sphere; }
    static void reflect(TypeBuilder<SphereCollider>& t);

private:
    Vec3 center_{0, 0, 0};
    float radius_ = 0.5f;
};

// A capsule `height` long from end to end (caps included) along axis `direction`
// (0 = x, 1 = y, 2 = z).
class CapsuleCollider : public Collider {
public:
    const Vec3& center() const { return center_; }
    void setCenter(const Vec3& c) { assign(center_, c); }
    float radius() const { return radius_; }
    void setRadius(float r) { assign(radius_, r); }
    float height() const { return height_; }
    void setHeight(float h) { assign(height_, h); }
    int direction() const { return direction_; }
    void setDirection(int axis) { assign(direction_, axis); }
    ColliderShape shape() const override { return ColliderShape::Capsule; }
    static void reflect(TypeBuilder<CapsuleCollider>& t);

private:
    Vec3 center_{0, 0, 0};
    float radius_ = 0.5f;
    float height_ = 2;
    int direction_ = 1;
};

// A triangle mesh in object space: three indices per triangle. Static (or kinematic)
// only; on an object with a dynamic Rigidbody it is left out with an error line.
class MeshCollider : public Collider {
public:
    const std::vector<Vec3>& vertices() const { return vertices_; }
    void setVertices(std::vector<Vec3> v) { assign(vertices_, std::move(v)); }
    const std::vector<int>& indices() const { return indices_; }
    void setIndices(std::vector<int> i) { assign(indices_, std::move(i)); }
    ColliderShape shape() const override { return ColliderShape::Mesh; }
    static void reflect(TypeBuilder<MeshCollider>& t);

private:
    std::vector<Vec3> vertices_;
    std::vector<int> indices_;
};

// Relief ground: a grid of `columns` × `rows` heights (row by row, rows along +z, columns
// along +x) spread over size.x by size.z from the object's origin, each height times size.y.
class TerrainCollider : public Collider {
public:
    const std::vector<float>& heights() const { return heights_; }
    void setHeights(std::vector<float> h) { assign(heights_, std::move(h)); }
    int columns() const { return columns_; }
    void setColumns(int n) { assign(columns_, n); }
    int rows() const { return rows_; }
    void setRows(int n) { assign(rows_, n); }
    const Vec3& size() const { return size_; }
    void setSize(const Vec3& s) { assign(size_, s); }
    ColliderShape shape() const override { return ColliderShape::Terrain; }
    // The height at grid point (column, row), times size.y; 0 outside the grid.
    float sample(int column, int row) const;
    // True when the grid is usable; otherwise `why` says what is wrong.
    bool valid(std::string* why = nullptr) const;
    static void reflect(TypeBuilder<TerrainCollider>& t);

private:
    std::vector<float> heights_;
    int columns_ = 0;
    int rows_ = 0;
    Vec3 size_{10, 1, 10};
};

}  // namespace engine
