// Sliders, dropdowns and the persistent bindings of interface events.
#include "engine/content/content.h"
#include "engine/ui/button.h"
#include "engine/ui/dropdown.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "tests/engine/ui/ui_test_support.h"
#include "tests/support/test_types.h"

using namespace engine;
using namespace engine::ui;
using testing_support::Soldier;

namespace {

// Drives sliders, dropdowns and persistent event bindings through their setters and through
// simulated pointer input, then checks values, anchors, captions, log lines and what the listeners
// heard. The fixtures build on UiTest, which supplies the world, the canvas, the pointer helpers
// and the captured log. Slider and dropdown tests build their controls in code and listen with
// lambdas. Most binding tests instead load a JSON template, instantiate it under the canvas and
// click it, so the call travels from the button through target path, component and method name to
// a Soldier whose counters show the result.
class Sliders : public ui_testing::UiTest {
protected:
    // A 200 x 20 slider at screen x 100..300 with a fill area and a handle area filling it.
    Slider& makeSlider(float min, float max) {
        Image& bg = imageBox("Slider", 100, 100, 200, 20);
        // The inner stretch makes the area that the fill's anchors are measured against, so a
        // fraction of the range becomes the same fraction of the slider's 200 pixels.
        Image& fill = stretch("Fill", stretch("Fill Area", bg.object())).addComponent<Image>();
        Image& handle = stretch("Handle", stretch("Handle Slide Area", bg.object())).addComponent<Image>();
        // The slider moves the handle by its anchors, so the handle's width has to come from
        // sizeDelta: 20 pixels.
        handle.rectTransform().sizeDelta = {20, 0};
        Slider& s = bg.object().addComponent<Slider>();
        s.fillRect = &fill.rectTransform();
        s.handleRect = &handle.rectTransform();
        s.setMinValue(min);
        s.setMaxValue(max);
        return s;
    }
};

TEST_F(Sliders, ListenersHearTheNewValueOnlyWhenItChanges) {
    Slider& s = makeSlider(0, 10);
    std::vector<float> heard;
    // The listener keeps a reference to the local vector, so the slider must not fire after the
    // test body ends.
    s.onValueChanged.addListener([&](float v) { heard.push_back(v); });
    s.setValue(2.5f);
    s.setValue(2.5f);
    // Clamped to the maximum before listeners are told, so 10 is heard and not 42. The repeated
    // 2.5 before it and the silent 1 after it add nothing to the list.
    s.setValue(42);
    s.setValueWithoutNotify(1);
    EXPECT_EQ(heard, (std::vector<float>{2.5f, 10}));
    EXPECT_FLOAT_EQ(s.value(), 1);
    // A health bar whose maximum drops below the value keeps it inside the range.
    s.setValue(8);
    // Lowering the maximum goes through the same clamp and does notify: 8 becomes 5, and 5 is the
    // last value heard.
    s.setMaxValue(5);
    EXPECT_FLOAT_EQ(s.value(), 5);
    EXPECT_EQ(heard.back(), 5);
}

TEST_F(Sliders, WholeNumbersRound) {
    Slider& s = makeSlider(0, 10);
    s.setWholeNumbers(true);
    // The cases cover rounding down, rounding up and both ends of the range: -2 is clamped to 0,
    // 9.5 rounds to 10 and still fits, and 7 passes through unchanged.
    struct Case {
        float set, want;
    } cases[] = {{3.4f, 3}, {3.6f, 4}, {-2, 0}, {9.5f, 10}, {7, 7}};
    for (const Case& c : cases) {
        s.setValue(c.set);
        EXPECT_FLOAT_EQ(s.value(), c.want) << c.set;
    }
}

TEST_F(Sliders, FillAndHandleFollowTheValue) {
    Slider& s = makeSlider(0, 4);
    // One in a range of 0 to 4 is a quarter, so the fill ends at anchor 0.25 and the handle starts
    // there.
    s.setValue(1);
    EXPECT_EQ(s.fillRect->anchorMax, Vec2(0.25f, 1));
    EXPECT_EQ(s.handleRect->anchorMin, Vec2(0.25f, 0));
    Vec2 c[4];
    // The corners come out in screen pixels. Corner 1 lies on the right edge, at 100 + 0.25 * 200
    // = 150.
    ASSERT_TRUE(s.fillRect->screenCorners(c));
    EXPECT_NEAR(c[1].x, 150, 1e-3f);  // a quarter of 100..300
    // A filled fill image shows the value through its fill amount instead.
    auto* img = s.fillRect->object().getComponent<Image>();
    // The switch takes effect at the next value change: 3 of 4 gives a fill amount of 0.75, and
    // the anchor goes back to full width so that the fill is not shortened twice.
    img->type = ImageType::Filled;
    s.setValue(3);
    EXPECT_FLOAT_EQ(img->fillAmount, 0.75f);
    EXPECT_EQ(s.fillRect->anchorMax, Vec2(1, 1));
}

TEST_F(Sliders, PressingAndDraggingSetTheValue) {
    Slider& s = makeSlider(0, 10);
    std::vector<float> heard;
    s.onValueChanged.addListener([&](float v) { heard.push_back(v); });
    // The press alone moves the value: (150 - 100) / 200 = 0.25 of the range, or 2.5. The same sum
    // gives 7.5 at x 250, while x 400 lies beyond the slider and stops at 10.
    events().pointerDown({150, 110});  // a quarter along
    EXPECT_NEAR(s.value(), 2.5f, 1e-4f);
    events().pointerMove({250, 112});  // no drag threshold for sliders
    EXPECT_NEAR(s.value(), 7.5f, 1e-4f);
    events().pointerMove({400, 112});  // past the end
    EXPECT_FLOAT_EQ(s.value(), 10);
    events().pointerUp({400, 112});
    // One notification for the press and one for each of the two moves. Releasing the pointer
    // leaves the value as it was and so adds none.
    ASSERT_EQ(heard.size(), 3u);
    s.interactable = false;
    // On an interactable slider this press would give 2.5. Here the value has to stay at 10.
    events().pointerDown({150, 110});
    EXPECT_FLOAT_EQ(s.value(), 10);
}

class Dropdowns : public ui_testing::UiTest {
protected:
    // Builds a closed dropdown showing its third option. The caption and the options are assigned
    // before the value, because setting the value is what writes the chosen option's text into the
    // caption.
    Dropdown& makeDropdown() {
        Image& bg = imageBox("Speed", 100, 100, 200, 30);
        Object& label = stretch("Label", bg.object());
        Text& caption = label.addComponent<Text>();
        Dropdown& d = bg.object().addComponent<Dropdown>();
        d.captionText = &caption;
        d.options = {"Pause", "Slow", "Normal", "Fast"};
        d.setValueWithoutNotify(2);
        return d;
    }
    // Finds row i of the open list, counting from zero. It gives null while the list is closed,
    // and the tests also count on null for an index past the last row.
    Object* item(Dropdown& d, int i) {
        Object* list = d.listObject() ? d.listObject()->findChild("List") : nullptr;
        return list ? list->child(i) : nullptr;
    }
};

TEST_F(Dropdowns, ChoosingAnOptionSetsTheValueAndClosesTheList) {
    Dropdown& d = makeDropdown();
    EXPECT_EQ(d.captionText->text, "Normal");
    std::vector<int> heard;
    d.onValueChanged.addListener([&](int v) { heard.push_back(v); });
    // Inside the dropdown, which covers x 100 to 300 and y 100 to 130.
    click({150, 115});
    ASSERT_TRUE(d.isExpanded());
    ASSERT_NE(item(d, 3), nullptr);
    EXPECT_EQ(item(d, 4), nullptr);
    // The rows hang below the dropdown, one dropdown height each.
    const Vec2 third = centreOf(*item(d, 3));
    // Row 3 is the fourth row: the dropdown ends at y 130, three rows of 30 lie above this one,
    // and half a row reaches its centre at 235.
    EXPECT_NEAR(third.y, 130 + 3 * 30 + 15, 1e-3f);
    click(third);
    EXPECT_FALSE(d.isExpanded());
    EXPECT_EQ(d.value(), 3);
    EXPECT_EQ(d.captionText->text, "Fast");
    EXPECT_EQ(heard, std::vector<int>{3});
}

TEST_F(Dropdowns, ClickOutsideClosesWithoutAChoice) {
    Dropdown& d = makeDropdown();
    // This button covers 600 to 700 by 400 to 500, so the later click at (650, 450) would press it
    // if the open list did not take the click first.
    Button& behind = imageBox("Behind", 600, 400, 100, 100).object().addComponent<Button>();
    int behindClicks = 0;
    behind.onClick.addListener([&] { ++behindClicks; });
    int changes = 0;
    d.onValueChanged.addListener([&](int) { ++changes; });
    click({150, 115});
    ASSERT_TRUE(d.isExpanded());
    click({650, 450});  // over another button: the open list's blocker takes the click
    EXPECT_FALSE(d.isExpanded());
    EXPECT_EQ(behindClicks, 0);
    EXPECT_EQ(changes, 0);
    EXPECT_EQ(d.value(), 2);
    // Closing the list marks its object for removal, so the lookup by name is made after a frame
    // has passed.
    frames(1);  // the closed list is gone at the end of the frame
    EXPECT_EQ(world.find("Dropdown List"), nullptr);
}

TEST_F(Dropdowns, ValueIsClampedToTheOptions) {
    Dropdown& d = makeDropdown();
    // With four options the last index is 3, so 9 ends there and -1 ends at 0.
    d.setValue(9);
    EXPECT_EQ(d.value(), 3);
    d.setValue(-1);
    EXPECT_EQ(d.value(), 0);
    d.clearOptions();
    EXPECT_EQ(d.captionText->text, "");
    click({150, 115});
    EXPECT_FALSE(d.isExpanded());  // nothing to choose from
}

// Bindings loaded from content, as scenes and templates write them.
class Bindings : public ui_testing::UiTest {
protected:
    // The templates name Soldier in their JSON, so the type has to be registered before one is
    // loaded.
    Bindings() { testing_support::registerTestTypes(); }

    // Parses and loads one template, turning each content error into a test failure. The result is
    // null when the text does not parse or the asset is not a Template, so callers assert on it
    // before use.
    std::shared_ptr<Template> loadTemplate(const std::string& json) {
        JsonError err;
        auto doc = parseJson(json, "Bindings.json", err);
        EXPECT_TRUE(doc) << err.text();
        if (!doc) return nullptr;
        std::vector<std::string> errors;
        auto t = std::dynamic_pointer_cast<Template>(content().loadJsonAsset(*doc, "Test/Bindings", errors));
        for (auto& e : errors) ADD_FAILURE() << e;
        return t;
    }
};

TEST_F(Bindings, ClickCallsTheNamedMethodsWithTheirArguments) {
    Object& army = world.createObject("Army");
    Soldier& scout = world.createObject("Scout", &army).addComponent<Soldier>();
    // The target "." means the object that holds the button, while "Army/Scout" is a path from the
    // top of the world. The third binding has no argument and calls a method that takes none.
    auto t = loadTemplate(R"({
        "type": "Template", "name": "Hire",
        "components": [
            {"type": "RectTransform", "sizeDelta": [100, 40]},
            {"type": "Image"},
            {"type": "Soldier"},
            {"type": "Button", "onClick": [
                {"target": ".", "component": "Soldier", "method": "hitFor", "arg": 3},
                {"target": "Army/Scout", "component": "Soldier", "method": "say", "arg": "ready"},
                {"target": "Army/Scout", "component": "Soldier", "method": "hit"}
            ]}
        ]
    })");
    ASSERT_TRUE(t);
    Object& copy = instantiate(*t, canvasObject);
    int codeListener = 0;
    copy.getComponent<Button>()->onClick.addListener([&] { ++codeListener; });
    // Lands on the 100 by 40 button. The three bindings and the listener added in code all run
    // from this one click.
    click({640, 360});
    // The copy's own Soldier, not the template's.
    EXPECT_EQ(copy.getComponent<Soldier>()->hits, 3);
    // The template's own object keeps zero hits, which shows that "." was resolved against the
    // instance.
    EXPECT_EQ(t->root->getComponent<Soldier>()->hits, 0);
    EXPECT_EQ(scout.lastMessage, "ready");
    EXPECT_EQ(scout.hits, 1);
    EXPECT_EQ(codeListener, 1);
    EXPECT_FALSE(logs.containsError("cannot be called"));
}

TEST_F(Bindings, UnknownMethodLogsOneLineAndTheOthersStillRun) {
    auto t = loadTemplate(R"({
        "type": "Template", "name": "Broken",
        "components": [
            {"type": "RectTransform", "sizeDelta": [100, 40]},
            {"type": "Image"},
            {"type": "Soldier"},
            {"type": "Button", "onClick": [
                {"target": ".", "component": "Soldier", "method": "dance"},
                {"target": ".", "component": "Soldier", "method": "hit"}
            ]}
        ]
    })");
    ASSERT_TRUE(t);
    Object& copy = instantiate(*t, canvasObject);
    click({640, 360});
    // The failed binding is reported once, and the one listed after it still runs and gives the
    // single hit checked below.
    EXPECT_EQ(logs.count("cannot be called"), 1u);
    // The message names the instance by its path in the world, and the instance carries the
    // "(Clone)" suffix.
    EXPECT_TRUE(logs.containsError("Button \"Canvas/Broken(Clone)\" onClick: the binding Soldier.dance on \".\" cannot be "
                                   "called: Soldier has no method \"dance\""));
    EXPECT_EQ(copy.getComponent<Soldier>()->hits, 1);
}

TEST_F(Bindings, MissingTargetsAndWrongArgumentsAreReported) {
    // Each binding fails at a different step: the target object is absent, the button's object has
    // no Soldier, and no component type has the name Marching. One click must therefore log three
    // errors.
    auto t = loadTemplate(R"({
        "type": "Template", "name": "Lost",
        "components": [
            {"type": "RectTransform", "sizeDelta": [100, 40]},
            {"type": "Image"},
            {"type": "Button", "onClick": [
                {"target": "Nowhere", "component": "Soldier", "method": "hit"},
                {"target": ".", "component": "Soldier", "method": "hit"},
                {"target": ".", "component": "Marching", "method": "hit"}
            ]}
        ]
    })");
    ASSERT_TRUE(t);
    instantiate(*t, canvasObject);
    click({640, 360});
    EXPECT_TRUE(logs.containsError("there is no object \"Nowhere\""));
    EXPECT_TRUE(logs.containsError("has no Soldier"));
    EXPECT_TRUE(logs.containsError("there is no component type \"Marching\""));
    EXPECT_EQ(logs.count("cannot be called"), 3u);
}

TEST_F(Bindings, BrokenBindingInContentIsRefusedWithItsLine) {
    JsonError err;
    // The line break inside the raw string is part of the test: the faulty method, a number where
    // a name belongs, sits on the second line, and the error must say so.
    auto doc = parseJson(R"({"type": "Template", "name": "Bad",
        "components": [{"type": "Button", "onClick": [{"target": ".", "method": 3}]}]})",
                         "Bad.json", err);
    ASSERT_TRUE(doc);
    std::vector<std::string> errors;
    // The text is valid JSON, so parsing succeeds and the refusal comes from the asset loader,
    // which gives back nothing and fills the error list.
    EXPECT_FALSE(content().loadJsonAsset(*doc, "Test/Bad", errors));
    ASSERT_FALSE(errors.empty());
    EXPECT_NE(errors[0].find("Bad.json:2: field 'components/0/onClick/0/method'"), std::string::npos) << errors[0];
}

TEST_F(Bindings, SliderAndDropdownBindingsGetTheEventValue) {
    Soldier& s = world.createObject("Target").addComponent<Soldier>();
    Dropdown& d = imageBox("Choice", 0, 0, 100, 30).object().addComponent<Dropdown>();
    d.options = {"a", "b", "c"};
    // No argument is bound here, so the method receives the event's own value: option 2 adds 2
    // hits.
    d.onValueChanged.calls.push_back({"Target", "Soldier", "hitFor"});
    d.setValue(2);
    EXPECT_EQ(s.hits, 2);
    Slider& slider = imageBox("Amount", 0, 100, 100, 30).object().addComponent<Slider>();
    slider.setMaxValue(10);
    slider.onValueChanged.calls.push_back({"Target", "Soldier", "hitFor"});
    slider.setValue(3.6f);  // an int method gets the value rounded
    // 3.6 is rounded to 4, which brings the total from 2 to 6.
    EXPECT_EQ(s.hits, 6);
    // A bound argument wins over the event value.
    PersistentCall fixed{"Target", "Soldier", "hitFor"};
    // The flag has to be set along with the value, as it is what marks the argument as bound.
    fixed.hasArg = true;
    fixed.arg = 10;
    // Assigning the list replaces the earlier binding. If both stayed, setting 1 would add 11 hits
    // rather than the 10 that take the total from 6 to 16.
    slider.onValueChanged.calls = {fixed};
    slider.setValue(1);
    EXPECT_EQ(s.hits, 16);
}

}  // namespace
