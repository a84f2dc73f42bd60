#pragma once
// The ears of the scene, usually on the main camera: sources marked spatial are panned and
// quietened by where they stand from the first enabled listener on an active object.
// Registered as "AudioListener".
#include "engine/core/component.h"

namespace engine {

template <class T>
class TypeBuilder;

class AudioListener : public Component {
public:
    // The listener that hears the scene of `world` now, or null.
    static AudioListener* current(const World& world);
    void onEnable() override;
    void onDisable() override;
    ~AudioListener() override;
    static void reflect(TypeBuilder<AudioListener>& t);
};

}  // namespace engine
