/*
 * Runs a demo panel: it counts clicks, writes results into two labels and keeps a canvas group
 * fading. start() launches the fade and stores its id in fading_, which toggleFade() reads to
 * choose between stopping and starting. The labels are reached through handles, so an unset one
 * just means that nothing is written.
 */
#include "engine/ui/ui_demo.h"

#include <fmt/format.h>

#include <cmath>

#include "engine/content/registry.h"
#include "engine/core/world.h"

namespace engine::ui {

// The names given to method() are what a binding's "method" must match.
void UiDemo::reflect(TypeBuilder<UiDemo>& t) {
    t.field("message", &UiDemo::message)
        .field("valueText", &UiDemo::valueText)
        .field("fadingGroup", &UiDemo::fadingGroup)
        .field("fadeSeconds", &UiDemo::fadeSeconds)
        .field("lowestAlpha", &UiDemo::lowestAlpha)
        .field("clicks", &UiDemo::clicks)
        .method("addClick", &UiDemo::addClick)
        .method("say", &UiDemo::say)
        .method("choose", &UiDemo::choose)
        .method("showValue", &UiDemo::showValue)
        .method("toggleFade", &UiDemo::toggleFade);
}

void UiDemo::addClick() {
    ++clicks;
    say(fmt::format("Clicked {} time{}", clicks, clicks == 1 ? "" : "s"));
}

void UiDemo::say(const std::string& text) {
    if (Text* t = message.get()) t->text = text;
}

void UiDemo::choose(int index) { say(fmt::format("Option {} chosen", index)); }

void UiDemo::showValue(float value) {
    if (Text* t = valueText.get()) t->text = fmt::format("Value: {}", value);
}

void UiDemo::start() { fading_ = startSequence(fade()); }

void UiDemo::toggleFade() {
    if (fading_) {
        stopSequence(fading_);
        fading_ = 0;
        // Stopping can catch the fade at a low point, so the group is put back to fully opaque.
        if (CanvasGroup* g = fadingGroup.get()) g->alpha = 1;
    } else {
        fading_ = startSequence(fade());
    }
}

Sequence UiDemo::fade() {
    // Alpha follows a cosine between 1 and lowestAlpha, one full swing per 2 * fadeSeconds.
    const double begun = gameClock().time;
    while (true) {
        // Fetched again each frame, because the group may be gone after the wait.
        CanvasGroup* g = fadingGroup.get();
        if (!g) co_return;
        // The floor of 0.05 prevents a division by zero. With the default 1.5 and 0.15, alpha is 1
        // at 0 s, 0.575 at 0.75 s, 0.15 at 1.5 s and 1 again at 3 s.
        const double phase = (gameClock().time - begun) / std::max(0.05f, fadeSeconds) * 3.14159265358979;
        g->alpha = lowestAlpha + (1 - lowestAlpha) * float(0.5 + 0.5 * std::cos(phase));
        co_await nextFrame();
    }
}

}  // namespace engine::ui
