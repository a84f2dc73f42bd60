// Playback on a real SDL_mixer device (SDL's dummy driver, so no sound card is needed):
// the mixer's channels follow what the device plays, and volumes reach the device.
#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_mixer.h>

#include <cstdlib>
#include <filesystem>

#include "engine/audio/audio_system.h"
#include "engine/audio/mixer.h"
#include "tests/engine/audio/audio_test_support.h"

using namespace engine;
using testing_support::tone;

namespace {

// Plays sources through the global mixer and asks SDL_mixer itself what its channels are doing, so
// the engine's view and the device's are checked against each other. The fixture opens the device
// before each test and closes it afterwards, since the mixer outlives the test. Further down, a
// fixture that opens nothing covers a missing sound card, where sounds are only timed.
class DeviceTest : public testing_support::AudioTest {
protected:
    // The 0 passed to setenv keeps a driver already chosen in the environment. GoogleTest calls
    // TearDown even after a skip here, so closeDevice also runs when opening failed.
    void SetUp() override {
        ::setenv("SDL_AUDIODRIVER", "dummy", 0);
        std::string why;
        if (!audio::mixer().openDevice(why)) GTEST_SKIP() << "no audio device: " << why;
    }
    void TearDown() override { audio::mixer().closeDevice(); }

    // The device channels that are playing, with their volumes.
    static std::vector<int> deviceVolumes() {
        std::vector<int> v;
        // Mix_Playing also counts paused channels, hence the second check, and a volume of -1 asks
        // without changing anything. Results come in channel order, which the exact comparisons
        // below rely on.
        for (int i = 0; i < Audio::channelCount(); ++i)
            if (Mix_Playing(i) && !Mix_Paused(i)) v.push_back(Mix_Volume(i, -1));
        return v;
    }
};

TEST_F(DeviceTest, SourcesPlayOnDeviceChannels) {
    ASSERT_TRUE(Audio::deviceOpen());
    AudioSource& s = source(tone(2));
    s.play();
    s.playOneShot(tone(2));
    EXPECT_TRUE(s.isPlaying());
    EXPECT_EQ(s.playingCount(), 2);
    EXPECT_EQ(deviceVolumes().size(), 2u);
    s.pause();
    EXPECT_FALSE(s.isPlaying());
    EXPECT_TRUE(deviceVolumes().empty());
    s.unPause();
    EXPECT_EQ(deviceVolumes().size(), 2u);
    s.stop();
    EXPECT_FALSE(s.isPlaying());
    EXPECT_TRUE(deviceVolumes().empty());
}

TEST_F(DeviceTest, ShortClipEndsWhenTheDeviceHasPlayedIt) {
    AudioSource& s = source(tone(0.05f));
    s.play();
    // The game clock does not move here: only the device can end the sound.
    for (int i = 0; i < 300 && s.isPlaying(); ++i) SDL_Delay(10);
    EXPECT_FALSE(s.isPlaying());
}

TEST_F(DeviceTest, OggClipPlaysOnTheDevice) {
    std::string error;
    auto ogg = AudioClip::fromFile((std::filesystem::path(__FILE__).parent_path() / "fixtures" / "tone.ogg").string(), error);
    ASSERT_TRUE(ogg) << error;
    AudioSource& s = source(ogg, true);
    s.play();
    EXPECT_EQ(deviceVolumes().size(), 1u);
    EXPECT_TRUE(logs.lines.empty());
}

TEST_F(DeviceTest, GlobalVolumeSourceVolumeAndMuteMeetOnTheDevice) {
    audio::AudioSystem system(world, false);
    AudioSource& s = source(tone(2), true);
    s.volume = 0.5f;
    s.play();
    s.playOneShot(tone(2), 0.5f);
    // SDL_mixer's full volume is 128: the clip gets 128 * 0.5 = 64, and the one-shot's own 0.5
    // halves that to 32.
    EXPECT_EQ(deviceVolumes(), (std::vector<int>{64, 32}));
    Audio::setVolume(0.5f);  // every channel at once
    EXPECT_EQ(deviceVolumes(), (std::vector<int>{32, 16}));
    s.volume = 1;  // followed at the next frame
    frames(1);
    EXPECT_EQ(deviceVolumes(), (std::vector<int>{64, 32}));
    s.mute = true;
    frames(1);
    // Two zeros, not an empty list: muted sounds keep playing on their channels.
    EXPECT_EQ(deviceVolumes(), (std::vector<int>{0, 0}));
    // No frame runs after this, so the final 64 and 32 show that the global mute calls also pick
    // up the source's current mute.
    s.mute = false;
    Audio::setMuted(true);
    EXPECT_EQ(deviceVolumes(), (std::vector<int>{0, 0}));
    Audio::setMuted(false);
    EXPECT_EQ(deviceVolumes(), (std::vector<int>{64, 32}));
}

TEST_F(DeviceTest, ClosingTheDeviceStopsItsSoundsAndLaterOnesKeepTime) {
    AudioSource& s = source(tone(0.5f));
    s.play();
    audio::mixer().closeDevice();
    EXPECT_FALSE(s.isPlaying());
    s.play();  // no device now: timed
    EXPECT_TRUE(s.isPlaying());
    // 31 frames of 1/60 s are about 0.517 s, just past the clip's 0.5 s.
    frames(31);
    EXPECT_FALSE(s.isPlaying());
}

}  // namespace

namespace {

class AudioSystemTest : public testing_support::AudioTest {};

TEST_F(AudioSystemTest, NoSoundCardIsOneLogLineAndTheGameGoesOnSilently) {
    const char* was = std::getenv("SDL_AUDIODRIVER");
    // Copied because the setenv below may invalidate the pointer getenv returned.
    const std::string saved = was ? was : "";
    ::setenv("SDL_AUDIODRIVER", "no such driver", 1);
    {
        audio::AudioSystem system(world, true);
        EXPECT_FALSE(Audio::deviceOpen());
        ASSERT_EQ(logs.lines.size(), 1u);
        EXPECT_EQ(logs.lines[0].level, log::Level::Warning);
        EXPECT_NE(logs.lines[0].text.find("No sound device"), std::string::npos);
        AudioSource& s = source(tone(0.5f));
        s.play();
        s.playOneShot(tone(0.2f));
        // After 20 frames (0.33 s) the 0.2 s one-shot is over and the clip is not; 12 more make
        // 0.53 s, past its end.
        frames(20);
        EXPECT_EQ(s.playingCount(), 1);
        frames(12);
        EXPECT_FALSE(s.isPlaying());
        EXPECT_EQ(logs.lines.size(), 1u);  // nothing per sound
    }
    if (was)
        ::setenv("SDL_AUDIODRIVER", saved.c_str(), 1);
    else
        ::unsetenv("SDL_AUDIODRIVER");
}

}  // namespace
