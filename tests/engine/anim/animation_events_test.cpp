// Animation events: when they fire, whom they reach, and calls that pull the rug.
#include <gmock/gmock.h>

#include "tests/engine/anim/anim_test_support.h"

using namespace engine;
using namespace engine::anim;
using anim_testing::BeatCounter;
using anim_testing::EventProbe;

namespace {

class AnimEvents : public anim_testing::AnimTest {};

struct LoopCase {
    const char* name;
    float dt;
    int frames;
    std::vector<std::string> expected;  // the calls, in order
};
// GoogleTest finds this by name and prints the case's name instead of its raw bytes.
void PrintTo(const LoopCase& c, std::ostream* os) { *os << c.name; }

class AnimEventLoops : public AnimEvents, public ::testing::WithParamInterface<LoopCase> {};

// "beat" is a looping second with "tick" at 0 and "beat" at 0.5.
TEST_P(AnimEventLoops, FireOnceEachTimeTheClipPassesTheirTime) {
    const LoopCase& c = GetParam();
    makeUnit(oneState("Clips/beat"));
    frames(c.frames, c.dt);
    EXPECT_THAT(*probe->journal, ::testing::ElementsAreArray(c.expected)) << c.name;
}

// A frame covers its start time but not its end time. Four frames of 0.125 end exactly at 0.5 and
// leave the beat to the fifth. Four frames of 0.3 reach 1.2 and pass 0, 0.5 and 1. A single frame
// of 3.2 passes ticks at 0, 1, 2 and 3 and beats at 0.5, 1.5 and 2.5, and must report them in time
// order.
INSTANTIATE_TEST_SUITE_P(
    Beat, AnimEventLoops,
    ::testing::Values(
        LoopCase{"start of the clip", 0.125f, 1, {"tick"}},
        LoopCase{"just before the beat", 0.125f, 4, {"tick"}},
        LoopCase{"the frame that reaches the beat", 0.125f, 5, {"tick", "beat"}},
        LoopCase{"three loops in small frames", 0.125f, 24, {"tick", "beat", "tick", "beat", "tick", "beat"}},
        LoopCase{"a frame over the loop boundary", 0.3f, 4, {"tick", "beat", "tick"}},
        LoopCase{"one long frame over several loops", 3.2f, 1, {"tick", "beat", "tick", "beat", "tick", "beat", "tick"}}),
    [](const auto& info) {
        std::string n = info.param.name;
        // Test names may hold only letters, digits and underscores, so "start of the clip" becomes
        // "start_of_the_clip". The cast matters because isalnum is undefined for negative values.
        for (char& ch : n)
            if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
        return n;
    });

TEST_F(AnimEvents, ComeInTheFrameThatPassesThem) {
    makeUnit(oneState("Clips/beat"));
    // 0.125 is exact in binary, so the summed times can be compared without a tolerance.
    frames(24, 0.125f);
    // The beat at 0.5 of each loop lands in the frame from 0.5 to 0.625.
    EXPECT_THAT(probe->beatTimes, ::testing::ElementsAre(0.625, 1.625, 2.625));
}

TEST_F(AnimEvents, PausedTimeHoldsTheClipAndFiresNothing) {
    Animator& a = makeUnit(oneState("Clips/beat"));
    frames(3, 0.125f);
    ASSERT_THAT(*probe->journal, ::testing::ElementsAre("tick"));
    world.clock().timeScale = 0;
    // At normal speed these 40 frames would be five seconds and fire several events.
    frames(40, 0.125f);
    EXPECT_THAT(*probe->journal, ::testing::ElementsAre("tick"));
    EXPECT_FLOAT_EQ(a.currentState().normalizedTime, 0.375f);
    world.clock().timeScale = 1;
    // From 0.375 two frames lead to 0.625, over the beat at 0.5: the clip resumes where it
    // stopped, without catching up on the pause.
    frames(2, 0.125f);
    EXPECT_THAT(*probe->journal, ::testing::ElementsAre("tick", "beat"));
}

TEST_F(AnimEvents, CarryTheirArgumentsAndWarnOnceAboutAMethodNobodyHas) {
    makeUnit(oneState("Clips/arguments"));
    frames(17, 0.125f);  // two passes over every event
    EXPECT_EQ(probe->lastInt, 7);
    EXPECT_FLOAT_EQ(probe->lastFloat, 2.5f);
    EXPECT_EQ(probe->lastText, "hello");
    EXPECT_TRUE(probe->lastFlag);
    // The missing method comes up in both passes but may be logged only once, and the log must
    // name the clip so that its author can find it.
    EXPECT_EQ(warnings("nobodyHasThis"), 1u);
    EXPECT_TRUE(logs.contains("Clips/arguments"));
}

TEST_F(AnimEvents, ReachEveryComponentOfTheObjectWithTheMethodButNotChildren) {
    makeUnit(oneState("Clips/beat"));
    auto& counter = unit->addComponent<BeatCounter>();
    auto& childCounter = unit->findChild("Body")->addComponent<BeatCounter>();
    // Eight frames make exactly one second, so the beat at 0.5 passes once. The child's counter
    // has the same method and would show an event sent down the hierarchy.
    frames(8, 0.125f);
    EXPECT_EQ(probe->beats, 1);
    EXPECT_EQ(counter.beats, 1);
    EXPECT_EQ(childCounter.beats, 0);
}

TEST_F(AnimEvents, OfAStateFadingOutDoNotFire) {
    auto ctl = controller(R"({ "type": "AnimatorController",
        "parameters": [ { "name": "Go", "type": "bool" } ],
        "states": [ { "name": "Idle", "clip": "Clips/idle" }, { "name": "Run", "clip": "Clips/run" } ],
        "transitions": [ { "from": "Idle", "to": "Run", "duration": 1,
                           "conditions": [ { "parameter": "Go", "equals": true } ] } ] })");
    Animator& a = makeUnit(ctl);
    frames(12, 0.125f);  // Idle's cue at 0.75 has come once
    ASSERT_EQ(probe->idleCues, 1);
    a.setBool("Go", true);
    frames(1, 0.125f);  // Idle at 1.625: the blend starts
    ASSERT_TRUE(a.isInTransition());
    // Four frames take Idle from 1.625 to 2.125. The fade must still be running afterwards, which
    // the next two checks confirm; had it ended, a missing cue would prove nothing about fading
    // states.
    frames(4, 0.125f);  // Idle passes 1.75 while it fades out
    EXPECT_TRUE(a.isInTransition());
    EXPECT_TRUE(a.previousState().isName("Idle"));
    EXPECT_EQ(probe->idleCues, 1);
}

// One thing the probe does from inside its event, with what must still hold after that frame.
struct HazardCase {
    const char* name;
    EventProbe::Hazard hazard;
    bool beatInSameFrame;  // the event after the hazard still comes
    bool objectSurvives;
};
void PrintTo(const HazardCase& c, std::ostream* os) { *os << c.name; }

class AnimEventHazards : public AnimEvents, public ::testing::WithParamInterface<HazardCase> {};

// "hazard" calls "hazard" at 0.25 and "beat" at 0.5 of each looping second.
TEST_P(AnimEventHazards, ACallThatDestroysOrStopsTheAnimatorIsSafe) {
    const HazardCase& c = GetParam();
    makeUnit(oneState("Clips/hazard"));
    probe->hazardKind = c.hazard;
    // The copied pointer keeps the journal alive when the probe is destroyed, and the handles can
    // be asked whether their targets still exist. After the first frame probe and unit may dangle,
    // so the rest of the test uses only these.
    auto journal = probe->journal;
    Handle<Object> object(unit);
    Handle<Animator> animator(unit->getComponent<Animator>());
    // One frame passes both the hazard at 0.25 and the beat at 0.5, so the animator has an event
    // left to deliver when the call returns.
    frames(1, 0.75f);
    const bool beat = std::find(journal->begin(), journal->end(), "beat") != journal->end();
    EXPECT_EQ(beat, c.beatInSameFrame);
    EXPECT_EQ(object.alive(), c.objectSurvives);
    // Three more seconds lead from 0.75 to 3.75, over hazards at 1.25, 2.25 and 3.25. With the
    // first that makes four for an animator left alone, and one for those that were stopped.
    frames(3, 1.f);
    const long hazards = std::count(journal->begin(), journal->end(), "hazard");
    // Only the untouched animator goes on playing.
    EXPECT_EQ(hazards, c.hazard == EventProbe::Hazard::None ? 4 : 1);
    if (c.hazard == EventProbe::Hazard::DestroyAnimator) {
        EXPECT_FALSE(animator.alive());
    }
}

// Destroying the object or disabling the animator drops the events left in the frame, whereas an
// animator destroyed on its own still delivers the beat and is gone afterwards.
INSTANTIATE_TEST_SUITE_P(
    Calls, AnimEventHazards,
    ::testing::Values(HazardCase{"Harmless", EventProbe::Hazard::None, true, true},
                      HazardCase{"DestroysTheObject", EventProbe::Hazard::DestroyObject, false, false},
                      HazardCase{"DisablesTheAnimator", EventProbe::Hazard::DisableAnimator, false, true},
                      // A destroyed component goes at the end of the frame, like an object.
                      HazardCase{"DestroysTheAnimator", EventProbe::Hazard::DestroyAnimator, true, true}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
