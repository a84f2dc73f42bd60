#pragma once
// The renderer in the frame: at the render phase it draws every enabled camera (in
// ascending depth), the debug lines while the debug view is on (F3) and the 2D overlay,
// then the application presents the frame. Without a window it is a null renderer: the
// components keep working and nothing is drawn.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/world.h"
#include "engine/render/frame_builder.h"
#include "engine/render/overlay.h"
#include "engine/render/quality.h"

namespace engine::render {

class Window;
namespace gl {
class GlRenderer;
}

struct FrameStats {
    uint32_t cameras = 0;
    uint32_t drawCalls = 0;        // all of them, overlay and debug lines included
    uint32_t sceneDrawCalls = 0;   // opaque, transparent and particle draws
    uint32_t shadowDrawCalls = 0;
    uint32_t instances = 0;
    // The size the 3D scene was drawn at (the window's under a render scale of 1) and the
    // shadow atlas's; zero without a window.
    int sceneWidth = 0, sceneHeight = 0;
    int shadowAtlasWidth = 0, shadowAtlasHeight = 0;
};

class RenderSystem : public System {
public:
    struct Options {
        bool window = true;  // false: the null renderer
        int width = 1280, height = 720;
        std::string title = "Vexhold";
        bool visible = true;
    };
    RenderSystem(World& world, const Options& options);
    ~RenderSystem() override;
    RenderSystem(const RenderSystem&) = delete;
    RenderSystem& operator=(const RenderSystem&) = delete;

    // False when a window was asked for and could not be opened (see error()).
    bool hasWindow() const { return window_ != nullptr && gl_ != nullptr; }
    const std::string& error() const { return error_; }

    // After everything else has drawn into the overlay and the debug lines.
    static constexpr int kPriority = 1000;
    int priority() const override { return kPriority; }
    void beginFrame() override;
    void render() override;

    // Shows the finished frame.
    void present();
    // Waits until the device has drawn everything asked of it (for timing a frame).
    void finish();
    // The last finished frame as RGBA rows from the top; false without a window.
    bool readFrame(std::vector<uint8_t>& rgba, int& width, int& height) const;
    bool captureScreenshot(const std::string& file, std::string& error) const;
    void setFullscreen(bool on);
    bool fullscreen() const;

    // This world's 2D overlay, drawn over its cameras and emptied at each frame's start.
    Overlay& overlay() { return overlay_; }
    static RenderSystem* of(const World& world) { return world.system<RenderSystem>(); }

    const FrameStats& stats() const { return stats_; }
    // What the last frame drew for each camera.
    const std::vector<CameraFrame>& cameraFrames() const { return frames_; }

private:
    void applyQuality();
    QualityLimits machineLimits();

    World& world_;
    std::unique_ptr<Window> window_;
    std::unique_ptr<gl::GlRenderer> gl_;
    std::string error_;
    FrameBuilder builder_;
    std::vector<CameraFrame> frames_;
    std::vector<class Camera*> cameras_;
    FrameStats stats_;
    Overlay overlay_;
    int vsyncApplied_ = -1;
};

}  // namespace engine::render
