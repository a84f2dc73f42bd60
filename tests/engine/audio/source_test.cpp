// Audio sources without a sound device: playback lasts the clip's length in unscaled
// time, one-shots overlap, and anything that switches the source off silences it.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include "engine/content/content.h"
#include "tests/engine/audio/audio_test_support.h"
#include "tests/support/temp_dir.h"

using namespace engine;
using testing_support::tone;

namespace {

class SourceTest : public testing_support::AudioTest {
protected:
    SourceTest() { EXPECT_FALSE(Audio::deviceOpen()); }
};

TEST_F(SourceTest, PlayLastsTheClipLengthInUnscaledTime) {
    AudioSource& s = source(tone(0.5f));
    EXPECT_FALSE(s.isPlaying());
    s.play();
    EXPECT_TRUE(s.isPlaying());
    // A paused game does not hold sounds.
    world.clock().timeScale = 0;
    frames(29);  // 0.483 s
    EXPECT_TRUE(s.isPlaying());
    frames(2);  // 0.517 s
    EXPECT_FALSE(s.isPlaying());
    EXPECT_EQ(Audio::playingCount(), 0);
}

TEST_F(SourceTest, PlayAgainRestartsTheClip) {
    AudioSource& s = source(tone(0.5f));
    s.play();
    frames(20);
    s.play();
    frames(20);  // 0.67 s after the first start, 0.33 s after the second
    EXPECT_TRUE(s.isPlaying());
    EXPECT_EQ(s.playingCount(), 1);
}

TEST_F(SourceTest, StopEndsEverySoundOfTheSourceAtOnce) {
    AudioSource& s = source(tone(1));
    AudioSource& other = source(tone(1));
    s.play();
    s.playOneShot(tone(1));
    other.play();
    s.stop();
    EXPECT_FALSE(s.isPlaying());
    EXPECT_TRUE(other.isPlaying());
    EXPECT_EQ(Audio::playingCount(), 1);
}

// Sources keep count of their sounds so that stopping a silent one costs nothing: the count
// must follow restarts, sounds that end by themselves and sounds taken to make room.
TEST_F(SourceTest, StopStillFindsEverySoundAfterRestartsEndingsAndEvictions) {
    AudioSource& a = source(tone(0.1f));
    AudioSource& b = source(tone(5));
    a.play();
    a.play();  // restarted: one voice, not two
    frames(12);  // 0.2 s: over by itself
    EXPECT_FALSE(a.isPlaying());
    a.stop();
    b.play();
    b.stop();
    EXPECT_FALSE(b.isPlaying());

    const int n = Audio::channelCount();
    auto hit = tone(static_cast<float>(n) / 60 + 1);  // still sounding when the last one starts
    a.playOneShot(hit);  // the oldest sound of a full mixer
    frames(1);
    a.playOneShot(hit);
    frames(1);
    for (int i = 2; i < n; ++i) {
        source().playOneShot(hit);
        frames(1);
    }
    EXPECT_EQ(Audio::playingCount(), n);
    b.playOneShot(hit);  // takes the place of a's first one-shot
    EXPECT_EQ(a.playingCount(), 1);
    a.stop();
    EXPECT_EQ(a.playingCount(), 0);
    EXPECT_EQ(b.playingCount(), 1);
    EXPECT_EQ(Audio::playingCount(), n - 1);
}

TEST_F(SourceTest, LoopingSourceKeepsPlaying) {
    AudioSource& s = source(tone(0.25f), true);
    s.play();
    frames(120);
    EXPECT_TRUE(s.isPlaying());
}

TEST_F(SourceTest, OneShotsOverlapOnTheirOwnChannels) {
    AudioSource& s = source();
    auto shortHit = tone(0.2f), longHit = tone(0.5f);
    s.playOneShot(shortHit);
    s.playOneShot(longHit);
    s.playOneShot(shortHit);  // the same clip twice sounds twice
    EXPECT_TRUE(s.isPlaying());
    EXPECT_EQ(s.playingCount(), 3);
    EXPECT_EQ(Audio::playingCount(), 3);
    frames(18);  // 0.3 s: the short ones are over
    EXPECT_EQ(s.playingCount(), 1);
    frames(15);
    EXPECT_FALSE(s.isPlaying());
}

TEST_F(SourceTest, OneShotDoesNotCutTheSourceClip) {
    AudioSource& s = source(tone(1));
    s.play();
    frames(30);
    s.playOneShot(tone(0.1f));
    frames(12);
    EXPECT_EQ(s.playingCount(), 1);  // the clip, 0.7 s in
}

TEST_F(SourceTest, AnythingThatSwitchesTheSourceOffSilencesIt) {
    const struct {
        const char* how;
        std::function<void(World&, AudioSource&)> off;
    } cases[] = {
        {"source disabled", [](World&, AudioSource& s) { s.setEnabled(false); }},
        {"object deactivated", [](World&, AudioSource& s) { s.object().setActive(false); }},
        {"parent deactivated", [](World& w, AudioSource& s) {
             Object& parent = w.createObject("Parent");
             s.object().setParent(&parent);
             parent.setActive(false);
         }},
        {"object destroyed", [](World& w, AudioSource& s) { w.destroy(s.object()); }},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.how);
        AudioSource& s = source(tone(2), true);
        s.play();
        s.playOneShot(tone(2));
        c.off(world, s);
        frames(1);
        EXPECT_EQ(Audio::playingCount(), 0);
    }
}

TEST_F(SourceTest, DisabledSourceDoesNotStart) {
    AudioSource& s = source(tone(1));
    s.setEnabled(false);
    s.play();
    s.playOneShot(tone(1));
    EXPECT_FALSE(s.isPlaying());
    // Enabled again it plays its clip by itself (play on awake), and on request.
    s.setEnabled(true);
    EXPECT_TRUE(s.isPlaying());
}

TEST_F(SourceTest, PlayOnAwakeStartsTheClipWhenTheSourceComesToLife) {
    auto clip = tone(1);
    Object& o = world.createObject("Hello");
    o.setActive(false);
    auto& quiet = o.addComponent<AudioSource>();
    quiet.clip = clip;
    quiet.playOnAwake = false;
    auto& eager = o.addComponent<AudioSource>();
    eager.clip = clip;
    EXPECT_FALSE(eager.isPlaying());  // its object is inactive
    o.setActive(true);
    EXPECT_TRUE(eager.isPlaying());
    EXPECT_FALSE(quiet.isPlaying());
}

TEST_F(SourceTest, SourceAddedAtRunTimePlaysAOneShotAndGoesWithItsObject) {
    // How a short-lived sound object is used: made, played once, destroyed a second later.
    Object& holder = world.createObject("slap 1");
    auto& s = holder.addComponent<AudioSource>();
    s.playOneShot(tone(3));
    EXPECT_TRUE(s.isPlaying());
    world.destroy(holder, 1);
    frames(55);
    EXPECT_EQ(Audio::playingCount(), 1);
    frames(10);
    EXPECT_EQ(Audio::playingCount(), 0);  // cut off with its object, long before its end
}

TEST_F(SourceTest, ClipSetInCodeIsWhatPlayNext) {
    AudioSource& s = source(tone(0.2f, "walk"));
    s.play();
    auto run = tone(2, "run");
    s.clip = run;
    s.play();
    frames(30);
    EXPECT_TRUE(s.isPlaying());  // "run" plays; "walk" would be over
    EXPECT_EQ(s.playingCount(), 1);
}

TEST_F(SourceTest, PausedSoundHoldsItsPlaceUntilUnpaused) {
    AudioSource& s = source(tone(0.5f));
    s.play();
    frames(15);  // 0.25 s in
    s.pause();
    EXPECT_FALSE(s.isPlaying());
    frames(60);
    s.unPause();
    EXPECT_TRUE(s.isPlaying());
    frames(14);  // 0.483 s heard
    EXPECT_TRUE(s.isPlaying());
    frames(2);
    EXPECT_FALSE(s.isPlaying());
}

TEST_F(SourceTest, SourceFromContentReadsItsFieldsAndPlaysOnAwake) {
    testing_support::TempDir dir;
    std::filesystem::create_directories(dir.path / "resources" / "Sounds");
    const auto drum = tone(1);
    const auto& wav = drum->encoded();
    std::ofstream(dir.path / "resources" / "Sounds" / "drum.wav", std::ios::binary)
        .write(reinterpret_cast<const char*>(wav.data()), static_cast<std::streamsize>(wav.size()));
    std::ofstream(dir.path / "resources" / "Drummer.json") << R"({"type": "Template", "components": [
        {"type": "AudioSource", "clip": "Sounds/drum", "volume": 0.25, "loop": true, "mute": true}],
        "children": [{"name": "Quiet", "components": [{"type": "AudioSource", "clip": "Sounds/drum", "playOnAwake": false}]}]})";
    ASSERT_TRUE(content().setRoot(dir.str()));
    auto t = content().load<Template>("Drummer");
    ASSERT_TRUE(t) << (logs.lines.empty() ? "" : logs.lines[0].text);
    Object& o = instantiate(*t);
    auto* s = o.getComponent<AudioSource>();
    ASSERT_NE(s, nullptr);
    ASSERT_TRUE(s->clip);
    EXPECT_EQ(s->clip->name(), "drum");
    EXPECT_FLOAT_EQ(s->volume, 0.25f);
    EXPECT_TRUE(s->loop);
    EXPECT_TRUE(s->mute);  // muted sources still keep time
    EXPECT_TRUE(s->isPlaying());
    frames(120);
    EXPECT_TRUE(s->isPlaying());
    auto* quiet = o.findChild("Quiet")->getComponent<AudioSource>();
    ASSERT_NE(quiet, nullptr);
    EXPECT_FALSE(quiet->isPlaying());
    EXPECT_EQ(quiet->clip, s->clip);  // one clip, loaded once
    EXPECT_TRUE(logs.lines.empty());
}

TEST_F(SourceTest, FullMixerTakesTheOldestSoundButNeverALoop) {
    const int n = Audio::channelCount();
    ASSERT_GE(n, 32);  // a battle's worth of blows at once
    auto hit = tone(static_cast<float>(n) / 60 + 1);  // still sounding when the last one starts
    std::vector<AudioSource*> voices;
    AudioSource& music = source(tone(1), true);
    music.play();
    for (int i = 1; i < n; ++i) {
        voices.push_back(&source());
        voices.back()->playOneShot(hit);
        frames(1);
    }
    EXPECT_EQ(Audio::playingCount(), n);
    AudioSource& late = source();
    late.playOneShot(hit);
    EXPECT_TRUE(late.isPlaying());
    EXPECT_FALSE(voices[0]->isPlaying());  // the oldest one-shot made room
    EXPECT_TRUE(voices[1]->isPlaying());
    EXPECT_TRUE(music.isPlaying());
    EXPECT_EQ(Audio::playingCount(), n);
    EXPECT_TRUE(logs.lines.empty());
}

TEST_F(SourceTest, MixerFullOfLoopsSkipsNewSoundsQuietly) {
    auto loop = tone(1);
    std::vector<AudioSource*> loops;
    for (int i = 0; i < Audio::channelCount(); ++i) {
        loops.push_back(&source(loop, true));
        loops.back()->play();
    }
    AudioSource& late = source();
    late.playOneShot(tone(1));
    EXPECT_FALSE(late.isPlaying());
    for (AudioSource* s : loops) EXPECT_TRUE(s->isPlaying());
    EXPECT_TRUE(logs.lines.empty());
}

TEST_F(SourceTest, AWorldGoingStopsItsVoicesAndOnlyItsVoices) {
    AudioSource& here = source(tone(1), true);
    here.play();
    WorldNumber gone = 0;
    {
        World other;  // the latest world: current from here on
        gone = other.number();
        AudioSource& there = other.createObject("Speaker").addComponent<AudioSource>();
        there.playOneShot(tone(5));
        there.clip = tone(1);
        there.loop = true;
        there.play();
        // Voices no source owns: started for the current world.
        audio::mixer().play(tone(1), nullptr, 1, true);
        audio::mixer().play(tone(5), nullptr, 1, false);
        EXPECT_EQ(audio::mixer().playingCountIn(gone), 4);
        EXPECT_EQ(audio::mixer().playingCountIn(world.number()), 1);
    }
    EXPECT_EQ(audio::mixer().playingCountIn(gone), 0);
    EXPECT_TRUE(here.isPlaying());
    EXPECT_EQ(Audio::playingCount(), 1);
}

}  // namespace
