#pragma once
// The place of a unit in an army file: [x, z], or [x, y, z] with y left to the ground.
#include "engine/content/json.h"

namespace Vexhold {

// Farther than any field reaches, yet far inside float range.
inline constexpr double kFarthestArmyPosition = 1e6;

enum class ArmyPosition { Ok, NotAPosition, OffTheField };

// Reads `p` into x and z. Every member must be a number (the y of three as well, though
// the ground decides the height), finite and within kFarthestArmyPosition.
ArmyPosition readArmyPosition(const engine::Json& p, float& x, float& z);

}  // namespace Vexhold
