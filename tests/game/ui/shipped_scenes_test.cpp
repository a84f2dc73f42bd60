// Every scene the game ships loads without an error line, and each one also loads after
// another scene is running: a scene that named an object of the scene before it (one
// not kept across scene loads) would be refused here.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/content/scenes.h"
#include "game/camera/CamController.h"
#include "tests/support/battle_world.h"
#include "tests/support/temp_prefs.h"

using namespace engine;

namespace {

class ShippedScenes : public testing_support::BattleWorld {
protected:
    void loadAndRun(const std::string& name) {
        EXPECT_TRUE(scenes::loadNow(name)) << name;
        EXPECT_EQ(scenes::activeName(), name);
        for (int i = 0; i < 5; ++i) world.frame(1 / 60.f);
    }
    void expectNoErrors() {
        for (const auto& l : logs.lines) EXPECT_NE(l.level, log::Level::Error) << l.text;
    }
};

TEST_F(ShippedScenes, EveryBuildSceneLoadsAfterTheOnesBesideIt) {
    const std::vector<std::string>& build = content().buildList();
    ASSERT_GE(build.size(), 2u);
    EXPECT_EQ(build.front(), "Menu");
    // Forwards, then backwards: every scene comes in over two different scenes.
    for (const std::string& s : build) loadAndRun(s);
    for (auto it = build.rbegin(); it != build.rend(); ++it) loadAndRun(*it);
    expectNoErrors();
}

// A level started without the menu falls back on the camera's own defaults; they are the
// ones the menu's settings screen stores on a first start.
TEST_F(ShippedScenes, TheMenusFirstStartGivesTheCameraItsDefaults) {
    using Vexhold::CamController;
    testing_support::TempPrefs store;
    CamController::movespeed() = CamController::zoomSpeed() = CamController::mouseSensitivity() = CamController::clampAngle() = 0;
    loadAndRun("Menu");
    EXPECT_EQ(CamController::movespeed(), CamController::defaultMoveSpeed);
    EXPECT_EQ(CamController::zoomSpeed(), CamController::defaultZoomSpeed);
    EXPECT_EQ(CamController::mouseSensitivity(), CamController::defaultMouseSensitivity);
    EXPECT_EQ(CamController::clampAngle(), CamController::defaultClampAngle);
    CamController::movespeed() = CamController::zoomSpeed() = CamController::mouseSensitivity() = CamController::clampAngle() = 0;
}

}  // namespace
