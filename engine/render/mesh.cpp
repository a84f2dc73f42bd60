#include "engine/render/mesh.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <tuple>
#include <sstream>

#include "engine/core/files.h"
#include "engine/render/primitives.h"

namespace engine {

std::string Mesh::name() const { return contentPath(); }

// All checks come before the first change, so a failure leaves the mesh as it was. An empty index
// list passes.
bool Mesh::finish(std::string& error) {
    const size_t n = vertices.size();
    if (n == 0) {
        error = "the mesh has no vertices";
        return false;
    }
    if (indices.size() % 3 != 0) {
        error = fmt::format("{} indices do not make whole triangles", indices.size());
        return false;
    }
    for (size_t i = 0; i < indices.size(); ++i)
        if (indices[i] >= n) {
            // Shown as signed, so an index that was written as -1 reads as -1 and not 4294967295.
            error = fmt::format("index {} is {}, past the {} vertices", i, static_cast<int64_t>(static_cast<int32_t>(indices[i])), n);
            return false;
        }
    if (!normals.empty() && normals.size() != n) {
        error = fmt::format("{} normals for {} vertices", normals.size(), n);
        return false;
    }
    if (!uvs.empty() && uvs.size() != n) {
        error = fmt::format("{} uvs for {} vertices", uvs.size(), n);
        return false;
    }
    if (normals.empty()) {
        normals.assign(n, Vec3(0));
        for (size_t t = 0; t + 2 < indices.size(); t += 3) {
            const Vec3 a = vertices[indices[t]], b = vertices[indices[t + 1]], c = vertices[indices[t + 2]];
            // The cross product's length is twice the triangle's area, so large faces weigh more
            // in the shared vertex normals.
            const Vec3 face = glm::cross(b - a, c - a);  // area weighted, pointing out
            for (int k = 0; k < 3; ++k) normals[indices[t + k]] += face;
        }
        for (Vec3& v : normals) {
            const float l = glm::length(v);
            // Vertices in no triangle, or whose faces cancel out or have no area, get an upward
            // normal instead of a division by zero.
            v = l > 1e-12f ? v / l : Vec3(0, 1, 0);
        }
    }
    if (uvs.empty()) uvs.assign(n, Vec2(0));
    boundsMin = boundsMax = vertices[0];
    for (const Vec3& v : vertices) {
        boundsMin = glm::min(boundsMin, v);
        boundsMax = glm::max(boundsMax, v);
    }
    boundsCenter = (boundsMin + boundsMax) * 0.5f;
    boundsRadius = 0;
    // Radius around the box's centre, so the sphere holds every vertex but need not be the
    // smallest one.
    for (const Vec3& v : vertices) boundsRadius = std::max(boundsRadius, glm::length(v - boundsCenter));
    ++version;
    return true;
}

// Wavefront files are right-handed: x is mirrored and the faces turned to keep them outward.
std::shared_ptr<Mesh> Mesh::loadObj(const std::string& file, std::string& error) {
    std::string text, why;
    if (!files::readRegular(file, files::kMediaLimit, text, why)) {
        error = "cannot be read (it " + why + ")";
        return nullptr;
    }
    std::istringstream in(text);
    std::vector<Vec3> pos, nrm;
    std::vector<Vec2> tex;
    auto mesh = std::make_shared<Mesh>();
    std::map<std::tuple<int, int, int>, uint32_t> corners;
    bool anyNormal = false;
    std::string line;
    int lineNo = 0;
    auto bad = [&](const std::string& why) {
        error = fmt::format("line {}: {}", lineNo, why);
        return nullptr;
    };
    // The same bound as every number of a JSON content file.
    const NumberRange range;
    auto inRange = [&](std::initializer_list<float> values) {
        for (float v : values)
            if (!std::isfinite(v) || !range.contains(v)) return false;
        return true;
    };
    const std::string outOfRange = fmt::format("a coordinate is out of range: expected numbers {}", range.text());
    while (std::getline(in, line)) {
        ++lineNo;
        std::istringstream ls(line);
        std::string tag;
        ls >> tag;
        if (tag == "v") {
            Vec3 p;
            if (!(ls >> p.x >> p.y >> p.z)) return bad("a vertex needs x y z");
            if (!inRange({p.x, p.y, p.z})) return bad(outOfRange);
            pos.push_back({-p.x, p.y, p.z});
        } else if (tag == "vn") {
            Vec3 p;
            if (!(ls >> p.x >> p.y >> p.z)) return bad("a normal needs x y z");
            if (!inRange({p.x, p.y, p.z})) return bad(outOfRange);
            nrm.push_back({-p.x, p.y, p.z});
        } else if (tag == "vt") {
            Vec2 p;
            if (!(ls >> p.x >> p.y)) return bad("a texture coordinate needs u v");
            if (!inRange({p.x, p.y})) return bad(outOfRange);
            tex.push_back({p.x, 1.f - p.y});
        } else if (tag == "f") {
            std::vector<uint32_t> face;
            std::string corner;
            while (ls >> corner) {
                int idx[3] = {0, 0, 0};
                int part = 0;
                std::string num;
                for (size_t i = 0; i <= corner.size(); ++i) {
                    if (i == corner.size() || corner[i] == '/') {
                        if (part < 3 && !num.empty()) idx[part] = std::atoi(num.c_str());
                        num.clear();
                        ++part;
                    } else {
                        num += corner[i];
                    }
                }
                auto resolve = [](int i, size_t count) { return i < 0 ? static_cast<int>(count) + i + 1 : i; };
                idx[0] = resolve(idx[0], pos.size());
                idx[1] = idx[1] ? resolve(idx[1], tex.size()) : 0;
                idx[2] = idx[2] ? resolve(idx[2], nrm.size()) : 0;
                if (idx[0] < 1 || idx[0] > static_cast<int>(pos.size())) return bad("a face names a missing vertex");
                if (idx[1] > static_cast<int>(tex.size()) || idx[2] > static_cast<int>(nrm.size()))
                    return bad("a face names a missing texture coordinate or normal");
                auto key = std::make_tuple(idx[0], idx[1], idx[2]);
                auto it = corners.find(key);
                if (it == corners.end()) {
                    it = corners.emplace(key, static_cast<uint32_t>(mesh->vertices.size())).first;
                    mesh->vertices.push_back(pos[idx[0] - 1]);
                    mesh->uvs.push_back(idx[1] ? tex[idx[1] - 1] : Vec2(0));
                    mesh->normals.push_back(idx[2] ? nrm[idx[2] - 1] : Vec3(0));
                    anyNormal = anyNormal || idx[2] != 0;
                }
                face.push_back(it->second);
            }
            if (face.size() < 3) return bad("a face needs at least three corners");
            for (size_t i = 1; i + 1 < face.size(); ++i) {
                mesh->indices.push_back(face[0]);
                mesh->indices.push_back(face[i + 1]);
                mesh->indices.push_back(face[i]);
            }
        }
    }
    if (!anyNormal) mesh->normals.clear();
    if (!mesh->finish(error)) return nullptr;
    return mesh;
}

void Mesh::reflect(TypeBuilder<Mesh>& t) {
    t.field("vertices", &Mesh::vertices)
        .field("normals", &Mesh::normals)
        .field("uvs", &Mesh::uvs)
        .field("indices", &Mesh::indices)
        .afterLoad([](Mesh& m, const Json&, LoadContext& ctx) {
            // Runs once the fields are read, since the checks compare the arrays with each other.
            // The error is placed at the indices whichever array it concerns.
            std::string error;
            if (!m.finish(error)) {
                ctx.errorAt("/indices", error);
                return false;
            }
            return true;
        });
}

namespace detail {
bool loadMeshRef(std::shared_ptr<Mesh>& v, const Json& j, LoadContext& c) {
    // Cleared first, so each failure below leaves a null mesh rather than the previous one.
    v.reset();
    if (j.is_null()) return true;
    if (!expect(j.is_string(), c, "a primitive name or the content path of a mesh")) return false;
    const std::string name = j.get<std::string>();
    // Primitive names are tried first, so an asset whose path equals one can't be reached by this
    // reference.
    if (auto type = primitiveByName(name)) {
        v = primitiveMesh(*type);
        return true;
    }
    auto a = loadAssetRef(c, name);
    if (!a) return false;
    v = std::dynamic_pointer_cast<Mesh>(a);
    if (!v) {
        c.error(fmt::format("\"{}\" is not a mesh", name));
        return false;
    }
    return true;
}
}  // namespace detail

}  // namespace engine
