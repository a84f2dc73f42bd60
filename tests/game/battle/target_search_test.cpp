// The fast target search against the literal scan: random fields and exact lattices (many
// equal distances), plain and spread units, archers, switched-off and fallen enemies.
#include <gtest/gtest.h>

#include <random>

#include "game/battle/Archer.h"
#include "game/battle/TargetSearch.h"
#include "game/battle/Unit.h"
#include "tests/support/battle_world.h"
#include "tests/support/target_reference.h"

using namespace Vexhold;
using engine::Object;
using engine::Vec3;

namespace {

struct Scene {
    const char* name;
    int knights, enemies;
    bool lattice;       // every unit on a 2 m lattice: distances tie everywhere
    bool spread;        // melee knights in spread mode
    int checkEvery;     // the literal scan is slow: compare every n-th choice in big scenes
    // The armies in ranks on either side of a gap, as a battle opens: late spread choosers
    // find every near enemy taken and must look across most of the other army.
    bool ranks = false;
    // Ranks with the knights split on both flanks of the enemy army: far choosers look
    // both ways along the field.
    bool flanks = false;
};

class TargetSearchAgrees : public testing_support::BattleWorld, public testing::WithParamInterface<Scene> {
protected:
    std::mt19937 rng{1234};

    Unit& unit(const std::string& tag, Vec3 pos, bool archer) {
        Object& o = world.createObject(tag + " unit");
        o.setTag(tag);
        o.setPosition(pos);
        if (archer) o.addComponent<Archer>();
        auto& u = o.addComponent<Unit>();
        u.attackTag = tag == "Knight" ? "Enemy" : "Knight";
        return u;
    }

    Vec3 place(const Scene& s, int i, int side) {
        if (s.ranks) {
            const int files = 25;
            if (s.flanks && side == 0 && i % 2 == 1) {
                // Beyond the enemy army's last rank (its depth is s.enemies / files ranks).
                const float behind = 6 + 2.f * static_cast<float>(s.enemies / files) + 6;
                return {-(behind + 2.f * static_cast<float>(i / 2 / files)), 0, 2.f * static_cast<float>(i / 2 % files) - files};
            }
            const int rank = s.flanks && side == 0 ? i / 2 : i;
            return {(side == 0 ? 1.f : -1.f) * (6 + 2.f * static_cast<float>(rank / files)), 0,
                    2.f * static_cast<float>(rank % files) - files};
        }
        if (s.lattice) {
            // Both armies on one lattice, interleaved, so many enemies lie equally far.
            const int n = 2 * i + side, columns = 41;
            return {2.f * (n % columns - columns / 2), 0, 2.f * (n / columns)};
        }
        std::uniform_real_distribution<float> field(-60, 60);
        // Some on a coarse raster (equal distances), some at heights (slopes, knocks).
        Vec3 p{field(rng), 0, field(rng)};
        if (i % 3 == 0) p = glm::round(p / 4.f) * 4.f;
        if (i % 7 == 0) p.y = 1.5f;
        return p;
    }

    // Every unit that has no target chooses, in scene order, as a physics step does; each
    // choice is held against the literal scan first.
    void chooseAll(const Scene& s, int& compared) {
        int n = 0;
        for (Object* o : world.findWithTag("Knight")) chooseOne(*o, s, n, compared);
        for (Object* o : world.findWithTag("Enemy")) chooseOne(*o, s, n, compared);
    }
    void chooseOne(Object& o, const Scene& s, int& n, int& compared) {
        Unit* u = o.getComponent<Unit>();
        if (u->currentTarget) return;
        if (n++ % s.checkEvery != 0) {
            u->fixedUpdate();
            return;
        }
        const auto expected = testing_support::referenceTarget(*u);
        u->fixedUpdate();
        ASSERT_EQ(u->currentTarget.get(), expected.target) << o.tag() << " #" << n << " at " << engine::toString(o.position());
        ASSERT_EQ(u->maxAlliesPerEnemy, expected.maxAlliesPerEnemy) << o.tag() << " #" << n;
        ++compared;
    }
};

TEST_P(TargetSearchAgrees, WithTheLiteralScanThroughABattle) {
    const Scene s = GetParam();
    for (int i = 0; i < s.knights; ++i) {
        Unit& k = unit("Knight", place(s, i, 0), i % 5 == 4);
        k.spread = s.spread;
    }
    for (int i = 0; i < s.enemies; ++i) unit("Enemy", place(s, i, 1), false);
    world.clock().timeScale = 0;
    world.frame(0.02f);  // set-up of every unit, no physics step
    int compared = 0;
    chooseAll(s, compared);
    if (HasFatalFailure()) return;

    // The battle goes on: some enemies fall, some are called away, a few units move, and
    // whoever lost a target chooses again.
    std::vector<Object*> enemies = world.findWithTag("Enemy");
    for (size_t i = 0; i < enemies.size(); i += 3) world.destroy(*enemies[i]);
    for (size_t i = 1; i < enemies.size(); i += 7) enemies[i]->setActive(false);
    world.frame(0.02f);  // the fallen go
    for (Object* o : world.findWithTag("Knight"))
        if (o->sceneOrder() % 11 == 0) o->setPosition(o->position() + Vec3(3, 0, -2));
    chooseAll(s, compared);
    EXPECT_GT(compared, 20);
}

INSTANTIATE_TEST_SUITE_P(Scenes, TargetSearchAgrees,
                         testing::Values(Scene{"small_plain", 30, 25, false, false, 1},
                                         Scene{"small_spread", 60, 20, false, true, 1},
                                         Scene{"lattice_plain", 400, 400, true, false, 1},
                                         Scene{"lattice_spread", 500, 300, true, true, 1},
                                         Scene{"random_spread", 600, 400, false, true, 1},
                                         Scene{"random_plain_4000", 2000, 2000, false, false, 13},
                                         Scene{"lattice_plain_4000", 2000, 2000, true, false, 13},
                                         Scene{"random_spread_4000", 2400, 1600, false, true, 97},
                                         Scene{"ranks_spread", 700, 500, false, true, 3, true},
                                         Scene{"ranks_spread_4000", 2000, 2000, false, true, 41, true},
                                         Scene{"ranks_plain_4000", 2000, 2000, false, false, 41, true},
                                         Scene{"flanks_spread", 900, 600, false, true, 3, true, true}),
                         [](const auto& info) { return std::string(info.param.name); });

using TargetSearchBasics = TargetSearchAgrees;

// A unit under another object moves with it without the scene hearing of a move: the
// search must still see where it stands now.
TEST_F(TargetSearchBasics, FollowsUnitsCarriedByAParent) {
    Object& carrier = world.createObject("Cart");
    Unit& k = unit("Knight", {0, 0, 0}, false);
    Unit& far = unit("Enemy", {10, 0, 0}, false);
    Unit& riding = unit("Enemy", {20, 0, 0}, false);
    riding.object().setParent(&carrier);
    world.clock().timeScale = 0;
    world.frame(0.02f);
    EXPECT_EQ(k.findCurrentTarget(), &far.object());
    carrier.setLocalRotation(engine::quatFromEuler({0, 180, 0}));  // swings the rider to x = -20
    carrier.setLocalScale({0.25f, 1, 0.25f});                      // and then to x = -5
    EXPECT_EQ(k.findCurrentTarget(), &riding.object());
}

// The flat count table names objects by handle: a new object in a freed slot starts at 0.
TEST_F(TargetSearchBasics, CountsStartAfreshForANewObjectInAnOldSlot) {
    auto& search = TargetSearch::of(world);
    const int knights = search.sideId("Knight");
    EXPECT_EQ(search.sideId("Enemy"), knights + 1);
    EXPECT_EQ(search.sideId("Knight"), knights);
    Object& first = world.createObject("Enemy unit");
    search.addAttacker(first, knights, 2);
    EXPECT_EQ(search.attackers(first, knights), 2);
    EXPECT_EQ(search.attackers(first, knights + 1), 0);
    const auto slot = first.handleId().index;
    world.destroy(first);
    step();
    Object& second = world.createObject("Enemy unit");
    ASSERT_EQ(second.handleId().index, slot);  // freed slots are handed out again, last first
    EXPECT_EQ(search.attackers(second, knights), 0);
    search.addAttacker(second, knights, 1);
    EXPECT_EQ(search.attackers(second, knights), 1);
}

}  // namespace
