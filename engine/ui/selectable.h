#pragma once
// Selectables: controls that react to the pointer (buttons, sliders, dropdowns). They tint
// their target graphic by state: normal, highlighted (pointer over), pressed, disabled
// (not interactable, or under a canvas group that is not).
#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/ui/graphic.h"
#include "engine/ui/named_enum.h"
#include "engine/ui/pointer_events.h"

namespace engine::ui {

enum class Transition { None = 0, ColorTint = 1 };
enum class SelectionState { Normal, Highlighted, Pressed, Disabled };

}  // namespace engine::ui

template <>
struct engine::ui::EnumNames<engine::ui::Transition> {
    static constexpr std::pair<Transition, const char*> table[] = {{Transition::None, "none"},
                                                                   {Transition::ColorTint, "color tint"}};
};
ENGINE_UI_NAMED_ENUM_FIELD(engine::ui::Transition)

namespace engine::ui {

class Selectable : public Component, public PointerDownHandler, public PointerUpHandler, public PointerEnterHandler,
                   public PointerExitHandler {
public:
    bool interactable = true;
    Transition transition = Transition::ColorTint;
    Handle<Graphic> targetGraphic;  // default: the graphic on the same object
    Color normalColor = Color::white();
    Color highlightedColor{0.96f, 0.96f, 0.96f, 1};
    Color pressedColor{0.78f, 0.78f, 0.78f, 1};
    Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};
    float colorMultiplier = 1;

    // Interactable and not under a canvas group that stops interaction.
    bool isInteractable() const;
    SelectionState state() const;
    // Applies the state's tint to the target graphic (the interface does it every frame).
    void refreshTint();

    void onPointerDown(PointerEvent& e) override;
    void onPointerUp(PointerEvent& e) override;
    void onPointerEnter(PointerEvent& e) override;
    void onPointerExit(PointerEvent& e) override;

    void awake() override;
    void onEnable() override;
    void onDisable() override;

    template <class T>
    static void reflectSelectable(TypeBuilder<T>& t) {
        t.field("interactable", &T::interactable)
            .field("transition", &T::transition)
            .field("targetGraphic", &T::targetGraphic)
            .field("normalColor", &T::normalColor)
            .field("highlightedColor", &T::highlightedColor)
            .field("pressedColor", &T::pressedColor)
            .field("disabledColor", &T::disabledColor)
            .field("colorMultiplier", &T::colorMultiplier);
    }

protected:
    bool pointerInside_ = false;
    bool pointerDown_ = false;
};

}  // namespace engine::ui
