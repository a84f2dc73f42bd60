// The UiDemo scene loads cleanly and its controls reach UiDemo through their bindings.
#include "engine/modules/modules.h"
#include "engine/content/content.h"
#include "engine/content/scenes.h"
#include "engine/ui/dropdown.h"
#include "engine/ui/grid_layout.h"
#include "engine/ui/slider.h"
#include "engine/ui/ui_demo.h"
#include "tests/engine/ui/ui_test_support.h"

using namespace engine;
using namespace engine::ui;

namespace {

// Loads the UiDemo scene from the test content and works its controls as a player would, reading
// the results from the UiDemo component. The fixture first removes its own canvas so that the
// scene's can be found by name. Buttons are clicked at their centres, while the dropdown and
// slider are set in code, and both ways end in the demo's texts.
class DemoScene : public ui_testing::UiTest {
protected:
    DemoScene() {
        engine::registerEngineTypes();  // the scene's pictures need the PNG loader
        EXPECT_TRUE(content().setRoot(VEXHOLD_TEST_CONTENT_DIR));
        // The scene brings an object named Canvas too. Destruction completes at the end of a
        // frame, so one frame runs before any test looks the name up.
        world.destroy(*canvasObject);
        frames(1);
    }
};

TEST_F(DemoScene, LoadsAndItsControlsCallTheDemo) {
    ASSERT_TRUE(scenes::loadNow("UiDemo"));
    EXPECT_FALSE(logs.containsError(""));
    Object* root = world.find("Canvas");
    ASSERT_NE(root, nullptr);
    UiDemo* demo = root->getComponent<UiDemo>();
    ASSERT_NE(demo, nullptr);
    frames(2);

    click(centreOf(*world.find("Canvas/Panel/Count")));
    click(centreOf(*world.find("Canvas/Panel/Count")));
    EXPECT_EQ(demo->clicks, 2);
    EXPECT_EQ(demo->message->text, "Clicked 2 times");
    // A disabled button must not reach the demo, so the message from the second click stays.
    click(centreOf(*world.find("Canvas/Panel/Disabled")));
    EXPECT_EQ(demo->message->text, "Clicked 2 times");
    click(centreOf(*world.find("Canvas/Grid panel/Cells/Cell 7")));
    EXPECT_EQ(demo->message->text, "Cell 7 pressed");

    auto* speed = world.find("Canvas/Panel/Speed")->getComponent<Dropdown>();
    EXPECT_EQ(speed->captionText->text, "Normal");
    // Setting the value in code fires the same bindings as a choice from the list, and the message
    // shows the zero-based index.
    speed->setValue(4);
    EXPECT_EQ(demo->message->text, "Option 4 chosen");
    auto* volume = world.find("Canvas/Panel/Volume")->getComponent<Slider>();
    volume->setValue(8.4f);
    EXPECT_EQ(demo->valueText->text, "Value: 8");

    // The fading panel's alpha moves with game time.
    const float before = demo->fadingGroup->alpha;
    // The check asks just for a different alpha after 30 frames, not for a particular value or
    // direction.
    frames(30);
    EXPECT_NE(demo->fadingGroup->alpha, before);
    EXPECT_FALSE(logs.containsError(""));
}

}  // namespace
