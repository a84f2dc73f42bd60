// Fallen bodies leave the physics once they lie still, or after their settle time at the
// latest, and stay where they lay.
#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>

#include "engine/core/world.h"
#include "engine/physics/physics.h"
#include "game/battle/RestingBody.h"
#include "tests/support/battle_world.h"

using namespace Vexhold;
using engine::Object;
using engine::Vec3;

namespace {

// Shakes its body back and forth by a few millimetres every step: fast, but going nowhere.
class TrembleInPlace : public engine::Component {
public:
    void fixedUpdate() override {
        sign_ = -sign_;
        getComponent<engine::Rigidbody>()->setVelocity({0.25f * sign_, 0, 0});
    }

private:
    float sign_ = 1;
};

constexpr float kSettle = 3;
constexpr float kStep = engine::Clock::fixedDelta;

class Resting : public testing_support::BattleWorld {
protected:
    // A crate of a fallen body at `at`; `before` sets it up before it joins the world.
    Object& body(Vec3 at, const std::function<void(Object&)>& before = {}) {
        Object& o = world.createObject("fallen crate");
        o.setActive(false);
        o.setPosition(at);
        o.addComponent<engine::Rigidbody>();
        o.addComponent<engine::BoxCollider>().setSize({0.5f, 0.3f, 0.8f});
        o.addComponent<RestingBody>().settleSeconds = kSettle;
        if (before) before(o);
        o.setActive(true);
        return o;
    }

    // Game seconds from now until the body leaves the physics (or -1 within `limit`).
    float secondsUntilRest(const engine::Rigidbody& b, float limit = 2 * kSettle) {
        const double from = world.clock().fixedTime;
        while (world.clock().fixedTime - from < limit) {
            step();
            if (!b.inSimulation()) return static_cast<float>(world.clock().fixedTime - from);
        }
        return -1;
    }
};

struct RestCase {
    std::string name;
    bool withGround;
    Vec3 start;
    std::function<void(Object&)> before;
    float earliest, latest;  // game seconds from the body's first step
    friend void PrintTo(const RestCase& c, std::ostream* os) { *os << c.name; }
};

class RestingCases : public Resting, public ::testing::WithParamInterface<RestCase> {};

TEST_P(RestingCases, LeaveThePhysicsWhenStillOrAtTheirSettleTime) {
    const RestCase& c = GetParam();
    if (c.withGround) ground();
    step();
    Object& o = body(c.start, c.before);
    const float rested = secondsUntilRest(*o.getComponent<engine::Rigidbody>());
    EXPECT_GE(rested, c.earliest);
    EXPECT_LE(rested, c.latest);
    step();
    EXPECT_FALSE(o.getComponent<RestingBody>()) << "nothing is left to watch";
}

INSTANTIATE_TEST_SUITE_P(
    Bodies, RestingCases,
    ::testing::Values(
        // Dropped from half a metre, it lands after about 0.3 s and then lies still.
        RestCase{"DroppedOnTheGround", true, {0, 0.65f, 0}, {}, 0.45f, 1.0f},
        // Thrown up from the ground, it is nearly motionless at the top of its flight;
        // it must not be laid to rest in the air.
        RestCase{"ThrownUp", true, {0, 0.15f, 0},
                 [](Object& o) { o.getComponent<engine::Rigidbody>()->setVelocity({0, 3, 0}); }, 0.8f, 1.4f},
        // Falling with nothing below it, it never lies still.
        RestCase{"FallingForever", false, {0, 100, 0}, {}, kSettle - kStep, kSettle + 2 * kStep},
        // Turning slowly in place, it moves nowhere but is not still.
        RestCase{"TurningInPlace", false, {0, 5, 0},
                 [](Object& o) {
                     auto* b = o.getComponent<engine::Rigidbody>();
                     b->useGravity = false;
                     b->angularDrag = 0;
                     b->setAngularVelocity({0, 2, 0});
                 },
                 kSettle - kStep, kSettle + 2 * kStep},
        // Trembling fast on the spot, it goes nowhere: still.
        RestCase{"TremblingOnTheSpot", false, {0, 5, 0},
                 [](Object& o) {
                     o.getComponent<engine::Rigidbody>()->useGravity = false;
                     o.addComponent<TrembleInPlace>();
                 },
                 0.2f - kStep, 0.4f}),
    [](const ::testing::TestParamInfo<RestCase>& i) { return i.param.name; });

// A fallen body of the game's own content lies still before its settle time runs out, and
// stays exactly where it lay once at rest.
TEST_F(Resting, AFallenSoldierRestsWhereHeLies) {
    ground();
    step();
    auto t = engine::content().load<engine::Template>("Ragdolls/Knight Militia");
    ASSERT_TRUE(t);
    Object& o = engine::instantiate(*t, {0, 0, 0}, engine::Quat(1, 0, 0, 0));
    ASSERT_TRUE(o.getComponent<RestingBody>());
    const float settle = o.getComponent<RestingBody>()->settleSeconds;
    Object* head = o.findChild("Head");
    ASSERT_TRUE(head);
    const float rested = secondsUntilRest(*o.getComponent<engine::Rigidbody>());
    EXPECT_GT(rested, 0.5f) << "he falls first";
    EXPECT_LT(rested, settle) << "then lies still";
    const Vec3 torso = o.position(), headAt = head->position();
    EXPECT_LT(torso.y, 0.6f) << "lying, not standing";
    for (int i = 0; i < 50; ++i) step();
    EXPECT_EQ(o.position(), torso);
    EXPECT_EQ(head->position(), headAt);
}

}  // namespace
