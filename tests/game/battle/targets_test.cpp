// Target choice: nearest first, ties in scene order, spread limits, archers not counted.
#include <gtest/gtest.h>

#include "game/battle/Archer.h"
#include "game/battle/Unit.h"
#include "tests/support/battle_world.h"

using namespace Vexhold;
using engine::Object;
using engine::Vec3;

namespace {

// Places knights and enemies at exact points in a battle world and checks which enemy each unit
// picks. Some tests call findCurrentTarget() directly, while others run step() and read
// currentTarget, maxAlliesPerEnemy and attackersFrom() afterwards. In spread mode the choices
// depend on each other, because a unit's pick adds to the count that the next unit tests, so the
// order in which units are created matters.
class Targets : public testing_support::BattleWorld {
protected:
    Unit& unit(const std::string& tag, Vec3 pos, bool archer = false) {
        Object& o = world.createObject(tag + " unit");
        o.setTag(tag);
        o.setPosition(pos);
        if (archer) o.addComponent<Archer>();
        auto& u = o.addComponent<Unit>();
        // Any tag other than "Knight" hunts knights, so the two sides always oppose each other.
        u.attackTag = tag == "Knight" ? "Enemy" : "Knight";
        return u;
    }
};

TEST_F(Targets, PlainModeTakesTheNearestAndTheFirstOfEquals) {
    Unit& k = unit("Knight", {0, 0, 0});
    unit("Enemy", {5, 0, 0});
    Unit& tieFirst = unit("Enemy", {0, 0, 3});
    unit("Enemy", {3, 0, 0});  // as near, later in the scene
    EXPECT_EQ(k.findCurrentTarget(), &tieFirst.object());
    // With the winner of the tie gone, distances 3 and 5 remain, and x = 3 identifies the nearer
    // one.
    tieFirst.object().setActive(false);  // only active enemies are candidates
    EXPECT_EQ(k.findCurrentTarget()->position().x, 3.f);
}

TEST_F(Targets, SpreadModeRaisesTheLimitOnePassAtATime) {
    Unit& enemy = unit("Enemy", {10, 0, 0});
    Unit* knights[3];
    for (int i = 0; i < 3; ++i) {
        knights[i] = &unit("Knight", {0, 0, static_cast<float>(i)});
        knights[i]->spread = true;
    }
    // The first knight finds no attackers and keeps limit 1. The second finds one, which fills
    // limit 1, so it goes to 2; the third finds two and goes to 3.
    step();  // all three choose in the same physics step, in scene order
    const int expectedLimit[3] = {1, 2, 3};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(knights[i]->currentTarget.get(), &enemy.object());
        EXPECT_EQ(knights[i]->maxAlliesPerEnemy, expectedLimit[i]) << "knight " << i;
    }
    EXPECT_EQ(enemy.attackersFrom("Knight"), 3);
}

TEST_F(Targets, SpreadModeSpreadsOverEnemiesBeforeDoublingUp) {
    Unit& near = unit("Enemy", {2, 0, 0});
    Unit& far = unit("Enemy", {8, 0, 0});
    Unit& a = unit("Knight", {0, 0, 0});
    Unit& b = unit("Knight", {0, 0, 1});
    a.spread = b.spread = true;
    // b is about 2.2 from near and 8.1 from far, yet takes far: a already fills near's single
    // place, and far is free at limit 1.
    step();  // set-up and the first physics step choose the targets
    EXPECT_EQ(a.currentTarget.get(), &near.object());
    EXPECT_EQ(b.currentTarget.get(), &far.object());
    EXPECT_EQ(b.maxAlliesPerEnemy, 1);
}

TEST_F(Targets, ArchersAreNeverCountedOnATarget) {
    Unit& enemy = unit("Enemy", {6, 0, 0});
    for (int i = 0; i < 4; ++i) unit("Knight", {0, 0, static_cast<float>(i)}, true);
    Unit& melee = unit("Knight", {0, 0, 9});
    melee.spread = true;
    step();
    for (Object* o : world.findWithTag("Knight")) EXPECT_EQ(o->getComponent<Unit>()->currentTarget.get(), &enemy.object());
    EXPECT_EQ(enemy.attackersFrom("Knight"), 1);  // the melee unit only
    // The four archers stand earlier in the scene; had they counted, this limit would have had to
    // rise to 5.
    EXPECT_EQ(melee.maxAlliesPerEnemy, 1);
    // Archers are never in spread mode, whatever they were given.
    for (Object* o : world.findWithTag("Knight"))
        if (o->getComponent<Archer>()) {
            EXPECT_FALSE(o->getComponent<Unit>()->spread);
        }
}

TEST_F(Targets, EnemySideAlwaysUsesPlainMode) {
    Unit& e = unit("Enemy", {0, 0, 0});
    e.spread = true;
    unit("Knight", {4, 0, 0});
    // The flag is set before this step and read after it, so the step itself must clear it.
    step();
    EXPECT_FALSE(e.spread);
}

TEST_F(Targets, CountsFollowDeathAndDeactivation) {
    Unit& enemy = unit("Enemy", {6, 0, 0});
    Unit& a = unit("Knight", {0, 0, 0});
    Unit& b = unit("Knight", {0, 0, 1});
    step();
    EXPECT_EQ(enemy.attackersFrom("Knight"), 2);
    // Deactivation shows in the count at once, with no step between, whereas the destroyed unit
    // below is checked after one.
    b.object().setActive(false);
    EXPECT_EQ(enemy.attackersFrom("Knight"), 1);
    world.destroy(a.object());
    step();
    EXPECT_EQ(enemy.attackersFrom("Knight"), 0);
}

TEST_F(Targets, NoCandidateInSpreadModeGivesUpWithTheLoopError) {
    Unit& k = unit("Knight", {0, 0, 0});
    k.spread = true;
    EXPECT_EQ(k.findCurrentTarget(), nullptr);
    EXPECT_TRUE(logs.containsError("Infinite loop"));
    // With no enemy each pass fails and raises the limit by one, so going from 1 to 301 takes 300
    // raises before the search stops and returns null.
    EXPECT_EQ(k.maxAlliesPerEnemy, 301);
}

}  // namespace
