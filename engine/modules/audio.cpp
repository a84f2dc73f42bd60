// The sound module in the application: its driver step and its system.
#include "engine/app/app.h"
#include "engine/app/driver.h"
#include "engine/audio/audio.h"
#include "engine/audio/audio_system.h"
#include "engine/audio/mixer.h"
#include "engine/modules/installers.h"

namespace engine::modules {

using namespace engine::audio;

namespace {
bool stepAudio(const Json&, Driver& d) {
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

void addAudioSteps() { Driver::addStep("audio", stepAudio); }

void installAudio(App& app) {
    const bool mute = app.options().mute;
    Audio::setMuted(mute);
    // Headless and muted runs never open a device; sounds still keep their time.
    app.own<AudioSystem>(app.world(), !app.headless() && !mute);
}

}  // namespace engine::modules
