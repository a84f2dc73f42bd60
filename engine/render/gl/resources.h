#pragma once
// Textures and meshes on the graphics device, uploaded when first drawn and again when
// they change (or when the texture settings do). What an asset holds for the device dies
// with the asset, or becomes inert when the device goes first.
#include <epoxy/gl.h>

#include <cstdint>
#include <memory>

#include "engine/render/quality.h"

namespace engine {
class Mesh;
class Texture;
}  // namespace engine

namespace engine::render::gl {

struct GpuTexture;

class Resources {
public:
    explicit Resources(uint64_t device);
    ~Resources();
    Resources(const Resources&) = delete;
    Resources& operator=(const Resources&) = delete;

    // The texture's name on the device (the white texture for null).
    GLuint texture(const Texture* t);
    // The framebuffer that draws into a render target, and its size in pixels.
    GLuint targetFramebuffer(const Texture& t, int& width, int& height);
    struct MeshBinding {
        GLuint vao = 0;
        GLsizei indexCount = 0;
    };
    // The mesh's vertex array: attributes 0 position, 1 normal, 2 uv; 3..7 are left for
    // the instance data, enabled.
    MeshBinding mesh(const Mesh& m);

    // Size limit and anisotropic filtering; textures upload again when these change.
    void setTextureSettings(int limit, AnisotropicFiltering mode);
    // Largest anisotropy the device filters with (1: no anisotropic filtering).
    float maxAnisotropy() const { return maxAniso_; }
    int uploads() const { return uploads_; }

private:
    void prepareTarget(const Texture& t, GpuTexture& g);
    uint64_t device_;
    std::shared_ptr<int> alive_;
    uint64_t settings_ = 1;
    int limit_ = 0;
    AnisotropicFiltering aniso_ = AnisotropicFiltering::Enable;
    float maxAniso_ = 1;
    int uploads_ = 0;
};

}  // namespace engine::render::gl
