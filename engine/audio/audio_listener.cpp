/*
 * Each world carries its own list of enabled listeners, and the current one is the first in it
 * that is still active, so a later listener takes over when an earlier one goes.
 */
#include "engine/audio/audio_listener.h"

#include <algorithm>
#include <vector>

#include "engine/content/registry.h"
#include "engine/core/object.h"
#include "engine/core/world.h"

namespace engine {

namespace {
// The enabled listeners of one world, in the order they were enabled.
struct Listening {
    std::vector<AudioListener*> list;
};
void forget(AudioListener* l) {
    if (World* w = l->object().world()) std::erase(w->local<Listening>().list, l);
}
}  // namespace

AudioListener* AudioListener::current(const World& world) {
    if (const Listening* l = world.findLocal<Listening>())
        for (AudioListener* a : l->list)
            if (a->isActiveAndEnabled()) return a;
    return nullptr;
}

void AudioListener::onEnable() {
    // Removing first keeps one entry per listener if it is enabled twice; it then moves to the
    // end.
    forget(this);
    if (World* w = object().world()) w->local<Listening>().list.push_back(this);
}

void AudioListener::onDisable() { forget(this); }

AudioListener::~AudioListener() { forget(this); }

void AudioListener::reflect(TypeBuilder<AudioListener>&) {}

}  // namespace engine
