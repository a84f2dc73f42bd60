#pragma once
// A sound emitter on a scene object: its own clip (play, stop, pause, loop) and any
// number of overlapping one-shots. A spatial source is panned and quietened by where it
// stands from the scene's AudioListener; others are heard at their own volume wherever
// they are. Disabling the source, or its object, cuts all its sounds.
#include <memory>

#include "engine/audio/audio_clip.h"
#include "engine/audio/mixer.h"
#include "engine/core/component.h"

namespace engine {

template <class T>
class TypeBuilder;

class AudioSource final : public Component {
public:
    std::shared_ptr<const AudioClip> clip;
    float volume = 1;  // 0..1
    bool loop = false;
    bool playOnAwake = true;  // plays `clip` whenever the source becomes enabled
    bool mute = false;
    bool spatial = false;     // placed in the scene for the listener
    float minDistance = 5;    // spatial: full volume up to this far from the listener
    float maxDistance = 120;  // spatial: silent from this far on

    // Starts `clip` from its beginning (restarting it when it plays already).
    void play();
    // Stops the clip and every one-shot of this source.
    void stop();
    void pause();
    void unPause();
    // The clip or any one-shot of this source is sounding (paused sounds are not).
    bool isPlaying() const;
    // Plays `c` once over whatever this source plays already.
    void playOneShot(const std::shared_ptr<const AudioClip>& c, float volumeScale = 1);
    // How many sounds of this source are sounding now.
    int playingCount() const;
    // Some sound of this source is on the device now (a crowd's loops keep time unheard).
    bool isHeard() const;

    void onEnable() override;
    void onDisable() override;
    void onDestroy() override;

    static void reflect(TypeBuilder<AudioSource>& t);

private:
    friend class audio::Mixer;
    audio::Voice main_;
    int voices_ = 0;  // the mixer's voices of this source, so stopping a silent one costs nothing
};

}  // namespace engine
