/*
 * Turns component calls into requests to the shared mixer, which holds the voices and knows this
 * source as their owner. Only the voice of the source's own clip is remembered here; one-shots are
 * reached through the owner alone. Enabling may start the clip, and disabling or destroying stops
 * everything.
 */
#include "engine/audio/audio_source.h"

#include "engine/content/registry.h"

namespace engine {

void AudioSource::play() {
    if (!isActiveAndEnabled()) return;
    // Ends only the previous run of the clip and leaves one-shots sounding; a voice already
    // replaced is ignored by its serial.
    audio::mixer().stop(main_);
    main_ = {};
    if (clip) main_ = audio::mixer().play(clip, this, 1.f, loop);
}

void AudioSource::stop() {
    audio::mixer().stopAllOf(*this);
    main_ = {};
}

void AudioSource::pause() { audio::mixer().setPausedAllOf(*this, true); }

void AudioSource::unPause() { audio::mixer().setPausedAllOf(*this, false); }

bool AudioSource::isPlaying() const { return audio::mixer().playingCountOf(*this) > 0; }

int AudioSource::playingCount() const { return audio::mixer().playingCountOf(*this); }

bool AudioSource::isHeard() const { return audio::mixer().heardCountOf(*this) > 0; }

void AudioSource::playOneShot(const std::shared_ptr<const AudioClip>& c, float volumeScale) {
    if (!c || !isActiveAndEnabled()) return;
    // The voice is not kept, so a one-shot cannot be stopped by itself, only with all sounds of
    // the source.
    audio::mixer().play(c, this, volumeScale, false);
}

void AudioSource::onEnable() {
    if (playOnAwake && clip) play();
}

void AudioSource::onDisable() { stop(); }

void AudioSource::onDestroy() { stop(); }

void AudioSource::reflect(TypeBuilder<AudioSource>& t) {
    t.field("clip", &AudioSource::clip)
        .field("volume", &AudioSource::volume)
        .field("loop", &AudioSource::loop)
        .field("playOnAwake", &AudioSource::playOnAwake)
        .field("mute", &AudioSource::mute)
        .field("spatial", &AudioSource::spatial)
        .field("minDistance", &AudioSource::minDistance)
        .field("maxDistance", &AudioSource::maxDistance)
        .method("play", &AudioSource::play)
        .method("stop", &AudioSource::stop)
        .method("pause", &AudioSource::pause)
        .method("unPause", &AudioSource::unPause);
}

}  // namespace engine
