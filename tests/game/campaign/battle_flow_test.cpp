// The battle: the start and its refusal, the end detection, the battle bar, the speed
// and the strength history the result panels draw.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/prefs/prefs.h"
#include "tests/support/hud_world.h"

using namespace Vexhold;

namespace {

// One frame runs before each test body, so a test acts on a controller and a HUD that have already
// stepped once.
class Battle : public testing_support::HudWorld {
protected:
    Battle() {
        cp = &controller();
        m = &hud();
        frames(1);
    }
    float bar() const { return cp->battleIndicator->fillAmount; }
    // Enlists units straight in the controller's list, without placeUnit, so no coin, grid or
    // spacing rule applies. It appends, so a test that starts several battles has to clear the
    // list between them.
    void place(const std::vector<engine::Object*>& knights) {
        for (auto* k : knights) cp->placedUnits.emplace_back(k);
    }
    CharacterPlacement* cp = nullptr;
    Ek_MenuManager* m = nullptr;
};

TEST_F(Battle, StartIsRefusedWithoutAKnightAndChangesNothing) {
    units("Enemy", 3);
    // The second round shows that a refused start leaves nothing behind. Forty frames outlast the
    // half second after which a real start shows the battle HUD, so a late reaction would be
    // caught too.
    for (int i = 0; i < 2; ++i) {
        cp->startBattle();
        frames(40);
        EXPECT_FALSE(cp->battleStarted);
        EXPECT_FALSE(cp->gamePanel->getBool("show"));
        EXPECT_FALSE(cp->leftPanelAnimator->getBool("hide panel"));
        EXPECT_TRUE(cp->NomalCamera->activeSelf());
        EXPECT_FALSE(cp->Mobile_Manager->child(0)->activeSelf());
    }
    EXPECT_FALSE(m->Panel_Gameover->activeSelf());
}

TEST_F(Battle, StartSwitchesCamerasAndShowsTheBattleHudAfterHalfASecond) {
    place(units("Knight", 1));
    units("Enemy", 10);
    engine::Object& border = world.createObject("3D grid Border");
    cp->border = &border;
    // The handle turns false once the object is destroyed, which the plain reference could not
    // tell.
    engine::Handle<engine::Object> borderHandle(&border);
    cp->startBattle();
    EXPECT_TRUE(cp->battleStarted);
    EXPECT_FALSE(cp->NomalCamera->activeSelf());
    EXPECT_TRUE(cp->Mobile_Manager->child(0)->activeSelf());
    EXPECT_TRUE(cp->Mobile_Manager->child(1)->activeSelf());
    EXPECT_TRUE(cp->leftPanelAnimator->getBool("hide panel"));
    EXPECT_FALSE(cp->grid->getBool("show"));
    frames(1);
    EXPECT_FALSE(borderHandle);
    // With the frame above this makes 28 since the start, just short of the half second; the four
    // after it pass it.
    frames(27);
    EXPECT_FALSE(cp->gamePanel->getBool("show"));
    frames(4);
    EXPECT_TRUE(cp->gamePanel->getBool("show"));
    EXPECT_TRUE(cp->buttonsAnimator->getBool("hide"));
    EXPECT_FALSE(cp->leftPanelAnimator->object().activeSelf());
}

TEST_F(Battle, TheBarGlidesTowardTheKnightShareAndNeverPassesIt) {
    place(units("Knight", 1));
    units("Enemy", 10);
    // Starting well above the share of 1/11, about 0.091, leaves the bar room to glide down at 0.1
    // a second.
    cp->battleIndicator->fillAmount = 0.5f;
    cp->startBattle();
    EXPECT_NEAR(cp->BattleStatus(), 1.f / 11, 1e-6);
    seconds(1);
    EXPECT_NEAR(bar(), 0.5f - 0.1f, 0.002f);
    seconds(3);
    EXPECT_NEAR(bar(), 0.1f, 0.002f);
    // The fifth second would carry the bar from 0.1 to 0, but it has to stop at 0.091.
    seconds(1);
    EXPECT_FLOAT_EQ(bar(), 1.f / 11);  // reached, and never passed
    seconds(2);
    EXPECT_FLOAT_EQ(bar(), 1.f / 11);
}

TEST_F(Battle, TheBarFollowsTheGameClock) {
    // Three knights of four units make a share of 0.75, so here the bar rises from 0.5.
    place(units("Knight", 3));
    units("Enemy", 1);
    cp->battleIndicator->fillAmount = 0.5f;
    cp->startBattle();
    world.clock().timeScale = 0;
    seconds(2);
    EXPECT_FLOAT_EQ(bar(), 0.5f);
    // seconds() counts unscaled time: half a second at double speed is one game second, worth 0.1
    // on the bar.
    world.clock().timeScale = 2;
    seconds(0.5f);
    EXPECT_NEAR(bar(), 0.6f, 0.002f);
}

// One way for the battle to end. Victory needs the enemies gone and a knight left, so losing both
// sides in one frame is a defeat.
struct EndCase {
    const char* name;
    bool knightsGone, enemiesGone;
    bool victory;
};

TEST_F(Battle, TheFirstFrameWithASideGoneEndsTheBattleOnce) {
    const EndCase cases[] = {
        {"knights gone", true, false, false},
        {"enemies gone", false, true, true},
        {"both gone in one frame", true, true, false},
    };
    for (const EndCase& c : cases) {
        SCOPED_TRACE(c.name);
        engine::prefs().setInt("level", 0);
        engine::prefs().deleteKey("diamond");
        m->Panel_Victory->setActive(false);
        m->Panel_Gameover->setActive(false);
        cp->placedUnits.clear();
        auto knights = units("Knight", 2);
        auto enemies = units("Enemy", 2);
        place(knights);
        cp->startBattle();
        frames(5);
        if (c.knightsGone) kill(knights);
        if (c.enemiesGone) kill(enemies);
        frames(1);
        EXPECT_FALSE(cp->battleStarted);
        EXPECT_EQ(m->Panel_Victory->activeSelf(), c.victory);
        EXPECT_EQ(m->Panel_Gameover->activeSelf(), !c.victory);
        EXPECT_EQ(engine::prefs().getInt("level", 0), c.victory ? 1 : 0);
        EXPECT_EQ(engine::prefs().getInt("diamond", 0), c.victory ? 12 : 0);  // the starting 10 and the bonus
        EXPECT_EQ(logged("Show normal ads"), !c.victory);
        EXPECT_FALSE(cp->gamePanel->getBool("show"));
        frames(30);  // no second result
        EXPECT_EQ(engine::prefs().getInt("level", 0), c.victory ? 1 : 0);
        kill(knights);
        kill(enemies);
        logs.lines.clear();
    }
}

TEST_F(Battle, AfterTheResultTheBarRunsOutToTheWinner) {
    auto knights = units("Knight", 2);
    auto enemies = units("Enemy", 2);
    place(knights);
    cp->startBattle();
    frames(2);
    kill(enemies);
    frames(1);
    // The bar has already moved during the battle frames, so the run-out is measured from here.
    const float atEnd = bar();
    seconds(0.5f);
    // Half a second adds 0.25: after the result the bar runs at 0.5 a second, five times its
    // battle speed, until it stops at 1.
    EXPECT_NEAR(bar(), atEnd + 0.25f, 0.01f);
    seconds(2);
    EXPECT_FLOAT_EQ(bar(), 1);

    // A defeat drains it.
    cp->battleIndicator->fillAmount = 0.6f;
    // Now neither side has a unit, and the bar turns toward 0, in line with a double loss being a
    // defeat.
    kill(knights);
    seconds(0.5f);
    EXPECT_NEAR(bar(), 0.35f, 0.01f);
    seconds(2);
    EXPECT_FLOAT_EQ(bar(), 0);
}

TEST_F(Battle, EndStopsTheMusic) {
    engine::Object& themes = world.createObject("Sound Themes");
    auto& music = themes.addComponent<engine::AudioSource>();
    place(units("Knight", 1));
    auto enemies = units("Enemy", 1);
    cp->startBattle();
    frames(2);
    kill(enemies);
    frames(1);
    EXPECT_FALSE(music.enabled());
}

TEST_F(Battle, SpeedChoicesSetTheTimeScaleAndTheVolume) {
    struct Case {
        int value;
        float scale, volume;
    };
    // Options 0 to 4 give half their index as the time scale, so 3 gives 1.5, and the volume drops
    // to 0 just where the scale is 0. The order matters: 7 follows 4 and is expected to show the
    // same scale of 2.
    const Case cases[] = {{2, 1, 1}, {0, 0, 0}, {1, 0.5f, 1}, {3, 1.5f, 1}, {4, 2, 1}, {7, 2, 1}, {0, 0, 0}, {-1, 0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        cp->speedSetting->setValueWithoutNotify(0);
        if (c.value >= 0 && c.value < 5) cp->speedSetting->setValueWithoutNotify(c.value);
        // Values outside the options reach the handler only from content bindings.
        if (c.value >= 5 || c.value < 0) {
            // Nine options make 7 a valid index while the handler runs; the list is cut back to
            // five before the next case.
            cp->speedSetting->options.resize(9);
            cp->speedSetting->setValueWithoutNotify(c.value < 0 ? 0 : c.value);
            if (c.value < 0) world.clock().timeScale = 0;
        }
        cp->setSpeed();
        EXPECT_FLOAT_EQ(world.clock().timeScale, c.scale);
        EXPECT_FLOAT_EQ(engine::Audio::volume(), c.volume);
        cp->speedSetting->options.resize(5);
    }
}

TEST_F(Battle, TheHistorySamplesBothSidesEveryGameSecond) {
    auto knights = units("Knight", 4);
    auto enemies = units("Enemy", 6);
    place(knights);
    cp->startBattle();
    // Samples fall at 0, 1 and 2 seconds, so index 2 still holds the full armies. The extra 0.05
    // puts the deaths below safely after that sample, and the one at index 3 is the first to show
    // them.
    seconds(2.05f);
    kill({knights[0]});
    kill({enemies[0], enemies[1], enemies[2]});
    seconds(1);
    // The last enemies fall between two full seconds. The history must still end on 0, so the end
    // of the battle adds its own sample.
    kill({enemies.begin() + 3, enemies.end()});
    frames(1);
    const BattleHistory& h = cp->battleHistory;
    ASSERT_GE(h.knights.size(), 4u);
    EXPECT_EQ(h.knights.front(), 4);
    EXPECT_EQ(h.enemies.front(), 6);
    EXPECT_EQ(h.knights[2], 4);
    EXPECT_EQ(h.enemies[3], 3);
    EXPECT_EQ(h.enemies.back(), 0);
    EXPECT_EQ(h.knightsLost(), 1);
    EXPECT_EQ(h.enemiesLost(), 6);
}

}  // namespace
