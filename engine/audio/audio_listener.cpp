#include "engine/audio/audio_listener.h"

#include <algorithm>
#include <vector>

#include "engine/content/registry.h"

namespace engine {

namespace {
std::vector<AudioListener*>& listening() {
    static std::vector<AudioListener*> list;
    return list;
}
void forget(AudioListener* l) {
    auto& e = listening();
    e.erase(std::remove(e.begin(), e.end(), l), e.end());
}
}  // namespace

AudioListener* AudioListener::current() {
    for (AudioListener* l : listening())
        if (l->isActiveAndEnabled()) return l;
    return nullptr;
}

void AudioListener::onEnable() {
    forget(this);
    listening().push_back(this);
}

void AudioListener::onDisable() { forget(this); }

AudioListener::~AudioListener() { forget(this); }

void AudioListener::reflect(TypeBuilder<AudioListener>&) {}

}  // namespace engine
