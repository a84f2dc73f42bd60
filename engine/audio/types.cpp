/*
 * Makes the audio components known to the registry and hands the content index one loader for both
 * clip formats; call it before content that uses either is loaded.
 */
#include "engine/audio/types.h"

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_listener.h"
#include "engine/audio/audio_source.h"
#include "engine/content/content.h"

namespace engine::audio {

namespace {
std::shared_ptr<Asset> loadClip(const std::string& file, std::string& error) { return AudioClip::fromFile(file, error); }
}  // namespace

void registerTypes() {
    registry().add<AudioSource>("AudioSource");
    registry().add<AudioListener>("AudioListener");
    content().registerFileType(".wav", loadClip);
    content().registerFileType(".ogg", loadClip);
}

}  // namespace engine::audio
