// The sandbox played by touch: the cells of the half the side switch names, taps that
// place and take back, pictures that follow the units, and the cells gone with the battle.
#include <gtest/gtest.h>

#include "engine/content/scenes.h"
#include "engine/render/camera.h"
#include "engine/ui/graphic.h"
#include "engine/ui/layout_pass.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/selectable.h"
#include "engine/ui/text.h"
#include "game/sandbox/CharacterPlacement_SB.h"
#include "game/sandbox/SandboxTouchGrid.h"
#include "tests/support/battle_world.h"
#include "tests/support/screen_box.h"
#include "tests/support/touch_play.h"

using namespace engine;
using Vexhold::CharacterPlacement_SB;
using Vexhold::SandboxTouchGrid;

namespace {

// Loads the Sandbox scene with touch play on or off, then calls the grid's cellTapped directly and
// reads the outcome from unit tags, the coin count and the pictures inside the cells. The
// controller holds the side that is being placed, so one row and column mean two different squares
// depending on setPlacingSide. load must run before anything else in a test, because it fills both
// pointers that the tests and picture use.
class SandboxTouch : public testing_support::BattleWorld {
protected:
    SandboxTouch() { Camera::setScreenSize({1920, 1080}); }
    // The screen size and the touch switch are not part of the test world, so both are put back
    // here for the tests that run afterwards.
    ~SandboxTouch() override {
        testing_support::setTouchPlay(false);
        Camera::setScreenSize({1280, 720});
    }
    void load(bool touch) {
        // Set before the scene loads, so that its components start in the chosen mode.
        testing_support::setTouchPlay(touch);
        ASSERT_TRUE(scenes::loadNow("Sandbox"));
        frames(120);
        c = CharacterPlacement_SB::instance();
        // The grid has to be found without touch play too, when its panel is inactive.
        grid = world.findObjectOfType<SandboxTouchGrid>(true);
        ASSERT_NE(c, nullptr);
        ASSERT_NE(grid, nullptr);
    }
    // Cells are named by their row-major index: on a grid of 6, row 3 and column 4 give "22". The
    // picture is the cell's first child, and the result is null when no cell has that name.
    Object* picture(int row, int column) {
        Object* cell = grid->cells->findChild(std::to_string(row * grid->size() + column));
        return cell ? cell->child(0) : nullptr;
    }
    CharacterPlacement_SB* c = nullptr;
    SandboxTouchGrid* grid = nullptr;
};

TEST_F(SandboxTouch, CellsStandForTheHalfTheyShowAsTheCameraSeesIt) {
    load(true);
    const int g = grid->size();
    ASSERT_EQ(g, c->gridSize);
    ASSERT_GT(g, 0);
    EXPECT_EQ(grid->cells->childCount(), static_cast<size_t>(g * g));
    struct Case {
        bool red;
        int row, column;
        float x, z;
    };
    // Cells are 2 units wide and each half is centred on x = 30 or -30, so the outermost cell
    // centres lie g - 1 from the centre. With g = 6, far is 5 and left is 25, and the last column
    // stands at 35.
    const float far = g - 1.f, left = 30 - g + 1.f;
    const Case cases[] = {
        {true, 0, 0, left, far},                    // top left: far side, smallest x
        {true, g - 1, g - 1, 30 + g - 1.f, -far},    // bottom right: near side, largest x
        {true, 0, 1, left + 2, far},                 // one column right: 2 further along x
        {false, 0, 0, -30 - g + 1.f, far},           // the blue half, mirrored across x = 0
        {false, g - 1, g - 1, -30 + g - 1.f, -far},
    };
    for (const Case& k : cases) {
        const Vec3 p = grid->cellPosition(k.red, k.row, k.column);
        EXPECT_NEAR(p.x, k.x, 1e-3f) << k.red << " " << k.row << "," << k.column;
        EXPECT_NEAR(p.z, k.z, 1e-3f) << k.red << " " << k.row << "," << k.column;
    }
}

TEST_F(SandboxTouch, ATapPlacesOnTheSwitchedHalfAndASecondTapTakesItBack) {
    load(true);
    c->selectTroop(0);
    const int cost = c->TroopSBs[0].troopCosts;
    const int coins = c->coins;
    grid->cellTapped(3, 4);
    ASSERT_EQ(world.countWithTag("Knight"), 1u);
    EXPECT_EQ(c->coins, coins - cost);
    EXPECT_TRUE(picture(3, 4)->activeSelf());
    const Vec3 red = world.findOneWithTag("Knight")->position();
    EXPECT_GT(red.x, 0);

    // The switch names the blue half: the red unit's cell is blank there.
    c->setPlacingSide(false);
    // The change of side is given a frame to reach the pictures, while the picture of a tapped
    // cell is checked right after the tap.
    frames(1);
    EXPECT_FALSE(picture(3, 4)->activeSelf());
    grid->cellTapped(3, 4);
    ASSERT_EQ(world.countWithTag("Enemy"), 1u);
    // The same cell of the other half: the square shifted across the middle line.
    EXPECT_NEAR(world.findOneWithTag("Enemy")->position().x, red.x - 2 * c->gridCenter.x, 1e-3f);
    // On a grid of 6, cell (3, 4) is x = 33 on the red half and x = -27 on the blue one, 60 apart.
    // A reflection across the middle would give -33 instead.
    EXPECT_NEAR(world.findOneWithTag("Enemy")->position().z, red.z, 1e-3f);
    EXPECT_TRUE(picture(3, 4)->activeSelf());
    EXPECT_EQ(c->coins, coins - 2 * cost);

    grid->cellTapped(3, 4);  // takes the blue unit back
    // The count is taken a frame after the tap, when the removed unit has left the world.
    frames(1);
    EXPECT_EQ(world.countWithTag("Enemy"), 0u);
    EXPECT_EQ(world.countWithTag("Knight"), 1u);
    EXPECT_FALSE(picture(3, 4)->activeSelf());
    // One unit's cost has come back: coins - 2 * cost + cost.
    EXPECT_EQ(c->coins, coins - cost);
}

// The units go without a tap on their cells, so the pictures have to follow the units in the world
// and not the history of taps.
TEST_F(SandboxTouch, PicturesGoBlankWhenTheClearButtonTakesTheUnits) {
    load(true);
    grid->cellTapped(0, 0);
    grid->cellTapped(5, 5);
    ASSERT_TRUE(picture(5, 5)->activeSelf());
    c->clear();
    frames(2);
    EXPECT_FALSE(picture(0, 0)->activeSelf());
    EXPECT_FALSE(picture(5, 5)->activeSelf());
}

TEST_F(SandboxTouch, TheCellsLeaveWithTheBattleAndDoNotComeBack) {
    load(true);
    grid->cellTapped(2, 2);
    c->setPlacingSide(false);
    // One unit on each half, which makes the expected total of 2 below.
    grid->cellTapped(2, 2);
    ASSERT_TRUE(grid->panel->activeSelf());
    c->startBattle();
    frames(2);
    EXPECT_FALSE(grid->panel->activeSelf());
    grid->cellTapped(4, 4);  // a stray tap changes nothing
    EXPECT_EQ(world.countWithTag("Knight") + world.countWithTag("Enemy"), 2u);
    c->endGame();  // the result
    frames(2);
    // battleStarted is false again after the result, just as it was before the battle, so that
    // flag alone cannot decide whether the cells are shown.
    EXPECT_FALSE(c->battleStarted);
    EXPECT_FALSE(grid->panel->activeSelf());
}

TEST_F(SandboxTouch, OnlyTouchPlayGetsTheCellsAndTheBlueSquare) {
    load(false);
    EXPECT_FALSE(c->mobile);
    EXPECT_FALSE(grid->panel->activeSelf());
    // Without touch play the cells are not even built, rather than built and hidden.
    EXPECT_EQ(grid->cells->childCount(), 0u);
    // The first scene goes before the second load, which then points c and grid at the new scene's
    // objects.
    world.unloadScene();
    load(true);
    EXPECT_TRUE(c->mobile);
    EXPECT_TRUE(c->withinGrid({-30, 0, 0}));
    EXPECT_TRUE(c->withinGrid({30, 0, 0}));
    // The two squares do not meet: with 6 cells of 2 units they span x from 24 to 36 and from -36
    // to -24, so the middle line belongs to neither.
    EXPECT_FALSE(c->withinGrid({0, 0, 0}));
    ASSERT_TRUE(grid->hint);
    EXPECT_EQ(grid->hint->text, grid->touchHint);
}

using Box = testing_support::ScreenBox;
constexpr auto screenBox = testing_support::boxOf;

TEST_F(SandboxTouch, TouchTargetsAreAFingerWideAndNothingCoversThePad) {
    load(true);
    // Layout is run by hand so that the boxes measured below match the 1920 x 1080 screen.
    ui::updateLayout(world);
    Object* pad = world.find("Mobile Manager/Mobile_Joystick/Pad");
    ASSERT_NE(pad, nullptr);
    Box padBox;
    ASSERT_TRUE(screenBox(*pad, padBox));
    const Box screen{0, 0, 1920, 1080};
    // Paths are collected instead of failing at the first one, so a single run names every
    // offender.
    std::string tooSmall, covering;
    world.forEachObject([&](Object& o) {
        // The return skips just this object. Inactive objects cannot be touched, and the pad's own
        // tree would otherwise be reported as covering itself.
        if (!o.activeInHierarchy() || o.path().rfind("Mobile Manager", 0) == 0) return;
        Box b;
        if (!screenBox(o, b) || !b.overlaps(screen)) return;
        auto* s = o.getComponent<ui::Selectable>();
        // Only controls that can be used right now are measured. Either side below 48 is too
        // small, and exactly 48 passes.
        if (s && s->interactable && s->isActiveAndEnabled() && (b.right - b.left < 48 || b.bottom - b.top < 48))
            tooSmall += " " + o.path();
        auto* g = o.getComponent<ui::Graphic>();
        // A graphic that is no raycast target lets touches through, so it may overlap the pad.
        if (g && g->isActiveAndEnabled() && g->raycastTarget && b.overlaps(padBox)) covering += " " + o.path();
    });
    EXPECT_EQ(tooSmall, "") << "touch targets under 48 px at 1080p";
    EXPECT_EQ(covering, "") << "the sandbox screen covers the pad";
}

}  // namespace
