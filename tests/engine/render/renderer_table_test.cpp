// The dense table of enabled renderers the frame builder walks: it holds exactly the
// renderers that are enabled on active objects, each beside its own object, through
// enabling, disabling, deactivating, destroying and reparenting; frames drawn from it
// follow objects as they move, and every change to what a renderer draws (however it is
// made) shows in the next frame; and each world's table holds only that world's renderers.
#include <gtest/gtest.h>
#include <gmock/gmock.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "engine/content/registry.h"
#include "engine/core/object.h"
#include "engine/render/camera.h"
#include "engine/render/frame_builder.h"
#include "engine/render/light.h"
#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/primitives.h"
#include "engine/render/quality.h"
#include "engine/render/renderer_table.h"
#include "engine/render/types.h"
#include "tests/support/test_world.h"

using namespace engine;
using namespace engine::render;
using testing::UnorderedElementsAreArray;

namespace {

// Changes renderers and their objects, then compares three views of the result: the flags on the
// renderers themselves, the world's RendererTable, and the instances in a CameraFrame built from
// it. Cubes stand at distinct x positions, because a frame's instances carry no name and are
// recognised by where they were drawn. The fixture keeps one builder and one frame for a whole
// test, so state left over from an earlier build would show up as a wrong later frame. The last
// test does without the fixture to compare separate worlds.
MeshRenderer& addCube(World& w, const std::string& name, const Vec3& at, Object* parent = nullptr) {
    Object& o = w.createObject(name, parent);
    o.setPosition(at);
    auto& r = o.addComponent<MeshRenderer>();
    r.setMesh(primitiveMesh(PrimitiveType::Cube));
    return r;
}

// Every renderer in `all` that should be drawn is in the table once, beside its own object.
void expectInStep(const World& w, const std::vector<MeshRenderer*>& all) {
    // The expected set comes from the renderers' own flags. Pointers to destroyed renderers must
    // have left `all` before this runs, since each one is called here.
    std::vector<MeshRenderer*> expected;
    for (MeshRenderer* r : all)
        if (r->isActiveAndEnabled()) expected.push_back(r);
    const RendererTable* table = RendererTable::find(w);
    // A failed ASSERT returns from this helper but not from the test that called it.
    ASSERT_NE(table, nullptr);
    // Order is left open because a removal moves the last entry into the gap. The matcher still
    // pairs entries one to one, so a renderer listed twice fails.
    EXPECT_THAT(table->renderers(), UnorderedElementsAreArray(expected));
    // The three lists run in parallel by index. Their sizes are asserted first so that the loop
    // below cannot read past the end of a shorter one.
    ASSERT_EQ(table->objects().size(), table->renderers().size());
    ASSERT_EQ(table->hints().size(), table->renderers().size());
    for (size_t i = 0; i < table->size(); ++i) EXPECT_EQ(table->objects()[i], &table->renderers()[i]->object()) << "entry " << i;
    // Comparing addresses shows that enabledRenderers() hands out the table's own list and not a
    // copy of it.
    EXPECT_EQ(&MeshRenderer::enabledRenderers(w), &table->renderers());
}

// Where the frame drew each cube, by the x of its instance (the cubes stand in a row).
std::vector<Vec3> drawnAt(const CameraFrame& f) {
    // Column 3 of the model matrix holds the translation. Transparent batches are not read, so a
    // cube with a transparent shader would be missing from the result.
    std::vector<Vec3> at;
    for (const DrawBatch& b : f.opaque)
        for (const InstanceData& i : b.instances) at.push_back(Vec3(i.model[3]));
    // Batches and their instances come in no promised order, so sorting by x gives the callers a
    // fixed one to compare with.
    std::sort(at.begin(), at.end(), [](const Vec3& a, const Vec3& b) { return a.x < b.x; });
    return at;
}

void expectNear(const std::vector<Vec3>& got, const std::vector<Vec3>& want) {
    // Stops before the loop on a count mismatch, which would otherwise index past the shorter
    // list.
    ASSERT_EQ(got.size(), want.size());
    for (size_t i = 0; i < got.size(); ++i) EXPECT_LT(glm::length(got[i] - want[i]), 1e-5f) << "cube " << i;
}

// A small scene with a parent, two children and two loners, so that one change can touch several
// table entries or just one. The creation order fixes the first table indices: cart 0, wheels 1
// and 2, crate 3, barrel 4. A later test relies on the crate being at 3.
class RendererTableTest : public testing_support::WorldTest {
protected:
    RendererTableTest() {
        // Screen size and quality are process-wide, so they are set here rather than inherited
        // from whichever test ran before.
        Camera::setScreenSize({1280, 720});
        Quality::reset();
        Object& c = world.createObject("Camera");
        c.setPosition({0, 2, -20});
        camera = &c.addComponent<Camera>();
        // A cart with two wheels, a lone crate and a barrel.
        cart = &addCube(world, "Cart", {-4, 0, 0});
        // addCube sets the world position after parenting, so a wheel at -5 under a cart at -4 has
        // a local offset of -1. The movement test builds on that offset.
        wheels[0] = &addCube(world, "Wheel L", {-5, 0, 0}, &cart->object());
        wheels[1] = &addCube(world, "Wheel R", {-3, 0, 0}, &cart->object());
        crate = &addCube(world, "Crate", {2, 0, 0});
        barrel = &addCube(world, "Barrel", {4, 0, 0});
        all = {cart, wheels[0], wheels[1], crate, barrel};
    }
    ~RendererTableTest() override { Quality::reset(); }
    // Returns a reference to the single shared frame. The next build() overwrites it, so take what
    // you need from one result before asking for another.
    const CameraFrame& build() {
        builder.build(*camera, world, frame);
        return frame;
    }

    Camera* camera = nullptr;
    MeshRenderer *cart = nullptr, *wheels[2] = {}, *crate = nullptr, *barrel = nullptr;
    std::vector<MeshRenderer*> all;
    FrameBuilder builder;
    CameraFrame frame;
};

// The steps build on one another: each starts from the state the previous one left, so moving or
// removing one changes what the later ones test. After every step both the table and a freshly
// built frame are checked.
TEST_F(RendererTableTest, HoldsExactlyTheRenderersToDrawThroughEveryChange) {
    struct Step {
        const char* what;
        std::function<void()> run;
    };
    const std::vector<Step> steps = {
        {"nothing yet", [] {}},
        {"the first renderer disabled (the last moves into its place)", [&] { cart->setEnabled(false); }},
        {"disabled twice", [&] { cart->setEnabled(false); }},
        {"enabled again", [&] { cart->setEnabled(true); }},
        {"the cart deactivated, wheels and all", [&] { cart->object().setActive(false); }},
        {"a wheel disabled while its cart is away", [&] { wheels[0]->setEnabled(false); }},
        {"the cart back, one wheel still off", [&] { cart->object().setActive(true); }},
        {"the crate reparented under the cart", [&] { crate->object().setParent(&cart->object()); }},
        {"the cart away with the crate on it", [&] { cart->object().setActive(false); }},
        {"the crate taken off the absent cart", [&] { crate->object().setParent(nullptr); }},
        {"the barrel's renderer destroyed",
         [&] {
             // A frame runs after the destroy request so that it has taken effect, and the pointer
             // is then dropped from `all` before expectInStep would call through it.
             world.destroy(*barrel);
             frames(1);
             std::erase(all, barrel);
         }},
        {"the cart destroyed, wheels and all",
         [&] {
             // The cart is inactive at this point. Waking it first puts it and the right wheel
             // back in the table, so the destruction has entries to remove; the left wheel is
             // still disabled and stays out.
             cart->object().setActive(true);
             world.destroy(cart->object());
             frames(1);
             std::erase(all, cart);
             std::erase(all, wheels[0]);
             std::erase(all, wheels[1]);
         }},
        {"a new renderer added after all that",
         [&] { all.push_back(&addCube(world, "Late crate", {6, 0, 0})); }},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        s.run();
        expectInStep(world, all);
        // The frame draws the same set, each where its object is.
        const CameraFrame& f = build();
        // The number visited equals the table's size, so the builder spends no time on disabled or
        // inactive renderers.
        EXPECT_EQ(f.renderersVisited, RendererTable::find(world)->size());
        std::vector<Vec3> expected;
        for (MeshRenderer* r : all)
            if (r->isActiveAndEnabled()) expected.push_back(r->object().position());
        std::sort(expected.begin(), expected.end(), [](const Vec3& a, const Vec3& b) { return a.x < b.x; });
        // Exact comparison works here because the positions are small whole numbers and nothing is
        // rotated.
        EXPECT_EQ(drawnAt(f), expected);
    }
}

TEST_F(RendererTableTest, FramesFollowObjectsAsTheyMoveAndChangeParents) {
    // A frame from before the move, so that poses kept from it would be noticed in the next one.
    build();
    // The cart rolls: its wheels go with it, though only the cart was moved.
    cart->object().setPosition({-4, 0, 3});
    // Moving the cart from z 0 to z 3 carries the wheel offsets of -1 and +1 along: x -5 and -3,
    // both now at z 3.
    expectNear(drawnAt(build()), {{-5, 0, 3}, {-4, 0, 3}, {-3, 0, 3}, {2, 0, 0}, {4, 0, 0}});
    // A wheel comes off onto the crate, keeping its offset rather than its place.
    wheels[0]->object().setParent(&crate->object(), false);
    // The kept offset of -1 now counts from the crate at 2, so the wheel lands at x 1 and returns
    // to z 0.
    expectNear(drawnAt(build()), {{-4, 0, 3}, {-3, 0, 3}, {1, 0, 0}, {2, 0, 0}, {4, 0, 0}});
    // Turning the crate swings the wheel round it; the instance carries the whole pose.
    crate->object().setEulerAngles({0, 180, 0});
    const CameraFrame& f = build();
    // Half a turn about Y changes the offset from -1 to +1, so the wheel goes from x 1 to x 3. The
    // turn leaves rounding errors, hence expectNear.
    expectNear(drawnAt(f), {{-4, 0, 3}, {-3, 0, 3}, {2, 0, 0}, {3, 0, 0}, {4, 0, 0}});
    int found = 0;
    for (const DrawBatch& b : f.opaque)
        for (const InstanceData& i : b.instances)
            if (glm::length(Vec3(i.model[3]) - Vec3(3, 0, 0)) < 1e-5f) {
                // The whole matrix is compared, since a position alone would not reveal a lost
                // rotation.
                EXPECT_EQ(i.model, wheels[0]->object().localToWorld());
                ++found;
            }
    // Without this count the loop would pass silently if no instance stood at x 3.
    EXPECT_EQ(found, 1);
}

// How the frame drew the renderer on the object standing at `x` (by its instance's place).
struct Drawn {
    // The flags start false, so a renderer that was not drawn comes back with all three unset and
    // the other fields at their defaults.
    bool opaque = false, transparent = false, caster = false;
    const Mesh* mesh = nullptr;
    Shader shader = Shader::Standard;
    const Texture* texture = nullptr;
    bool receiveShadows = true;
    Vec4 color{0};
};

// Matches by x alone, so no two cubes in the scene may share an x. If several instances match, the
// last one visited supplies the mesh, shader, texture and colour.
Drawn drawnAtX(const CameraFrame& f, float x) {
    Drawn d;
    auto here = [x](const InstanceData& i) { return std::abs(i.model[3].x - x) < 1e-4f; };
    for (const auto* list : {&f.opaque, &f.transparent})
        for (const DrawBatch& b : *list)
            for (const InstanceData& i : b.instances)
                if (here(i)) {
                    (list == &f.opaque ? d.opaque : d.transparent) = true;
                    d.mesh = b.mesh;
                    d.shader = b.shader;
                    d.texture = b.texture;
                    d.receiveShadows = b.receiveShadows;
                    d.color = i.color;
                }
    // Casters are a separate list from the visible batches: one cube can be opaque and a caster at
    // once, or visible without casting.
    for (const DrawBatch& b : f.casters)
        for (const InstanceData& i : b.instances) d.caster = d.caster || here(i);
    return d;
}

TEST_F(RendererTableTest, EveryChangeToWhatARendererDrawsShowsInTheNextFrame) {
    Object& s = world.createObject("Sun");
    s.setEulerAngles({50, 30, 0});
    // The scene needs a light before cubes appear among the casters, which every case checks
    // before its change.
    s.addComponent<Light>();
    auto stone = std::make_shared<Material>();
    stone->color = {0.5f, 0.4f, 0.3f, 1};
    stone->texture = Texture::white();
    // Batches hold plain mesh pointers, so these comparisons rest on primitiveMesh() returning the
    // same mesh for the same type.
    const Mesh* cube = primitiveMesh(PrimitiveType::Cube).get();
    const Mesh* sphere = primitiveMesh(PrimitiveType::Sphere).get();
    const Vec4 red(1, 0, 0, 1), white(1);

    // `change` acts on a fresh cube that has already been drawn once; `expect` judges how the
    // following frame drew it.
    struct Case {
        const char* what;
        std::function<void(MeshRenderer&)> change;
        std::function<void(const Drawn&)> expect;
    };
    const std::vector<Case> cases = {
        {"another mesh", [](MeshRenderer& r) { r.setMesh(primitiveMesh(PrimitiveType::Sphere)); },
         [&](const Drawn& d) { EXPECT_EQ(d.mesh, sphere); }},
        {"no mesh at all", [](MeshRenderer& r) { r.setMesh(nullptr); },
         [](const Drawn& d) { EXPECT_FALSE(d.opaque || d.transparent || d.caster); }},
        {"its own colour", [&](MeshRenderer& r) { r.setColor({1, 0, 0, 1}); },
         [&](const Drawn& d) { EXPECT_EQ(d.color, red); }},
        {"a transparent shader by name", [](MeshRenderer& r) { EXPECT_TRUE(r.setShader("Unlit/UnlitAlphaWithFade")); },
         [](const Drawn& d) {
             // Going transparent moves the cube out of the opaque list and out of the shadow
             // casters too.
             EXPECT_TRUE(d.transparent);
             EXPECT_FALSE(d.opaque || d.caster);
             EXPECT_EQ(d.shader, Shader::UnlitAlphaWithFade);
         }},
        {"an unknown shader name changes nothing", [](MeshRenderer& r) { EXPECT_FALSE(r.setShader("Glow")); },
         [](const Drawn& d) { EXPECT_TRUE(d.opaque && d.shader == Shader::Standard); }},
        {"shadows no longer cast", [](MeshRenderer& r) { r.setCastShadows(false); },
         [](const Drawn& d) { EXPECT_TRUE(d.opaque && !d.caster); }},
        {"shadows no longer received", [](MeshRenderer& r) { r.setReceiveShadows(false); },
         [](const Drawn& d) { EXPECT_TRUE(d.caster && !d.receiveShadows); }},
        {"a material", [&](MeshRenderer& r) { r.setMaterial(stone); },
         [&](const Drawn& d) {
             EXPECT_EQ(d.texture, stone->texture.get());
             EXPECT_EQ(d.color, stone->color.vec());
         }},
        {"its shared material changed after it was given",
         [&](MeshRenderer& r) {
             auto glass = std::make_shared<Material>();
             r.setMaterial(glass);
             // The material is edited after setMaterial() and the renderer is not told, so the new
             // colour and shader have to be found when the next frame is built.
             glass->color = {0, 0, 1, 0.5f};
             glass->shader = {Shader::UnlitAlphaWithFade, true};
         },
         [](const Drawn& d) {
             EXPECT_TRUE(d.transparent);
             EXPECT_EQ(d.color, Vec4(0, 0, 1, 0.5f));
         }},
        {"its own colour and shader cleared, back to the material's",
         [&](MeshRenderer& r) {
             r.setMaterial(stone);
             // The renderer's own colour and shader go on top of the material, so the material's
             // values return only if clearOverrides() drops both.
             r.setColor({1, 0, 0, 1});
             r.setShader(Shader::UnlitColor);
             r.clearOverrides();
         },
         [&](const Drawn& d) {
             EXPECT_EQ(d.shader, Shader::Standard);
             EXPECT_EQ(d.color, stone->color.vec());
         }},
        {"an animation clip's alpha", [](MeshRenderer& r) { const float a = 0.25f; EXPECT_TRUE(r.setAnimatedProperty("alpha", &a, 1)); },
         [](const Drawn& d) { EXPECT_EQ(d.color, Vec4(1, 1, 1, 0.25f)); }},
        {"fields read into it as content while it is drawn",
         [](MeshRenderer& r) {
             // Types have to be registered before find() can return one.
             registerTypes();
             const TypeInfo* t = registry().find("MeshRenderer");
             ASSERT_NE(t, nullptr);
             LoadContext ctx;
             // Goes through the content loader's field entry instead of the setters, a second way
             // in which must refresh what is drawn as well.
             EXPECT_TRUE(t->field("color")->load(&r, Json::array({1, 0, 0, 1}), ctx));
             EXPECT_TRUE(t->field("mesh")->load(&r, Json("Sphere"), ctx));
             EXPECT_TRUE(t->field("castShadows")->load(&r, Json(false), ctx));
         },
         [&](const Drawn& d) {
             EXPECT_EQ(d.color, red);
             EXPECT_EQ(d.mesh, sphere);
             EXPECT_FALSE(d.caster);
         }},
        {"the renderer before it in the table leaving (it moves into the gap)",
         [&](MeshRenderer& r) {
             // Set before the move, so the red seen afterwards shows that the entry's data
             // travelled with it to its new index.
             r.setColor({1, 0, 0, 1});
             crate->setEnabled(false);
             // The crate held index 3 and this cube, the newest, was last, so disabling the crate
             // drops the cube into 3.
             ASSERT_EQ(RendererTable::find(world)->renderers()[3], &r);
         },
         [&](const Drawn& d) {
             EXPECT_EQ(d.color, red);
             EXPECT_EQ(d.mesh, cube);
         }},
    };
    // Each case on a cube of its own, in a row across the view between the others.
    float x = -12.75f;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The cubes stand at -11.25, -9.75 and so on up to 6.75. Those always end in .25 or .75,
        // so drawnAtX never confuses one with the fixture's cubes at whole numbers.
        x += 1.5f;
        MeshRenderer& r = addCube(world, c.what, {x, 0, 0});
        // Drawing before the change proves the cube started opaque, casting and white, and gives
        // the builder something old to hold on to if it fails to notice the change.
        const Drawn before = drawnAtX(build(), x);
        ASSERT_TRUE(before.opaque && before.caster);
        ASSERT_EQ(before.mesh, cube);
        ASSERT_EQ(before.color, white);
        c.change(r);
        c.expect(drawnAtX(build(), x));
    }
}

TEST(RendererTableWorlds, EachWorldsTableHoldsOnlyItsOwnRenderers) {
    log::setConsole(false);
    World a, b;
    std::vector<MeshRenderer*> inA, inB;
    for (int i = 0; i < 4; ++i) inA.push_back(&addCube(a, "A", {i * 2.f, 0, 0}));
    for (int i = 0; i < 3; ++i) inB.push_back(&addCube(b, "B", {i * 2.f, 5, 0}));
    // Churn in a: one leaves, one is disabled, one more comes.
    a.destroy(inA[0]->object());
    // The frame lets the destruction take effect before the pointer is dropped and the tables are
    // compared.
    a.frame(1 / 60.f);
    inA.erase(inA.begin());
    // After the erase, index 1 is the cube made third, at x 4. World a is left drawing those at 2,
    // 6 and 9.
    inA[1]->setEnabled(false);
    inA.push_back(&addCube(a, "A late", {9, 0, 0}));
    expectInStep(a, inA);
    expectInStep(b, inB);
    EXPECT_EQ(RendererTable::find(b)->size(), 3u);

    // Each camera sees only its own world's boxes.
    Camera::setScreenSize({1280, 720});
    for (auto [w, y] : {std::pair<World*, float>{&a, 0.f}, {&b, 5.f}}) {
        Object& c = w->createObject("Camera");
        c.setPosition({3, y, -20});
        Camera& cam = c.addComponent<Camera>();
        FrameBuilder builder;
        CameraFrame f;
        builder.build(cam, *w, f);
        const std::vector<Vec3> at = drawnAt(f);
        // Both worlds draw three boxes, so the count cannot tell them apart; the y of 0 or 5 does.
        EXPECT_EQ(at.size(), 3u);
        for (const Vec3& p : at) EXPECT_EQ(p.y, y);
    }
    // A world where no renderer was ever enabled has no table, and draws nothing.
    World empty;
    EXPECT_EQ(RendererTable::find(empty), nullptr);
    // With no table to refer to, enabledRenderers() still gives an empty list, so its callers need
    // no null check.
    EXPECT_TRUE(MeshRenderer::enabledRenderers(empty).empty());
    log::setConsole(true);
}

}  // namespace
