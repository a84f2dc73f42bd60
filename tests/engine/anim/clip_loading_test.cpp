// Loading clips and controllers: what a good file gives, and broken files refused with
// one line naming file, line and field.
#include <gmock/gmock.h>

#include "engine/anim/animation_clip.h"
#include "engine/anim/animator_controller.h"
#include "tests/engine/anim/anim_test_support.h"

using namespace engine;
using namespace engine::anim;

namespace {

// The fixture adds nothing of its own to AnimTest; it names this suite and is the base of the two
// table-driven ones below, which take content() and the captured logs from it.
class AnimClipLoad : public anim_testing::AnimTest {};

TEST_F(AnimClipLoad, ReadsCurvesEventsAndLength) {
    auto slide = content().load<AnimationClip>("Clips/slide");
    ASSERT_TRUE(slide);
    EXPECT_FLOAT_EQ(slide->length, 1.f);
    EXPECT_TRUE(slide->loop);
    ASSERT_EQ(slide->curves.size(), 3u);
    EXPECT_EQ(slide->curves[0].target.path, "Body/Arm");
    // A rotation is held as a quaternion, so its curve carries four numbers per key rather than
    // three Euler angles.
    EXPECT_EQ(slide->curves[1].target.kind, CurveProperty::LocalRotation);
    EXPECT_EQ(slide->curves[1].target.width, 4);
    // An empty path means the object that carries the animator, here for the scale curve.
    EXPECT_EQ(slide->curves[2].target.path, "");

    // Events come in time order whatever the file's order.
    auto beat = content().load<AnimationClip>("Clips/beat");
    ASSERT_TRUE(beat);
    ASSERT_EQ(beat->events.size(), 2u);
    EXPECT_EQ(beat->events[0].function, "tick");
    EXPECT_EQ(beat->events[1].function, "beat");

    auto fade = content().load<AnimationClip>("Clips/fade");
    ASSERT_TRUE(fade);
    // The component is known by its registered name, which is not the name of the C++ class. The
    // width follows from the property: 1 for the float alpha, 2 for the Vec2 offset below.
    EXPECT_EQ(fade->curves[0].target.componentType, "AnimTestFader");
    EXPECT_EQ(fade->curves[0].target.componentProperty, "alpha");
    EXPECT_EQ(fade->curves[0].target.width, 1);
    EXPECT_EQ(fade->curves[1].target.width, 2);

    auto args = content().load<AnimationClip>("Clips/arguments");
    ASSERT_TRUE(args);
    // std::get throws when the variant holds another type, so each of these lines checks the
    // argument's type along with its value. An event without an argument holds monostate.
    EXPECT_EQ(std::get<int>(args->events[0].argument), 7);
    EXPECT_FLOAT_EQ(std::get<float>(args->events[1].argument), 2.5f);
    EXPECT_EQ(std::get<std::string>(args->events[2].argument), "hello");
    EXPECT_TRUE(std::get<bool>(args->events[3].argument));
    EXPECT_TRUE(std::holds_alternative<std::monostate>(args->events[4].argument));
}

struct SampleCase {
    const char* name;
    // Index into the curves of Clips/slide: 0 is the arm's position, 1 its rotation, 2 the root's
    // scale. Reordering the curves in that clip would send rows to the wrong one.
    int curve;
    float t;
    Vec3 expected;  // positions and scales; Euler degrees for rotations
};
// Makes GoogleTest show the row's name when a case fails.
void PrintTo(const SampleCase& c, std::ostream* os) { *os << c.name; }

class AnimCurveSample : public AnimClipLoad, public ::testing::WithParamInterface<SampleCase> {};

TEST_P(AnimCurveSample, InterpolatesBetweenKeysAndHoldsOutside) {
    auto slide = content().load<AnimationClip>("Clips/slide");
    ASSERT_TRUE(slide);
    const SampleCase& c = GetParam();
    const AnimationCurve& curve = slide->curves[c.curve];
    // Four floats are room for the widest curve, the rotation. The fourth is read only in that
    // case.
    float v[4];
    curve.sample(c.t, v);
    Vec3 got(v[0], v[1], v[2]);
    if (curve.target.kind == CurveProperty::LocalRotation) {
        const Quat want = quatFromEuler(c.expected);
        // A quaternion and its negative are the same rotation, so the absolute dot product is
        // compared with 1 instead of the four numbers one by one.
        EXPECT_NEAR(std::abs(glm::dot(Quat(v[0], v[1], v[2], v[3]), want)), 1.f, 1e-5f) << c.name;
        return;
    }
    EXPECT_NEAR(got.x, c.expected.x, 1e-5f) << c.name;
    EXPECT_NEAR(got.y, c.expected.y, 1e-5f) << c.name;
    EXPECT_NEAR(got.z, c.expected.z, 1e-5f) << c.name;
}

// The position runs from 0 to 4 in one second, so 0.25 gives 1. The rotation reaches 45 degrees
// halfway. The scale reads 1 before its first key and 3 after its last, and 2 lies midway between
// them. The time 1.5 is past the clip's end: sample() holds there and does not wrap, as looping is
// left to clipTime().
INSTANTIATE_TEST_SUITE_P(
    Slide, AnimCurveSample,
    ::testing::Values(SampleCase{"position at start", 0, 0.f, {0, 0, 0}},
                      SampleCase{"position a quarter in", 0, 0.25f, {1, 0, 0}},
                      SampleCase{"position at the end", 0, 1.f, {4, 0, 0}},
                      SampleCase{"rotation halfway turns 45 degrees", 1, 0.5f, {0, 45, 0}},
                      SampleCase{"scale holds its first key before it", 2, 0.1f, {1, 1, 1}},
                      SampleCase{"scale between its keys", 2, 0.75f, {2, 1, 1}},
                      SampleCase{"scale holds its last key after it", 2, 1.5f, {3, 1, 1}}));

// The JSON gives neither length nor loop. The last key at 0.8 lies after the event at 0.6, so the
// length becomes 0.8, and loop falls back to false.
TEST_F(AnimClipLoad, LengthDefaultsToTheLastKeyOrEvent) {
    JsonError err;
    auto doc = parseJson(R"({ "type": "AnimationClip",
        "curves": [ { "property": "localScale", "keys": [ { "t": 0, "value": [1, 1, 1] }, { "t": 0.8, "value": [2, 2, 2] } ] } ],
        "events": [ { "time": 0.6, "function": "beat" } ] })", "inline clip.json", err);
    ASSERT_TRUE(doc) << err.text();
    std::vector<std::string> errors;
    // The loader returns the general asset type, so the cast also checks that the "type" field
    // produced a clip. A null here prints the collected errors.
    auto clip = std::dynamic_pointer_cast<AnimationClip>(content().loadJsonAsset(*doc, "Inline/clip", errors));
    ASSERT_TRUE(clip) << ::testing::PrintToString(errors);
    EXPECT_FLOAT_EQ(clip->length, 0.8f);
    EXPECT_FALSE(clip->loop);
}

TEST_F(AnimClipLoad, ClipTimeWrapsWhenLoopingAndHoldsOtherwise) {
    auto slide = content().load<AnimationClip>("Clips/slide");
    auto attack = content().load<AnimationClip>("Clips/attack");
    ASSERT_TRUE(slide && attack);
    // The looping one-second clip drops two whole passes from 2.25 and leaves 0.25. The
    // half-second attack does not loop: 2.25 is held at 0.5, and 0.3 passes unchanged.
    EXPECT_NEAR(slide->clipTime(2.25), 0.25f, 1e-6f);
    EXPECT_FLOAT_EQ(attack->clipTime(2.25), 0.5f);
    EXPECT_FLOAT_EQ(attack->clipTime(0.3), 0.3f);
}

TEST_F(AnimClipLoad, ControllerLinksStatesTransitionsAndSharedChannels) {
    auto ctl = controller(R"({
        "type": "AnimatorController",
        "parameters": [ { "name": "Start", "type": "bool", "default": true },
                        { "name": "Hit", "type": "trigger" },
                        { "name": "Count", "type": "int", "default": 3 },
                        { "name": "Pace", "type": "float", "default": 1.5 } ],
        "defaultState": "Run",
        "states": [ { "name": "Idle", "clip": "Clips/idle" }, { "name": "Run", "clip": "Clips/run", "speed": 2 },
                    { "name": "Still", "clip": null } ],
        "transitions": [ { "from": "Idle", "to": "Run", "conditions": [ { "parameter": "Start", "equals": true } ] },
                         { "from": "any", "to": "Still", "conditions": [ { "parameter": "Hit" } ] },
                         { "from": "Run", "to": "Idle", "exitTime": 2, "duration": 0.25 } ] })");
    ASSERT_TRUE(ctl);
    // States and transitions are referred to by their index in the file, so the name "Run" has
    // become 1.
    EXPECT_EQ(ctl->defaultState, 1);
    EXPECT_TRUE(ctl->parameters[0].defaultValue.b);
    EXPECT_EQ(ctl->parameters[2].defaultValue.i, 3);
    EXPECT_FLOAT_EQ(ctl->parameters[3].defaultValue.f, 1.5f);
    // The lists hold indices into the file's transitions. The one from "any" is number 1 and is
    // kept on the controller, not copied into each state.
    EXPECT_THAT(ctl->anyStateTransitions, ::testing::ElementsAre(1));
    EXPECT_THAT(ctl->states[0].transitions, ::testing::ElementsAre(0));
    EXPECT_THAT(ctl->states[1].transitions, ::testing::ElementsAre(2));
    EXPECT_FLOAT_EQ(ctl->states[2].length(), 1.f);  // a state without a clip lasts a second
    // Idle and Run both move "Body": one channel serves both.
    ASSERT_EQ(ctl->channels.size(), 1u);
    EXPECT_THAT(ctl->states[0].channelOfCurve, ::testing::ElementsAre(0));
    EXPECT_THAT(ctl->states[1].channelOfCurve, ::testing::ElementsAre(0));
}

// One broken file and the message it must give. The path is an asset path, without the root folder
// or the .json ending that the message shows.
struct BrokenCase {
    const char* path;
    const char* expected;  // the start of the one error line the file gives
};
void PrintTo(const BrokenCase& c, std::ostream* os) { *os << c.path; }

class AnimBrokenFile : public AnimClipLoad, public ::testing::WithParamInterface<BrokenCase> {};

// The load must fail and the log must hold exactly one error, so a follow-up complaint about the
// same mistake fails the test too. Only the start of the line is compared, which leaves the rest
// of the wording free.
TEST_P(AnimBrokenFile, IsRefusedWithOneLineNamingFileLineAndField) {
    const BrokenCase& c = GetParam();
    EXPECT_FALSE(content().loadAsset(c.path));
    std::vector<std::string> errors;
    for (auto& l : logs.lines)
        if (l.level == log::Level::Error) errors.push_back(l.text);
    // This has to stop the test on failure, because errors[0] is read next.
    ASSERT_EQ(errors.size(), 1u) << ::testing::PrintToString(errors);
    EXPECT_THAT(errors[0], ::testing::StartsWith(c.expected));
}

INSTANTIATE_TEST_SUITE_P(
    Files, AnimBrokenFile,
    ::testing::Values(
        BrokenCase{"Broken/unknown property",
                   "resources/Broken/unknown property.json:5: field 'curves/0/property': unknown property \"localPostion\""},
        BrokenCase{"Broken/out of order",
                   "resources/Broken/out of order.json:7: field 'curves/0/keys/2/t': keyframes out of order: 0.25"},
        BrokenCase{"Broken/bad value", "resources/Broken/bad value.json:6: field 'curves/0/keys/1/value': expected [x, y, z]"},
        BrokenCase{"Broken/huge key",
                   "resources/Broken/huge key.json:6: field 'curves/0/keys/1/value': 1000000000000 is out of range"},
        BrokenCase{"Broken/huge time", "resources/Broken/huge time.json:6: field 'curves/0/keys/1/t': 1e+300 is out of range"},
        BrokenCase{"Broken/mixed widths",
                   "resources/Broken/mixed widths.json:6: field 'curves/0/keys/1/value': expected 2 numbers"},
        BrokenCase{"Broken/unknown component",
                   "resources/Broken/unknown component.json:5: field 'curves/0/property': unknown property "
                   "\"Flamethrower.heat\": no component type \"Flamethrower\""},
        BrokenCase{"Broken/past the end", "resources/Broken/past the end.json:6: field 'events/1/time': an event at 1.5 lies past"},
        BrokenCase{"Broken/bad argument", "resources/Broken/bad argument.json:5: field 'events/0/argument': expected an int"},
        BrokenCase{"Broken/unknown parameter",
                   "resources/Broken/unknown parameter.json:7: field 'transitions/0/conditions/0/parameter': no parameter \"Begin\""},
        BrokenCase{"Broken/missing clip", "resources/Broken/missing clip.json:5: field 'states/1/clip': no asset \"Clips/sprint\""},
        BrokenCase{"Broken/endless transition",
                   "resources/Broken/endless transition.json:5: field 'transitions/0': a transition needs conditions or an exit time"},
        BrokenCase{"Broken/trigger compared",
                   "resources/Broken/trigger compared.json:7: field 'transitions/0/conditions/0/greater': \"Hit\" is a trigger"}));

// The demo clips shipped in the content load cleanly, and the demo knight runs into its
// attack loop and lands one blow per swing.
struct BlowProbe : Component {
    int blows = 0;
    void SlapHit_Go() { ++blows; }
    // The clip's event names its function as text, so the method must be registered under exactly
    // that string to be called.
    static void reflect(TypeBuilder<BlowProbe>& t) { t.method("SlapHit_Go", &BlowProbe::SlapHit_Go); }
};

TEST_F(AnimClipLoad, DemoContentLoadsAndPlays) {
    registry().add<BlowProbe>("AnimBlowProbe");
    // From here on content() reads the shipped files instead of the small test clips, so this has
    // to come before the listing and the loads.
    ASSERT_TRUE(content().setRoot(VEXHOLD_TEST_CONTENT_DIR));
    const auto paths = content().list("AnimDemo");
    // An empty folder would let the loop below pass without loading anything.
    ASSERT_FALSE(paths.empty());
    for (const std::string& p : paths) EXPECT_TRUE(content().loadAsset(p)) << p;
    for (auto& l : logs.lines) EXPECT_NE(l.level, log::Level::Error) << l.text;

    auto knight = content().load<Template>("AnimDemo/Knight");
    ASSERT_TRUE(knight);
    Object& k = instantiate(*knight, {0, 0, 0}, Quat(1, 0, 0, 0));
    auto& blows = k.addComponent<BlowProbe>();
    auto* a = k.getComponent<Animator>();
    ASSERT_NE(a, nullptr);
    EXPECT_TRUE(a->currentState().isName("Idle"));
    a->setBool("Start", true);
    // At the default step 60 frames make a second, so this is half a second.
    frames(30);
    EXPECT_TRUE(a->currentState().isName("Run"));
    a->setBool("Attacking", true);
    frames(10);
    ASSERT_TRUE(a->currentState().isName("Attack"));
    frames(180);  // three more seconds of one-second swings
    // Attack has played for at most 10 + 180 frames, a little over three seconds. That holds three
    // one-second swings and may just reach the blow of a fourth.
    EXPECT_GE(blows.blows, 3);
    EXPECT_LE(blows.blows, 4);
    EXPECT_EQ(warnings(""), 0u);
}

}  // namespace
