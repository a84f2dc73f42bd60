// A kept component look-up answers as getComponent would, through components attached,
// destroyed and attached again.
#include "engine/core/cached_component.h"
#include "engine/core/world.h"
#include "tests/support/test_world.h"

using namespace engine;

namespace {

class CachedComponents : public testing_support::WorldTest {};

struct Wheel : Component {};
struct SpareWheel : Wheel {};
struct Horn : Component {};

TEST_F(CachedComponents, FollowComponentsAttachedAndDestroyed) {
    Object& car = world.createObject("car");
    car.addComponent<Horn>();
    CachedComponent<Wheel> wheel;
    EXPECT_EQ(wheel.get(car), nullptr);
    EXPECT_EQ(wheel.get(car), nullptr);  // asked again with nothing attached since

    auto& first = car.addComponent<SpareWheel>();  // a derived type counts, as for getComponent
    EXPECT_EQ(wheel.get(car), &first);

    auto& second = car.addComponent<Wheel>();
    world.destroy(first);
    world.frame(0.02f);
    EXPECT_EQ(wheel.get(car), &second);  // the first one went: the next one is found

    world.destroy(second);
    world.frame(0.02f);
    EXPECT_EQ(wheel.get(car), nullptr);
    car.addComponent<Horn>();
    auto& third = car.addComponent<Wheel>();
    EXPECT_EQ(wheel.get(car), &third);
}

// A kept look-up pointed at another object (a unit given a new health bar) finds that
// object's component, also when the first object had none.
TEST_F(CachedComponents, LookUpAgainForAnotherObject) {
    Object& bare = world.createObject("bare");
    Object& car = world.createObject("car");
    Object& van = world.createObject("van");
    auto& carWheel = car.addComponent<Wheel>();
    auto& vanWheel = van.addComponent<Wheel>();
    CachedComponent<Wheel> wheel;
    EXPECT_EQ(wheel.get(bare), nullptr);
    EXPECT_EQ(wheel.get(car), &carWheel);
    EXPECT_EQ(wheel.get(van), &vanWheel);
    EXPECT_EQ(wheel.get(bare), nullptr);
    EXPECT_EQ(wheel.get(car), &carWheel);
}

}  // namespace
