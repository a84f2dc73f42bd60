#include "engine/physics/detail/ray_walk.h"

#include <algorithm>
#include <cmath>

#include <BulletCollision/CollisionDispatch/btCollisionObjectWrapper.h>
#include <BulletCollision/CollisionShapes/btHeightfieldTerrainShape.h>

#include "engine/core/saturating_cast.h"

namespace engine::physics::detail {

RayWalkCounts& rayWalkCounts() {
    static RayWalkCounts counts;
    return counts;
}

namespace {

btTransform at(const btVector3& p) {
    btTransform t;
    t.setIdentity();
    t.setOrigin(p);
    return t;
}

// Hands hits on a part of the ray on as hits on the whole ray: fractions [0, 1] of the part
// are [s0, s1] of the whole.
struct PartOfRay : btCollisionWorld::RayResultCallback {
    btCollisionWorld::RayResultCallback& whole;
    double s0, span;
    PartOfRay(btCollisionWorld::RayResultCallback& whole, double s0, double s1) : whole(whole), s0(s0), span(s1 - s0) {
        m_flags = whole.m_flags;
        m_collisionFilterGroup = whole.m_collisionFilterGroup;
        m_collisionFilterMask = whole.m_collisionFilterMask;
        m_closestHitFraction = toPart(whole.m_closestHitFraction);
    }
    btScalar toPart(btScalar f) const { return btScalar(std::clamp((double(f) - s0) / span, 0.0, 1.0)); }
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
        r.m_hitFraction = btScalar(s0 + span * double(r.m_hitFraction));
        whole.addSingleResult(r, normalInWorldSpace);
        m_closestHitFraction = toPart(whole.m_closestHitFraction);
        m_collisionObject = whole.m_collisionObject;
        return m_closestHitFraction;
    }
};

// The part [s0, s1] of the segment p + s·d that lies within [lo, hi] on axis `a`.
bool clipAxis(double p, double d, double lo, double hi, double& s0, double& s1) {
    if (d == 0) return p >= lo && p <= hi;
    double t0 = (lo - p) / d, t1 = (hi - p) / d;
    if (t0 > t1) std::swap(t0, t1);
    s0 = std::max(s0, t0);
    s1 = std::min(s1, t1);
    return s0 <= s1;
}

void heightfield(const btTransform& from, const btTransform& to, const btCollisionObjectWrapper& field,
                 btCollisionWorld::RayResultCallback& result) {
    const auto& shape = static_cast<const btHeightfieldTerrainShape&>(*field.getCollisionShape());
    const btTransform toLocal = field.getWorldTransform().inverse();
    const btVector3 a = toLocal * from.getOrigin(), b = toLocal * to.getOrigin();
    btVector3 lo, hi;
    shape.getAabb(btTransform::getIdentity(), lo, hi);
    const btVector3 cell = shape.getLocalScaling();
    // One cell of room either side: the walk's own rounding at the edge decides there.
    double s0 = 0, s1 = 1;
    for (int axis : {0, 2}) {
        const double room = std::abs(double(cell[axis]));
        if (!clipAxis(a[axis], double(b[axis]) - a[axis], double(lo[axis]) - room, double(hi[axis]) + room, s0, s1))
            return;
    }
    const auto cellsOf = [&](double s, double e) {
        const double dx = (e - s) * std::abs(double(b.x()) - a.x()) / std::max(1e-30, std::abs(double(cell.x())));
        const double dz = (e - s) * std::abs(double(b.z()) - a.z()) / std::max(1e-30, std::abs(double(cell.z())));
        return engine::saturatingCast<uint64_t>(std::ceil(dx + dz) + 1);
    };
    if (s0 == 0 && s1 == 1) {
        // The whole ray lies over the field: Bullet's own test, unchanged.
        rayWalkCounts().heightfieldCells += cellsOf(0, 1);
        btCollisionWorld::rayTestSingleInternal(from, to, &field, result);
        return;
    }
    rayWalkCounts().heightfieldCells += cellsOf(s0, s1);
    const btVector3 p = from.getOrigin(), q = to.getOrigin();
    PartOfRay part(result, s0, s1);
    btCollisionWorld::rayTestSingleInternal(at(p.lerp(q, btScalar(s0))), at(p.lerp(q, btScalar(s1))), &field, part);
}

bool holdsHeightfield(const btCompoundShape& c) {
    for (int i = 0; i < c.getNumChildShapes(); ++i)
        if (c.getChildShape(i)->getShapeType() == TERRAIN_SHAPE_PROXYTYPE) return true;
    return false;
}

// Bullet's own tagging of a compound's hits with the part they hit.
struct CompoundPart : btCollisionWorld::RayResultCallback {
    btCollisionWorld::RayResultCallback& whole;
    int index;
    CompoundPart(btCollisionWorld::RayResultCallback& whole, int index) : whole(whole), index(index) {
        m_flags = whole.m_flags;
        m_collisionFilterGroup = whole.m_collisionFilterGroup;
        m_collisionFilterMask = whole.m_collisionFilterMask;
        m_closestHitFraction = whole.m_closestHitFraction;
    }
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
        btCollisionWorld::LocalShapeInfo info{-1, index};
        if (!r.m_localShapeInfo) r.m_localShapeInfo = &info;
        const btScalar f = whole.addSingleResult(r, normalInWorldSpace);
        m_closestHitFraction = whole.m_closestHitFraction;
        return f;
    }
};

void testObject(const btTransform& from, const btTransform& to, btCollisionObject& object,
                btCollisionWorld::RayResultCallback& result) {
    const btCollisionShape* shape = object.getCollisionShape();
    const btCollisionObjectWrapper wrap(nullptr, shape, &object, object.getWorldTransform(), -1, -1);
    if (shape->getShapeType() == TERRAIN_SHAPE_PROXYTYPE) return heightfield(from, to, wrap, result);
    if (!shape->isCompound() || !holdsHeightfield(static_cast<const btCompoundShape&>(*shape)))
        return btCollisionWorld::rayTestSingleInternal(from, to, &wrap, result);
    // A kinematic body that carries a heightfield: its parts one by one.
    const auto& compound = static_cast<const btCompoundShape&>(*shape);
    for (int i = 0; i < compound.getNumChildShapes(); ++i) {
        const btCollisionShape* child = compound.getChildShape(i);
        const btTransform childPose = object.getWorldTransform() * compound.getChildTransform(i);
        const btCollisionObjectWrapper part(&wrap, child, &object, childPose, -1, i);
        CompoundPart tagged(result, i);
        if (child->getShapeType() == TERRAIN_SHAPE_PROXYTYPE)
            heightfield(from, to, part, tagged);
        else
            btCollisionWorld::rayTestSingleInternal(from, to, &part, tagged);
    }
}

// Bullet's per-object ray callback, with the object test above.
struct EachObject : btBroadphaseRayCallback {
    btTransform from, to;
    btCollisionWorld::RayResultCallback& result;
    EachObject(const btVector3& a, const btVector3& b, btCollisionWorld::RayResultCallback& result)
        : from(at(a)), to(at(b)), result(result) {
        const btVector3 dir = (b - a).normalized();
        for (int i = 0; i < 3; ++i) {
            m_rayDirectionInverse[i] = dir[i] == btScalar(0) ? btScalar(BT_LARGE_FLOAT) : btScalar(1) / dir[i];
            m_signs[i] = m_rayDirectionInverse[i] < 0;
        }
        m_lambda_max = dir.dot(b - a);
    }
    bool process(const btBroadphaseProxy* proxy) override {
        if (result.m_closestHitFraction == btScalar(0)) return false;
        auto* object = static_cast<btCollisionObject*>(proxy->m_clientObject);
        if (result.needsCollision(object->getBroadphaseHandle())) testObject(from, to, *object, result);
        return true;
    }
};

}  // namespace

void rayTestBounded(const btCollisionWorld& world, const btVector3& from, const btVector3& to,
                    btCollisionWorld::RayResultCallback& result) {
    EachObject each(from, to, result);
    const_cast<btCollisionWorld&>(world).getBroadphase()->rayTest(from, to, each, btVector3(0, 0, 0), btVector3(0, 0, 0));
}

}  // namespace engine::physics::detail
