// The interface's automation steps, as scenario scripts use them.
#include "engine/app/driver.h"
#include "engine/ui/button.h"
#include "tests/engine/ui/ui_test_support.h"

using namespace engine;
using namespace engine::ui;

namespace {

class UiDriverSteps : public ui_testing::UiTest {
protected:
    bool run(const std::string& script) {
        std::string error;
        EXPECT_TRUE(driver.loadText(script, "ui.steps", error)) << error;
        while (driver.beforeFrame()) frames(1);
        return driver.exitCode() == 0;
    }
    Driver driver;
};

TEST_F(UiDriverSteps, ClickAndPointerStepsReachTheButtons) {
    Button& play = imageBox("Play", 100, 100, 200, 60).object().addComponent<Button>();
    int clicks = 0;
    play.onClick.addListener([&] { ++clicks; });
    EXPECT_TRUE(run(R"({"do": "uiClick", "path": "Canvas/Play"}
{"do": "uiPointer", "x": 150, "y": 120, "phase": "down"}
{"do": "uiPointer", "x": 150, "y": 120, "phase": "up"})"));
    EXPECT_EQ(clicks, 2);
}

TEST_F(UiDriverSteps, BadStepsFailTheScriptWithALine) {
    EXPECT_FALSE(run(R"({"do": "uiClick", "path": "Canvas/Nothing"})"));
    EXPECT_TRUE(logs.containsError("ui.steps:1: no object \"Canvas/Nothing\""));
    Driver second;
    std::string error;
    ASSERT_TRUE(second.loadText(R"({"do": "uiPointer", "x": 1, "y": 2, "phase": "sideways"})", "ui.steps", error));
    EXPECT_FALSE(second.beforeFrame());
    EXPECT_NE(second.exitCode(), 0);
    EXPECT_TRUE(logs.containsError("phase \"sideways\" is not down, move or up"));
}

}  // namespace
