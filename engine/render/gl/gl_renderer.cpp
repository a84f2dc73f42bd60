#include "engine/render/gl/gl_renderer.h"

#include <glm/gtc/type_ptr.hpp>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/render/gl/shaders.h"
#include "engine/render/mesh.h"
#include "engine/render/particle_system.h"
#include "engine/render/render_scale.h"

namespace engine::render::gl {

namespace {

// Numbers start at 1, so a device number never equals the 0 that device_ holds before init.
uint64_t nextDevice() {
    static uint64_t n = 0;
    return ++n;
}

// With a buffer bound to GL_ARRAY_BUFFER, GL reads the pointer argument of glVertexAttribPointer
// as a byte offset into that buffer, hence the cast.
const void* at(size_t offset) { return reinterpret_cast<const void*>(offset); }

}  // namespace

// The constructor is private, so std::make_unique cannot be used. When init fails halfway, the
// unique_ptr destroys the partly built renderer, and its destructor releases whatever was already
// made.
std::unique_ptr<GlRenderer> GlRenderer::create(std::string& error) {
    std::unique_ptr<GlRenderer> r(new GlRenderer());
    if (!r->init(error)) return nullptr;
    return r;
}

bool GlRenderer::init(std::string& error) {
    if (epoxy_gl_version() < 33) {
        error = "OpenGL 3.3 is needed, the context has " + std::to_string(epoxy_gl_version() / 10) + "." +
                std::to_string(epoxy_gl_version() % 10);
        return false;
    }
    device_ = nextDevice();
    resources_ = std::make_unique<Resources>(device_);
    if (!(lit_ = buildProgram(kSurfaceVertex, kSurfaceFragment, "#define LIT\n", "Standard", error))) return false;
    if (!(unlit_ = buildProgram(kSurfaceVertex, kSurfaceFragment, "", "Unlit", error))) return false;
    if (!(shadow_ = buildProgram(kShadowVertex, kShadowFragment, "", "shadow", error))) return false;
    if (!(particle_ = buildProgram(kParticleVertex, kParticleFragment, "", "particle", error))) return false;
    if (!(line_ = buildProgram(kLineVertex, kLineFragment, "", "line", error))) return false;
    if (!(overlay_ = buildProgram(kOverlayVertex, kOverlayFragment, "", "overlay", error))) return false;
    if (!(sky_ = buildProgram(kSkyVertex, kSkyFragment, "", "sky", error))) return false;
    glGenVertexArrays(1, &skyVao_);
    litU_ = uniformsOf(lit_);
    unlitU_ = uniformsOf(unlit_);

    glGetIntegerv(GL_MAX_SAMPLES, &maxSamples_);
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxTexture_);
    glGenBuffers(1, &instanceVbo_);

    // Particles: a unit quad of corners, and one instance per particle.
    const float corners[12] = {-0.5f, -0.5f, 0.5f, -0.5f, 0.5f, 0.5f, -0.5f, -0.5f, 0.5f, 0.5f, -0.5f, 0.5f};
    glGenVertexArrays(1, &particleVao_);
    glBindVertexArray(particleVao_);
    glGenBuffers(1, &particleQuad_);
    glBindBuffer(GL_ARRAY_BUFFER, particleQuad_);
    glBufferData(GL_ARRAY_BUFFER, sizeof(corners), corners, GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 8, at(0));
    glGenBuffers(1, &particleVbo_);
    glBindBuffer(GL_ARRAY_BUFFER, particleVbo_);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, sizeof(ParticleVertex), at(0));
    glVertexAttribDivisor(1, 1);
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(ParticleVertex), at(16));
    glVertexAttribDivisor(2, 1);

    glGenVertexArrays(1, &lineVao_);
    glBindVertexArray(lineVao_);
    glGenBuffers(1, &lineVbo_);
    glBindBuffer(GL_ARRAY_BUFFER, lineVbo_);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 7 * sizeof(float), at(0));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, 7 * sizeof(float), at(3 * sizeof(float)));

    glGenVertexArrays(1, &overlayVao_);
    glBindVertexArray(overlayVao_);
    glGenBuffers(1, &overlayVbo_);
    glBindBuffer(GL_ARRAY_BUFFER, overlayVbo_);
    static_assert(sizeof(OverlayVertex) == 8 * sizeof(float));
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(OverlayVertex), at(0));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(OverlayVertex), at(2 * sizeof(float)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(OverlayVertex), at(4 * sizeof(float)));
    glBindVertexArray(0);

    glGenFramebuffers(1, &shadowFbo_);
    ensureShadowAtlas(1, 1);
    glFrontFace(GL_CW);
    glCullFace(GL_BACK);
    glDepthFunc(GL_LEQUAL);
    return true;
}

GlRenderer::~GlRenderer() {
    resources_.reset();
    for (GLuint p : {lit_, unlit_, shadow_, particle_, line_, overlay_, sky_})
        if (p) glDeleteProgram(p);
    const GLuint buffers[] = {instanceVbo_, particleQuad_, particleVbo_, lineVbo_, overlayVbo_};
    glDeleteBuffers(5, buffers);
    const GLuint arrays[] = {particleVao_, lineVao_, overlayVao_, skyVao_};
    glDeleteVertexArrays(4, arrays);
    const GLuint fbos[] = {frameFbo_, msaaFbo_, shadowFbo_, scaledFbo_};
    glDeleteFramebuffers(4, fbos);
    const GLuint rbs[] = {frameDepth_, msaaColor_, msaaDepth_, scaledDepth_};
    glDeleteRenderbuffers(4, rbs);
    const GLuint texs[] = {frameColor_, shadowMap_, scaledColor_};
    glDeleteTextures(3, texs);
}

GlRenderer::SurfaceUniforms GlRenderer::uniformsOf(GLuint p) const {
    auto u = [p](const char* n) { return glGetUniformLocation(p, n); };
    return {u("uViewProjection"), u("uView"),         u("uTexture"),      u("uLightDirection"), u("uLightColor"),
            u("uAmbient"),        u("uShadowMap"),    u("uCascades"),     u("uShadowMatrix"),   u("uSplitFar"),
            u("uNormalOffset"),   u("uShadowTexel"),  u("uShadowStrength"), u("uShadowDistance"), u("uReceiveShadows"),
            u("uCameraPosition"), u("uFogColor"),     u("uFog")};
}

// ------------------------------------------------------------------ targets

// A framebuffer of one colour texture and a depth buffer, made on first use and sized anew.
void GlRenderer::colorTarget(GLuint& fbo, GLuint& color, GLuint& depth, int w, int h) {
    if (!fbo) {
        glGenFramebuffers(1, &fbo);
        glGenTextures(1, &color);
        glGenRenderbuffers(1, &depth);
    }
    glBindTexture(GL_TEXTURE_2D, color);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glBindRenderbuffer(GL_RENDERBUFFER, depth);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, w, h);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, color, 0);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth);
}

void GlRenderer::resizeTargets(int w, int h, int sceneW, int sceneH, int samples) {
    if (w == width_ && h == height_ && sceneW == sceneW_ && sceneH == sceneH_ && samples == samples_) return;
    width_ = w;
    height_ = h;
    sceneW_ = sceneW;
    sceneH_ = sceneH;
    samples_ = samples;
    frameReady_ = false;
    colorTarget(frameFbo_, frameColor_, frameDepth_, w, h);
    if (scaled()) colorTarget(scaledFbo_, scaledColor_, scaledDepth_, sceneW, sceneH);

    if (samples > 0) {
        if (!msaaFbo_) {
            glGenFramebuffers(1, &msaaFbo_);
            glGenRenderbuffers(1, &msaaColor_);
            glGenRenderbuffers(1, &msaaDepth_);
        }
        glBindRenderbuffer(GL_RENDERBUFFER, msaaColor_);
        glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_RGBA8, sceneW, sceneH);
        glBindRenderbuffer(GL_RENDERBUFFER, msaaDepth_);
        glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_DEPTH_COMPONENT24, sceneW, sceneH);
        glBindFramebuffer(GL_FRAMEBUFFER, msaaFbo_);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, msaaColor_);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, msaaDepth_);
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

void GlRenderer::ensureShadowAtlas(int w, int h) {
    // A request above the texture limit is cut down and does not fail: with a limit of 4096, 8192
    // x 4096 becomes 4096 x 4096. The shadow pass places its tiles relative to the whole atlas, so
    // they shrink to fit. Code that needs the real size must read shadowW_ and shadowH_.
    w = std::min(w, maxTexture_);
    h = std::min(h, maxTexture_);
    if (w == shadowW_ && h == shadowH_) return;
    shadowW_ = w;
    shadowH_ = h;
    if (!shadowMap_) glGenTextures(1, &shadowMap_);
    glBindTexture(GL_TEXTURE_2D, shadowMap_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, w, h, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // In compare mode a shadow sampler returns the result of a depth test instead of the depth,
    // and GL_LINEAR then typically blends neighbouring results, which softens shadow edges.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadowMap_, 0);
    // The framebuffer has only a depth attachment. Without GL_NONE for both buffers it would name
    // a missing colour attachment and count as incomplete in GL 3.3.
    glDrawBuffer(GL_NONE);
    glReadBuffer(GL_NONE);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

void GlRenderer::beginFrame(int width, int height, int samples, int textureLimit, AnisotropicFiltering aniso,
                            float renderScale) {
    stats_ = {};
    composed_ = false;
    resources_->setTextureSettings(textureLimit, aniso);
    samples = std::clamp(samples, 0, maxSamples_);
    if (samples == 1) samples = 0;
    width = std::max(width, 1);
    height = std::max(height, 1);
    const PixelSize scene = sceneSizeFor(width, height, renderScale);
    resizeTargets(width, height, scene.width, scene.height, samples);
}

void GlRenderer::clearFrame(const Color& c) {
    glBindFramebuffer(GL_FRAMEBUFFER, sceneTarget());
    glViewport(0, 0, sceneW_, sceneH_);
    glDepthMask(GL_TRUE);
    glClearColor(c.r, c.g, c.b, c.a);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

// ------------------------------------------------------------------ instances

void GlRenderer::uploadInstances(const CameraFrame& f) {
    // Lays the lists out back to back in bytes: opaque, then casters if there are shadows, then
    // transparent. Two opaque batches of 3 and 2 instances get offsets 0 and 3 *
    // sizeof(InstanceData), and the next list starts at 5 * sizeof(InstanceData). An empty batch
    // takes no room but keeps its slot, so batch index and offset index stay equal.
    size_t total = 0;
    auto plan = [&total](const std::vector<DrawBatch>& list, std::vector<size_t>& offsets) {
        offsets.resize(list.size());
        for (size_t i = 0; i < list.size(); ++i) {
            offsets[i] = total;
            total += list[i].instances.size() * sizeof(InstanceData);
        }
    };
    plan(f.opaque, opaqueOffsets_);
    if (f.shadows.count > 0)
        plan(f.casters, casterOffsets_);
    else
        casterOffsets_.clear();
    plan(f.transparent, transparentOffsets_);
    glBindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
    // A fresh store every time, so the driver need not wait for the last frame's draws.
    instanceCapacity_ = std::max(total, instanceCapacity_ / 2);
    // The capacity grows at once but shrinks by at most half per upload: after 1000 KB, a steady
    // need of 100 KB gives 500, 250, 125 and then 100. The lower bound keeps the store from having
    // zero size when there is nothing to draw.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(std::max<size_t>(instanceCapacity_, 80)), nullptr, GL_STREAM_DRAW);
    auto send = [](const std::vector<DrawBatch>& list, const std::vector<size_t>& offsets) {
        for (size_t i = 0; i < list.size() && i < offsets.size(); ++i)
            if (!list[i].instances.empty())
                glBufferSubData(GL_ARRAY_BUFFER, static_cast<GLintptr>(offsets[i]),
                                static_cast<GLsizeiptr>(list[i].instances.size() * sizeof(InstanceData)), list[i].instances.data());
    };
    send(f.opaque, opaqueOffsets_);
    if (f.shadows.count > 0) send(f.casters, casterOffsets_);
    send(f.transparent, transparentOffsets_);
}

// Moves the attribute pointers to the batch's first instance, since GL 3.3 has no draw call with a
// base instance. Attributes 3 to 6 take the first 64 bytes as four vectors and 7 takes the next
// 16. The pointers are stored in the bound vertex array, so the mesh's array must be bound first.
void GlRenderer::bindInstances(size_t offset, GLuint divisor) {
    glBindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
    for (GLuint i = 0; i < 4; ++i) {
        glVertexAttribPointer(3 + i, 4, GL_FLOAT, GL_FALSE, sizeof(InstanceData), at(offset + 16 * i));
        glVertexAttribDivisor(3 + i, divisor);
    }
    glVertexAttribPointer(7, 4, GL_FLOAT, GL_FALSE, sizeof(InstanceData), at(offset + 64));
    glVertexAttribDivisor(7, divisor);
}

// Draws every instance `repeat` times in one call. For that, divisor must equal repeat, so that
// the attributes advance only after all copies of an instance: with 3 cascades and 2 instances, 6
// are drawn, numbers 0 to 2 reading the first and 3 to 5 the second. The statistics count each
// instance once, without its copies.
void GlRenderer::drawBatch(const DrawBatch& b, size_t offset, GLuint divisor, GLsizei repeat) {
    const Resources::MeshBinding m = resources_->mesh(*b.mesh);
    glBindVertexArray(m.vao);
    bindInstances(offset, divisor);
    const GLsizei n = static_cast<GLsizei>(b.instances.size());
    glDrawElementsInstanced(GL_TRIANGLES, m.indexCount, GL_UNSIGNED_INT, nullptr, n * repeat);
    ++stats_.drawCalls;
    stats_.instances += static_cast<uint32_t>(n);
}

// ------------------------------------------------------------------ passes

void GlRenderer::shadowPass(const CameraFrame& f) {
    const CascadeSet& s = f.shadows;
    // At least 1, so the atlas never gets an empty size; setSurfaceUniforms applies the same bound
    // before it divides by the resolution.
    const int res = std::max(1, Quality::shadowResolution());
    ensureShadowAtlas(res * s.tilesX, res * s.tilesY);
    glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo_);
    glViewport(0, 0, shadowW_, shadowH_);
    glDepthMask(GL_TRUE);
    glClear(GL_DEPTH_BUFFER_BIT);
    glEnable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    glEnable(GL_CULL_FACE);
    // Casters nearer the light than the map's box still throw their shadow into it.
    glEnable(GL_DEPTH_CLAMP);
    // Pushes the stored depth a little away from the light, more on steep surfaces, so that a lit
    // surface does not shadow itself through rounding.
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(1.5f, 3.f);
    // All cascades are drawn through one viewport over the whole atlas, so clip distances are what
    // can hold a triangle inside its own tile. They are switched off after the pass because a
    // program that does not write them would be clipped by undefined values.
    for (int i = 0; i < 4; ++i) glEnable(GL_CLIP_DISTANCE0 + i);
    glUseProgram(shadow_);
    Mat4 cascades[4];
    Vec4 tiles[4];
    for (int i = 0; i < 4; ++i) {
        // All four array slots are uploaded, so those past the last cascade repeat it: with two
        // cascades the slots hold 0, 1, 1, 1.
        const int c = std::min(i, s.count - 1);
        cascades[i] = s.viewProjection[c];
        const Vec2 sc = s.tileScale(), o = s.tileOffset(c);
        // Scale and shift that carry a cascade's clip range of -1 to 1 into its tile, where the
        // tile offset is a fraction of the atlas. With scale 0.5 and offset 0.5 the shift is 0.5 +
        // 1 - 1 = 0.5, so -1 to 1 lands on 0 to 1, the right or upper half.
        tiles[i] = Vec4(sc.x, sc.y, sc.x + 2 * o.x - 1, sc.y + 2 * o.y - 1);
    }
    glUniformMatrix4fv(glGetUniformLocation(shadow_, "uCascade"), 4, GL_FALSE, glm::value_ptr(cascades[0]));
    glUniform4fv(glGetUniformLocation(shadow_, "uTile"), 4, glm::value_ptr(tiles[0]));
    glUniform1i(glGetUniformLocation(shadow_, "uCount"), s.count);
    for (size_t i = 0; i < f.casters.size(); ++i) {
        const DrawBatch& b = f.casters[i];
        if (b.instances.empty()) continue;
        drawBatch(b, casterOffsets_[i], static_cast<GLuint>(s.count), s.count);
        ++stats_.shadowDrawCalls;
    }
    for (int i = 0; i < 4; ++i) glDisable(GL_CLIP_DISTANCE0 + i);
    glDisable(GL_POLYGON_OFFSET_FILL);
    glDisable(GL_DEPTH_CLAMP);
}

void GlRenderer::setSurfaceUniforms(GLuint program, const CameraFrame& f, bool lit) {
    const SurfaceUniforms& u = lit ? litU_ : unlitU_;
    glUseProgram(program);
    glUniformMatrix4fv(u.viewProjection, 1, GL_FALSE, glm::value_ptr(f.viewProjection));
    glUniformMatrix4fv(u.view, 1, GL_FALSE, glm::value_ptr(f.view));
    glUniform1i(u.texture, 0);
    glUniform3fv(u.cameraPosition, 1, glm::value_ptr(f.position));
    glUniform3f(u.fogColor, f.background.r, f.background.g, f.background.b);
    glUniform2f(u.fog, f.fogStart, f.fogEnd);
    if (!lit) return;
    glUniform3fv(u.lightDirection, 1, glm::value_ptr(f.lightDirection));
    const Vec3 lightColor = f.hasLight ? f.lightColor : Vec3(0);
    glUniform3fv(u.lightColor, 1, glm::value_ptr(lightColor));
    glUniform3fv(u.ambient, 1, glm::value_ptr(f.ambient));
    glUniform1i(u.shadowMap, 1);
    const CascadeSet& s = f.shadows;
    glUniform1i(u.cascades, s.count);
    if (s.count > 0) {
        Mat4 m[4];
        float splits[4] = {0, 0, 0, 0}, offsets[4] = {0, 0, 0, 0};
        const int res = std::max(1, Quality::shadowResolution());
        for (int i = 0; i < s.count; ++i) {
            m[i] = s.atlasMatrix(i);
            splits[i] = s.splitFar[i];
            offsets[i] = (s.boxMax[i].x - s.boxMin[i].x) / static_cast<float>(res);
        }
        glUniformMatrix4fv(u.shadowMatrix, 4, GL_FALSE, glm::value_ptr(m[0]));
        glUniform1fv(u.splitFar, 4, splits);
        glUniform1fv(u.normalOffset, 4, offsets);
        glUniform2f(u.shadowTexel, 1.f / static_cast<float>(shadowW_), 1.f / static_cast<float>(shadowH_));
        glUniform1f(u.shadowStrength, f.shadowStrength);
        glUniform1f(u.shadowDistance, std::min(f.shadowDistance, s.splitFar[s.count - 1]));
    }
}

void GlRenderer::drawSky(const CameraFrame& f) {
    glDisable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    glDisable(GL_BLEND);
    glUseProgram(sky_);
    const Mat4 inverse = glm::inverse(f.viewProjection);
    glUniformMatrix4fv(glGetUniformLocation(sky_, "uInverseViewProjection"), 1, GL_FALSE, glm::value_ptr(inverse));
    glUniform3fv(glGetUniformLocation(sky_, "uCameraPosition"), 1, glm::value_ptr(f.position));
    glUniform3f(glGetUniformLocation(sky_, "uHorizon"), f.background.r, f.background.g, f.background.b);
    glUniform3f(glGetUniformLocation(sky_, "uTop"), f.skyTop.r, f.skyTop.g, f.skyTop.b);
    glBindVertexArray(skyVao_);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    ++stats_.drawCalls;
    glDepthMask(GL_TRUE);
}

void GlRenderer::drawCamera(const CameraFrame& f, bool first) {
    int targetW = 0, targetH = 0;
    const GLuint targetFbo = f.target ? resources_->targetFramebuffer(*f.target, targetW, targetH) : 0;
    if (f.target && !targetFbo) return;  // nowhere to draw it (the error was written once)
    uploadInstances(f);
    const uint32_t before = stats_.drawCalls, shadowBefore = stats_.shadowDrawCalls;
    if (f.shadows.count > 0) shadowPass(f);

    if (f.target) {
        glBindFramebuffer(GL_FRAMEBUFFER, targetFbo);
        glViewport(0, 0, targetW, targetH);
        // The picture is drawn upside down (see CameraFrame::target), so are its faces.
        glFrontFace(GL_CCW);
    } else {
        glBindFramebuffer(GL_FRAMEBUFFER, sceneTarget());
        glViewport(0, 0, sceneW_, sceneH_);
    }
    glDepthMask(GL_TRUE);
    if (first || f.target) {
        glClearColor(f.background.r, f.background.g, f.background.b, f.background.a);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        if (f.sky) drawSky(f);
    } else {
        glClear(GL_DEPTH_BUFFER_BIT);
    }
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_CULL_FACE);
    glDisable(GL_BLEND);
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, shadowMap_);
    glActiveTexture(GL_TEXTURE0);

    // Opaque: the lit batches, then the unlit ones.
    for (int pass = 0; pass < 2; ++pass) {
        const bool lit = pass == 0;
        bool ready = false;
        for (size_t i = 0; i < f.opaque.size(); ++i) {
            const DrawBatch& b = f.opaque[i];
            if (b.instances.empty() || (b.shader == Shader::Standard) != lit) continue;
            if (!ready) {
                setSurfaceUniforms(lit ? lit_ : unlit_, f, lit);
                ready = true;
            }
            if (lit) glUniform1i(litU_.receiveShadows, b.receiveShadows ? 1 : 0);
            glBindTexture(GL_TEXTURE_2D, resources_->texture(b.texture));
            drawBatch(b, opaqueOffsets_[i], 1, 1);
        }
    }

    // Transparent meshes and particles, back to front, over the opaque depth.
    if (!f.transparentOrder.empty()) {
        glEnable(GL_BLEND);
        glDepthMask(GL_FALSE);
        bool surfaceReady = false;
        if (!f.particles.empty()) {
            glBindBuffer(GL_ARRAY_BUFFER, particleVbo_);
            glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(f.particles.size() * sizeof(ParticleVertex)), f.particles.data(),
                         GL_STREAM_DRAW);
        }
        GLuint current = 0;
        for (const TransparentStep& step : f.transparentOrder) {
            if (!step.particles) {
                const DrawBatch& b = f.transparent[step.index];
                if (current != unlit_ || !surfaceReady) {
                    setSurfaceUniforms(unlit_, f, false);
                    surfaceReady = true;
                    current = unlit_;
                }
                glEnable(GL_CULL_FACE);
                glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ZERO, GL_ONE);
                glBindTexture(GL_TEXTURE_2D, resources_->texture(b.texture));
                drawBatch(b, transparentOffsets_[step.index], 1, 1);
                continue;
            }
            const ParticleRun& run = f.particleRuns[step.index];
            if (current != particle_) {
                glUseProgram(particle_);
                glUniformMatrix4fv(glGetUniformLocation(particle_, "uViewProjection"), 1, GL_FALSE, glm::value_ptr(f.viewProjection));
                glUniform3fv(glGetUniformLocation(particle_, "uRight"), 1, glm::value_ptr(f.right));
                glUniform3fv(glGetUniformLocation(particle_, "uUp"), 1, glm::value_ptr(f.up));
                glUniform1i(glGetUniformLocation(particle_, "uTexture"), 0);
                current = particle_;
            }
            glDisable(GL_CULL_FACE);
            if (run.additive)
                glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE, GL_ZERO, GL_ONE);
            else
                glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ZERO, GL_ONE);
            glBindTexture(GL_TEXTURE_2D, resources_->texture(run.texture));
            glBindVertexArray(particleVao_);
            glBindBuffer(GL_ARRAY_BUFFER, particleVbo_);
            glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, sizeof(ParticleVertex), at(run.first * sizeof(ParticleVertex)));
            glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(ParticleVertex), at(run.first * sizeof(ParticleVertex) + 16));
            glDrawArraysInstanced(GL_TRIANGLES, 0, 6, static_cast<GLsizei>(run.count));
            ++stats_.drawCalls;
        }
        glDepthMask(GL_TRUE);
        glDisable(GL_BLEND);
    }
    glBindVertexArray(0);
    if (f.target) glFrontFace(GL_CW);
    stats_.sceneDrawCalls += (stats_.drawCalls - before) - (stats_.shadowDrawCalls - shadowBefore);
    frameReady_ = false;
}

void GlRenderer::drawLines(const CameraFrame& f, const std::vector<DebugDraw::Line>& lines) {
    if (lines.empty()) return;
    scratch_.clear();
    scratch_.reserve(lines.size() * 14);
    for (const auto& l : lines) {
        const Color& c = l.color;
        scratch_.insert(scratch_.end(), {l.a.x, l.a.y, l.a.z, c.r, c.g, c.b, c.a, l.b.x, l.b.y, l.b.z, c.r, c.g, c.b, c.a});
    }
    glBindFramebuffer(GL_FRAMEBUFFER, sceneTarget());
    glViewport(0, 0, sceneW_, sceneH_);
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ZERO, GL_ONE);
    glUseProgram(line_);
    glUniformMatrix4fv(glGetUniformLocation(line_, "uViewProjection"), 1, GL_FALSE, glm::value_ptr(f.viewProjection));
    glBindVertexArray(lineVao_);
    glBindBuffer(GL_ARRAY_BUFFER, lineVbo_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(scratch_.size() * sizeof(float)), scratch_.data(), GL_STREAM_DRAW);
    // Faint where something hides them, full where they are in sight.
    const GLint alpha = glGetUniformLocation(line_, "uAlpha");
    glDisable(GL_DEPTH_TEST);
    glUniform1f(alpha, 0.35f);
    glDrawArrays(GL_LINES, 0, static_cast<GLsizei>(lines.size() * 2));
    glEnable(GL_DEPTH_TEST);
    glUniform1f(alpha, 1.f);
    glDrawArrays(GL_LINES, 0, static_cast<GLsizei>(lines.size() * 2));
    stats_.drawCalls += 2;
    glDisable(GL_BLEND);
    glBindVertexArray(0);
}

void GlRenderer::drawOverlay(const std::vector<OverlayBatch>& batches) {
    size_t vertices = 0;
    for (const auto& b : batches) vertices += b.triangles.size();
    if (vertices == 0) return;
    composeScene();
    glBindFramebuffer(GL_FRAMEBUFFER, overlayTarget());
    glViewport(0, 0, width_, height_);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glUseProgram(overlay_);
    glUniform2f(glGetUniformLocation(overlay_, "uScreen"), static_cast<float>(width_), static_cast<float>(height_));
    glUniform1i(glGetUniformLocation(overlay_, "uTexture"), 0);
    glActiveTexture(GL_TEXTURE0);
    glBindVertexArray(overlayVao_);
    glBindBuffer(GL_ARRAY_BUFFER, overlayVbo_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices * sizeof(OverlayVertex)), nullptr, GL_STREAM_DRAW);
    size_t first = 0;
    for (const auto& b : batches) {
        glBufferSubData(GL_ARRAY_BUFFER, static_cast<GLintptr>(first * sizeof(OverlayVertex)),
                        static_cast<GLsizeiptr>(b.triangles.size() * sizeof(OverlayVertex)), b.triangles.data());
        first += b.triangles.size();
    }
    first = 0;
    for (const auto& b : batches) {
        if (b.triangles.empty()) continue;
        if (b.clip) {
            glEnable(GL_SCISSOR_TEST);
            const int x = static_cast<int>(std::floor(b.clipRect.x));
            const int y = static_cast<int>(std::floor(b.clipRect.y));
            const int w = std::max(0, static_cast<int>(std::ceil(b.clipRect.x + b.clipRect.z)) - x);
            const int h = std::max(0, static_cast<int>(std::ceil(b.clipRect.y + b.clipRect.w)) - y);
            glScissor(x, height_ - (y + h), w, h);
        } else {
            glDisable(GL_SCISSOR_TEST);
        }
        glBindTexture(GL_TEXTURE_2D, resources_->texture(b.texture));
        glDrawArrays(GL_TRIANGLES, static_cast<GLint>(first), static_cast<GLsizei>(b.triangles.size()));
        ++stats_.drawCalls;
        first += b.triangles.size();
    }
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_BLEND);
    glEnable(GL_DEPTH_TEST);
    glBindVertexArray(0);
}

void GlRenderer::composeScene() {
    if (!scaled() || composed_) return;
    composed_ = true;
    if (samples_ > 0) {
        glBindFramebuffer(GL_READ_FRAMEBUFFER, msaaFbo_);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, scaledFbo_);
        glBlitFramebuffer(0, 0, sceneW_, sceneH_, 0, 0, sceneW_, sceneH_, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    }
    glBindFramebuffer(GL_READ_FRAMEBUFFER, scaledFbo_);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, frameFbo_);
    glBlitFramebuffer(0, 0, sceneW_, sceneH_, 0, 0, width_, height_, GL_COLOR_BUFFER_BIT, GL_LINEAR);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

void GlRenderer::endFrame() {
    if (scaled()) {
        composeScene();
    } else if (samples_ > 0) {
        glBindFramebuffer(GL_READ_FRAMEBUFFER, msaaFbo_);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, frameFbo_);
        glBlitFramebuffer(0, 0, width_, height_, 0, 0, width_, height_, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    }
    glBindFramebuffer(GL_READ_FRAMEBUFFER, frameFbo_);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    glBlitFramebuffer(0, 0, width_, height_, 0, 0, width_, height_, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    frameReady_ = true;
}

// Returns false and leaves the outputs untouched when no finished frame is held, which is the case
// after a resize or between drawCamera and endFrame.
bool GlRenderer::readFrame(std::vector<uint8_t>& rgba, int& w, int& h) const {
    if (!frameReady_ || width_ <= 0 || height_ <= 0) return false;
    w = width_;
    h = height_;
    std::vector<uint8_t> raw(static_cast<size_t>(w) * h * 4);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, frameFbo_);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, raw.data());
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    // GL's rows start at the bottom.
    rgba.resize(raw.size());
    const size_t row = static_cast<size_t>(w) * 4;
    // Copies rows in reverse: with h = 3, output row 0 comes from raw row 2 and output row 2 from
    // raw row 0.
    for (int y = 0; y < h; ++y) std::memcpy(&rgba[static_cast<size_t>(y) * row], &raw[static_cast<size_t>(h - 1 - y) * row], row);
    return true;
}

}  // namespace engine::render::gl
