/*
 * Tracks whether the pointer is over a control and pressing it, and turns that into a tint on the
 * target graphic. The pointer handlers only record two flags; the state is derived from them on
 * demand, and the colour changes when refreshTint runs.
 */
#include "engine/ui/selectable.h"

#include "engine/core/object.h"
#include "engine/ui/canvas.h"
#include "engine/core/enabled_list.h"

namespace engine::ui {

bool Selectable::isInteractable() const { return interactable && groupsInteractable(object()); }

SelectionState Selectable::state() const {
    // The order decides: disabled beats any pointer state, and a press counts only while the
    // pointer is inside. Dragging off a held control therefore shows normal, and returning shows
    // pressed again.
    if (!isInteractable()) return SelectionState::Disabled;
    if (pointerDown_ && pointerInside_) return SelectionState::Pressed;
    if (pointerInside_) return SelectionState::Highlighted;
    return SelectionState::Normal;
}

void Selectable::refreshTint() {
    Graphic* g = targetGraphic.get();
    if (!g || transition != Transition::ColorTint) return;
    Color c = normalColor;
    switch (state()) {
        case SelectionState::Normal: c = normalColor; break;
        case SelectionState::Highlighted: c = highlightedColor; break;
        case SelectionState::Pressed: c = pressedColor; break;
        case SelectionState::Disabled: c = disabledColor; break;
    }
    const float m = colorMultiplier;
    // The multiplier can brighten a colour but each channel stops at 1: 0.78 times 2 gives 1, not
    // 1.56.
    g->tint = {std::min(c.r * m, 1.f), std::min(c.g * m, 1.f), std::min(c.b * m, 1.f), std::min(c.a * m, 1.f)};
}

void Selectable::onPointerDown(PointerEvent& e) {
    if (e.button == 0) pointerDown_ = true;
}
void Selectable::onPointerUp(PointerEvent& e) {
    if (e.button == 0) pointerDown_ = false;
}
void Selectable::onPointerEnter(PointerEvent&) { pointerInside_ = true; }
void Selectable::onPointerExit(PointerEvent&) { pointerInside_ = false; }

void Selectable::awake() {
    // A target already set is kept.
    if (!targetGraphic) targetGraphic = object().getComponent<Graphic>();
}
void Selectable::onEnable() { EnabledList<Selectable>::add(this); }
void Selectable::onDisable() {
    EnabledList<Selectable>::remove(this);
    // Forgets the pointer so that a later enable does not start out highlighted or pressed.
    pointerInside_ = pointerDown_ = false;
    if (Graphic* g = targetGraphic.get(); g && transition == Transition::ColorTint) g->tint = normalColor;
}

}  // namespace engine::ui
