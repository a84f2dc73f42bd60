// Agents placed by CrowdSlots against agents added by the crowd itself: two crowds on one
// mesh go through the same adds, removals and walks, and must hold the same agents in the
// same slots, bit for bit, after every one of them. Slots are freed and taken again, so
// that what a slot keeps from the agent before shows too.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <random>
#include <vector>

#include <DetourCrowd.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>

#include "engine/nav/detail/crowd_slots.h"
#include "engine/nav/nav_bake.h"

using namespace engine;
using namespace engine::nav;

namespace {

struct CrowdFree {
    void operator()(dtCrowd* c) const { dtFreeCrowd(c); }
};
struct QueryFree {
    void operator()(dtNavMeshQuery* q) const { dtFreeNavMeshQuery(q); }
};

// A 40 m square of floor with a block standing in its middle.
NavMeshPtr bakeField() {
    NavGeometry g;
    const float h = 20;
    g.vertices = {{-h, 0, -h}, {h, 0, -h}, {h, 0, h}, {-h, 0, h}};
    g.indices = {0, 2, 1, 0, 3, 2};
    g.parts.push_back({0, g.indices.size()});
    g.carves.push_back({{{-3, -2}, {3, -2}, {3, 2}, {-3, 2}}, -1, 3});
    BakeReport report;
    return bakeNavMesh(g, NavSettings{}, report);
}

std::unique_ptr<dtCrowd, CrowdFree> makeCrowd(dtNavMesh* mesh, int slots) {
    std::unique_ptr<dtCrowd, CrowdFree> c(dtAllocCrowd());
    EXPECT_TRUE(c->init(slots, 0.5f, mesh));
    return c;
}

template <class T>
bool same(const T& a, const T& b) {
    return std::memcmp(&a, &b, sizeof(T)) == 0;
}
bool samePoint(const float* a, const float* b) { return std::memcmp(a, b, 3 * sizeof(float)) == 0; }

// Everything of a slot that the crowd reads or the game reads back.
::testing::AssertionResult sameSlot(const dtCrowdAgent& a, const dtCrowdAgent& b) {
    if (a.active != b.active) return ::testing::AssertionFailure() << "active";
    if (!a.active) return ::testing::AssertionSuccess();
    const auto differs = [](const char* what) { return ::testing::AssertionFailure() << what; };
    if (a.state != b.state || a.partial != b.partial) return differs("state");
    if (!same(a.npos, b.npos) || !same(a.disp, b.disp) || !same(a.dvel, b.dvel) || !same(a.nvel, b.nvel) ||
        !same(a.vel, b.vel) || !same(a.desiredSpeed, b.desiredSpeed))
        return differs("motion");
    if (!same(a.params, b.params)) return differs("parameters");
    if (a.topologyOptTime != b.topologyOptTime || a.targetReplanTime != b.targetReplanTime) return differs("timers");
    const dtPathCorridor &ca = a.corridor, &cb = b.corridor;
    if (ca.getPathCount() != cb.getPathCount() || !samePoint(ca.getPos(), cb.getPos()) ||
        !samePoint(ca.getTarget(), cb.getTarget()) ||
        std::memcmp(ca.getPath(), cb.getPath(), sizeof(dtPolyRef) * size_t(ca.getPathCount())) != 0)
        return differs("corridor");
    if (a.boundary.getSegmentCount() != b.boundary.getSegmentCount()) return differs("boundary");
    if (a.nneis != b.nneis || std::memcmp(a.neis, b.neis, sizeof(dtCrowdNeighbour) * size_t(a.nneis)) != 0)
        return differs("neighbours");
    if (a.ncorners != b.ncorners || std::memcmp(a.cornerVerts, b.cornerVerts, sizeof(float) * 3 * size_t(a.ncorners)) != 0)
        return differs("corners");
    if (a.targetState != b.targetState || a.targetRef != b.targetRef || !same(a.targetPos, b.targetPos) ||
        a.targetReplan != b.targetReplan)
        return differs("move target");
    return ::testing::AssertionSuccess();
}

}  // namespace

TEST(CrowdSlots, PlaceAgentsAsTheCrowdsOwnAddDoesThroughComingsAndGoings) {
    NavMeshPtr mesh = bakeField();
    ASSERT_TRUE(mesh);
    constexpr int kSlots = 48;
    auto byCrowd = makeCrowd(mesh.get(), kSlots);
    auto bySlots = makeCrowd(mesh.get(), kSlots);
    CrowdSlots slots;
    std::unique_ptr<dtNavMeshQuery, QueryFree> query(dtAllocNavMeshQuery());
    ASSERT_FALSE(dtStatusFailed(query->init(mesh.get(), 256)));

    std::mt19937 rng(5);
    // Some places lie off the floor, inside the block or beside the field: those agents
    // start without a polygon.
    std::uniform_real_distribution<float> place(-26, 26), speed(1, 4);
    const auto compareAll = [&](const char* when, int round) {
        for (int i = 0; i < kSlots; ++i)
            ASSERT_TRUE(sameSlot(*byCrowd->getAgent(i), *bySlots->getAgent(i))) << when << ", round " << round << ", slot " << i;
    };

    for (int round = 0; round < 6; ++round) {
        // Fill up to past the top, so that both refuse the same agents.
        const int adds = round == 0 ? kSlots + 3 : 12 + round * 3;
        for (int k = 0; k < adds; ++k) {
            const float pos[3] = {place(rng), 0, place(rng)};
            dtCrowdAgentParams p{};
            p.radius = 0.5f;
            p.height = 2;
            p.maxAcceleration = 8;
            p.maxSpeed = speed(rng);
            p.collisionQueryRange = 3;
            p.pathOptimizationRange = 15;
            p.separationWeight = 2;
            p.updateFlags = DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OPTIMIZE_TOPO | DT_CROWD_SEPARATION | DT_CROWD_OBSTACLE_AVOIDANCE;
            const int a = byCrowd->addAgent(pos, &p);
            const int b = slots.add(*bySlots, pos, p);
            ASSERT_EQ(a, b) << "round " << round << ", add " << k;
        }
        compareAll("after the adds", round);

        // Everyone with a polygon walks somewhere.
        for (int i = 0; i < kSlots; ++i) {
            if (!byCrowd->getAgent(i)->active) continue;
            const float goal[3] = {place(rng) * 0.7f, 0, place(rng) * 0.7f}, ext[3] = {2, 4, 2};
            dtPolyRef ref = 0;
            float onMesh[3];
            query->findNearestPoly(goal, ext, byCrowd->getFilter(0), &ref, onMesh);
            if (!ref) continue;
            byCrowd->requestMoveTarget(i, ref, onMesh);
            bySlots->requestMoveTarget(i, ref, onMesh);
        }
        for (int step = 0; step < 25; ++step) {
            byCrowd->update(0.05f, nullptr);
            bySlots->update(0.05f, nullptr);
        }
        compareAll("after walking", round);

        // A third leave, from anywhere in the crowd.
        for (int i = 0; i < kSlots; ++i) {
            if (!byCrowd->getAgent(i)->active || rng() % 3) continue;
            byCrowd->removeAgent(i);
            slots.remove(*bySlots, i);
        }
        compareAll("after the removals", round);
    }
}
