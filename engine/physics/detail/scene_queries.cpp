// Ray casts and the debug view of one Bullet world.
#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>

#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/physics/collider.h"
#include "engine/physics/detail/bullet_math.h"
#include "engine/physics/detail/bullet_scene.h"
#include "engine/physics/detail/ray_walk.h"
#include "engine/physics/joints.h"
#include "engine/physics/rigidbody.h"
#include "engine/core/debug_draw.h"

namespace engine::physics::detail {

namespace {

// Bullet's default convex ray test stops about a centimetre early on small shapes; its GJK
// cast is exact to a fraction of a millimetre.
constexpr unsigned kRayFlags = btTriangleRaycastCallback::kF_UseGjkConvexCastRaytest;

// Decides from the broadphase proxy's object alone, before any shape is tested, so a refused
// object can neither be hit nor hide one behind it.
struct RayFilter {
    LayerMask mask;
    bool triggers;
    bool accepts(const btCollisionObject* o) const {
        const Record* r = recordOf(o);
        // An object without a record belongs to no collider and is refused. Triggers pass only
        // when the query asks for them.
        if (!r || (r->trigger && !triggers)) return false;
        // The layer is read from the object itself, not from the entry's stored copy, so a layer
        // changed since the last sync already counts.
        return (mask & layerBit(r->entry->object->layer())) != 0;
    }
};

// The part of a compound (or the triangle of a mesh) that a ray hit.
int partOf(const btCollisionWorld::LocalRayResult& r) {
    // Bullet gives no shape info when the shape hit has no parts; -1 stands for that, and the
    // record's colliderOfPart gets it as it is.
    return r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
}

// Bullet's closest-hit callback keeps the object, point and normal but not the part, which is
// needed to tell which collider of a body was hit.
struct ClosestRay : btCollisionWorld::ClosestRayResultCallback {
    RayFilter filter;
    int part = -1;
    ClosestRay(const btVector3& from, const btVector3& to, RayFilter f) : ClosestRayResultCallback(from, to), filter(f) {
        m_flags = kRayFlags;
    }
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return filter.accepts(static_cast<btCollisionObject*>(proxy->m_clientObject));
    }
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
        // Bullet reports only hits no farther than the closest so far, so each call replaces the
        // last and the part left at the end belongs to the hit the base class kept.
        part = partOf(r);
        return ClosestRayResultCallback::addSingleResult(r, normalInWorldSpace);
    }
};

// Keeps one part for each hit, in step with the base class's arrays: both add exactly one element
// per call, so the same index serves all of them.
struct AllRays : btCollisionWorld::AllHitsRayResultCallback {
    RayFilter filter;
    std::vector<int> parts;
    AllRays(const btVector3& from, const btVector3& to, RayFilter f) : AllHitsRayResultCallback(from, to), filter(f) {
        m_flags = kRayFlags;
    }
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return filter.accepts(static_cast<btCollisionObject*>(proxy->m_clientObject));
    }
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
        parts.push_back(partOf(r));
        // The base class does not shorten the ray on a hit, so those farther along are still
        // reported.
        return AllHitsRayResultCallback::addSingleResult(r, normalInWorldSpace);
    }
};

// A normal too short to have a direction becomes up, so callers get a unit vector and no division
// by zero.
Vec3 unit(const btVector3& n) {
    const Vec3 v = toVec(n);
    const float l = glm::length(v);
    return l > 1e-12f ? v / l : vec::up;
}

class DebugLines : public btIDebugDraw {
public:
    explicit DebugLines(DebugDraw& out) : out_(out) {}
    void drawLine(const btVector3& from, const btVector3& to, const btVector3& color) override {
        out_.line(toVec(from), toVec(to), Color(float(color.x()), float(color.y()), float(color.z()), 1));
    }
    void drawContactPoint(const btVector3&, const btVector3&, btScalar, int, const btVector3&) override {}
    void reportErrorWarning(const char* warning) override { log::warning(std::string("physics: ") + warning); }
    void draw3dText(const btVector3&, const char*) override {}
    void setDebugMode(int mode) override { mode_ = mode; }
    int getDebugMode() const override { return mode_; }

private:
    DebugDraw& out_;
    // Bullet asks for these flags to choose what to draw: without the limits flag, for one, joints
    // would appear without their ranges.
    int mode_ = DBG_DrawWireframe | DBG_DrawConstraints | DBG_DrawConstraintLimits;
};

}  // namespace

std::unique_ptr<btIDebugDraw> makeDebugLines(DebugDraw& out) { return std::make_unique<DebugLines>(out); }

namespace {

// Past this length a ray is measured against the world's bounds; shorter ones (a unit's
// look at the ground under its feet, every step) need not pay for that.
constexpr float kLongRay = 1e4f;

// The segment a ray covers: its unit direction and length. An endless or very long ray ends
// just past the farthest corner of everything in the world, so that hit fractions keep
// their precision and no end point leaves the range of a float.
bool raySegment(const btBroadphaseInterface& broadphase, int objects, const Vec3& origin, const Vec3& direction,
                float maxDistance, Vec3& dir, float& length) {
    if (!(maxDistance > 0) || objects == 0) return false;
    const float len2 = glm::dot(direction, direction);
    if (!(len2 > 1e-12f) || !std::isfinite(len2)) {
        log::error(fmt::format("physics: a ray cast needs a direction, not {}", toString(direction)));
        return false;
    }
    if (!std::isfinite(origin.x) || !std::isfinite(origin.y) || !std::isfinite(origin.z)) {
        log::error(fmt::format("physics: a ray cast from {} is not a point", toString(origin)));
        return false;
    }
    dir = direction / std::sqrt(len2);
    length = maxDistance;
    if (!(length < kLongRay)) {
        btVector3 lo, hi;
        broadphase.getBroadphaseAabb(lo, hi);
        float far = 0;
        double farWide = 0;  // the same in double, for points whose squares leave the float range
        for (int i = 0; i < 8; ++i) {
            const Vec3 corner(i & 1 ? hi.x() : lo.x(), i & 2 ? hi.y() : lo.y(), i & 4 ? hi.z() : lo.z());
            far = std::max(far, distance(corner, origin));
            farWide = std::max(farWide, glm::distance(glm::dvec3(corner), glm::dvec3(origin)));
        }
        if (!std::isfinite(far)) far = static_cast<float>(std::min(farWide, 1e38));
        length = std::min(length, far + 1);
    }
    const Vec3 end = origin + dir * length;
    // A ray from the edge of the float range may end past it: there is nothing out there.
    return std::isfinite(end.x) && std::isfinite(end.y) && std::isfinite(end.z);
}

}  // namespace

bool BulletScene::raycast(const Vec3& origin, const Vec3& direction, RaycastHit& hit, float maxDistance, LayerMask mask,
                          QueryTriggers triggers) {
    syncRecent();
    Vec3 dir;
    float length = 0;
    if (!raySegment(*broadphase_, dynamics_->getNumCollisionObjects(), origin, direction, maxDistance, dir, length))
        return false;
    const btVector3 from = toBt(origin), to = toBt(origin + dir * length);
    ClosestRay cb(from, to, {mask, triggers == QueryTriggers::Collide});
    rayTestBounded(*dynamics_, from, to, cb);
    if (!cb.hasHit()) return false;
    const Record* r = recordOf(cb.m_collisionObject);
    hit.collider = r ? r->colliderOfPart(cb.part) : nullptr;
    hit.point = toVec(cb.m_hitPointWorld);
    hit.normal = unit(cb.m_hitNormalWorld);
    hit.distance = float(cb.m_closestHitFraction) * length;
    return hit.collider != nullptr;
}

std::vector<RaycastHit> BulletScene::raycastAll(const Vec3& origin, const Vec3& direction, float maxDistance,
                                                LayerMask mask, QueryTriggers triggers) {
    syncRecent();
    std::vector<RaycastHit> out;
    Vec3 dir;
    float length = 0;
    if (!raySegment(*broadphase_, dynamics_->getNumCollisionObjects(), origin, direction, maxDistance, dir, length))
        return out;
    const btVector3 from = toBt(origin), to = toBt(origin + dir * length);
    AllRays cb(from, to, {mask, triggers == QueryTriggers::Collide});
    rayTestBounded(*dynamics_, from, to, cb);
    for (int i = 0; i < cb.m_collisionObjects.size(); ++i) {
        const Record* r = recordOf(cb.m_collisionObjects[i]);
        Collider* c = r ? r->colliderOfPart(cb.parts[size_t(i)]) : nullptr;
        if (!c) continue;
        RaycastHit h;
        h.collider = c;
        h.point = toVec(cb.m_hitPointWorld[i]);
        h.normal = unit(cb.m_hitNormalWorld[i]);
        h.distance = float(cb.m_hitFractions[i]) * length;
        // One hit per collider: the nearest (a mesh may be hit on several triangles).
        auto same = std::find_if(out.begin(), out.end(), [&](const RaycastHit& o) { return o.collider == c; });
        if (same == out.end())
            out.push_back(h);
        else if (h.distance < same->distance)
            *same = h;
    }
    std::stable_sort(out.begin(), out.end(), [](const RaycastHit& a, const RaycastHit& b) { return a.distance < b.distance; });
    return out;
}

void BulletScene::drawDebug() {
    const btVector3 staticColor(0.3f, 0.9f, 0.3f), bodyColor(1.0f, 0.6f, 0.2f), kinematicColor(0.3f, 0.7f, 1.0f),
        sleepingColor(0.55f, 0.55f, 0.55f), triggerColor(1.0f, 0.9f, 0.2f);
    // The order of the tests matters: a trigger shows as one whatever its kind, and only a dynamic
    // body is asked whether it sleeps.
    auto colorOf = [&](const Record& r) {
        if (r.trigger) return triggerColor;
        if (r.kind == RecordKind::Static) return staticColor;
        if (!r.dynamic) return kinematicColor;
        return r.object->isActive() ? bodyColor : sleepingColor;
    };
    for (auto& e : entries_) {
        // A body with no parts has no collider to show and is passed over.
        if (e->body && !e->body->parts.empty())
            dynamics_->debugDrawObject(e->body->object->getWorldTransform(), e->body->object->getCollisionShape(),
                                       colorOf(*e->body));
        for (auto& r : e->statics)
            dynamics_->debugDrawObject(r->object->getWorldTransform(), r->object->getCollisionShape(), colorOf(*r));
    }
    // Joints still waiting for a body have no constraint to draw.
    for (auto& j : joints_)
        if (j->constraint) dynamics_->debugDrawConstraint(j->constraint.get());
}

}  // namespace engine::physics::detail
