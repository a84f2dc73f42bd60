#pragma once
// The built-in meshes and live objects made of them.
//   Cube     1 x 1 x 1, centred
//   Sphere   diameter 1
//   Capsule  diameter 1, height 2, along y
//   Cylinder diameter 1, height 2, along y
//   Plane    10 x 10 in x and z, facing +y
//   Cone     base diameter 1 at y = -0.5, tip at y = +0.5
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "engine/render/mesh.h"

namespace engine {

class Object;

enum class PrimitiveType { Cube, Sphere, Capsule, Cylinder, Plane, Cone };

std::optional<PrimitiveType> primitiveByName(std::string_view name);
const char* primitiveName(PrimitiveType type);
// The shared mesh of a primitive (its name() is the primitive's name).
const std::shared_ptr<Mesh>& primitiveMesh(PrimitiveType type);

// A new live root object (named after the primitive when `name` is empty) with a
// MeshRenderer of the primitive and, when the physics module has registered it, the
// matching collider: "BoxCollider", "SphereCollider" or "CapsuleCollider" ("MeshCollider"
// for the plane and the cone when there is one).
Object& createPrimitive(PrimitiveType type, std::string name = {});

}  // namespace engine
