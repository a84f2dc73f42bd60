// The battle that plays itself: the army it buys, the jitter of the start, and the end it reports.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/content/content.h"
#include "engine/nav/navigation.h"
#include "game/battle/Archer.h"
#include "game/battle/Unit.h"
#include "game/campaign/AutoBattle.h"
#include "game/data/LevelData.h"
#include "tests/support/battle_world.h"

using namespace Vexhold;
using engine::Object;
using engine::Vec3;

namespace {

bool rangedTemplate(const std::string& name) {
    auto t = engine::content().load<engine::Template>("Knights/" + name);
    return t && (t->root->getComponent<Archer>() || t->root->getComponent<Archer_Ek>());
}

class DefaultArmy : public testing_support::BattleWorld {};

// Every level's bought army fits the grid and the budget and, where the roster has ranged
// units, keeps about a third of them, also when the budget would buy more than the grid holds.
TEST_F(DefaultArmy, KeepsTheRostersMixWithinTheGridAndTheBudget) {
    const auto shared = LevelData::load();
    ASSERT_TRUE(shared);
    ASSERT_EQ(LevelData::load(), shared) << "the level table is loaded once and shared";
    const auto knights = engine::content().loadAll<const engine::Template>("Knights");
    // The shipped table, and the last level once more with a budget far beyond what the grid holds.
    auto data = std::make_shared<LevelData>(*shared);
    data->levels.push_back(data->levels.back());
    data->levels.back().playerCoins *= 20;
    const size_t capacity = static_cast<size_t>(4 * data->gridSize * data->gridSize);
    bool someFilledTheGrid = false;
    for (size_t level = 0; level < data->levels.size(); ++level) {
        const EnemyArmyLevel& l = data->levels[level];
        bool rosterHasRanged = false;
        for (size_t i = 0; i < knights.size(); ++i)
            if (i < l.list_knightEnable.size() && l.list_knightEnable[i] && rangedTemplate(knights[i]->name()))
                rosterHasRanged = true;
        for (uint64_t seed : {1u, 2u, 3u}) {
            engine::random().seed(seed);
            const std::vector<ArmyEntry> army = AutoBattle::defaultArmy(*data, static_cast<int>(level));
            ASSERT_FALSE(army.empty()) << "level " << level + 1;
            EXPECT_LE(army.size(), capacity) << "level " << level + 1;
            someFilledTheGrid = someFilledTheGrid || army.size() == capacity;
            int cost = 0, ranged = 0;
            for (const ArmyEntry& e : army) {
                for (size_t i = 0; i < knights.size(); ++i)
                    if (knights[i]->name() == e.unit) cost += data->list_knightCosts[i];
                ranged += rangedTemplate(e.unit) ? 1 : 0;
            }
            EXPECT_LE(cost, l.playerCoins) << "level " << level + 1;
            if (!rosterHasRanged || army.size() < 6) continue;
            const double share = static_cast<double>(ranged) / static_cast<double>(army.size());
            EXPECT_GT(share, 0.25) << "level " << level + 1 << " seed " << seed;
            EXPECT_LT(share, 0.42) << "level " << level + 1 << " seed " << seed;
        }
    }
    EXPECT_TRUE(someFilledTheGrid) << "no level's budget fills the grid: the shrinking is not exercised";
}

class Ending : public testing_support::BattleWorld {
protected:
    Ending() {
        // Walkable: a battle on a field with no walkable mesh is refused.
        ground().getComponent<engine::BoxCollider>()->navStatic = true;
        nav = std::make_unique<engine::nav::NavigationSystem>(world);
        nav->rebuild();
    }
    // One Militia against one idle foe; after two steps the foe is removed, leaving the
    // battle to end on whatever else the test takes away.
    void startThenRemoveTheFoe() {
        Object& foe = world.createObject("Foe");
        foe.setTag("Enemy");
        foe.setPosition({-6, 0, 0});
        foe.addComponent<Unit>().setEnabled(false);
        auto& b = world.createObject("Auto battle").addComponent<AutoBattle>();
        b.army = {{"Militia", {4, 0, 0}}};
        b.finished = [this](const BattleResult& r) { result = r; };
        step();
        step();
        world.destroy(foe);
    }
    void stepUntilFinished() {
        for (int i = 0; i < 5 && !result; ++i) step();
    }
    std::unique_ptr<engine::nav::NavigationSystem> nav;
    std::optional<BattleResult> result;
};

// Two sides that can never finish each other end at the time limit, and the result says so.
TEST_F(Ending, ABattleThatCannotEndStopsAtTheTimeLimitAndNamesIt) {
    Object& stone = world.createObject("Unbreakable");
    stone.setTag("Enemy");
    stone.setPosition({-6, 0, 0});
    auto& wall = stone.addComponent<Unit>();
    wall.lives = 1e9f;
    wall.setEnabled(false);
    auto& b = world.createObject("Auto battle").addComponent<AutoBattle>();
    b.army = {{"Militia", {4, 0, 0}}};
    b.timeLimit = 3;
    b.finished = [&](const BattleResult& r) { result = r; };
    for (int i = 0; i < 400 && !result; ++i) step();
    ASSERT_TRUE(result);
    EXPECT_EQ(result->winner, "none");
    EXPECT_EQ(result->end, "time limit");
    EXPECT_EQ(result->knightsLeft, 1);
    EXPECT_NEAR(result->battleSeconds, 3, 0.05);
    EXPECT_TRUE(logs.contains("no winner at the time limit of 3 s"));
}

TEST_F(Ending, ASideGoneEndsTheBattleWithTheOtherAsWinner) {
    startThenRemoveTheFoe();
    stepUntilFinished();
    ASSERT_TRUE(result);
    EXPECT_EQ(result->winner, "Knight");
    EXPECT_EQ(result->end, "side gone");
}

TEST_F(Ending, BothSidesFallingTogetherIsALostBattleNotADraw) {
    startThenRemoveTheFoe();
    for (Object* k : world.findWithTag("Knight")) world.destroy(*k);
    stepUntilFinished();
    ASSERT_TRUE(result);
    EXPECT_EQ(result->winner, "Enemy");
    EXPECT_EQ(result->end, "side gone");
}

// A field the armies cannot stand or walk on gives no result at all: one error line, and
// `refused` instead of `finished`.
struct FieldCase {
    bool walkable;
    Vec3 knightAt;
    const char* line;
};
void PrintTo(const FieldCase& c, std::ostream* os) { *os << c.line; }

class FieldRefusal : public testing_support::BattleWorld, public ::testing::WithParamInterface<FieldCase> {};

TEST_P(FieldRefusal, GivesNoResultAndStandsNoUnit) {
    const FieldCase& c = GetParam();
    ground().getComponent<engine::BoxCollider>()->navStatic = c.walkable;
    engine::nav::NavigationSystem nav(world);
    nav.rebuild();
    auto& b = world.createObject("Auto battle").addComponent<AutoBattle>();
    b.army = {{"Militia", {4, 0, 0}}, {"Militia", c.knightAt}};
    bool finished = false;
    std::string refused;
    b.finished = [&](const BattleResult&) { finished = true; };
    b.refused = [&](const std::string& why) { refused = why; };
    for (int i = 0; i < 5; ++i) step();
    EXPECT_FALSE(finished);
    EXPECT_FALSE(refused.empty());
    EXPECT_TRUE(logs.contains(c.line));
    EXPECT_EQ(world.countWithTag("Knight"), 0u) << "a unit of a refused army stands";
}

INSTANTIATE_TEST_SUITE_P(
    Fields, FieldRefusal,
    ::testing::Values(FieldCase{false, {4, 0, 0}, "Battle: the field has no walkable mesh, so no unit could move; no battle is fought"},
                      FieldCase{true, {500, 0, 0}, "Battle: no ground under (500.00, 0.00, 0.00) for the Knight \"Militia\"; no battle is fought"}));

// The jitter moves the units by at most its radius, each by its own amount.
TEST_F(Ending, JitterMovesEveryUnitWithinItsRadius) {
    std::vector<Object*> foes;
    for (int i = 0; i < 6; ++i) {
        Object& foe = world.createObject("Foe");
        foe.setTag("Enemy");
        foe.setPosition({-6, 0, 2.f * static_cast<float>(i)});
        foe.addComponent<Unit>().setEnabled(false);
        foes.push_back(&foe);
    }
    auto& b = world.createObject("Auto battle").addComponent<AutoBattle>();
    b.army = {{"Militia", {4, 0, 0}}, {"Militia", {4, 0, 2}}, {"Militia", {4, 0, 4}}};
    b.jitter = 2;
    step();
    step();
    std::vector<float> moved;
    for (Object* k : world.findWithTag("Knight")) {
        float best = 1e9f;
        for (float z : {0.f, 2.f, 4.f}) best = std::min(best, glm::distance(Vec3(4, 0, z), k->position()));
        moved.push_back(best);
    }
    ASSERT_EQ(moved.size(), 3u);
    for (float m : moved) EXPECT_LE(m, 2.3f);  // a unit's first steps after the start included
    EXPECT_GT(*std::max_element(moved.begin(), moved.end()), 0.2f);
}

}  // namespace
