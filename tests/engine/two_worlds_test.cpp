// Two worlds alive in one process (a headless battle beside a windowed scene, or two tests):
// each one's renderers, cameras, lights, particles, interface, ears and physics belong to
// it alone, and either one can go while the other plays on.
#include <gtest/gtest.h>
#include <gmock/gmock.h>

#include <cstdlib>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/audio/audio_listener.h"
#include "engine/audio/audio_source.h"
#include "engine/audio/audio_system.h"
#include "engine/audio/mixer.h"
#include "engine/core/debug_draw.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/physics/physics.h"
#include "engine/physics/physics_system.h"
#include "engine/render/camera.h"
#include "engine/render/frame_builder.h"
#include "engine/render/light.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/particle_system.h"
#include "engine/render/overlay.h"
#include "engine/render/primitives.h"
#include "engine/render/render_system.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_system.h"
#include "engine/ui/image.h"
#include "engine/ui/interface_renderer.h"
#include "engine/ui/interface_system.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/types.h"
#include "engine/core/enabled_list.h"
#include "tests/engine/audio/audio_test_support.h"

using namespace engine;
using testing::ElementsAre;
using testing::ElementsAreArray;
using testing::UnorderedElementsAreArray;

namespace {

// What one world holds: a lit, filmed scene with a box above the ground, a particle
// effect, an interface canvas and a listener.
struct Scene {
    Camera* camera = nullptr;
    Light* light = nullptr;
    std::vector<MeshRenderer*> renderers;
    ParticleSystem* particles = nullptr;
    ui::Canvas* canvas = nullptr;
    AudioListener* ears = nullptr;
    Object* box = nullptr;
};

MeshRenderer& addRenderer(World& w, Scene& s, const Vec3& at) {
    Object& o = w.createObject("Crate");
    o.setPosition(at);
    auto& r = o.addComponent<MeshRenderer>();
    r.setMesh(primitiveMesh(PrimitiveType::Cube));
    s.renderers.push_back(&r);
    return r;
}

Scene populate(World& w, float sunIntensity, int crates) {
    Scene s;
    Object& cam = w.createObject("Camera");
    cam.setTag("MainCamera");
    cam.setPosition({0, 2, -10});
    s.camera = &cam.addComponent<Camera>();
    s.ears = &cam.addComponent<AudioListener>();
    Object& sun = w.createObject("Sun");
    sun.setEulerAngles({50, 30, 0});
    s.light = &sun.addComponent<Light>();
    s.light->intensity = sunIntensity;
    for (int i = 0; i < crates; ++i) addRenderer(w, s, {i * 2.f - 2, 0, 4});
    Object& fx = w.createObject("Sparks");
    s.particles = &fx.addComponent<ParticleSystem>();
    s.particles->rateOverTime = 100;
    s.canvas = &w.createObject("Canvas").addComponent<ui::Canvas>();

    Object& ground = w.createObject("Ground");
    ground.setPosition({0, -0.5f, 0});
    ground.addComponent<BoxCollider>().setSize({40, 1, 40});
    Object& box = w.createObject("Box");
    box.setLayer(9);
    box.setPosition({0, 3, 0});
    box.addComponent<BoxCollider>();
    box.addComponent<Rigidbody>();
    s.box = &box;
    return s;
}

// Frames of one physics step each, for `seconds` of game time.
void play(World& w, float seconds) {
    const int steps = static_cast<int>(seconds / Clock::fixedDelta + 0.5f);
    for (int i = 0; i < steps; ++i) w.frame(Clock::fixedDelta);
}

class TwoWorlds : public testing::Test {
protected:
    TwoWorlds() {
        log::setConsole(false);
        physics::registerTypes();
        Camera::setScreenSize({1280, 720});
    }
    ~TwoWorlds() override { log::setConsole(true); }
    log::Capture logs;
};

// Remembers which world and clock its updates ran in.
class WorldProbe : public Component {
public:
    World* seen = nullptr;
    float delta = -1;
    void update() override {
        seen = World::currentOrNull();
        delta = gameClock().deltaTime;
    }
};

TEST_F(TwoWorlds, EachWorldsListsHoldOnlyItsOwnObjects) {
    // Both exist before either is filled: neither is "the latest world" for the other's objects.
    World a, b;
    physics::ensurePhysics(a);
    physics::ensurePhysics(b);
    Scene sa = populate(a, 1.0f, 3);
    Scene sb = populate(b, 2.0f, 2);
    addRenderer(a, sa, {4, 0, 4});  // enabled after b's, still only a's

    for (auto [w, s] : {std::pair<World*, Scene*>{&a, &sa}, {&b, &sb}}) {
        SCOPED_TRACE(w == &a ? "world a" : "world b");
        EXPECT_THAT(MeshRenderer::enabledRenderers(*w), UnorderedElementsAreArray(s->renderers));
        EXPECT_THAT(Camera::enabledCameras(*w), ElementsAre(s->camera));
        EXPECT_EQ(Camera::main(*w), s->camera);
        EXPECT_THAT(Light::enabledLights(*w), ElementsAre(s->light));
        // b's sun is the stronger one, yet a is lit by its own.
        EXPECT_EQ(Light::mainLight(*w), s->light);
        EXPECT_THAT(ParticleSystem::enabledSystems(*w), ElementsAre(s->particles));
        EXPECT_EQ(AudioListener::current(*w), s->ears);
        EXPECT_THAT(EnabledList<ui::Canvas>::in(*w), ElementsAre(s->canvas));
        // Each canvas made sure of an event system in its own world.
        EXPECT_EQ(w->findObjectsOfType<ui::EventSystem>().size(), 1u);
        ASSERT_NE(ui::EventSystem::current(*w), nullptr);
        EXPECT_EQ(ui::EventSystem::current(*w)->object().world(), w);

        render::FrameBuilder builder;
        render::CameraFrame frame;
        builder.build(*s->camera, *w, frame);
        EXPECT_EQ(frame.renderersVisited, s->renderers.size());
        ASSERT_TRUE(frame.hasLight);
        EXPECT_FLOAT_EQ(frame.lightColor.r, s->light->color.r * s->light->intensity);

        const auto stats = physics::PhysicsSystem::of(*w)->stats();
        EXPECT_EQ(stats.collisionObjects, 2);
        EXPECT_EQ(stats.dynamicBodies, 1);
    }
}

TEST_F(TwoWorlds, AWorldsFrameRunsOnItsOwnClock) {
    World a, b;  // b is the later one
    b.clock().timeScale = 0;  // b is paused; a plays
    WorldProbe& probe = a.createObject("Probe").addComponent<WorldProbe>();
    ParticleSystem& sparks = a.createObject("Sparks").addComponent<ParticleSystem>();
    sparks.rateOverTime = 100;
    for (int i = 0; i < 3; ++i) a.frame(0.1f);
    EXPECT_EQ(probe.seen, &a);
    EXPECT_FLOAT_EQ(probe.delta, 0.1f);
    EXPECT_GT(sparks.particleCount(), 10);
    // Outside any frame the latest world is the current one again.
    EXPECT_EQ(World::currentOrNull(), &b);
}

TEST_F(TwoWorlds, ParticlesOfOneWorldDoNotDependOnAnother) {
    auto burst = [](World& w) {
        ParticleSystem& ps = w.createObject("Sparks").addComponent<ParticleSystem>();
        ps.playOnAwake = false;
        ps.shape = ParticleShape::Sphere;
        ps.emit(6);
        std::vector<float> xs;
        for (const auto& p : ps.particles()) xs.push_back(p.position.x);
        return xs;
    };
    std::vector<float> alone;
    {
        World w;
        alone = burst(w);
    }
    World a;
    const std::vector<float> firstOfA = burst(a);
    for (int i = 0; i < 4; ++i) burst(a);  // a plays on
    World b;
    EXPECT_THAT(firstOfA, ElementsAreArray(alone));
    EXPECT_THAT(burst(b), ElementsAreArray(alone));
    // Within one world each effect still gets a sequence of its own.
    EXPECT_THAT(burst(a), testing::Not(ElementsAreArray(alone)));
}

TEST_F(TwoWorlds, LayerSettingsOfOneWorldLeaveTheOtherAlone) {
    World a, b;
    physics::ensurePhysics(a);
    physics::ensurePhysics(b);
    Scene sa = populate(a, 1, 1);
    Scene sb = populate(b, 1, 1);
    play(a, 0.2f);
    play(b, 0.2f);
    // In a, the box's layer stops touching the ground's once both worlds are under way.
    physics::ignoreLayerCollision(a, 0, 9);
    EXPECT_TRUE(physics::layersIgnored(a, 0, 9));
    EXPECT_FALSE(physics::layersIgnored(b, 0, 9));
    play(a, 2);
    play(b, 2);
    EXPECT_LT(sa.box->position().y, -2.f);  // fell through a's ground
    EXPECT_NEAR(sb.box->position().y, 0.5f, 0.05f);  // rests on b's
}

TEST_F(TwoWorlds, DestroyingOneWorldLeavesTheOtherWorking) {
    for (bool laterGoes : {false, true}) {
        SCOPED_TRACE(laterGoes ? "the later world goes" : "the earlier world goes");
        std::optional<World> first(std::in_place), second(std::in_place);
        std::optional<World>& going = laterGoes ? second : first;
        World& staying = laterGoes ? *first : *second;
        physics::ensurePhysics(*first);
        physics::ensurePhysics(*second);
        Scene gone = populate(*going, 1, 3);
        Scene kept = populate(staying, 1, 2);
        (void)gone;
        play(*first, 0.2f);
        play(*second, 0.2f);
        const std::vector<MeshRenderer*> renderers = MeshRenderer::enabledRenderers(staying);

        going.reset();

        EXPECT_EQ(World::currentOrNull(), &staying);
        EXPECT_THAT(MeshRenderer::enabledRenderers(staying), ElementsAreArray(renderers));
        EXPECT_THAT(Camera::enabledCameras(staying), ElementsAre(kept.camera));
        EXPECT_EQ(Light::mainLight(staying), kept.light);
        EXPECT_EQ(AudioListener::current(staying), kept.ears);
        EXPECT_THAT(EnabledList<ui::Canvas>::in(staying), ElementsAre(kept.canvas));

        // Physics steps on: the box lands, a ray finds the ground.
        play(staying, 2);
        EXPECT_NEAR(kept.box->position().y, 0.5f, 0.05f);
        physics::RaycastHit hit;
        ASSERT_TRUE(physics::PhysicsSystem::of(staying)->raycast({5, 10, 5}, vec::down, hit));
        EXPECT_NEAR(hit.point.y, 0.f, 1e-3f);
        EXPECT_GT(kept.particles->particleCount(), 0);

        render::FrameBuilder builder;
        render::CameraFrame frame;
        builder.build(*kept.camera, staying, frame);
        EXPECT_EQ(frame.renderersVisited, 2u);
        EXPECT_EQ(frame.renderersDrawn, 2u);
    }
}

// The pixel positions of an overlay's vertices, in order.
std::vector<Vec2> overlayPositions(const Overlay& o) {
    std::vector<Vec2> out;
    for (const auto& b : o.batches())
        for (const auto& v : b.triangles) out.push_back(v.position);
    return out;
}

// A world with a renderer without a window and the interface drawn into its overlay.
struct DrawnWorld {
    World world;
    std::unique_ptr<render::RenderSystem> renderer;
    std::unique_ptr<ui::InterfaceSystem> interface;
    DrawnWorld() {
        render::RenderSystem::Options o;
        o.window = false;
        renderer = std::make_unique<render::RenderSystem>(world, o);
        interface = std::make_unique<ui::InterfaceSystem>(world, true);
        world.addSystem(interface.get());
    }
    ~DrawnWorld() {
        world.removeSystem(interface.get());
        world.clear();
    }
    // A screen-space canvas with one image covering `rect` (x, y, width, height in pixels).
    void panel(const Vec4& rect) {
        Object& c = world.createObject("Canvas");
        auto& canvas = c.addComponent<ui::Canvas>();
        canvas.scaleMode = ui::ScaleMode::ConstantPixelSize;
        canvas.scaleFactor = 1;
        Object& box = world.createObject("Panel", &c);
        auto& rt = ui::requireRect(box);
        rt.sizeDelta = {rect.z, rect.w};
        rt.anchoredPosition = {rect.x + rect.z / 2 - 640, 360 - (rect.y + rect.w / 2)};
        box.addComponent<ui::Image>();
    }
};

TEST_F(TwoWorlds, EachWorldsRendererDrawsOnlyItsOwnInterface) {
    ui::registerTypes();
    DrawnWorld a, b;
    a.panel({0, 0, 10, 10});
    b.panel({100, 200, 30, 40});
    b.panel({600, 300, 5, 5});
    for (int i = 0; i < 2; ++i) {
        a.world.frame(0.02f);
        b.world.frame(0.02f);
    }
    for (DrawnWorld* w : {&a, &b}) {
        SCOPED_TRACE(w == &a ? "world a" : "world b");
        Overlay alone;
        ASSERT_GT(ui::drawInterface(w->world, alone), 0u);
        EXPECT_THAT(overlayPositions(w->renderer->overlay()), ElementsAreArray(overlayPositions(alone)));
    }
}

TEST_F(TwoWorlds, EachWorldHasItsOwnDebugViewAndLines) {
    // Colliders of a near x = 0, of b near x = 50.
    struct Case {
        bool aOn, bOn;
    };
    for (const Case c : {Case{true, true}, Case{true, false}, Case{false, true}}) {
        SCOPED_TRACE(testing::Message() << "a " << (c.aOn ? "on" : "off") << ", b " << (c.bOn ? "on" : "off"));
        DrawnWorld a, b;
        physics::ensurePhysics(a.world);
        physics::ensurePhysics(b.world);
        for (auto [w, x] : {std::pair<World*, float>{&a.world, 0.f}, {&b.world, 50.f}}) {
            Object& crate = w->createObject("Crate");
            crate.setPosition({x, 3, 0});
            crate.addComponent<BoxCollider>();
        }
        DebugDraw::of(a.world).setEnabled(c.aOn);
        DebugDraw::of(b.world).setEnabled(c.bOn);
        // Each frame's render phase leaves the world's lines, until its next frame starts.
        a.world.frame(0.02f);
        b.world.frame(0.02f);
        for (auto [w, on, x] : {std::tuple<World*, bool, float>{&a.world, c.aOn, 0.f}, {&b.world, c.bOn, 50.f}}) {
            const DebugDraw& view = DebugDraw::of(*w);
            EXPECT_EQ(view.enabled(), on);
            EXPECT_EQ(view.lines().empty(), !on);
            for (const auto& l : view.lines()) {
                EXPECT_NEAR(l.a.x, x, 1.f);
                EXPECT_NEAR(l.b.x, x, 1.f);
            }
        }
    }
}

TEST_F(TwoWorlds, HandlesNameTheWorldOfTheirTarget) {
    World a, b;
    Object& inA = a.createObject("Knight");
    Object& inB = b.createObject("Knight");
    WorldProbe& probeA = inA.addComponent<WorldProbe>();
    const Handle<Object> ha(inA), hb(inB);
    const Handle<Component> hc(probeA);
    EXPECT_NE(a.number(), b.number());
    EXPECT_EQ(ha.world(), &a);
    EXPECT_EQ(hc.world(), &a);
    EXPECT_EQ(hb.world(), &b);
    EXPECT_EQ(worldNumbered(b.number()), &b);
    // Each world's look-ups give its own objects, whatever the other holds.
    EXPECT_EQ(ha.get(), &inA);
    EXPECT_EQ(hb.get(), &inB);
    EXPECT_FALSE(ha == hb);
}

TEST_F(TwoWorlds, AHandleOfAGoneWorldStaysEmptyWhenANewWorldTakesItsPlace) {
    World other;  // lives throughout
    const Handle<Object> stays(other.createObject("Stays"));
    std::optional<World> w(std::in_place);
    const World* address = &*w;
    const WorldNumber goneNumber = w->number();
    const Handle<Object> old(w->createObject("Old"));
    w.reset();
    EXPECT_FALSE(old);
    EXPECT_EQ(old.world(), nullptr);
    EXPECT_EQ(old.worldNumber(), 0u);
    EXPECT_EQ(worldNumbered(goneNumber), nullptr);

    // The next worlds come in the same memory, each with its first object in the freed
    // slot; a gone world's number comes back last, after every other free one.
    bool numberCameBack = false;
    for (WorldNumber n = 0; n < kMaxWorlds && !numberCameBack; ++n) {
        w.emplace();
        ASSERT_EQ(&*w, address);
        Object& fresh = w->createObject("Fresh");
        ASSERT_EQ(uint32_t{fresh.handleId().index}, uint32_t{old.id().index});
        numberCameBack = w->number() == goneNumber;
        EXPECT_EQ(numberCameBack, n == kMaxWorlds - 2) << "world " << n << " after the gone one";
        SCOPED_TRACE(testing::Message() << "world number " << w->number());
        EXPECT_FALSE(old);
        EXPECT_EQ(old.get(), nullptr);
        EXPECT_EQ(old.world(), nullptr);
        EXPECT_EQ(Handle<Object>(fresh).world(), &*w);
        EXPECT_NE(w->number(), other.number());
        w.reset();
    }
    EXPECT_TRUE(numberCameBack);
    EXPECT_EQ(stays.world(), &other);
    EXPECT_TRUE(stays);
}

AudioSource& speaker(World& w) { return w.createObject("Speaker").addComponent<AudioSource>(); }

TEST_F(TwoWorlds, EachWorldsSoundsLastTheirLengthOnItsOwnClock) {
    World a, b;  // b is the current one outside frames
    for (int i = 0; i < 10; ++i) b.frame(1);
    AudioSource& inA = speaker(a);
    AudioSource& inB = speaker(b);
    inA.playOneShot(testing_support::tone(1));
    inB.playOneShot(testing_support::tone(1));
    struct Step {
        World* advances;
        float seconds;
        bool aPlays, bPlays;
    };
    for (const Step& s : {Step{&a, 0.4f, true, true}, Step{&b, 2, true, false}, Step{&a, 0.4f, true, false},
                          Step{&a, 0.3f, false, false}}) {
        s.advances->frame(s.seconds);
        SCOPED_TRACE(testing::Message() << "a at " << a.clock().unscaledTime << " s, b at " << b.clock().unscaledTime << " s");
        EXPECT_EQ(inA.isPlaying(), s.aPlays);
        EXPECT_EQ(inB.isPlaying(), s.bPlays);
    }
}

// Starts a loop no source owns, as a world's own code may, on its first update.
class Jingle : public Component {
public:
    void start() override { audio::mixer().play(testing_support::tone(1), nullptr, 1, true); }
};

TEST_F(TwoWorlds, DestroyingOneWorldSilencesExactlyItsSounds) {
    for (bool laterGoes : {false, true}) {
        SCOPED_TRACE(laterGoes ? "the later world goes" : "the earlier world goes");
        std::optional<World> first(std::in_place), second(std::in_place);
        std::optional<World>& going = laterGoes ? second : first;
        World& staying = laterGoes ? *first : *second;
        const WorldNumber gone = going->number();
        std::vector<AudioSource*> kept;
        for (World* w : {&*going, &staying}) {
            AudioSource& music = speaker(*w);
            music.clip = testing_support::tone(1);
            music.loop = true;
            music.play();
            AudioSource& blows = speaker(*w);
            blows.playOneShot(testing_support::tone(5));
            // A one-shot whose source has gone, and a loop of no source.
            AudioSource& shout = speaker(*w);
            shout.playOneShot(testing_support::tone(5));
            w->destroy(shout.object());
            w->createObject("Jingle").addComponent<Jingle>();
            w->frame(0.1f);
            if (w == &staying) kept = {&music, &blows};
        }
        const int stayingVoices = audio::mixer().playingCountIn(staying.number());
        EXPECT_GE(stayingVoices, 3);

        going.reset();

        EXPECT_EQ(audio::mixer().playingCountIn(gone), 0);
        EXPECT_EQ(audio::mixer().playingCountIn(staying.number()), stayingVoices);
        EXPECT_EQ(Audio::playingCount(), stayingVoices);
        for (AudioSource* s : kept) EXPECT_TRUE(s->isPlaying());
        staying.frame(0.1f);
        for (AudioSource* s : kept) EXPECT_TRUE(s->isPlaying());
    }
}

TEST_F(TwoWorlds, UnloadingAWorldsSceneStopsItsSoundsThatNoKeptSourceHolds) {
    World a, b;
    audio::AudioSystem soundOfA(a, false), soundOfB(b, false);
    struct Sounds {
        AudioSource* kept;    // on an object kept across scenes
        AudioSource* scenes;  // on one of the scene
    };
    std::vector<Sounds> sounds;
    for (World* w : {&a, &b}) {
        AudioSource& kept = speaker(*w);
        kept.object().keepAcrossScenes();
        kept.clip = testing_support::tone(1);
        kept.loop = true;
        kept.play();
        AudioSource& scene = speaker(*w);
        scene.playOneShot(testing_support::tone(5));
        w->createObject("Jingle").addComponent<Jingle>();
        w->frame(0.1f);
        sounds.push_back({&kept, &scene});
    }
    ASSERT_EQ(audio::mixer().playingCountIn(a.number()), 3);
    const int ofB = audio::mixer().playingCountIn(b.number());

    a.unloadScene();

    EXPECT_TRUE(sounds[0].kept->isPlaying());
    EXPECT_EQ(audio::mixer().playingCountIn(a.number()), 1);  // the kept loop alone
    EXPECT_EQ(audio::mixer().playingCountIn(b.number()), ofB);
    EXPECT_TRUE(sounds[1].kept->isPlaying());
    EXPECT_TRUE(sounds[1].scenes->isPlaying());
}

TEST_F(TwoWorlds, EachWorldsVoicesArePlacedForItsOwnListener) {
    ::setenv("SDL_AUDIODRIVER", "dummy", 0);
    World a, b;
    audio::AudioSystem soundOfA(a, true), soundOfB(b, true);
    if (!Audio::deviceOpen()) GTEST_SKIP() << "no audio device";
    a.createObject("Ears").addComponent<AudioListener>();
    Object& earsOfB = b.createObject("Ears");
    earsOfB.setPosition({102, 0, 0});
    earsOfB.addComponent<AudioListener>();
    // Five copies of one loop in a: four far from its ears, heard first, then a near one,
    // which takes the place of the farthest once a places them.
    const auto loop = testing_support::tone(1);
    AudioSource* near = nullptr;
    for (float x : {100.f, 101.f, 102.f, 103.f, 1.f}) {
        Object& o = a.createObject("Torch");
        o.setPosition({x, 0, 0});
        AudioSource& s = o.addComponent<AudioSource>();
        s.spatial = true;
        s.loop = true;
        s.clip = loop;
        s.play();
        near = &s;
    }
    EXPECT_FALSE(near->isHeard());
    a.frame(0.02f);
    EXPECT_TRUE(near->isHeard());
    // b's ears stand among a's far copies: were a's voices placed for them, the near one
    // would be the farthest and give way.
    for (int i = 0; i < 3; ++i) {
        b.frame(0.02f);
        EXPECT_TRUE(near->isHeard());
    }
}

TEST(WorldCurrent, WithNoWorldItIsAnErrorNotAHiddenWorld) {
    ASSERT_EQ(World::currentOrNull(), nullptr);
    try {
        World::current();
        ADD_FAILURE() << "World::current() gave a world although none exists";
    } catch (const std::logic_error& e) {
        const std::string what = e.what();
        EXPECT_NE(what.find("no world"), std::string::npos) << what;
        EXPECT_EQ(what.find('\n'), std::string::npos) << what;
    }
    EXPECT_THROW(engine::random(), std::logic_error);
    {
        // The earlier of two worlds going first leaves nothing dangling behind.
        std::optional<World> a(std::in_place);
        World b;
        a.reset();
        EXPECT_EQ(World::currentOrNull(), &b);
    }
    EXPECT_EQ(World::currentOrNull(), nullptr);
    EXPECT_THROW(World::current(), std::logic_error);
}

// Makes a second world from inside its own world's frame, as a menu starting a headless
// battle would, and notes which world was current just after.
class WorldMaker : public Component {
public:
    std::unique_ptr<World> made;
    World* currentAfter = nullptr;
    void update() override {
        if (made) return;
        made = std::make_unique<World>();
        currentAfter = World::currentOrNull();
    }
};

TEST(WorldCurrent, AWorldMadeDuringAFrameTakesOverOnceTheFrameIsDone) {
    World a;
    WorldMaker& maker = a.createObject("Menu").addComponent<WorldMaker>();
    a.frame(0.1f);
    ASSERT_TRUE(maker.made);
    EXPECT_EQ(maker.currentAfter, &a);  // the rest of a's frame still runs in a
    EXPECT_EQ(World::currentOrNull(), maker.made.get());
    maker.made.reset();
    EXPECT_EQ(World::currentOrNull(), &a);
}

}  // namespace
