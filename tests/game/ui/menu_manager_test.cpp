// The campaign HUD: the victory arithmetic and progress, buying coins with diamonds, the
// diamond counter against the bonus paid straight into the store, pause and the loads.
#include <gtest/gtest.h>

#include "engine/content/scenes.h"
#include "engine/prefs/prefs.h"
#include "tests/support/hud_world.h"

using namespace Vexhold;

namespace {

// Drives one campaign HUD per test by calling its button and result methods directly, then
// compares panels, texts, stored preferences and the clock. Three holders share state here: the
// preference store, the counter's own copy of the diamonds, and the controller's coins. Stored
// values are written before the first frame or the call that reads them, and game time advances
// only through the frames a test runs. Delays are checked from both sides, once just before they
// end and once just after. The second fixture reuses all this over a small build list, to see
// which scene follows.
class Hud : public testing_support::HudWorld {
protected:
    // The default of -1 cannot be confused with a stored 0, so a check can tell a key never
    // written from one holding zero.
    int stored(const char* key, int def = -1) { return engine::prefs().getInt(key, def); }
};

// One row of the victory table: the store before the call, then the texts and stored values
// expected after it. Levels are zero-based here, while headline and progress count from one, so
// level 5 reads LEVEL 6 PASSED.
struct VictoryCase {
    int level;
    int levelMaxBefore;  // -1: absent
    int diamondsBefore;  // -1: absent
    const char* bonus;
    const char* offer;
    const char* headline;
    int diamondsAfter;
    int levelMaxAfter;
};

TEST_F(Hud, VictoryPaysTheBonusAndAdvancesTheProgress) {
    const VictoryCase cases[] = {
        {0, -1, -1, "+ 2", "+ 9", "LEVEL 1 PASSED", 12, 1},  // the starting 10 and the bonus
        {5, 9, 30, "+ 7", "+ 11", "LEVEL 6 PASSED", 37, 9},
        {7, 3, 0, "+ 9", "+ 12", "LEVEL 8 PASSED", 9, 8},
    };
    Ek_MenuManager& m = hud();
    frames(1);
    for (const VictoryCase& c : cases) {
        SCOPED_TRACE(c.level);
        engine::prefs().deleteAll();
        engine::prefs().setInt("level", c.level);
        if (c.levelMaxBefore >= 0) engine::prefs().setInt("level_max", c.levelMaxBefore);
        if (c.diamondsBefore >= 0) engine::prefs().setInt("diamond", c.diamondsBefore);
        m.Panel_Victory->setActive(false);
        m.Mobile_Joystick->setActive(true);
        m.Victory();
        EXPECT_EQ(m.txtDiamonBonus->text, c.bonus);
        EXPECT_EQ(m.txtDiamond_Bonus_In_btnAds_Victory->text, c.offer);
        EXPECT_EQ(m.txtLevelPass->text, c.headline);
        EXPECT_EQ(m.Diamond_Bonus, c.level + 2);
        EXPECT_EQ(stored("diamond"), c.diamondsAfter);
        EXPECT_EQ(stored("level"), c.level + 1);
        EXPECT_EQ(stored(GLOBAL_VALUE::levelUnlockKey(c.level + 1).c_str()), 1);
        EXPECT_EQ(stored("level_max"), c.levelMaxAfter);
        EXPECT_TRUE(m.Panel_Victory->activeSelf());
        EXPECT_FALSE(m.Mobile_Joystick->activeSelf());
    }
}

// A defeat must not write progress: level and diamonds keep their values, and level_max reads -1
// because the key was never created.
TEST_F(Hud, DefeatShowsItsPanelAndLeavesProgressAlone) {
    Ek_MenuManager& m = hud();
    engine::prefs().setInt("level", 4);
    engine::prefs().setInt("diamond", 12);
    frames(1);
    m.Gameover();
    EXPECT_TRUE(m.Panel_Gameover->activeSelf());
    EXPECT_EQ(state(m.Panel_Gameover.get()), "In");
    EXPECT_FALSE(m.Panel_Victory->activeSelf());
    EXPECT_FALSE(m.Mobile_Joystick->activeSelf());
    EXPECT_EQ(stored("level"), 4);
    EXPECT_EQ(stored("diamond"), 12);
    EXPECT_EQ(stored("level_max"), -1);
}

TEST_F(Hud, TheCounterNeverWritesBackACountWithoutTheVictoryBonus) {
    engine::prefs().setInt("diamond", 30);
    Ek_Diamond& d = counter();
    Ek_MenuManager& m = hud();
    frames(1);
    EXPECT_EQ(d.diamond, 30);
    EXPECT_EQ(d.txtDiamond->text, ": 30");
    m.Victory();  // + 2 straight into the store
    EXPECT_EQ(stored("diamond"), 32);
    // The counter showed 30 before the bonus went past it. Spending has to start from the stored
    // 32, giving 22; starting from its own 30 would give 20 and lose the two bonus diamonds.
    d.Add_Diamond(-10);
    EXPECT_EQ(stored("diamond"), 22);
    EXPECT_EQ(d.diamond, 22);
    EXPECT_EQ(d.txtDiamond->text, ": 22");
}

TEST_F(Hud, OnAnEmptyStoreTheCounterVictoryAndPurchasesShareOneBalance) {
    Ek_MenuManager& m = hud();
    Ek_Diamond& d = counter();
    frames(1);
    EXPECT_EQ(d.txtDiamond->text, ": 10");
    EXPECT_EQ(stored("diamond"), 10);  // the shown 10 exists in the store
    m.Victory();
    EXPECT_EQ(stored("diamond"), 12);
    EXPECT_EQ(d.txtDiamond->text, ": 12");  // the counter shows the bonus at once
    m.btnChoose_Gem_Video();
    m.btnUse_Gem();  // "Pay 10 diamonds" with 12
    EXPECT_EQ(stored("diamond"), 2);
    EXPECT_EQ(d.txtDiamond->text, ": 2");
    EXPECT_EQ(state(m.Panel_Choose_Gem_Ads.get()), "Out");
}

TEST_F(Hud, ReplayAfterAVictoryPlaysTheLevelJustWonAndKeepsTheUnlocks) {
    engine::prefs().setInt("level", 3);
    engine::prefs().setInt("level_max", 6);
    Ek_MenuManager& m = hud();
    frames(1);
    m.Victory();
    EXPECT_EQ(stored("level"), 4);  // Next level would open level index 4
    m.btnReplayLevel();
    EXPECT_EQ(stored("level"), 3);
    EXPECT_EQ(stored("level4"), 1);
    EXPECT_EQ(stored("level_max"), 6);
}

TEST_F(Hud, UseGemWithExactlyTheAmountSpendsItAndClosesThePanel) {
    Ek_MenuManager& m = hud();
    Ek_Diamond& d = counter();
    // Exactly the price is the lowest balance that may pay, so this catches a comparison that
    // demands more than the amount.
    engine::prefs().setInt("diamond", m.Gem_Amount);
    frames(1);
    m.btnChoose_Gem_Video();
    EXPECT_TRUE(m.Panel_Choose_Gem_Ads->activeSelf());
    EXPECT_EQ(state(m.Panel_Choose_Gem_Ads.get()), "In");
    m.btnUse_Gem();
    EXPECT_TRUE(logged("btnUse Gem"));
    EXPECT_EQ(stored("diamond"), 0);
    EXPECT_EQ(d.diamond, 0);
    EXPECT_EQ(state(m.Panel_Choose_Gem_Ads.get()), "Out");
    EXPECT_TRUE(m.Panel_Choose_Gem_Ads->activeSelf());  // played out, not switched off
}

TEST_F(Hud, UseGemWithOneDiamondTooFewChangesNothing) {
    Ek_MenuManager& m = hud();
    Ek_Diamond& d = counter();
    // One below the price is the other side of that boundary: store and counter stay equal, and
    // the panel remains in its "In" state so the player can still choose.
    engine::prefs().setInt("diamond", m.Gem_Amount - 1);
    frames(1);
    m.btnChoose_Gem_Video();
    m.btnUse_Gem();
    EXPECT_EQ(stored("diamond"), m.Gem_Amount - 1);
    EXPECT_EQ(d.diamond, m.Gem_Amount - 1);
    EXPECT_EQ(state(m.Panel_Choose_Gem_Ads.get()), "In");
}

TEST_F(Hud, PauseHoldsGameTimeAndResumeRestoresIt) {
    Ek_MenuManager& m = hud();
    frames(1);
    EXPECT_EQ(m.txtCurrentLevel->text, "Level : 1");
    m.btnPause();
    EXPECT_TRUE(m.Panel_Pause->activeSelf());
    EXPECT_EQ(state(m.Panel_Pause.get()), "In");
    // Exact equality is meant: a second of frames under pause must add nothing at all to game
    // time.
    const double t = world.clock().time;
    seconds(1);
    EXPECT_EQ(world.clock().time, t);
    m.btnResumeGame();
    EXPECT_FALSE(m.Panel_Pause->activeSelf());
    EXPECT_EQ(world.clock().timeScale, 1);
}

TEST_F(Hud, UseGemPaysTheCoinsAfterTheDelayAndUnderPauseOnlyOnceResumed) {
    CharacterPlacement& cp = controller();
    Ek_MenuManager& m = hud();
    counter();
    // Each purchase costs 10 here, so 25 diamonds cover both: 15 remain after the first and 5
    // after the second.
    engine::prefs().setInt("diamond", 25);
    frames(1);
    const int coins = cp.coins;
    m.btnUse_Gem();
    // The two waits bracket the payment: nothing after 1.05 s, 150 coins by 1.15 s.
    seconds(1.05f);
    EXPECT_EQ(cp.coins, coins);
    seconds(0.1f);
    EXPECT_EQ(cp.coins, coins + 150);

    // The payment waits on game time while the diamonds go immediately. Three seconds of paused
    // frames therefore bring no coins, and after resuming the whole delay still has to run.
    m.btnPause();
    m.btnUse_Gem();
    EXPECT_EQ(engine::prefs().getInt("diamond", 0), 5);  // spent at once
    seconds(3);
    EXPECT_EQ(cp.coins, coins + 150);
    m.btnResumeGame();
    seconds(1.05f);
    EXPECT_EQ(cp.coins, coins + 150);
    seconds(0.1f);
    EXPECT_EQ(cp.coins, coins + 300);
    EXPECT_EQ(cp.coinsText->text, std::to_string(coins + 300));
}

TEST_F(Hud, VideoButtonsNeedTheServiceAndStoreTheirCodeFirst) {
    Ek_MenuManager& m = hud();
    Ek_Diamond& d = counter();
    frames(1);
    // The 7 is a marker that no press may overwrite while the service is absent; a button storing
    // its code before checking for the service would change it.
    GLOBAL_VALUE::ChooseReward(7);
    m.btnVideoReward();
    d.btn_AddDiamon_Reward();
    d.btn_AddDiamon_Reward_Victory();
    EXPECT_EQ(GLOBAL_VALUE::ChooseReward(), 7);  // no service: nothing at all
    EXPECT_TRUE(world.find("imgChoe_MoreDiamond"));
    ads();
    seconds(1);
    d.btn_AddDiamon_Reward_Victory();
    EXPECT_EQ(GLOBAL_VALUE::ChooseReward(), 3);
    EXPECT_FALSE(world.find("imgChoe_MoreDiamond"));
    EXPECT_TRUE(network->showing());
}

// Scene loads against a small build list: Menu, Level A, Level B, End screen.
class HudLoads : public Hud {
protected:
    // The content root outlives a fixture, so the destructor puts the usual one back for the tests
    // that follow.
    HudLoads() { engine::content().setRoot(VEXHOLD_TEST_FIXTURES_DIR "/hud"); }
    ~HudLoads() override { engine::content().setRoot(VEXHOLD_TEST_CONTENT_DIR); }
    // Sets only the active name and index, without loading the scene's objects. A test that must
    // prove a real load therefore looks for an object from the scene file.
    void enter(const char* scene) { world.setActiveScene(scene, engine::scenes::buildIndexOf(scene)); }
    std::string scene() const { return world.activeSceneName(); }
};

TEST_F(HudLoads, MenuAndResetRestoreTheTimeScaleFromThePause) {
    enter("Level B");
    Ek_MenuManager& m = hud();
    frames(1);
    m.btnPause();
    m.btnGo_Menu();
    EXPECT_EQ(world.clock().timeScale, 1);
    frames(1);
    EXPECT_EQ(scene(), "Menu");

    enter("Level B");
    Ek_MenuManager& again = hud();
    frames(1);
    again.btnPause();
    again.btnResetGame();
    EXPECT_EQ(world.clock().timeScale, 1);
    frames(1);
    EXPECT_EQ(scene(), "Level B");
    // The name was already Level B before the reset, so only the marker object shows that the
    // scene was loaded again.
    EXPECT_TRUE(world.find("Level B marker"));
}

TEST_F(HudLoads, NextLevelFadesThenLoadsTheStoredLevelOrTheEndScreen) {
    struct Case {
        int storedLevel;
        const char* scene;
    };
    // The stored number is not used as a build index: 1 leads to Level B, although index 1 is
    // Level A, and 2 leads back to Level A. From 3 on the end screen follows, however large the
    // number.
    const Case cases[] = {{1, "Level B"}, {2, "Level A"}, {3, "End screen"}, {40, "End screen"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.storedLevel);
        enter("Level A");
        // Clears what the previous round left, so that each case works with its own controller and
        // HUD.
        world.unloadScene();
        CharacterPlacement& cp = controller();
        Ek_MenuManager& m = hud();
        frames(1);
        engine::prefs().setInt("level", c.storedLevel);
        m.btnNextLevel();
        // The load falls between the 28th and the 32nd frame at normal speed.
        frames(28);
        EXPECT_EQ(scene(), "Level A");
        frames(4);
        EXPECT_EQ(scene(), c.scene);
        (void)cp;
    }
}

TEST_F(HudLoads, TheFadeWaitFollowsTheBattleSpeed) {
    enter("Level A");
    controller();
    Ek_MenuManager& m = hud();
    frames(1);
    engine::prefs().setInt("level", 1);
    world.clock().timeScale = 2;
    m.btnNextLevel();
    EXPECT_EQ(world.clock().timeScale, 2);  // no change of speed
    // At double speed the same wait takes half the frames, so the window moves from 28 to 32 down
    // to 14 to 16.
    frames(14);
    EXPECT_EQ(scene(), "Level A");
    frames(2);
    EXPECT_EQ(scene(), "Level B");
}

TEST_F(HudLoads, TheMenuExitLoadsTheFirstSceneWhateverTheLevel) {
    enter("Level B");
    CharacterPlacement& cp = controller();
    frames(1);
    // With this level stored, the next-level button would lead to Level A; the menu exit must
    // ignore it and take index 0.
    engine::prefs().setInt("level", 2);
    cp.menu();
    frames(1);
    EXPECT_EQ(scene(), "Menu");
    EXPECT_EQ(world.activeSceneIndex(), 0);
}

}  // namespace
