// The skirmish behind the menu stands a new round once one side is gone.
#include <gtest/gtest.h>

#include "game/ui/MenuSkirmish.h"
#include "tests/support/battle_world.h"

using namespace Vexhold;

namespace {

class Skirmish : public testing_support::BattleWorld {};

TEST_F(Skirmish, ANewRoundStandsAfterTheLastUnitOfASideIsGone) {
    ground();
    engine::Object& o = world.createObject("Skirmish");
    o.setActive(false);
    auto& s = o.addComponent<MenuSkirmish>();
    s.roundPause = 1;
    s.units = {{engine::content().load<engine::Template>("Knights/Swordsman"), {6, 0, 0}, -90},
               {engine::content().load<engine::Template>("Knights/Militia"), {6, 0, 3}, -90},
               {engine::content().load<engine::Template>("Enemies/Militia"), {-6, 0, 0}, 90}};
    ASSERT_TRUE(s.units[0].unit && s.units[2].unit);
    o.setActive(true);
    step();
    EXPECT_EQ(s.rounds, 1);
    EXPECT_EQ(world.countWithTag("Knight"), 2u);
    EXPECT_EQ(world.countWithTag("Enemy"), 1u);
    for (engine::Object* e : world.findWithTag("Enemy")) world.destroy(*e);
    frames(30);
    EXPECT_EQ(s.rounds, 1);  // the pause between rounds
    frames(40);
    EXPECT_EQ(s.rounds, 2);
    step();
    // The leftovers of the last round go; the new round stands in full.
    EXPECT_EQ(world.countWithTag("Knight"), 2u);
    EXPECT_EQ(world.countWithTag("Enemy"), 1u);
}

}  // namespace
