#pragma once
// Buttons: a click (left button or touch, released over the button) calls onClick while
// the button is interactable. A non-interactable button still takes the click, so nothing
// below it gets it.
#include "engine/ui/selectable.h"
#include "engine/ui/ui_event.h"

namespace engine::ui {

class Button : public Selectable, public PointerClickHandler {
public:
    UiEvent<> onClick;

    void onPointerClick(PointerEvent& e) override;
    // Clicks it from code (does nothing while not interactable).
    void press();

    static void reflect(TypeBuilder<Button>& t);
};

}  // namespace engine::ui
