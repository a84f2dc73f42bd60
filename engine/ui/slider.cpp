/*
 * Keeps a number within a range and shows it by moving the anchors of a fill and a handle
 * rectangle. Pointer input, animation and direct calls all end in set, which clamps, stores,
 * redraws and then notifies. Pointer positions travel the other way, from a screen point to a
 * fraction of the track and from there to a value.
 */
#include "engine/ui/slider.h"

#include <algorithm>
#include <cmath>

#include "engine/core/object.h"
#include "engine/ui/image.h"
#include "engine/core/enabled_list.h"
#include "engine/ui/rect_transform.h"

namespace engine::ui {

void Slider::reflect(TypeBuilder<Slider>& t) {
    reflectSelectable(t);
    t.field("minValue", &Slider::min_)
        .field("maxValue", &Slider::max_)
        .field("wholeNumbers", &Slider::whole_)
        .field("value", &Slider::value_)
        .field("fillRect", &Slider::fillRect)
        .field("handleRect", &Slider::handleRect)
        .field("direction", &Slider::direction)
        .field("onValueChanged", &Slider::onValueChanged)
        .method("setValue", &Slider::setValue)
        .method("setMaxValue", &Slider::setMaxValue)
        .method("setMinValue", &Slider::setMinValue);
}

float Slider::clampValue(float v) const {
    // The limits are sorted first because std::clamp needs them in order, and minValue may be
    // above maxValue.
    const float lo = std::min(min_, max_), hi = std::max(min_, max_);
    v = std::clamp(v, lo, hi);
    if (whole_) v = std::round(v);
    return v;
}

void Slider::set(float v, bool notify) {
    const float nv = clampValue(v);
    // An unchanged value neither redraws nor notifies, so a listener that sets the same value
    // again does not loop.
    if (nv == value_) return;
    value_ = nv;
    updateVisuals();
    // The value and visuals are already updated when listeners run.
    if (notify) onValueChanged.invoke(*this, "onValueChanged", value_);
}

void Slider::setValue(float v) { set(v, true); }
void Slider::setValueWithoutNotify(float v) { set(v, false); }

void Slider::setMinValue(float v) {
    if (v == min_) return;
    min_ = v;
    set(value_, true);
    // Needed even when the value stays the same, because its fraction moves: 5 in 0 to 10 sits at
    // 0.5, but raising the minimum to 4 puts it at about 0.17.
    updateVisuals();
}
void Slider::setMaxValue(float v) {
    if (v == max_) return;
    max_ = v;
    set(value_, true);
    updateVisuals();
}
void Slider::setWholeNumbers(bool on) {
    if (on == whole_) return;
    whole_ = on;
    set(value_, true);
}

float Slider::normalizedValue() const {
    // An empty range would divide by zero, so it counts as the start.
    if (max_ == min_) return 0;
    // This also works for a descending range: 7.5 between 10 and 0 gives -2.5 / -10, or 0.25.
    return std::clamp((value_ - min_) / (max_ - min_), 0.f, 1.f);
}
void Slider::setNormalizedValue(float n) { setValue(min_ + (max_ - min_) * std::clamp(n, 0.f, 1.f)); }

void Slider::updateVisuals() {
    const bool vertical = direction == SliderDirection::BottomToTop || direction == SliderDirection::TopToBottom;
    const bool reversed = direction == SliderDirection::RightToLeft || direction == SliderDirection::TopToBottom;
    const int axis = vertical ? 1 : 0;
    const float n = normalizedValue();
    if (RectTransform* fill = fillRect.get()) {
        Vec2 lo{0, 0}, hi{1, 1};
        auto* img = fill->object().getComponent<Image>();
        if (img && img->type == ImageType::Filled) {
            // A filled image shows the value itself; its rectangle stays whole.
            img->fillAmount = n;
        } else if (reversed) {
            // A reversed fill grows from the far end: at 0.3 it spans 0.7 to 1.
            lo[axis] = 1 - n;
        } else {
            hi[axis] = n;
        }
        fill->anchorMin = lo;
        fill->anchorMax = hi;
    }
    if (RectTransform* handle = handleRect.get()) {
        Vec2 lo{0, 0}, hi{1, 1};
        // Both anchors meet at the value, so the handle's length along the axis comes from its
        // sizeDelta alone, while across the axis it stretches with its parent.
        lo[axis] = hi[axis] = reversed ? 1 - n : n;
        handle->anchorMin = lo;
        handle->anchorMax = hi;
    }
}

void Slider::setFromPointer(const PointerEvent& e) {
    RectTransform* area = nullptr;
    if (RectTransform* h = handleRect.get()) area = h->parentRect();
    if (!area)
        if (RectTransform* f = fillRect.get()) area = f->parentRect();
    if (!area) area = object().getComponent<RectTransform>();
    if (!area) return;
    Vec2 local;
    if (!screenPointToLocalPointInRectangle(*area, e.position, local)) return;
    const Rect r = area->rect();
    const bool vertical = direction == SliderDirection::BottomToTop || direction == SliderDirection::TopToBottom;
    const bool reversed = direction == SliderDirection::RightToLeft || direction == SliderDirection::TopToBottom;
    const float size = vertical ? r.height : r.width;
    if (size <= 0) return;
    // r.x and r.y are subtracted because local coordinates start at the pivot. On a track 200 wide
    // with a centred pivot, r.x is -100 and a local x of 50 gives 0.75.
    float n = vertical ? (local.y - r.y) / size : (local.x - r.x) / size;
    if (reversed) n = 1 - n;
    // A pointer beyond either end gives a fraction outside 0 to 1, which is clamped here, so a
    // drag past the track holds the end value.
    setNormalizedValue(n);
}

void Slider::onPointerDown(PointerEvent& e) {
    Selectable::onPointerDown(e);
    if (e.button == 0 && isInteractable()) setFromPointer(e);
}

void Slider::onDrag(PointerEvent& e) {
    if (e.button == 0 && isInteractable()) setFromPointer(e);
}

bool Slider::setAnimatedProperty(std::string_view name, const float* v, int count) {
    if (name != "value" || count < 1) return false;
    // Animation goes through the notifying path, so listeners hear animated changes too.
    setValue(v[0]);
    return true;
}

void Slider::awake() {
    Selectable::awake();
    // Assigned directly rather than through set, so bringing a loaded value into range does not
    // notify listeners.
    value_ = clampValue(value_);
    updateVisuals();
}
void Slider::onEnable() {
    Selectable::onEnable();
    EnabledList<Slider>::add(this);
}
void Slider::onDisable() {
    Selectable::onDisable();
    EnabledList<Slider>::remove(this);
}

}  // namespace engine::ui
