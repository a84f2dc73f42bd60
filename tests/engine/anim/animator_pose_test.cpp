// What the animator writes: transform curves on the hierarchy, properties of Animatable
// components, blends between states, and targets found again after they were replaced.
#include <gmock/gmock.h>

#include "tests/engine/anim/anim_test_support.h"

using namespace engine;
using namespace engine::anim;
using anim_testing::Fader;

namespace {

class AnimPose : public anim_testing::AnimTest {};

void expectNear(const Vec3& got, const Vec3& want) {
    EXPECT_NEAR(got.x, want.x, 1e-4f);
    EXPECT_NEAR(got.y, want.y, 1e-4f);
    EXPECT_NEAR(got.z, want.z, 1e-4f);
}

namespace {
// Idle, then `state` through a half-second blend once the bool "Start" is set.
std::string idleThenOnStartJson(const std::string& state, const std::string& clip) {
    return R"({ "type": "AnimatorController",
        "parameters": [ { "name": "Start", "type": "bool" } ],
        "states": [ { "name": "Idle", "clip": "Clips/idle" }, { "name": ")" + state + R"(", "clip": ")" + clip + R"(" } ],
        "transitions": [ { "from": "Idle", "to": ")" + state + R"(", "duration": 0.5,
                           "conditions": [ { "parameter": "Start", "equals": true } ] } ] })";
}
}  // namespace

TEST_F(AnimPose, TransformCurvesMoveChildrenToTheInterpolatedValue) {
    makeUnit(oneState("Clips/slide"));
    Object* arm = unit->findChild("Body/Arm");
    frames(2, 0.125f);  // a quarter of the way
    expectNear(arm->localPosition(), {1, 0, 0});
    EXPECT_NEAR(std::abs(glm::dot(arm->localRotation(), quatFromEuler({0, 22.5f, 0}))), 1.f, 1e-5f);
    expectNear(unit->localScale(), {1, 1, 1});
    frames(4, 0.125f);
    expectNear(arm->localPosition(), {3, 0, 0});
    expectNear(unit->localScale(), {2, 1, 1});
    // The body has no curve and is left alone.
    expectNear(unit->findChild("Body")->localPosition(), {0, 0, 0});
}

TEST_F(AnimPose, PropertyCurvesDriveAnimatableComponents) {
    makeUnit(oneState("Clips/fade"));
    Fader& rootFader = unit->addComponent<Fader>();
    Fader& bodyFader = unit->findChild("Body")->addComponent<Fader>();
    frames(2, 0.125f);
    EXPECT_FLOAT_EQ(rootFader.alpha, 0.25f);
    EXPECT_EQ(bodyFader.offset, Vec2(2.5f, 5.f));
    EXPECT_FLOAT_EQ(bodyFader.alpha, -1.f);  // only the root's alpha is animated
    frames(12, 0.125f);  // past the end of the clip
    EXPECT_FLOAT_EQ(rootFader.alpha, 1.f);
    EXPECT_EQ(bodyFader.offset, Vec2(10.f, 20.f));
}

TEST_F(AnimPose, AMissingTargetWarnsOnceAndTheRestStillPlays) {
    auto ctl = oneState("Clips/fade");
    makeUnit(ctl);
    Fader& rootFader = unit->addComponent<Fader>();  // the body has no Fader
    frames(8, 0.125f);
    EXPECT_FLOAT_EQ(rootFader.alpha, 1.f);
    EXPECT_EQ(warnings("has no AnimTestFader"), 1u);
}

TEST_F(AnimPose, ATransitionBlendsTransformsOverItsDuration) {
    Animator& a = makeUnit(controller(idleThenOnStartJson("Run", "Clips/run")));
    Object* body = unit->findChild("Body");
    frames(1, 0.125f);
    a.setBool("Start", true);
    frames(1, 0.125f);  // the blend starts from Idle's pose
    EXPECT_TRUE(a.isInTransition());
    EXPECT_TRUE(a.currentState().isName("Run"));
    expectNear(body->localPosition(), {0, 0, 0});
    frames(2, 0.125f);  // halfway
    expectNear(body->localPosition(), {5, 0, 0});
    frames(2, 0.125f);
    EXPECT_FALSE(a.isInTransition());
    expectNear(body->localPosition(), {10, 0, 0});
}

TEST_F(AnimPose, ABlendBegunWhilePosesAreOffStartsFromThePoseTheLimbsHeld) {
    Animator& a = makeUnit(controller(idleThenOnStartJson("Slide", "Clips/slide")));
    Object* arm = unit->findChild("Body/Arm");
    frames(1, 0.125f);
    setPoseWriting(world, false);
    arm->setLocalPosition({2, 0, 0});  // Idle has no curve for the arm: it holds this
    a.setBool("Start", true);
    frames(1, 0.125f);  // the blend starts; nothing is written
    EXPECT_TRUE(a.isInTransition());
    expectNear(arm->localPosition(), {2, 0, 0});
    setPoseWriting(world, true);
    frames(2, 0.125f);  // halfway from the held 2 to the slide's 1 at a quarter second
    expectNear(arm->localPosition(), {1.5f, 0, 0});
}

TEST_F(AnimPose, ADestroyedTargetIsFoundAgainWhenReplaced) {
    Animator& a = makeUnit(oneState("Clips/slide"));
    frames(2, 0.125f);
    Object* body = unit->findChild("Body");
    world.destroy(*body->findChild("Arm"));
    frames(2, 0.125f);  // gone, and looked for in vain
    ASSERT_EQ(body->findChild("Arm"), nullptr);
    Object& arm = world.createObject("Arm", body);
    frames(6, 0.125f);  // on through the end of the loop
    const float n = a.currentState().normalizedTime;
    ASSERT_GT(n, 1.f);
    expectNear(arm.localPosition(), {4 * (n - std::floor(n)), 0, 0});
    EXPECT_GT(arm.localPosition().x, 0.f);
}

TEST_F(AnimPose, SpeedsScaleTheClip) {
    auto ctl = controller(R"({ "type": "AnimatorController",
        "states": [ { "name": "Slide", "clip": "Clips/slide", "speed": 2 } ] })");
    Animator& a = makeUnit(ctl);
    a.speed = 0.5f;  // with the state's 2, the clip plays at its own pace
    frames(2, 0.125f);
    expectNear(unit->findChild("Body/Arm")->localPosition(), {1, 0, 0});
    a.speed = 2;
    frames(1, 0.125f);  // 0.25 + 0.125 * 4
    expectNear(unit->findChild("Body/Arm")->localPosition(), {3, 0, 0});
}

TEST_F(AnimPose, SwitchingPosesOffHoldsForOneWorldOnly) {
    makeUnit(oneState("Clips/slide"));
    Object* arm = unit->findChild("Body/Arm");
    World headless;  // a battle beside this scene that shows nothing
    setPoseWriting(headless, false);
    frames(2, 0.125f);
    expectNear(arm->localPosition(), {1, 0, 0});
    setPoseWriting(world, false);
    frames(2, 0.125f);
    expectNear(arm->localPosition(), {1, 0, 0});  // held where it was
    setPoseWriting(world, true);
    frames(2, 0.125f);
    expectNear(arm->localPosition(), {3, 0, 0});
}

}  // namespace
