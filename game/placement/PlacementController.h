#pragma once
// What a placement controller is to the rest of the game: a component with the placement
// screen's fields that gives its units their rules and switches them between the frozen
// state of placement and the active state of battle. The campaign and the sandbox
// controllers are ones; the cameras and the touch play look at the screen through it.
#include "engine/core/component.h"
#include "game/battle/UnitRules.h"
#include "game/placement/placement_screen_fields.h"

namespace engine {
class World;
}

namespace Vexhold {

class PlacementController : public engine::Component, public placement::ScreenFields {
public:
    // What every unit this controller stands on the field is told.
    virtual UnitRules unitRules() const = 0;
    UnitRules::Mode mode() const { return unitRules().mode; }

    // The frozen state of placement (with the rules) and the active state of battle.
    void disableUnit(engine::Object* unit);
    void enableUnit(engine::Object* unit);

    // The first placement screen of `mode` in `w`, in scene order (inactive ones too when
    // asked), or null.
    static PlacementController* find(const engine::World& w, UnitRules::Mode mode, bool includeInactive = false);
};

}  // namespace Vexhold
