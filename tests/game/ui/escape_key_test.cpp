// Esc in a level opens the pause panel and a second Esc closes it.
#include <gtest/gtest.h>

#include "engine/input/input.h"
#include "game/campaign/Ek_MenuManager.h"
#include "tests/support/test_world.h"

namespace {

// Presses Esc through the injected input and watches the pause panel and the clock's time scale.
// The first tap opens the panel and stops time, the second undoes both, and a visible victory
// panel blocks the key.
class EscapeKey : public testing_support::WorldTest {
protected:
    // One full press and release. beginFrame clears the previous frame's key changes, so each
    // change is seen by one frame only and the next tap counts as a new press.
    void tap() {
        engine::Input& in = engine::Input::instance();
        in.beginFrame();
        in.injectKey("escape", true);
        frames(1);
        in.beginFrame();
        in.injectKey("escape", false);
        frames(1);
        in.beginFrame();
    }
};

TEST_F(EscapeKey, OpensAndClosesThePausePanelButNotOverAResult) {
    engine::Object& pause = world.createObject("Panel_Pause");
    pause.setActive(false);
    engine::Object& victory = world.createObject("Panel_Victory");
    victory.setActive(false);
    auto& m = world.createObject("HUD").addComponent<Vexhold::Ek_MenuManager>();
    m.Panel_Pause = &pause;
    m.Panel_Victory = &victory;
    frames(1);
    tap();
    EXPECT_TRUE(pause.activeSelf());
    EXPECT_EQ(world.clock().timeScale, 0);
    tap();
    EXPECT_FALSE(pause.activeSelf());
    EXPECT_EQ(world.clock().timeScale, 1);
    victory.setActive(true);
    tap();
    EXPECT_FALSE(pause.activeSelf());
    // The input is shared by the whole program, so its state is cleared for later tests.
    engine::Input::instance().reset();
}

}  // namespace
