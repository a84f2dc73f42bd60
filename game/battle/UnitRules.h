#pragma once
// What a unit is told by the controller that stands it on the field: the mode it fights in
// and whether the battle spreads its attackers. The controller decides them once, for all
// its units; the unit keeps its own copy and asks nobody else.
#include <optional>

namespace Vexhold {

class LevelData;

struct UnitRules {
    enum class Mode { Campaign, Sandbox };
    Mode mode = Mode::Campaign;
    // Knight-side melee units share out the enemies rather than all take the nearest
    // (the unit itself leaves it off when it has an Archer or fights for the Enemy side).
    bool spread = false;

    // In the sandbox a unit with no enemy left stands idle; in the campaign it wanders.
    bool idlesWhenNoEnemy() const { return mode == Mode::Sandbox; }

    // The spread switch of a battle: the override when one is given (`vexhold battle
    // --spread`), else the level data's; off without level data.
    static bool battleSpreads(const LevelData* data, std::optional<bool> override = std::nullopt);
};

}  // namespace Vexhold
