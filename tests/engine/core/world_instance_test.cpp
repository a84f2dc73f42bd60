// The one registered component of a type in each world: it is registered in the world it
// lives in, whichever world is current; read in a world's frame it is that world's, and it
// reads null once gone, in a world where none was registered, and with no world at all.
#include <gtest/gtest.h>

#include <optional>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/core/world_instance.h"

using namespace engine;

namespace {

struct Service : Component {
    void awake() override { WorldInstance<Service>::set(this); }
};
struct Other : Component {};

// Notes the registered service its world's frame sees.
struct Reader : Component {
    Service* seen = nullptr;
    void update() override { seen = WorldInstance<Service>::current(); }
};

Service* seenInFrame(World& w) {
    Reader* r = w.findObjectOfType<Reader>();
    if (!r) r = &w.createObject("Reader").addComponent<Reader>();
    w.frame(0.1f);
    return r->seen;
}

class WorldInstanceTest : public testing::Test {
protected:
    WorldInstanceTest() { log::setConsole(false); }
    ~WorldInstanceTest() override { log::setConsole(true); }
};

TEST_F(WorldInstanceTest, WithNoWorldThereIsNone) {
    ASSERT_EQ(World::currentOrNull(), nullptr);
    EXPECT_EQ(WorldInstance<Service>::current(), nullptr);
    WorldInstance<Service>::set(nullptr);  // nothing to clear, and no world is made for it
    EXPECT_EQ(World::currentOrNull(), nullptr);
}

TEST_F(WorldInstanceTest, EachWorldReadsItsOwn) {
    World a, b;  // b is the current one outside frames
    Service& sa = a.createObject("Service").addComponent<Service>();
    Service& sb = b.createObject("Service").addComponent<Service>();
    EXPECT_EQ(WorldInstance<Service>::in(a), &sa);
    EXPECT_EQ(WorldInstance<Service>::in(b), &sb);
    EXPECT_EQ(seenInFrame(a), &sa);
    EXPECT_EQ(seenInFrame(b), &sb);
    EXPECT_EQ(WorldInstance<Service>::current(), &sb);
    // A type of which none was registered reads null in both.
    a.createObject("Other").addComponent<Other>();
    EXPECT_EQ(WorldInstance<Other>::in(a), nullptr);
    EXPECT_EQ(WorldInstance<Other>::in(b), nullptr);
}

TEST_F(WorldInstanceTest, AComponentRegistersInItsOwnWorldNotTheCurrentOne) {
    World a, b;
    Service& sa = a.createObject("Service").addComponent<Service>();
    WorldInstance<Service>::set(nullptr);  // clears the current world's: b's, which had none
    WorldInstance<Service>::set(&sa);      // set from outside any frame, while b is current
    EXPECT_EQ(WorldInstance<Service>::in(a), &sa);
    EXPECT_EQ(WorldInstance<Service>::in(b), nullptr);
    EXPECT_EQ(seenInFrame(b), nullptr);
}

TEST_F(WorldInstanceTest, ALaterOneReplacesTheFirstAndOneGoneReadsNull) {
    World w;
    Service& first = w.createObject("First").addComponent<Service>();
    Service& second = w.createObject("Second").addComponent<Service>();
    EXPECT_EQ(WorldInstance<Service>::in(w), &second);
    w.destroy(second.object());
    w.frame(0.1f);  // gone at the end of the frame
    EXPECT_EQ(seenInFrame(w), nullptr);  // not the first again: the second was the one
    WorldInstance<Service>::set(&first);
    EXPECT_EQ(seenInFrame(w), &first);
    WorldInstance<Service>::set(nullptr);
    EXPECT_EQ(seenInFrame(w), nullptr);
}

TEST_F(WorldInstanceTest, OneWorldGoingLeavesTheOthersInPlace) {
    for (bool laterGoes : {false, true}) {
        SCOPED_TRACE(laterGoes ? "the later world goes" : "the earlier world goes");
        std::optional<World> first(std::in_place), second(std::in_place);
        Service& s1 = first->createObject("Service").addComponent<Service>();
        Service& s2 = second->createObject("Service").addComponent<Service>();
        (laterGoes ? second : first).reset();
        World& staying = laterGoes ? *first : *second;
        Service* kept = laterGoes ? &s1 : &s2;
        EXPECT_EQ(WorldInstance<Service>::current(), kept);
        EXPECT_EQ(seenInFrame(staying), kept);
    }
}

}  // namespace
