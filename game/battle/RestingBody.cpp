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
    for (auto* b : object().getComponentsInChildren<engine::Rigidbody>(true))
        parts_.push_back({b, {b->object().position(), b->object().rotation()}, {}});
    startSequence(settle());
}

engine::Sequence RestingBody::settle() {
    co_await engine::waitSeconds(settleSeconds);
    layToRest();
}

void RestingBody::beginStillSpell() {
    for (Part& p : parts_) p.spellStart = p.now;
    stillFor_ = 0;
}

bool RestingBody::partsStayedPut() {
    const float reach2 = stillDistance * stillDistance;
    // Unit quaternions that differ by a turn of a have |dot| = cos(a / 2).
    const float minDot = std::cos(glm::radians(stillDegrees) / 2);
    bool still = true;
    for (Part& p : parts_) {
        const engine::Rigidbody* b = p.body.get();
        if (!b) continue;
        p.now = {b->object().position(), b->object().rotation()};
        const engine::Vec3 d = p.now.position - p.spellStart.position;
        still = still && glm::dot(d, d) <= reach2 &&
                std::abs(glm::dot(p.now.rotation, p.spellStart.rotation)) >= minDot;
    }
    return still;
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
    // At rest for good: with nothing left to watch, the body leaves the physics-step walk,
    // which would otherwise pass every body that ever fell, step after step.
    if (engine::World* w = object().world()) w->destroy(*this);
}

}  // namespace Vexhold
