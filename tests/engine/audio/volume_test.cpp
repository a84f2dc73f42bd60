// Global volume and mute, the --mute run, and the driver's audio step.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/app/app.h"
#include "engine/app/driver.h"
#include "tests/engine/audio/audio_test_support.h"

using namespace engine;
using testing_support::tone;

namespace {

// Checks that global volume and mute change what is heard but not how long a sound plays, and that
// the driver can report the audio state. Fixture tests make sources through source() and step time
// with frames(); the app test builds its own App and steps that world by hand. Volume and mute are
// reached through static calls on Audio, so a test outside the fixture has to put back what it
// changes.
class VolumeTest : public testing_support::AudioTest {};

TEST_F(VolumeTest, GlobalVolumeReadsBackClampedToZeroToOne) {
    // NaN has its own row because it fails every ordered comparison, so a simple clamp can let it
    // through. It must read back as 0.
    const struct {
        float set, read;
    } cases[] = {
        {0.5f, 0.5f}, {0.f, 0.f}, {1.f, 1.f}, {-0.25f, 0.f}, {3.f, 1.f}, {std::numeric_limits<float>::quiet_NaN(), 0.f},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.set);
        Audio::setVolume(c.set);
        EXPECT_EQ(Audio::volume(), c.read);
    }
}

TEST_F(VolumeTest, SilenceKeepsTime) {
    // A sound nobody hears still lasts its length, so code waiting for it behaves the same.
    Audio::setVolume(0);
    AudioSource& s = source(tone(0.5f));
    s.play();
    EXPECT_TRUE(s.isPlaying());
    frames(31);
    EXPECT_FALSE(s.isPlaying());
}

TEST(AudioAppTest, MuteOptionSilencesAHeadlessRunThatStillKeepsTime) {
    log::setConsole(false);
    AppOptions options;
    options.headless = true;
    options.mute = true;
    {
        // The inner block destroys the App before mute is put back.
        App app(options);
        audio::registerTypes();
        modules::installAudio(app);
        EXPECT_TRUE(Audio::muted());
        EXPECT_FALSE(Audio::deviceOpen());
        Object& o = app.world().createObject("Speaker");
        auto& s = o.addComponent<AudioSource>();
        s.playOneShot(testing_support::tone(0.5f));
        app.world().frame(0.25f);
        EXPECT_TRUE(s.isPlaying());
        // The total is now 0.55 s, past the 0.5 s clip; after the first step it was only 0.25 s.
        app.world().frame(0.3f);
        EXPECT_FALSE(s.isPlaying());
    }
    Audio::setMuted(false);
    log::setConsole(true);
}

TEST_F(VolumeTest, DriverAudioStepPrintsPlayingCountClipsAndVolume) {
    AudioSource& s = source(tone(1, "hum"), true);
    s.play();
    // The one-shot plays beside the source's own clip, so one source accounts for the count of 2
    // and both clip names below.
    s.playOneShot(tone(1, "beep"));
    Audio::setVolume(0.5f);
    modules::addAudioSteps();
    Driver d;
    std::string error;
    ASSERT_TRUE(d.loadText("{\"do\": \"audio\"}\n", "audio.steps", error)) << error;
    // Only beforeFrame() is captured, since the whole output is then parsed as a single JSON
    // document.
    testing::internal::CaptureStdout();
    d.beforeFrame();
    const std::string out = testing::internal::GetCapturedStdout();
    JsonError err;
    auto doc = parseJson(out, "out", err);
    ASSERT_TRUE(doc) << out;
    EXPECT_EQ(doc->root["playing"], 2);
    EXPECT_EQ(doc->root["clips"], Json::array({"hum", "beep"}));
    EXPECT_EQ(doc->root["volume"], 0.5);
    EXPECT_EQ(d.exitCode(), 0);
}

}  // namespace
