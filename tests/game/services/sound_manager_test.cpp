// The sound manager's limiter.
#include <gtest/gtest.h>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "game/services/SoundManager.h"
#include "tests/support/battle_world.h"

using namespace Vexhold;
using engine::Object;

namespace {

// Fills the sound manager with child objects and checks when it refuses a new sound. Each playing
// sound is a child named after its clip, so plain named objects stand in for sounds and the child
// count tells whether one was added. The limits are on the total, on copies of one clip and, for
// slap hits, a lower total.
class Limiter : public testing_support::BattleWorld {
protected:
    Limiter() {
        Object& o = world.createObject("SoundManager");
        o.addComponent<engine::AudioSource>();
        sm = &o.addComponent<SoundManager>();
        clip = engine::content().load<engine::AudioClip>("Sounds/slap 1");
        other = engine::content().load<engine::AudioClip>("Sounds/slap 2");
        // The manager is started before any test asks it for a sound.
        step();
    }
    // Tops the children up to n and adds none if that many exist already.
    void children(size_t n, const std::string& name) {
        while (sm->object().childCount() < n) world.createObject(name, &sm->object());
    }
    size_t count() const { return sm->object().childCount(); }
    SoundManager* sm = nullptr;
    std::shared_ptr<const engine::AudioClip> clip, other;
};

TEST_F(Limiter, TotalLimitIsCheckedBeforeTheNewChild) {
    ASSERT_TRUE(clip);
    // The filler name differs from the clip's, so only the total limit can refuse here.
    children(10, "filler");
    sm->sound_and_kill(clip);
    EXPECT_EQ(count(), 11u);  // exactly 10 existed: it plays
    sm->sound_and_kill(clip);
    EXPECT_EQ(count(), 11u);  // 11: refused
}

TEST_F(Limiter, AtMostFourCopiesOfOneClip) {
    // Copies are counted by name, so these three silent objects take three of the four places.
    children(3, clip->name());
    sm->sound_and_kill(clip);
    EXPECT_EQ(count(), 4u);
    sm->sound_and_kill(clip);
    EXPECT_EQ(count(), 4u);  // 4 like it: refused
    sm->sound_and_kill(other);
    EXPECT_EQ(count(), 5u);  // another clip still plays
    EXPECT_EQ(sm->object().child(4)->name(), other->name());
}

// A blow is heard from where it lands, through the same limits.
TEST_F(Limiter, APlacedSoundStandsWhereItWasAskedFor) {
    children(3, clip->name());
    sm->sound_and_kill(clip, {12, 0, -4});
    ASSERT_EQ(count(), 4u);
    auto* s = sm->object().child(3)->getComponent<engine::AudioSource>();
    ASSERT_NE(s, nullptr);
    EXPECT_TRUE(s->spatial);
    // The clip plays at full volume out to the manager's own reach, not a distance set by the
    // clip.
    EXPECT_EQ(s->minDistance, sm->hitSoundReach);
    EXPECT_EQ(sm->object().child(3)->position(), engine::Vec3(12, 0, -4));
    EXPECT_TRUE(s->isPlaying());
    sm->sound_and_kill(clip, {0, 0, 0});
    EXPECT_EQ(count(), 4u);  // four like it: refused
}

TEST_F(Limiter, SoundChildrenGoAfterOneSecond) {
    sm->sound_and_kill(clip);
    EXPECT_EQ(count(), 1u);
    // At 60 frames a second, 55 frames are about 0.92 s and 65 are about 1.08 s, one on each side
    // of the limit.
    frames(55);
    EXPECT_EQ(count(), 1u);
    frames(10);
    EXPECT_EQ(count(), 0u);
}

TEST_F(Limiter, SlapHitsStopAtFiveChildrenAndMuteTouchesOnlyTheFirstChild) {
    sm->clipSlapHits = {clip};
    // Five children are still far from the general limit, so the refusal comes from the slap hits'
    // own one.
    children(5, "filler");
    sm->soundSlapHit();
    EXPECT_EQ(count(), 5u);
    // The first child is the one that muting switches, by turning its audio source off and on.
    auto& music = sm->object().child(0)->addComponent<engine::AudioSource>();
    sm->Onclick_Mute(true);
    EXPECT_FALSE(music.enabled());
    sm->Onclick_Mute(false);
    EXPECT_TRUE(music.enabled());
}

}  // namespace
