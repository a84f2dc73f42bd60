#include "engine/render/render_system.h"

#include <fmt/format.h>

#include <algorithm>

#include "engine/core/log.h"
#include "engine/render/camera.h"
#include "engine/core/debug_draw.h"
#include "engine/render/gl/gl_renderer.h"
#include "engine/render/image_files.h"
#include "engine/render/quality.h"
#include "engine/render/window.h"

namespace engine::render {

RenderSystem::RenderSystem(World& world, const Options& o) : world_(world) {
    Camera::setScreenSize({static_cast<float>(o.width), static_cast<float>(o.height)});
    if (o.window) {
        window_ = Window::open(o.title, o.width, o.height, o.visible, error_);
        if (window_) {
            gl_ = gl::GlRenderer::create(error_);
            if (!gl_) window_.reset();
        }
    }
    if (hasWindow()) Quality::setLimits(machineLimits());
    world_.addSystem(this);
}

RenderSystem::~RenderSystem() {
    world_.removeSystem(this);
    gl_.reset();  // before the context goes with the window
    window_.reset();
}

void RenderSystem::beginFrame() {
    // What was drawn last frame goes; this frame's lines and overlay come in from here on.
    overlay_.clear();
    DebugDraw::of(world_).clear();
    if (hasWindow()) Camera::setScreenSize(window_->pixelSize());
}

QualityLimits RenderSystem::machineLimits() {
    QualityLimits l;
    l.maxSamples = gl_->maxSamples();
    l.anisotropic = gl_->resources().maxAnisotropy() > 1;
    // Swap intervals beyond 1 are an extension some drivers lack; none at all under some.
    if (window_->setSwapInterval(2))
        l.maxVSyncCount = 4;
    else
        l.maxVSyncCount = window_->setSwapInterval(1) ? 1 : 0;
    vsyncApplied_ = -1;  // the probe changed it; the next frame sets the one in force
    return l;
}

void RenderSystem::applyQuality() {
    const int vsync = Quality::vSyncCount();
    if (vsync != vsyncApplied_) {
        window_->setSwapInterval(vsync);
        vsyncApplied_ = vsync;
    }
}

void RenderSystem::render() {
    stats_ = {};
    if (!hasWindow()) return;
    applyQuality();
    const Vec2 size = Camera::screenSize();
    gl_->beginFrame(static_cast<int>(size.x), static_cast<int>(size.y), Quality::antiAliasing(), Quality::textureLimit(),
                    Quality::anisotropicFiltering(), Quality::renderScale());

    cameras_.clear();
    for (Camera* c : Camera::enabledCameras(world_))
        if (c->isActiveAndEnabled()) cameras_.push_back(c);
    // Cameras that draw into textures go first, so the screen shows this frame's pictures.
    std::stable_sort(cameras_.begin(), cameras_.end(), [](Camera* a, Camera* b) {
        const bool ta = a->targetTexture != nullptr, tb = b->targetTexture != nullptr;
        return ta != tb ? ta : a->depth < b->depth;
    });
    if (frames_.size() < cameras_.size()) frames_.resize(cameras_.size());

    Camera* main = Camera::main(world_);
    const CameraFrame* linesFrame = nullptr;
    bool screenCleared = false;
    for (size_t i = 0; i < cameras_.size(); ++i) {
        builder_.build(*cameras_[i], world_, frames_[i]);
        const bool onScreen = cameras_[i]->targetTexture == nullptr;
        gl_->drawCamera(frames_[i], onScreen && !screenCleared);
        if (!onScreen) continue;
        screenCleared = true;
        if (cameras_[i] == main || !linesFrame) linesFrame = &frames_[i];
    }
    if (!screenCleared) gl_->clearFrame(Color::black());
    const DebugDraw& lines = DebugDraw::of(world_);
    if (lines.enabled() && linesFrame) gl_->drawLines(*linesFrame, lines.lines());
    gl_->drawOverlay(overlay_.batches());
    gl_->endFrame();

    const gl::DrawStats& s = gl_->stats();
    stats_.cameras = static_cast<uint32_t>(cameras_.size());
    stats_.drawCalls = s.drawCalls;
    stats_.sceneDrawCalls = s.sceneDrawCalls;
    stats_.shadowDrawCalls = s.shadowDrawCalls;
    stats_.instances = s.instances;
    stats_.sceneWidth = gl_->sceneWidth();
    stats_.sceneHeight = gl_->sceneHeight();
    stats_.shadowAtlasWidth = gl_->shadowAtlasWidth();
    stats_.shadowAtlasHeight = gl_->shadowAtlasHeight();
}

void RenderSystem::present() {
    if (window_) window_->swap();
}

void RenderSystem::finish() {
    if (hasWindow()) gl_->finish();
}

bool RenderSystem::readFrame(std::vector<uint8_t>& rgba, int& w, int& h) const {
    return hasWindow() && gl_->readFrame(rgba, w, h);
}

bool RenderSystem::captureScreenshot(const std::string& file, std::string& error) const {
    if (!hasWindow()) {
        error = fmt::format("Screenshot {}: there is no window to capture (headless run)", file);
        return false;
    }
    std::vector<uint8_t> rgba;
    int w = 0, h = 0;
    if (!gl_->readFrame(rgba, w, h)) {
        error = fmt::format("Screenshot {}: no frame has been drawn yet", file);
        return false;
    }
    // The window shows no transparency; neither does its picture.
    for (size_t i = 3; i < rgba.size(); i += 4) rgba[i] = 255;
    if (!writePng(file, rgba.data(), w, h, error)) {
        error = fmt::format("Screenshot {}: {}", file, error);
        return false;
    }
    return true;
}

void RenderSystem::setFullscreen(bool on) {
    if (window_) window_->setFullscreen(on);
}

bool RenderSystem::fullscreen() const { return window_ && window_->fullscreen(); }

}  // namespace engine::render
