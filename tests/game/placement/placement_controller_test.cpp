// The placement screen as the cameras and the touch play find it: the first controller of
// the mode asked for, in scene order, never one of the other mode, and an inactive one
// only when asked.
#include <gtest/gtest.h>

#include "game/campaign/CharacterPlacement.h"
#include "game/placement/PlacementController.h"
#include "game/sandbox/CharacterPlacement_SB.h"
#include "tests/support/battle_world.h"

using namespace Vexhold;
using Mode = UnitRules::Mode;

namespace {

class Screens : public testing_support::BattleWorld {};

TEST_F(Screens, TheFirstControllerOfTheModeAskedForIsFound) {
    engine::Object& away = world.createObject("Sandbox, away");
    away.setActive(false);
    auto& awaySandbox = away.addComponent<CharacterPlacement_SB>();
    auto& sandbox = world.createObject("Sandbox").addComponent<CharacterPlacement_SB>();
    auto& campaign = world.createObject("Campaign").addComponent<CharacterPlacement>();
    world.createObject("Second campaign").addComponent<CharacterPlacement>();
    struct Case {
        Mode mode;
        bool includeInactive;
        PlacementController* found;
    };
    const Case cases[] = {
        {Mode::Campaign, false, &campaign},
        {Mode::Campaign, true, &campaign},
        {Mode::Sandbox, false, &sandbox},
        {Mode::Sandbox, true, &awaySandbox},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.mode == Mode::Campaign ? "campaign" : "sandbox") + (c.includeInactive ? ", all" : ""));
        EXPECT_EQ(PlacementController::find(world, c.mode, c.includeInactive), c.found);
    }
    world.destroy(campaign.object());
    world.destroy(sandbox.object());
    step();
    EXPECT_NE(PlacementController::find(world, Mode::Campaign), nullptr);  // the second one
    EXPECT_EQ(PlacementController::find(world, Mode::Sandbox), nullptr);
}

}  // namespace
