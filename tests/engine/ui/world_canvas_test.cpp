// World-space canvases (health bars above units): placed by the main camera's projection,
// hidden behind it, and clickable where they show.
#include "engine/render/overlay.h"
#include "engine/ui/button.h"
#include "engine/ui/draw_list.h"
#include "engine/ui/interface_renderer.h"
#include "tests/engine/ui/ui_test_support.h"

using namespace engine;
using namespace engine::ui;

namespace {

class WorldCanvas : public ui_testing::UiTest {
protected:
    WorldCanvas() {
        Object& cam = world.createObject("Main Camera");
        cam.setTag("MainCamera");
        camera = &cam.addComponent<Camera>();
    }
    Overlay overlay;

    // A 2 x 1 unit canvas `distance` ahead of the camera, facing it, with a button covering it.
    Button& makeBar(const std::string& name, float distance) {
        Object& bar = world.createObject(name);
        bar.setPosition({0, 0, distance});
        Canvas& c = bar.addComponent<Canvas>();
        c.renderMode = RenderMode::WorldSpace;
        c.rectTransform().sizeDelta = {2, 1};
        Object& fill = stretch("Fill", bar);
        fill.addComponent<Image>();
        return fill.addComponent<Button>();
    }
    Camera* camera = nullptr;
};

TEST_F(WorldCanvas, ProjectsAroundTheScreenCentreAndTakesClicks) {
    Button& b = makeBar("Health", 10);
    int clicks = 0;
    b.onClick.addListener([&] { ++clicks; });
    Vec2 c[4];
    ASSERT_TRUE(b.object().getComponent<RectTransform>()->screenCorners(c));
    const Vec2 centre = (c[0] + c[1] + c[2] + c[3]) * 0.25f;
    EXPECT_NEAR(centre.x, kWidth / 2, 0.5f);
    EXPECT_NEAR(centre.y, kHeight / 2, 0.5f);
    EXPECT_LT(c[0].x, c[1].x);  // +X shows on the right
    EXPECT_LT(c[0].y, c[3].y);  // +Y shows up
    // Two units wide is wider than one unit tall, and a nearer bar is bigger.
    const float width = c[1].x - c[0].x;
    EXPECT_NEAR(width, 2 * (c[3].y - c[0].y), 0.5f);
    Vec2 local;
    ASSERT_TRUE(screenPointToLocalPointInRectangle(*b.object().getComponent<RectTransform>(), centre + Vec2(width / 4, 0), local));
    EXPECT_NEAR(local.x, 0.5f, 1e-3f);
    EXPECT_NEAR(local.y, 0, 1e-3f);
    click(centre);
    EXPECT_EQ(clicks, 1);
    EXPECT_GT(drawInterface(world, overlay), 0u);
}

TEST_F(WorldCanvas, BehindTheCameraNothingShowsOrTakesClicks) {
    Button& b = makeBar("Health", -10);
    int clicks = 0;
    b.onClick.addListener([&] { ++clicks; });
    Vec2 c[4];
    EXPECT_FALSE(b.object().getComponent<RectTransform>()->screenCorners(c));
    click({kWidth / 2, kHeight / 2});
    EXPECT_EQ(clicks, 0);
    EXPECT_EQ(drawInterface(world, overlay), 0u);
}

TEST_F(WorldCanvas, NearerCanvasesDrawLaterAndScreenCanvasesOnTop) {
    Button& far = makeBar("Far", 20);
    Button& nearer = makeBar("Near", 5);
    Image& hud = imageBox("Hud", 0, 0, 50, 50);
    const auto order = canvasesInDrawOrder(world);
    ASSERT_EQ(order.size(), 3u);
    EXPECT_EQ(&order[0]->object(), &far.object().parent()->root());
    EXPECT_EQ(&order[1]->object(), &nearer.object().parent()->root());
    EXPECT_EQ(order[2], hud.rectTransform().canvas());
    // Without a main camera a world canvas cannot show.
    camera->setEnabled(false);
    EXPECT_EQ(canvasesInDrawOrder(world).size(), 1u);
}

}  // namespace
