// Particle systems without a window: playing, stopping, bursts, lifetimes, spaces.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "engine/content/content.h"
#include "engine/render/particle_system.h"
#include "engine/render/quality.h"
#include "engine/render/types.h"
#include "tests/support/test_world.h"

using namespace engine;

namespace {

// Runs particle systems in a world with no window. A test takes a quiet system from make(), adds
// the settings it cares about, wakes it with start() and then steps the world with frames(), where
// 60 frames make one second. Settings have to be in place before start(), because waking is what
// makes a system with playOnAwake begin. Counts are worked out from rate, burst size and lifetime,
// so the expected numbers below follow from the frames run so far.
class RenderParticles : public testing_support::WorldTest {
protected:
    RenderParticles() { render::registerTypes(); }
    ParticleSystem& make(bool playOnAwake = true) {
        Object& o = world.createObject("Effect");
        o.setActive(false);  // set up before it wakes
        auto& ps = o.addComponent<ParticleSystem>();
        ps.playOnAwake = playOnAwake;
        // No steady stream, a fixed life of one second and no speed: whatever appears or moves
        // comes from what the test itself sets.
        ps.rateOverTime = 0;
        ps.startLifetime = FloatRange(1);
        ps.startSpeed = FloatRange(0);
        return ps;
    }
    void start(ParticleSystem& ps) { ps.object().setActive(true); }
};

// stop() ends emission at once but lets living particles finish; isPlaying() turns false right
// away even while some are left.
TEST_F(RenderParticles, PlaysOnAwakeAndStopsOnRequest) {
    ParticleSystem& ps = make();
    ps.rateOverTime = 50;
    EXPECT_FALSE(ps.isPlaying());
    start(ps);
    EXPECT_TRUE(ps.isPlaying());
    frames(30);  // half a second
    // 50 a second for 30 frames is 25; the margin of one allows for a particle falling just before
    // or after the last frame.
    EXPECT_NEAR(ps.particleCount(), 25, 1);
    ps.stop();
    EXPECT_FALSE(ps.isPlaying());
    EXPECT_FALSE(ps.isEmitting());
    const int alive = ps.particleCount();
    frames(6);
    EXPECT_LE(ps.particleCount(), alive);  // no new ones
    // With the 6 frames before, 66 have passed since stop(), more than the 60 that a one-second
    // life lasts.
    frames(60);                            // past every lifetime
    EXPECT_EQ(ps.particleCount(), 0);
    EXPECT_FALSE(ps.isPlaying());
}

TEST_F(RenderParticles, WithoutPlayOnAwakeItWaitsForPlay) {
    ParticleSystem& ps = make(false);
    // A burst due at the very start, so it would show at once if the system played without being
    // asked.
    ps.burstCount = 5;
    start(ps);
    frames(3);
    EXPECT_FALSE(ps.isPlaying());
    EXPECT_EQ(ps.particleCount(), 0);
    ps.play();
    EXPECT_TRUE(ps.isPlaying());
    // play() only changes the state; the burst comes with the next frame.
    frames(1);
    EXPECT_EQ(ps.particleCount(), 5);
}

TEST_F(RenderParticles, AnIdleEffectGivenParticlesMovesThemAgain) {
    ParticleSystem& ps = make(false);
    ps.startSpeed = FloatRange(3);
    start(ps);
    frames(3);  // idle: it no longer asks for every frame
    // emit() adds its particles immediately, without play(). It must also get the idle system
    // updated again, or the new particles would hang still and never die.
    ps.emit(4);
    ASSERT_EQ(ps.particleCount(), 4);
    const Vec3 born = ps.particles().front().position;
    // Six frames at speed 3 cover 0.3, clear of the 0.2 asked for below.
    frames(6);
    EXPECT_GT(glm::length(ps.particles().front().position - born), 0.2f);
    frames(60);  // past their lifetime
    EXPECT_EQ(ps.particleCount(), 0);
}

// A world nothing draws keeps the effects' play state without making particles.
TEST_F(RenderParticles, AWorldWithoutParticlesKeepsPlayStateOnly) {
    ParticleSystem& dust = make();
    dust.rateOverTime = 50;
    // Switched off for the whole world before the effect starts, so not one particle is made from
    // the beginning.
    ParticleSystem::setSimulated(world, false);
    start(dust);
    EXPECT_TRUE(dust.isPlaying());
    frames(30);
    // A direct emit() is ignored as well while the world does not simulate.
    dust.emit(5);
    EXPECT_EQ(dust.particleCount(), 0);
    EXPECT_TRUE(dust.isPlaying());
    EXPECT_TRUE(dust.updatesAsleep());
    dust.stop();
    EXPECT_FALSE(dust.isPlaying());
    dust.play();
    // The effect was already playing when simulation came back, and it must start emitting without
    // another play(). The count is 30 frames' worth, 25, so the time spent switched off is not
    // made up for.
    ParticleSystem::setSimulated(world, true);
    frames(30);
    EXPECT_NEAR(dust.particleCount(), 25, 1);
}

TEST_F(RenderParticles, AnEffectThatDoesNotLoopEndsByItself) {
    ParticleSystem& ps = make();
    ps.looping = false;
    // Half a second is 30 frames, while the particles live 0.25 s, or 15 frames. The effect thus
    // outlives its particles, and the two ends can be told apart.
    ps.duration = 0.5f;
    ps.burstCount = 10;
    ps.startLifetime = FloatRange(0.25f);
    start(ps);
    frames(1);
    EXPECT_EQ(ps.particleCount(), 10);
    frames(24);  // 25 frames: the burst has died, the duration not yet run out
    EXPECT_EQ(ps.particleCount(), 0);
    EXPECT_TRUE(ps.isPlaying());
    // 37 frames in all, about 0.62 s, which is past the duration.
    frames(12);
    EXPECT_FALSE(ps.isPlaying());
    // Played again it starts over.
    ps.play();
    // The effect's time begins again at zero, so the opening burst comes once more.
    frames(1);
    EXPECT_EQ(ps.particleCount(), 10);
}

// burstCount comes at the start of each cycle and the entries of bursts at their own time within
// it. A life of 10 s keeps every particle alive, so the count is the sum of all bursts so far.
TEST_F(RenderParticles, BurstsRepeatEveryCycleOfALoopingEffect) {
    ParticleSystem& ps = make();
    ps.duration = 0.5f;
    ps.burstCount = 4;
    ps.bursts = {{0.25f, 3}};
    ps.startLifetime = FloatRange(10);
    start(ps);
    frames(1);
    EXPECT_EQ(ps.particleCount(), 4);
    // Frame 16 is at about 0.27 s: the 3 of the timed burst join the first 4.
    frames(15);  // past 0.25 s
    EXPECT_EQ(ps.particleCount(), 7);
    // Frame 31 is at about 0.52 s, just into the second cycle, whose opening burst adds 4 to the
    // 7.
    frames(15);  // into the second cycle
    EXPECT_EQ(ps.particleCount(), 11);
}

TEST_F(RenderParticles, MaxParticlesCapsTheCount) {
    ParticleSystem& ps = make();
    ps.maxParticles = 12;
    // More than the limit in one burst: 12 are made and the other 38 are left out.
    ps.burstCount = 50;
    start(ps);
    frames(1);
    EXPECT_EQ(ps.particleCount(), 12);
}

TEST_F(RenderParticles, PausedGameTimeHoldsEverything) {
    ParticleSystem& ps = make();
    ps.rateOverTime = 100;
    start(ps);
    // With a time scale of 0 the frames still run but game time does not advance, so neither the
    // effect's clock nor its emission moves.
    world.clock().timeScale = 0;
    frames(30);
    EXPECT_EQ(ps.particleCount(), 0);
    EXPECT_FLOAT_EQ(ps.time(), 0);
    world.clock().timeScale = 1;
    frames(6);
    EXPECT_GT(ps.particleCount(), 0);
}

TEST_F(RenderParticles, DeactivatingClearsAndReactivatingPlaysAgain) {
    ParticleSystem& ps = make();
    ps.burstCount = 6;
    ps.startLifetime = FloatRange(10);
    start(ps);
    frames(2);
    ASSERT_EQ(ps.particleCount(), 6);
    // The particles have almost ten seconds left, so it is the deactivation that removes them.
    ps.object().setActive(false);
    EXPECT_FALSE(ps.isPlaying());
    EXPECT_EQ(ps.particleCount(), 0);
    ps.object().setActive(true);
    EXPECT_TRUE(ps.isPlaying());
    frames(1);
    // Six and not twelve: the old particles are gone and the opening burst has come afresh.
    EXPECT_EQ(ps.particleCount(), 6);
}

TEST_F(RenderParticles, WorldSpaceParticlesStayWhereTheyWereBornLocalOnesFollow) {
    ParticleSystem& local = make();
    ParticleSystem& inWorld = make();
    inWorld.simulationSpace = ParticleSpace::World;
    for (ParticleSystem* ps : {&local, &inWorld}) {
        ps->burstCount = 1;
        // With no radius both particles are born exactly at the object's position, the origin.
        ps->radius = 0;
        ps->startLifetime = FloatRange(10);
        start(*ps);
    }
    frames(1);
    // Moved only after the birth. A local particle is stored relative to its object and goes along
    // to x = 10; a world one keeps x = 0.
    for (ParticleSystem* ps : {&local, &inWorld}) ps->object().setPosition({10, 0, 0});
    EXPECT_NEAR(local.worldPosition(local.particles()[0]).x, 10, 1e-4f);
    EXPECT_NEAR(inWorld.worldPosition(inWorld.particles()[0]).x, 0, 1e-4f);
}

TEST_F(RenderParticles, ParticlesMoveAtTheirSpeedAndFallWithGravity) {
    ParticleSystem& ps = make();
    ps.burstCount = 20;
    ps.radius = 0;
    ps.angle = 0;  // straight along the forward axis
    ps.startSpeed = FloatRange(2);
    ps.gravityModifier = 1;
    ps.simulationSpace = ParticleSpace::World;
    start(ps);
    frames(1);   // born
    frames(30);  // half a second in flight
    for (const auto& p : ps.particles()) {
        // Speed 2 for half a second is 1 along z.
        EXPECT_NEAR(p.position.z, 1.0f, 0.05f);
        // Half of g times t squared is 0.5 * 9.81 * 0.25, about 1.23 downwards. Stepping at 60
        // frames a second may differ from that formula by about 0.04, which the margin covers.
        EXPECT_NEAR(p.position.y, -0.5f * 9.81f * 0.25f, 0.1f);
    }
}

TEST_F(RenderParticles, ColourAndSizeChangeOverLife) {
    ParticleSystem& ps = make();
    ps.burstCount = 1;
    ps.startSize = FloatRange(2);
    // Factors on the start size at birth and at death: halfway through, 2 * 0.5 gives the size 1
    // expected below.
    ps.sizeOverLifetime = {1, 0};
    ps.startColor = {1, 0, 0, 1};
    // The true marks the end colour as set; loading from content sets the same flag when endColor
    // is given.
    ps.endColor = {{0, 0, 1, 0}, true};
    start(ps);
    frames(1);
    // The frame before gave birth; these 30 bring the particle to half of its one-second life, so
    // red has fallen to 0.5 and blue has risen to 0.5.
    frames(30);
    const auto& p = ps.particles().at(0);
    EXPECT_NEAR(ps.sizeOf(p), 1, 0.05f);
    EXPECT_NEAR(ps.colorOf(p).r, 0.5f, 0.03f);
    EXPECT_NEAR(ps.colorOf(p).b, 0.5f, 0.03f);
}

TEST_F(RenderParticles, LoadsFromContentWithRangesAndRefusesBadNames) {
    // Builds an object from the text of its components and returns null if any error was recorded.
    // Messages are appended to the caller's string, so it has to be cleared between loads.
    auto load = [&](const std::string& components, std::string& errors) -> std::unique_ptr<Object> {
        JsonError err;
        auto doc = parseJson(R"({"name": "Dust", "components": [)" + components + "]}", "dust.json", err);
        EXPECT_TRUE(doc) << err.text();
        LoadContext ctx;
        ctx.doc = &*doc;
        ctx.file = "dust.json";
        auto o = buildObject(doc->root, ctx);
        for (auto& e : ctx.errors) errors += e + "\n";
        return ctx.ok() ? std::move(o) : nullptr;
    };
    std::string errors;
    auto o = load(R"({"type": "ParticleSystem", "startSpeed": [2, 5], "startSize": 0.3, "shape": "Hemisphere",
                      "simulationSpace": "World", "endColor": [1, 1, 1, 0], "bursts": [{"time": 0.1, "count": 3}]})",
                  errors);
    ASSERT_TRUE(o) << errors;
    auto* ps = o->getComponent<ParticleSystem>();
    ASSERT_NE(ps, nullptr);
    // Two numbers give the ends of a range; a single number, as for startSize, is both ends at
    // once.
    EXPECT_FLOAT_EQ(ps->startSpeed.min, 2);
    EXPECT_FLOAT_EQ(ps->startSpeed.max, 5);
    EXPECT_FLOAT_EQ(ps->startSize.min, 0.3f);
    EXPECT_FLOAT_EQ(ps->startSize.max, 0.3f);
    EXPECT_EQ(ps->shape, ParticleShape::Hemisphere);
    EXPECT_EQ(ps->simulationSpace, ParticleSpace::World);
    EXPECT_TRUE(ps->endColor.set);
    ASSERT_EQ(ps->bursts.size(), 1u);
    EXPECT_EQ(ps->bursts[0].count, 3);

    errors.clear();
    EXPECT_FALSE(load(R"({"type": "ParticleSystem", "shape": "Donut"})", errors));
    // A refusal names the file, the line and the path of the field, and then lists the names that
    // are allowed.
    EXPECT_NE(errors.find("dust.json:1: field 'components/0/shape'"), std::string::npos) << errors;
    EXPECT_NE(errors.find("\"Cone\", \"Sphere\" or \"Hemisphere\""), std::string::npos) << errors;
}

TEST_F(RenderParticles, MethodsAreCallableByName) {
    ParticleSystem& ps = make(false);
    start(ps);
    // The registered names are capitalised, "Play" and "Stop", and the empty braces stand for no
    // arguments.
    EXPECT_TRUE(registry().invoke(ps, "Play", {}));
    EXPECT_TRUE(ps.isPlaying());
    EXPECT_TRUE(registry().invoke(ps, "Stop", {}));
    EXPECT_FALSE(ps.isPlaying());
}

}  // namespace

namespace {

// What a frame draws: the enabled systems with particles, and only those, however systems
// come and go in between (their places in the lists are reused as others leave).
TEST_F(RenderParticles, OnlySystemsWithParticlesAreShown) {
    std::vector<ParticleSystem*> systems;
    for (int i = 0; i < 5; ++i) {
        ParticleSystem& ps = make(false);
        // Lifetimes of 0.1 to 0.5 s, so the systems run empty one after another.
        ps.startLifetime = FloatRange(0.1f + 0.1f * static_cast<float>(i));
        start(ps);
        systems.push_back(&ps);
    }
    // The list's order changes as places are reused, so both sides are sorted by address and only
    // membership is compared.
    auto shown = [&] {
        std::vector<ParticleSystem*> v = ParticleSystem::showingSystems(world);
        std::sort(v.begin(), v.end());
        return v;
    };
    auto sorted = [](std::vector<ParticleSystem*> v) {
        std::sort(v.begin(), v.end());
        return v;
    };
    EXPECT_TRUE(shown().empty());  // enabled, idle

    // None of them is playing: having particles is enough to be shown.
    for (ParticleSystem* ps : systems) ps->emit(3);
    EXPECT_EQ(shown(), sorted(systems));
    EXPECT_EQ(ParticleSystem::enabledSystems(world).size(), 5u);

    systems[1]->object().setActive(false);  // leaves both lists, particles and all
    // clear() takes the system off the shown list only; it stays enabled, which is why four of
    // five are still counted.
    systems[3]->clear();
    EXPECT_EQ(shown(), sorted({systems[0], systems[2], systems[4]}));
    EXPECT_EQ(ParticleSystem::enabledSystems(world).size(), 4u);

    world.destroy(systems[0]->object());
    // One frame, about 0.017 s, is run before the list is read again; that is far shorter than the
    // 0.3 s of the shortest-lived system still showing.
    frames(1);
    EXPECT_EQ(shown(), sorted({systems[2], systems[4]}));
    // Active again but not set to play on awake, so it shows only after the emit() that follows.
    systems[1]->object().setActive(true);
    systems[1]->emit(1);
    EXPECT_EQ(shown(), sorted({systems[1], systems[2], systems[4]}));

    // The longest life is 0.5 s, or 30 frames. Four systems remain enabled: all but the destroyed
    // one.
    frames(40);  // past every lifetime: the systems stay enabled and leave the shown list
    EXPECT_TRUE(shown().empty());
    EXPECT_EQ(ParticleSystem::enabledSystems(world).size(), 4u);
}

// The quality level's particle budget holds for all the systems of a world together:
// past it, emitters make only what still fits, and room comes back as particles die.
TEST_F(RenderParticles, TheParticleBudgetHoldsForAllSystemsOfAWorldTogether) {
    Quality::reset();
    ASSERT_TRUE(Quality::setParticleBudget(50));
    ParticleSystem& a = make();
    ParticleSystem& b = make();
    a.burstCount = b.burstCount = 30;
    a.startLifetime = FloatRange(0.5f);
    start(a);
    start(b);
    frames(1);
    EXPECT_EQ(a.particleCount() + b.particleCount(), 50);
    EXPECT_EQ(ParticleSystem::liveParticles(world), 50);
    // a's die first; b's burst of the next second finds the room they left.
    b.looping = true;
    b.duration = 1;
    while (a.particleCount() > 0) frames(1);
    EXPECT_EQ(ParticleSystem::liveParticles(world), b.particleCount());
    b.emit(100);
    EXPECT_EQ(ParticleSystem::liveParticles(world), 50);
    EXPECT_EQ(b.particleCount(), 50);
    // Cleared, disabled or destroyed, a system's particles leave the count.
    b.clear();
    EXPECT_EQ(ParticleSystem::liveParticles(world), 0);
    a.emit(20);
    b.emit(10);
    a.object().setActive(false);
    EXPECT_EQ(ParticleSystem::liveParticles(world), 10);
    world.destroy(b.object());
    frames(1);
    EXPECT_EQ(ParticleSystem::liveParticles(world), 0);
    // A budget of none makes none.
    ASSERT_TRUE(Quality::setParticleBudget(0));
    a.object().setActive(true);
    frames(1);
    EXPECT_EQ(a.particleCount(), 0);
    Quality::reset();
}

}  // namespace
