// Keys, mouse, axes and touches: edges last exactly one frame, deltas are per frame, and
// what the driver injects between frames shows in the next frame as real events would.
#include <gtest/gtest.h>

#include "engine/app/driver.h"
#include "engine/modules/input_steps.h"
#include "engine/input/input.h"
#include "engine/input/input_system.h"
#include "engine/render/camera.h"
#include "tests/support/test_world.h"

using namespace engine;

namespace {

// Feeds made-up events into the shared input object and checks what a game would read from it.
// Injected events count at once in the current frame; beginFrame then drops edges and movement,
// keeps what is held, and lets in events queued for later. The first tests call beginFrame
// themselves, while those on InputDriverSteps run a script through the driver and let world frames
// do it, with a component noting what it sees.
class InputEdges : public testing_support::WorldTest {
protected:
    // The input object outlives the test, so it is reset at both ends: keys held or modes set in
    // one test must not reach the next.
    InputEdges() { input().reset(); }
    ~InputEdges() override { input().reset(); }
    Input& in = input();
};

TEST_F(InputEdges, KeyDownAndUpShowOnlyInTheirFrame) {
    in.beginFrame();
    in.injectKey("space", true);
    EXPECT_TRUE(in.getKeyDown("space"));
    EXPECT_TRUE(in.getKey("space"));
    EXPECT_FALSE(in.getKeyUp("space"));

    in.beginFrame();
    EXPECT_FALSE(in.getKeyDown("space"));
    EXPECT_TRUE(in.getKey("space"));

    // An edge comes from a change of state, not from the event, so the key repeat of a held key
    // gives no second press.
    in.injectKey("space", true);  // a repeat while held is no new press
    EXPECT_FALSE(in.getKeyDown("space"));

    in.beginFrame();
    in.injectKey("space", false);
    EXPECT_TRUE(in.getKeyUp("space"));
    EXPECT_FALSE(in.getKey("space"));
    in.beginFrame();
    EXPECT_FALSE(in.getKeyUp("space"));
    EXPECT_FALSE(in.getKey("space"));
}

TEST_F(InputEdges, PressAndReleaseInOneFrameShowBothEdges) {
    in.beginFrame();
    in.injectKey("left shift", true);
    // Both edges are kept apart from the held state. If only the state were compared between
    // frames, a tap this short would be lost.
    in.injectKey("left shift", false);
    EXPECT_TRUE(in.getKeyDown("left shift"));
    EXPECT_TRUE(in.getKeyUp("left shift"));
    EXPECT_FALSE(in.getKey("left shift"));
}

TEST_F(InputEdges, KeysAreIndependent) {
    in.beginFrame();
    in.injectKey("a", true);
    EXPECT_TRUE(in.getKey("a"));
    EXPECT_FALSE(in.getKey("d"));
    EXPECT_FALSE(in.getKeyDown("f12"));
}

TEST_F(InputEdges, UnknownKeyNameReadsFalseWithOneErrorLine) {
    EXPECT_FALSE(in.getKey("hyper"));
    EXPECT_FALSE(in.getKeyDown("hyper"));
    // Two reads, one line: the complaint is not repeated for the same name, so a game asking every
    // frame does not flood the log.
    EXPECT_EQ(logs.count("no key named \"hyper\""), 1u);
    in.injectKey("hyper", true);
    EXPECT_FALSE(in.getKey("hyper"));
    EXPECT_TRUE(Input::isKeyName("f1"));
    EXPECT_TRUE(Input::isKeyName("right shift"));
    // Names are matched with their case, so "F1" is not "f1".
    EXPECT_FALSE(Input::isKeyName("F1"));
}

TEST_F(InputEdges, MouseButtonEdgesAndOutOfRangeButtons) {
    in.beginFrame();
    in.injectMouseButton(1, true);
    EXPECT_TRUE(in.getMouseButtonDown(1));
    EXPECT_TRUE(in.getMouseButton(1));
    EXPECT_FALSE(in.getMouseButton(0));
    in.beginFrame();
    EXPECT_FALSE(in.getMouseButtonDown(1));
    EXPECT_TRUE(in.getMouseButton(1));
    in.injectMouseButton(1, false);
    EXPECT_TRUE(in.getMouseButtonUp(1));
    // Button numbers outside the known ones are ignored when injected and read as not pressed,
    // including negative ones.
    in.injectMouseButton(7, true);
    EXPECT_FALSE(in.getMouseButton(7));
    EXPECT_FALSE(in.getMouseButton(-1));
}

TEST_F(InputEdges, AxesArePerFrameDeltasWithYUpwards) {
    in.beginFrame();
    in.injectMouseMove({100, 100});
    // The earlier move to (100,100) gives the starting point. From there the two moves add up to
    // 30 across and 90 - 100 = -10 down the screen, which reads as +10 because the axis points up.
    // The two wheel events add up to 3 notches in the same way.
    in.beginFrame();
    in.injectMouseMove({110, 96});
    in.injectMouseMove({130, 90});
    in.injectScroll(1);
    in.injectScroll(2);
    EXPECT_FLOAT_EQ(in.getAxis("Mouse X"), 30 * Input::axisPerPixel);
    EXPECT_FLOAT_EQ(in.getAxis("Mouse Y"), 10 * Input::axisPerPixel);  // moved up the screen
    EXPECT_FLOAT_EQ(in.getAxis("Mouse ScrollWheel"), 3 * Input::axisPerWheelNotch);
    EXPECT_EQ(in.mousePosition(), Vec2(130, 90));
    in.beginFrame();
    EXPECT_FLOAT_EQ(in.getAxis("Mouse X"), 0);
    EXPECT_FLOAT_EQ(in.getAxis("Mouse Y"), 0);
    EXPECT_FLOAT_EQ(in.getAxis("Mouse ScrollWheel"), 0);
    // Only the movement is cleared by a new frame; the position stays until the mouse moves again.
    EXPECT_EQ(in.mousePosition(), Vec2(130, 90));
    EXPECT_FLOAT_EQ(in.getAxis("Horizontal"), 0);
    EXPECT_TRUE(logs.containsError("no axis named \"Horizontal\""));
}

TEST_F(InputEdges, TouchGoesThroughItsPhasesAndIsGoneAfterItsEnd) {
    in.beginFrame();
    in.injectTouch(0, {10, 10}, TouchPhase::Began);
    ASSERT_EQ(in.touchCount(), 1);
    EXPECT_EQ(in.getTouch(0).phase, TouchPhase::Began);

    in.beginFrame();
    // With no new event, a touch that began in the last frame becomes stationary by itself.
    EXPECT_EQ(in.getTouch(0).phase, TouchPhase::Stationary);
    in.injectTouch(0, {15, 12}, TouchPhase::Moved);
    // Movement is measured from where the frame started, not from the previous event: (20,14) -
    // (10,10) gives (10,4), where the last event alone would give (5,2).
    in.injectTouch(0, {20, 14}, TouchPhase::Moved);
    EXPECT_EQ(in.getTouch(0).phase, TouchPhase::Moved);
    EXPECT_EQ(in.getTouch(0).deltaPosition, Vec2(10, 4));
    EXPECT_EQ(in.getTouch(0).position, Vec2(20, 14));

    in.beginFrame();
    EXPECT_EQ(in.getTouch(0).deltaPosition, Vec2(0, 0));
    in.injectTouch(0, {20, 14}, TouchPhase::Ended);
    EXPECT_EQ(in.getTouch(0).phase, TouchPhase::Ended);
    // The ended touch stayed readable for the rest of its frame, so that a game can react to it,
    // and is removed here.
    in.beginFrame();
    EXPECT_EQ(in.touchCount(), 0);
}

TEST_F(InputEdges, TapWithinOneFrameShowsBeganThenEnded) {
    in.beginFrame();
    in.injectTouch(3, {50, 60}, TouchPhase::Began);
    // A touch has only one phase at a time, so unlike a key it cannot show both edges in one
    // frame. The end is held back until the next frame, and the tap lasts two frames.
    in.injectTouch(3, {50, 60}, TouchPhase::Ended);
    ASSERT_EQ(in.touchCount(), 1);
    EXPECT_EQ(in.getTouch(0).phase, TouchPhase::Began);
    in.beginFrame();
    ASSERT_EQ(in.touchCount(), 1);
    EXPECT_EQ(in.getTouch(0).phase, TouchPhase::Ended);
    // The argument of getTouch is a place in the list of current touches, not a finger: finger 3
    // is found at 0.
    EXPECT_EQ(in.getTouch(0).fingerId, 3);
    in.beginFrame();
    EXPECT_EQ(in.touchCount(), 0);
}

TEST_F(InputEdges, TwoFingersKeepTheirOwnMovement) {
    in.beginFrame();
    in.injectTouch(0, {0, 0}, TouchPhase::Began);
    in.injectTouch(1, {100, 0}, TouchPhase::Began);
    in.beginFrame();
    in.injectTouch(1, {120, 0}, TouchPhase::Moved);
    ASSERT_EQ(in.touchCount(), 2);
    EXPECT_EQ(in.getTouch(0).phase, TouchPhase::Stationary);
    EXPECT_EQ(in.getTouch(1).deltaPosition, Vec2(20, 0));
    EXPECT_EQ(in.getTouch(5).fingerId, 0);  // out of range: a default touch and an error line
    EXPECT_TRUE(logs.containsError("touch 5"));
}

TEST_F(InputEdges, InTouchModeTheMouseIsOneTouch) {
    in.setTouchMode(true);
    in.beginFrame();
    in.injectMouseMove({30, 40});
    EXPECT_EQ(in.touchCount(), 0);  // moving without a press is no touch
    // The touch begins where the pointer already is, although the press itself carries no
    // position.
    in.injectMouseButton(0, true);
    ASSERT_EQ(in.touchCount(), 1);
    EXPECT_EQ(in.getTouch(0).position, Vec2(30, 40));
    in.beginFrame();
    in.injectMouseMove({35, 40});
    EXPECT_EQ(in.getTouch(0).phase, TouchPhase::Moved);
    EXPECT_EQ(in.getTouch(0).deltaPosition, Vec2(5, 0));
    in.injectMouseButton(0, false);
    EXPECT_EQ(in.getTouch(0).phase, TouchPhase::Ended);
    EXPECT_TRUE(in.getMouseButtonUp(0));  // the mouse still reads as a mouse
    in.beginFrame();
    EXPECT_EQ(in.touchCount(), 0);
}

TEST_F(InputEdges, ReleasingEverythingShowsEachReleaseOnce) {
    in.beginFrame();
    in.injectKey("d", true);
    in.injectMouseButton(2, true);
    in.injectTouch(0, {1, 1}, TouchPhase::Began);
    in.beginFrame();
    in.releaseAll();
    EXPECT_TRUE(in.getKeyUp("d"));
    EXPECT_FALSE(in.getKey("d"));
    EXPECT_TRUE(in.getMouseButtonUp(2));
    ASSERT_EQ(in.touchCount(), 1);
    // A forced release cancels the touch instead of ending it, so a game can tell it from a finger
    // that was lifted.
    EXPECT_EQ(in.getTouch(0).phase, TouchPhase::Canceled);
    in.beginFrame();
    EXPECT_FALSE(in.getKeyUp("d"));
    EXPECT_EQ(in.touchCount(), 0);
}

TEST_F(InputEdges, EventsInjectedForLaterArriveAfterTheFrameStarts) {
    in.injectLater([](Input& i) { i.injectKey("w", true); });
    // The number says at which beginFrame the event arrives, with the next one as the default: the
    // press comes in the first frame and the release in the second.
    in.injectLater([](Input& i) { i.injectKey("w", false); }, 2);
    EXPECT_FALSE(in.getKey("w"));
    in.beginFrame();
    EXPECT_TRUE(in.getKeyDown("w"));
    in.beginFrame();
    EXPECT_TRUE(in.getKeyUp("w"));
    EXPECT_FALSE(in.getKeyDown("w"));
    EXPECT_EQ(in.pendingEvents(), 0u);
}

// Records what a game component sees in its every-frame call.
struct KeyWatcher : Component {
    std::vector<std::string> seen;
    void update() override {
        // Builds one string per update, with the words in a fixed order and a space after each.
        // The tests compare it exactly, so a frame without input gives an empty string and a
        // changed word or order here breaks them.
        std::string s;
        if (input().getKeyDown("space")) s += "down ";
        if (input().getKey("space")) s += "held ";
        if (input().getKeyUp("space")) s += "up ";
        if (input().getMouseButtonDown(0)) s += "click@" + std::to_string(static_cast<int>(input().mousePosition().x)) + " ";
        if (input().getMouseButtonUp(0)) s += "release ";
        if (input().touchCount() > 0) s += "touch ";
        seen.push_back(s);
    }
};

// Adds what a driver script needs: the input steps registered with the driver, an input system
// tied to the test's world, and a watcher whose list gets one entry per frame.
class InputDriverSteps : public InputEdges {
protected:
    InputDriverSteps() { addInputDriverSteps(); }
    // With this in place world.frame also moves the input on, so these tests do not call
    // beginFrame. Members are set up in the order they are declared, which puts it ahead of the
    // watcher.
    InputSystem system{world, false};
    KeyWatcher& watcher = world.createObject("Watcher").addComponent<KeyWatcher>();

    // Runs the script to its end, one world frame per requested frame.
    bool run(const std::string& script) {
        Driver d;
        std::string error;
        // A script that cannot be loaded fails the test outright. Tests that expect false
        // therefore need steps that load and go wrong only when they are run.
        if (!d.loadText(script, "test.steps", error)) {
            ADD_FAILURE() << error;
            return false;
        }
        while (d.beforeFrame()) {
            world.frame(1.f / 60.f);
            d.afterFrame();
        }
        // A step that failed shows as an exit code other than 0.
        return d.exitCode() == 0;
    }
};

TEST_F(InputDriverSteps, KeyTapPressesInTheNextFrameAndReleasesInTheOneAfter) {
    ASSERT_TRUE(run(R"({"do": "key", "name": "space", "action": "tap"}
{"do": "frames", "n": 3})"));
    ASSERT_EQ(watcher.seen.size(), 3u);
    EXPECT_EQ(watcher.seen[0], "down held ");
    EXPECT_EQ(watcher.seen[1], "up ");
    EXPECT_EQ(watcher.seen[2], "");
}

TEST_F(InputDriverSteps, PointerClickMovesPressesAndReleases) {
    ASSERT_TRUE(run(R"({"do": "frames", "n": 1}
{"do": "pointer", "x": 320, "y": 200, "action": "click"}
{"do": "frames", "n": 3})"));
    // One entry from the frame before the click and three from after it. "click@320 " shows that
    // the pointer was moved before the button went down, within the same frame.
    ASSERT_EQ(watcher.seen.size(), 4u);
    EXPECT_EQ(watcher.seen[0], "");
    EXPECT_EQ(watcher.seen[1], "click@320 ");
    EXPECT_EQ(watcher.seen[2], "release ");
    EXPECT_EQ(watcher.seen[3], "");
}

TEST_F(InputDriverSteps, AWorldPointIsProjectedThroughTheMainCamera) {
    // The camera is left at the origin looking along +z, so a point straight ahead lands in the
    // middle of the screen, at 1280 / 2 = 640 and 720 / 2 = 360.
    Camera::setScreenSize({1280, 720});
    Object& cam = world.createObject("Camera");
    cam.setTag("MainCamera");
    cam.addComponent<Camera>();
    ASSERT_TRUE(run(R"({"do": "pointer", "world": [0, 0, 10], "action": "move"}
{"do": "frames", "n": 1})"));
    EXPECT_NEAR(in.mousePosition().x, 640, 1e-3f);
    EXPECT_NEAR(in.mousePosition().y, 360, 1e-3f);
    // A point behind the camera has no place on the screen, so the step has to fail rather than
    // click somewhere mirrored.
    EXPECT_FALSE(run(R"({"do": "pointer", "world": [0, 0, -10]})"));
    EXPECT_TRUE(logs.containsError("is behind the main camera"));
}

TEST_F(InputDriverSteps, TouchStepsFeedTouches) {
    ASSERT_TRUE(run(R"({"do": "touch", "id": 0, "x": 5, "y": 5, "phase": "began"}
{"do": "frames", "n": 1}
{"do": "touch", "id": 0, "x": 5, "y": 5, "phase": "ended"}
{"do": "frames", "n": 2})"));
    ASSERT_EQ(watcher.seen.size(), 3u);
    EXPECT_EQ(watcher.seen[0], "touch ");
    EXPECT_EQ(watcher.seen[1], "touch ");  // the frame of its end
    EXPECT_EQ(watcher.seen[2], "");
}

TEST_F(InputDriverSteps, BadStepsFailWithAClearMessage) {
    struct Case {
        const char* step;
        const char* message;
    };
    // Each step is a script of its own. The log is not cleared in between, so the messages have to
    // differ from one another, or an earlier case could satisfy a later one. The case without a
    // main camera relies on this test creating none.
    const Case cases[] = {
        {R"({"do": "key", "name": "hyper"})", "no key named \"hyper\""},
        {R"({"do": "key", "name": "a", "action": "smash"})", "unknown action \"smash\""},
        {R"({"do": "pointer", "x": 1})", "\"y\" must be a number"},
        {R"({"do": "pointer", "x": 1, "y": 2, "button": 4})", "\"button\" must be 0, 1 or 2"},
        {R"({"do": "pointer", "world": [0, 0, 5]})", "no main camera"},
        {R"({"do": "touch", "x": 1, "y": 2, "phase": "wiggle"})", "unknown phase \"wiggle\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.step);
        EXPECT_FALSE(run(c.step));
        EXPECT_TRUE(logs.containsError(c.message));
    }
}

TEST_F(InputEdges, TheFirstPressDecidesTouchPlayWhenAsked) {
    struct Case {
        const char* first;
        bool asked;
        bool touchPlay;
    };
    const Case cases[] = {
        {"finger", true, true},  {"mouse", true, false}, {"key", true, false},
        {"finger", false, false},  // tests and tools that mix both keep the mouse
    };
    for (const Case& c : cases) {
        // The choice is made by the first press only, so every case needs a fresh start.
        in.reset();
        in.setFirstPressChoosesTouch(c.asked);
        // If moving counted as a press, the finger case would already be settled as mouse play
        // here.
        in.injectMouseMove({10, 10});  // moving is no press
        const std::string first = c.first;
        if (first == "finger") in.injectTouch(0, {50, 60}, TouchPhase::Began);
        if (first == "mouse") in.injectMouseButton(0, true);
        if (first == "key") in.injectKey("space", true);
        in.beginFrame();
        // Later presses change nothing.
        in.injectTouch(1, {70, 60}, TouchPhase::Began);
        // A finger and a mouse button both follow, so whichever way the first press decided, a
        // press of the other kind has had its chance to overturn it.
        in.injectMouseButton(1, true);
        EXPECT_EQ(in.touchMode(), c.touchPlay) << c.first << " asked " << c.asked;
    }
    in.reset();
    EXPECT_FALSE(in.touchMode());
}

}  // namespace
