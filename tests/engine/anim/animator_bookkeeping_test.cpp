// The animation system's list of animators and an animator's parameter values: the
// list keeps the order animators were first enabled in through destroying, disabling and
// enabling; values read back what was set whether the controller has few or many.
#include <gmock/gmock.h>

#include "tests/engine/anim/anim_test_support.h"

using namespace engine;
using namespace engine::anim;

namespace {

// Writes its object's name to a shared list at every "tick" (the start of each pass of
// "Clips/beat"), so frames of one second show the order the animators advanced in.
struct TickOrder : engine::Component {
    std::shared_ptr<std::vector<std::string>> order;
    void tick() { order->push_back(object().name()); }
    static void reflect(engine::TypeBuilder<TickOrder>& t) { t.method("tick", &TickOrder::tick); }
};

class AnimBookkeeping : public anim_testing::AnimTest {
protected:
    AnimBookkeeping() { registry().add<TickOrder>("AnimTickOrder"); }

    Animator& ticker(const std::string& name) {
        Object& o = world.createObject(name);
        o.addComponent<TickOrder>().order = order;
        auto& a = o.addComponent<Animator>();
        a.controller = beat;
        return a;
    }
    // One frame of a whole pass: every advancing animator ticks once.
    std::vector<std::string> frame() {
        order->clear();
        frames(1, 1.f);
        return *order;
    }

    std::shared_ptr<std::vector<std::string>> order = std::make_shared<std::vector<std::string>>();
    std::shared_ptr<AnimatorController> beat = oneState("Clips/beat");
};

TEST_F(AnimBookkeeping, TheWalkKeepsTheOrderOfFirstEnablingThroughDestroyAndDisable) {
    AnimationSystem& system = ensureAnimation(world);
    Animator& a = ticker("A");
    Animator& b = ticker("B");
    Animator& c = ticker("C");
    ticker("D");
    EXPECT_THAT(frame(), ::testing::ElementsAre("A", "B", "C", "D"));
    EXPECT_EQ(system.animatorCount(), 4u);

    world.destroy(b.object());
    EXPECT_THAT(frame(), ::testing::ElementsAre("A", "B", "C", "D"));  // destroyed at the end of the frame
    EXPECT_THAT(frame(), ::testing::ElementsAre("A", "C", "D"));
    EXPECT_EQ(system.animatorCount(), 3u);

    // A disabled animator keeps its place for when it is enabled again.
    c.setEnabled(false);
    a.object().setActive(false);
    EXPECT_THAT(frame(), ::testing::ElementsAre("D"));
    ticker("E");
    c.setEnabled(true);
    a.object().setActive(true);
    EXPECT_THAT(frame(), ::testing::ElementsAre("A", "C", "D", "E"));

    // Destroying the animator alone, and several at once, first and last included.
    world.destroy(c);
    frames(1, 1.f);
    world.destroy(a.object());
    frames(1, 1.f);
    Animator& f = ticker("F");
    EXPECT_THAT(frame(), ::testing::ElementsAre("D", "E", "F"));
    world.destroy(f.object());
    frames(1, 1.f);
    EXPECT_THAT(frame(), ::testing::ElementsAre("D", "E"));
    EXPECT_EQ(system.animatorCount(), 2u);
}

TEST_F(AnimBookkeeping, AnimatorsFreedDuringTheWalkAreNotAdvanced) {
    // The event of the first animator unloads the scene: every object, its own and those
    // of the animators after it, is freed there and then.
    struct Unloader : engine::Component {
        void tick() { object().world()->unloadScene(); }
        static void reflect(engine::TypeBuilder<Unloader>& t) { t.method("tick", &Unloader::tick); }
    };
    registry().add<Unloader>("AnimTestUnloader");
    ticker("A").object().addComponent<Unloader>();
    ticker("B");
    ticker("C");
    EXPECT_THAT(frame(), ::testing::ElementsAre("A"));
    EXPECT_EQ(ensureAnimation(world).animatorCount(), 0u);
    ticker("D");
    EXPECT_THAT(frame(), ::testing::ElementsAre("D"));
}

TEST_F(AnimBookkeeping, ParameterValuesHoldForFewAndForManyParameters) {
    auto many = controller(R"({ "type": "AnimatorController",
        "parameters": [ { "name": "B1", "type": "bool" }, { "name": "I1", "type": "int", "default": 7 },
                        { "name": "F1", "type": "float", "default": 1.5 }, { "name": "T1", "type": "trigger" },
                        { "name": "B2", "type": "bool" }, { "name": "F2", "type": "float", "default": -2 } ],
        "states": [ { "name": "Idle", "clip": "Clips/idle" } ] })");
    auto few = controller(R"({ "type": "AnimatorController",
        "parameters": [ { "name": "F2", "type": "float", "default": 4 }, { "name": "B1", "type": "bool" } ],
        "states": [ { "name": "Idle", "clip": "Clips/idle" } ] })");
    Animator& a = makeUnit(many);
    EXPECT_EQ(a.getInteger("I1"), 7);
    EXPECT_EQ(a.getFloat("F1"), 1.5f);
    EXPECT_EQ(a.getFloat("F2"), -2.f);
    a.setBool("B2", true);
    a.setFloat("F2", 3.25f);
    a.setInteger("I1", -4);
    EXPECT_TRUE(a.getBool("B2"));
    EXPECT_FALSE(a.getBool("B1"));
    EXPECT_EQ(a.getFloat("F2"), 3.25f);
    EXPECT_EQ(a.getInteger("I1"), -4);
    EXPECT_EQ(a.getFloat("F1"), 1.5f);

    // Another controller starts from its own defaults, and so does the first one again.
    a.controller = few;
    EXPECT_EQ(a.getFloat("F2"), 4.f);
    a.setBool("B1", true);
    EXPECT_TRUE(a.getBool("B1"));
    a.controller = many;
    EXPECT_FALSE(a.getBool("B1"));
    EXPECT_FALSE(a.getBool("B2"));
    EXPECT_EQ(a.getFloat("F2"), -2.f);
    EXPECT_EQ(a.getInteger("I1"), 7);
}

}  // namespace
