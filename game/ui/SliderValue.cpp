/*
 * The text is formatted anew from the slider each frame, so it needs no change event; unless both
 * handles are set, the frame does nothing.
 */
#include "game/ui/SliderValue.h"

#include <fmt/format.h>

#include <algorithm>

#include "engine/content/registry.h"

namespace Vexhold {

void SliderValue::reflect(engine::TypeBuilder<SliderValue>& t) {
    t.field("slider", &SliderValue::slider)
        .field("text", &SliderValue::text)
        .field("decimals", &SliderValue::decimals)
        .field("factor", &SliderValue::factor)
        .field("suffix", &SliderValue::suffix);
}

std::string SliderValue::format(float value, int decimals, float factor, const std::string& suffix) {
    // Decimals are held to 0 to 4: 0.8 with factor 100, no decimals and "%" gives "80%".
    return fmt::format("{:.{}f}{}", value * factor, std::clamp(decimals, 0, 4), suffix);
}

void SliderValue::update() {
    if (slider && text) text->text = format(slider->value(), decimals, factor, suffix);
}

}  // namespace Vexhold
