// Registered methods called by name, as bindings, events and the driver do.
#include "engine/content/registry.h"
#include "tests/support/test_types.h"
#include "tests/support/test_world.h"

using namespace engine;
using testing_support::Soldier;

namespace {

class RegistryTest : public testing_support::WorldTest {
protected:
    RegistryTest() { testing_support::registerTestTypes(); }
};

TEST_F(RegistryTest, InvokesMethodsWithFittingArguments) {
    auto& s = world.createObject("s").addComponent<Soldier>();
    std::string why;
    EXPECT_TRUE(registry().invoke(s, "hit", {}, &why));
    EXPECT_TRUE(registry().invoke(s, "hitFor", 4, &why));
    EXPECT_TRUE(registry().invoke(s, "say", std::string("hello"), &why));
    EXPECT_EQ(s.hits, 5);
    EXPECT_EQ(s.lastMessage, "hello");
    EXPECT_FALSE(registry().invoke(s, "hitFor", std::string("four"), &why));
    EXPECT_EQ(why, "Soldier.hitFor takes an int");
    EXPECT_FALSE(registry().invoke(s, "fly", {}, &why));
    EXPECT_EQ(why, "Soldier has no method \"fly\"");
    EXPECT_EQ(s.hits, 5);
}

TEST_F(RegistryTest, DumpShowsEveryField) {
    auto& s = world.createObject("s").addComponent<Soldier>();
    s.lives = 7;
    s.stats.cost = 3;
    Json d = registry().dumpFields(*registry().find("Soldier"), &s);
    EXPECT_EQ(d["lives"], 7.0);
    EXPECT_EQ(d["stats"]["cost"], 3);
    EXPECT_TRUE(d["health"].is_null());
}

}  // namespace
