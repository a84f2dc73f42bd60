#include "engine/render/gl/resources.h"

#include <fmt/format.h>

#include <algorithm>
#include <vector>

#include "engine/core/log.h"
#include "engine/render/mesh.h"
#include "engine/render/texture.h"

namespace engine::render::gl {

namespace {

struct GpuTexture : GpuObject {
    GLuint name = 0;
    uint32_t version = 0;
    uint64_t settings = 0;
    std::weak_ptr<int> alive;
    ~GpuTexture() override {
        if (!alive.expired() && name) glDeleteTextures(1, &name);
    }
};

struct GpuMesh : GpuObject {
    GLuint vao = 0, vbo = 0, ibo = 0;
    GLsizei indexCount = 0;
    uint32_t version = 0;
    std::weak_ptr<int> alive;
    ~GpuMesh() override {
        if (alive.expired()) return;
        glDeleteVertexArrays(1, &vao);
        glDeleteBuffers(1, &vbo);
        glDeleteBuffers(1, &ibo);
    }
};

}  // namespace

Resources::Resources(uint64_t device) : device_(device), alive_(std::make_shared<int>(0)) {
    if (epoxy_gl_version() >= 46 || epoxy_has_gl_extension("GL_EXT_texture_filter_anisotropic") ||
        epoxy_has_gl_extension("GL_ARB_texture_filter_anisotropic"))
        glGetFloatv(GL_MAX_TEXTURE_MAX_ANISOTROPY_EXT, &maxAniso_);
}

Resources::~Resources() { alive_.reset(); }

void Resources::setTextureSettings(int limit, AnisotropicFiltering mode) {
    if (limit == limit_ && mode == aniso_) return;
    limit_ = limit;
    aniso_ = mode;
    ++settings_;
}

GLuint Resources::texture(const Texture* t) {
    if (!t) t = Texture::white().get();
    auto* g = dynamic_cast<GpuTexture*>(t->gpu.get());
    if (!g || g->device != device_) {
        auto fresh = std::make_shared<GpuTexture>();
        fresh->device = device_;
        fresh->alive = alive_;
        glGenTextures(1, &fresh->name);
        g = fresh.get();
        t->gpu = std::move(fresh);
    }
    if (g->version == t->version && g->settings == settings_) return g->name;

    glBindTexture(GL_TEXTURE_2D, g->name);
    int w = t->width, h = t->height;
    const std::vector<uint8_t>* px = &t->pixels;
    std::vector<uint8_t> reduced;
    static const std::vector<uint8_t> magenta = {255, 0, 255, 255};
    if (w <= 0 || h <= 0 || t->pixels.size() < static_cast<size_t>(w) * h * 4) {
        log::error(fmt::format("Texture {}: {}x{} with {} bytes of pixels cannot be drawn", t->contentPath(), w, h, t->pixels.size()));
        w = h = 1;
        px = &magenta;
    } else if (t->mipmaps && limit_ > 0) {
        reduced = Texture::halved(t->pixels, w, h, limit_, w, h);
        px = &reduced;
    }
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, px->data());
    const GLint mag = t->filterLinear ? GL_LINEAR : GL_NEAREST;
    const GLint min = t->mipmaps ? (t->filterLinear ? GL_LINEAR_MIPMAP_LINEAR : GL_NEAREST_MIPMAP_NEAREST) : mag;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, mag);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, min);
    const GLint wrap = t->repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
    if (maxAniso_ > 1) {
        float level = 1;
        if (aniso_ == AnisotropicFiltering::Enable) level = static_cast<float>(std::max(t->anisoLevel, 1));
        if (aniso_ == AnisotropicFiltering::ForceEnable) level = static_cast<float>(std::clamp(t->anisoLevel, 9, 16));
        glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_MAX_ANISOTROPY_EXT, std::min(level, maxAniso_));
    }
    if (t->mipmaps) glGenerateMipmap(GL_TEXTURE_2D);
    g->version = t->version;
    g->settings = settings_;
    t->gpuHandle = g->name;
    t->gpuVersion = t->version;
    ++uploads_;
    return g->name;
}

Resources::MeshBinding Resources::mesh(const Mesh& m) {
    auto* g = dynamic_cast<GpuMesh*>(m.gpu.get());
    if (!g || g->device != device_) {
        auto fresh = std::make_shared<GpuMesh>();
        fresh->device = device_;
        fresh->alive = alive_;
        glGenVertexArrays(1, &fresh->vao);
        glGenBuffers(1, &fresh->vbo);
        glGenBuffers(1, &fresh->ibo);
        g = fresh.get();
        m.gpu = std::move(fresh);
    }
    if (g->version != m.version) {
        const size_t n = m.vertices.size();
        std::vector<float> data;
        data.reserve(n * 8);
        for (size_t i = 0; i < n; ++i) {
            const Vec3 nn = i < m.normals.size() ? m.normals[i] : Vec3(0, 1, 0);
            const Vec2 uv = i < m.uvs.size() ? m.uvs[i] : Vec2(0);
            data.insert(data.end(), {m.vertices[i].x, m.vertices[i].y, m.vertices[i].z, nn.x, nn.y, nn.z, uv.x, uv.y});
        }
        glBindVertexArray(g->vao);
        glBindBuffer(GL_ARRAY_BUFFER, g->vbo);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.size() * sizeof(float)), data.data(), GL_STATIC_DRAW);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g->ibo);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(m.indices.size() * sizeof(uint32_t)), m.indices.data(),
                     GL_STATIC_DRAW);
        const GLsizei stride = 8 * sizeof(float);
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(0));
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(3 * sizeof(float)));
        glEnableVertexAttribArray(2);
        glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(6 * sizeof(float)));
        for (GLuint a = 3; a <= 7; ++a) glEnableVertexAttribArray(a);
        g->indexCount = static_cast<GLsizei>(m.indices.size());
        g->version = m.version;
        ++uploads_;
    }
    return {g->vao, g->indexCount};
}

}  // namespace engine::render::gl
