// A unit's life: the health bar, damage, death into a fallen body and re-targeting.
#include <gtest/gtest.h>

#include "engine/ui/slider.h"
#include "game/battle/GameManager.h"
#include "game/battle/Unit.h"
#include "game/campaign/CharacterPlacement.h"
#include "tests/support/battle_world.h"

using namespace Vexhold;
using engine::Object;
using engine::Vec3;

namespace {

// Spawns real unit templates from the game content onto a ground and follows them through damage,
// death and the choice of a new target. Units pass through the placement controller, as spawn()
// disables and then enables each one. The tests run a step before they read a unit's state, since
// set-up and the visible results of damage come with the step, not with the call.
class UnitLife : public testing_support::BattleWorld {
protected:
    UnitLife() {
        ground();
        placement = &world.createObject("CharacterPlacement").addComponent<CharacterPlacement>();
    }
    Object& spawn(const std::string& path, Vec3 at) {
        auto t = engine::content().load<engine::Template>(path);
        EXPECT_TRUE(t) << path;
        Object& u = engine::instantiate(*t, at, engine::quatFromEuler({0, 90, 0}));
        // The order matters: the unit has to end up enabled.
        placement->disableUnit(&u);
        placement->enableUnit(&u);
        return u;
    }
    CharacterPlacement* placement = nullptr;
};

TEST_F(UnitLife, HealthBarShowsOnlyOnceHurtAndFollowsLives) {
    Object& a = spawn("Knights/Swordsman", {0, 0, 0});
    // This enemy is about 36 units away, so the ten quiet steps below pass without a blow landing
    // on a.
    Object& b = spawn("Enemies/Swordsman", {30, 0, 20});
    step();
    Unit& ua = *a.getComponent<Unit>();
    EXPECT_FALSE(a.findChild("Health")->activeSelf());
    auto* bar = a.findChild("Health/Healthbar")->getComponent<engine::ui::Slider>();
    EXPECT_FLOAT_EQ(bar->maxValue(), ua.lives);
    for (int i = 0; i < 10; ++i) step();
    EXPECT_FALSE(a.findChild("Health")->activeSelf());  // never hurt, never shown
    // Read just before the hit, so the bar is compared with the lives left at that moment, not
    // with the template's starting value.
    const float before = ua.lives;
    ua.Take_Damage(7);
    EXPECT_FALSE(a.findChild("Health")->activeSelf());  // shown on the next step
    step();
    EXPECT_TRUE(a.findChild("Health")->activeSelf());
    EXPECT_FLOAT_EQ(bar->value(), before - 7);
    (void)b;
}

TEST_F(UnitLife, OneLifeLivesAndLessDiesIntoAFallenBodyThenAlliesRetarget) {
    Object& knight = spawn("Knights/Militia", {0, 0, 0});
    Object& first = spawn("Enemies/Militia", {-6, 0, 0});
    Object& second = spawn("Enemies/Militia", {-12, 0, 0});
    step();
    Unit& k = *knight.getComponent<Unit>();
    // The enemies stand 6 and 12 units away, so the nearer one has to be the target before its
    // death can prove a change.
    ASSERT_EQ(k.currentTarget.get(), &first);
    Unit& f = *first.getComponent<Unit>();
    f.lives = 1;
    step();
    EXPECT_FALSE(f.dead);
    // Death begins below 1 life, not at 0: exactly 1 survived the step above, while 0.5 kills.
    f.lives = 0.5f;
    // The handle turns false when the object is destroyed; the references first and f must not be
    // used after the next step.
    engine::Handle<Object> gone(first);
    step();  // the death starts, the body appears, the unit goes at the end of the frame
    EXPECT_FALSE(gone);
    EXPECT_TRUE(logs.contains("myRagPos = ("));
    step();
    EXPECT_EQ(k.currentTarget.get(), &second);
}

TEST_F(UnitLife, DamageWithAGameManagerDrawsBlood) {
    Object& gm = world.createObject("GameManager");
    // The object stays off until both blood templates are assigned, so the manager never becomes
    // active without them.
    gm.setActive(false);
    auto& g = gm.addComponent<GameManager>();
    g.Blood_Prefabs = engine::content().load<engine::Template>("Effects/Blood splash");
    g.Blood_in_Ground = engine::content().load<engine::Template>("Effects/Blood decal");
    gm.setActive(true);
    Object& a = spawn("Knights/Militia", {0, 0, 0});
    step();
    a.getComponent<Unit>()->Take_Damage(3);
    EXPECT_EQ(g.objBlood_Pool->childCount(), 1u);
    // The splash appears 1.8 above the unit's current position, which is read again here because
    // the step may have moved it.
    EXPECT_NEAR(g.objBlood_Pool->child(0)->position().y, a.position().y + 1.8f, 1e-3);
}

}  // namespace
