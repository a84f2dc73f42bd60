// The blood pool, its decals and the fallen bodies.
#include <gtest/gtest.h>

#include "engine/physics/physics.h"
#include "game/battle/GameManager.h"
#include "tests/support/battle_world.h"

using namespace Vexhold;
using engine::Object;
using engine::Vec3;

namespace {

// Drives a GameManager through its blood splashes and fallen bodies and inspects the containers it
// keeps as children. Splashes fill a ring of seven; after that each new hit moves the oldest
// splash and leaves a decal where it had been. Bodies carrying DeleteParticles file themselves
// under the manager during a step, so the manager has to be set up before any body appears.
class Gore : public testing_support::BattleWorld {
protected:
    Gore() {
        Object& o = world.createObject("GameManager");
        // Kept inactive until both templates are assigned, so that the manager does not start up
        // without them. The step afterwards completes its set-up; decals() dereferences a
        // container that must exist by then.
        o.setActive(false);
        gm = &o.addComponent<GameManager>();
        gm->Blood_Prefabs = engine::content().load<engine::Template>("Effects/Blood splash");
        gm->Blood_in_Ground = engine::content().load<engine::Template>("Effects/Blood decal");
        o.setActive(true);
        step();
    }
    size_t decals() const { return gm->objBlood_Ground->childCount(); }
    GameManager* gm = nullptr;
};

TEST_F(Gore, ContainersComeInOrderUnderTheManager) {
    ASSERT_EQ(gm->object().childCount(), 3u);
    EXPECT_EQ(gm->object().child(0)->name(), "Blood_Pool");
    EXPECT_EQ(gm->object().child(1)->name(), "Blood_Ground");
    EXPECT_EQ(gm->object().child(2)->name(), "Dead_Unit");
    EXPECT_EQ(GameManager::instance(), gm);
}

TEST_F(Gore, PoolFillsThenRecyclesTheOldestSplashLeavingADecalWhereItWas) {
    for (int i = 0; i < 7; ++i) gm->Create_Blood_for_Unit({static_cast<float>(i), 0, 0});
    EXPECT_EQ(gm->objBlood_Pool->childCount(), 7u);
    EXPECT_EQ(decals(), 0u);
    // Index 0 is the oldest splash and so the next to be reused.
    EXPECT_EQ(gm->blood_index, 0);
    gm->Create_Blood_for_Unit({50, 0, 50});
    EXPECT_EQ(gm->objBlood_Pool->childCount(), 7u);
    ASSERT_EQ(decals(), 1u);
    // The decal marks the previous hit of splash 0, on the ground under it.
    const Vec3 d = gm->objBlood_Ground->child(0)->position();
    EXPECT_NEAR(d.x, 0, 1e-4);
    EXPECT_NEAR(d.y, 0, 1e-4);
    const Vec3 s0 = gm->objBlood_Pool->child(0)->position();
    EXPECT_NEAR(s0.x, 50, 1e-4);
    EXPECT_NEAR(s0.y, 1.8f, 1e-4);
    EXPECT_EQ(gm->blood_index, 1);
    // Six more hits recycle splashes 1 to 6, each leaving a decal. The index goes from 1 up to 7
    // and wraps to 0, and the decals number 1 + 6 = 7.
    for (int i = 0; i < 6; ++i) gm->Create_Blood_for_Unit({60, 0, static_cast<float>(i)});
    EXPECT_EQ(gm->blood_index, 0);
    EXPECT_EQ(decals(), 7u);
}

TEST_F(Gore, FallenBodiesAreFiledAndPushedUpwards) {
    auto body = engine::content().load<engine::Template>("Ragdolls/Knight Militia");
    ASSERT_TRUE(body);
    Object& b = engine::instantiate(*body, {0, 0, 0}, engine::Quat(1, 0, 0, 0));
    step();
    EXPECT_EQ(b.parent(), gm->obj_Dead_Unit.get());
    auto* d = b.getComponent<DeleteParticles>();
    // The push strength varies, so the test checks its range and not one value.
    EXPECT_GE(d->Force_Push, 500.f);
    EXPECT_LE(d->Force_Push, 1000.f);
    EXPECT_FLOAT_EQ(d->Force_Direct.y, 1.f);
    // Still positive after the step, so the push outweighs the gravity of that step.
    EXPECT_GT(b.getComponent<engine::Rigidbody>()->velocity().y, 0.f);

    // A body without a rigid body is filed but not pushed.
    Object& plain = world.createObject("plain body");
    plain.addComponent<DeleteParticles>();
    step();
    EXPECT_EQ(plain.parent(), gm->obj_Dead_Unit.get());
}

}  // namespace
