// Registers this module's types and installs its systems into the application.
#include "engine/app/app.h"
#include "engine/app/driver.h"
#include "engine/app/modules.h"
#include "engine/audio/audio.h"
#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_listener.h"
#include "engine/audio/audio_source.h"
#include "engine/audio/audio_system.h"
#include "engine/audio/mixer.h"
#include "engine/content/content.h"

namespace engine::audio {

namespace {
// Content gets null plus a text in `error` when a clip cannot be read, and puts the file name in
// front of that text in its log line.
std::shared_ptr<Asset> loadClip(const std::string& file, std::string& error) { return AudioClip::fromFile(file, error); }

bool stepAudio(const Json&, Driver& d) {
    // One copy of the limiter's figures is taken first, so the five printed values belong to the
    // same reading.
    const Limiter::Stats l = mixer().limiterStats();
    d.print({{"playing", Audio::playingCount()},
             {"clips", Audio::playingClipNames()},
             {"heard", mixer().heardCount()},
             {"volume", Audio::volume()},
             {"device", Audio::deviceOpen()},
             {"limiter", {{"frames", l.frames}, {"fullScaleIn", l.fullScaleIn}, {"fullScaleOut", l.fullScaleOut},
                          {"limitedFrames", l.limitedFrames}, {"peakIn", l.peakIn}}}});
    return true;
}
}  // namespace

void registerTypes() {
    registry().add<AudioSource>("AudioSource");
    registry().add<AudioListener>("AudioListener");
    // Content looks loaders up by the exact extension, dot included and case kept, so a file
    // ending in ".WAV" would not find this one.
    content().registerFileType(".wav", loadClip);
    content().registerFileType(".ogg", loadClip);
    Driver::addStep("audio", stepAudio);
}

void install(App& app) {
    const bool mute = app.options().mute;
    // The option is passed on when it is false too, so the mute state is set by every install.
    Audio::setMuted(mute);
    // Headless and muted runs never open a device; sounds still keep their time.
    app.own<AudioSystem>(app.world(), !app.headless() && !mute);
}

}  // namespace engine::audio
