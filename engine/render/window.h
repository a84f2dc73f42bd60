#pragma once
// The game window with its OpenGL 3.3 core context (SDL2).
#include <memory>
#include <string>

#include "engine/core/math.h"

struct SDL_Window;

namespace engine::render {

class Window {
public:
    // Starts SDL's video and opens a resizable window; null and `error` when there is no display.
    static std::unique_ptr<Window> open(const std::string& title, int width, int height, bool visible, std::string& error);
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // The size of the drawing surface in pixels.
    Vec2 pixelSize() const;
    void swap();
    bool fullscreen() const { return fullscreen_; }
    void setFullscreen(bool on);
    // Display refreshes to wait for at each swap (0 = none). False when the driver refuses.
    bool setSwapInterval(int interval);

private:
    Window() = default;
    SDL_Window* window_ = nullptr;
    void* context_ = nullptr;
    bool fullscreen_ = false;
};

}  // namespace engine::render
