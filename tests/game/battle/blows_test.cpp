// Blows and arrows: the knock, melee damage, and the launch force of arrows.
#include <gtest/gtest.h>

#include "engine/anim/animation_system.h"
#include "engine/anim/animator.h"
#include "engine/nav/navigation.h"
#include "engine/physics/physics.h"
#include "game/campaign/CharacterPlacement.h"
#include "game/battle/Archer.h"
#include "game/battle/OnSlapHit.h"
#include "game/battle/Unit.h"
#include "tests/support/battle_world.h"

using namespace Vexhold;
using engine::Object;
using engine::Vec3;

namespace {

// Checks the launch force as plain arithmetic, then stages small fights to see what a blow does to
// lives and rigid bodies. Most tests call SlapHit_Go directly, which strikes whatever
// currentTarget holds, so the target is set first; one lets the attack animation deliver the blows
// instead. Where units from content take part, the ground is laid before the navigation mesh is
// rebuilt, and they are placed and enabled after that.
TEST(ArrowForce, GrowsWithDistanceAndHeight) {
    struct Case {
        Vec3 target;
        float k;
        Vec3 force;
    };
    // The force does not follow the world axes: targets 10 m away along x and along z both give
    // 550 on z and nothing on x, so the direction has to come from the way the shooter faces. The
    // factor k scales the forward part alone: 0.5 turns 550 into 275 and leaves the lift at 120.
    const Case cases[] = {
        {{10, 0, 0}, 1, {0, 120, 550}},
        {{10, 0, 0}, 0.5f, {0, 120, 275}},
        {{0, 0, 10}, 1, {0, 120, 550}},
    };
    for (const Case& c : cases) {
        const Vec3 f = arrowLaunchForce({0, 0, 0}, c.target, c.k);
        EXPECT_NEAR(f.x, c.force.x, 1e-3);
        EXPECT_NEAR(f.y, c.force.y, 1e-3);
        EXPECT_NEAR(f.z, c.force.z, 1e-3);
    }
    // Two higher and ten away: the lift gains 2 x 45.
    const Vec3 up = arrowLaunchForce({0, 0, 0}, {0, 2, std::sqrt(96.f)}, 1);
    // The straight-line distance is sqrt(4 + 96) = 10, as in the cases above, so the height alone
    // raises the lift: 120 + 90 = 210.
    EXPECT_NEAR(up.y, 210, 1e-3);
}

class Blows : public testing_support::BattleWorld {
protected:
    // Builds a unit by hand, without a collider, agent or animator. The tests compare its lives
    // with a literal 100, so they depend on that default.
    Unit& fighter(const std::string& tag, Vec3 pos) {
        Object& o = world.createObject(tag);
        o.setTag(tag);
        o.setPosition(pos);
        auto& u = o.addComponent<Unit>();
        u.attackTag = tag == "Knight" ? "Enemy" : "Knight";
        return u;
    }
};

TEST_F(Blows, KnockAddsABodyOnlyWhenItHasStrength) {
    Unit& a = fighter("Knight", {0, 0, 0});
    Unit& b = fighter("Enemy", {1, 0, 0});
    auto& hit = a.object().addComponent<OnSlapHit>();
    a.currentTarget = b.object();
    hit.SlapHit_Go();
    EXPECT_FLOAT_EQ(b.lives, 100 - a.damage);
    EXPECT_EQ(b.object().getComponent<engine::Rigidbody>(), nullptr);

    // The upward force is 40000 times ForceHit, so 0.5 gives the 20000 used below. In one 0.02 s
    // step that makes 400 m/s, less about 0.2 for gravity.
    hit.ForceHit = 0.5f;
    hit.SlapHit_Go();
    auto* body = b.object().getComponent<engine::Rigidbody>();
    ASSERT_NE(body, nullptr);
    step();
    // 20000 up for one step on the default mass of 1, less one step of gravity.
    EXPECT_NEAR(body->velocity().y, 20000 * 0.02f - 9.81f * 0.02f, 1.0f);
}

TEST_F(Blows, AKnockedUnitFliesUpAndComesBackToTheGround) {
    ground();
    engine::nav::NavigationSystem nav(world);
    nav.rebuild();
    auto& placement = world.createObject("CharacterPlacement").addComponent<CharacterPlacement>();
    Object& victim = engine::instantiate(*engine::content().load<engine::Template>("Enemies/Militia"), {0, 0, 0},
                                         engine::Quat(1, 0, 0, 0));
    placement.disableUnit(&victim);
    placement.enableUnit(&victim);
    Unit& a = fighter("Knight", {1, 0, 0});
    auto& hit = a.object().addComponent<OnSlapHit>();
    hit.ForceHit = 0.01f;  // 400 up on the default mass of 1: 8 m/s
    step();
    a.currentTarget = victim;
    hit.SlapHit_Go();
    float highest = 0;
    // At 8 m/s the climb lasts 8 / 9.81 = 0.8 s and peaks near 3.3 m, so 40 steps of 0.02 s cover
    // almost all of it.
    for (int i = 0; i < 40; ++i) {
        step();
        highest = std::max(highest, victim.position().y);
    }
    EXPECT_GT(highest, 1.0f);
    // Free flight up and down takes about 1.6 s, or 82 steps; 140 steps in all leave time to land
    // and settle.
    for (int i = 0; i < 100; ++i) step();
    EXPECT_NEAR(victim.position().y, 0, 0.1f);
}

TEST_F(Blows, WithoutPosesTheAttackLoopStillLandsItsBlows) {
    ground();
    engine::nav::NavigationSystem nav(world);
    nav.rebuild();
    auto& placement = world.createObject("CharacterPlacement").addComponent<CharacterPlacement>();
    // The return type must be spelled out: a deduced one would drop the reference and return a
    // copy of the object.
    auto make = [&](const char* path, Vec3 at) -> Object& {
        Object& u = engine::instantiate(*engine::content().load<engine::Template>(path), at, engine::quatFromEuler({0, 90, 0}));
        placement.disableUnit(&u);
        placement.enableUnit(&u);
        return u;
    };
    engine::anim::setPoseWriting(world, false);  // this world's alone
    Object& attacker = make("Knights/Militia", {0, 0, 0});
    Object& target = make("Enemies/Giant", {1.2f, 0, 0});
    target.getComponent<Unit>()->setEnabled(false);  // stands still and takes the blows
    const engine::Quat arm = attacker.findChild("Body/Arm R")->localRotation();
    for (int i = 0; i < 150; ++i) step();  // three seconds: about three attack loops
    EXPECT_TRUE(attacker.getComponent<engine::anim::Animator>()->currentState().isName("Attack"));
    // Two blows would leave exactly 900 - 2 x damage, so the strict comparison demands a third.
    EXPECT_LT(target.getComponent<Unit>()->lives, 900 - 2 * attacker.getComponent<Unit>()->damage);
    EXPECT_EQ(attacker.findChild("Body/Arm R")->localRotation(), arm);  // the limbs stayed put
}

TEST_F(Blows, RangedUnitsSoundButDealNoMeleeDamage) {
    Unit& a = fighter("Knight", {0, 0, 0});
    Unit& b = fighter("Enemy", {1, 0, 0});
    a.object().addComponent<Archer_Ek>();
    auto& hit = a.object().addComponent<OnSlapHit>();
    a.currentTarget = b.object();
    // The same call costs the target a.damage in the knock test; here the attacker's Archer_Ek is
    // what holds the damage back.
    hit.SlapHit_Go();
    EXPECT_FLOAT_EQ(b.lives, 100);
}

}  // namespace
