// Registers this module's types and installs its systems into the application.
#include "engine/app/app.h"
#include "engine/app/driver.h"
#include "engine/app/modules.h"
#include "engine/audio/audio.h"
#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/audio/audio_system.h"
#include "engine/content/content.h"

namespace engine::audio {

namespace {
std::shared_ptr<Asset> loadClip(const std::string& file, std::string& error) { return AudioClip::fromFile(file, error); }

bool stepAudio(const Json&, Driver& d) {
    d.print({{"playing", Audio::playingCount()},
             {"clips", Audio::playingClipNames()},
             {"volume", Audio::volume()},
             {"device", Audio::deviceOpen()}});
    return true;
}
}  // namespace

void registerTypes() {
    registry().add<AudioSource>("AudioSource");
    content().registerFileType(".wav", loadClip);
    content().registerFileType(".ogg", loadClip);
    Driver::addStep("audio", stepAudio);
}

void install(App& app) {
    const bool mute = app.options().mute;
    Audio::setMuted(mute);
    // Headless and muted runs never open a device; sounds still keep their time.
    app.own<AudioSystem>(app.world(), !app.headless() && !mute);
}

}  // namespace engine::audio
