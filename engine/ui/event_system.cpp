/*
 * Turns pointer positions into hover, press, click and drag calls on components. processInput
 * feeds pointerMove, pointerDown and pointerUp, which refresh the layout and then use move to
 * raycast, update hover and advance drags. A raycast hit is resolved to the nearest object with a
 * suitable handler, and send calls the handlers on that object alone. State lasts between calls in
 * pointers_: the mouse's hover and left button share id -1, the other buttons use -2 and -3, and
 * fingers use their own ids.
 */
#include "engine/ui/event_system.h"

#include "engine/content/registry.h"
#include "engine/core/object.h"
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/ui/canvas.h"
#include "engine/ui/draw_list.h"
#include "engine/ui/graphic.h"
#include "engine/ui/layout_pass.h"
#include "engine/core/enabled_list.h"
#include "engine/ui/rect_transform.h"

namespace engine::ui {

namespace {

// The nearest object from `start` up that has an enabled component implementing I.
template <class I>
Object* handlerObject(Object* start) {
    // The search includes the start object, so a hit on a label inside a button resolves to the
    // button when the label has no such handler.
    for (Object* o = start; o; o = o->parent())
        for (auto& c : o->components())
            if (c->isActiveAndEnabled() && dynamic_cast<I*>(c.get())) return o;
    return nullptr;
}

// Calls `f` on every enabled component of `o` implementing I (handles first: a handler
// may destroy or disable others).
template <class I, class F>
void send(Object* o, F&& f) {
    // Null is accepted so that callers can pass the result of an expired handle directly.
    if (!o) return;
    std::vector<Handle<Component>> targets;
    for (auto& c : o->components())
        if (dynamic_cast<I*>(c.get())) targets.emplace_back(c.get());
    for (auto& h : targets)
        if (Component* c = h.get(); c && c->isActiveAndEnabled()) f(*dynamic_cast<I*>(c));
}

bool contains(const std::vector<Handle<Object>>& v, const Object* o) {
    for (auto& h : v)
        if (h.get() == o) return true;
    return false;
}

}  // namespace

void EventSystem::reflect(TypeBuilder<EventSystem>& t) { t.field("dragThreshold", &EventSystem::dragThreshold); }

void EventSystem::onEnable() { EnabledList<EventSystem>::add(this); }
// Clearing the pointers drops any press or hover in progress without sending release or exit
// events.
void EventSystem::onDisable() {
    EnabledList<EventSystem>::remove(this);
    pointers_.clear();
}

EventSystem* EventSystem::current() {
    World* w = World::currentOrNull();
    return w ? current(*w) : nullptr;
}

// When several are enabled, the first in the list is used.
EventSystem* EventSystem::current(const World& world) {
    auto list = EnabledList<EventSystem>::in(world);
    return list.empty() ? nullptr : list.front();
}

EventSystem& EventSystem::ensureExists() { return ensureExists(World::current()); }

EventSystem& EventSystem::ensureExists(World& world) {
    if (EventSystem* e = current(world)) return *e;
    return world.createObject("EventSystem").addComponent<EventSystem>();
}

Graphic* EventSystem::raycast(Vec2 screenPoint) const {
    // The list is collected afresh on each call, so one raycast costs a walk over the visible
    // canvases.
    const std::vector<DrawItem> items = collectDrawList(*object().world());
    for (auto it = items.rbegin(); it != items.rend(); ++it) {
        Graphic* g = it->graphic;
        // A graphic that is skipped does not stop the search, so what lies beneath it can still be
        // hit.
        if (!g->raycastTarget || !it->blocksRaycasts) continue;
        Vec2 cp, local;
        Affine2 inv;
        // The point goes from screen to canvas units and then through the inverse into the
        // graphic's own space. A transform with no inverse, such as one scaled to zero, cannot be
        // hit.
        if (!it->canvas->screenToCanvas(screenPoint, cp) || !it->toCanvas.inverse(inv)) continue;
        local = inv.apply(cp);
        if (g->hitTest(local)) return g;
    }
    return nullptr;
}

bool EventSystem::isPointerOverUI(int pointerId) const {
    Input& in = Input::instance();
    // Any negative id means the mouse. A finger id that is not among the current touches gives
    // false.
    if (pointerId < 0) return raycast(in.mousePosition()) != nullptr;
    for (const Touch& t : in.touches())
        if (t.fingerId == pointerId) return raycast(t.position) != nullptr;
    return false;
}

bool isPointerOverUI(int pointerId) {
    EventSystem* e = EventSystem::current();
    return e && e->isPointerOverUI(pointerId);
}

PointerEvent EventSystem::makeEvent(int id, const Pointer& p, Graphic* hit) const {
    PointerEvent e;
    e.pointerId = id;
    e.button = p.button;
    e.position = p.position;
    e.pressPosition = p.pressPosition;
    e.dragging = p.dragging;
    // The object recorded at the press, so it has to be set before the event is made.
    e.pressed = p.press;
    if (hit) {
        e.entered = &hit->object();
        e.canvas = hit->rectTransform().canvas();
    }
    return e;
}

void EventSystem::clearHover(Pointer& p, PointerEvent& e) {
    // The list is taken out before the exits are sent, so the pointer already counts as hovering
    // nothing while handlers run. The clear is needed because a moved-from vector has no
    // guaranteed contents.
    auto old = std::move(p.hovered);
    p.hovered.clear();
    for (auto& h : old) send<PointerExitHandler>(h.get(), [&](PointerExitHandler& x) { x.onPointerExit(e); });
}

// Compares the old and new chains from the hit object up to its root. Moving from label A to label
// B in the same panel sends exit to A and enter to B, while the panel, being in both chains, hears
// nothing. A null hit makes the new chain empty, so the whole old chain exits.
void EventSystem::updateHover(Pointer& p, PointerEvent& e, Object* hit) {
    std::vector<Handle<Object>> now;
    for (Object* o = hit; o; o = o->parent()) now.emplace_back(o);
    const auto old = p.hovered;
    p.hovered = now;
    for (auto& h : old)
        if (Object* o = h.get(); o && !contains(now, o))
            send<PointerExitHandler>(o, [&](PointerExitHandler& x) { x.onPointerExit(e); });
    for (auto& h : now)
        if (Object* o = h.get(); o && !contains(old, o))
            send<PointerEnterHandler>(o, [&](PointerEnterHandler& x) { x.onPointerEnter(e); });
}

void EventSystem::move(int id, Vec2 position, bool hover) {
    Pointer& p = pointer(id);
    // The first position seen has nothing to be compared with; a zero delta avoids a false jump
    // from the origin.
    const Vec2 delta = p.known ? position - p.position : Vec2(0);
    p.position = position;
    p.known = true;
    Graphic* hit = raycast(position);
    PointerEvent e = makeEvent(id, p, hit);
    e.delta = delta;
    // Skipped for the extra mouse buttons, which would otherwise repeat the enter and exit events
    // of the mouse itself.
    if (hover) updateHover(p, e, hit ? &hit->object() : nullptr);
    if (!p.down || !p.drag) return;
    Object* dragObject = p.drag.get();
    if (!dragObject) return;
    if (!p.dragging) {
        bool threshold = true;
        // One drag handler that declines the threshold is enough to turn it off for the object.
        send<DragHandler>(dragObject, [&](DragHandler& d) { threshold = threshold && d.useDragThreshold(); });
        const float moved = glm::length(position - p.pressPosition);
        // With a threshold of 10, a press at (100, 100) moved to (106, 108) has travelled exactly
        // 10 and starts the drag. Without the threshold, the first non-zero movement does. The
        // same call then goes on to send onDrag.
        if (threshold ? moved < dragThreshold : delta == Vec2(0)) return;
        p.dragging = true;
        e.dragging = true;
        send<BeginDragHandler>(dragObject, [&](BeginDragHandler& d) { d.onBeginDrag(e); });
        // A drag taken by another object than the press ends the press without a click.
        if (p.press.get() != dragObject) {
            send<PointerUpHandler>(p.press.get(), [&](PointerUpHandler& u) { u.onPointerUp(e); });
            p.clickable = false;
            // Cleared so that pointerUp does not send a second release. When press and drag are
            // the same object this block is skipped, and a click is still possible after the drag.
            p.press.reset();
        }
    }
    if (delta != Vec2(0)) send<DragHandler>(dragObject, [&](DragHandler& d) { d.onDrag(e); });
}

void EventSystem::pointerMove(Vec2 position, int pointerId) {
    // Layout comes first so that the raycasts test current rectangles.
    updateLayout(*object().world());
    move(pointerId, position, true);
    // The other mouse buttons share the mouse's position.
    if (pointerId == -1)
        for (int id : {-2, -3})
            if (auto it = pointers_.find(id); it != pointers_.end() && it->second.down) move(id, position, false);
}

void EventSystem::pointerDown(Vec2 position, int pointerId, int button) {
    updateLayout(*object().world());
    const bool mouse = pointerId == -1;
    // Updates hover before the press, so an object hears enter before down. A finger that has just
    // landed gets its first hover here.
    move(pointerId, position, true);
    // Buttons 0, 1 and 2 map to ids -1, -2 and -3, which gives each one its own press and drag
    // state.
    const int id = mouse ? -1 - button : pointerId;
    Pointer& p = pointer(id);
    // A repeated press without a release between is ignored and keeps the first press position.
    if (p.down) return;
    p.position = position;
    p.known = true;
    p.down = true;
    p.dragging = false;
    p.button = mouse ? button : 0;
    p.pressPosition = position;
    // Cast again because enter and exit handlers run by move may have changed what is under the
    // pointer.
    Graphic* hit = raycast(position);
    Object* target = hit ? &hit->object() : nullptr;
    Object* down = handlerObject<PointerDownHandler>(target);
    Object* click = handlerObject<PointerClickHandler>(target);
    // Without a down handler the click object stands in as the pressed one, so it still receives
    // the release and is compared with the drag object.
    p.press = down ? down : click;
    p.click = click;
    p.clickable = click != nullptr;
    p.drag = handlerObject<DragHandler>(target);
    PointerEvent e = makeEvent(id, p, hit);
    send<PointerDownHandler>(down, [&](PointerDownHandler& h) { h.onPointerDown(e); });
}

void EventSystem::pointerUp(Vec2 position, int pointerId, int button) {
    updateLayout(*object().world());
    const bool mouse = pointerId == -1;
    const int id = mouse ? -1 - button : pointerId;
    if (mouse && id != -1)
        move(id, position, false);
    move(pointerId, position, true);
    auto it = pointers_.find(id);
    if (it == pointers_.end() || !it->second.down) return;
    Pointer& p = it->second;
    Graphic* hit = raycast(position);
    Object* target = hit ? &hit->object() : nullptr;
    PointerEvent e = makeEvent(id, p, hit);
    // The press is copied and cleared before any handler runs, so a handler that calls back into
    // the event system finds the pointer already released.
    const Handle<Object> press = p.press, click = p.click, drag = p.drag;
    const bool clickable = p.clickable, dragging = p.dragging;
    p.down = false;
    p.dragging = false;
    p.press.reset();
    p.click.reset();
    p.drag.reset();
    send<PointerUpHandler>(press.get(), [&](PointerUpHandler& h) { h.onPointerUp(e); });
    // A click needs the release to resolve to the same click object as the press; leaving it and
    // coming back still counts. The handle is tested again because the release handler may have
    // destroyed the object.
    if (clickable && click && handlerObject<PointerClickHandler>(target) == click.get())
        send<PointerClickHandler>(click.get(), [&](PointerClickHandler& h) { h.onPointerClick(e); });
    if (dragging) {
        e.dragging = true;
        send<EndDragHandler>(drag.get(), [&](EndDragHandler& h) { h.onEndDrag(e); });
    }
    if (!mouse) {
        // A lifted finger leaves whatever it was over.
        auto f = pointers_.find(pointerId);
        // Looked up again because a handler may have disabled this component, which empties the
        // map.
        if (f != pointers_.end()) {
            clearHover(f->second, e);
            pointers_.erase(f);
        }
    }
}

void EventSystem::processInput() {
    Input& in = Input::instance();
    if (!in.touchMode()) {
        const Vec2 pos = in.mousePosition();
        pointerMove(pos, -1);
        for (int b = 0; b < 3; ++b) {
            // Press is handled before release, so a click that begins and ends within one frame is
            // still delivered.
            if (in.getMouseButtonDown(b)) pointerDown(pos, -1, b);
            if (in.getMouseButtonUp(b)) pointerUp(pos, -1, b);
        }
    }
    for (const Touch& t : in.touches()) {
        switch (t.phase) {
            case TouchPhase::Began: pointerDown(t.position, t.fingerId); break;
            case TouchPhase::Moved:
            // A finger at rest is processed too, since the interface may move beneath it.
            case TouchPhase::Stationary: pointerMove(t.position, t.fingerId); break;
            case TouchPhase::Ended:
            case TouchPhase::Canceled: pointerUp(t.position, t.fingerId); break;
        }
    }
}

}  // namespace engine::ui
