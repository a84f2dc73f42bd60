/*
 * Gives textures and meshes their copies on the graphics device, made on first use and refreshed
 * when stale. An asset's gpu pointer holds its device object: texture() and mesh() look there
 * first, replace an object that is missing, of another type or from another device, and upload
 * only when the recorded version (for plain textures also the settings counter) differs. Render
 * targets branch off to prepareTarget(), which allocates storage again when the size changes.
 * Device objects watch the alive_ token of the Resources that made them, so their destructors know
 * whether the GL names may still be deleted. Calls that reach GL need the context current.
 */
#include "engine/render/gl/resources.h"

#include <fmt/format.h>

#include <algorithm>
#include <vector>

#include "engine/core/log.h"
#include "engine/render/mesh.h"
#include "engine/render/texture.h"

namespace engine::render::gl {

struct GpuTexture : GpuObject {
    GLuint name = 0;
    uint32_t version = 0;
    // Value of settings_ at the last upload. It starts at 0 while settings_ starts at 1, so a
    // fresh object counts as stale even if the versions happen to agree.
    uint64_t settings = 0;
    // Render targets: the framebuffer drawing into the texture, its depth and size.
    GLuint fbo = 0, depth = 0;
    int width = 0, height = 0;
    std::weak_ptr<int> alive;
    ~GpuTexture() override {
        // The asset may outlive the device. Its names then belong to nothing, or to other objects
        // in a newer context, so they must not be deleted.
        if (alive.expired()) return;
        if (fbo) glDeleteFramebuffers(1, &fbo);
        if (depth) glDeleteRenderbuffers(1, &depth);
        if (name) glDeleteTextures(1, &name);
    }
};

namespace {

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
    // Asking for this limit without support is a GL error. maxAniso_ then stays 1, which makes
    // texture() leave the parameter alone.
    if (epoxy_gl_version() >= 46 || epoxy_has_gl_extension("GL_EXT_texture_filter_anisotropic") ||
        epoxy_has_gl_extension("GL_ARB_texture_filter_anisotropic"))
        glGetFloatv(GL_MAX_TEXTURE_MAX_ANISOTROPY_EXT, &maxAniso_);
}

// Expires the weak pointers in the objects that assets still hold, turning their destructors into
// no-ops.
Resources::~Resources() { alive_.reset(); }

void Resources::setTextureSettings(int limit, AnisotropicFiltering mode) {
    if (limit == limit_ && mode == aniso_) return;
    limit_ = limit;
    aniso_ = mode;
    // Makes the plain textures already uploaded stale; each uploads again when next asked for, not
    // here.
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
    // A target's contents come from drawing, so the version and settings checks below don't apply
    // to it.
    if (t->renderTarget) {
        prepareTarget(*t, *g);
        return g->name;
    }
    if (g->version == t->version && g->settings == settings_) return g->name;

    glBindTexture(GL_TEXTURE_2D, g->name);
    int w = t->width, h = t->height;
    const std::vector<uint8_t>* px = &t->pixels;
    std::vector<uint8_t> reduced;
    static const std::vector<uint8_t> magenta = {255, 0, 255, 255};
    // The cast comes first so that the product is computed in size_t. Four bytes a pixel: 256x256
    // needs 262144.
    if (w <= 0 || h <= 0 || t->pixels.size() < static_cast<size_t>(w) * h * 4) {
        log::error(fmt::format("Texture {}: {}x{} with {} bytes of pixels cannot be drawn", t->contentPath(), w, h, t->pixels.size()));
        w = h = 1;
        px = &magenta;
    } else if (t->mipmaps && limit_ > 0) {
        reduced = Texture::halved(t->pixels, w, h, limit_, w, h);
        px = &reduced;
    }
    // Rows have no padding, and other code may have left a different alignment set.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, px->data());
    const GLint mag = t->filterLinear ? GL_LINEAR : GL_NEAREST;
    // A mipmap filter on a texture without mipmaps would leave it incomplete, so min falls back to
    // mag.
    const GLint min = t->mipmaps ? (t->filterLinear ? GL_LINEAR_MIPMAP_LINEAR : GL_NEAREST_MIPMAP_NEAREST) : mag;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, mag);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, min);
    const GLint wrap = t->repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
    if (maxAniso_ > 1) {
        // Modes other than the two below keep 1, which also resets a level set earlier. With
        // ForceEnable an anisoLevel of 1 becomes 9, and a device limit of 8 then brings it to 8.
        float level = 1;
        if (aniso_ == AnisotropicFiltering::Enable) level = static_cast<float>(std::max(t->anisoLevel, 1));
        if (aniso_ == AnisotropicFiltering::ForceEnable) level = static_cast<float>(std::clamp(t->anisoLevel, 9, 16));
        glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_MAX_ANISOTROPY_EXT, std::min(level, maxAniso_));
    }
    // Built from level 0, so it has to follow glTexImage2D.
    if (t->mipmaps) glGenerateMipmap(GL_TEXTURE_2D);
    g->version = t->version;
    g->settings = settings_;
    t->gpuHandle = g->name;
    t->gpuVersion = t->version;
    ++uploads_;
    return g->name;
}

void Resources::prepareTarget(const Texture& t, GpuTexture& g) {
    const int w = std::max(t.width, 1), h = std::max(t.height, 1);
    // A framebuffer of the right size keeps what was drawn into it; going on would wipe it.
    if (g.fbo && g.width == w && g.height == h) return;
    g.width = w;
    g.height = h;
    glBindTexture(GL_TEXTURE_2D, g.name);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // A resize keeps the same names and only replaces the storage behind them.
    if (!g.fbo) {
        glGenFramebuffers(1, &g.fbo);
        glGenRenderbuffers(1, &g.depth);
    }
    glBindRenderbuffer(GL_RENDERBUFFER, g.depth);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, w, h);
    // This can run while another framebuffer is being drawn into, so the binding is put back at
    // the end.
    GLint previous = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
    glBindFramebuffer(GL_FRAMEBUFFER, g.fbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, g.name, 0);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, g.depth);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
        log::error(fmt::format("Render texture {}: {}x{} cannot be drawn into", t.contentPath(), w, h));
    // Nothing drawn yet shows as clear, not as whatever the memory held.
    glClearColor(0, 0, 0, 0);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previous));
    ++uploads_;
}

GLuint Resources::targetFramebuffer(const Texture& t, int& width, int& height) {
    // Creates or resizes the framebuffer first, so the size read below is current. A texture never
    // prepared as a target yields 0 and a size of 0x0.
    texture(&t);
    auto* g = dynamic_cast<GpuTexture*>(t.gpu.get());
    if (!g) return 0;
    width = g->width;
    height = g->height;
    return g->fbo;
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
    // Mesh::finish() raises the version, which is what brings a changed mesh back here.
    if (g->version != m.version) {
        const size_t n = m.vertices.size();
        std::vector<float> data;
        data.reserve(n * 8);
        for (size_t i = 0; i < n; ++i) {
            // Short or empty normals and uvs are filled in, so every vertex has its 8 floats.
            const Vec3 nn = i < m.normals.size() ? m.normals[i] : Vec3(0, 1, 0);
            const Vec2 uv = i < m.uvs.size() ? m.uvs[i] : Vec2(0);
            data.insert(data.end(), {m.vertices[i].x, m.vertices[i].y, m.vertices[i].z, nn.x, nn.y, nn.z, uv.x, uv.y});
        }
        // The vertex array must be bound first: it records the index buffer binding and the
        // attribute pointers set below.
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
        // A vertex is 32 bytes: position at 0, normal at 12, uv at 24.
        glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(3 * sizeof(float)));
        glEnableVertexAttribArray(2);
        glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(6 * sizeof(float)));
        // The model matrix takes 3 to 6 and the colour 7. Their pointers are not set here, so
        // instance data must be attached to this vertex array before drawing.
        for (GLuint a = 3; a <= 7; ++a) glEnableVertexAttribArray(a);
        g->indexCount = static_cast<GLsizei>(m.indices.size());
        g->version = m.version;
        ++uploads_;
    }
    return {g->vao, g->indexCount};
}

}  // namespace engine::render::gl
