#pragma once
// Triangle meshes: the built-in primitives ("Cube", "Sphere", ...) and loaded ones, from a
// JSON "Mesh" asset or a simple Wavefront .obj file.
//
//   { "type": "Mesh", "vertices": [[0,0,0], [0,1,0], [1,0,0]], "indices": [0, 1, 2],
//     "normals": [...], "uvs": [[0,0], ...] }      // normals and uvs are optional
//
// Front faces wind clockwise as seen from the front (the cross product of the first two
// edges points out of the surface).
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/content/registry.h"
#include "engine/render/gpu_object.h"

namespace engine {

class Mesh : public Asset {
public:
    std::vector<Vec3> vertices;
    std::vector<Vec3> normals;  // one per vertex; made from the faces when missing
    std::vector<Vec2> uvs;      // one per vertex; zeros when missing
    std::vector<uint32_t> indices;

    // Filled by finish(): the box and the sphere around the vertices, in mesh space.
    Vec3 boundsMin{0}, boundsMax{0};
    Vec3 boundsCenter{0};
    float boundsRadius = 0;

    // Bumped when the geometry changes so the renderer uploads it again.
    uint32_t version = 1;
    mutable std::shared_ptr<render::GpuObject> gpu;
    mutable uint32_t gpuVersion = 0;
    // The name this mesh is known by ("Cube" for primitives, else its content path).
    std::string name() const;

    // Checks the arrays, fills missing normals and uvs and computes the bounds.
    // False with a reason ("index 7 is 40, past the 24 vertices").
    bool finish(std::string& error);

    static std::shared_ptr<Mesh> loadObj(const std::string& file, std::string& error);
    static void reflect(TypeBuilder<Mesh>& t);
};

namespace detail {
bool loadMeshRef(std::shared_ptr<Mesh>& v, const Json& j, LoadContext& c);
}

// A mesh field is a primitive name or the content path of a mesh asset.
template <>
struct FieldTraits<std::shared_ptr<Mesh>> {
    static bool load(std::shared_ptr<Mesh>& v, const Json& j, LoadContext& c) { return detail::loadMeshRef(v, j, c); }
    static Json save(const std::shared_ptr<Mesh>& v) { return v ? Json(v->name()) : Json(nullptr); }
    static void copy(const std::shared_ptr<Mesh>& s, std::shared_ptr<Mesh>& d, const CopyContext&) { d = s; }
};

}  // namespace engine
