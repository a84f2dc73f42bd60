// What keeps a crowded mix in bounds: the master limiter, sounds placed for the listener,
// the cap on copies of one loop heard at once, and one-shots before loops.
#include <gtest/gtest.h>

#include <SDL_mixer.h>

#include <cmath>
#include <cstdlib>
#include <vector>

#include "engine/audio/audio_listener.h"
#include "engine/audio/audio_system.h"
#include "engine/audio/limiter.h"
#include "engine/audio/mixer.h"
#include "engine/audio/spatial.h"
#include "tests/engine/audio/audio_test_support.h"

using namespace engine;
using testing_support::tone;

namespace {

std::vector<int16_t> stereoSine(float amplitude, size_t frames) {
    std::vector<int16_t> s(frames * 2);
    for (size_t f = 0; f < frames; ++f)
        s[2 * f] = s[2 * f + 1] = static_cast<int16_t>(std::lround(amplitude * 32767 * std::sin(f * 2 * M_PI * 220 / 44100)));
    return s;
}

TEST(MasterLimiter, NeverLetsASamplePastItsCeilingAndLeavesQuietSoundAsItIs) {
    audio::Limiter loud(44100, 2.4f, 0.89f);
    std::vector<int16_t> s = stereoSine(1.f, 44100);  // full scale before the make-up even
    loud.process(s.data(), 44100);
    int16_t peak = 0;
    for (int16_t v : s) peak = std::max<int16_t>(peak, static_cast<int16_t>(std::abs(v)));
    EXPECT_LE(peak, std::lround(0.89f * 32768));
    EXPECT_GT(peak, static_cast<int16_t>(0.85f * 32768));  // turned down to the ceiling, not below
    EXPECT_EQ(loud.stats().fullScaleOut, 0u);
    EXPECT_GT(loud.stats().fullScaleIn, 0u);
    EXPECT_GT(loud.stats().limitedFrames, 0u);

    audio::Limiter quiet(44100, 2.f, 0.89f);
    std::vector<int16_t> q = stereoSine(0.2f, 4410);
    const std::vector<int16_t> original = q;
    quiet.process(q.data(), 4410);
    for (size_t i = 0; i < q.size(); ++i) EXPECT_NEAR(q[i], 2 * original[i], 1) << i;
    EXPECT_EQ(quiet.stats().limitedFrames, 0u);
}

TEST(MasterLimiter, RecoversAfterALoudBurst) {
    audio::Limiter l(44100, 1.f, 0.89f, 0.1f);
    std::vector<int16_t> burst = stereoSine(1.f, 4410);
    l.process(burst.data(), 4410);
    EXPECT_LT(l.gain(), 0.95f);
    std::vector<int16_t> silence(2 * 44100, 0);
    l.process(silence.data(), 44100);  // ten release times
    EXPECT_GT(l.gain(), 0.999f);
}

TEST(Spatial, PansByDirectionAndFadesWithDistance) {
    const audio::Listener ears{{0, 0, 0}, {1, 0, 0}, {0, 0, 1}};
    struct Case {
        Vec3 at;
        float angle, gain;
    };
    const Case cases[] = {
        {{0, 0, 4}, 0, 1},      // ahead, within the near distance
        {{8, 0, 0}, 90, 0.5f},  // right, twice the near distance: half as loud
        {{0, 0, -16}, 180, 0.25f},
        {{-4, 0, 0}, 270, 1},
        {{0, 0, 100}, 0, 0},    // past the far distance: silent
    };
    for (const Case& c : cases) {
        const audio::Placement p = audio::place(ears, c.at, 4, 100);
        EXPECT_NEAR(p.angle, c.angle, 0.01f) << c.at.x << "," << c.at.z;
        EXPECT_NEAR(p.gain, c.gain, 0.01f) << c.at.x << "," << c.at.z;
    }
}

class MixBounds : public testing_support::AudioTest {
protected:
    void SetUp() override {
        ::setenv("SDL_AUDIODRIVER", "dummy", 0);
        std::string why;
        if (!audio::mixer().openDevice(why)) GTEST_SKIP() << "no audio device: " << why;
    }
    void TearDown() override { audio::mixer().closeDevice(); }
    AudioSource& at(Vec3 p, const std::shared_ptr<const AudioClip>& clip, bool loop) {
        AudioSource& s = source(clip, loop);
        s.object().setPosition(p);
        s.spatial = true;
        s.minDistance = 2;
        return s;
    }
};

// A crowd's footsteps: every unit's loop keeps its time, the nearest few are heard.
TEST_F(MixBounds, OnlyTheNearestCopiesOfALoopAreHeard) {
    audio::AudioSystem system(world, false);
    Object& ears = world.createObject("Ears");
    ears.addComponent<AudioListener>();
    auto steps = tone(1, "steps");
    std::vector<AudioSource*> crowd;
    for (int i = 0; i < 12; ++i) {
        crowd.push_back(&at({0, 0, 40.f - 3.f * static_cast<float>(i)}, steps, true));
        crowd.back()->play();
    }
    frames(2);
    for (AudioSource* s : crowd) EXPECT_TRUE(s->isPlaying());
    EXPECT_EQ(audio::mixer().heardCount(), audio::Mixer::kLoopCopiesHeard);
    // The heard ones are the nearest: the last made stand nearest the listener.
    for (size_t i = 0; i < crowd.size(); ++i)
        EXPECT_EQ(crowd[i]->isHeard(), i >= crowd.size() - audio::Mixer::kLoopCopiesHeard) << "copy " << i;
    // A heard copy stops: the next nearest takes its place.
    crowd.back()->stop();
    frames(1);
    EXPECT_EQ(audio::mixer().heardCount(), audio::Mixer::kLoopCopiesHeard);
    EXPECT_TRUE(crowd[crowd.size() - 1 - audio::Mixer::kLoopCopiesHeard]->isHeard());
}

// A blow is heard even when every device channel carries a loop.
TEST_F(MixBounds, AOneShotTakesTheChannelOfTheFarthestLoop) {
    audio::AudioSystem system(world, false);
    world.createObject("Ears").addComponent<AudioListener>();
    std::vector<AudioSource*> loops;
    for (int i = 0; i < audio::Mixer::kDeviceChannels; ++i) {
        // A clip of its own each, so the copy cap does not apply.
        loops.push_back(&at({0, 0, 5.f + static_cast<float>(i)}, tone(1, "loop"), true));
        loops.back()->play();
    }
    frames(1);
    EXPECT_EQ(audio::mixer().heardCount(), audio::Mixer::kDeviceChannels);
    AudioSource& blow = at({0, 0, 3}, nullptr, false);
    blow.playOneShot(tone(0.5f, "blow"));
    EXPECT_EQ(audio::mixer().heardCount(), audio::Mixer::kDeviceChannels);
    EXPECT_TRUE(blow.isHeard());
    EXPECT_FALSE(loops.back()->isHeard());
    for (AudioSource* s : loops) EXPECT_TRUE(s->isPlaying());  // the farthest loop still keeps its time
}

}  // namespace
