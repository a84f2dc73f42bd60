#pragma once
// The event system: finds the top-most raycast-target graphic under each pointer and
// sends it (or its nearest ancestor with a handler) press, release, click, enter, exit
// and drag events. One is made (an object named "EventSystem") when the first canvas
// of a scene wakes. Each frame it reads the mouse (unless the mouse acts as a touch) and
// the touches from engine::Input; tests and tools feed it through pointerDown/Move/Up.
#include <map>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/math.h"
#include "engine/ui/pointer_events.h"

namespace engine {
template <class T>
class TypeBuilder;
}

namespace engine::ui {

class Graphic;

class EventSystem : public Component {
public:
    float dragThreshold = 10;  // pixels from the press before a drag begins

    // The event system of the running world (or of `world`), or null.
    static EventSystem* current();
    static EventSystem* current(const World& world);
    // Makes one when the running world (or `world`) has none; returns it.
    static EventSystem& ensureExists();
    static EventSystem& ensureExists(World& world);

    // The top-most raycast target under a screen point (null: none).
    Graphic* raycast(Vec2 screenPoint) const;
    // Canvas of the last raycast hit (for the event's canvas).
    bool isPointerOverUI(int pointerId = -1) const;

    // Pointer input. pointerId -1 is the mouse (with `button` 0, 1, 2), others are fingers.
    void pointerMove(Vec2 position, int pointerId = -1);
    void pointerDown(Vec2 position, int pointerId = -1, int button = 0);
    void pointerUp(Vec2 position, int pointerId = -1, int button = 0);
    // Reads engine::Input for this frame.
    void processInput();

    void onEnable() override;
    void onDisable() override;
    static void reflect(TypeBuilder<EventSystem>& t);

private:
    struct Pointer {
        Vec2 position{0, 0};
        bool known = false;
        std::vector<Handle<Object>> hovered;  // the object under the pointer and its ancestors
        bool down = false;
        bool dragging = false;
        bool clickable = false;
        int button = 0;
        Vec2 pressPosition{0, 0};
        Handle<Object> press, click, drag;
    };
    Pointer& pointer(int id) { return pointers_[id]; }
    PointerEvent makeEvent(int id, const Pointer& p, Graphic* hit) const;
    void updateHover(Pointer& p, PointerEvent& e, Object* hit);
    void clearHover(Pointer& p, PointerEvent& e);
    void move(int id, Vec2 position, bool hover);

    std::map<int, Pointer> pointers_;
};

// Whether the pointer is over an interface element (a raycast target). -1 is the mouse;
// other ids are finger ids of current touches.
bool isPointerOverUI(int pointerId = -1);

}  // namespace engine::ui
