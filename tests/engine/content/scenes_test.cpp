// Scene loading from the build list.
#include "engine/content/content.h"
#include "engine/content/scenes.h"
#include "tests/support/test_types.h"
#include "tests/support/test_world.h"

using namespace engine;
using testing_support::Soldier;

namespace {

class Scenes : public testing_support::WorldTest {
protected:
    Scenes() {
        testing_support::registerTestTypes();
        EXPECT_TRUE(content().setRoot(testing_support::fixtureContent()));
    }
};

TEST_F(Scenes, LoadBuildsObjectsFromTemplatesWithOverrides) {
    ASSERT_TRUE(scenes::loadNow("First"));
    EXPECT_EQ(scenes::activeName(), "First");
    EXPECT_EQ(scenes::activeIndex(), 0);
    Object* right = world.find("Army/Right");
    ASSERT_NE(right, nullptr);
    auto* s = right->getComponent<Soldier>();
    EXPECT_FLOAT_EQ(s->lives, 99.f);          // overridden in the scene
    EXPECT_EQ(s->attackTag, "Enemy");         // kept from the template
    EXPECT_EQ(s->health.get(), right->findChild("Health"));
    EXPECT_EQ(s->friendOutside.get(), world.find("Army/Left"));
    EXPECT_EQ(right->getComponents<Soldier>().size(), 1u);
    auto* left = world.find("Army/Left")->getComponent<Soldier>();
    ASSERT_TRUE(left->ragdoll);
    EXPECT_EQ(left->ragdoll->name(), "Soldier A");
}

TEST_F(Scenes, LoadAtEndOfFrameReplacesOldSceneButKeepsSurvivors) {
    ASSERT_TRUE(scenes::loadNow("First"));
    Object* keeper = world.find("Keeper");
    keeper->keepAcrossScenes();
    Handle<Object> hk(keeper), army(world.find("Army"));
    EXPECT_TRUE(scenes::load(1));
    EXPECT_EQ(scenes::activeName(), "First");  // not before the end of the frame
    world.frame(0.02f);
    EXPECT_EQ(scenes::activeName(), "Second");
    EXPECT_EQ(scenes::activeIndex(), 1);
    EXPECT_FALSE(army);
    EXPECT_TRUE(hk);
    EXPECT_NE(world.find("Only"), nullptr);
}

TEST_F(Scenes, UnknownOrBrokenSceneChangesNothing) {
    ASSERT_TRUE(scenes::loadNow("First"));
    EXPECT_FALSE(scenes::load("Nowhere"));
    EXPECT_TRUE(logs.containsError("Scene \"Nowhere\" is not in the build list"));
    EXPECT_FALSE(scenes::load(7));
    EXPECT_TRUE(logs.containsError("Scene build index 7 is out of range"));
    EXPECT_FALSE(scenes::loadNow("../First"));
    EXPECT_FALSE(scenes::loadNow("Broken scene"));
    EXPECT_TRUE(logs.containsError("scenes/Broken scene.json:8: field 'objects/1/components/0/lives': expected a number"));
    world.frame(0.02f);
    EXPECT_EQ(scenes::activeName(), "First");
    EXPECT_NE(world.find("Army/Left"), nullptr);
}

// A scene may name an object of the scene before it only when that object is kept across
// scene loads: anything else goes with the old scene and the reference would read empty.
TEST_F(Scenes, ReferenceToAKeptObjectOfTheSceneBeforeResolves) {
    ASSERT_TRUE(scenes::loadNow("First"));
    Object* keeper = world.find("Keeper");
    keeper->keepAcrossScenes();
    Object& badge = world.createObject("Badge", keeper);
    ASSERT_TRUE(scenes::loadNow("Names the keeper"));
    for (auto& l : logs.lines) EXPECT_NE(l.level, log::Level::Error) << l.text;
    auto* s = world.find("Newcomer")->getComponent<Soldier>();
    EXPECT_EQ(s->friendOutside.get(), keeper);
    ASSERT_EQ(s->parts.size(), 1u);
    EXPECT_EQ(s->parts[0].get(), &badge);
}

TEST_F(Scenes, ReferenceToAnObjectOfTheSceneBeforeThatIsNotKeptIsALoadError) {
    ASSERT_TRUE(scenes::loadNow("First"));
    Handle<Object> left(world.find("Army/Left"));
    ASSERT_TRUE(left);
    EXPECT_FALSE(scenes::loadNow("Names the army"));
    EXPECT_TRUE(logs.containsError("scenes/Names the army.json:7: field 'objects/0/components/0/friendOutside': "
                                   "\"Army/Left\" belongs to the scene being left"));
    // The line above said why; this one follows it in the log alone.
    EXPECT_TRUE(logs.contains("Scene \"Names the army\" was not loaded"));
    EXPECT_FALSE(logs.containsError("Scene \"Names the army\" was not loaded"));
    // Refused as a whole: the running scene stays as it was.
    EXPECT_EQ(scenes::activeName(), "First");
    EXPECT_TRUE(left);
    EXPECT_EQ(world.find("Newcomer"), nullptr);
    // Loaded first, with no scene before it, the same name is simply not there.
    world.clear();
    EXPECT_FALSE(scenes::loadNow("Names the army"));
    EXPECT_TRUE(logs.containsError("field 'objects/0/components/0/friendOutside': dangling reference \"Army/Left\""));
}

}  // namespace
