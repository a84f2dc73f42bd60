// The fly-in panels: the unlock panels over their background and the animated pause,
// whose stop waits for the panel to fly in.
#include <gtest/gtest.h>

#include "engine/ui/text.h"
#include "game/data/GLOBAL_VALUE.h"
#include "game/sandbox/Panel_Fly_Controler.h"
#include "tests/support/battle_world.h"

using namespace Vexhold;
using engine::Object;

namespace {

class FlyPanels : public testing_support::BattleWorld {
protected:
    FlyPanels() {
        Object& o = world.createObject("Fly panels");
        o.setActive(false);
        p = &o.addComponent<Panel_Fly_Controler>();
        p->Panel_Background = world.createObject("Background", &o);
        p->Panel_CharLevel = world.createObject("Level", &o);
        p->txtPanel_CharLevel = &world.createObject("Text", p->Panel_CharLevel.get()).addComponent<engine::ui::Text>();
        p->Panel_Pause = world.createObject("Pause", &o);
        for (auto* h : {&p->Panel_Background, &p->Panel_CharLevel, &p->Panel_Pause}) (*h)->setActive(false);
        o.setActive(true);
        frames(1);
    }
    ~FlyPanels() override { world.clock().timeScale = 1; }
    float scale() const { return world.clock().timeScale; }
    bool pauseShown() const { return p->Panel_Pause->activeSelf() && p->Panel_Background->activeSelf(); }
    Panel_Fly_Controler* p = nullptr;
};

TEST_F(FlyPanels, TheLevelNoticeShowsOverTheBackground) {
    p->Show_Panel_CharLevel(3);
    EXPECT_TRUE(p->Panel_Background->activeSelf());
    EXPECT_TRUE(p->Panel_CharLevel->activeSelf());
    EXPECT_EQ(p->txtPanel_CharLevel->text, "Level 3");
    p->btnExit();
    frames(30);
    EXPECT_EQ(scale(), 1);  // unlock panels leave the clock alone
    p->Disable_All_Panel();
    EXPECT_FALSE(p->Panel_Background->activeSelf());
    EXPECT_FALSE(p->Panel_CharLevel->activeSelf());
}

TEST_F(FlyPanels, ThePauseStopsTheGameOnceThePanelHasFlownIn) {
    p->btnPause_Game();
    EXPECT_TRUE(pauseShown());
    frames(30);  // 0.5 s
    EXPECT_EQ(scale(), 1);
    frames(8);
    EXPECT_EQ(scale(), 0);
    p->btnResume();
    EXPECT_EQ(scale(), 1);
    frames(20);  // 0.33 s: still flying out
    EXPECT_TRUE(pauseShown());
    frames(6);
    EXPECT_FALSE(p->Panel_Pause->activeSelf());
    EXPECT_FALSE(p->Panel_Background->activeSelf());
}

TEST_F(FlyPanels, AResumeWhileThePanelFliesInLeavesTheGameRunning) {
    p->btnPause_Game();
    frames(18);  // 0.3 s
    p->btnResume();
    frames(120);
    EXPECT_EQ(scale(), 1);
    EXPECT_FALSE(p->Panel_Pause->activeSelf());
}

TEST_F(FlyPanels, APauseWhileThePanelFliesOutKeepsItShown) {
    p->btnPause_Game();
    frames(40);
    p->btnResume();
    frames(12);
    p->btnPause_Game();
    frames(60);
    EXPECT_TRUE(pauseShown());
    EXPECT_EQ(scale(), 0);
}

TEST_F(FlyPanels, AtDoubleSpeedThePauseComesSoonerAndResumeIsNormalSpeed) {
    world.clock().timeScale = 2;
    p->btnPause_Game();
    frames(17);  // 0.283 s of real time
    EXPECT_EQ(scale(), 2);
    frames(2);
    EXPECT_EQ(scale(), 0);
    p->btnResume();
    EXPECT_EQ(scale(), 1);
}

TEST_F(FlyPanels, TheVideoUnlockStoresItsCodeAndFliesOutWithoutAnAdService) {
    GLOBAL_VALUE::ChooseReward(2);
    p->btnCharAds_unlock();
    EXPECT_EQ(GLOBAL_VALUE::ChooseReward(), 5);
}

}  // namespace
