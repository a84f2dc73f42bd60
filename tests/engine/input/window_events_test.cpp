// Window events read by the input system: a touch screen reports each finger twice, as a
// touch and as a mouse; only the touch counts, and a real mouse still reads as a mouse.
#include <SDL.h>
#include <gtest/gtest.h>

#include "engine/input/input.h"
#include "engine/input/input_system.h"
#include "tests/support/test_world.h"

using namespace engine;

namespace {

class WindowEvents : public testing_support::WorldTest {
protected:
    WindowEvents() {
        Input::instance().reset();
        ready = SDL_InitSubSystem(SDL_INIT_EVENTS) == 0;
    }
    ~WindowEvents() override {
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
        if (ready) SDL_QuitSubSystem(SDL_INIT_EVENTS);
        Input::instance().reset();
    }
    void pushButton(Uint32 which, bool down, int x, int y) {
        SDL_Event e{};
        e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
        e.button.which = which;
        e.button.button = SDL_BUTTON_LEFT;
        e.button.state = down ? SDL_PRESSED : SDL_RELEASED;
        e.button.x = x;
        e.button.y = y;
        SDL_PushEvent(&e);
    }
    void pushFinger(bool down, float x, float y) {
        SDL_Event e{};
        e.type = down ? SDL_FINGERDOWN : SDL_FINGERUP;
        e.tfinger.touchId = 1;
        e.tfinger.fingerId = 7;
        e.tfinger.x = x;
        e.tfinger.y = y;
        SDL_PushEvent(&e);
    }
    bool ready = false;
};

TEST_F(WindowEvents, AFingerCountsOnceAndARealMouseStaysAMouse) {
    ASSERT_TRUE(ready) << SDL_GetError();
    InputSystem inputs(world, true);
    Input& in = Input::instance();

    pushFinger(true, 0.5f, 0.5f);
    pushButton(SDL_TOUCH_MOUSEID, true, 640, 360);  // the echo of the finger
    inputs.beginFrame();
    EXPECT_EQ(in.touchCount(), 1);
    EXPECT_FALSE(in.getMouseButton(0)) << "the finger's echo is no mouse press";
    pushFinger(false, 0.5f, 0.5f);
    pushButton(SDL_TOUCH_MOUSEID, false, 640, 360);
    inputs.beginFrame();
    inputs.beginFrame();
    EXPECT_EQ(in.touchCount(), 0);

    pushButton(0, true, 100, 200);  // a mouse of its own
    inputs.beginFrame();
    EXPECT_TRUE(in.getMouseButtonDown(0));
    EXPECT_EQ(in.mousePosition(), Vec2(100, 200));
    EXPECT_EQ(in.touchCount(), 0);
}

}  // namespace
