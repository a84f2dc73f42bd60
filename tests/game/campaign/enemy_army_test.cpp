// The Enemy formation: cells, empty entries, the spawn delay and the unit switches.
#include <gtest/gtest.h>

#include "engine/anim/animator.h"
#include "engine/nav/nav_agent.h"
#include "engine/physics/physics.h"
#include "engine/prefs/prefs.h"
#include "engine/render/particle_system.h"
#include "game/battle/Unit.h"
#include "game/campaign/CharacterPlacement.h"
#include "game/campaign/EnemyArmy.h"
#include "tests/support/battle_world.h"

using namespace Vexhold;
using engine::Object;
using engine::Vec3;

namespace {

// Builds enemy formations in a simulated battle world and checks where units land, when they
// arrive and which of their parts are switched on. A test adjusts the shared level data, calls
// army() to create a placement object and an active army from it, then advances frames and
// inspects spawnedEnemies. Settings must be changed before army(), which copies them into a fresh
// level. Frames are a sixtieth of a second, so counts are chosen against the half-second spawn
// delay.
class Formation : public testing_support::BattleWorld {
protected:
    Formation() {
        ground();
        marker = engine::content().load<engine::Template>("Enemies/Militia");
        data = std::make_shared<LevelData>();
        data->spawnDelay = 0.5f;
    }
    EnemyArmy& army(std::vector<std::shared_ptr<const engine::Template>> units, int g, Vec3 at = {-20, 0, 0}) {
        auto level = std::make_shared<LevelData>();
        level->spawnDelay = data->spawnDelay;
        level->spreadUnits = data->spreadUnits;
        level->levels.push_back({});
        level->levels.back().gridSize = g;
        level->levels.back().units = std::move(units);
        Object& placement = world.createObject("CharacterPlacement");
        placement.addComponent<CharacterPlacement>().levelData = level;
        Object& o = world.createObject("EnemyArmy");
        o.setPosition(at);
        // The object stays inactive until levelData is assigned, so the component never runs on an
        // active object without its level.
        o.setActive(false);
        auto& a = o.addComponent<EnemyArmy>();
        a.levelData = level;
        o.setActive(true);
        return a;
    }
    std::vector<Vec3> spawnedAt(const EnemyArmy& a) {
        std::vector<Vec3> out;
        // Empty handles are skipped, so indices in the result match spawnedEnemies only while
        // every unit still exists; callers check the size first.
        for (auto& h : a.spawnedEnemies)
            if (h) out.push_back(h->position());
        return out;
    }
    std::shared_ptr<engine::Template> marker;
    std::shared_ptr<LevelData> data;
};

TEST_F(Formation, EntriesLandColumnByColumnOnTheGround) {
    auto& a = army(std::vector<std::shared_ptr<const engine::Template>>(9, marker), 3);
    a.spawnedEnemies.clear();
    world.frame(0.01f);  // the first unit arrives in the first frame
    ASSERT_EQ(a.spawnedEnemies.size(), 1u);
    // Nine units need at most 4.5 s of delays; 400 frames give about 6.7 s.
    frames(400);
    const auto at = spawnedAt(a);
    ASSERT_EQ(at.size(), 9u);
    // Cells step by 2 down from position + grid size on both axes: for size 3 at x -20, column 0
    // is -20 + 3 = -17 and rows run z 3, 1, -1. The fourth entry moves to column 1, x -19, which
    // shows that z runs first.
    const Vec3 expected[] = {{-17, 0, 3}, {-17, 0, 1}, {-17, 0, -1}, {-19, 0, 3}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_NEAR(at[i].x, expected[i].x, 1e-3);
        EXPECT_NEAR(at[i].y, 0, 0.05);
        EXPECT_NEAR(at[i].z, expected[i].z, 1e-3);
    }
    EXPECT_NEAR(at[8].x, -21, 1e-3);
    EXPECT_NEAR(at[8].z, -1, 1e-3);
    EXPECT_NEAR(a.spawnedEnemies[0]->eulerAngles().y, 90, 0.01);
    EXPECT_TRUE(a.spawningDone());
}

TEST_F(Formation, EmptyEntriesCostNoTimeAndTheDelayFollowsEachUnit) {
    auto& a = army({nullptr, marker, nullptr, marker}, 2);
    world.frame(0.01f);
    ASSERT_EQ(a.spawnedEnemies.size(), 1u);  // the second cell at once
    EXPECT_NEAR(a.spawnedEnemies[0]->position().x, -18, 1e-3);  // column 0, row 1
    EXPECT_NEAR(a.spawnedEnemies[0]->position().z, 0, 1e-3);
    frames(20);  // 0.33 s: still waiting out the delay
    EXPECT_EQ(a.spawnedEnemies.size(), 1u);
    // About 0.68 s in total: past one delay but short of two, so a delay charged for the empty
    // third entry would keep the count at 1.
    frames(20);
    EXPECT_EQ(a.spawnedEnemies.size(), 2u);
}

TEST_F(Formation, PauseHoldsTheArmyAndZeroSizeSpawnsNothing) {
    auto& a = army({marker, marker, marker, marker}, 2);
    world.frame(0.01f);
    world.clock().timeScale = 0;
    // Five seconds of frames would release all four units if the delay ignored the time scale.
    frames(300);
    EXPECT_EQ(a.spawnedEnemies.size(), 1u);
    world.clock().timeScale = 1;
    frames(200);
    EXPECT_EQ(a.spawnedEnemies.size(), 4u);

    // The list has one unit but the grid has no cells, so the grid size decides, and spawning
    // counts as done.
    auto& none = army({marker}, 0, {20, 0, 0});
    frames(5);
    EXPECT_TRUE(none.spawnedEnemies.empty());
    EXPECT_TRUE(none.spawningDone());
}

TEST_F(Formation, NoGroundBelowACellLeavesItEmpty) {
    auto& a = army({marker, marker}, 2, {500, 0, 0});  // far off the ground
    frames(120);
    EXPECT_TRUE(a.spawnedEnemies.empty());
}

TEST_F(Formation, FrozenAndActiveStatesSwitchWhatTheyShould) {
    // Set before army() so that the copied level carries it; the unit first takes this value and
    // drops it in its own set-up.
    data->spreadUnits = true;
    auto& a = army({marker}, 1);
    world.frame(0.01f);
    ASSERT_EQ(a.spawnedEnemies.size(), 1u);
    Object& u = *a.spawnedEnemies[0];
    Object* dust = u.findChild("dust");
    ASSERT_NE(dust, nullptr);
    EXPECT_FALSE(u.getComponent<Unit>()->enabled());
    EXPECT_TRUE(u.getComponent<Unit>()->spread);  // written from the level data
    EXPECT_FALSE(u.getComponent<engine::NavMeshAgent>()->enabled());
    EXPECT_FALSE(u.getComponent<engine::Collider>()->enabled());
    EXPECT_FALSE(u.findChild("Health")->activeSelf());
    EXPECT_FALSE(dust->activeSelf());
    EXPECT_FALSE(u.getComponent<engine::anim::Animator>()->getBool("Start"));

    a.startEnemies();
    EXPECT_TRUE(u.getComponent<Unit>()->enabled());
    EXPECT_TRUE(u.getComponent<engine::NavMeshAgent>()->enabled());
    EXPECT_TRUE(u.getComponent<engine::Collider>()->enabled());
    EXPECT_TRUE(dust->activeSelf());
    EXPECT_TRUE(u.findChild("Health")->activeSelf());
    EXPECT_TRUE(u.getComponent<engine::anim::Animator>()->getBool("Start"));
    step();
    // The unit's own set-up ran once it was active: the bar hides until it is hurt, and an
    // Enemy-side unit never spreads.
    EXPECT_FALSE(u.findChild("Health")->activeSelf());
    EXPECT_FALSE(u.getComponent<Unit>()->spread);
}

TEST_F(Formation, StartWithNoUnitsAndLevelsPastTheTableDoNothing) {
    // The level table built by army() has a single entry, so 5 lies past its end.
    engine::prefs().setInt("level", 5);
    auto& a = army({marker}, 1);
    frames(30);
    EXPECT_TRUE(a.spawnedEnemies.empty());
    // Starting an army with an empty spawn list must be harmless.
    a.startEnemies();
    EXPECT_TRUE(a.spawnedEnemies.empty());
}

}  // namespace
