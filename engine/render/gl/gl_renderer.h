#pragma once
// Draws prepared camera frames with OpenGL 3.3 core: the shadow atlas, the opaque batches,
// the transparent pass, debug lines and the 2D overlay, into an off-screen frame
// (multisampled when the quality settings ask for it) that is then copied to the window.
// The last frame stays readable for screenshots.
#include <epoxy/gl.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/debug_draw.h"
#include "engine/render/frame_builder.h"
#include "engine/render/gl/resources.h"
#include "engine/render/overlay.h"

namespace engine::render::gl {

struct DrawStats {
    uint32_t drawCalls = 0;        // every draw call of the frame
    uint32_t sceneDrawCalls = 0;   // opaque, transparent and particle draws
    uint32_t shadowDrawCalls = 0;  // into the shadow atlas
    uint32_t instances = 0;
};

class GlRenderer {
public:
    // Needs a current OpenGL 3.3 core context. Null and `error` when the shaders fail.
    static std::unique_ptr<GlRenderer> create(std::string& error);
    ~GlRenderer();
    GlRenderer(const GlRenderer&) = delete;
    GlRenderer& operator=(const GlRenderer&) = delete;

    // Picks up the quality settings and the frame size. `samples` is the multisample count wanted.
    void beginFrame(int width, int height, int samples, int textureLimit, AnisotropicFiltering aniso);
    // `first`: the first camera of the frame clears the colour to its background.
    void drawCamera(const CameraFrame& f, bool first);
    void drawLines(const CameraFrame& f, const std::vector<DebugDraw::Line>& lines);
    void drawOverlay(const std::vector<OverlayBatch>& batches);
    // With no camera at all the frame is cleared to black.
    void clearFrame(const Color& c);
    // Resolves the frame and copies it into the window's back buffer.
    void endFrame();

    // The last finished frame, RGBA rows from the top.
    bool readFrame(std::vector<uint8_t>& rgba, int& width, int& height) const;
    const DrawStats& stats() const { return stats_; }
    int samples() const { return samples_; }
    int maxSamples() const { return maxSamples_; }
    Resources& resources() { return *resources_; }

private:
    GlRenderer() = default;
    bool init(std::string& error);
    void resizeTargets(int w, int h, int samples);
    void ensureShadowAtlas(int w, int h);
    GLuint sceneTarget() const { return samples_ > 0 ? msaaFbo_ : frameFbo_; }
    void uploadInstances(const CameraFrame& f);
    void bindInstances(size_t offset, GLuint divisor);
    void shadowPass(const CameraFrame& f);
    void setSurfaceUniforms(GLuint program, const CameraFrame& f, bool lit);
    void drawBatch(const DrawBatch& b, size_t offset, GLuint divisor, GLsizei repeat);
    void drawSky(const CameraFrame& f);

    struct SurfaceUniforms {
        GLint viewProjection, view, texture, lightDirection, lightColor, ambient, shadowMap, cascades, shadowMatrix,
            splitFar, normalOffset, shadowTexel, shadowStrength, shadowDistance, receiveShadows, cameraPosition, fogColor, fog;
    };
    SurfaceUniforms uniformsOf(GLuint program) const;

    uint64_t device_ = 0;
    std::unique_ptr<Resources> resources_;
    GLuint lit_ = 0, unlit_ = 0, shadow_ = 0, particle_ = 0, line_ = 0, overlay_ = 0, sky_ = 0;
    GLuint skyVao_ = 0;
    SurfaceUniforms litU_{}, unlitU_{};

    GLuint instanceVbo_ = 0;
    size_t instanceCapacity_ = 0;
    std::vector<size_t> opaqueOffsets_, casterOffsets_, transparentOffsets_;

    GLuint particleVao_ = 0, particleQuad_ = 0, particleVbo_ = 0;
    GLuint lineVao_ = 0, lineVbo_ = 0;
    GLuint overlayVao_ = 0, overlayVbo_ = 0;
    std::vector<float> scratch_;

    GLuint frameFbo_ = 0, frameColor_ = 0, frameDepth_ = 0;
    GLuint msaaFbo_ = 0, msaaColor_ = 0, msaaDepth_ = 0;
    int width_ = 0, height_ = 0, samples_ = -1, maxSamples_ = 0;
    bool frameReady_ = false;

    GLuint shadowFbo_ = 0, shadowMap_ = 0;
    int shadowW_ = 0, shadowH_ = 0, maxTexture_ = 4096;

    DrawStats stats_;
};

}  // namespace engine::render::gl
