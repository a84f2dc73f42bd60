// The event system fed from engine::Input: the mouse, touches and the pointer-over test.
#include "engine/input/input.h"
#include "engine/ui/button.h"
#include "tests/engine/ui/ui_test_support.h"

using namespace engine;
using namespace engine::ui;

namespace {

class UiInput : public ui_testing::UiTest {
protected:
    UiInput() { Input::instance().reset(); }
    ~UiInput() override { Input::instance().reset(); }
    Input& in = Input::instance();
};

TEST_F(UiInput, PointerOverInterfaceForTheMouseAndEachFinger) {
    imageBox("Panel", 100, 100, 200, 200);
    in.injectMouseMove({150, 150});
    EXPECT_TRUE(isPointerOverUI());
    EXPECT_TRUE(isPointerOverUI(-1));
    in.injectMouseMove({500, 150});
    EXPECT_FALSE(isPointerOverUI());
    in.injectTouch(3, {120, 280}, TouchPhase::Began);
    in.injectTouch(4, {700, 280}, TouchPhase::Began);
    EXPECT_TRUE(isPointerOverUI(3));
    EXPECT_FALSE(isPointerOverUI(4));
    EXPECT_FALSE(isPointerOverUI(9));  // no such finger
}

TEST_F(UiInput, MouseAndTouchFramesClickButtons) {
    Button& b = imageBox("Play", 100, 100, 200, 100).object().addComponent<Button>();
    int clicks = 0;
    b.onClick.addListener([&] { ++clicks; });
    in.injectMouseMove({150, 150});
    in.injectMouseButton(0, true);
    events().processInput();
    EXPECT_EQ(b.state(), SelectionState::Pressed);
    in.beginFrame();
    in.injectMouseButton(0, false);
    events().processInput();
    EXPECT_EQ(clicks, 1);
    // A tap: the finger goes down in one frame and up in a later one.
    in.beginFrame();
    in.injectTouch(0, {160, 160}, TouchPhase::Began);
    events().processInput();
    in.beginFrame();
    in.injectTouch(0, {160, 160}, TouchPhase::Ended);
    events().processInput();
    EXPECT_EQ(clicks, 2);
}

}  // namespace
