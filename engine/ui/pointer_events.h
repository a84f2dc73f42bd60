#pragma once
// Pointer events: a component receives those of the interfaces it implements, for the
// top-most raycast-target graphic under the pointer or, when that object has no
// handler for the event, its nearest ancestor that has one.
#include "engine/core/handle.h"
#include "engine/core/math.h"

namespace engine {
class Object;
}

namespace engine::ui {

class Canvas;

struct PointerEvent {
    int pointerId = -1;        // -1 the mouse (left button; -2 right, -3 middle), else a finger id
    int button = 0;            // 0 left, 1 right, 2 middle; 0 for touches
    Vec2 position{0, 0};       // screen pixels, y down from the top left
    Vec2 delta{0, 0};          // since the last event of this pointer
    Vec2 pressPosition{0, 0};
    bool dragging = false;
    Handle<Object> pressed;    // the object that took the press
    Handle<Object> entered;    // the object under the pointer
    Canvas* canvas = nullptr;  // the canvas of the object under the pointer (this event only)
};

struct PointerDownHandler {
    virtual ~PointerDownHandler() = default;
    virtual void onPointerDown(PointerEvent& e) = 0;
};
struct PointerUpHandler {
    virtual ~PointerUpHandler() = default;
    virtual void onPointerUp(PointerEvent& e) = 0;
};
// Released over the object that took the press.
struct PointerClickHandler {
    virtual ~PointerClickHandler() = default;
    virtual void onPointerClick(PointerEvent& e) = 0;
};
struct PointerEnterHandler {
    virtual ~PointerEnterHandler() = default;
    virtual void onPointerEnter(PointerEvent& e) = 0;
};
struct PointerExitHandler {
    virtual ~PointerExitHandler() = default;
    virtual void onPointerExit(PointerEvent& e) = 0;
};
struct BeginDragHandler {
    virtual ~BeginDragHandler() = default;
    virtual void onBeginDrag(PointerEvent& e) = 0;
};
struct DragHandler {
    virtual ~DragHandler() = default;
    virtual void onDrag(PointerEvent& e) = 0;
    // Dragging starts once the pointer has moved a few pixels from the press; a handler
    // that follows the pointer from the first movement says false.
    virtual bool useDragThreshold() const { return true; }
};
struct EndDragHandler {
    virtual ~EndDragHandler() = default;
    virtual void onEndDrag(PointerEvent& e) = 0;
};

// All of them, each doing nothing until overridden.
struct PointerHandler : PointerDownHandler, PointerUpHandler, PointerClickHandler, PointerEnterHandler,
                        PointerExitHandler, BeginDragHandler, DragHandler, EndDragHandler {
    void onPointerDown(PointerEvent&) override {}
    void onPointerUp(PointerEvent&) override {}
    void onPointerClick(PointerEvent&) override {}
    void onPointerEnter(PointerEvent&) override {}
    void onPointerExit(PointerEvent&) override {}
    void onBeginDrag(PointerEvent&) override {}
    void onDrag(PointerEvent&) override {}
    void onEndDrag(PointerEvent&) override {}
};

}  // namespace engine::ui
