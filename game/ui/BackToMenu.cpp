/*
 * Fires the fade trigger, waits half a second and loads scene index 0; without an animator the
 * wait and the load still happen.
 */
#include "game/ui/BackToMenu.h"

#include "engine/content/registry.h"
#include "engine/content/scenes.h"

namespace Vexhold {

void BackToMenu::reflect(engine::TypeBuilder<BackToMenu>& t) {
    t.field("transition", &BackToMenu::transition).method("back", &BackToMenu::back);
}

void BackToMenu::back() { startSequence(goBack()); }

engine::Sequence BackToMenu::goBack() {
    if (transition) transition->setTrigger("fade");
    co_await engine::waitSeconds(0.5);
    engine::scenes::load(0);
}

}  // namespace Vexhold
