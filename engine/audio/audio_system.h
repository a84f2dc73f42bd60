#pragma once
// Plugs the mixer into a world's frame: each frame finished channels are freed and playing
// ones follow their source's volume and mute flag; a scene unload stops the world's
// voices that no source holds. Owns the device while it lives.
#include "engine/core/world.h"

namespace engine::audio {

class AudioSystem : public System {
public:
    // Opens the sound device when `withDevice`; a failure is logged once and the game
    // goes on silently.
    AudioSystem(World& world, bool withDevice);
    ~AudioSystem() override;
    AudioSystem(const AudioSystem&) = delete;
    AudioSystem& operator=(const AudioSystem&) = delete;

    void frameUpdate(float dt) override;
    void sceneUnloaded() override;

private:
    World& world_;
    bool ownsDevice_ = false;
};

}  // namespace engine::audio
