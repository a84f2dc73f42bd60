// The animator's state machine: parameters, transitions, exit times, play() and the
// state it reports.
#include <gmock/gmock.h>

#include "tests/engine/anim/anim_test_support.h"

using namespace engine;
using namespace engine::anim;

namespace {

// Idle <-> Run on "Start"; Idle -> Attack on the trigger "Attack", back at the end of the
// blow; any state -> Die on "Dead".
constexpr const char* kUnitController = R"({ "type": "AnimatorController",
    "parameters": [ { "name": "Start", "type": "bool" }, { "name": "Attack", "type": "trigger" },
                    { "name": "Dead", "type": "bool" } ],
    "defaultState": "Idle",
    "states": [ { "name": "Idle", "clip": "Clips/idle" }, { "name": "Run", "clip": "Clips/run" },
                { "name": "Attack", "clip": "Clips/attack" }, { "name": "Die", "clip": null } ],
    "transitions": [
        { "from": "Idle", "to": "Run", "conditions": [ { "parameter": "Start", "equals": true } ] },
        { "from": "Run", "to": "Idle", "conditions": [ { "parameter": "Start", "equals": false } ] },
        { "from": "Idle", "to": "Attack", "conditions": [ { "parameter": "Attack" } ] },
        { "from": "Attack", "to": "Idle", "exitTime": 1 },
        { "from": "any", "to": "Die", "conditions": [ { "parameter": "Dead", "equals": true } ] } ] })";

// The fixture plays one unit through the shared controller: a test sets parameters or calls
// play(), steps a number of frames, then reads currentState(). Parameter changes are acted on when
// a frame runs, while play() changes the state inside the call. The steps of 0.125 s are exact in
// binary, so sums such as 3 * 0.125 = 0.375 gather no rounding error.
class AnimStates : public anim_testing::AnimTest {
protected:
    Animator& makeFighter() { return makeUnit(controller(kUnitController)); }
};

TEST_F(AnimStates, StartsInTheDefaultStateBeforeTheFirstFrame) {
    Animator& a = makeFighter();
    EXPECT_TRUE(a.currentState().isName("Idle"));
    EXPECT_FALSE(a.currentState().isName("Run"));
    EXPECT_FLOAT_EQ(a.currentState().normalizedTime, 0.f);
    EXPECT_FALSE(a.isInTransition());
}

// Each direction has its own transition, one wanting "Start" true and one wanting it false. The
// three frames in between check that Run stays as long as the bool holds.
TEST_F(AnimStates, BoolTransitionsGoBothWays) {
    Animator& a = makeFighter();
    frames(2, 0.125f);
    a.setBool("Start", true);
    EXPECT_TRUE(a.getBool("Start"));
    frames(1, 0.125f);
    EXPECT_TRUE(a.currentState().isName("Run"));
    frames(3, 0.125f);
    EXPECT_TRUE(a.currentState().isName("Run"));
    a.setBool("Start", false);
    frames(1, 0.125f);
    EXPECT_TRUE(a.currentState().isName("Idle"));
}

// The first frame enters Attack at time 0. Four more bring it to 0.5 s, its exit time of 1, where
// Idle takes over, and the fifth already plays Idle.
TEST_F(AnimStates, ATriggerIsConsumedByTheTransitionThatUsesIt) {
    Animator& a = makeFighter();
    a.setTrigger("Attack");
    frames(1, 0.125f);
    ASSERT_TRUE(a.currentState().isName("Attack"));
    frames(5, 0.125f);  // the blow ends after half a second and Idle follows
    ASSERT_TRUE(a.currentState().isName("Idle"));
    frames(8, 0.125f);  // a trigger still set would start a second blow
    EXPECT_TRUE(a.currentState().isName("Idle"));
    // A second blow could begin and end between two looks at the state, so the strikes are counted
    // as well.
    EXPECT_EQ(probe->strikes, 1);

    // Triggers are looked at when a frame runs, so one set and reset between two frames starts
    // nothing.
    a.setTrigger("Attack");
    a.resetTrigger("Attack");
    frames(2, 0.125f);
    EXPECT_TRUE(a.currentState().isName("Idle"));
}

TEST_F(AnimStates, ExitTimeWaitsForTheStateToReachIt) {
    Animator& a = makeFighter();
    // play() enters Attack without the trigger, so only the exit time can end the state. Three
    // frames give 0.375 / 0.5 = 0.75.
    a.play("Attack");
    frames(3, 0.125f);  // 0.375 of a 0.5 s blow
    EXPECT_TRUE(a.currentState().isName("Attack"));
    EXPECT_FLOAT_EQ(a.currentState().normalizedTime, 0.75f);
    frames(1, 0.125f);  // reaches 1
    EXPECT_TRUE(a.currentState().isName("Idle"));

    // On a looping state an exit time below 1 comes at that point of a pass.
    auto loop = controller(R"({ "type": "AnimatorController",
        "states": [ { "name": "Loop", "clip": "Clips/beat" }, { "name": "Next", "clip": null } ],
        "transitions": [ { "from": "Loop", "to": "Next", "exitTime": 0.5 } ] })");
    // The new controller starts in its own first state at time 0. Three frames reach 0.375 of the
    // one-second clip, short of 0.5; the fourth reaches 0.5 and leaves in that same frame.
    a.controller = loop;
    frames(3, 0.125f);
    EXPECT_TRUE(a.currentState().isName("Loop"));
    frames(1, 0.125f);
    EXPECT_TRUE(a.currentState().isName("Next"));
}

TEST_F(AnimStates, AnyStateTransitionDoesNotReEnterItsOwnState) {
    Animator& a = makeFighter();
    a.setBool("Start", true);
    frames(2, 0.125f);
    ASSERT_TRUE(a.currentState().isName("Run"));
    // Run has no transition to Die of its own, so only the one from "any" can make this change.
    a.setBool("Dead", true);
    frames(1, 0.125f);
    ASSERT_TRUE(a.currentState().isName("Die"));
    frames(4, 0.125f);
    // "Dead" still holds, yet Die goes on instead of starting again every frame.
    EXPECT_TRUE(a.currentState().isName("Die"));
    // Die has no clip and therefore lasts one second, so four frames give 4 * 0.125 = 0.5.
    // Re-entering on every frame would have held this at 0.
    EXPECT_FLOAT_EQ(a.currentState().normalizedTime, 0.5f);
}

TEST_F(AnimStates, AnyStateTransitionReEntersWhenAllowed) {
    Animator& a = makeUnit(controller(R"({ "type": "AnimatorController",
        "parameters": [ { "name": "Hit", "type": "trigger" } ],
        "states": [ { "name": "Flinch", "clip": "Clips/beat" } ],
        "transitions": [ { "from": "any", "to": "Flinch", "canTransitionToSelf": true,
                           "conditions": [ { "parameter": "Hit" } ] } ] })"));
    frames(3, 0.125f);
    ASSERT_FLOAT_EQ(a.currentState().normalizedTime, 0.375f);
    a.setTrigger("Hit");
    // The frame that takes the transition leaves Flinch at 0 and does not add its own 0.125, so
    // the restart shows as a fall from 0.375 to 0.
    frames(1, 0.125f);
    EXPECT_FLOAT_EQ(a.currentState().normalizedTime, 0.f);
    frames(1, 0.125f);  // the trigger was consumed: no second restart
    EXPECT_FLOAT_EQ(a.currentState().normalizedTime, 0.125f);
}

TEST_F(AnimStates, PlayJumpsToTheStateAtOnce) {
    Animator& a = makeFighter();
    a.setBool("Start", true);
    frames(3, 0.125f);
    ASSERT_TRUE(a.currentState().isName("Run"));
    // No frame runs between this call and the checks below: name, time and length must already be
    // those of Attack.
    EXPECT_TRUE(a.play("Attack"));
    EXPECT_TRUE(a.currentState().isName("Attack"));
    EXPECT_FLOAT_EQ(a.currentState().normalizedTime, 0.f);
    EXPECT_FLOAT_EQ(a.currentState().length, 0.5f);
    // Even while paused the new state's first pose is written.
    world.clock().timeScale = 0;
    // A frame at time scale 0 adds no time but still writes the pose. Run had moved the body away
    // from the origin, so finding it at zero shows that Attack's first key was applied.
    frames(1, 0.125f);
    EXPECT_EQ(unit->findChild("Body")->localPosition(), Vec3(0, 0, 0));
    world.clock().timeScale = 1;

    // An unknown state makes play() return false and leaves the current state alone. The second
    // call checks that the warning is not repeated.
    EXPECT_FALSE(a.play("Dance"));
    EXPECT_FALSE(a.play("Dance"));
    EXPECT_EQ(warnings("no state \"Dance\""), 1u);
    EXPECT_TRUE(a.currentState().isName("Attack"));
}

// The whole part of normalizedTime is the number of finished passes and the fraction is the place
// within the present one: 1.25 is one full loop and a quarter.
TEST_F(AnimStates, NormalizedTimeCountsLoopsAndGrowsPastTheEndOfAClipThatDoesNotLoop) {
    Animator& a = makeFighter();
    frames(10, 0.125f);  // 1.25 s of the looping one-second Idle
    const float n = a.currentState().normalizedTime;
    EXPECT_FLOAT_EQ(n, 1.25f);
    EXPECT_FLOAT_EQ(n - std::floor(n), 0.25f);

    auto hold = controller(R"({ "type": "AnimatorController",
        "states": [ { "name": "Blow", "clip": "Clips/attack" } ] })");
    a.controller = hold;
    // Without a loop the number still grows, 0.75 / 0.5 = 1.5, while the pose stays at the clip's
    // last key. Code that wants the place in such a clip cannot simply take the fraction.
    frames(6, 0.125f);  // 0.75 s of a 0.5 s clip
    EXPECT_FLOAT_EQ(a.currentState().normalizedTime, 1.5f);
    EXPECT_EQ(unit->findChild("Body")->localPosition(), Vec3(0, 2, 0));  // the last pose holds
}

TEST_F(AnimStates, UnknownParametersWarnOnceAndAreIgnored) {
    Animator& a = makeFighter();
    a.setBool("Strat", true);
    a.setBool("Strat", true);
    // Reading an unknown bool gives false. The read is also covered by the one warning, so two
    // sets and a get still count as 1.
    EXPECT_FALSE(a.getBool("Strat"));
    EXPECT_EQ(warnings("no parameter \"Strat\""), 1u);
    // The wrong kind of parameter is refused the same way.
    a.setFloat("Start", 1.f);
    a.setFloat("Start", 1.f);
    EXPECT_EQ(warnings("\"Start\""), 1u);
    // The refused float must not leak into the bool: "Start" stays false, and the frames below
    // therefore stay in Idle.
    EXPECT_FALSE(a.getBool("Start"));
    frames(2, 0.125f);
    EXPECT_TRUE(a.currentState().isName("Idle"));
}

// Parameters are stored at once even on an inactive unit, but no transition is tried and no time
// passes. The first frame after activation then acts on the kept value.
TEST_F(AnimStates, ValuesSetWhileInactiveAreKept) {
    Animator& a = makeFighter();
    unit->setActive(false);
    a.setBool("Start", true);
    frames(3, 0.125f);
    EXPECT_TRUE(a.getBool("Start"));
    EXPECT_TRUE(a.currentState().isName("Idle"));
    EXPECT_FLOAT_EQ(a.currentState().normalizedTime, 0.f);  // inactive animators do not play
    unit->setActive(true);
    frames(1, 0.125f);
    EXPECT_TRUE(a.currentState().isName("Run"));
}

TEST_F(AnimStates, AControllerBuiltInCodeWithoutLinkIsRefusedNotPlayed) {
    auto ctl = std::make_shared<AnimatorController>();
    ctl->states.resize(1);
    ctl->states[0].name = "Slide";
    ctl->states[0].clip = content().load<AnimationClip>("Clips/slide");
    Animator& a = makeUnit(ctl);
    frames(3, 0.125f);
    // A refused controller leaves the animator with no state at all, so the name is empty. Three
    // frames ran, yet the refusal is logged once.
    EXPECT_TRUE(a.currentState().name.empty());
    EXPECT_EQ(logs.count("without link()"), 1u);
    ASSERT_TRUE(ctl->link());
    // link() runs before the copy, so the copy carries the linked data and needs no call of its
    // own. The animator receives it as a different object from the one it refused.
    auto linked = std::make_shared<AnimatorController>(*ctl);
    a.controller = linked;
    frames(2, 0.125f);
    EXPECT_TRUE(a.currentState().isName("Slide"));
    // Two frames are a quarter of the slide from 0 to 4, so the arm stands at 1.
    EXPECT_NEAR(unit->findChild("Body/Arm")->localPosition().x, 1.f, 1e-5f);
}

// One row of the condition table. type and op are pasted into the controller's JSON as they are,
// so they must be spelled as the file format spells them.
struct ConditionCase {
    const char* name;
    const char* type;
    const char* op;
    // Both numbers are doubles so that one table serves both kinds; for "int" rows the test casts
    // them.
    double threshold;
    double value;
    bool passes;
};
// GoogleTest finds this by the argument's namespace and prints the row's name instead of its raw
// bytes.
void PrintTo(const ConditionCase& c, std::ostream* os) { *os << c.name; }

class AnimConditions : public anim_testing::AnimTest, public ::testing::WithParamInterface<ConditionCase> {};

TEST_P(AnimConditions, NumberConditionsCompareWithTheirThreshold) {
    const ConditionCase& c = GetParam();
    const bool isInt = std::string(c.type) == "int";
    // An int threshold is written as 2, where to_string on the double would give 2.000000.
    const std::string threshold = isInt ? std::to_string(static_cast<int>(c.threshold)) : std::to_string(c.threshold);
    // The op becomes the key of the condition, for example { "parameter": "N", "greater": 2 }.
    // Neither state has a clip or an exit time, so the condition alone decides whether A gives way
    // to B.
    Animator& a = makeUnit(controller(std::string(R"({ "type": "AnimatorController",
        "parameters": [ { "name": "N", "type": ")") + c.type + R"(" } ],
        "states": [ { "name": "A", "clip": null }, { "name": "B", "clip": null } ],
        "transitions": [ { "from": "A", "to": "B", "conditions": [ { "parameter": "N", ")" + c.op + "\": " +
                                        threshold + " } ] } ] }"));
    // The setter has to match the declared type, since a parameter of another kind is refused and
    // would keep its old value.
    if (isInt) {
        a.setInteger("N", static_cast<int>(c.value));
        EXPECT_EQ(a.getInteger("N"), static_cast<int>(c.value));
    } else {
        a.setFloat("N", static_cast<float>(c.value));
        EXPECT_FLOAT_EQ(a.getFloat("N"), static_cast<float>(c.value));
    }
    frames(1, 0.125f);
    EXPECT_EQ(a.currentState().isName("B"), c.passes) << c.name;
}

// The equal rows pin down that greater and less are strict: 2 against 2 passes neither. The float
// values are sums of powers of two, so they survive the trip through text and the equals row can
// compare exactly.
INSTANTIATE_TEST_SUITE_P(
    Table, AnimConditions,
    ::testing::Values(ConditionCase{"int greater, above", "int", "greater", 2, 3, true},
                      ConditionCase{"int greater, equal", "int", "greater", 2, 2, false},
                      ConditionCase{"int less, below", "int", "less", 2, 1, true},
                      ConditionCase{"int less, equal", "int", "less", 2, 2, false},
                      ConditionCase{"int equals", "int", "equals", 2, 2, true},
                      ConditionCase{"int equals, other", "int", "equals", 2, 3, false},
                      ConditionCase{"float greater, above", "float", "greater", 0.5, 0.75, true},
                      ConditionCase{"float less, equal", "float", "less", 0.5, 0.5, false},
                      ConditionCase{"float less, below", "float", "less", 0.5, 0.25, true},
                      ConditionCase{"float equals", "float", "equals", 1.5, 1.5, true}));

}  // namespace

namespace {

// A parameter kept by the caller reads and writes what its name does, in whichever
// controller the animator has now, and an unknown one warns once like a name.
TEST_F(AnimStates, AKeptParameterFollowsTheControllerItIsUsedWith) {
    Animator& a = makeFighter();
    // Both are made from a name alone, without a controller, and are looked up in whichever one
    // the animator has when they are used.
    const engine::anim::AnimatorParameterId start("Start"), typo("Strat");
    a.setBool(start, true);
    EXPECT_TRUE(a.getBool("Start"));
    frames(1, 0.125f);
    EXPECT_TRUE(a.currentState().isName("Run"));
    a.setBool("Start", false);
    EXPECT_FALSE(a.getBool(start));
    a.setBool(typo, true);
    EXPECT_FALSE(a.getBool(typo));
    EXPECT_EQ(warnings("no parameter \"Strat\""), 1u);

    // Another controller whose parameters lie in another order.
    auto other = controller(R"({ "type": "AnimatorController",
        "parameters": [ { "name": "Dead", "type": "bool" }, { "name": "Start", "type": "bool" } ],
        "states": [ { "name": "Idle", "clip": "Clips/idle" } ] })");
    a.controller = other;
    // "Start" was first in the old controller and is second here. A position remembered from
    // before would set "Dead" instead, which the last check rules out.
    a.setBool(start, true);
    EXPECT_TRUE(a.getBool("Start"));
    EXPECT_FALSE(a.getBool("Dead"));
}

}  // namespace
