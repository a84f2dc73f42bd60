// Rays from far away, or of a huge length, over a heightfield: the walk over the field's
// cells covers the field, not the ray, and the hit is the one a short ray finds.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/physics/detail/ray_walk.h"
#include "tests/engine/physics/physics_test_world.h"
#include "tests/support/case_name.h"

using namespace engine;
using namespace engine::physics;
using physics_testing::PhysicsWorld;

namespace {

constexpr int kSide = 11;  // heights per side, 10 cells of 2 units

enum class Expect { Hit, Miss, Either };

struct FarRay {
    const char* name;
    Vec3 origin;
    Vec3 direction;
    float maxDistance;
    Expect expect;
    Vec3 nearOrigin;  // a point on the same line close to the field, for the reference hit
};

const FarRay kRays[] = {
    {"level from a million units away", {-1e6f, 1.4f, 2}, {1, 0, 0}, kInfinity, Expect::Hit, {-30, 1.4f, 2}},
    {"slanting down with a length of 1e7", {3, 10, 2}, {0.2f, -1, 0.1f}, 1e7f, Expect::Hit, {3, 10, 2}},
    {"slanting down with a length of 1e30", {-4, 6, -3}, {-0.3f, -1, 0.4f}, 1e30f, Expect::Hit, {-4, 6, -3}},
    {"diagonal from far over the field's corner", {-4e5f, 4e5f, -4e5f}, {1, -1, 1}, kInfinity, Expect::Hit, {-5, 5, -5}},
    {"beside the field, never over it", {-1e6f, 1, 100}, {1, 0, 0}, kInfinity, Expect::Miss, {-30, 1, 100}},
    {"from past the field and away from it", {1e6f, 1, 2}, {1, 0, 0}, kInfinity, Expect::Miss, {1e6f, 1, 2}},
    // Floats that far out cannot tell the field's cells apart: whether it hits is not asked.
    {"from 1e30 toward the field", {1e30f, 1.4f, 2}, {-1, 0, 0}, kInfinity, Expect::Either, {}},
    {"from the edge of the float range", {3e38f, 3e38f, 3e38f}, {-1, -1, -1}, kInfinity, Expect::Either, {}},
};

class RayWalk : public PhysicsWorld, public ::testing::WithParamInterface<FarRay> {
protected:
    // A sloped field over [-10, 10] × [-10, 10], heights from 0 to 2, and far above it a tall
    // post that stretches the world's bounds (and so every endless ray) to ten million units.
    void SetUp() override {
        Object& g = world.createObject("Ground");
        g.setPosition({-10, 0, -10});
        auto& t = g.addComponent<TerrainCollider>();
        t.setColumns(kSide);
        t.setRows(kSide);
        t.setSize({20, 2, 20});
        std::vector<float> heights;
        for (int row = 0; row < kSide; ++row)
            for (int col = 0; col < kSide; ++col) heights.push_back(float(col) / float(kSide - 1));
        t.setHeights(std::move(heights));
        box({-30, 1e7f, 30}, {1, 1, 1}, 0, "Post");
        steps(1);
    }
};

TEST_P(RayWalk, WalksNoMoreCellsThanTheFieldHas) {
    const FarRay& r = GetParam();
    auto& counts = engine::physics::detail::rayWalkCounts();
    counts = {};
    RaycastHit hit;
    const bool hitSomething = raycast(r.origin, r.direction, hit, r.maxDistance);
    // Across the field and one cell either side, along both axes.
    EXPECT_LE(counts.heightfieldCells, uint64_t(2 * (kSide + 3))) << r.name;
    EXPECT_LE(counts.gridCells, 1000u) << r.name;
    if (r.expect == Expect::Either) return;
    ASSERT_EQ(hitSomething, r.expect == Expect::Hit) << r.name;
    if (r.expect == Expect::Miss) return;
    EXPECT_EQ(hit.object()->name(), "Ground") << r.name;
    RaycastHit near;
    ASSERT_TRUE(raycast(r.nearOrigin, r.direction, near, 100)) << r.name;
    const float far = std::max({std::abs(r.origin.x), std::abs(r.origin.y), std::abs(r.origin.z)});
    const float tolerance = 1e-3f + far * 2e-7f;  // a float ray from that far knows its points no better
    EXPECT_NEAR(hit.point.x, near.point.x, tolerance) << r.name;
    EXPECT_NEAR(hit.point.y, near.point.y, tolerance) << r.name;
    EXPECT_NEAR(hit.point.z, near.point.z, tolerance) << r.name;
    EXPECT_NEAR(glm::dot(hit.normal, near.normal), 1, 1e-4f) << r.name;
    EXPECT_NEAR(hit.distance, distance(r.origin, hit.point), tolerance) << r.name;
}

INSTANTIATE_TEST_SUITE_P(Rays, RayWalk, ::testing::ValuesIn(kRays), testing_support::CaseName());

// Every hit along a long ray is found too, each on its own collider.
TEST_F(RayWalk, AllHitsAlongAHugeRayStayWithinTheField) {
    box({5, 1, 2}, {1, 4, 1}, 0, "Stone");
    steps(1);
    auto& counts = engine::physics::detail::rayWalkCounts();
    counts = {};
    const auto hits = raycastAll({-1e3f, 1.4f, 2}, {1, 0, 0});
    EXPECT_LE(counts.heightfieldCells, uint64_t(2 * (kSide + 3)));
    ASSERT_EQ(hits.size(), 2u);
    EXPECT_EQ(hits[0].object()->name(), "Ground");
    EXPECT_EQ(hits[1].object()->name(), "Stone");
    EXPECT_LT(hits[0].distance, hits[1].distance);
}

}  // namespace
