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
        for (int guard = 0; guard < 100 && driver.beforeFrame(); ++guard) {
            frames(1);
            driver.afterFrame();
        }
        return driver.exitCode() == 0;
    }
    Driver driver;
};

TEST_F(UiDriverSteps, ClickStepsPressTheNamedButton) {
    Button& play = imageBox("Play", 100, 100, 200, 60).object().addComponent<Button>();
    int clicks = 0;
    play.onClick.addListener([&] { ++clicks; });
    EXPECT_TRUE(run(R"({"do": "uiClick", "path": "Canvas/Play"}
{"do": "frames", "n": 1}
{"do": "uiClick", "path": "Canvas/Play"})"));
    EXPECT_EQ(clicks, 2);
}

TEST_F(UiDriverSteps, BadStepsFailTheScriptWithALine) {
    EXPECT_FALSE(run(R"({"do": "uiClick", "path": "Canvas/Nothing"})"));
    EXPECT_TRUE(logs.containsError("ui.steps:1: no object \"Canvas/Nothing\""));
    world.createObject("Plain");
    Driver second;
    std::string error;
    ASSERT_TRUE(second.loadText(R"({"do": "uiClick", "path": "Plain"})", "ui.steps", error));
    EXPECT_FALSE(second.beforeFrame());
    EXPECT_NE(second.exitCode(), 0);
    EXPECT_TRUE(logs.containsError("\"Plain\" is not an interface element on screen"));
}

}  // namespace
