/*
 * Turns the pose of a camera's object and its lens fields into view and projection matrices, and
 * uses them to convert between screen pixels and world space. Nothing is cached, so each call sees
 * the current pose and fields. Pixels are measured against one program-wide screen size, with y
 * running down from the top. Enabled cameras are kept in a list per world, while the main camera
 * is found by its tag.
 */
#include "engine/render/camera.h"

#include <glm/ext/matrix_clip_space.hpp>
#include <glm/ext/matrix_transform.hpp>

#include <algorithm>

#include "engine/content/registry.h"
#include "engine/core/object.h"
#include "engine/core/enabled_list.h"
#include "engine/core/world.h"
#include "engine/render/texture.h"

namespace engine {

namespace {
// The window's size: one screen for the whole program, whichever world draws on it.
Vec2& screen() {
    static Vec2 s{1280, 720};
    return s;
}
}  // namespace

const std::vector<Camera*>& Camera::enabledCameras(const World& world) {
    return EnabledList<Camera>::all(world);
}

// Takes the camera off the list even if it was never disabled, so no dangling pointer stays there.
// The call names its class because virtual dispatch does not reach derived classes from a
// destructor.
Camera::~Camera() { Camera::onDisable(); }

void Camera::onEnable() { EnabledList<Camera>::add(this); }
void Camera::onDisable() { EnabledList<Camera>::remove(this); }

Camera* Camera::main() {
    World* w = World::currentOrNull();
    return w ? main(*w) : nullptr;
}

Camera* Camera::main(const World& world) {
    for (Object* o : world.findWithTag("MainCamera"))
        for (Camera* c : o->getComponents<Camera>())
            if (c->isActiveAndEnabled()) return c;
    return nullptr;
}

Vec2 Camera::screenSize() { return screen(); }

void Camera::setScreenSize(Vec2 size) {
    // Sizes below 1, as a minimized window may report, are ignored; the last good size stays and
    // divisions by it remain valid.
    if (size.x >= 1 && size.y >= 1) screen() = size;
}

float Camera::aspect() { return screen().x / screen().y; }

float Camera::aspectRatio() const {
    // A target texture counts only once it has a size; until then the screen's shape is used.
    if (targetTexture && targetTexture->width > 0 && targetTexture->height > 0)
        return static_cast<float>(targetTexture->width) / static_cast<float>(targetTexture->height);
    return aspect();
}

Mat4 Camera::viewMatrix() const {
    const Vec3 p = object().position();
    const Quat q = object().rotation();
    return glm::lookAtLH(p, p + q * vec::forward, q * vec::up);
}

Mat4 Camera::projectionMatrix() const {
    // The projection divides by the gap between the planes, so near is kept above 0 and far
    // slightly beyond near.
    const float nearPlane = std::max(nearClip, 1e-4f);
    const float farPlane = std::max(farClip, nearPlane * 1.001f);
    return glm::perspectiveLH_NO(glm::radians(std::clamp(fieldOfView, 0.01f, 179.f)), aspectRatio(), nearPlane, farPlane);
}

Ray Camera::screenPointToRay(const Vec2& sp) const {
    const Vec2 size = screen();
    // Maps pixels to the range -1 to 1 and flips y: on a 1280 by 720 screen, pixel (320, 180)
    // becomes (-0.5, 0.5).
    const float x = 2.f * sp.x / size.x - 1.f;
    const float y = 1.f - 2.f * sp.y / size.y;
    const Mat4 inv = glm::inverse(projectionMatrix() * viewMatrix());
    // Depths -1 and 1 are the near and far planes in this projection's clip range, so the two
    // points span the pixel's line of sight.
    Vec4 n = inv * Vec4(x, y, -1, 1);
    Vec4 f = inv * Vec4(x, y, 1, 1);
    const Vec3 nearPoint = Vec3(n) / n.w;
    const Vec3 farPoint = Vec3(f) / f.w;
    // The ray starts on the near plane, not at the camera's position.
    return {nearPoint, glm::normalize(farPoint - nearPoint)};
}

Vec3 Camera::worldToScreenPoint(const Vec3& world) const {
    const Vec2 size = screen();
    const Vec4 view = viewMatrix() * Vec4(world, 1);
    const Vec4 clip = projectionMatrix() * view;
    // A point on the camera plane has no place on the screen; keep it finite.
    const float w = std::abs(clip.w) < 1e-7f ? 1e-7f : clip.w;
    const Vec2 ndc = Vec2(clip) / w;
    // The reverse of the mapping in screenPointToRay. The third value is the distance along the
    // view direction in world units; it is negative behind the camera, where x and y are still
    // filled in, so callers should check it.
    return {(ndc.x + 1.f) * 0.5f * size.x, (1.f - ndc.y) * 0.5f * size.y, view.z};
}

void Camera::reflect(TypeBuilder<Camera>& t) {
    t.field("fieldOfView", &Camera::fieldOfView)
        .field("nearClip", &Camera::nearClip)
        .field("farClip", &Camera::farClip)
        .field("background", &Camera::background)
        .field("sky", &Camera::sky)
        .field("skyTop", &Camera::skyTop)
        .field("fogStart", &Camera::fogStart)
        .field("fogEnd", &Camera::fogEnd)
        .field("depth", &Camera::depth)
        .field("targetTexture", &Camera::targetTexture);
}

}  // namespace engine
