/*
 * Converts vectors, rotations and poses between the engine's types and Bullet's, narrowing to
 * float on the way back.
 */
#pragma once
// Conversions between engine math and Bullet's.
#include <btBulletDynamicsCommon.h>

#include "engine/core/math.h"

namespace engine::physics::detail {

inline btVector3 toBt(const Vec3& v) { return {v.x, v.y, v.z}; }
inline Vec3 toVec(const btVector3& v) { return {float(v.x()), float(v.y()), float(v.z())}; }
inline btQuaternion toBt(const Quat& q) { return {q.x, q.y, q.z, q.w}; }
// Quat's constructor takes w first, while btQuaternion's takes it last.
inline Quat toQuat(const btQuaternion& q) { return Quat(float(q.w()), float(q.x()), float(q.y()), float(q.z())); }
inline btTransform toBt(const Vec3& p, const Quat& q) { return btTransform(toBt(q), toBt(p)); }

}  // namespace engine::physics::detail
