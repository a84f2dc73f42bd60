// The campaign placement screen in a world: creation and the grid, the roster and its
// buttons, placing, erasing, turning and clearing, the side panel and the tabs.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/content/json.h"

#include "engine/anim/animator.h"
#include "engine/prefs/prefs.h"
#include "engine/render/mesh_renderer.h"
#include "engine/ui/button.h"
#include "engine/ui/event_system.h"
#include "engine/ui/effects.h"
#include "engine/ui/grid_layout.h"
#include "game/battle/Unit.h"
#include "game/campaign/CharacterSelector.h"
#include "tests/game/campaign/placement_screen.h"

using namespace Vexhold;
using engine::Object;
using engine::Vec3;
using placement_testing::PlacementScreen;

namespace {

class Creation : public PlacementScreen {};

TEST_F(Creation, GridOfTenMakesAHundredNamedCellsBehindTheArrowAndFortyBorderPosts) {
    CharacterPlacement& cp = open();
    EXPECT_EQ(cp.gridSize, 10);
    // Cells are 2 units wide, so ten of them span 20 units: x = 10 ... 30 and z = -10 ... 10. The
    // positions used throughout these tests build on this square.
    EXPECT_EQ(cp.gridCenter, Vec3(20, 0, 0));
    Object& panel = *cp.gridPanel;
    // One hundred cells and the arrow. The arrow stays the last child, so a cell's child index
    // equals its grid index.
    ASSERT_EQ(panel.childCount(), 101u);
    for (int i = 0; i < 100; ++i) {
        EXPECT_EQ(panel.child(static_cast<size_t>(i))->name(), std::to_string(i));
        EXPECT_FALSE(cellShowsUnit(i));
    }
    EXPECT_EQ(panel.child(100), cp.gridArrow.get());
    auto* layout = panel.getComponent<engine::ui::GridLayoutGroup>();
    EXPECT_FLOAT_EQ(layout->cellSize.x, 40);
    EXPECT_NEAR(layout->spacing.y, 4.727f, 1e-3);

    ASSERT_TRUE(cp.border);
    EXPECT_EQ(cp.border->name(), "3D grid Border");
    // Four sides of ten posts, one for each cell along an edge.
    ASSERT_EQ(cp.border->childCount(), 40u);
    const Object& corner = *cp.border->child(0);
    EXPECT_EQ(corner.localScale(), Vec3(0.4f, 0.4f, 0.4f));
    // The first post stands on the low x edge, 20 - 10 = 10.
    EXPECT_NEAR(corner.position().x, 10, 1e-4);
    EXPECT_NEAR(corner.position().y, 0, 1e-3);  // on the ground
    EXPECT_EQ(corner.getComponent<engine::MeshRenderer>()->shaderName(), "Unlit/UnlitAlphaWithFade");
    EXPECT_EQ(corner.getComponent<engine::Collider>(), nullptr);
    EXPECT_EQ(cp.levelInfo->text, "Level0 - Meadow");
}

TEST_F(Creation, PostsWithoutGroundBelowAreLeftOut) {
    data->gridSize = 40;  // G = 80: the grid reaches past the 120 x 120 ground
    CharacterPlacement& cp = open();
    const size_t posts = cp.border->childCount();
    EXPECT_GT(posts, 0u);
    // With ground everywhere there would be 4 * 80 = 320 posts. A count between the two bounds
    // shows that posts off the ground were skipped while the others were still made.
    EXPECT_LT(posts, 320u);
}

TEST_F(Creation, GridOffHidesTheGridButtonAndAcceptsAnyPosition) {
    data->grid = false;
    CharacterPlacement& cp = open();
    EXPECT_FALSE(cp.border);
    // The arrow is left alone in the panel, as no cells are made.
    EXPECT_EQ(cp.gridPanel->childCount(), 1u);
    EXPECT_FALSE(cp.gridButton->activeSelf());
    // With the grid off there is no edge to test against, so even a point far from the field
    // counts as inside.
    EXPECT_TRUE(cp.withinGrid({-500, 0, 900}));
}

TEST_F(Creation, ALevelPastTheTableBuildsNoRosterAndLeadsToTheEndScreen) {
    engine::prefs().setInt("level", 7);
    // The returned controller is not kept, because its scene is about to be replaced.
    open(0);
    frames(3);  // the scene is replaced at the end of the first frame
    EXPECT_EQ(world.activeSceneName(), "End screen");
    EXPECT_FALSE(world.find("demo"));
    EXPECT_FALSE(world.find("Placement canvas"));
    EXPECT_FALSE(logs.containsError("End screen"));
}

TEST_F(Creation, ALevelSceneWithoutItsPanelsIsRefusedNamingTheField) {
    world.setActiveScene("Meadow", 4);
    Object& o = world.createObject("Controller");
    // The object stays inactive while the component gets its level data, so the creation call runs
    // on activation and finds the data set. The panels are left unwired on purpose.
    o.setActive(false);
    auto& cp = o.addComponent<CharacterPlacement>();
    cp.levelData = data;
    o.setActive(true);
    frames(3);
    // The scene name set above becomes the file name in the message, and the field named is the
    // one that is missing.
    EXPECT_TRUE(logs.containsError("scenes/Meadow.json: field 'CharacterPlacement.leftPanelAnimator': not wired"));
    EXPECT_TRUE(cp.troops.empty());
}

TEST_F(Creation, ACellWithoutGroundBelowIsHandledAtTheOriginAndPlacesNothing) {
    // The grid centre mirrors the enemy's x, here 56, and has to be chosen before the screen
    // opens.
    enemyAt = {-56, 0, 0};  // the grid spans x = 46 ... 66; the ground ends at x = 60
    CharacterPlacement& cp = open();
    // Cell 99 has a = 9 and b = 9: x = 46 + 1 + 2 * 9 = 65 and z = -10 + 1 + 2 * 9 = 9, which is
    // past the edge of the ground.
    const int farCell = 99;  // probed at (65, 100, 9)
    EXPECT_EQ(cp.gridIndexToPosition(farCell), Vec3(0, 0, 0));
    cp.gridClick(farCell, cp.gridCellAt(farCell));
    EXPECT_TRUE(cp.placedUnits.empty());  // the origin is outside the grid around (20, 0, 0)
    // A refused cell click costs nothing.
    EXPECT_EQ(cp.coins, 500);
}

class Roster : public PlacementScreen {};

TEST_F(Roster, DisabledRowsAreDroppedAndButtonsNameTheirRosterIndex) {
    // Rows 0, 2 and 3 are on. The troops list closes the gaps, so Knight moves from table row 3 to
    // index 2.
    data->levels[0].list_knightEnable = {true, false, true, true, false, false, false, false};
    CharacterPlacement& cp = open();
    ASSERT_EQ(cp.troops.size(), 3u);
    EXPECT_EQ(cp.troops[0].deployableTroops->name(), "Archer");
    EXPECT_EQ(cp.troops[1].deployableTroops->name(), "Giant");
    EXPECT_EQ(cp.troops[2].deployableTroops->name(), "Knight");
    // This list keeps the full table with the disabled rows marked, so its indexes differ from
    // those of troops once a row is off.
    EXPECT_EQ(cp.list_knight_Class_current.size(), 8u);
    EXPECT_FALSE(cp.list_knight_Class_current[1].isEnable);
    Object& panel = *cp.characterPanel;
    ASSERT_EQ(panel.childCount(), 3u);
    // A button's name is its index in the shortened troops list, not its row in the table.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(panel.child(static_cast<size_t>(i))->name(), std::to_string(i));
    // The cost has to move along with the Knight: 150 belongs to table row 3 but shows on button
    // 2.
    EXPECT_EQ(panel.child(2)->findChild("Cost")->getComponent<engine::ui::Text>()->text, "150");
    // The outline marks the selected troop, and the first one is selected on opening.
    EXPECT_TRUE(panel.child(0)->getComponent<engine::ui::Outline>()->enabled());
    EXPECT_FALSE(panel.child(1)->getComponent<engine::ui::Outline>()->enabled());
    EXPECT_EQ(cp.statsName->text, "Archer");
    EXPECT_EQ(cp.coinsText->text, "500");

    // Pressing the real button, rather than calling selectTroop, also checks that each button is
    // bound to its own index.
    panel.child(1)->getComponent<engine::ui::Button>()->press();
    EXPECT_EQ(cp.selected, 1);
    EXPECT_EQ(cp.statsName->text, "Giant");
    EXPECT_FALSE(panel.child(0)->getComponent<engine::ui::Outline>()->enabled());
    EXPECT_TRUE(panel.child(1)->getComponent<engine::ui::Outline>()->enabled());
    step();
    ASSERT_TRUE(cp.currentDemoCharacter);
    EXPECT_EQ(cp.currentDemoCharacter->name(), "demo");
    // Without the Knight tag the preview stays out of searches by tag, so it is not counted as a
    // unit of the army.
    EXPECT_EQ(cp.currentDemoCharacter->tag(), "Untagged");
}

TEST_F(Roster, AllRowsOffLeavesAnEmptyRosterWithoutAPreview) {
    // Switches off all eight rows of the table.
    data->levels[0].list_knightEnable.assign(8, false);
    CharacterPlacement& cp = open();
    frames(5);
    EXPECT_TRUE(cp.troops.empty());
    EXPECT_EQ(cp.characterPanel->childCount(), 0u);
    EXPECT_FALSE(cp.currentDemoCharacter);
    cp.placeUnit({15, 0, 1}, true);  // nothing to place, nothing read out of range
    EXPECT_TRUE(cp.placedUnits.empty());
}

TEST_F(Roster, ButtonsAppearOverTheEffectTimeAndAPauseHoldsThem) {
    data->levels[0].list_knightEnable = {true, true, true, true, false, false, false, false};
    // One second shared by four buttons gives a wait of 0.25 seconds after each.
    data->buttonEffectTime = 1;
    CharacterPlacement& cp = open(1);
    ASSERT_EQ(cp.characterPanel->childCount(), 1u);  // the first at once, in the first frame
    std::vector<double> appeared{world.clock().time};
    double previewAt = -1;
    bool paused = false;
    // The loop runs on game time, so the pause inside has to restore the scale before it leaves.
    // Three gaps and the last wait take one second, well within the limit.
    while (world.clock().time < 1.5) {
        const size_t before = cp.characterPanel->childCount();
        step();
        // The time is read after the step, so it belongs to the frame in which the button
        // appeared.
        if (cp.characterPanel->childCount() > before) appeared.push_back(world.clock().time);
        if (previewAt < 0 && cp.currentDemoCharacter) previewAt = world.clock().time;
        // The flag keeps the pause to one round, since the count stays at two for many more steps.
        if (appeared.size() == 2 && !paused) {
            paused = true;
            world.clock().timeScale = 0;  // a pause holds the next button
            frames(200);
            EXPECT_EQ(cp.characterPanel->childCount(), 2u);
            EXPECT_FALSE(cp.currentDemoCharacter);
            world.clock().timeScale = 1;
        }
    }
    ASSERT_EQ(appeared.size(), 4u);
    // Each wait is a quarter second of game time, ended in the first frame past it.
    for (size_t i = 1; i < 4; ++i) {
        // The small tolerance absorbs rounding in the summed clock. The upper bound allows one
        // step more, because a wait can only end on a frame.
        EXPECT_GE(appeared[i] - appeared[i - 1], 0.25 - 1e-6) << i;
        EXPECT_LT(appeared[i] - appeared[i - 1], 0.25 + engine::Clock::fixedDelta) << i;
    }
    EXPECT_GE(previewAt - appeared[3], 0.25 - 1e-6);  // after the fourth wait
    EXPECT_LT(previewAt - appeared[3], 0.25 + engine::Clock::fixedDelta);
}

TEST_F(Roster, StatsShowTheTemplatesNumbersAndTheTabsSwitchOnce) {
    CharacterPlacement& cp = open();
    const auto& t = cp.troops[4].deployableTroops;  // Militia
    cp.setStats(4);
    EXPECT_EQ(cp.statsName->text, "Militia");
    EXPECT_EQ(cp.statsHealth->text, fmt::format("{}", t->root->getComponent<Unit>()->lives));
    EXPECT_EQ(cp.statsHealth->text.find('.'), std::string::npos);  // whole numbers show without a fraction
    // The screen starts on the map tab.
    EXPECT_FALSE(cp.characterStats);
    EXPECT_FALSE(cp.characterStatsPanel->activeSelf());
    EXPECT_TRUE(cp.topDownMapPanel->activeSelf());
    EXPECT_EQ(cp.topDownButton->color, data->selectedPanelColor);  // the tab shown is the one coloured
    EXPECT_EQ(cp.statsButton->color, engine::Color::white());
    cp.switchPanelContent(true);
    EXPECT_TRUE(cp.characterStats);
    EXPECT_TRUE(cp.characterStatsPanel->activeSelf());
    EXPECT_FALSE(cp.topDownMapPanel->activeSelf());
    EXPECT_EQ(cp.statsButton->color, data->selectedPanelColor);
    EXPECT_EQ(cp.topDownButton->color, engine::Color::white());
    cp.switchPanelContent(true);  // already there: nothing changes
    EXPECT_TRUE(cp.characterStatsPanel->activeSelf());
    EXPECT_FALSE(cp.topDownMapPanel->activeSelf());
}

TEST_F(Roster, MoreCoinAddsOrTakesAtOnce) {
    CharacterPlacement& cp = open();
    cp.Ek_MoreCoin(150);
    EXPECT_EQ(cp.coins, 650);
    EXPECT_EQ(cp.coinsText->text, "650");
    // 650 - 700 = -50: the balance is not held at zero.
    cp.Ek_MoreCoin(-700);
    EXPECT_EQ(cp.coinsText->text, "-50");
}

TEST_F(Roster, HidingTheSidePanelDropsThePreviewAndShowingItMakesANewOne) {
    CharacterPlacement& cp = open();
    // The preview needs the pointer over the field before there is one to drop.
    pointAt({15, 0, 1});
    ASSERT_TRUE(cp.currentDemoCharacter);
    cp.showHideLeftPanel();
    EXPECT_TRUE(cp.leftPanelAnimator->getBool("hide panel"));
    // Destruction takes effect with the frame, so the handle is checked after a step. Showing the
    // panel again makes the new preview within the call, without one.
    step();
    EXPECT_FALSE(cp.currentDemoCharacter);
    cp.showHideLeftPanel();
    EXPECT_TRUE(cp.currentDemoCharacter);
}

class Placing : public PlacementScreen {};

TEST_F(Placing, CanPlaceAsksCloseUnitsCoinsGridThenCameraRange) {
    CharacterPlacement& cp = open();  // Archer selected: 60 coins
    // Exactly the cost of one Archer, so coins are no reason for the refusals that follow until
    // the balance drops to 59.
    cp.coins = 60;
    standUnit("Militia", {15, 0, 1});
    EXPECT_FALSE(cp.canPlace({15.5f, 0, 1}, true));  // too close, whatever else holds
    // The second argument tells a grid cell's request (true) from a pointer's (false). The Militia
    // is now 2 units away, which is far enough.
    EXPECT_TRUE(cp.canPlace({17, 0, 1}, false));
    // The grid ends at x = 30.
    EXPECT_FALSE(cp.canPlace({31, 0, 1}, true));     // outside the grid
    // The controller shares this data object with the test, so a change after opening counts at
    // once.
    data->placeRange = 10;
    EXPECT_FALSE(cp.canPlace({17, 0, 1}, false));    // too far from the camera
    EXPECT_TRUE(cp.canPlace({17, 0, 1}, true));      // a grid cell does not ask
    cp.coins = 59;
    // The same call passed a line earlier, so the one missing coin is what refuses it.
    EXPECT_FALSE(cp.canPlace({17, 0, 1}, true));
}

TEST_F(Placing, ABalanceEqualToTheCostPlacesAndLeavesNothing) {
    CharacterPlacement& cp = open();
    cp.coins = 60;
    cp.placeUnit({17, 0, 3}, true);
    ASSERT_EQ(cp.placedUnits.size(), 1u);
    EXPECT_EQ(cp.coins, 0);
    Object& u = *cp.placedUnits[0];
    EXPECT_EQ(u.name(), "Archer(Clone)");
    EXPECT_EQ(u.tag(), "Knight");
    // A placed unit stands with its Unit component off and does not act while the army is being
    // laid out.
    EXPECT_FALSE(u.getComponent<Unit>()->enabled());
    EXPECT_NEAR(u.eulerAngles().y, 270, 1e-3);  // -90
    // Four units from the first Archer, so spacing cannot be the reason: with 0 coins left, the
    // placement is refused without a change.
    cp.placeUnit({21, 0, 3}, true);
    EXPECT_EQ(cp.placedUnits.size(), 1u);
}

TEST_F(Placing, UnitsInRangeIsStrictSeesEitherSideAndNeverThePreview) {
    CharacterPlacement& cp = open();
    pointAt({15, 0, 1});
    ASSERT_TRUE(cp.currentDemoCharacter);
    // Asking at the preview's own position must find nothing, or the preview would block every
    // spot it is shown on.
    EXPECT_EQ(cp.unitsInRange(cp.currentDemoCharacter->position()), nullptr);
    data->checkRange = 1.5f;
    Object& enemy = standUnit("Militia", {12, 0, 6}, "Enemy");
    // 7.49 - 6 = 1.49, just under the range of 1.5. An enemy blocks a spot as a knight does.
    EXPECT_EQ(cp.unitsInRange({12, 0, 7.49f}), &enemy);
    EXPECT_EQ(cp.unitsInRange({12, 0, 7.5f}), nullptr);  // at exactly checkRange: not too close
    // Here the points differ in height alone, so a distance measured on the ground would be 0.
    EXPECT_EQ(cp.unitsInRange({12, 1.49f, 6}), &enemy);  // a distance in 3D
}

TEST_F(Placing, EraseRefusesEnemiesThePreviewAndEmptyGroundAndRefundsTheRow) {
    CharacterPlacement& cp = open();
    // Parks the preview away from the spots that are erased below.
    pointAt({25, 0, 5});
    Object& enemy = standUnit("Militia", {13, 0, -5}, "Enemy");
    cp.eraseUnit({13, 0, -5}, false, false);
    step();
    // Destruction is deferred, so a wrongly erased enemy could show up either as queued or as
    // already gone.
    EXPECT_TRUE(enemy.live() && !enemy.destroyQueued());
    cp.eraseUnit({19, 0, 9}, false, false);  // nothing there
    EXPECT_EQ(cp.coins, 500);

    cp.selectTroop(4);  // Militia, 20
    cp.placeUnit({15, 0, 1}, true);
    cp.selectTroop(3);  // Knight, 150
    cp.placeUnit({19, 0, 1}, true);
    // 500 - 20 - 150 = 330.
    EXPECT_EQ(cp.coins, 330);
    EXPECT_TRUE(cellShowsUnit(cp.positionToGridIndex({15, 0, 1})));
    // The Knight is still selected, so a refund of 20 rather than 150 shows that the row comes
    // from the erased unit. The pointer may miss its centre: 0.3 away still finds it.
    cp.eraseUnit({15.3f, 0, 1}, false, false);  // the Militia's cost, whatever is selected
    EXPECT_EQ(cp.coins, 350);
    EXPECT_EQ(cp.placedUnits.size(), 1u);
    EXPECT_FALSE(cellShowsUnit(cp.positionToGridIndex({15, 0, 1})));  // the cell of the pointer, 15.3 -> 15
    step();
    // This unit was put into the world without placeUnit and so was never paid for; erasing it
    // refunds all the same, 350 + 60 = 410.
    Object& stranger = standUnit("Militia", {23, 0, 1});
    stranger.setName("Nobody(Clone)");  // matches no row: refunded at row 0's cost (Archer, 60)
    cp.eraseUnit({23, 0, 1}, false, false);
    EXPECT_EQ(cp.coins, 410);
}

TEST_F(Placing, UnitIndexFindsTheRowByTemplateName) {
    // The three rows left take the indexes 0, 1 and 2 in table order.
    data->levels[0].list_knightEnable = {false, false, false, true, true, false, false, true};
    CharacterPlacement& cp = open();  // Knight, Militia, Swordsman
    Object& a = standUnit("Swordsman", {15, 0, 1});
    // The world name is \"Swordsman(Clone)\"-style, so the clone suffix must not stop the match
    // with the template.
    EXPECT_EQ(cp.unitIndex(&a), 2);
    Object& b = standUnit("Knight", {19, 0, 1});
    EXPECT_EQ(cp.unitIndex(&b), 0);
    b.setName("Archer(Clone)");  // not on this roster
    // An unknown name also gives 0, so callers cannot tell it from a match on the first row.
    EXPECT_EQ(cp.unitIndex(&b), 0);
}

TEST_F(Placing, GridCellsPlaceWithThePictureAndEraseItAgain) {
    CharacterPlacement& cp = open();
    cp.selectTroop(4);
    // A cell's button works as a switch: it places on an empty cell and erases on a filled one.
    cell(23)->getComponent<engine::ui::Button>()->press();
    ASSERT_EQ(cp.placedUnits.size(), 1u);
    const Vec3 p = cp.placedUnits[0]->position();
    // From the grid's low corner at (10, -10): x = 10 + 1 + 2 * 2 = 15 and z = -10 + 1 + 2 * 3 =
    // -3.
    EXPECT_NEAR(p.x, 15, 1e-3);  // cell 23: a = 2, b = 3
    EXPECT_NEAR(p.z, -3, 1e-3);
    ASSERT_TRUE(cellShowsUnit(23));
    // The unit's picture is a child of the cell and uses the same sprite as the roster button.
    EXPECT_EQ(cell(23)->child(0)->getComponent<engine::ui::Image>()->sprite, cp.troops[4].buttonImage);
    cell(23)->getComponent<engine::ui::Button>()->press();
    // The list is up to date as soon as the press returns, before the unit itself has left the
    // world.
    EXPECT_TRUE(cp.placedUnits.empty());
    EXPECT_FALSE(cellShowsUnit(23));
    EXPECT_EQ(cp.coins, 500);
}

TEST_F(Placing, FourRightClicksTurnThePreviewWithoutWrapping) {
    CharacterPlacement& cp = open();
    pointAt({17, 0, 1});
    for (int i = 0; i < 4; ++i) {
        // Press and release get a frame each, so every round is a new press and turns the preview
        // by 90 degrees once.
        frameWith([](engine::Input& in) { in.injectMouseButton(1, true); });
        frameWith([](engine::Input& in) { in.injectMouseButton(1, false); });
    }
    // From the starting -90 the four turns give 0, 90, 180 and 270.
    EXPECT_EQ(cp.rotation, 270);
    EXPECT_NEAR(cp.currentDemoCharacter->localEulerAngles().y, 270, 1e-3);
    cp.placeUnit({17, 0, 1}, true);
    // The placed unit takes over the preview's turn.
    EXPECT_NEAR(cp.placedUnits[0]->eulerAngles().y, 270, 1e-3);
    frameWith([](engine::Input& in) { in.injectMouseButton(1, true); });
    EXPECT_EQ(cp.rotation, 360);  // not back to 0
}

TEST_F(Placing, DraggingPaintsARowOnSnappedCellsWithOneClickSound) {
    CharacterPlacement& cp = open();
    cp.selectTroop(4);  // Militia, 20
    pointAt({13, 0, -8});
    frameWith([](engine::Input& in) { in.injectMouseButton(0, true); });
    // The pointer moves in half units with the button held, so it visits each 2 unit cell several
    // times. The unit already standing there refuses a second one, and x = 13.2 snaps to the cell
    // centre at 13.
    for (float z = -8; z <= 8; z += 0.5f) pointAt({13.2f, 0, z});
    frameWith([](engine::Input& in) { in.injectMouseButton(0, false); });
    ASSERT_EQ(cp.placedUnits.size(), 9u);  // z = -9 ... 7 on odd cells, then 9 is past the pointer
    for (auto& h : cp.placedUnits) {
        const Vec3 p = h->position();
        EXPECT_FLOAT_EQ(p.x, 13);
        // Cell centres lie on odd numbers. Comparing the remainder with 0 also works for negative
        // z, where -9 % 2 is -1.
        EXPECT_EQ(static_cast<int>(std::lround(p.z)) % 2 != 0, true);
        EXPECT_TRUE(cellShowsUnit(cp.positionToGridIndex(p)));
    }
    EXPECT_EQ(cp.coins, 500 - 9 * 20);
    // The first unit of a drag plays the sound and the rest stay silent; releasing the button arms
    // it again, as the flag shows.
    EXPECT_EQ(logs.count("play sound unit"), 1u);
    EXPECT_TRUE(cp.isSoundClick_Unit_Enable);
}

TEST_F(Placing, AClickBelowZMinus25PlacesNothing) {
    // With the grid on, its own edge at z = -10 would already refuse the click.
    data->grid = false;
    CharacterPlacement& cp = open();
    pointAt({15, 0, -26});
    frameWith([](engine::Input& in) { in.injectMouseButton(0, true); });
    frameWith([](engine::Input& in) { in.injectMouseButton(0, false); });
    EXPECT_TRUE(cp.placedUnits.empty());
    // The log line shows that the click was handled and then refused, not that it never arrived.
    EXPECT_TRUE(logs.contains("click pos = "));
}

TEST_F(Placing, HoldingXErasesUnderThePointerAndReleasingBringsThePreviewBack) {
    CharacterPlacement& cp = open();
    cp.placeUnit({17, 0, 3}, true);
    cp.placeUnit({21, 0, 3}, true);
    pointAt({17, 0, 3});
    frameWith([](engine::Input& in) { in.injectKey("x", true); });
    // The second flag records that the key, not the erase button, began erasing, so releasing the
    // key can end it.
    EXPECT_TRUE(cp.erasing);
    EXPECT_TRUE(cp.erasingUsingKey);
    // The unit preview is swapped for the indicator tile in the same frame as the key press.
    EXPECT_EQ(cp.currentDemoCharacter->name(), "Indicator(Clone)");
    EXPECT_EQ(cp.eraseButton->color, data->eraseButtonColor);
    step();
    EXPECT_EQ(cp.currentDemoCharacter->findChild("Facing"), nullptr);  // erase mode's tile has no facing
    EXPECT_EQ(cp.currentDemoCharacter->getComponent<engine::MeshRenderer>()->getColor(), data->removeColor);
    EXPECT_EQ(cp.placedUnits.size(), 1u);
    // Two Archers cost 120 and one was refunded, which leaves 60 spent.
    EXPECT_EQ(cp.coins, 500 - 60);
    frameWith([](engine::Input& in) { in.injectKey("x", false); });
    EXPECT_FALSE(cp.erasing);
    EXPECT_FALSE(cp.erasingUsingKey);
    EXPECT_EQ(cp.currentDemoCharacter->name(), "demo");
    EXPECT_EQ(cp.eraseButton->color, cp.eraseStartColor);
}

TEST_F(Placing, ClearRefundsEveryUnitBlanksTheirCellsAndShakesTheCamera) {
    Object& rig = world.createObject("Rig");
    // Kept inactive until the animator has its controller, so that it starts with its states in
    // place.
    rig.setActive(false);
    auto& shaker = rig.addComponent<engine::anim::Animator>();
    shaker.controller = engine::content().load<engine::anim::AnimatorController>("Level/Anim/Camera rig");
    rig.setActive(true);
    CharacterPlacement& cp = open();
    cp.cameraAnimator = shaker;
    cp.selectTroop(3);
    // Three Knights cost 450, which leaves 50. They stand 4 units apart, so none is too close to
    // the next.
    for (float z : {-5.f, -1.f, 3.f}) cp.placeUnit({23, 0, z}, true);
    ASSERT_EQ(cp.coins, 50);
    cp.clear();
    EXPECT_EQ(cp.coins, 500);
    EXPECT_TRUE(cp.placedUnits.empty());
    // The cells go blank within the call; the units and the animator need the step that follows.
    for (float z : {-5.f, -1.f, 3.f}) EXPECT_FALSE(cellShowsUnit(cp.positionToGridIndex({23, 0, z})));
    step();
    EXPECT_TRUE(shaker.currentState().isName("Shake"));
    EXPECT_EQ(world.countWithTag("Knight"), 0u);
}

}  // namespace

namespace {

class SavedArmy : public PlacementScreen {
protected:
    // The file lies in the test's own preferences folder, which keeps it apart from the armies of
    // a real player.
    std::string file() const { return prefs.dir.str() + "/armies/test.json"; }
};

TEST_F(SavedArmy, ASavedArmyStandsBackOnTheFieldAtItsCost) {
    CharacterPlacement& cp = open();
    cp.selectTroop(4);
    cp.placeUnit({15, 0, 1}, true);
    cp.selectTroop(3);
    cp.placeUnit({19, 0, -3}, true);
    ASSERT_TRUE(cp.saveArmy(file()));
    engine::JsonError err;
    auto doc = engine::readJsonFile(file(), "army", err);
    ASSERT_TRUE(doc);
    ASSERT_EQ(doc->root["units"].size(), 2u);
    // Units are written in the order in which they were placed.
    EXPECT_EQ(doc->root["units"][0]["unit"], "Militia");
    // A position is stored as x and z alone, without a height.
    EXPECT_EQ(doc->root["units"][1]["position"], engine::Json::array({19.0, -3.0}));

    cp.clear();
    // Gives the cleared units a frame to leave the world, so that none of them still occupies a
    // saved spot.
    step();
    // Selects the Archer, which is not in the file, so loading has to find each troop by its name.
    cp.selectTroop(0);
    EXPECT_EQ(cp.loadArmy(file()), 2);
    EXPECT_EQ(cp.coins, 500 - 20 - 150);
    EXPECT_EQ(cp.selected, 0);  // the selection stays
    ASSERT_EQ(cp.placedUnits.size(), 2u);
    EXPECT_EQ(cp.placedUnits[1]->name(), "Knight(Clone)");
    EXPECT_TRUE(cellShowsUnit(cp.positionToGridIndex({19, 0, -3})));
    // Loading the same army again: every spot is taken, nothing is paid.
    EXPECT_EQ(cp.loadArmy(file()), 0);
    EXPECT_EQ(cp.coins, 330);
}

TEST_F(SavedArmy, UnitsOffTheRosterOrTheRulesAreLeftOutAndBrokenFilesRefused) {
    data->levels[0].list_knightEnable = {false, false, false, false, true, false, false, false};  // Militia only
    CharacterPlacement& cp = open();
    std::filesystem::create_directories(prefs.dir.str() + "/armies");
    // The first entry alone can stand: Giant is off the roster, x = 45 is past the grid's edge at
    // 30, x = 15.4 is too close to the first Militia, and the last entry has no position.
    std::ofstream(file()) << R"({"units": [{"unit": "Militia", "position": [15, 1]},
                                  {"unit": "Giant", "position": [19, 1]},
                                  {"unit": "Militia", "position": [45, 1]},
                                  {"unit": "Militia", "position": [15.4, 1]},
                                  {"unit": "Militia"}]})";
    EXPECT_EQ(cp.loadArmy(file()), 1);
    EXPECT_EQ(cp.coins, 480);
    EXPECT_TRUE(logs.containsError("\"Giant\" is not on this level's roster"));
    // Entries count from 0, so units/4 is the fifth one. The bad entry is reported and skipped
    // without refusing the file.
    EXPECT_TRUE(logs.containsError("field 'units/4'"));
    // Overwrites the file with JSON that breaks off in the middle.
    std::ofstream(file()) << "{\"units\": [";
    EXPECT_EQ(cp.loadArmy(file()), -1);
    // A refused file leaves the army on the field untouched.
    EXPECT_EQ(cp.placedUnits.size(), 1u);
}

}  // namespace

namespace {

// Stands in for the touch camera pad where the build has none of its own: the controller
// only asks whether an active one is in the scene.
class TouchPadStandIn : public engine::Component {};

class TouchPlay : public PlacementScreen {
protected:
    void addTouchPad() {
        // The registry outlasts a single test, so the name is looked up before it is added. A pad
        // type already registered under it is used instead.
        if (!engine::registry().find("CamJoystick")) engine::registry().add<TouchPadStandIn>("CamJoystick");
        Object& pad = world.createObject("Mobile Camera");
        engine::registry().addComponent(pad, *engine::registry().find("CamJoystick"));
    }
};

TEST_F(TouchPlay, AnActivePadForcesTheGridShowsItAndMakesNoPreview) {
    // Off in the level data, so a grid on the screen can only come from touch play.
    data->grid = false;
    addTouchPad();
    CharacterPlacement& cp = open();
    EXPECT_TRUE(cp.mobile);
    EXPECT_TRUE(cp.useGrid);
    EXPECT_FALSE(data->grid) << "the level data is shared by every scene: touch play leaves it as it was";
    EXPECT_EQ(cp.gridPanel->childCount(), 101u);
    EXPECT_EQ(cp.gridButtonText->text, "3D view");
    EXPECT_TRUE(cp.grid->getBool("show"));
    EXPECT_FALSE(cp.eraseButton->object().activeSelf());
    pointAt({15, 0, 1});
    EXPECT_FALSE(cp.currentDemoCharacter);
    // The grid view button toggles the side panel; the grid shows exactly while it shows.
    cp.showGrid();
    EXPECT_TRUE(cp.leftPanelAnimator->getBool("hide panel"));
    EXPECT_FALSE(cp.grid->getBool("show"));
    cp.showGrid();
    EXPECT_FALSE(cp.leftPanelAnimator->getBool("hide panel"));
    EXPECT_TRUE(cp.grid->getBool("show"));
    EXPECT_EQ(cp.gridButtonText->text, "3D view");
    EXPECT_FALSE(cp.currentDemoCharacter);
    // Without a preview or pointer placing, the cells are how a touch player places units.
    cell(5)->getComponent<engine::ui::Button>()->press();
    EXPECT_EQ(cp.placedUnits.size(), 1u);
}

TEST_F(TouchPlay, AnInactivePadLeavesDesktopPlay) {
    addTouchPad();
    // Switched off before the screen opens, because the controller looks for an active pad as it
    // is created.
    world.findByPath("Mobile Camera")->setActive(false);
    CharacterPlacement& cp = open();
    EXPECT_FALSE(cp.mobile);
    EXPECT_EQ(cp.gridButtonText->text, "Grid Layout");
    pointAt({15, 0, 1});
    EXPECT_TRUE(cp.currentDemoCharacter);
}

}  // namespace

namespace {

class OverTheInterface : public PlacementScreen {};

TEST_F(OverTheInterface, APointerOnAPanelRefusesPointerPlacingAndErasingButNotCells) {
    CharacterPlacement& cp = open();
    cp.placeUnit({17, 0, 3}, true);
    ASSERT_NE(engine::ui::EventSystem::current(), nullptr);
    engine::Input::instance().injectMouseMove({120, 500});  // over the roster panel
    // The checks below mean nothing unless the pointer really counts as over the interface, which
    // also needs the event system checked above.
    ASSERT_TRUE(engine::ui::isPointerOverUI());
    // The same spot is asked twice, and the pointer's request alone is refused. A cell lies on a
    // panel itself, so the rule would block every cell press.
    EXPECT_FALSE(cp.canPlace({21, 0, 3}, false));
    EXPECT_TRUE(cp.canPlace({21, 0, 3}, true));
    cp.eraseUnit({17, 0, 3}, false, false);
    EXPECT_EQ(cp.placedUnits.size(), 1u);
    cp.eraseUnit({17, 0, 3}, false, true);  // a cell's erase does not ask
    EXPECT_TRUE(cp.placedUnits.empty());
    engine::Input::instance().injectMouseMove({1200, 600});  // over the field
    EXPECT_FALSE(engine::ui::isPointerOverUI());
    // Once the pointer is off the panel, the spot that was refused before is accepted, so the
    // panel was the only obstacle.
    EXPECT_TRUE(cp.canPlace({21, 0, 3}, false));
}

}  // namespace
