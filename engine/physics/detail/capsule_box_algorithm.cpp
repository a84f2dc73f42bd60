/*
 * Turns a capsule and a box into at most three contact points by treating the capsule as a segment
 * with a radius and measuring points of that segment against the box in the box's own frame. The
 * create function builds one algorithm for a pair and passes on whether the box came first. The
 * constructor takes a manifold from the dispatcher, each processing call adds points to it and the
 * destructor gives it back. Without a manifold, processing does nothing.
 */
#include "engine/physics/detail/capsule_box_algorithm.h"

#include <algorithm>
#include <cmath>
#include <new>

namespace engine::physics::detail {

namespace {

// A point already inside comes back unchanged, which is how `touch` tells inside from outside. The
// half extents must not be negative.
btVector3 clampToBox(const btVector3& p, const btVector3& h) {
    return {std::clamp(p.x(), -h.x(), h.x()), std::clamp(p.y(), -h.y(), h.y()), std::clamp(p.z(), -h.z(), h.z())};
}

// The parameter of the point of segment a→b nearest the box (half extents h, box space):
// alternating projections between the two convex sets settle on the closest pair.
btScalar nearestOnSegment(const btVector3& a, const btVector3& b, const btVector3& h) {
    const btVector3 ab = b - a;
    const btScalar len2 = ab.length2();
    // A capsule of no height has both ends in one place; returning here avoids dividing by zero.
    if (len2 < SIMD_EPSILON) return 0;
    btScalar t = 0.5f;
    for (int i = 0; i < 8; ++i) {
        const btVector3 onBox = clampToBox(a + ab * t, h);
        // Projects the box point back onto the segment. With a = (0,2,0), b = (4,2,0) and h =
        // (1,1,1), t = 0.5 clamps to (1,1,0), which gives 0.25; the next round gives 0.25 again
        // and stops.
        const btScalar next = std::clamp((onBox - a).dot(ab) / len2, btScalar(0), btScalar(1));
        if (std::abs(next - t) < 1e-4f) {
            t = next;
            break;
        }
        t = next;
    }
    return t;
}

}  // namespace

CapsuleBoxAlgorithm::CapsuleBoxAlgorithm(const btCollisionAlgorithmConstructionInfo& ci,
                                         const btCollisionObjectWrapper* body0, const btCollisionObjectWrapper* body1,
                                         bool swapped)
    : btActivatingCollisionAlgorithm(ci, body0, body1), swapped_(swapped) {
    const btCollisionObject* capsule = (swapped ? body1 : body0)->getCollisionObject();
    const btCollisionObject* box = (swapped ? body0 : body1)->getCollisionObject();
    // The manifold is made in the order (capsule, box) even when the pair came swapped, so normals
    // on the box fit its second body.
    if (m_dispatcher->needsCollision(capsule, box)) {
        manifold_ = m_dispatcher->getNewManifold(capsule, box);
        ownManifold_ = true;
    }
}

CapsuleBoxAlgorithm::~CapsuleBoxAlgorithm() {
    if (ownManifold_ && manifold_) m_dispatcher->releaseManifold(manifold_);
}

void CapsuleBoxAlgorithm::processCollision(const btCollisionObjectWrapper* body0, const btCollisionObjectWrapper* body1,
                                           const btDispatcherInfo&, btManifoldResult* result) {
    if (!manifold_) return;
    const btCollisionObjectWrapper* capWrap = swapped_ ? body1 : body0;
    const btCollisionObjectWrapper* boxWrap = swapped_ ? body0 : body1;
    // Must come before any `addContactPoint`, which writes into this manifold.
    result->setPersistentManifold(manifold_);

    const auto* capsule = static_cast<const btCapsuleShape*>(capWrap->getCollisionShape());
    const auto* box = static_cast<const btBoxShape*>(boxWrap->getCollisionShape());
    const btTransform& ct = capWrap->getWorldTransform();
    const btTransform& bt = boxWrap->getWorldTransform();
    const btScalar radius = capsule->getRadius();
    const btVector3 axis = ct.getBasis().getColumn(capsule->getUpAxis()) * capsule->getHalfHeight();
    const btTransform toBox = bt.inverse();
    const btVector3 a = toBox(ct.getOrigin() - axis), b = toBox(ct.getOrigin() + axis);
    // The margin is part of the box's real size; without it the capsule would sink in by that
    // much.
    const btVector3 h = box->getHalfExtentsWithMargin();
    const btScalar reach = manifold_->getContactBreakingThreshold();

    // Points on the box are reported with the box's outward normal (the manifold's second
    // body is the box); the distance is negative while they overlap.
    struct Touch {
        btVector3 normal, onBox;
        btScalar dist;
    };
    auto touch = [&](const btVector3& q) {
        const btVector3 c = clampToBox(q, h);
        const btVector3 d = q - c;
        const btScalar len2 = d.length2();
        Touch t;
        // For h = (1,1,1) and radius 0.5, q = (0,1.4,0) gives length 0.4 and distance -0.1. A
        // point on or in the box has no usable direction to divide by.
        if (len2 > SIMD_EPSILON * SIMD_EPSILON) {
            const btScalar len = std::sqrt(len2);
            t.normal = d / len;
            t.onBox = c;
            t.dist = len - radius;
        } else {
            // The axis point is inside the box: out through the nearest face.
            int axisIndex = 0;
            // For q = (0.2,0.9,0) and the same box the depths are 0.8, 0.1 and 1, so y wins:
            // normal +y, distance -0.6. Ties keep the earlier axis.
            btScalar depth = h[0] - std::abs(q[0]);
            for (int i = 1; i < 3; ++i)
                if (h[i] - std::abs(q[i]) < depth) {
                    depth = h[i] - std::abs(q[i]);
                    axisIndex = i;
                }
            const btScalar side = q[axisIndex] < 0 ? btScalar(-1) : btScalar(1);
            t.normal = btVector3(0, 0, 0);
            t.normal[axisIndex] = side;
            t.onBox = q;
            t.onBox[axisIndex] = side * h[axisIndex];
            t.dist = -depth - radius;
        }
        return t;
    };
    auto report = [&](const Touch& t) {
        // Points are reported slightly before they touch, up to `reach`. The normal is only
        // rotated to world space; the point is moved as well.
        if (t.dist < reach) result->addContactPoint(bt.getBasis() * t.normal, bt(t.onBox), t.dist);
    };

    const Touch ta = touch(a), tb = touch(b);
    report(ta);
    report(tb);
    // The middle of the axis counts only where it is nearer than both ends (lying across
    // an edge); a capsule lying flat rests on its two ends.
    const btScalar t = nearestOnSegment(a, b, h);
    if (t > 0.05f && t < 0.95f) {
        const Touch tm = touch(a + (b - a) * t);
        // An axis from x = -3 to 3 at y = 1.4 over that box has ends 1.54 away but its middle at
        // -0.1, so only the middle can hold it up.
        if (tm.dist < std::min(ta.dist, tb.dist) - 1e-3f) report(tm);
    }

    // Updates points kept from earlier steps to the current poses and drops those that have
    // parted.
    if (ownManifold_ && manifold_->getNumContacts()) result->refreshContactPoints();
}

btCollisionAlgorithm* CapsuleBoxAlgorithm::CreateFunc::CreateCollisionAlgorithm(btCollisionAlgorithmConstructionInfo& ci,
                                                                                const btCollisionObjectWrapper* body0,
                                                                                const btCollisionObjectWrapper* body1) {
    void* mem = ci.m_dispatcher1->allocateCollisionAlgorithm(sizeof(CapsuleBoxAlgorithm));
    // Built in the dispatcher's memory, so it must be destroyed and freed through the dispatcher,
    // not with `delete`.
    return new (mem) CapsuleBoxAlgorithm(ci, body0, body1, m_swapped);
}

}  // namespace engine::physics::detail
