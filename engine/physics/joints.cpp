// Joint components: fields and joining the physics world.
#include "engine/physics/joints.h"

#include "engine/content/registry.h"
#include "engine/core/object.h"
#include "engine/core/world.h"
#include "engine/physics/detail/bullet_scene.h"
#include "engine/physics/rigidbody.h"

namespace engine {

namespace {
// Binds the joint components' fields to their type builders and moves joints in and out of the
// physics scene as they are enabled and disabled. Enabling looks up the physics of the object's
// world, while disabling goes through scene_. The code here only reads scene_ and record_;
// BulletScene is a friend of Joint and can reach both.
template <class T>
void reflectJoint(TypeBuilder<T>& t) {
    t.field("connectedBody", &Joint::connectedBody)
        .field("anchor", &Joint::anchor)
        .field("axis", &Joint::axis)
        .field("enableCollision", &Joint::enableCollision);
}
}  // namespace

// A record alone is not enough: its constraint can still be empty, as while a body is awaited.
bool Joint::isConnected() const { return record_ && record_->constraint; }

void Joint::onEnable() {
    // In a world without physics nothing is added; the PhysicsSystem constructor collects enabled
    // joints when it is made later.
    if (World* w = object().world())
        if (auto* p = physics::PhysicsSystem::of(*w)) p->scene().add(*this);
}

void Joint::onDisable() {
    if (scene_) scene_->remove(*this);
}

void HingeLimits::reflect(TypeBuilder<HingeLimits>& t) { t.field("min", &HingeLimits::min).field("max", &HingeLimits::max); }

void HingeJoint::reflect(TypeBuilder<HingeJoint>& t) {
    reflectJoint(t);
    t.field("useLimits", &HingeJoint::useLimits).field("limits", &HingeJoint::limits);
}

float HingeJoint::angle() const {
    if (!isConnected()) return 0;
    // The unchecked cast relies on a HingeJoint's constraint being a btHingeConstraint. Bullet
    // gives the angle in radians.
    auto* hinge = static_cast<btHingeConstraint*>(record_->constraint.get());
    return glm::degrees(float(hinge->getHingeAngle()));
}

void CharacterJoint::reflect(TypeBuilder<CharacterJoint>& t) {
    reflectJoint(t);
    t.field("swingAxis", &CharacterJoint::swingAxis)
        .field("lowTwistLimit", &CharacterJoint::lowTwistLimit)
        .field("highTwistLimit", &CharacterJoint::highTwistLimit)
        .field("swing1Limit", &CharacterJoint::swing1Limit)
        .field("swing2Limit", &CharacterJoint::swing2Limit);
}

}  // namespace engine
