// Every campaign level scene in touch play: the mode is chosen as the controller is made,
// the screen is the touch placement screen, every touch target is a finger wide, and the
// placement screen leaves the pad free.
#include <gtest/gtest.h>

#include <string>

#include "engine/anim/animator.h"
#include "engine/content/scenes.h"
#include "engine/render/camera.h"
#include "engine/ui/graphic.h"
#include "engine/ui/layout_pass.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/selectable.h"
#include "engine/ui/text.h"
#include "game/camera/CamJoystick.h"
#include "game/campaign/CharacterPlacement.h"
#include "tests/support/battle_world.h"
#include "tests/support/level_data_file.h"
#include "tests/support/screen_box.h"
#include "tests/support/touch_play.h"

using namespace engine;
using Vexhold::CharacterPlacement;

namespace {

using testing_support::boxOf;
using testing_support::ScreenBox;

class TouchLevels : public testing_support::BattleWorld, public ::testing::WithParamInterface<const char*> {
protected:
    TouchLevels() { Camera::setScreenSize({1920, 1080}); }
    ~TouchLevels() override {
        testing_support::setTouchPlay(false);
        Camera::setScreenSize({1280, 720});
    }
    // Loads the level and lets the roster buttons and the panels arrive.
    CharacterPlacement& load(bool touch) {
        testing_support::setTouchPlay(touch);
        EXPECT_TRUE(scenes::loadNow(GetParam()));
        for (int i = 0; i < 120; ++i) world.frame(1 / 60.f);
        ui::updateLayout(world);
        CharacterPlacement* c = CharacterPlacement::instance();
        EXPECT_NE(c, nullptr);
        return *c;
    }
};

TEST_P(TouchLevels, TouchPlayMakesTheTouchPlacementScreen) {
    CharacterPlacement& c = load(true);
    EXPECT_TRUE(c.mobile);
    EXPECT_TRUE(c.useGrid);
    // The grid is this screen's: the level data every scene shares stays as its file says.
    ASSERT_TRUE(c.levelData);
    EXPECT_EQ(c.levelData, Vexhold::LevelData::load());
    EXPECT_EQ(testing_support::levelDataFields(*c.levelData), testing_support::levelDataFieldsFromFile());
    ASSERT_TRUE(c.grid);
    EXPECT_TRUE(c.grid->getBool("show")) << "the grid view starts shown";
    ASSERT_TRUE(c.gridButtonText);
    EXPECT_EQ(c.gridButtonText->text, "3D view");
    EXPECT_FALSE(c.currentDemoCharacter) << "no preview in touch play";
    EXPECT_TRUE(c.gridPanel && c.gridPanel->childCount() > 0) << "the 2D cells exist";
    EXPECT_NE(world.findObjectOfType<Vexhold::CamJoystick>(), nullptr);

    // "3D view" toggles the side panel, and the grid with it.
    const bool hidden = c.leftPanelAnimator->getBool("hide panel");
    c.showGrid();
    EXPECT_NE(c.leftPanelAnimator->getBool("hide panel"), hidden);
    EXPECT_EQ(c.grid->getBool("show"), hidden);
    EXPECT_EQ(c.gridButtonText->text, "3D view");
}

TEST_P(TouchLevels, DesktopPlayKeepsThePointerScreen) {
    CharacterPlacement& c = load(false);
    EXPECT_FALSE(c.mobile);
    EXPECT_EQ(world.findObjectOfType<Vexhold::CamJoystick>(), nullptr);
}

// The level data is one copy for the whole run: what touch play switches on stays with
// its screen, and the next level played with a pointer is laid out as authored.
TEST_P(TouchLevels, ALevelPlayedByPointerAfterTouchPlayIsAsAuthored) {
    load(true);
    CharacterPlacement& c = load(false);
    EXPECT_FALSE(c.mobile);
    ASSERT_TRUE(c.levelData);
    EXPECT_EQ(c.useGrid, c.levelData->grid);
    EXPECT_EQ(testing_support::levelDataFields(*Vexhold::LevelData::load()), testing_support::levelDataFieldsFromFile());
}

TEST_P(TouchLevels, TouchTargetsAreAFingerWideAndThePadIsLeftFree) {
    load(true);
    Object* pad = world.find("Mobile Manager/Mobile_Joystick/Pad");
    ASSERT_NE(pad, nullptr);
    ScreenBox padBox{};
    ASSERT_TRUE(boxOf(*pad, padBox));
    const ScreenBox screen{0, 0, 1920, 1080};
    std::string tooSmall, covering;
    world.forEachObject([&](Object& o) {
        if (!o.activeInHierarchy() || &o == pad || o.path().rfind("Mobile Manager", 0) == 0) return;
        ScreenBox b{};
        if (!boxOf(o, b) || !b.overlaps(screen)) return;
        auto* s = o.getComponent<ui::Selectable>();
        if (s && s->interactable && s->isActiveAndEnabled() && (b.right - b.left < 48 || b.bottom - b.top < 48))
            tooSmall += " " + o.path();
        auto* g = o.getComponent<ui::Graphic>();
        if (g && g->isActiveAndEnabled() && g->raycastTarget && b.overlaps(padBox)) covering += " " + o.path();
    });
    EXPECT_EQ(tooSmall, "") << "touch targets under 48 px at 1080p";
    EXPECT_EQ(covering, "") << "the placement screen covers the pad";

    // The pause and result panels are tapped too.
    std::string smallOnPanels;
    for (const char* name : {"Campaign HUD/Panel_Pause", "Campaign HUD/Panel_Victory", "Campaign HUD/Panel_Gameover"}) {
        Object* panel = world.findByPath(name);
        if (!panel) continue;
        panel->setActive(true);
        ui::updateLayout(world);
        for (auto* s : panel->getComponentsInChildren<ui::Selectable>()) {
            ScreenBox b{};
            if (s->interactable && boxOf(s->object(), b) && (b.right - b.left < 48 || b.bottom - b.top < 48))
                smallOnPanels += " " + s->object().path();
        }
        panel->setActive(false);
    }
    EXPECT_EQ(smallOnPanels, "") << "panel buttons under 48 px at 1080p";
}

INSTANTIATE_TEST_SUITE_P(Levels, TouchLevels, ::testing::Values("Meadow", "River ford", "Hill pass"),
                         [](const auto& info) {
                             std::string n = info.param;
                             for (char& ch : n) if (ch == ' ') ch = '_';
                             return n;
                         });

}  // namespace
