// Rigid bodies: falling and resting, pushes, kinematic bodies and changes at run time.
#include <gtest/gtest.h>

#include "tests/engine/physics/physics_test_world.h"

using namespace engine;
using namespace engine::physics;
using physics_testing::PhysicsWorld;

namespace {

class PhysicsBodies : public PhysicsWorld {};

TEST_F(PhysicsBodies, ADroppedBoxComesToRestOnTheGround) {
    ground(0);
    Object& crate = box({0, 5, 0});
    auto* body = crate.getComponent<Rigidbody>();
    steps(10);
    EXPECT_LT(crate.position().y, 5) << "it falls";
    EXPECT_LT(body->velocity().y, -1);
    seconds(4);
    EXPECT_NEAR(crate.position().y, 0.5f, 0.03f);
    EXPECT_NEAR(crate.position().x, 0, 0.01f);
    EXPECT_LT(glm::length(body->velocity()), 0.05f);
    EXPECT_TRUE(body->isSleeping());
}

struct PushCase {
    ForceMode mode;
    float mass;
    float expectedDeltaV;  // along x, for a push of 10 along x
};

class PhysicsPush : public PhysicsWorld, public ::testing::WithParamInterface<PushCase> {};

// One push of 10 on a weightless-free body changes its velocity by the rule of its mode,
// and a force lasts a single step.
TEST_P(PhysicsPush, ChangesVelocityByItsRule) {
    const PushCase c = GetParam();
    Object& o = box({0, 10, 0}, {1, 1, 1}, c.mass);
    auto* body = o.getComponent<Rigidbody>();
    body->useGravity = false;
    steps(1);
    body->addForce({10, 0, 0}, c.mode);
    steps(1);
    EXPECT_NEAR(body->velocity().x, c.expectedDeltaV, 1e-4f);
    EXPECT_NEAR(body->velocity().y, 0, 1e-6f);
    steps(2);
    EXPECT_NEAR(body->velocity().x, c.expectedDeltaV, 1e-4f) << "a push is not repeated";
    EXPECT_GT(o.position().x, 0);
}

INSTANTIATE_TEST_SUITE_P(Modes, PhysicsPush,
                         ::testing::Values(PushCase{ForceMode::Force, 2, 10 * Clock::fixedDelta / 2},
                                           PushCase{ForceMode::Force, 0.5f, 10 * Clock::fixedDelta / 0.5f},
                                           PushCase{ForceMode::Acceleration, 4, 10 * Clock::fixedDelta},
                                           PushCase{ForceMode::Impulse, 4, 10.f / 4},
                                           PushCase{ForceMode::VelocityChange, 4, 10}));

// The knock-back a unit gets: a force added during a physics-step call acts in that step.
class Knocker : public Component {
public:
    Rigidbody* target = nullptr;
    bool done = false;
    void fixedUpdate() override {
        if (done) return;
        done = true;
        target->addForce({0, 500, 0});
    }
};

TEST_F(PhysicsBodies, AForceFromAPhysicsStepCallActsInThatStep) {
    ground(0);
    Object& unit = box({0, 0.5f, 0}, {1, 1, 1}, 2);
    steps(1);
    auto& k = world.createObject("Knocker").addComponent<Knocker>();
    k.target = unit.getComponent<Rigidbody>();
    steps(1);
    // Gravity pulls the other way during the step; the ground no longer holds the body up.
    EXPECT_NEAR(unit.getComponent<Rigidbody>()->velocity().y, (500.f / 2 - 9.81f) * Clock::fixedDelta, 0.02f);
}

TEST_F(PhysicsBodies, AKinematicBodyFollowsItsTransform) {
    ground(0);
    Object& platform = box({0, 1, 0}, {4, 0.5f, 4}, 1, "Platform");
    auto* body = platform.getComponent<Rigidbody>();
    body->setKinematic(true);
    Object& crate = box({0, 1.75f, 0}, {1, 1, 1}, 1, "Crate");
    steps(5);
    EXPECT_NEAR(platform.position().y, 1, 1e-5f) << "no gravity on a kinematic body";
    for (int i = 0; i < 50; ++i) {
        platform.setPosition(platform.position() + Vec3(0, 0.02f, 0));
        steps(1);
    }
    EXPECT_NEAR(platform.position().y, 2, 1e-4f);
    EXPECT_NEAR(body->velocity().y, 0.02f / Clock::fixedDelta, 0.05f);
    EXPECT_NEAR(crate.position().y, 2.75f, 0.1f) << "the crate rides on the platform";
    RaycastHit hit;
    ASSERT_TRUE(raycast({1.5f, 10, 1.5f}, vec::down, hit));
    EXPECT_EQ(hit.object()->name(), "Platform");
    EXPECT_NEAR(hit.point.y, 2.25f, 1e-3f);
}

// An arrow stops and sticks: kinematic in flight, then falling again when released.
TEST_F(PhysicsBodies, SwitchingKinematicAtRunTime) {
    ground(0);
    Object& arrow = box({0, 20, 0}, {0.2f, 0.2f, 1});
    auto* body = arrow.getComponent<Rigidbody>();
    steps(20);
    body->setVelocity({0, 0, 0});
    body->setKinematic(true);
    const float heldAt = arrow.position().y;
    steps(20);
    EXPECT_NEAR(arrow.position().y, heldAt, 1e-5f);
    EXPECT_FALSE(body->isSleeping());
    body->isKinematic = false;  // a direct change is picked up by the next step
    steps(20);
    EXPECT_LT(arrow.position().y, heldAt - 0.5f);
    EXPECT_LT(body->velocity().y, -1);
}

// Objects leaving the world, bodies added and removed, and kinematic switches in between:
// every body the solver moves still writes its pose back, and nothing else moves.
TEST_F(PhysicsBodies, BodiesKeepWritingBackAsOthersComeAndGo) {
    std::vector<Object*> o;
    for (int i = 0; i < 10; ++i) o.push_back(&box({float(i) * 3, 20, 0}, {1, 1, 1}, i % 2 ? 0.f : 1.f));
    steps(2);
    world.destroy(*o[0]);                                // a falling body leaves
    o[1]->getComponent<BoxCollider>()->setEnabled(false);  // a static collider leaves
    o[2]->getComponent<Rigidbody>()->setEnabled(false);    // a body becomes a static collider
    o[3]->addComponent<Rigidbody>();                       // a static collider becomes a body
    o[4]->getComponent<Rigidbody>()->setKinematic(true);   // held where it is
    o[6]->getComponent<Rigidbody>()->setKinematic(true);
    o[6]->getComponent<Rigidbody>()->setKinematic(false);  // and let go again
    steps(1);
    std::vector<float> before;
    for (size_t i = 1; i < o.size(); ++i) before.push_back(o[i]->position().y);
    steps(10);
    const bool falls[] = {false, false, true, false, false, true, false, true, false};  // o[1] .. o[9]
    for (size_t i = 1; i < o.size(); ++i) {
        SCOPED_TRACE(i);
        if (falls[i - 1])
            EXPECT_LT(o[i]->position().y, before[i - 1] - 0.1f);
        else
            EXPECT_EQ(o[i]->position().y, before[i - 1]);
    }
    // Bodies that join later fall too.
    Object& late = box({30, 20, 0});
    steps(10);
    EXPECT_LT(late.position().y, 19.9f);
}

TEST_F(PhysicsBodies, ARigidbodyAddedAtRunTimeMakesAStaticColliderFall) {
    ground(0);
    Object& crate = box({0, 5, 0}, {1, 1, 1}, 0, "Crate");
    steps(20);
    EXPECT_FLOAT_EQ(crate.position().y, 5) << "a collider alone is static";
    auto& body = crate.addComponent<Rigidbody>();
    EXPECT_TRUE(body.inSimulation());
    body.addForce({0, 0, 100}, ForceMode::Impulse);
    EXPECT_NEAR(body.velocity().z, 100, 1e-3f);
    body.setVelocity({0, 0, 0});
    seconds(3);
    EXPECT_NEAR(crate.position().y, 0.5f, 0.03f);
    RaycastHit hit;
    ASSERT_TRUE(raycast({0, 10, 0}, vec::down, hit));
    EXPECT_EQ(hit.rigidbody(), &body);
    // Without its body the collider is static again, where the body left it.
    world.destroy(body);
    frames(1);
    ASSERT_TRUE(raycast({0, 10, 0}, vec::down, hit));
    EXPECT_EQ(hit.object(), &crate);
    EXPECT_EQ(hit.rigidbody(), nullptr);
}

// Ragdoll parts are children: the body's world pose lands on the child whatever the parent's.
TEST_F(PhysicsBodies, ABodyOnAChildObjectWritesItsWorldPose) {
    ground(0);
    Object& root = world.createObject("Ragdoll");
    root.setPosition({10, 3, 0});
    root.setEulerAngles({0, 90, 0});
    root.setLocalScale({2, 2, 2});
    Object& part = world.createObject("Part", &root);
    part.setLocalPosition({0, 1, 0});
    part.addComponent<BoxCollider>().setSize({0.5f, 0.5f, 0.5f});  // 1 × 1 × 1 at this scale
    part.addComponent<Rigidbody>();
    seconds(4);
    EXPECT_NEAR(part.position().y, 0.5f, 0.05f);
    EXPECT_NEAR(part.position().x, 10, 0.05f);
    EXPECT_NEAR(root.position().y, 3, 1e-6f) << "the parent stays";
}

TEST_F(PhysicsBodies, AnObjectMovedByCodeTakesItsBodyAlong) {
    Object& ball = box({0, 10, 0});
    auto* body = ball.getComponent<Rigidbody>();
    body->useGravity = false;
    body->setVelocity({1, 0, 0});
    steps(5);
    ball.setPosition({50, 10, 0});
    steps(1);
    EXPECT_NEAR(ball.position().x, 50 + Clock::fixedDelta, 1e-3f);
    EXPECT_NEAR(body->velocity().x, 1, 1e-4f) << "its velocity is kept";
}

// A moving child body's pose is written back every step and often read by no one before
// its parent moves; the parent's move must still carry it, with its velocity kept.
TEST_F(PhysicsBodies, AParentMovedByCodeTakesItsChildBodyAlong) {
    Object& root = world.createObject("Ragdoll");
    root.setPosition({0, 10, 0});
    Object& part = world.createObject("Part", &root);
    part.setLocalPosition({0, 1, 0});
    part.addComponent<BoxCollider>().setSize({0.5f, 0.5f, 0.5f});
    auto& body = part.addComponent<Rigidbody>();
    body.useGravity = false;
    body.setVelocity({1, 0, 0});
    steps(5);  // no one reads the part's pose after these
    root.setPosition({50, 10, 0});
    steps(1);
    EXPECT_NEAR(part.position().x, 50 + 6 * Clock::fixedDelta, 1e-3f);
    EXPECT_NEAR(part.position().y, 11, 1e-4f);
    EXPECT_NEAR(body.velocity().x, 1, 1e-4f) << "its velocity is kept";
}

TEST_F(PhysicsBodies, FrozenRotationIgnoresOffCentrePushes) {
    Object& a = box({0, 10, 0});
    Object& b = box({5, 10, 0});
    b.getComponent<Rigidbody>()->setFreezeRotation(true);
    for (Object* o : {&a, &b}) {
        auto* r = o->getComponent<Rigidbody>();
        r->setUseGravity(false);
        r->addForceAtPosition({0, 0, 50}, o->position() + Vec3(0.5f, 0, 0), ForceMode::Impulse);
    }
    steps(5);
    EXPECT_NEAR(b.getComponent<Rigidbody>()->velocity().z, 50, 1e-3f);
    EXPECT_GT(glm::length(a.getComponent<Rigidbody>()->angularVelocity()), 1);
    EXPECT_FLOAT_EQ(glm::length(b.getComponent<Rigidbody>()->angularVelocity()), 0);
    EXPECT_NEAR(glm::dot(b.rotation(), Quat(1, 0, 0, 0)), 1, 1e-5f);
}

TEST_F(PhysicsBodies, AnExplosionPushesAwayAndFadesWithDistance) {
    Object& near = box({2, 0, 0});
    Object& far = box({6, 0, 0});
    Object& outside = box({0, 0, 12});
    for (Object* o : {&near, &far, &outside}) {
        o->getComponent<Rigidbody>()->useGravity = false;
        o->getComponent<Rigidbody>()->addExplosionForce(100, {0, 0, 0}, 10, 0, ForceMode::Impulse);
    }
    const Vec3 vn = near.getComponent<Rigidbody>()->velocity(), vf = far.getComponent<Rigidbody>()->velocity();
    EXPECT_NEAR(vn.x, 100 * (1 - 0.2f), 1e-3f);
    EXPECT_NEAR(vf.x, 100 * (1 - 0.6f), 1e-3f);
    EXPECT_EQ(outside.getComponent<Rigidbody>()->velocity(), Vec3(0));
}

TEST_F(PhysicsBodies, SleepingBodiesWakeWhenPushed) {
    ground(0);
    Object& crate = box({0, 0.5f, 0});
    auto* body = crate.getComponent<Rigidbody>();
    body->sleep();
    EXPECT_TRUE(body->isSleeping());
    body->addForce({0, 0, 20}, ForceMode::VelocityChange);
    EXPECT_FALSE(body->isSleeping());
    steps(5);
    EXPECT_GT(crate.position().z, 0.5f);
}

TEST_F(PhysicsBodies, ABadMassIsReportedAndReplaced) {
    Object& o = box({0, 5, 0}, {1, 1, 1}, 1, "Feather");
    o.getComponent<Rigidbody>()->setMass(0);
    EXPECT_TRUE(logs.containsError("Rigidbody on \"Feather\": mass must be at least"));
    steps(10);
    EXPECT_LT(o.position().y, 5) << "it still falls";
}

// The same drop in two worlds ends in the same poses, bit for bit.
TEST(PhysicsDeterminism, TheSameSceneGivesTheSamePoses) {
    auto run = [] {
        World w;
        engine::log::Capture quiet;
        auto& p = ensurePhysics(w);
        (void)p;
        Object& g = w.createObject("Ground");
        g.setPosition({0, -0.5f, 0});
        g.addComponent<BoxCollider>().setSize({50, 1, 50});
        std::vector<Object*> crates;
        for (int i = 0; i < 12; ++i) {
            Object& c = w.createObject("Crate");
            c.setPosition({0.3f * float(i % 3), 1.0f + 1.1f * float(i), 0.2f * float(i % 2)});
            c.setEulerAngles({float(i) * 7, float(i) * 13, 0});
            c.addComponent<BoxCollider>();
            c.addComponent<Rigidbody>();
            crates.push_back(&c);
        }
        for (int i = 0; i < 150; ++i) w.frame(Clock::fixedDelta);
        std::vector<float> out;
        for (Object* c : crates) {
            const Vec3 p = c->position();
            const Quat q = c->rotation();
            out.insert(out.end(), {p.x, p.y, p.z, q.w, q.x, q.y, q.z});
        }
        return out;
    };
    EXPECT_EQ(run(), run());
}

}  // namespace
