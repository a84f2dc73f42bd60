// The Rigidbody component: its fields, and pushes and velocities passed to its body.
#include "engine/physics/rigidbody.h"

#include <cmath>

#include "engine/content/registry.h"
#include "engine/core/object.h"
#include "engine/core/world.h"
#include "engine/physics/detail/bullet_math.h"
#include "engine/physics/detail/bullet_scene.h"

namespace engine {

using physics::detail::toBt;
using physics::detail::toVec;

namespace {
// Null both for a component with no entry and for an entry without a Bullet body, so callers need
// only one test.
btRigidBody* bodyOf(physics::detail::Entry* e) { return e && e->body ? e->body->body() : nullptr; }

// A body that takes pushes: dynamic and in the world.
btRigidBody* pushable(physics::detail::Entry* e) {
    btRigidBody* b = bodyOf(e);
    // Bullet treats a body of mass 0 as static, with an inverse mass of 0. Turning such bodies
    // away here is what lets the push methods divide by getInvMass().
    if (!b || b->isStaticOrKinematicObject()) return nullptr;
    // Bullet does not move sleeping bodies, so a push on one would have no effect unless it is
    // woken first.
    b->activate(true);
    return b;
}
}  // namespace

void Rigidbody::reflect(TypeBuilder<Rigidbody>& t) {
    t.field("mass", &Rigidbody::mass, NumberRange::positive(1e6))
        .field("drag", &Rigidbody::drag, NumberRange::nonNegative())
        .field("angularDrag", &Rigidbody::angularDrag, NumberRange::nonNegative())
        .field("useGravity", &Rigidbody::useGravity)
        .field("isKinematic", &Rigidbody::isKinematic)
        .field("freezeRotation", &Rigidbody::freezeRotation)
        .method("WakeUp", &Rigidbody::wakeUp)
        .method("Sleep", &Rigidbody::sleep);
}

void Rigidbody::onEnable() {
    if (World* w = object().world())
        if (auto* p = physics::PhysicsSystem::of(*w)) p->scene().add(*this);
}

// Goes through the scene the component is attached to, not through a lookup from the world as
// onEnable does; with no scene there is nothing to leave.
void Rigidbody::onDisable() {
    if (scene_) scene_->remove(*this);
}

void Rigidbody::setMass(float m) {
    mass = m;
    // Without a scene only the field changes.
    if (scene_) scene_->settingsChanged(*this);
}
void Rigidbody::setKinematic(bool on) {
    isKinematic = on;
    if (scene_) scene_->settingsChanged(*this);
}
void Rigidbody::setUseGravity(bool on) {
    useGravity = on;
    if (scene_) scene_->settingsChanged(*this);
}
void Rigidbody::setFreezeRotation(bool on) {
    freezeRotation = on;
    if (scene_) scene_->settingsChanged(*this);
}

// While a body exists it is the authority, since each step changes its velocity; the stored copy
// answers only when there is none.
Vec3 Rigidbody::velocity() const {
    if (btRigidBody* b = bodyOf(entry_)) return toVec(b->getLinearVelocity());
    return velocity_;
}

void Rigidbody::setVelocity(const Vec3& v) {
    // Stored before the body is looked up, so the value is kept even when there is no body to take
    // it.
    velocity_ = v;
    if (btRigidBody* b = bodyOf(entry_); b && !b->isStaticOrKinematicObject()) {
        b->setLinearVelocity(toBt(v));
        b->activate(true);
    }
}

Vec3 Rigidbody::angularVelocity() const {
    if (btRigidBody* b = bodyOf(entry_)) return toVec(b->getAngularVelocity());
    return angularVelocity_;
}

void Rigidbody::setAngularVelocity(const Vec3& w) {
    // The stored copy is zeroed as well, so a frozen body does not get the refused spin back from
    // it.
    angularVelocity_ = freezeRotation ? Vec3(0) : w;
    if (btRigidBody* b = bodyOf(entry_); b && !b->isStaticOrKinematicObject()) {
        b->setAngularVelocity(toBt(angularVelocity_));
        b->activate(true);
    }
}

Vec3 Rigidbody::worldCenterOfMass() const {
    if (btRigidBody* b = bodyOf(entry_)) return toVec(b->getCenterOfMassPosition());
    return object().position();
}

void Rigidbody::addForce(const Vec3& f, ForceMode mode) {
    btRigidBody* b = pushable(entry_);
    if (!b) return;
    const btVector3 v = toBt(f);
    switch (mode) {
        case ForceMode::Force: b->applyCentralForce(v); break;
        // Bullet multiplies a force by the inverse mass, so dividing by it first cancels the mass.
        // With mass 2 the inverse is 0.5, an acceleration of 10 becomes a force of 20, and the
        // body gains 10 per second.
        case ForceMode::Acceleration: b->applyCentralForce(v / b->getInvMass()); break;
        case ForceMode::Impulse: b->applyCentralImpulse(v); break;
        case ForceMode::VelocityChange: b->applyCentralImpulse(v / b->getInvMass()); break;
    }
}

void Rigidbody::addForceAtPosition(const Vec3& f, const Vec3& point, ForceMode mode) {
    btRigidBody* b = pushable(entry_);
    if (!b) return;
    // Bullet wants the lever arm from the centre of mass, in world axes. A push whose line passes
    // through the centre therefore gives no spin.
    const btVector3 rel = toBt(point) - b->getCenterOfMassPosition();
    const btVector3 v = toBt(f);
    switch (mode) {
        case ForceMode::Force: b->applyForce(v, rel); break;
        case ForceMode::Acceleration: b->applyForce(v / b->getInvMass(), rel); break;
        case ForceMode::Impulse: b->applyImpulse(v, rel); break;
        case ForceMode::VelocityChange: b->applyImpulse(v / b->getInvMass(), rel); break;
    }
}

void Rigidbody::addTorque(const Vec3& t, ForceMode mode) {
    btRigidBody* b = pushable(entry_);
    if (!b) return;
    const btVector3 v = toBt(t);
    // The mass-free modes scale by the inertia about the torque's axis.
    auto inertiaAbout = [&](const btVector3& axis) {
        // A zero torque has no axis to normalize; the zero vector carries through to a scale of 0.
        const btVector3 n = axis.length2() > 0 ? axis.normalized() : btVector3(0, 0, 0);
        const btVector3 w = b->getInvInertiaTensorWorld() * n;
        // This is the inverse inertia about the axis n. If it is 0.25, the torque is scaled by 4
        // and the spin about n changes by the amount asked for.
        const btScalar inv = n.dot(w);
        // An inverse of 0 means the body cannot turn about this axis, so the torque is dropped
        // instead of dividing by 0.
        return inv > 0 ? 1 / inv : btScalar(0);
    };
    switch (mode) {
        case ForceMode::Force: b->applyTorque(v); break;
        case ForceMode::Acceleration: b->applyTorque(v * inertiaAbout(v)); break;
        case ForceMode::Impulse: b->applyTorqueImpulse(v); break;
        case ForceMode::VelocityChange: b->applyTorqueImpulse(v * inertiaAbout(v)); break;
    }
}

void Rigidbody::addExplosionForce(float force, const Vec3& center, float radius, float upwardsModifier, ForceMode mode) {
    if (!pushable(entry_)) return;
    const Vec3 at = worldCenterOfMass();
    const float dist = distance(at, center);
    if (radius > 0 && dist > radius) return;
    // Only the direction uses the lowered centre; range and fall-off keep the real one. For a body
    // 4 to the side and a modifier of 3, the direction is (4, 3) / 5, or 0.8 sideways and 0.6 up.
    const Vec3 from = center - vec::up * upwardsModifier;
    Vec3 dir = at - from;
    const float len = glm::length(dir);
    // A body right at the lowered centre has no direction away from it, so it is pushed straight
    // up.
    dir = len > 1e-6f ? dir / len : vec::up;
    // At distance 4 of radius 10 the factor is 0.6, so a force of 500 pushes with 300.
    const float falloff = radius > 0 ? 1 - dist / radius : 1;
    addForce(dir * (force * falloff), mode);
}

void Rigidbody::sleep() {
    if (btRigidBody* b = bodyOf(entry_); b && !b->isStaticOrKinematicObject()) {
        // Velocities are cleared first, so the body does not resume its old motion when something
        // wakes it.
        b->setLinearVelocity(btVector3(0, 0, 0));
        b->setAngularVelocity(btVector3(0, 0, 0));
        b->forceActivationState(ISLAND_SLEEPING);
    }
}

void Rigidbody::wakeUp() {
    if (btRigidBody* b = bodyOf(entry_); b && !b->isStaticOrKinematicObject()) {
        b->forceActivationState(ACTIVE_TAG);
        // Besides the state, this resets Bullet's idle timer, so the body does not drop back to
        // sleep at once.
        b->activate(true);
    }
}

bool Rigidbody::isSleeping() const {
    btRigidBody* b = bodyOf(entry_);
    return b && !b->isStaticOrKinematicObject() && b->getActivationState() == ISLAND_SLEEPING;
}

}  // namespace engine
