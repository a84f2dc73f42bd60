// Joints: Bullet constraints made once both bodies are in the world, from the poses they
// have at that moment, and taken down with either body.
#include <fmt/format.h>

#include <cmath>

#include "engine/core/object.h"
#include "engine/physics/detail/bullet_math.h"
#include "engine/physics/detail/bullet_scene.h"
#include "engine/physics/joints.h"
#include "engine/physics/rigidbody.h"

namespace engine::physics::detail {

namespace {

// A vector no longer than about a millionth, or one with NaN in it, fails the comparison and gives
// the fallback. The fallback is returned as it stands, so it must be a unit vector already.
btVector3 unitOr(const Vec3& v, const btVector3& fallback) {
    const btVector3 b = toBt(v);
    return b.length2() > 1e-12f ? b.normalized() : fallback;
}

// The basis whose columns are x, y = z × x and z.
btMatrix3x3 basisFrom(const btVector3& x, const btVector3& z) {
    // The result is a rotation only if x and z are unit vectors at right angles. The order of the
    // product keeps the basis right-handed: z (0, 0, 1) and x (1, 0, 0) give y (0, 1, 0).
    const btVector3 y = z.cross(x);
    return btMatrix3x3(x.x(), y.x(), z.x(), x.y(), y.y(), z.y(), x.z(), y.z(), z.z());
}

btScalar radians(float degrees) { return btScalar(degrees) * SIMD_PI / 180; }

}  // namespace

// A joint is in one scene at a time, so one that already has a scene is left alone. The record
// lives on the heap, so the joint's pointer to it holds while the list grows.
void BulletScene::add(Joint& j) {
    if (j.scene_) return;
    auto rec = std::make_unique<JointRecord>();
    rec->joint = &j;
    j.scene_ = this;
    j.record_ = rec.get();
    joints_.push_back(std::move(rec));
    // Connected at the next step, once the joint's fields and both bodies are settled.
}

void BulletScene::remove(Joint& j) {
    if (j.scene_ != this) return;
    auto it = std::find_if(joints_.begin(), joints_.end(), [&](auto& r) { return r->joint == &j; });
    if (it != joints_.end()) {
        // The constraint has to leave the Bullet world before erasing the record destroys it, as
        // the world holds only a plain pointer.
        disconnect(**it);
        joints_.erase(it);
    }
    j.scene_ = nullptr;
    j.record_ = nullptr;
}

// Runs in every step after the entries are synced, and tries each record without a constraint
// again. So a joint whose bodies come later, or come back after a disconnect, is connected then.
void BulletScene::connectJoints() {
    for (size_t i = 0; i < joints_.size(); ++i)
        if (!joints_[i]->constraint) connect(*joints_[i]);
}

// False leaves the record as it was, for the next step to try again. True means that the
// constraint is in the world and the record owns it.
bool BulletScene::connect(JointRecord& rec) {
    Joint& j = *rec.joint;
    Object& o = j.object();
    auto own = byObject_.find(&o);
    if (own == byObject_.end() || !own->second->body) {
        if (!o.getComponent<Rigidbody>())
            complain(j, fmt::format("{} on \"{}\": needs a Rigidbody on the same object", j.typeName(), o.path()));
        return false;
    }
    Entry* other = nullptr;
    if (Rigidbody* cb = j.connectedBody.get()) {
        if (cb == own->second->rigidbody) {
            complain(j, fmt::format("{} on \"{}\": 'connectedBody' is its own body", j.typeName(), o.path()));
            return false;
        }
        auto it = byObject_.find(&cb->object());
        if (it == byObject_.end() || !it->second->body || it->second->rigidbody != cb) return false;  // not in the world yet
        other = it->second;
    }

    // Anchor and axis are taken in world space and then expressed in each body's own space. Both
    // frames therefore coincide at first, and the joint starts with no error to pull straight.
    const btVector3 anchor = toBt(o.transformPoint(j.anchor));
    const btVector3 axis = unitOr(o.transformDirection(j.axis), btVector3(1, 0, 0));
    btRigidBody& bodyB = *own->second->body->body();
    // With no other body, Bullet's shared fixed body stands in, which pins the joint to the world.
    btRigidBody& bodyA = other ? *other->body->body() : btTypedConstraint::getFixedBody();

    std::unique_ptr<btTypedConstraint> c;
    if (auto* hinge = dynamic_cast<HingeJoint*>(&j)) {
        // Bullet turns hinges about the frame's z axis.
        btVector3 x, y;
        btPlaneSpace1(axis, x, y);
        const btTransform frame(basisFrom(x, axis), anchor);
        auto h = std::make_unique<btHingeConstraint>(bodyA, bodyB, bodyA.getWorldTransform().inverse() * frame,
                                                     bodyB.getWorldTransform().inverse() * frame, false);
        if (hinge->useLimits) {
            // Bullet takes a low limit above the high one as no limit at all, so the two are put
            // in order. Angles count from the pose at connection, where the hinge is at zero.
            const float lo = std::min(hinge->limits.min, hinge->limits.max);
            const float hi = std::max(hinge->limits.min, hinge->limits.max);
            h->setLimit(radians(lo), radians(hi));
        }
        c = std::move(h);
    } else if (auto* cj = dynamic_cast<CharacterJoint*>(&j)) {
        // Bullet twists about the frame's x axis and swings about z (span 1) and y (span 2).
        btVector3 swing = toBt(o.transformDirection(cj->swingAxis));
        // Takes out the part along the twist axis, since the basis needs a right angle: axis (1,
        // 0, 0) and swing (1, 1, 0) leave (0, 1, 0).
        swing -= axis * axis.dot(swing);
        // A swing axis parallel to the twist axis leaves nothing to normalize, so some
        // perpendicular is used.
        if (swing.length2() < 1e-8f) {
            btVector3 q;
            btPlaneSpace1(axis, swing, q);
        }
        swing.normalize();
        const btTransform frame(basisFrom(axis, swing), anchor);
        const float lo = std::min(cj->lowTwistLimit, cj->highTwistLimit);
        const float hi = std::max(cj->lowTwistLimit, cj->highTwistLimit);
        // An uneven twist range is an even one about its middle.
        const btTransform middle(btQuaternion(btVector3(1, 0, 0), radians((lo + hi) * 0.5f)));
        // Only the first body's frame is turned to the middle. Limits of -20 and 70 give a middle
        // of 25 and a half range of 45, so from the starting pose the twist still runs from -20 to
        // 70.
        auto k = std::make_unique<btConeTwistConstraint>(bodyA, bodyB, bodyA.getWorldTransform().inverse() * frame * middle,
                                                         bodyB.getWorldTransform().inverse() * frame);
        k->setLimit(radians(std::abs(cj->swing1Limit)), radians(std::abs(cj->swing2Limit)), radians((hi - lo) * 0.5f));
        c = std::move(k);
    } else {
        return false;
    }
    // Bullet's flag says whether to turn collisions between the linked bodies off, hence the
    // negation.
    dynamics_->addConstraint(c.get(), !j.enableCollision);
    rec.constraint = std::move(c);
    rec.own = own->second;
    rec.connected = other;
    // A sleeping body would not answer to the new constraint. The fixed body is shared and never
    // moves, so it is not woken.
    bodyB.activate(true);
    if (other) bodyA.activate(true);
    return true;
}

// Leaves the record in the list, so connectJoints makes the constraint anew from the poses of that
// time. Without a constraint it only clears the pointers.
void BulletScene::disconnect(JointRecord& rec) {
    if (rec.constraint) {
        dynamics_->removeConstraint(rec.constraint.get());
        rec.constraint.reset();
    }
    rec.own = nullptr;
    rec.connected = nullptr;
}

// Must run while the entry's body still exists, since the constraint refers to it and Bullet
// reaches the bodies when removing it.
void BulletScene::disconnectJointsOf(const Entry& e) {
    for (auto& j : joints_)
        if (j->constraint && (j->own == &e || j->connected == &e)) disconnect(*j);
}

}  // namespace engine::physics::detail
