#pragma once
// Vector math for the whole engine.
//
// World convention (the same as most editors use): +X right, +Y up, +Z forward,
// seen left-handed. Rotation formulas are GLM's; the renderer builds its views
// with lookAtLH/perspectiveLH so that +X shows on the right when looking along +Z.
// Euler angles are degrees, applied Z first, then X, then Y (q = qY * qX * qZ).
#define GLM_FORCE_DEPTH_ZERO_TO_ONE_OFF
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <string>

namespace engine {

using Vec2 = glm::vec2;
using Vec3 = glm::vec3;
using Vec4 = glm::vec4;
using Quat = glm::quat;
using Mat4 = glm::mat4;

struct Color {
    float r = 1, g = 1, b = 1, a = 1;
    constexpr Color() = default;
    constexpr Color(float r_, float g_, float b_, float a_ = 1.f) : r(r_), g(g_), b(b_), a(a_) {}
    Vec4 vec() const { return {r, g, b, a}; }
    bool operator==(const Color&) const = default;
    static constexpr Color white() { return {1, 1, 1, 1}; }
    static constexpr Color black() { return {0, 0, 0, 1}; }
    static constexpr Color clear() { return {0, 0, 0, 0}; }
};

namespace vec {
inline constexpr Vec3 up{0, 1, 0};
inline constexpr Vec3 down{0, -1, 0};
inline constexpr Vec3 right{1, 0, 0};
inline constexpr Vec3 forward{0, 0, 1};
inline constexpr Vec3 zero{0, 0, 0};
inline constexpr Vec3 one{1, 1, 1};
}  // namespace vec

// Euler degrees (applied Z, X, Y) to a rotation.
Quat quatFromEuler(const Vec3& degrees);
// A rotation to Euler degrees, each in [0, 360).
Vec3 eulerFromQuat(const Quat& q);
// The rotation whose forward axis points along `forward` with `up` kept as near as possible.
Quat lookRotation(const Vec3& forward, const Vec3& up = vec::up);
float distance(const Vec3& a, const Vec3& b);
// The usual text form of a vector: "(1.00, 2.00, 3.00)".
std::string toString(const Vec3& v);
Vec3 lerp(const Vec3& a, const Vec3& b, float t);
float clamp01(float v);
float moveTowards(float current, float target, float maxDelta);
// Angle in degrees wrapped to [0, 360).
float wrapDegrees(float deg);

}  // namespace engine
