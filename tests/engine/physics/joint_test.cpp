// Joints: jointed bodies fall and settle with the joint holding; hinge limits; joints in
// templates connect the copy's own bodies.
#include <gtest/gtest.h>

#include "engine/content/content.h"
#include "engine/content/json.h"
#include "tests/engine/physics/physics_test_world.h"

using namespace engine;
using namespace engine::physics;
using physics_testing::PhysicsWorld;

namespace {

// Builds small jointed scenes, steps them and measures whether the joints kept their bodies
// together. Fields such as connectedBody, anchor, axis and limits are set in code or by a
// template, and at least one step runs before a joint is expected to be connected. Holding is
// judged mostly by geometry: the same anchor is located through each of the two bodies, and the
// distance between the results is the joint's error. Bounds on height and speed then show that the
// bodies fell, came to rest or stayed hung.
class PhysicsJoints : public PhysicsWorld {
protected:
    // Where the joint's anchor is on its own body and on the connected one, in world space.
    static std::pair<Vec3, Vec3> anchorEnds(const Joint& j, const Vec3& anchorOnConnected) {
        // The two points coincide while the joint holds exactly, so their distance is its error.
        // connectedBody must be set, since it is dereferenced here.
        return {j.object().transformPoint(j.anchor), j.connectedBody->object().transformPoint(anchorOnConnected)};
    }
    // The object must carry a Rigidbody.
    static float speed(const Object& o) { return glm::length(o.getComponent<Rigidbody>()->velocity()); }
};

// Two boxes hinged edge to edge drop onto the ground and come to rest, still joined.
TEST_F(PhysicsJoints, AHingedPairFallsAndSettles) {
    ground(0);
    Object& a = box({0, 4, 0}, {1, 0.4f, 1}, 1, "A");
    Object& b = box({1.1f, 4, 0}, {1, 0.4f, 1}, 1, "B");
    a.setEulerAngles({0, 0, 20});
    auto& hinge = b.addComponent<HingeJoint>();
    hinge.connectedBody = a.getComponent<Rigidbody>();
    // Half of B's width is 0.5, so 0.55 puts the hinge just outside its left face, at world x =
    // 1.1 - 0.55 = 0.55.
    hinge.anchor = {-0.55f, 0, 0};
    hinge.axis = {0, 0, 1};
    // A is already turned by 20 degrees, so the hinge point in its space is computed, not written
    // down as (0.55, 0, 0). This has to happen before the first step, while both bodies are still
    // in their starting poses.
    const Vec3 onA = a.inverseTransformPoint(b.transformPoint(hinge.anchor));
    steps(1);
    EXPECT_TRUE(hinge.isConnected());
    float worstGap = 0;
    for (int i = 0; i < 250; ++i) {
        steps(1);
        const auto [p, q] = anchorEnds(hinge, onA);
        // Keeping the maximum over every step means a brief parting on impact fails the test too,
        // even if the joint closes again later.
        worstGap = std::max(worstGap, distance(p, q));
    }
    EXPECT_LT(worstGap, 0.05f) << "the joint holds while falling";
    EXPECT_LT(a.position().y, 1) << "they fell";
    // A box lying flat rests with its centre at 0.4 / 2 = 0.2, so 0.1 leaves room for slight
    // sinking.
    EXPECT_GT(a.position().y, 0.1f) << "onto the ground, not through it";
    EXPECT_LT(speed(a) + speed(b), 0.05f) << "and settled";
}

// A rod hinged to the world at one end swings down only as far as its limit.
TEST_F(PhysicsJoints, HingeLimitsHold) {
    Object& rod = box({1, 5, 0}, {2, 0.2f, 0.2f}, 1, "Rod");
    auto& hinge = rod.addComponent<HingeJoint>();
    // The rod is 2 long and centred at x = 1, so this is its left end, at world (0, 5, 0). No
    // connectedBody is set.
    hinge.anchor = {-1, 0, 0};
    hinge.axis = {0, 0, 1};
    hinge.useLimits = true;
    hinge.limits = {-25, 25};
    float widest = 0;
    for (int i = 0; i < 150; ++i) {
        steps(1);
        // The limits are symmetric and the absolute angle is taken, so the test does not depend on
        // which way the hinge counts as positive.
        widest = std::max(widest, std::abs(hinge.angle()));
    }
    EXPECT_GT(widest, 20) << "it swings";
    EXPECT_LT(widest, 28) << "no farther than the limit";
    EXPECT_LT(distance(rod.transformPoint(hinge.anchor), Vec3(0, 5, 0)), 0.02f);
    const Vec3 tip = rod.transformPoint({1, 0, 0});
    // The tip is 2 from the hinge, so at the 25 degree limit it hangs at 5 - 2 * 0.423, about
    // 4.15.
    EXPECT_NEAR(tip.y, 5 - 2 * std::sin(glm::radians(25.f)), 0.15f);
}

// A small ragdoll: a torso with two limbs on character joints, dropped onto the ground.
TEST_F(PhysicsJoints, ARagdollOfCharacterJointsFallsAndSettles) {
    ground(0);
    Object& root = world.createObject("Ragdoll");
    root.setPosition({0, 3, 0});
    auto part = [&](const char* name, Vec3 local, Vec3 size) -> Object& {
        // Torso and legs are all siblings under the root, which has no body. A leg therefore stays
        // at the torso through its joint, not through the object hierarchy.
        Object& o = world.createObject(name, &root);
        o.setLocalPosition(local);
        o.addComponent<BoxCollider>().setSize(size);
        o.addComponent<Rigidbody>();
        return o;
    };
    Object& torso = part("Torso", {0, 0, 0}, {0.6f, 1, 0.3f});
    std::vector<CharacterJoint*> joints;
    for (float side : {-1.f, 1.f}) {
        Object& leg = part(side < 0 ? "LeftLeg" : "RightLeg", {0.2f * side, -1, 0}, {0.2f, 1, 0.2f});
        auto& j = leg.addComponent<CharacterJoint>();
        j.connectedBody = torso.getComponent<Rigidbody>();
        // The top of the leg: -1 + 0.5 = -0.5 below the root, level with the underside of the
        // 1-high torso.
        j.anchor = {0, 0.5f, 0};
        j.axis = {0, 1, 0};
        j.swingAxis = {1, 0, 0};
        joints.push_back(&j);
    }
    // Tips the otherwise symmetric figure. Standing on its legs the torso would be at y = 1.5,
    // above the 1.2 allowed at the end.
    torso.getComponent<Rigidbody>()->addTorque({0.1f, 0, 0.3f}, ForceMode::Impulse);
    seconds(5);
    for (CharacterJoint* j : joints) {
        EXPECT_TRUE(j->isConnected());
        // In the torso's own space the hip is a fixed point, however the ragdoll has tumbled.
        const Vec3 onTorso = torso.inverseTransformPoint(j->object().transformPoint(j->anchor));
        const Vec3 hip(j->object().name() == "LeftLeg" ? -0.2f : 0.2f, -0.5f, 0);
        EXPECT_LT(distance(onTorso, hip), 0.06f) << j->object().name() << " stays at the hip";
        EXPECT_GT(j->object().position().y, 0) << "above the ground";
    }
    EXPECT_LT(torso.position().y, 1.2f) << "the ragdoll fell";
    EXPECT_LT(speed(torso), 0.1f);
}

// The ragdoll template a unit leaves behind, as content: copies connect their own bodies.
TEST_F(PhysicsJoints, TemplateCopiesConnectTheirOwnBodies) {
    const char* text = R"({
        "type": "Template",
        "name": "Body",
        "components": [{"type": "Rigidbody", "mass": 3}, {"type": "BoxCollider", "size": [1, 1, 1]}],
        "children": [{
            "name": "Arm", "position": [0.9, 0, 0],
            "components": [
                {"type": "Rigidbody"},
                {"type": "BoxCollider", "size": [0.8, 0.3, 0.3]},
                {"type": "HingeJoint", "connectedBody": "", "anchor": [-0.45, 0, 0], "axis": [0, 0, 1],
                 "useLimits": true, "limits": {"min": -60, "max": 60}}
            ]
        }]
    })";
    JsonError err;
    auto doc = parseJson(text, "Ragdoll.json", err);
    ASSERT_TRUE(doc) << err.text();
    std::vector<std::string> errors;
    auto asset = content().loadJsonAsset(*doc, "Ragdoll", errors);
    // The message is evaluated only when the check fails, so front() is not called on an empty
    // list.
    ASSERT_TRUE(errors.empty()) << errors.front();
    auto tmpl = std::dynamic_pointer_cast<Template>(asset);
    ASSERT_TRUE(tmpl && tmpl->root);

    ground(0);
    Object& one = instantiate(*tmpl, {0, 3, 0}, Quat(1, 0, 0, 0));
    // The quarter turn about y makes the second copy's hinge point and axis differ from the
    // first's in world space.
    Object& two = instantiate(*tmpl, {10, 3, 0}, quatFromEuler({0, 90, 0}));
    steps(1);
    for (Object* copy : {&one, &two}) {
        Object* arm = copy->findChild("Arm");
        ASSERT_NE(arm, nullptr);
        auto* hinge = arm->getComponent<HingeJoint>();
        ASSERT_NE(hinge, nullptr);
        EXPECT_EQ(hinge->connectedBody.get(), copy->getComponent<Rigidbody>()) << "the copy's own body";
        EXPECT_TRUE(hinge->isConnected());
    }
    seconds(3);
    for (Object* copy : {&one, &two}) {
        Object* arm = copy->findChild("Arm");
        const Vec3 hingeOnArm = arm->transformPoint({-0.45f, 0, 0});
        // The arm sits at 0.9 with its anchor at -0.45, which is 0.45 in the body's space.
        const Vec3 hingeOnBody = copy->transformPoint({0.45f, 0, 0});
        EXPECT_LT(distance(hingeOnArm, hingeOnBody), 0.05f) << copy->name();
        EXPECT_NEAR(copy->position().y, 0.5f, 0.1f) << "the body rests on the ground";
    }
    EXPECT_GT(distance(one.position(), two.position()), 8) << "each copy fell where it was made";
    EXPECT_EQ(physics.stats().joints, 2);
    world.destroy(two);
    // The count is read only after a frame has followed the destroy.
    frames(1);
    EXPECT_EQ(physics.stats().joints, 1);
}

// A joint whose body comes later (its component is listed first) connects when it arrives.
TEST_F(PhysicsJoints, AJointWaitsForItsBodies) {
    Object& anchor = box({0, 5, 0}, {1, 1, 1}, 1, "Anchor");
    anchor.getComponent<Rigidbody>()->setKinematic(true);
    Object& weight = world.createObject("Weight");
    weight.setPosition({0, 3, 0});
    auto& j = weight.addComponent<HingeJoint>();
    j.connectedBody = anchor.getComponent<Rigidbody>();
    // The pivot is at y = 4, directly above the weight's centre, so gravity has no lever to swing
    // it.
    j.anchor = {0, 1, 0};
    steps(2);
    EXPECT_FALSE(j.isConnected());
    EXPECT_TRUE(logs.containsError("HingeJoint on \"Weight\": needs a Rigidbody on the same object"));
    weight.addComponent<BoxCollider>();
    weight.addComponent<Rigidbody>();
    steps(1);
    EXPECT_TRUE(j.isConnected());
    seconds(1);
    EXPECT_NEAR(weight.position().y, 3, 0.05f) << "it hangs from the kinematic anchor";
    anchor.setActive(false);
    // No step runs in between: deactivating the connected object drops the joint at once.
    EXPECT_FALSE(j.isConnected());
    seconds(0.5f);
    // Half a second of free fall covers about 0.5 * 9.81 * 0.25 = 1.2, well past the 0.5 needed.
    EXPECT_LT(weight.position().y, 2.5f) << "without its anchor it falls";
}

}  // namespace
