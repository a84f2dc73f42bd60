#include "game/battle/BattleFraming.h"

#include <algorithm>
#include <cmath>

#include "engine/content/registry.h"
#include "engine/core/world.h"
#include "engine/physics/physics.h"
#include "engine/render/camera.h"

namespace Vexhold {

using engine::Vec3;

namespace {

struct Extent {
    float minX = 1e9f, maxX = -1e9f, minY = 1e9f, maxY = -1e9f;
    bool behind = false;
};

// The points' spread on screen (-1..1 on both axes) for a camera at `c`.
Extent extentFrom(const Vec3& c, const std::vector<Vec3>& points, const Vec3& r, const Vec3& u, const Vec3& f, float tanH,
                  float tanV) {
    Extent e;
    for (const Vec3& p : points) {
        const Vec3 d = p - c;
        const float z = glm::dot(d, f);
        if (z < 0.5f) {
            e.behind = true;
            continue;
        }
        const float x = glm::dot(d, r) / (z * tanH), y = glm::dot(d, u) / (z * tanV);
        e.minX = std::min(e.minX, x);
        e.maxX = std::max(e.maxX, x);
        e.minY = std::min(e.minY, y);
        e.maxY = std::max(e.maxY, y);
    }
    return e;
}

// How far off the ground meets the sky: in each of a few columns of the screen the farthest
// point seen through its upper half (a hill's top, or the end of the field), and of those
// the nearest, so that the fog has closed in wherever the ground stands against the sky.
// 0 when no ray meets anything.
float skylineDistance(const engine::Camera& cam) {
    const engine::Vec2 size = engine::Camera::screenSize();
    float nearest = 0;
    for (int col = 0; col <= 8; ++col) {
        float farthest = 0;
        for (int row = 0; row <= 24; ++row) {
            const engine::Ray ray =
                cam.screenPointToRay({size.x * static_cast<float>(col) / 8, size.y * 0.5f * static_cast<float>(row) / 24});
            engine::physics::RaycastHit hit;
            if (engine::physics::raycast(ray, hit, cam.farClip)) farthest = std::max(farthest, hit.distance);
        }
        if (farthest > 0) nearest = nearest > 0 ? std::min(nearest, farthest) : farthest;
    }
    return nearest;
}

}  // namespace

void BattleFraming::reflect(engine::TypeBuilder<BattleFraming>& t) {
    t.field("margin", &BattleFraming::margin)
        .field("unitHeight", &BattleFraming::unitHeight)
        .field("fogDepth", &BattleFraming::fogDepth)
        .method("frameArmies", &BattleFraming::frameArmies);
}

Vec3 BattleFraming::framingPosition(const std::vector<Vec3>& points, const engine::Quat& rotation, float fovDegrees,
                                    float aspect, float margin) {
    const Vec3 r = rotation * engine::vec::right, u = rotation * engine::vec::up, f = rotation * engine::vec::forward;
    const float tanV = std::tan(glm::radians(std::clamp(fovDegrees, 1.f, 170.f)) / 2);
    const float tanH = tanV * std::max(aspect, 0.1f);
    const float room = std::clamp(1 - margin, 0.1f, 1.f);
    Vec3 lo(1e9f), hi(-1e9f);
    for (const Vec3& p : points) {
        lo = glm::min(lo, p);
        hi = glm::max(hi, p);
    }
    const Vec3 center = (lo + hi) * 0.5f;
    // Back off along the view until everything fits; at each distance shift sideways and
    // up or down so the spread sits in the middle of the screen.
    auto placed = [&](float back, Extent& e) {
        Vec3 c = center - f * back;
        for (int i = 0; i < 4; ++i) {
            e = extentFrom(c, points, r, u, f, tanH, tanV);
            if (e.behind) break;
            const float depth = glm::dot(center - c, f);
            c += r * ((e.maxX + e.minX) * 0.5f * depth * tanH) + u * ((e.maxY + e.minY) * 0.5f * depth * tanV);
        }
        e = extentFrom(c, points, r, u, f, tanH, tanV);
        return c;
    };
    auto fits = [&](const Extent& e) {
        return !e.behind && e.maxX - e.minX <= 2 * room && e.maxY - e.minY <= 2 * room && e.maxX <= room &&
               e.minX >= -room && e.maxY <= room && e.minY >= -room;
    };
    float near = 1, far = 2000;
    for (int i = 0; i < 40; ++i) {
        const float mid = 0.5f * (near + far);
        Extent e;
        placed(mid, e);
        (fits(e) ? far : near) = mid;
    }
    Extent e;
    return placed(far, e);
}

bool BattleFraming::frameArmies() {
    engine::Camera* cam = object().getComponent<engine::Camera>();
    if (!cam) return false;
    std::vector<Vec3> points;
    for (const char* side : {"Knight", "Enemy"})
        for (engine::Object* o : world().findWithTag(side)) {
            points.push_back(o->position());
            points.push_back(o->position() + Vec3(0, unitHeight, 0));
        }
    if (points.empty()) return false;
    const Vec3 c = framingPosition(points, object().rotation(), cam->fieldOfView, engine::Camera::aspect(), margin);
    object().setPosition(c);
    float farthest = 0;
    for (const Vec3& p : points) farthest = std::max(farthest, glm::distance(c, p));
    if (cam->fogEnd > 0 || cam->sky) {
        // The fog clears the armies and has closed in where the ground meets the sky (as far
        // as it can without reaching the armies), so the field runs into the sky without a line.
        const float edge = skylineDistance(*cam);
        cam->fogStart = farthest + 5;
        cam->fogEnd = edge > 0 ? std::max(edge, cam->fogStart + 25) : cam->fogStart + fogDepth;
        cam->farClip = std::max(cam->farClip, cam->fogEnd + 10);
    }
    return true;
}

void BattleFraming::lateUpdate() {
    if (framed_) return;
    if (!battleStarted || !battleStarted()) return;
    framed_ = frameArmies();
}

}  // namespace Vexhold
