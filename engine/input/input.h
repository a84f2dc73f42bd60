#pragma once
// Input: keys by name, mouse buttons, pointer, axes and touches, read once per frame.
// The automation driver and tests feed the same state through the inject* calls.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/math.h"

namespace engine {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
    int fingerId = 0;
    Vec2 position;       // pixels, origin top left, y down
    Vec2 deltaPosition;  // since the last frame
    TouchPhase phase = TouchPhase::Began;
};

class Input {
public:
    static Input& instance();

    // Keys by the names content uses: "a".."z", "0".."9", "space", "escape", "return",
    // "left shift", "right shift", "left ctrl", "left alt", "up", "down", "left", "right",
    // "tab", "backspace", "f1".."f12".
    bool getKey(std::string_view name) const;
    bool getKeyDown(std::string_view name) const;  // pressed this frame
    bool getKeyUp(std::string_view name) const;    // released this frame

    bool getMouseButton(int button) const;  // 0 left, 1 right, 2 middle
    bool getMouseButtonDown(int button) const;
    bool getMouseButtonUp(int button) const;
    Vec2 mousePosition() const;  // pixels, origin top left, y down

    // "Mouse X", "Mouse Y" (pointer movement this frame, scaled), "Mouse ScrollWheel".
    // The movement axes are 0.1 per pixel ("Mouse Y" grows upwards); the wheel is 0.1 per notch.
    float getAxis(std::string_view name) const;
    static constexpr float axisPerPixel = 0.1f;
    static constexpr float axisPerWheelNotch = 0.1f;

    int touchCount() const;
    Touch getTouch(int index) const;
    const std::vector<Touch>& touches() const;
    // The game plays by touch: the mouse acts as one touch. Set by --touch, or by the
    // first press the game receives when that press is a touch (a touch screen).
    bool touchMode() const;

    // --- fed by the platform layer, the driver and tests
    void beginFrame();  // clears this frame's edges and deltas
    void injectKey(std::string_view name, bool down);
    void injectMouseButton(int button, bool down);
    void injectMouseMove(const Vec2& position);
    void injectScroll(float amount);
    void injectTouch(int fingerId, const Vec2& position, TouchPhase phase);
    void setTouchMode(bool on);
    // When on, the first press of a key, button or finger decides: a finger turns touch
    // mode on. The application asks for it; tests that mix mouse and touches do not.
    void setFirstPressChoosesTouch(bool on);
    // Lets go of every key, button and touch (the window lost the keyboard and mouse):
    // each shows its release edge this frame.
    void releaseAll();
    void reset();
    // Runs `event` at the start of a later frame (1: the next one), after that frame's
    // edges were cleared, so that what the driver injects between frames shows the way
    // real events would: for exactly one frame.
    void injectLater(std::function<void(Input&)> event, int frames = 1);
    size_t pendingEvents() const;
    // True for the names listed above.
    static bool isKeyName(std::string_view name);

private:
    struct Impl;
    Impl& impl() const;
};

inline Input& input() { return Input::instance(); }

}  // namespace engine
