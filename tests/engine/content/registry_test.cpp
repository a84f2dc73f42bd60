// Registered methods called by name, as bindings, events and the driver do.
#include "engine/content/registry.h"
#include "engine/content/content.h"
#include "tests/support/test_types.h"
#include "tests/support/test_world.h"

using namespace engine;
using testing_support::Soldier;

namespace {

// Works on components through the registry alone, by type, method and field name, and checks that
// values arrive, that misuse is refused with a readable reason, and that asset fields share the
// cached asset. Types are registered in the constructor; a test that loads assets also sets the
// content root itself.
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
    // One from "hit" and four from "hitFor" make 5. The count is checked again at the end to show
    // that the refused calls never reached the component.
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
    // An unset reference is still listed, as null, so a dump shows that the field exists.
    EXPECT_TRUE(d["health"].is_null());
}

// Assets are cached and shared: a component takes them read-only, and the field still
// loads the cached asset by its path, saves that path and refuses an asset of another type.
TEST_F(RegistryTest, ReadOnlyAssetFieldsHoldTheSharedAsset) {
    ASSERT_TRUE(content().setRoot(testing_support::fixtureContent()));
    static_assert(std::is_same_v<decltype(Soldier::ragdoll), std::shared_ptr<const Template>>);
    // The call stands inside decltype, so it is never run; only its type is checked, at compile
    // time.
    static_assert(std::is_same_v<decltype(content().load<const Template>("")), std::shared_ptr<const Template>>);
    auto& s = world.createObject("s").addComponent<Soldier>();
    const FieldInfo* f = registry().find("Soldier")->field("ragdoll");
    ASSERT_NE(f, nullptr);
    LoadContext ctx;
    ctx.file = "test.json";
    ctx.content = &content();
    EXPECT_TRUE(f->load(&s, Json("Squad/a soldier"), ctx));
    // Shared pointers compare by address, so this proves the field holds the cached asset itself
    // and not an equal copy.
    EXPECT_EQ(s.ragdoll, content().load<const Template>("Squad/a soldier"));
    EXPECT_EQ(f->save(&s), Json("Squad/a soldier"));
    Soldier copy;
    f->copy(&s, &copy, CopyContext{});
    EXPECT_EQ(copy.ragdoll, s.ragdoll);
    EXPECT_FALSE(f->load(&s, Json("Squad/roster"), ctx));
    // A failed load empties the field instead of leaving the earlier asset in place.
    EXPECT_FALSE(s.ragdoll);
    // Exactly one error also shows that the successful load above reported nothing.
    ASSERT_EQ(ctx.errors.size(), 1u);
    EXPECT_NE(ctx.errors[0].find("the asset \"Squad/roster\" is not of the wanted type"), std::string::npos) << ctx.errors[0];
}

}  // namespace
