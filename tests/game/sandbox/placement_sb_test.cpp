// Placing both sides in the sandbox: the halves, one unit per press, the money, the
// roster pairs and the battle's end.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/audio/audio.h"
#include "engine/prefs/prefs.h"
#include "engine/ui/dropdown.h"
#include "game/battle/Unit.h"
#include "game/sandbox/CharacterSelector_SB.h"
#include "game/sandbox/sandbox_rules.h"
#include "tests/game/sandbox/sandbox_world.h"

using namespace Vexhold;
using engine::Object;
using engine::Vec3;

namespace {

// Plays the sandbox through simulated presses on the ground and checks the placed units, the
// budget and the end of the battle. A test calls sandbox() first, picks a roster row with
// selectTroop() and then clicks. The x of the press decides the side, and the cost comes off
// `coins`, while the stored balance stays apart. startBattle() then wakes the units, and the
// result is read from a panel that the test hands to the HUD.
class SandboxPlacement : public testing_support::SandboxWorld {
protected:
    // Needs sandbox() to have run, since it uses `hud`. The children carry the names the tests
    // look up, and all start hidden, so a visible one was shown by the result.
    engine::Object& resultPanel() {
        engine::Object& panel = world.createObject("Result");
        world.createObject("Red Win", &panel).setActive(false);
        world.createObject("Blue Win", &panel).setActive(false);
        panel.setActive(false);
        hud->Panel_GameFinished = panel;
        return panel;
    }
};

TEST_F(SandboxPlacement, TheHalfOfThePressDecidesTheSide) {
    auto& c = sandbox();
    c.selectTroop(4);  // Militia, 20 coins
    click({10, 0, 0});
    click({-10, 0, 0});
    click({-10, 0, 6});
    EXPECT_EQ(count("Knight"), 1u);
    EXPECT_EQ(count("Enemy"), 2u);
    ASSERT_EQ(c.placedUnits.size(), 3u);
    EXPECT_EQ(c.placedUnits[0]->tag(), "Knight");
    EXPECT_EQ(c.placedUnits[1]->tag(), "Enemy");
    EXPECT_EQ(c.placedUnits[1]->name(), "Militia(Clone)");
    // Enemy-side units face the other way.
    auto facing = [](const Object& o) { return std::fmod(o.eulerAngles().y + 720, 360.f); };
    // Adding 720 before the fmod makes negative angles comparable: -90 becomes 630 and then 270,
    // and -270 becomes 450 and then 90.
    EXPECT_NEAR(facing(*c.placedUnits[0]), 270, 0.01);  // -90
    EXPECT_NEAR(facing(*c.placedUnits[1]), 90, 0.01);   // -270
    EXPECT_EQ(c.coins, 460 - 3 * 20);
}

TEST_F(SandboxPlacement, PressesInTheDeadCornersOrOnTheMiddleLinePlaceNothing) {
    struct Case {
        Vec3 at;
        sandbox::Half half;
        bool ignored;
    };
    // The half and the ignored areas are separate answers: {-20, 0, 20} belongs to the Enemy half
    // and is still ignored, while {0, 0, 5} is not ignored but has no half. The corners are not
    // mirrored, as {20, 0, 20} is accepted.
    const Case cases[] = {
        {{10, 0, 0}, sandbox::Half::Knight, false},  {{-10, 0, 0}, sandbox::Half::Enemy, false},
        {{0, 0, 5}, sandbox::Half::None, false},     {{10, 0, -25.5f}, sandbox::Half::Knight, true},
        {{-20, 0, 20}, sandbox::Half::Enemy, true},  {{-20, 0, 10}, sandbox::Half::Enemy, false},
        {{-12, 0, 20}, sandbox::Half::Enemy, false}, {{20, 0, 20}, sandbox::Half::Knight, false},
    };
    for (const Case& k : cases) {
        EXPECT_EQ(sandbox::halfOf(k.at), k.half) << k.at.x << ", " << k.at.z;
        EXPECT_EQ(sandbox::pressIgnoredAt(k.at), k.ignored) << k.at.x << ", " << k.at.z;
    }
    auto& c = sandbox();
    click({-20, 0, 20});
    click({10, 0, -26});
    EXPECT_TRUE(c.placedUnits.empty());
    click({-20, 0, 10});
    EXPECT_EQ(count("Enemy"), 1u);
}

TEST_F(SandboxPlacement, ADragPlacesOneUnitAndANewPressIsNeededForTheNext) {
    auto& c = sandbox();
    press({5, 0, 0});
    // Seven moves, from x = 7 to x = 19, all belong to the one press.
    for (float x = 7; x < 20; x += 2) moveHeld({x, 0, 0});
    EXPECT_EQ(c.placedUnits.size(), 1u);
    release();
    click({20, 0, 4});
    EXPECT_EQ(c.placedUnits.size(), 2u);
}

// The refused press at 8.5 lies 0.5 from the unit at 8. The later points have room, but the press
// is already spent.
TEST_F(SandboxPlacement, APressTooCloseToAUnitIsUsedUpEvenWhenMovingOn) {
    auto& c = sandbox();
    click({8, 0, 0});
    press({8.5f, 0, 0});  // within checkRange of the first unit
    moveHeld({14, 0, 0});
    moveHeld({18, 0, 0});
    release();
    EXPECT_EQ(c.placedUnits.size(), 1u);
}

TEST_F(SandboxPlacement, PlacingAndErasingMoveOnlyTheBudgetAndMoreCoinMovesBoth) {
    auto& c = sandbox();
    EXPECT_EQ(budgetText->text, "460");
    EXPECT_EQ(storedText->text, "460");
    c.selectTroop(6);  // Spearman, 50
    click({10, 0, 0});
    c.selectTroop(4);  // Militia, 20
    click({-10, 0, 0});
    // 460 - 50 - 20 = 390, and erasing the Militia below returns its 20.
    EXPECT_EQ(c.coins, 390);
    EXPECT_EQ(budgetText->text, "390");
    EXPECT_EQ(storedText->text, "460");
    EXPECT_EQ(engine::prefs().kindOf("coins_SB"), "");  // placing stores nothing
    c.erasingMode();
    frames(1);
    click({-10, 0, 0});
    frames(1);
    EXPECT_EQ(count("Enemy"), 0u);
    EXPECT_EQ(c.coins, 410);
    EXPECT_EQ(budgetText->text, "410");
    // Moving the budget away from the stored balance shows that 100 is added to each separately:
    // 300 becomes 400 and 460 becomes 560. Copying one over the other would fail.
    c.coins = 300;
    c.Ek_MoreCoin(100);
    EXPECT_EQ(GLOBAL_VALUE::coins_SB(), 560);
    EXPECT_EQ(c.coins, 400);
    EXPECT_EQ(budgetText->text, "400");
    EXPECT_EQ(storedText->text, "560");
}

// A unit may cost exactly what is left: 70 - 50 leaves 20, which refuses a second 50 but still
// pays for a 20.
TEST_F(SandboxPlacement, TheBudgetStartsAtTheStoredBalanceAndNeverGoesBelowZero) {
    engine::prefs().setInt("coins_SB", 70);
    auto& c = sandbox();
    EXPECT_EQ(c.coins, 70);
    EXPECT_EQ(storedText->text, "70");
    c.selectTroop(6);  // 50
    click({10, 0, 0});
    click({14, 0, 0});  // 20 left: refused
    EXPECT_EQ(c.coins, 20);
    c.selectTroop(4);  // exactly 20
    click({18, 0, 0});
    EXPECT_EQ(c.coins, 0);
    EXPECT_EQ(c.placedUnits.size(), 2u);
}

TEST_F(SandboxPlacement, AnErasedEnemyIsRefundedAtItsOwnRow) {
    auto& c = sandbox();
    c.selectTroop(3);  // Knight, 150
    click({-10, 0, 0});
    // Another row is selected before clearing, so the refund has to come from the unit's own row:
    // 310 + 150 = 460.
    c.selectTroop(0);
    EXPECT_EQ(c.coins, 310);
    EXPECT_EQ(c.unitIndex(c.placedUnits[0].get()), 3);
    c.clear();
    frames(1);
    EXPECT_EQ(c.coins, 460);
    EXPECT_TRUE(c.placedUnits.empty());
}

TEST_F(SandboxPlacement, TheSideSwitchShowsTheSideOfTheHalfAndFlipsOnAPress) {
    auto& c = sandbox();
    EXPECT_TRUE(c.placingKnights);
    pointAt({-10, 0, 0});
    frames(2);
    EXPECT_FALSE(c.placingKnights);
    // Checked with no frame in between, while the pointer still rests on the Enemy half.
    c.btnSwitchSide();
    EXPECT_TRUE(c.placingKnights);
    ASSERT_TRUE(c.currentDemoCharacter);
    EXPECT_EQ(c.currentDemoCharacter->name(), "demo");
}

// An enemy alone does not start a battle, and the refused start does no harm: once a Knight
// stands, the same call works and enables the Unit component on both sides.
TEST_F(SandboxPlacement, StartNeedsAKnightAndEndsWithTheSideLeft) {
    auto& c = sandbox();
    click({-10, 0, 0});
    c.startBattle();
    EXPECT_FALSE(c.battleStarted);
    click({10, 0, 0});
    c.startBattle();
    EXPECT_TRUE(c.battleStarted);
    EXPECT_TRUE(c.placedUnits[0]->getComponent<Unit>()->enabled());
    EXPECT_TRUE(c.placedUnits[1]->getComponent<Unit>()->enabled());
}

// With no enemy placed the battle does start, but it is over after one frame.
TEST_F(SandboxPlacement, OnlyKnightsOnTheFieldIsARedWinAndNoneIsABlueWin) {
    auto& c = sandbox();
    engine::Object& panel = resultPanel();
    click({10, 0, 0});
    c.startBattle();
    frames(1);
    EXPECT_FALSE(c.battleStarted);
    EXPECT_TRUE(panel.activeSelf());
    EXPECT_TRUE(panel.findChild("Red Win")->activeSelf());
    EXPECT_FALSE(panel.findChild("Blue Win")->activeSelf());
}

// With nobody left on either side both win conditions could apply, and the missing Knights decide.
TEST_F(SandboxPlacement, BothSidesGoneInOneFrameIsABlueWin) {
    auto& c = sandbox();
    engine::Object& panel = resultPanel();
    click({10, 0, 0});
    click({-10, 0, 0});
    c.startBattle();
    for (auto& h : c.placedUnits) world.destroy(*h);
    frames(2);
    EXPECT_TRUE(panel.findChild("Blue Win")->activeSelf());
    EXPECT_FALSE(panel.findChild("Red Win")->activeSelf());
}

TEST_F(SandboxPlacement, TheSpeedChoiceSetsTheClockAndMutesOnlyAPause) {
    auto& c = sandbox();
    auto& speed = world.createObject("Speed").addComponent<engine::ui::Dropdown>();
    speed.options = {"Pause", "Half", "Normal", "Fast", "Double", "Odd"};
    c.speedSetting = &speed;
    struct Case {
        int choice;
        float scale, volume;
    };
    // An unknown choice keeps the time scale it finds (here the pause before it).
    const Case cases[] = {{4, 2, 1}, {1, 0.5f, 1}, {3, 1.5f, 1}, {0, 0, 0}, {5, 0, 0}, {2, 1, 1}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.choice);
        // Sets the choice without its change callback, so the setSpeed() call below is what gets
        // tested.
        speed.setValueWithoutNotify(k.choice);
        c.setSpeed();
        EXPECT_FLOAT_EQ(world.clock().timeScale, k.scale);
        EXPECT_FLOAT_EQ(engine::Audio::volume(), k.volume);
    }
    // The volume is static, so it would stay with later tests if it were not put back.
    world.clock().timeScale = 1;
    engine::Audio::setVolume(1);
}

TEST_F(SandboxPlacement, WithTheGridOnOnlyTheSquareAroundThirtyTakesUnitsOnCellCentres) {
    auto data = levelData();
    data->grid = true;
    data->gridSize = 5;  // G = 10: x from 20 to 40, z from -10 to 10
    auto& c = sandbox(data);
    // The controller works with twice the data's gridSize.
    EXPECT_EQ(c.gridSize, 10);
    // Both points lie in a valid half but outside the square, so the grid alone refuses them.
    click({-25, 0, 0});
    click({10, 0, 0});
    EXPECT_TRUE(c.placedUnits.empty());
    click({25.6f, 0, 2.2f});
    ASSERT_EQ(c.placedUnits.size(), 1u);
    // Cells are 2 wide and start at x = 20 and z = -10: 25.6 falls in 24 to 26 with centre 25, and
    // 2.2 falls in 2 to 4 with centre 3.
    EXPECT_NEAR(c.placedUnits[0]->position().x, 25, 1e-3);
    EXPECT_NEAR(c.placedUnits[0]->position().z, 3, 1e-3);
}

}  // namespace
