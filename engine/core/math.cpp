/*
 * Converts between Euler degrees, quaternions and look directions, with a few small helpers.
 * Angles are read back through a rotation matrix, which must match the multiplication order in
 * quatFromEuler(): change one and the other must follow.
 */
#include "engine/core/math.h"

#include <cmath>
#include <cstdio>

namespace engine {

Quat quatFromEuler(const Vec3& d) {
    const Vec3 r = glm::radians(d);
    const Quat qx = glm::angleAxis(r.x, vec::right);
    const Quat qy = glm::angleAxis(r.y, vec::up);
    const Quat qz = glm::angleAxis(r.z, vec::forward);
    return glm::normalize(qy * qx * qz);
}

float wrapDegrees(float deg) {
    float w = std::fmod(deg, 360.f);
    if (w < 0) w += 360.f;
    // A tiny negative angle plus 360 can round to exactly 360 in float; this brings it to 0.
    if (w >= 360.f) w -= 360.f;
    // Keep tiny negative noise from showing as 359.99.
    if (w > 359.9995f) w = 0.f;
    return w;
}

Vec3 eulerFromQuat(const Quat& qIn) {
    const Quat q = glm::normalize(qIn);
    // Rotation matrix of q = Ry * Rx * Rz; read the angles back from its entries.
    const glm::mat3 m = glm::mat3_cast(q);
    // m[col][row]
    const float sinX = -m[2][1];
    float x, y, z;
    // Within about a quarter degree of straight up or down, y and z turn about the same axis. Then
    // z is set to 0 and y takes both: x 90, y 50, z 20 reads back as 90, 30, 0. It also keeps
    // rounding past 1 away from asin.
    if (std::fabs(sinX) > 0.99999f) {
        x = std::copysign(glm::half_pi<float>(), sinX);
        y = std::atan2(-m[0][2], m[0][0]);
        z = 0.f;
    } else {
        x = std::asin(sinX);
        y = std::atan2(m[2][0], m[2][2]);
        z = std::atan2(m[0][1], m[1][1]);
    }
    return {wrapDegrees(glm::degrees(x)), wrapDegrees(glm::degrees(y)), wrapDegrees(glm::degrees(z))};
}

Quat lookRotation(const Vec3& forwardIn, const Vec3& upIn) {
    const float len = glm::length(forwardIn);
    if (len < 1e-6f) return Quat(1, 0, 0, 0);
    const Vec3 f = forwardIn / len;
    Vec3 r = glm::cross(upIn, f);
    if (glm::length(r) < 1e-6f) {
        // Looking straight up or down: any right axis perpendicular to forward will do.
        r = glm::cross(vec::forward, f);
        if (glm::length(r) < 1e-6f) r = vec::right;
    }
    r = glm::normalize(r);
    const Vec3 u = glm::cross(f, r);
    // The columns are where the x, y and z axes end up.
    glm::mat3 m(r, u, f);
    return glm::normalize(glm::quat_cast(m));
}

float distance(const Vec3& a, const Vec3& b) { return glm::length(a - b); }

std::string toString(const Vec3& v) {
    char buf[96];
    std::snprintf(buf, sizeof buf, "(%.2f, %.2f, %.2f)", v.x, v.y, v.z);
    return buf;
}

Vec3 lerp(const Vec3& a, const Vec3& b, float t) { return a + (b - a) * t; }
float clamp01(float v) { return v < 0 ? 0 : (v > 1 ? 1 : v); }
float moveTowards(float c, float t, float d) {
    // Lands on the target instead of passing it: 9 towards 10 by 3 gives 10.
    if (std::fabs(t - c) <= d) return t;
    return c + (t > c ? d : -d);
}

}  // namespace engine
