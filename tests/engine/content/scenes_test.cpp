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

}  // namespace
