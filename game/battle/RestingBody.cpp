#include "game/battle/RestingBody.h"

#include <cmath>

#include "engine/content/registry.h"
#include "engine/core/object.h"
#include "engine/core/world.h"
#include "engine/physics/physics.h"

namespace Vexhold {

void RestingBody::reflect(engine::TypeBuilder<RestingBody>& t) {
    t.field("settleSeconds", &RestingBody::settleSeconds)
        .field("stillSeconds", &RestingBody::stillSeconds)
        .field("stillDistance", &RestingBody::stillDistance)
        .field("stillDegrees", &RestingBody::stillDegrees)
        .method("layToRest", &RestingBody::layToRest);
}

void RestingBody::start() {
    for (auto* b : object().getComponentsInChildren<engine::Rigidbody>(true)) parts_.push_back({b});
    beginStillSpell();
    startSequence(settle());
}

engine::Sequence RestingBody::settle() {
    co_await engine::waitSeconds(settleSeconds);
    layToRest();
}

void RestingBody::beginStillSpell() {
    for (Part& p : parts_)
        if (const engine::Rigidbody* b = p.body.get()) {
            p.position = b->object().position();
            p.rotation = b->object().rotation();
        }
    stillFor_ = 0;
}

bool RestingBody::partsStayedPut() const {
    const float reach2 = stillDistance * stillDistance;
    // Unit quaternions that differ by a turn of a have |dot| = cos(a / 2).
    const float minDot = std::cos(glm::radians(stillDegrees) / 2);
    for (const Part& p : parts_) {
        const engine::Rigidbody* b = p.body.get();
        if (!b) continue;
        const engine::Vec3 d = b->object().position() - p.position;
        if (glm::dot(d, d) > reach2) return false;
        if (std::abs(glm::dot(b->object().rotation(), p.rotation)) < minDot) return false;
    }
    return true;
}

void RestingBody::fixedUpdate() {
    if (!partsStayedPut()) {
        beginStillSpell();
        return;
    }
    stillFor_ += engine::gameClock().deltaTime;
    if (stillFor_ + 1e-4f < stillSeconds) return;
    stopAllSequences();
    layToRest();
}

void RestingBody::layToRest() {
    // Joints first, so no joint is left holding a body that is gone from the world.
    for (auto* j : object().getComponentsInChildren<engine::Joint>(true)) j->setEnabled(false);
    for (auto* b : object().getComponentsInChildren<engine::Rigidbody>(true)) b->setEnabled(false);
    for (auto* c : object().getComponentsInChildren<engine::Collider>(true)) c->setEnabled(false);
    setEnabled(false);  // at rest for good: nothing left to watch
}

}  // namespace Vexhold
