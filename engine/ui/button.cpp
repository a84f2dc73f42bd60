/*
 * Button 0 clicks and calls from code both go through press(), so the same active and interactable
 * check guards onClick.
 */
#include "engine/ui/button.h"

namespace engine::ui {

void Button::reflect(TypeBuilder<Button>& t) {
    reflectSelectable(t);
    t.field("onClick", &Button::onClick).method("press", &Button::press);
}

void Button::onPointerClick(PointerEvent& e) {
    if (e.button != 0) return;
    press();
}

void Button::press() {
    if (!isActiveAndEnabled() || !isInteractable()) return;
    onClick.invoke(*this, "onClick");
}

}  // namespace engine::ui
