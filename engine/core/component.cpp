#include "engine/core/component.h"

#include "engine/core/object.h"
#include "engine/core/world.h"

namespace engine {

void Component::setEnabled(bool on) {
    if (enabled_ == on) return;
    enabled_ = on;
    World* w = object_ ? object_->world() : nullptr;
    // The flag is already stored here. The world is told only about an awoken component on an
    // active object, so disabling one before it wakes changes just the flag.
    if (!w || !object_->activeInHierarchy() || !awoken_ || destroyQueued_) return;
    if (on)
        w->enable(*this);
    else
        w->disable(*this);
}

World& Component::world() const {
    if (object_ && object_->world()) return *object_->world();
    return World::current();
}

bool Component::isActiveAndEnabled() const {
    return enabled_ && object_ && object_->activeInHierarchy() && object_->live() && !destroyQueued_;
}

void Component::sleepUpdates() {
    if (updatesAsleep_) return;
    updatesAsleep_ = true;
    if (object_ && object_->world()) object_->world()->updatesSlept();
}

void Component::wakeUpdates() {
    if (!updatesAsleep_) return;
    updatesAsleep_ = false;
    if (object_ && object_->world()) object_->world()->rejoinUpdates(*this);
}

SequenceId Component::startSequence(Sequence s) {
    if (!object_ || !object_->world()) return 0;
    return object_->world()->startSequence(*this, std::move(s));
}

void Component::stopSequence(SequenceId id) {
    if (object_ && object_->world()) object_->world()->stopSequence(id);
}

void Component::stopAllSequences() {
    if (object_ && object_->world()) object_->world()->stopSequencesOf(*this);
}

}  // namespace engine
