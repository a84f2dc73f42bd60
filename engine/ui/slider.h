#pragma once
// Sliders: a value between minValue and maxValue shown by a fill rectangle (stretched
// from the start to the value) and a handle rectangle (at the value). Pressing or
// dragging sets the value from the pointer's place along the handle's parent rectangle
// (or the fill's parent, or the slider's own). Health bars are sliders.
#include "engine/core/animatable.h"
#include "engine/ui/selectable.h"
#include "engine/ui/ui_event.h"

namespace engine::ui {

class RectTransform;

enum class SliderDirection { LeftToRight = 0, RightToLeft = 1, BottomToTop = 2, TopToBottom = 3 };

}  // namespace engine::ui

template <>
struct engine::ui::EnumNames<engine::ui::SliderDirection> {
    static constexpr std::pair<SliderDirection, const char*> table[] = {
        {SliderDirection::LeftToRight, "left to right"}, {SliderDirection::RightToLeft, "right to left"},
        {SliderDirection::BottomToTop, "bottom to top"}, {SliderDirection::TopToBottom, "top to bottom"}};
};
ENGINE_UI_NAMED_ENUM_FIELD(engine::ui::SliderDirection)

namespace engine::ui {

class Slider : public Selectable, public DragHandler, public Animatable {
public:
    Handle<RectTransform> fillRect;
    Handle<RectTransform> handleRect;
    SliderDirection direction = SliderDirection::LeftToRight;
    UiEvent<float> onValueChanged;

    float value() const { return value_; }
    float minValue() const { return min_; }
    float maxValue() const { return max_; }
    bool wholeNumbers() const { return whole_; }
    // Clamped to the range (and rounded with wholeNumbers); listeners hear a change.
    void setValue(float v);
    void setValueWithoutNotify(float v);
    // Changing the range or rounding keeps the value inside it (listeners hear that change).
    void setMinValue(float v);
    void setMaxValue(float v);
    void setWholeNumbers(bool on);
    // 0 at minValue, 1 at maxValue.
    float normalizedValue() const;
    void setNormalizedValue(float n);

    // Moves the fill and handle to the value (the interface does it every frame).
    void updateVisuals();

    void onPointerDown(PointerEvent& e) override;
    void onDrag(PointerEvent& e) override;
    bool useDragThreshold() const override { return false; }
    // "value".
    bool setAnimatedProperty(std::string_view name, const float* values, int count) override;

    void awake() override;
    void onEnable() override;
    void onDisable() override;
    static void reflect(TypeBuilder<Slider>& t);

private:
    float clampValue(float v) const;
    void set(float v, bool notify);
    void setFromPointer(const PointerEvent& e);
    float min_ = 0, max_ = 1, value_ = 0;
    bool whole_ = false;
};

}  // namespace engine::ui
