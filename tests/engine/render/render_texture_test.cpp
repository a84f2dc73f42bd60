// A camera that draws into a texture: the picture is upright when an overlay image shows
// it in the same frame, and the screen's own camera still clears and draws the screen.
#include <gtest/gtest.h>

#include "engine/content/registry.h"
#include "engine/render/camera.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/overlay.h"
#include "engine/render/primitives.h"
#include "engine/render/quality.h"
#include "engine/render/render_system.h"
#include "engine/render/texture.h"
#include "tests/support/test_world.h"

using namespace engine;
using namespace engine::render;

namespace {

// Shows a texture over the left half of the screen, as an interface image would.
class ShowTexture : public Component {
public:
    const Texture* texture = nullptr;
    void update() override { RenderSystem::of(world())->overlay().rect(texture, {0, 0, 160, 240}, {0, 0, 1, 1}, Color::white()); }
};

class RenderToTexture : public testing_support::WorldTest {
protected:
    void SetUp() override {
        Quality::reset();
        RenderSystem::Options o;
        o.width = 320;
        o.height = 240;
        o.visible = false;
        renderer = std::make_unique<RenderSystem>(world, o);
        if (!renderer->hasWindow()) GTEST_SKIP() << "no display: " << renderer->error();
    }
    void TearDown() override {
        renderer.reset();
    }
    void cube(Vec3 at, Color c) {
        Object& o = world.createObject("Cube");
        o.setPosition(at);
        o.setLocalScale({0.8f, 0.8f, 0.8f});
        auto& r = o.addComponent<MeshRenderer>();
        r.setMesh(primitiveMesh(PrimitiveType::Cube));
        r.setColor(c);
        r.setShader(Shader::UnlitColor);
    }
    Vec4 pixel(int x, int y) const {
        const uint8_t* p = &pixels[(static_cast<size_t>(y) * w + x) * 4];
        return Vec4(p[0], p[1], p[2], p[3]) / 255.f;
    }
    std::unique_ptr<RenderSystem> renderer;
    std::vector<uint8_t> pixels;
    int w = 0, h = 0;
};

TEST_F(RenderToTexture, TheTexturesPictureIsUprightAndTheScreenCameraStillDraws) {
    auto target = std::make_shared<RenderTexture>();
    target->width = 64;
    target->height = 96;  // an aspect of its own: 2 to 3
    cube({0, 0.9f, 4}, {1, 0, 0, 1});   // above the view's centre
    cube({0, -0.9f, 4}, {0, 1, 0, 1});  // below it

    Object& mapCam = world.createObject("Map camera");
    auto& map = mapCam.addComponent<Camera>();
    map.targetTexture = target;
    map.background = {1, 1, 1, 1};
    EXPECT_NEAR(map.aspectRatio(), 64.f / 96.f, 1e-6);

    Object& screenCam = world.createObject("Main Camera");
    screenCam.setTag("MainCamera");
    screenCam.setEulerAngles({0, 180, 0});  // looking away from the cubes
    auto& main = screenCam.addComponent<Camera>();
    main.background = {0, 0, 1, 1};
    main.depth = -5;  // drawn first among the screen's cameras whatever the depths say
    EXPECT_EQ(Camera::main(), &main);

    world.createObject("Shows").addComponent<ShowTexture>().texture = target.get();
    world.frame(1.f / 60.f);
    ASSERT_TRUE(renderer->readFrame(pixels, w, h));
    const Vec4 top = pixel(80, 70), bottom = pixel(80, 170), side = pixel(80, 5), right = pixel(240, 120);
    EXPECT_GT(top.r, 0.9f);
    EXPECT_LT(top.g, 0.1f);
    EXPECT_GT(bottom.g, 0.9f);
    EXPECT_LT(bottom.r, 0.1f);
    EXPECT_GT(side.r + side.g + side.b, 2.8f);  // the target camera's own background
    EXPECT_GT(right.b, 0.9f);                    // the screen camera's background
    EXPECT_LT(right.r, 0.1f);
    EXPECT_EQ(renderer->stats().cameras, 2u);
}

TEST(RenderTextureAsset, SizesOutsideOneTo4096AreRefused) {
    registry().add<RenderTexture>("RenderTexture");
    LoadContext ctx;
    RenderTexture r;
    r.width = 0;
    const TypeInfo* info = registry().find("RenderTexture");
    ASSERT_TRUE(info && info->afterLoad);
    EXPECT_FALSE(info->afterLoad(r, Json::object(), ctx));
    ASSERT_EQ(ctx.errors.size(), 1u);
    EXPECT_NE(ctx.errors[0].find("1 to 4096"), std::string::npos);
    r.width = 512;
    LoadContext ok;
    EXPECT_TRUE(info->afterLoad(r, Json::object(), ok));
}

}  // namespace
