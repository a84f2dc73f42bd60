#pragma once
// The sandbox's own placing rules: which half of the field a point lies on, the corners a
// press never places in, and the facing of each side.
#include "engine/core/math.h"

namespace Vexhold::sandbox {

enum class Half { None, Knight, Enemy };

// x > 0 is the Knight (red) half, x < 0 the Enemy (blue) half; x = 0 (also the zero
// vector of a pointer off the ground) lies on neither.
Half halfOf(const engine::Vec3& p);
// The near edge (z < -25) and the far left corner (x < -13 with z > 13) take no press.
bool pressIgnoredAt(const engine::Vec3& p);
// Knight-side units face `rotation`; every other tag the opposite way.
float facingOf(bool knightTag, int rotation);

}  // namespace Vexhold::sandbox
