#pragma once
// The two states of a unit: frozen while it stands on the placement screen, active in
// battle. Every placement controller switches its units with these.
#include "game/battle/UnitRules.h"

namespace engine {
class Object;
}

namespace Vexhold {

// Stops the agent, the behaviour, the collider, the archer, the health bar and the
// effects, and stands the animators; the behaviour takes `rules`.
void freezeUnit(engine::Object* unit, const UnitRules& rules);
// Starts all of them again and plays the unit's battle sound.
void activateUnit(engine::Object* unit);

}  // namespace Vexhold
