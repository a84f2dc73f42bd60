/*
 * Turns a moving, non-kinematic body to face its velocity.
 */
#include "game/battle/ArrowFlight.h"

#include "engine/core/object.h"
#include "engine/physics/physics.h"

namespace Vexhold {

void ArrowFlight::lateUpdate() {
    auto* body = object().getComponent<engine::Rigidbody>();
    if (!body || body->isKinematic) return;
    const engine::Vec3 v = body->velocity();
    // The squared speed 0.25 means 0.5; slower bodies keep their last rotation.
    if (glm::dot(v, v) > 0.25f) object().setRotation(engine::lookRotation(v));
}

}  // namespace Vexhold
