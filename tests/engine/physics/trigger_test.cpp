// Trigger contacts: one call per entry on both objects, again after leaving, none on
// switched-off layers, and safe when callbacks switch things off.
#include <gtest/gtest.h>

#include "tests/engine/physics/physics_test_world.h"

using namespace engine;
using namespace engine::physics;
using physics_testing::PhysicsWorld;
using physics_testing::TriggerLog;

namespace {

struct MoverCase {
    const char* name;
    bool kinematic;        // the moving body is kinematic (else dynamic without gravity)
    bool triggerOnMover;   // the trigger rides on the moving body (else it stands still)
};

class PhysicsTriggerEntry : public PhysicsWorld, public ::testing::WithParamInterface<MoverCase> {
protected:
    void SetUp() override {
        const MoverCase c = GetParam();
        zone = &box({0, 0, 0}, {2, 2, 2}, 0, "Zone");
        mover = &box({-5, 0, 0}, {0.5f, 0.5f, 0.5f}, 1, "Mover");
        auto* body = mover->getComponent<Rigidbody>();
        body->useGravity = false;
        body->isKinematic = c.kinematic;
        (c.triggerOnMover ? mover : zone)->getComponent<BoxCollider>()->setTrigger(true);
        zoneLog = &zone->addComponent<TriggerLog>();
        moverLog = &mover->addComponent<TriggerLog>();
    }
    // Moves the mover to x over a few steps, as a walk would.
    void walkTo(float x) {
        const float from = mover->position().x;
        for (int i = 1; i <= 10; ++i) {
            mover->setPosition({from + (x - from) * float(i) / 10, 0, 0});
            steps(1);
        }
        steps(3);
    }
    Object* zone = nullptr;
    Object* mover = nullptr;
    TriggerLog* zoneLog = nullptr;
    TriggerLog* moverLog = nullptr;
};

TEST_P(PhysicsTriggerEntry, CallsBothObjectsOncePerEntry) {
    walkTo(-5);
    EXPECT_EQ(zoneLog->entries, 0);
    walkTo(0.2f);
    EXPECT_EQ(zoneLog->entries, 1);
    EXPECT_EQ(moverLog->entries, 1);
    EXPECT_EQ(zoneLog->others, "Mover;");
    EXPECT_EQ(moverLog->others, "Zone;");
    steps(30);  // staying inside is not a new entry
    EXPECT_EQ(zoneLog->entries, 1);
    walkTo(5);
    EXPECT_EQ(zoneLog->entries, 1) << "leaving is not an entry";
    walkTo(0);
    EXPECT_EQ(zoneLog->entries, 2);
    EXPECT_EQ(moverLog->entries, 2);
}

INSTANTIATE_TEST_SUITE_P(Movers, PhysicsTriggerEntry,
                         ::testing::Values(MoverCase{"kinematic_into_trigger", true, false},
                                           MoverCase{"dynamic_into_trigger", false, false},
                                           MoverCase{"kinematic_trigger_onto_collider", true, true},
                                           MoverCase{"dynamic_trigger_onto_collider", false, true}),
                         [](const auto& info) { return std::string(info.param.name); });

class PhysicsTriggers : public PhysicsWorld {};

// Without a Rigidbody on either side nothing is reported, whichever of the two is the
// trigger and whichever moves; a kinematic body moved the same way is.
struct StaticPairCase {
    const char* name;
    bool triggerOnMover;
    bool kinematicMover;  // else the mover is a static collider
    int entries;
};

class PhysicsStaticPairs : public PhysicsWorld, public ::testing::WithParamInterface<StaticPairCase> {};

TEST_P(PhysicsStaticPairs, NeedABodyToReport) {
    const StaticPairCase c = GetParam();
    Object& zone = box({0, 0, 0}, {2, 2, 2}, 0, "Zone");
    Object& mover = box({-5, 0, 0}, {0.5f, 0.5f, 0.5f}, 0, "Mover");
    if (c.kinematicMover) mover.addComponent<Rigidbody>().isKinematic = true;
    (c.triggerOnMover ? mover : zone).getComponent<BoxCollider>()->setTrigger(true);
    auto& log = zone.addComponent<TriggerLog>();
    steps(2);
    for (int i = 1; i <= 10; ++i) {
        mover.setPosition({-5 + 0.5f * float(i), 0, 0});
        steps(1);
    }
    EXPECT_EQ(log.entries, c.entries);
}

INSTANTIATE_TEST_SUITE_P(Kinds, PhysicsStaticPairs,
                         ::testing::Values(StaticPairCase{"static_into_static_trigger", false, false, 0},
                                           StaticPairCase{"static_trigger_into_static", true, false, 0},
                                           StaticPairCase{"kinematic_into_static_trigger", false, true, 1},
                                           StaticPairCase{"kinematic_trigger_into_static", true, true, 1}),
                         [](const auto& info) { return std::string(info.param.name); });

// An arrow: a falling trigger body reports the ground it passes into, once.
TEST_F(PhysicsTriggers, AFallingTriggerReportsTheGroundOnce) {
    ground(0);
    Object& arrow = box({0, 3, 0}, {0.1f, 0.1f, 0.8f}, 1, "Arrow");
    arrow.getComponent<BoxCollider>()->setTrigger(true);
    auto& log = arrow.addComponent<TriggerLog>();
    auto& groundLog = world.find("Ground")->addComponent<TriggerLog>();
    seconds(2);
    EXPECT_EQ(log.entries, 1);
    EXPECT_EQ(log.others, "Ground;");
    EXPECT_EQ(groundLog.entries, 1);
    EXPECT_LT(arrow.position().y, -1) << "a trigger does not rest on the ground";
}

// A trigger on a body that also has a solid collider: the body rests, the trigger still reports.
TEST_F(PhysicsTriggers, ATriggerBesideASolidColliderRidesOnTheBody) {
    Object& zone = box({0, 0.5f, 0}, {3, 1, 3}, 0, "Pad");
    zone.getComponent<BoxCollider>()->setTrigger(true);
    ground(0);
    Object& unit = box({5, 0.5f, 0}, {1, 1, 1}, 1, "Unit");
    auto& sense = unit.addComponent<engine::SphereCollider>();
    sense.setTrigger(true);
    sense.setRadius(2);
    auto& padLog = zone.addComponent<TriggerLog>();
    steps(5);
    EXPECT_EQ(padLog.entries, 0);
    unit.setPosition({3.2f, 0.5f, 0});
    steps(3);
    EXPECT_EQ(padLog.entries, 1) << "the unit's sensing sphere reaches the pad";
    EXPECT_NEAR(unit.position().y, 0.5f, 0.05f) << "the solid box still rests on the ground";
}

// A body of several colliders: the trigger hears of the part that reached it.
class PartLog : public Component {
public:
    std::vector<Component*> others;
    void onTriggerEnter(Component& other) override { others.push_back(&other); }
};

TEST_F(PhysicsTriggers, TheOtherColliderIsThePartThatTouched) {
    Object& zone = box({0, 0, 0}, {2, 2, 2}, 0, "Zone");
    zone.getComponent<BoxCollider>()->setTrigger(true);
    auto& zoneLog = zone.addComponent<PartLog>();
    Object& cart = box({-6, 0, 0}, {1, 1, 1}, 1, "Cart");
    cart.getComponent<Rigidbody>()->useGravity = false;
    auto& nose = cart.addComponent<SphereCollider>();
    nose.setCenter({3, 0, 0});
    nose.setRadius(0.4f);
    steps(2);
    cart.setPosition({-3.8f, 0, 0});  // the nose (at x = -0.8) is in, the box is not
    steps(2);
    ASSERT_EQ(zoneLog.others.size(), 1u);
    EXPECT_EQ(zoneLog.others[0], &nose);
    cart.setPosition({0, 0, 0});  // now the box is in as well
    steps(2);
    ASSERT_EQ(zoneLog.others.size(), 2u);
    EXPECT_EQ(zoneLog.others[1], cart.getComponent<BoxCollider>());
}

// What a callback switches off or destroys gets no further calls from the same step.
// It counts into the test's own variable: the component itself is gone once it destroyed its object.
class Disabler : public Component {
public:
    int* entries = nullptr;
    bool destroySelf = false;
    void onTriggerEnter(Component& other) override {
        ++*entries;
        other.setEnabled(false);
        if (destroySelf) object().world()->destroy(object());
    }
};

TEST_F(PhysicsTriggers, ContactsSwitchedOffByACallbackAreDropped) {
    Object& zone = box({0, 0, 0}, {4, 4, 4}, 0, "Zone");
    zone.getComponent<BoxCollider>()->setTrigger(true);
    int killerEntries = 0;
    auto& killer = zone.addComponent<Disabler>();
    killer.entries = &killerEntries;
    killer.destroySelf = true;
    std::vector<TriggerLog*> logs;
    for (int i = 0; i < 3; ++i) {
        Object& b = box({-10, float(i) - 1, 0}, {0.5f, 0.5f, 0.5f}, 1, "Body");
        b.getComponent<Rigidbody>()->useGravity = false;
        logs.push_back(&b.addComponent<TriggerLog>());
    }
    steps(2);
    for (auto* l : logs) l->object().setPosition({0, l->object().position().y, 0});  // all enter in one step
    steps(1);
    EXPECT_EQ(killerEntries, 3);
    for (auto* l : logs) {
        EXPECT_EQ(l->entries, 0) << "its collider was switched off before its own call";
        EXPECT_FALSE(l->object().getComponent<Collider>()->enabled());
    }
    steps(5);
    EXPECT_EQ(world.find("Zone"), nullptr);
    EXPECT_EQ(physics.stats().triggerContacts, 0);
}

// Switching a collider off and on while it overlaps is a new entry.
TEST_F(PhysicsTriggers, ReenablingInsideIsANewEntry) {
    Object& zone = box({0, 0, 0}, {4, 4, 4}, 0, "Zone");
    zone.getComponent<BoxCollider>()->setTrigger(true);
    auto& log = zone.addComponent<TriggerLog>();
    Object& crate = box({0, 0, 0}, {1, 1, 1}, 1, "Crate");
    crate.getComponent<Rigidbody>()->useGravity = false;
    steps(3);
    EXPECT_EQ(log.entries, 1);
    crate.getComponent<Collider>()->setEnabled(false);
    crate.getComponent<Collider>()->setEnabled(true);
    steps(3);
    EXPECT_EQ(log.entries, 2);
    zone.setActive(false);
    steps(3);
    zone.setActive(true);
    steps(3);
    EXPECT_EQ(log.entries, 3);
}

class PhysicsLayers : public PhysicsWorld {};

struct LayerCase {
    const char* name;
    int ignoreA, ignoreB;  // the pair switched off (-1: none)
    int crateLayer;
    bool fallsThrough;
};

class PhysicsLayerMatrix : public PhysicsWorld, public ::testing::WithParamInterface<LayerCase> {};

TEST_P(PhysicsLayerMatrix, SwitchedOffLayersDoNotTouch) {
    const LayerCase c = GetParam();
    if (c.ignoreA >= 0) ignoreLayerCollision(c.ignoreA, c.ignoreB);
    ground(0, 0);
    Object& crate = box({0, 2, 0});
    crate.setLayer(c.crateLayer);
    seconds(2);
    if (c.fallsThrough)
        EXPECT_LT(crate.position().y, -5);
    else
        EXPECT_NEAR(crate.position().y, 0.5f, 0.05f);
}

INSTANTIATE_TEST_SUITE_P(Pairs, PhysicsLayerMatrix,
                         ::testing::Values(LayerCase{"touching", -1, -1, 9, false},
                                           LayerCase{"ground_and_crate_off", 0, 9, 9, true},
                                           LayerCase{"the_order_of_the_pair_does_not_matter", 9, 0, 9, true},
                                           LayerCase{"another_pair_off", 3, 9, 9, false},
                                           LayerCase{"within_the_ground_layer_off", 0, 0, 0, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// A change applies at once to bodies already resting and to trigger contacts.
TEST_F(PhysicsLayers, AChangeTakesEffectForExistingBodies) {
    ground(0, 0);
    Object& crate = box({0, 0.5f, 0});
    crate.setLayer(9);
    Object& zone = box({10, 0, 0}, {2, 2, 2}, 0, "Zone");
    zone.setLayer(9);
    zone.getComponent<BoxCollider>()->setTrigger(true);
    auto& log = zone.addComponent<TriggerLog>();
    Object& visitor = box({10, 0, 0}, {0.5f, 0.5f, 0.5f}, 1, "Visitor");
    visitor.getComponent<Rigidbody>()->isKinematic = true;
    seconds(1);
    EXPECT_NEAR(crate.position().y, 0.5f, 0.05f);
    EXPECT_EQ(log.entries, 1);

    ignoreLayerCollision(0, 9);
    EXPECT_TRUE(layersIgnored(9, 0));
    seconds(1);
    EXPECT_LT(crate.position().y, -1) << "the resting crate drops through";
    EXPECT_EQ(physics.stats().triggerContacts, 0);

    ignoreLayerCollision(0, 9, false);
    seconds(0.1f);
    EXPECT_EQ(log.entries, 2) << "touching again is a new entry";
}

TEST_F(PhysicsLayers, AnObjectMovedToAnotherLayerIsFilteredAgain) {
    ignoreLayerCollision(0, 9);
    ground(0, 0);
    Object& crate = box({0, 0.5f, 0});
    seconds(0.5f);
    EXPECT_NEAR(crate.position().y, 0.5f, 0.05f);
    crate.setLayer(9);
    seconds(1);
    EXPECT_LT(crate.position().y, -1);

    // And back: a falling crate taken out of the ignored layer lands.
    Object& second = box({3, 3, 0});
    second.setLayer(9);
    seconds(0.2f);
    second.setLayer(0);
    seconds(1.5f);
    EXPECT_NEAR(second.position().y, 0.5f, 0.05f);
}

TEST_F(PhysicsLayers, ALayerOutsideTheRangeIsRefused) {
    ignoreLayerCollision(-1, 3);
    ignoreLayerCollision(2, 32);
    EXPECT_EQ(logs.count("a layer is 0 to 31"), 2u);
    for (int i = 0; i < kLayerCount; ++i) EXPECT_FALSE(layersIgnored(3, i));
}

}  // namespace
