// Real frames in a real window (skipped without a display): colours read back from the
// frame, lighting from the right side, shadows, transparency, the overlay and screenshots.
#include <gtest/gtest.h>

#include <cstdio>

#include "engine/input/input.h"
#include "engine/input/input_system.h"
#include "engine/render/camera.h"
#include "engine/app/hotkeys.h"
#include "engine/core/debug_draw.h"
#include "engine/render/image_files.h"
#include "engine/render/light.h"
#include "engine/render/material.h"
#include "engine/render/texture.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/overlay.h"
#include "engine/render/primitives.h"
#include "engine/render/quality.h"
#include "engine/render/render_system.h"
#include "tests/support/test_world.h"

using namespace engine;
using namespace engine::render;

namespace {

class RenderWindow : public testing_support::WorldTest {
protected:
    static constexpr int kW = 320, kH = 240;
    void SetUp() override {
        Quality::reset();
        RenderSystem::Options o;
        o.width = kW;
        o.height = kH;
        o.visible = false;
        renderer = std::make_unique<RenderSystem>(world, o);
        if (!renderer->hasWindow()) GTEST_SKIP() << "no display: " << renderer->error();
        Object& c = world.createObject("Camera");
        c.setTag("MainCamera");
        camera = &c.addComponent<Camera>();
        camera->background = {0.2f, 0.4f, 0.6f, 1};
    }
    void TearDown() override {
        renderer.reset();
        Quality::reset();
    }
    MeshRenderer& add(PrimitiveType t, const Vec3& at, const Color& c, Shader s) {
        Object& o = world.createObject(primitiveName(t));
        o.setPosition(at);
        auto& r = o.addComponent<MeshRenderer>();
        r.setMesh(primitiveMesh(t));
        r.setColor(c);
        r.setShader(s);
        return r;
    }
    // One frame; then the pixel at (x, y) from the top left.
    void draw() {
        world.frame(1.f / 60.f);
        ASSERT_TRUE(renderer->readFrame(pixels, w, h));
        ASSERT_EQ(w, kW);
        ASSERT_EQ(h, kH);
    }
    Vec4 pixel(int x, int y) const {
        const uint8_t* p = &pixels[(static_cast<size_t>(y) * w + x) * 4];
        return Vec4(p[0], p[1], p[2], p[3]) / 255.f;
    }
    static void expectColor(const Vec4& got, const Color& want, float tol = 0.02f) {
        EXPECT_NEAR(got.r, want.r, tol);
        EXPECT_NEAR(got.g, want.g, tol);
        EXPECT_NEAR(got.b, want.b, tol);
    }
    std::unique_ptr<RenderSystem> renderer;
    Camera* camera = nullptr;
    std::vector<uint8_t> pixels;
    int w = 0, h = 0;
};

TEST_F(RenderWindow, ClearsToTheBackgroundAndDrawsAnUnlitColourExactly) {
    add(PrimitiveType::Cube, {0, 0, 4}, {1, 0, 0, 1}, Shader::UnlitColor);
    draw();
    // The corner lies outside the cube and shows the clear colour.
    expectColor(pixel(5, 5), camera->background);
    expectColor(pixel(kW / 2, kH / 2), {1, 0, 0, 1});
    EXPECT_GE(renderer->stats().drawCalls, 1u);
}

// The sky runs from the horizon colour up to the top colour; a far surface fades into the
// horizon colour, a near one keeps its own.
TEST_F(RenderWindow, SkyRunsUpFromTheHorizonAndFarSurfacesFadeIntoIt) {
    camera->sky = true;
    camera->background = {0.8f, 0.85f, 0.9f, 1};
    camera->skyTop = {0.1f, 0.3f, 0.7f, 1};
    camera->fogStart = 10;
    camera->fogEnd = 30;
    camera->fieldOfView = 90;
    // With 90 degrees of view the bottom edge is 45 below the centre. The horizon, 44 below, falls
    // tan(44) * 120, about 116 rows, under the middle: near row 236, just above the sample at 238.
    camera->object().setEulerAngles({-44, 0, 0});  // looking up: the horizon at the bottom edge
    draw();
    const Vec4 top = pixel(kW / 2, 1), low = pixel(kW / 2, kH - 2);
    expectColor(low, camera->background, 0.05f);
    EXPECT_LT(top.r, low.r - 0.3f);  // bluer toward the top
    EXPECT_LT(top.b, 0.9f);
    // Level again, so that the two cubes placed next are in view.
    camera->object().setEulerAngles({0, 0, 0});
    add(PrimitiveType::Cube, {-1.5f, 0, 5}, {1, 0, 0, 1}, Shader::UnlitColor);
    MeshRenderer& farCube = add(PrimitiveType::Cube, {12, 0, 40}, {1, 0, 0, 1}, Shader::UnlitColor);
    // Eight units wide, so the sample point sits well inside the face even at this distance.
    farCube.object().setLocalScale({8, 8, 1});
    draw();
    // Points on the cubes' front faces: depth 4.5 is nearer than fogStart 10 and keeps its red,
    // while 39.5 is beyond fogEnd 30 and has faded completely. Unlit surfaces take the fog too.
    const Vec3 n = camera->worldToScreenPoint({-1.5f, 0, 4.5f}), f = camera->worldToScreenPoint({12, 0, 39.5f});
    expectColor(pixel(static_cast<int>(n.x), static_cast<int>(n.y)), {1, 0, 0, 1});
    expectColor(pixel(static_cast<int>(f.x), static_cast<int>(f.y)), camera->background, 0.05f);
}

TEST_F(RenderWindow, TheSideFacingTheLightIsTheBrightOne) {
    Object& sun = world.createObject("Sun");
    sun.setEulerAngles({0, -90, 0});  // travelling towards -X: lit from the right
    // Without shadows, the difference between the two sides comes from shading alone.
    sun.addComponent<Light>().shadows = false;
    Quality::setAmbientLight({0.1f, 0.1f, 0.1f, 1});
    add(PrimitiveType::Sphere, {0, 0, 2}, {1, 1, 1, 1}, Shader::Standard);
    draw();
    // The ball is about 100 pixels across.
    const Vec4 right = pixel(kW / 2 + 35, kH / 2), left = pixel(kW / 2 - 35, kH / 2);
    EXPECT_GT(right.r, 0.6f);
    EXPECT_LT(left.r, 0.2f);
}

TEST_F(RenderWindow, AnObjectBetweenTheLightAndTheGroundShadowsIt) {
    Object& sun = world.createObject("Sun");
    sun.setEulerAngles({45, 180, 0});  // down at 45 degrees, towards the camera
    Light& light = sun.addComponent<Light>();
    light.intensity = 1.2f;
    // Full strength removes the sun entirely in the shadow, leaving exactly the ambient 0.2 to
    // test for.
    light.shadowStrength = 1;
    Quality::setAmbientLight({0.2f, 0.2f, 0.2f, 1});
    camera->object().setPosition({0, 6, -6});
    camera->object().setEulerAngles({45, 0, 0});
    add(PrimitiveType::Plane, {0, 0, 0}, {1, 1, 1, 1}, Shader::Standard);
    add(PrimitiveType::Cube, {0, 0.5f, 0}, {1, 1, 1, 1}, Shader::Standard);
    // In front of the block, where its shadow falls, and beside that on open ground.
    const Vec3 under = camera->worldToScreenPoint({0, 0, -1.1f});
    const Vec3 open = camera->worldToScreenPoint({2, 0, -1.1f});
    auto shade = [&](const Vec3& p) { return pixel(static_cast<int>(p.x), static_cast<int>(p.y)).r; };
    // Switches between cascade counts and both projections on a live renderer; 0 must still cast a
    // shadow.
    for (int cascades : {2, 0, 4}) {
        SCOPED_TRACE(cascades);
        Quality::setShadowCascades(cascades);
        Quality::setShadowProjection(cascades == 4 ? ShadowProjection::CloseFit : ShadowProjection::StableFit);
        draw();
        EXPECT_NEAR(shade(under), 0.2f, 0.05f);
        // Open ground gets 0.2 + 1.2 * cos(45), about 1.05, which saturates to white.
        EXPECT_GT(shade(open), 0.95f);
        EXPECT_GE(renderer->stats().shadowDrawCalls, 1u);
    }
    // A distance of 0 turns shadows off: the spot lights up and no shadow draw calls are made.
    Quality::setShadowDistance(0);
    draw();
    EXPECT_GT(shade(under), 0.95f);
    EXPECT_EQ(renderer->stats().shadowDrawCalls, 0u);
}

TEST_F(RenderWindow, TransparentObjectsBlendOverWhatIsBehind) {
    add(PrimitiveType::Cube, {0, 0, 6}, {1, 0, 0, 1}, Shader::UnlitColor);
    MeshRenderer& glass = add(PrimitiveType::Cube, {0, 0, 3}, {0, 0, 1, 0.25f}, Shader::UnlitAlphaWithFade);
    // Nearly flat, so the glass acts as a single pane in front of the red cube.
    glass.object().setLocalScale({1, 1, 0.01f});
    draw();
    // A quarter of the blue plus three quarters of the red behind it: 0.25 * (0, 0, 1) + 0.75 *
    // (1, 0, 0).
    expectColor(pixel(kW / 2, kH / 2), {0.75f, 0, 0.25f, 1});
    // Faded out completely it leaves the red untouched.
    glass.setColor({0, 0, 1, 0});
    draw();
    expectColor(pixel(kW / 2, kH / 2), {1, 0, 0, 1});
}

TEST_F(RenderWindow, TheOverlayDrawsOverTheSceneInOrderAndInsideItsClip) {
    add(PrimitiveType::Cube, {0, 0, 2}, {1, 0, 0, 1}, Shader::UnlitColor);
    // The overlay is filled during the render phase, as the interface does.
    struct Painter : System {
        explicit Painter(Overlay& o) : o(o) {}
        Overlay& o;
        int priority() const override { return 0; }
        void render() override {
            o.rect(nullptr, {0, 0, 100, 100}, {0, 0, 1, 1}, {0, 1, 0, 1});
            o.rect(nullptr, {50, 50, 100, 100}, {0, 0, 1, 1}, {1, 1, 1, 0.5f});
            const Vec4 clip{200, 0, 20, 20};
            o.rect(nullptr, {190, 0, 100, 100}, {0, 0, 1, 1}, {0, 0, 0, 1}, &clip);
        }
    } painter(renderer->overlay());
    world.addSystem(&painter);
    draw();
    world.removeSystem(&painter);
    expectColor(pixel(10, 10), {0, 1, 0, 1});
    expectColor(pixel(75, 75), {0.5f, 1, 0.5f, 1});  // half white over the green
    expectColor(pixel(210, 10), {0, 0, 0, 1});       // inside the clip
    expectColor(pixel(195, 10), camera->background);  // left of the clip
    expectColor(pixel(210, 30), camera->background);  // below it
}

TEST_F(RenderWindow, MultisamplingAndCamerasInDepthOrder) {
    add(PrimitiveType::Cube, {0, 0, 4}, {0, 1, 0, 1}, Shader::UnlitColor);
    ASSERT_TRUE(Quality::setAntiAliasing(4));
    draw();
    expectColor(pixel(kW / 2, kH / 2), {0, 1, 0, 1});
    expectColor(pixel(3, 3), camera->background);
    // A second, deeper camera draws on top without clearing the colour.
    Object& top = world.createObject("Top");
    top.setPosition({0, 0, -100});
    Camera& c2 = top.addComponent<Camera>();
    c2.depth = 1;
    // White, so a second clear would be obvious in the corner.
    c2.background = {1, 1, 1, 1};
    draw();
    // The corner keeps the first camera's colour although the second camera drew later.
    expectColor(pixel(3, 3), camera->background);
    EXPECT_EQ(renderer->stats().cameras, 2u);
}

TEST_F(RenderWindow, F3ShowsTheDebugLinesAndHidesThemAgain) {
    // Lines are added every frame during the render phase, as the physics and navigation do.
    DebugDraw& view = DebugDraw::of(world);
    struct Lines : System {
        explicit Lines(DebugDraw& out) : out(out) {}
        DebugDraw& out;
        void render() override {
            for (float y = -0.3f; y <= 0.3f; y += 0.01f) out.line({-0.3f, y, 3}, {0.3f, y, 3}, {1, 0, 1, 1});
        }
    } lines(view);
    world.addSystem(&lines);
    input().reset();
    InputSystem inputSystem(world, false);
    HotKeys hotKeys(world, renderer.get());  // the application's F3
    view.setEnabled(false);
    draw();
    expectColor(pixel(kW / 2, kH / 2), camera->background);
    input().injectLater([](Input& i) { i.injectKey("f3", true); });
    input().injectLater([](Input& i) { i.injectKey("f3", false); }, 2);
    draw();
    EXPECT_TRUE(view.enabled());
    expectColor(pixel(kW / 2, kH / 2), {1, 0, 1, 1});
    draw();
    input().injectLater([](Input& i) { i.injectKey("f3", true); });
    draw();
    EXPECT_FALSE(view.enabled());
    expectColor(pixel(kW / 2, kH / 2), camera->background);
    world.removeSystem(&lines);
    input().reset();
}

TEST_F(RenderWindow, TheTextureSizeLimitAppliesWhenTexturesUploadAgain) {
    // A 2x2 checker: at half size it is one grey texel.
    auto checker = Texture::fromPixels(2, 2, {0, 0, 0, 255, 255, 255, 255, 255, 255, 255, 255, 255, 0, 0, 0, 255});
    // Without filtering the texels keep hard edges, so samples near the centre read pure black or
    // white.
    checker->filterLinear = false;
    auto material = std::make_shared<Material>();
    material->texture = checker;
    material->shader = {Shader::UnlitColor, true};
    MeshRenderer& wall = add(PrimitiveType::Cube, {0, 0, 1.2f}, {1, 1, 1, 1}, Shader::UnlitColor);
    wall.setMaterial(material);
    // add() set a colour and shader of its own; clearing them lets the material and its checker
    // show.
    wall.clearOverrides();
    wall.object().setLocalScale({4, 4, 0.1f});
    draw();
    // The two samples share a row but fall in different columns of the checker.
    const float a = pixel(kW / 2 - 30, kH / 2 - 30).r, b = pixel(kW / 2 + 30, kH / 2 - 30).r;
    // The absolute difference leaves open which column is the black one.
    EXPECT_NEAR(std::abs(a - b), 1, 0.02f);  // one black, one white
    // A limit of 1 halves the 2x2 picture to one texel, (0 + 255 + 255 + 0) / 4 = 127.5, or 0.5.
    // The texture is already uploaded and its version has not changed, so the new limit alone must
    // bring about another upload.
    ASSERT_TRUE(Quality::setTextureLimit(1));
    draw();
    EXPECT_NEAR(pixel(kW / 2 - 30, kH / 2 - 30).r, 0.5f, 0.02f);
    EXPECT_NEAR(pixel(kW / 2 + 30, kH / 2 - 30).r, 0.5f, 0.02f);
    // Pictures without mipmaps (interface pictures, font atlases) keep their full size.
    checker->mipmaps = false;
    // The mipmaps flag is a plain field, so the raised version is what marks the texture as
    // changed.
    ++checker->version;
    draw();
    EXPECT_NEAR(std::abs(pixel(kW / 2 - 30, kH / 2 - 30).r - pixel(kW / 2 + 30, kH / 2 - 30).r), 1, 0.02f);
}

TEST_F(RenderWindow, AScreenshotIsThePictureOfTheLastFrame) {
    add(PrimitiveType::Cube, {0, 0, 4}, {1, 1, 0, 1}, Shader::UnlitColor);
    draw();
    const std::string file = ::testing::TempDir() + "vexhold_render_shot.png";
    std::string error;
    ASSERT_TRUE(renderer->captureScreenshot(file, error)) << error;
    std::vector<uint8_t> png;
    int pw = 0, ph = 0;
    ASSERT_TRUE(readPng(file, png, pw, ph, error)) << error;
    EXPECT_EQ(pw, kW);
    EXPECT_EQ(ph, kH);
    // Yellow at the centre: red full and blue zero. Exact values are fair because the shader is
    // unlit and PNG is lossless.
    EXPECT_EQ(png[(static_cast<size_t>(kH / 2) * kW + kW / 2) * 4 + 0], 255);
    EXPECT_EQ(png[(static_cast<size_t>(kH / 2) * kW + kW / 2) * 4 + 2], 0);
    // The first pixel's alpha: the saved background is opaque.
    EXPECT_EQ(png[3], 255);
    std::remove(file.c_str());
    // A missing folder makes the capture fail, and the message names the path.
    EXPECT_FALSE(renderer->captureScreenshot("/no/such/folder/shot.png", error));
    EXPECT_NE(error.find("/no/such/folder/shot.png"), std::string::npos);
}

// Under a render scale the scene is drawn into a smaller target and scaled up to the whole
// frame; the overlay is drawn over it at the window's own resolution, sharp to the pixel.
TEST_F(RenderWindow, ARenderScaleDrawsTheSceneSmallerAndTheOverlayAtFullSize) {
    MeshRenderer& cube = add(PrimitiveType::Cube, {1.2f, 0.8f, 5}, {1, 0, 0, 1}, Shader::UnlitColor);
    struct Painter : System {
        explicit Painter(Overlay& o) : o(o) {}
        Overlay& o;
        int priority() const override { return 0; }
        void render() override { o.rect(nullptr, {101, 0, 1, kH}, {0, 0, 1, 1}, {1, 1, 1, 1}); }
    } painter(renderer->overlay());
    world.addSystem(&painter);
    struct Case {
        float scale;
        int samples, sceneW, sceneH;
    };
    for (const Case& c : {Case{0.5f, 0, kW / 2, kH / 2}, Case{0.5f, 4, kW / 2, kH / 2}, Case{0.7f, 0, 224, 168},
                          Case{1, 0, kW, kH}}) {
        SCOPED_TRACE(testing::Message() << "scale " << c.scale << ", " << c.samples << " samples");
        ASSERT_TRUE(Quality::setRenderScale(c.scale));
        ASSERT_TRUE(Quality::setAntiAliasing(c.samples));
        draw();  // the frame read back is the window's size whatever the scale
        EXPECT_EQ(renderer->stats().sceneWidth, c.sceneW);
        EXPECT_EQ(renderer->stats().sceneHeight, c.sceneH);
        const Vec3 at = camera->worldToScreenPoint(cube.object().position());
        expectColor(pixel(static_cast<int>(at.x), static_cast<int>(at.y)), {1, 0, 0, 1});
        expectColor(pixel(kW - 3, kH - 3), camera->background);
        expectColor(pixel(101, kH / 2), {1, 1, 1, 1});
        expectColor(pixel(100, kH / 2), camera->background);
        expectColor(pixel(102, kH / 2), camera->background);
    }
    world.removeSystem(&painter);
}

}  // namespace
