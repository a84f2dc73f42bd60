#pragma once
// One collider's Bullet shape, built for a given object scale, and the data it points into.
#include <memory>
#include <string>
#include <vector>

#include <btBulletDynamicsCommon.h>

#include "engine/core/math.h"

namespace engine {
class Collider;
}

namespace engine::physics::detail {

struct ShapeData {
    std::unique_ptr<btCollisionShape> shape;
    btTransform local = btTransform::getIdentity();  // placement in the object's frame (scaled centre)
    float volume = 0;                                // weight of this part in the body's centre of mass
    // Mesh and terrain shapes point into these.
    std::vector<btScalar> vertices;
    std::vector<int> indices;
    std::vector<float> heights;
    std::unique_ptr<btTriangleIndexVertexArray> mesh;
};

// Builds the shape of `c` for an object of world scale `scale`. Null, with the reason in
// `error`, when the collider's data cannot make a shape.
std::unique_ptr<ShapeData> buildShape(const Collider& c, const Vec3& scale, std::string& error);

// A digest of everything the shape is built from (fields and trigger flag), so that the
// physics step notices colliders changed by code.
uint64_t shapeSignature(const Collider& c);

}  // namespace engine::physics::detail
