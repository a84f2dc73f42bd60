#pragma once
// The bounds the collision world gives a lone capsule, worked out without its calls. A
// crowd's characters are placed every step, and the world's way goes through two virtual
// calls and a library call for each: this does the same arithmetic in the same order, so
// the bounds come out bit for bit the same.
#include <btBulletDynamicsCommon.h>

namespace engine::physics::detail {

// The capsule's half size along the three axes of its own frame.
inline btVector3 capsuleHalfExtents(const btCapsuleShape& capsule) {
    btVector3 half(capsule.getRadius(), capsule.getRadius(), capsule.getRadius());
    half[capsule.getUpAxis()] = capsule.getRadius() + capsule.getHalfHeight();
    return half;
}

// The capsule's bounds at pose `t`, widened by the contact breaking threshold.
inline void capsuleWorldBounds(const btTransform& t, const btVector3& half, btVector3& lo, btVector3& hi) {
    const btMatrix3x3 abs = t.getBasis().absolute();
    const btVector3 extent = half.dot3(abs[0], abs[1], abs[2]);
    const btVector3 threshold(gContactBreakingThreshold, gContactBreakingThreshold, gContactBreakingThreshold);
    lo = t.getOrigin() - extent;
    hi = t.getOrigin() + extent;
    lo -= threshold;
    hi += threshold;
}

}  // namespace engine::physics::detail
