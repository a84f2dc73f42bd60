#include "engine/audio/audio_system.h"

#include "engine/audio/audio_listener.h"
#include "engine/audio/mixer.h"
#include "engine/core/object.h"
#include "engine/core/log.h"

namespace engine::audio {

AudioSystem::AudioSystem(World& world, bool withDevice) : world_(world) {
    world_.addSystem(this);
    // A device that is already open is used but not owned, so the destructor leaves it open.
    if (!withDevice || mixer().deviceOpen()) return;
    std::string why;
    if (mixer().openDevice(why))
        ownsDevice_ = true;
    else
        log::warning("No sound device (" + why + "); the game runs silently");
}

AudioSystem::~AudioSystem() {
    world_.removeSystem(this);
    if (ownsDevice_) mixer().closeDevice();
}

void AudioSystem::sceneUnloaded() { mixer().stopSourceless(world_.number()); }

void AudioSystem::frameUpdate(float) {
    AudioListener* l = AudioListener::current(world_);
    if (!l) {
        mixer().refresh(world_.number());
        return;
    }
    const Object& o = l->object();
    const Listener ears{o.position(), o.rotation() * vec::right, o.rotation() * vec::forward};
    mixer().refresh(world_.number(), &ears);
}

}  // namespace engine::audio
