// The interface's automation steps, as scenario scripts use them.
#include "engine/app/driver.h"
#include "engine/input/input.h"
#include "engine/input/input_system.h"
#include "engine/modules/input_steps.h"
#include "engine/modules/ui_steps.h"
#include "engine/ui/button.h"
#include "tests/engine/ui/ui_test_support.h"

using namespace engine;
using namespace engine::ui;

namespace {

// Runs JSON step scripts through a Driver against a live canvas, then checks the clicks, positions
// and log errors that come out. A script is loaded once and then stepped: beforeFrame, one world
// frame, afterFrame, until the driver stops, and its exit code decides the result. The touch tests
// add an input system and a pump to that path, so a finger goes from the script into the shared
// Input instance and from there to the event system. That instance outlives a test, so the fixture
// resets it before and after.
class UiDriverSteps : public ui_testing::UiTest {
protected:
    UiDriverSteps() {
        addInputDriverSteps();
        modules::addUiSteps();
    }
    bool run(const std::string& script) {
        std::string error;
        EXPECT_TRUE(driver.loadText(script, "ui.steps", error)) << error;
        // beforeFrame returns false once a step has failed, which ends the loop early. The cap of
        // 100 frames keeps a script that never stops from hanging the test.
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
    // A separate driver, so the exit code of the failed script above cannot decide this check.
    Driver second;
    std::string error;
    ASSERT_TRUE(second.loadText(R"({"do": "uiClick", "path": "Plain"})", "ui.steps", error));
    // The failure shows in the first beforeFrame call, before any frame has run.
    EXPECT_FALSE(second.beforeFrame());
    EXPECT_NE(second.exitCode(), 0);
    EXPECT_TRUE(logs.containsError("\"Plain\" is not an interface element on screen"));
}

// Fingers through engine::Input, read by the event system each frame, as in the game.
class UiTouchSteps : public UiDriverSteps {
protected:
    struct Pump : System {
        void frameUpdate(float) override {
            // current() is null when the world has no event system.
            if (auto* e = EventSystem::current()) e->processInput();
        }
    };
    UiTouchSteps() : inputs(world, false) {
        Input::instance().reset();
        world.addSystem(&pump);
    }
    ~UiTouchSteps() override {
        // The world holds a pointer to `pump`, which dies with this class, so it has to be taken
        // out here.
        world.removeSystem(&pump);
        Input::instance().reset();
    }
    InputSystem inputs;
    Pump pump;
};

TEST_F(UiTouchSteps, TouchStepsTapAndDragOnAnElement) {
    Button& play = imageBox("Play", 100, 100, 200, 60).object().addComponent<Button>();
    int clicks = 0;
    play.onClick.addListener([&] { ++clicks; });
    // With no phase given the step makes a whole tap, and the three frames leave time for the
    // press and the release to be read.
    EXPECT_TRUE(run(R"({"do": "uiTouch", "path": "Canvas/Play"}
{"do": "frames", "n": 3})"));
    EXPECT_EQ(clicks, 1);

    // A finger put down beside the centre and moved: the positions the element is given.
    std::vector<Vec2> seen;
    struct Follow : Component, PointerDownHandler, DragHandler {
        std::vector<Vec2>* out = nullptr;
        void onPointerDown(PointerEvent& e) override { out->push_back(e.position); }
        void onDrag(PointerEvent& e) override { out->push_back(e.position); }
        // Drags are wanted from the first movement, without a distance to cross.
        bool useDragThreshold() const override { return false; }
    };
    auto& follow = imageBox("Pad", 400, 400, 200, 200).object().addComponent<Follow>();
    follow.out = &seen;
    // A fresh driver, so nothing of the finished script carries over.
    driver = Driver();
    EXPECT_TRUE(run(R"({"do": "uiTouch", "path": "Canvas/Pad", "phase": "began", "offset": [-50, 20], "id": 2}
{"do": "frames", "n": 1}
{"do": "uiTouch", "path": "Canvas/Pad", "phase": "moved", "offset": [60, 0], "id": 2}
{"do": "frames", "n": 1}
{"do": "uiTouch", "path": "Canvas/Pad", "phase": "ended", "id": 2}
{"do": "frames", "n": 2})"));
    // More drags than one would be accepted; the assert protects the two reads below.
    ASSERT_GE(seen.size(), 2u);
    // The pad covers 400..600 both ways, so its centre is (500, 500); offset (-50, 20) gives (450,
    // 520), with y running down the screen.
    EXPECT_EQ(seen[0], Vec2(450, 520));
    // An offset counts from the centre, not from the finger's last position: (500 + 60, 500 + 0).
    EXPECT_EQ(seen[1], Vec2(560, 500));
    EXPECT_EQ(Input::instance().touchCount(), 0);
}

TEST_F(UiTouchSteps, TouchOnAnElementOffScreenOrABadPhaseFailsTheScript) {
    // An inactive object is still found by its path, so the error is about the screen and not
    // about a missing object.
    imageBox("Pad", 400, 400, 200, 200).object().setActive(false);
    EXPECT_FALSE(run(R"({"do": "uiTouch", "path": "Canvas/Pad"})"));
    EXPECT_TRUE(logs.containsError("\"Canvas/Pad\" is not an interface element on screen"));
    // This one is active and on screen, which leaves the phase as the only thing that can fail.
    imageBox("Other", 400, 400, 200, 200);
    driver = Driver();
    EXPECT_FALSE(run(R"({"do": "uiTouch", "path": "Canvas/Other", "phase": "hover"})"));
    EXPECT_TRUE(logs.containsError("unknown phase \"hover\""));
}

}  // namespace
