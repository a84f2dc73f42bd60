#pragma once
// Shows a slider's value in a text beside it ("20", "0.45", "80°"), kept up to date every
// frame, also while the game is paused.
#include <string>

#include "engine/core/component.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"

namespace engine {
template <class T>
class TypeBuilder;
}

namespace Vexhold {

class SliderValue : public engine::Component {
public:
    engine::Handle<engine::ui::Slider> slider;
    engine::Handle<engine::ui::Text> text;
    int decimals = 0;
    float factor = 1;    // shown value = slider value × factor (a volume of 0.8 as 80)
    std::string suffix;  // "%", "°"

    static std::string format(float value, int decimals, float factor, const std::string& suffix);
    void update() override;
    static void reflect(engine::TypeBuilder<SliderValue>& t);
};

}  // namespace Vexhold
