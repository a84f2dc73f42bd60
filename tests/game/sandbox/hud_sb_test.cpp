// The sandbox HUD: the two coin numbers, the result shown once, and buying coins with
// diamonds.
#include <gtest/gtest.h>

#include "engine/prefs/prefs.h"
#include "tests/game/sandbox/sandbox_world.h"

using namespace Vexhold;
using engine::Object;

namespace {

// Calls the HUD methods directly and reads the outcome from the two labels, the controller's coins
// and the stored keys. Each test calls sandbox() before it touches the HUD or its labels. Time
// passes through frames(), 60 to the second, and the destructor restores the normal time scale.
class SandboxHud : public testing_support::SandboxWorld {
protected:
    ~SandboxHud() override { world.clock().timeScale = 1; }
};

TEST_F(SandboxHud, MinusOneLeavesTheStoredBalanceAsItWas) {
    sandbox();
    hud->UpdateCoin_SB(380, -1);
    EXPECT_EQ(budgetText->text, "380");
    EXPECT_EQ(storedText->text, "460");
    hud->UpdateCoin_SB(200, 900);
    EXPECT_EQ(budgetText->text, "200");
    EXPECT_EQ(storedText->text, "900");
}

// The second call reports the opposite winner and must change nothing.
TEST_F(SandboxHud, TheResultShowsOnceWithExactlyOneWinner) {
    sandbox();
    Object& panel = world.createObject("Result");
    Object& red = world.createObject("Red Win", &panel);
    Object& blue = world.createObject("Blue Win", &panel);
    panel.setActive(false);
    hud->Panel_GameFinished = panel;
    hud->GameFinished(true);
    EXPECT_TRUE(panel.activeSelf());
    EXPECT_TRUE(red.activeSelf());
    EXPECT_FALSE(blue.activeSelf());
    hud->GameFinished(false);
    EXPECT_TRUE(red.activeSelf());
    EXPECT_FALSE(blue.activeSelf());
}

// Ten diamonds buy 100 coins. The diamonds go at once, but the coins arrive between frame 60 and
// frame 68.
TEST_F(SandboxHud, DiamondsBuyCoinsForGoodAfterTheDelay) {
    engine::prefs().setInt("diamond", 10);
    auto& c = sandbox();
    hud->btnUse_Gem();
    EXPECT_EQ(engine::prefs().getInt("diamond", -1), 0);
    frames(60);  // 1 s
    EXPECT_EQ(c.coins, 460);
    frames(8);
    EXPECT_EQ(c.coins, 560);
    EXPECT_EQ(GLOBAL_VALUE::coins_SB(), 560);
    EXPECT_EQ(storedText->text, "560");
}

TEST_F(SandboxHud, TooFewStoredDiamondsBuyNothing) {
    for (int stored : {9, 0}) {
        SCOPED_TRACE(stored);
        engine::prefs().deleteAll();
        engine::prefs().setInt("diamond", stored);
        auto& c = sandbox();
        hud->btnUse_Gem();
        frames(90);
        EXPECT_EQ(c.coins, 460);
        EXPECT_EQ(engine::prefs().getInt("diamond", -1), stored);
        for (auto& r : world.roots()) world.destroy(*r);
        frames(1);
    }
}

TEST_F(SandboxHud, AnEmptyStoreBuysWithTheStartingDiamondsTheCounterShows) {
    auto& c = sandbox();
    hud->btnUse_Gem();
    EXPECT_EQ(engine::prefs().getInt("diamond", -1), 0);  // the starting 10 spent
    frames(90);
    EXPECT_EQ(c.coins, 560);
}

// The payment delay runs on game time: 200 paused frames bring nothing, while 70 after resuming
// are enough. The diamonds are taken even during the pause.
TEST_F(SandboxHud, BoughtCoinsWaitForTheGameToResume) {
    engine::prefs().setInt("diamond", 25);
    auto& c = sandbox();
    hud->btnPause();
    hud->btnUse_Gem();
    EXPECT_EQ(engine::prefs().getInt("diamond", -1), 15);
    frames(200);
    EXPECT_EQ(c.coins, 460);
    hud->btnResumeGame();
    frames(70);
    EXPECT_EQ(c.coins, 560);
}

}  // namespace
