// The navigation system's list of enabled agents and the state it keeps beside each:
// whatever order agents leave in, every one left still moves its own object.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/nav/nav_agent_list.h"
#include "tests/engine/nav/nav_test_world.h"

using namespace engine;
using nav_testing::flatDistance;
using nav_testing::NavWorld;

namespace {

// Stand-ins: the list only keeps the addresses.
NavMeshAgent* fakeAgent(int i) { return reinterpret_cast<NavMeshAgent*>(static_cast<uintptr_t>(0x1000 * (i + 1))); }
Object* fakeObject(int i) { return reinterpret_cast<Object*>(static_cast<uintptr_t>(0x100000 * (i + 1))); }

struct RemovalCase {
    std::string name;
    int count;
    std::vector<int> removeAt;  // places, taken out one after the other
};

void PrintTo(const RemovalCase& c, std::ostream* os) { *os << c.name; }

class AgentListRemoval : public testing::TestWithParam<RemovalCase> {};

TEST_P(AgentListRemoval, EachEntryKeepsItsOwnStateAndTheMovedOneIsNamed) {
    const RemovalCase& c = GetParam();
    nav::AgentList list;
    std::vector<int> expected;  // which agent stands at each place
    for (int i = 0; i < c.count; ++i) {
        EXPECT_EQ(list.add(fakeAgent(i), fakeObject(i)), static_cast<size_t>(i));
        list.state(i).crowdIndex = 100 + i;
        list.state(i).placed = Vec3(static_cast<float>(i), 0, 0);
        expected.push_back(i);
    }
    for (int at : c.removeAt) {
        NavMeshAgent* moved = list.removeAt(at);
        const bool wasLast = at == static_cast<int>(expected.size()) - 1;
        if (!wasLast) expected[at] = expected.back();
        expected.pop_back();
        EXPECT_EQ(moved, wasLast ? nullptr : fakeAgent(expected[at])) << "after taking out place " << at;
        ASSERT_EQ(list.size(), expected.size());
        for (size_t k = 0; k < list.size(); ++k) {
            const int who = expected[k];
            EXPECT_EQ(list[k], fakeAgent(who)) << "place " << k;
            EXPECT_EQ(list.state(k).object, fakeObject(who)) << "place " << k;
            EXPECT_EQ(list.state(k).crowdIndex, 100 + who) << "place " << k;
            EXPECT_EQ(list.state(k).placed.x, static_cast<float>(who)) << "place " << k;
        }
    }
    EXPECT_EQ(list.empty(), expected.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Orders, AgentListRemoval,
    testing::Values(RemovalCase{"Last", 3, {2}}, RemovalCase{"First", 3, {0}}, RemovalCase{"Middle", 5, {2}},
                    RemovalCase{"FirstUntilEmpty", 4, {0, 0, 0, 0}}, RemovalCase{"LastUntilEmpty", 3, {2, 1, 0}},
                    RemovalCase{"OnlyOne", 1, {0}}, RemovalCase{"Mixed", 6, {1, 4, 0, 2, 1}}),
    [](const testing::TestParamInfo<RemovalCase>& i) { return i.param.name; });

// How an agent leaves the system's list.
enum class Leaving { Disabled, Deactivated, Destroyed };

struct LeavingCase {
    std::string name;
    Leaving how;
    std::vector<int> leavers;  // agents (by row) that leave, in this order
};

void PrintTo(const LeavingCase& c, std::ostream* os) { *os << c.name; }

class NavAgentsLeaving : public NavWorld, public testing::WithParamInterface<LeavingCase> {};

// Agents in rows, each walking straight ahead in its own row: every agent left must take its
// own object to its own destination (a list out of step moves some other object, or none),
// and every one that left stays where it was.
TEST_P(NavAgentsLeaving, EveryAgentLeftStillWalksItsOwnObject) {
    const LeavingCase& c = GetParam();
    ground({40, 0, 40});
    bake();
    constexpr int kRows = 5;
    std::vector<NavMeshAgent*> agents;
    std::vector<Object*> objects;
    for (int r = 0; r < kRows; ++r) {
        NavMeshAgent& a = agent({-12, 0, -12 + 6.f * r});
        agents.push_back(&a);
        objects.push_back(&a.object());
    }
    seconds(0.2f);
    std::vector<bool> left(kRows, false);
    std::vector<Vec3> leftAt(kRows);
    for (int r : c.leavers) {
        leftAt[r] = objects[r]->position();
        left[r] = true;
        switch (c.how) {
            case Leaving::Disabled: agents[r]->setEnabled(false); break;
            case Leaving::Deactivated: objects[r]->setActive(false); break;
            case Leaving::Destroyed: world.destroy(*objects[r]); break;
        }
        frames(1);
    }
    for (int r = 0; r < kRows; ++r)
        if (!left[r]) agents[r]->setDestination({12, 0, -12 + 6.f * r});
    const auto allThere = [&] {
        for (int r = 0; r < kRows; ++r)
            if (!left[r] && agents[r]->hasPath()) return false;
        return true;
    };
    EXPECT_TRUE(runUntil(allThere, 15));
    for (int r = 0; r < kRows; ++r) {
        if (left[r]) {
            if (c.how != Leaving::Destroyed) {
                EXPECT_EQ(objects[r]->position(), leftAt[r]) << "row " << r;
            }
            continue;
        }
        EXPECT_LT(flatDistance(objects[r]->position(), {12, 0, -12 + 6.f * r}), 0.3f) << "row " << r;
    }
    EXPECT_EQ(nav.stats().agentsOnMesh, kRows - static_cast<int>(c.leavers.size()));

    // One that left and comes back walks its own object again.
    if (c.how == Leaving::Destroyed || c.leavers.empty()) return;
    const int r = c.leavers.front();
    if (c.how == Leaving::Disabled)
        agents[r]->setEnabled(true);
    else
        objects[r]->setActive(true);
    agents[r]->setDestination({0, 0, -12 + 6.f * r});
    EXPECT_TRUE(runUntil([&] { return !agents[r]->hasPath(); }, 15));
    EXPECT_LT(flatDistance(objects[r]->position(), {0, 0, -12 + 6.f * r}), 0.3f);
}

INSTANTIATE_TEST_SUITE_P(
    Orders, NavAgentsLeaving,
    testing::Values(LeavingCase{"DisabledFirstAndLast", Leaving::Disabled, {0, 4}},
                    LeavingCase{"DisabledMiddle", Leaving::Disabled, {2}},
                    LeavingCase{"DeactivatedInTurn", Leaving::Deactivated, {1, 0, 3}},
                    LeavingCase{"DestroyedFirst", Leaving::Destroyed, {0}},
                    LeavingCase{"DestroyedAllButOne", Leaving::Destroyed, {0, 1, 3, 4}}),
    [](const testing::TestParamInfo<LeavingCase>& i) { return i.param.name; });

}  // namespace
