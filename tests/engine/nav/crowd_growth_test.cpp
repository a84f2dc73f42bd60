// Agents that join in one go a crowd too small for them, as both armies do at a battle's
// start, walk exactly as they would in a crowd made big enough from the first: the crowd
// grows and every agent keeps its slot and its course, to the bit.
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/nav/nav_agent.h"
#include "engine/nav/nav_mesh_source.h"
#include "engine/nav/navigation.h"

using namespace engine;

namespace {

struct Walk {
    std::vector<uint32_t> poses;  // every agent's position, every tenth of a second
    int capacity = 0;
};

// Two ranks facing each other across a field with a block in its middle; each agent walks
// to a place behind the other rank, so that they meet, push and go around the block.
Walk walk(int crowdSlots) {
    nav::NavSettings settings;
    settings.maxAgents = crowdSlots;
    World world;
    nav::NavigationSystem nav(world, settings);
    for (const auto& [at, size] : {std::pair{Vec3(0, 0, 0), Vec3(40, 0, 40)}, std::pair{Vec3(0, 1, 0), Vec3(4, 2, 6)}}) {
        Object& o = world.createObject("Source");
        o.setPosition(at);
        auto& s = o.addComponent<NavMeshSource>();
        s.size = size;
        s.obstacle = at.y > 0;
    }
    EXPECT_TRUE(nav.rebuild());
    std::vector<NavMeshAgent*> agents;
    for (int side = 0; side < 2; ++side)
        for (int i = 0; i < 9; ++i) {
            Object& o = world.createObject("Agent");
            o.setPosition({side ? 12.f : -12.f, 0, -8 + 2.f * float(i)});
            auto& a = o.addComponent<NavMeshAgent>();
            a.speed = 3 + 0.25f * float(i % 3);
            agents.push_back(&a);
        }
    world.frame(1.f / 60);
    for (size_t k = 0; k < agents.size(); ++k) {
        const Vec3 p = agents[k]->object().position();
        agents[k]->setDestination({-p.x * 1.2f, 0, -p.z});
    }
    Walk w;
    for (int f = 0; f < 6 * 60; ++f) {
        world.frame(1.f / 60);
        if (f % 6) continue;
        for (NavMeshAgent* a : agents)
            for (int axis = 0; axis < 3; ++axis) w.poses.push_back(std::bit_cast<uint32_t>(a->object().position()[axis]));
    }
    w.capacity = nav.stats().crowdCapacity;
    EXPECT_EQ(nav.stats().agentsOnMesh, static_cast<int>(agents.size()));
    return w;
}

}  // namespace

TEST(CrowdGrowth, AgentsJoiningTogetherWalkAsInACrowdBigEnoughFromTheStart) {
    engine::log::setConsole(false);
    const Walk roomy = walk(64);
    ASSERT_EQ(roomy.capacity, 64);
    // 18 agents: a crowd of 4 grows three times, one of 17 once, by a single agent.
    for (const int slots : {4, 17}) {
        const Walk grown = walk(slots);
        EXPECT_GE(grown.capacity, 18) << slots;
        EXPECT_TRUE(grown.poses == roomy.poses) << "a crowd of " << slots << " grown walks another way";
    }
    engine::log::setConsole(true);
}
