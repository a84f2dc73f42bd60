// The rules a unit is handed as it stands on the field, with no controller in the world:
// the mode decides what a unit with no enemy left does, the battle's spread switch reaches
// Knight-side melee units only, and the switch is the override's when one is given.
#include <gtest/gtest.h>

#include "engine/anim/animator.h"
#include "engine/nav/nav_agent.h"
#include "game/battle/Unit.h"
#include "game/data/LevelData.h"
#include "game/placement/unit_switches.h"
#include "tests/support/battle_world.h"

using namespace Vexhold;
using engine::Object;
using engine::Vec3;

namespace {

class Rules : public testing_support::BattleWorld {
protected:
    Rules() { ground(); }
    Object& stand(const std::string& path, Vec3 at, const UnitRules& rules) {
        auto t = engine::content().load<engine::Template>(path);
        EXPECT_TRUE(t) << path;
        Object& u = engine::instantiate(*t, at, engine::quatFromEuler({0, 90, 0}));
        freezeUnit(&u, rules);
        activateUnit(&u);
        return u;
    }
};

TEST_F(Rules, AUnitWithNoEnemyLeftStandsIdleInTheSandboxAndKeepsGoingInTheCampaign) {
    struct Case {
        UnitRules::Mode mode;
        bool idles;
    };
    const Case cases[] = {{UnitRules::Mode::Sandbox, true}, {UnitRules::Mode::Campaign, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.idles ? "sandbox" : "campaign");
        Object& u = stand("Knights/Militia", {0, 0, 0}, {c.mode, false});
        for (int i = 0; i < 5; ++i) step();
        auto* animator = u.getComponent<engine::anim::Animator>();
        ASSERT_NE(animator, nullptr);
        EXPECT_EQ(animator->getBool("Start"), !c.idles);
        EXPECT_EQ(u.getComponent<engine::NavMeshAgent>()->enabled(), !c.idles);
        EXPECT_EQ(u.getComponent<Unit>()->rules().mode, c.mode);
        world.destroy(u);
        step();
    }
}

TEST_F(Rules, TheSpreadSwitchReachesKnightSideMeleeUnitsOnly) {
    struct Case {
        const char* unit;
        bool spreadGiven;
        bool spreads;
    };
    const Case cases[] = {
        {"Knights/Militia", true, true},
        {"Knights/Militia", false, false},
        {"Enemies/Militia", true, false},
        {"Knights/Archer", true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.unit) + (c.spreadGiven ? " spread" : " plain"));
        Object& u = stand(c.unit, {0, 0, 0}, {UnitRules::Mode::Campaign, c.spreadGiven});
        step();
        EXPECT_EQ(u.getComponent<Unit>()->spread, c.spreads);
        world.destroy(u);
        step();
    }
}

TEST_F(Rules, TheBattleSpreadsByTheOverrideElseByTheLevelData) {
    LevelData spreading, plain;
    spreading.spreadUnits = true;
    plain.spreadUnits = false;
    struct Case {
        const LevelData* data;
        std::optional<bool> override;
        bool spreads;
    };
    const Case cases[] = {
        {&spreading, std::nullopt, true}, {&plain, std::nullopt, false}, {nullptr, std::nullopt, false},
        {&spreading, false, false},       {&plain, true, true},          {nullptr, true, true},
    };
    for (const Case& c : cases) EXPECT_EQ(UnitRules::battleSpreads(c.data, c.override), c.spreads);
}

}  // namespace
