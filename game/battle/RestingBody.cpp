#include "game/battle/RestingBody.h"

#include "engine/content/registry.h"
#include "engine/core/object.h"
#include "engine/physics/physics.h"

namespace Vexhold {

void RestingBody::reflect(engine::TypeBuilder<RestingBody>& t) {
    t.field("settleSeconds", &RestingBody::settleSeconds).method("layToRest", &RestingBody::layToRest);
}

void RestingBody::start() { startSequence(settle()); }

engine::Sequence RestingBody::settle() {
    co_await engine::waitSeconds(settleSeconds);
    layToRest();
}

void RestingBody::layToRest() {
    // Joints first, so no joint is left holding a body that is gone from the world.
    for (auto* j : object().getComponentsInChildren<engine::Joint>(true)) j->setEnabled(false);
    for (auto* b : object().getComponentsInChildren<engine::Rigidbody>(true)) b->setEnabled(false);
    for (auto* c : object().getComponentsInChildren<engine::Collider>(true)) c->setEnabled(false);
}

}  // namespace Vexhold
