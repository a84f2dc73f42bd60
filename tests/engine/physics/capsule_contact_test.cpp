// Capsules against boxes (the contact units and ragdoll limbs make with box ground): they
// rest where their shape says, whichever of the two is the moving one.
#include <gtest/gtest.h>

#include "tests/engine/physics/physics_test_world.h"

using namespace engine;
using namespace engine::physics;
using physics_testing::PhysicsWorld;

namespace {

struct RestCase {
    const char* name;
    Vec3 euler;        // the capsule's turn
    bool groundFirst;  // which of the two joins the world first (the pair order in Bullet)
    Vec3 groundEuler;  // the ground's turn about its own centre
    float restY;       // the capsule's centre at rest
};

class PhysicsCapsuleRest : public PhysicsWorld, public ::testing::WithParamInterface<RestCase> {};

TEST_P(PhysicsCapsuleRest, ComesToRestOnTheBox) {
    const RestCase c = GetParam();
    auto makeGround = [&] {
        Object& g = ground(0);
        g.setPosition({0, -0.5f, 0});
        g.setEulerAngles(c.groundEuler);
    };
    if (c.groundFirst) makeGround();
    Object& o = world.createObject("Capsule");
    o.setPosition({0, 3, 0});
    o.setEulerAngles(c.euler);
    auto& k = o.addComponent<CapsuleCollider>();
    k.setRadius(0.3f);
    k.setHeight(2);
    auto& body = o.addComponent<Rigidbody>();
    body.freezeRotation = true;  // keep its pose: we look at the contact height only
    if (!c.groundFirst) makeGround();
    seconds(3);
    EXPECT_NEAR(o.position().y, c.restY, 0.02f);
    EXPECT_LT(glm::length(body.velocity()), 0.05f);
    EXPECT_NEAR(o.position().x, 0, 0.05f) << "no sideways drift";
}

INSTANTIATE_TEST_SUITE_P(
    Poses, PhysicsCapsuleRest,
    ::testing::Values(RestCase{"standing", {0, 0, 0}, true, {0, 0, 0}, 1.0f},
                      RestCase{"standing_ground_joins_last", {0, 0, 0}, false, {0, 0, 0}, 1.0f},
                      RestCase{"lying", {0, 0, 90}, true, {0, 0, 0}, 0.3f},
                      RestCase{"lying_ground_joins_last", {90, 30, 0}, false, {0, 0, 0}, 0.3f},
                      RestCase{"lying_on_a_turned_ground", {0, 0, 90}, true, {0, 45, 0}, 0.3f},
                      RestCase{"tilted_rests_on_its_lower_end", {0, 0, 30}, true, {0, 0, 0},
                               0.3f + 0.7f * std::cos(glm::radians(30.f))}),
    [](const auto& info) { return std::string(info.param.name); });

// Lying across a ridge (a box turned onto its edge), the capsule is held in its middle
// while both ends hang free.
TEST_F(PhysicsCapsuleRest, ACapsuleAcrossARidgeRestsOnTheRidge) {
    Object& ridge = box({0, 0, 0}, {4, 1, 1}, 0, "Ridge");
    ridge.setEulerAngles({45, 0, 0});  // its top edge runs along x at y = √2 / 2
    Object& log = world.createObject("Log");
    log.setPosition({0, 2, 0});
    auto& k = log.addComponent<CapsuleCollider>();
    k.setRadius(0.2f);
    k.setHeight(3);
    k.setDirection(2);  // along z, across the ridge
    log.addComponent<Rigidbody>().freezeRotation = true;
    seconds(2);
    EXPECT_NEAR(log.position().y, std::sqrt(0.5f) + 0.2f, 0.02f);
    EXPECT_NEAR(log.position().z, 0, 0.05f);
}

// A box dropped onto a static capsule (a fallen log) lands on top of it.
TEST_F(PhysicsCapsuleRest, ABoxLandsOnAStaticCapsule) {
    Object& logObj = world.createObject("Log");
    logObj.setPosition({0, 0.5f, 0});
    auto& k = logObj.addComponent<CapsuleCollider>();
    k.setRadius(0.5f);
    k.setHeight(6);
    k.setDirection(0);
    Object& crate = box({0, 3, 0}, {1, 1, 1});
    crate.getComponent<Rigidbody>()->freezeRotation = true;
    seconds(2);
    EXPECT_NEAR(crate.position().y, 1.5f, 0.02f);
}

}  // namespace
