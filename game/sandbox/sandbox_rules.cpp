/*
 * Stateless tests on a position or tag; the comparisons are strict, so a point exactly at z = -25
 * still takes a press.
 */
#include "game/sandbox/sandbox_rules.h"

namespace Vexhold::sandbox {

Half halfOf(const engine::Vec3& p) {
    if (p.x > 0) return Half::Knight;
    if (p.x < 0) return Half::Enemy;
    return Half::None;
}

bool pressIgnoredAt(const engine::Vec3& p) { return p.z < -25 || (p.x < -13 && p.z > 13); }

// With rotation 90 a Knight-side unit gets 90 and any other gets -90.
float facingOf(bool knightTag, int rotation) { return static_cast<float>(knightTag ? rotation : rotation - 180); }

}  // namespace Vexhold::sandbox
