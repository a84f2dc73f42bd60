#include "game/placement/PlacementController.h"

#include "engine/core/world.h"
#include "game/placement/unit_switches.h"

namespace Vexhold {

void PlacementController::disableUnit(engine::Object* unit) { freezeUnit(unit, unitRules()); }

void PlacementController::enableUnit(engine::Object* unit) { activateUnit(unit); }

PlacementController* PlacementController::find(const engine::World& w, UnitRules::Mode mode, bool includeInactive) {
    for (PlacementController* s : w.findObjectsOfType<PlacementController>(includeInactive))
        if (s->mode() == mode) return s;
    return nullptr;
}

}  // namespace Vexhold
