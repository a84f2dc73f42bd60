/*
 * Passes global sound settings and queries straight to the one shared mixer and keeps no state
 * here, so a change reaches the channels already in use as well as later sounds.
 */
#include "engine/audio/audio.h"

#include "engine/audio/mixer.h"

namespace engine {

void Audio::setVolume(float v) { audio::mixer().setMasterVolume(v); }
float Audio::volume() { return audio::mixer().masterVolume(); }
void Audio::setMuted(bool m) { audio::mixer().setMuted(m); }
bool Audio::muted() { return audio::mixer().muted(); }
bool Audio::deviceOpen() { return audio::mixer().deviceOpen(); }
int Audio::playingCount() { return audio::mixer().playingCount(); }
std::vector<std::string> Audio::playingClipNames() { return audio::mixer().playingClipNames(); }
int Audio::channelCount() { return audio::Mixer::kChannels; }

}  // namespace engine
