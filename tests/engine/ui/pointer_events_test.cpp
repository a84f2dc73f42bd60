// Pointer events: raycasts to the top-most target, bubbling to handlers, buttons, hover,
// drags, canvas groups and the pointer-over-interface test.
#include <vector>

#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/text.h"
#include "tests/engine/ui/ui_test_support.h"

using namespace engine;
using namespace engine::ui;

namespace {

// Records the events it gets, by name.
struct Recorder : Component, PointerHandler {
    // Kept in the order of arrival and compared whole, so a missing, extra or misplaced event
    // fails the test.
    std::vector<std::string> got;
    // Overwritten by each drag, so it holds the movement of the latest one only.
    Vec2 lastDelta{0, 0};
    void onPointerDown(PointerEvent&) override { got.push_back("down"); }
    void onPointerUp(PointerEvent&) override { got.push_back("up"); }
    void onPointerClick(PointerEvent&) override { got.push_back("click"); }
    void onPointerEnter(PointerEvent&) override { got.push_back("enter"); }
    void onPointerExit(PointerEvent&) override { got.push_back("exit"); }
    void onBeginDrag(PointerEvent&) override { got.push_back("begin"); }
    void onDrag(PointerEvent& e) override {
        got.push_back("drag");
        lastDelta = e.delta;
    }
    void onEndDrag(PointerEvent&) override { got.push_back("end"); }
};

class PointerEvents : public ui_testing::UiTest {};

TEST_F(PointerEvents, TopMostButtonGetsTheClickAndTheOneBelowDoesNot) {
    Image& lowImage = imageBox("Low", 100, 100, 200, 200);
    Button& low = lowImage.object().addComponent<Button>();
    Image& highImage = imageBox("High", 150, 150, 100, 100);  // later sibling: drawn on top
    Button& high = highImage.object().addComponent<Button>();
    int lowClicks = 0, highClicks = 0;
    low.onClick.addListener([&] { ++lowClicks; });
    high.onClick.addListener([&] { ++highClicks; });

    click({200, 200});  // inside both
    EXPECT_EQ(highClicks, 1);
    EXPECT_EQ(lowClicks, 0);
    click({110, 110});  // only the low one
    EXPECT_EQ(lowClicks, 1);
    EXPECT_EQ(highClicks, 1);
    click({400, 400});  // neither
    // Still the two clicks from before, so the one that missed both buttons added nothing.
    EXPECT_EQ(lowClicks + highClicks, 2);
}

TEST_F(PointerEvents, RaycastSkipsNonTargetsAndBlocksThroughCanvasGroups) {
    Image& low = imageBox("Low", 100, 100, 200, 200);
    Image& high = imageBox("High", 100, 100, 200, 200);
    // Both images cover the same pixels, so sibling order alone decides, and the later one wins.
    EXPECT_EQ(events().raycast({150, 150}), &high);
    high.raycastTarget = false;
    EXPECT_EQ(events().raycast({150, 150}), &low);
    high.raycastTarget = true;
    auto& group = high.object().addComponent<CanvasGroup>();
    group.blocksRaycasts = false;
    EXPECT_EQ(events().raycast({150, 150}), &low);
    high.object().setActive(false);
    // Blocking is switched back on so that being inactive is the only reason left for the ray to
    // pass `high`.
    group.blocksRaycasts = true;
    EXPECT_EQ(events().raycast({150, 150}), &low);
}

TEST_F(PointerEvents, NonInteractableButtonIgnoresClicksAndStillCoversWhatIsBelow) {
    Button& below = imageBox("Below", 100, 100, 200, 200).object().addComponent<Button>();
    Button& off = imageBox("Off", 100, 100, 200, 200).object().addComponent<Button>();
    int belowClicks = 0, offClicks = 0;
    below.onClick.addListener([&] { ++belowClicks; });
    off.onClick.addListener([&] { ++offClicks; });
    off.interactable = false;
    click({150, 150});
    EXPECT_EQ(offClicks, 0);
    // The disabled button is still a raycast target: it swallows the click and does not hand it on
    // to the button underneath.
    EXPECT_EQ(belowClicks, 0);
    off.interactable = true;
    click({150, 150});
    EXPECT_EQ(offClicks, 1);
    // A canvas group that stops interaction disables the buttons under it.
    off.object().addComponent<CanvasGroup>().interactable = false;
    // The button's own flag is still true here; the group alone turns it off.
    EXPECT_EQ(off.state(), SelectionState::Disabled);
    click({150, 150});
    EXPECT_EQ(offClicks, 1);
}

TEST_F(PointerEvents, ClickNeedsReleaseOverThePressedElement) {
    Button& a = imageBox("A", 100, 100, 100, 100).object().addComponent<Button>();
    Button& b = imageBox("B", 300, 100, 100, 100).object().addComponent<Button>();
    int clicksA = 0, clicksB = 0;
    a.onClick.addListener([&] { ++clicksA; });
    b.onClick.addListener([&] { ++clicksB; });
    events().pointerDown({150, 150});
    // The press lands on A and the release on B, and neither counts as a click: B never saw the
    // press, and A did not get the release over itself.
    events().pointerUp({350, 150});
    EXPECT_EQ(clicksA + clicksB, 0);
    // Right-button clicks do not press buttons.
    events().pointerDown({150, 150}, -1, 1);
    // -1 is the pointer id that the click helper also uses by default; the last argument is the
    // mouse button.
    events().pointerUp({150, 150}, -1, 1);
    EXPECT_EQ(clicksA, 0);
}

TEST_F(PointerEvents, EventsBubbleFromALabelToItsButton) {
    Image& image = imageBox("Button", 100, 100, 200, 80);
    Button& button = image.object().addComponent<Button>();
    Object& label = stretch("Label", image.object());
    label.addComponent<Text>().text = "Play";  // a raycast target on top of the image
    int clicks = 0;
    button.onClick.addListener([&] { ++clicks; });
    // The ray stops at the label's text, not at the button's image, so the click below can reach
    // the button only by climbing from the label to its parent.
    EXPECT_EQ(events().raycast({150, 130}), label.getComponent<Text>());
    click({150, 130});
    EXPECT_EQ(clicks, 1);
}

TEST_F(PointerEvents, HoverPressAndDragSequence) {
    Image& image = imageBox("Pad", 100, 100, 200, 200);
    Recorder& r = image.object().addComponent<Recorder>();
    // Starts outside the pad, so that the next move has an edge to cross and gives "enter".
    events().pointerMove({50, 50});
    events().pointerMove({150, 150});
    events().pointerDown({150, 150});
    events().pointerMove({152, 151});  // under the drag threshold
    events().pointerMove({180, 160});
    events().pointerMove({190, 170});
    events().pointerUp({190, 170});
    events().pointerMove({500, 500});
    // The move to (152, 151) leaves no entry. The one to (180, 160) passes the threshold and gives
    // "begin" and the first "drag" together, and (190, 170) gives the second. The release is still
    // over the pad, so "click" comes although there was a drag, between "up" and "end". "exit"
    // waits for the move to (500, 500).
    const std::vector<std::string> expected{"enter", "down", "begin", "drag", "drag", "up", "click", "end", "exit"};
    EXPECT_EQ(r.got, expected);
    // The delta is the step since the previous move, (190 - 180, 170 - 160), not the distance from
    // the press, which would be (40, 20).
    EXPECT_EQ(r.lastDelta, Vec2(10, 10));
}

TEST_F(PointerEvents, HighlightAndPressTintTheButtonImage) {
    Image& image = imageBox("Button", 100, 100, 100, 100);
    Button& b = image.object().addComponent<Button>();
    b.highlightedColor = {0.5f, 0.5f, 0.5f, 1};
    b.pressedColor = {0.25f, 0.25f, 0.25f, 1};
    events().pointerMove({150, 150});
    // No frame is run in this test, so the tint is brought up to date by hand before each check.
    b.refreshTint();
    EXPECT_EQ(image.tint, b.highlightedColor);
    events().pointerDown({150, 150});
    b.refreshTint();
    // The pointer is over the button and pressing it at once; the pressed colour wins over the
    // highlight.
    EXPECT_EQ(image.tint, b.pressedColor);
    events().pointerUp({150, 150});
    // The pointer has to leave as well, since hovering alone would keep the highlight colour.
    events().pointerMove({600, 600});
    b.refreshTint();
    EXPECT_EQ(image.tint, b.normalColor);
    b.interactable = false;
    b.refreshTint();
    EXPECT_EQ(image.tint, b.disabledColor);
}

TEST_F(PointerEvents, TouchesAreSeparatePointers) {
    Recorder& left = imageBox("Left", 0, 0, 200, 200).object().addComponent<Recorder>();
    Recorder& right = imageBox("Right", 400, 0, 200, 200).object().addComponent<Recorder>();
    events().pointerDown({100, 100}, 0);
    events().pointerDown({500, 100}, 1);
    // The second finger lifts first, while the first is still down, so each press has to be kept
    // under its own pointer id.
    events().pointerUp({500, 100}, 1);
    events().pointerUp({100, 100}, 0);
    // "exit" arrives without any move: lifting a finger also ends its hover, whereas the mouse in
    // the drag test had to move away first.
    const std::vector<std::string> expected{"enter", "down", "up", "click", "exit"};
    EXPECT_EQ(left.got, expected);
    EXPECT_EQ(right.got, expected);
}

TEST_F(PointerEvents, PointerOverInterfaceFollowsRaycastTargets) {
    Image& image = imageBox("Panel", 100, 100, 200, 200);
    EXPECT_NE(events().raycast({150, 150}), nullptr);
    EXPECT_EQ(events().raycast({350, 150}), nullptr);
    image.raycastTarget = false;
    EXPECT_EQ(events().raycast({150, 150}), nullptr);
    // Without an event system nothing is over the interface.
    world.destroy(events().object());
    frames(1);
    EXPECT_EQ(EventSystem::current(), nullptr);
    // The test has to cope with the missing event system and answer false.
    EXPECT_FALSE(isPointerOverUI());
}

TEST_F(PointerEvents, OneEventSystemIsMadeForAllCanvases) {
    Object& second = world.createObject("Second canvas");
    // The fixture has already made one canvas, so this is the second in the same world.
    second.addComponent<Canvas>();
    size_t systems = 0;
    // Counts over the whole world, so a second event system is noticed whichever object it was put
    // on.
    world.forEachObject([&](Object& o) { systems += o.getComponents<EventSystem>().size(); });
    EXPECT_EQ(systems, 1u);
}

}  // namespace
