#pragma once
// Draws prepared camera frames with OpenGL 3.3 core: the shadow atlas, the opaque batches,
// the transparent pass, debug lines and the 2D overlay, into an off-screen frame
// (multisampled when the quality settings ask for it) that is then copied to the window.
// Under a render scale below 1 the scene is drawn into a smaller target that is scaled up
// into the frame before the overlay is drawn over it at full size.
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

    // Picks up the quality settings and the frame size. `samples` is the multisample count
    // wanted; the scene is drawn at `renderScale` of the frame's width and height.
    void beginFrame(int width, int height, int samples, int textureLimit, AnisotropicFiltering aniso, float renderScale = 1);
    // `first`: the first camera of the frame clears the colour to its background.
    void drawCamera(const CameraFrame& f, bool first);
    void drawLines(const CameraFrame& f, const std::vector<DebugDraw::Line>& lines);
    void drawOverlay(const std::vector<OverlayBatch>& batches);
    // With no camera at all the frame is cleared to black.
    void clearFrame(const Color& c);
    // Resolves the frame and copies it into the window's back buffer.
    void endFrame();

    void finish() { glFinish(); }
    // The last finished frame, RGBA rows from the top.
    bool readFrame(std::vector<uint8_t>& rgba, int& width, int& height) const;
    const DrawStats& stats() const { return stats_; }
    int samples() const { return samples_; }
    // The size the scene was drawn at in the last frame, and the frame's own.
    int sceneWidth() const { return sceneW_; }
    int sceneHeight() const { return sceneH_; }
    int frameWidth() const { return width_; }
    int frameHeight() const { return height_; }
    // The size of the shadow atlas (one map per cascade).
    int shadowAtlasWidth() const { return shadowW_; }
    int shadowAtlasHeight() const { return shadowH_; }
    int maxSamples() const { return maxSamples_; }
    Resources& resources() { return *resources_; }

private:
    GlRenderer() = default;
    bool init(std::string& error);
    static void colorTarget(GLuint& fbo, GLuint& color, GLuint& depth, int w, int h);
    void resizeTargets(int w, int h, int sceneW, int sceneH, int samples);
    void ensureShadowAtlas(int w, int h);
    bool scaled() const { return sceneW_ != width_ || sceneH_ != height_; }
    // Where the scene is drawn: the multisampled target, the smaller one of a render scale
    // below 1, or the frame itself.
    GLuint sceneTarget() const { return samples_ > 0 ? msaaFbo_ : scaled() ? scaledFbo_ : frameFbo_; }
    // Where the overlay is drawn: over the scene, or at full size once it was scaled up.
    GLuint overlayTarget() const { return scaled() ? frameFbo_ : sceneTarget(); }
    // Scales the smaller scene up into the frame, once a frame (nothing without a scale).
    void composeScene();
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
    GLuint scaledFbo_ = 0, scaledColor_ = 0, scaledDepth_ = 0;
    int width_ = 0, height_ = 0, sceneW_ = 0, sceneH_ = 0, samples_ = -1, maxSamples_ = 0;
    bool frameReady_ = false, composed_ = false;

    GLuint shadowFbo_ = 0, shadowMap_ = 0;
    int shadowW_ = 0, shadowH_ = 0, maxTexture_ = 4096;

    DrawStats stats_;
};

}  // namespace engine::render::gl
