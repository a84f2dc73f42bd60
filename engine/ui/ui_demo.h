#pragma once
// A small component for trying the interface controls (the "UiDemo" scene): buttons,
// the dropdown and the slider call its methods through their bindings, and it fades a
// panel in and out with a timed sequence.
#include "engine/core/component.h"
#include "engine/core/sequence.h"
#include "engine/ui/canvas.h"
#include "engine/ui/text.h"

namespace engine::ui {

class UiDemo : public Component {
public:
    Handle<Text> message;
    Handle<Text> valueText;
    Handle<CanvasGroup> fadingGroup;
    float fadeSeconds = 1.5f;
    float lowestAlpha = 0.15f;
    int clicks = 0;

    void addClick();
    void say(const std::string& text);
    void choose(int index);
    void showValue(float value);
    void toggleFade();

    void start() override;
    static void reflect(TypeBuilder<UiDemo>& t);

private:
    Sequence fade();
    SequenceId fading_ = 0;
};

}  // namespace engine::ui
