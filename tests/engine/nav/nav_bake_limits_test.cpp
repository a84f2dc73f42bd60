// The bake refuses fields and agents past what its voxels can count, with a reason, and
// converts no float out of an integer's range on the way.
#include <gtest/gtest.h>

#include <functional>
#include <limits>

#include "engine/nav/nav_bake.h"
#include "tests/support/case_name.h"

using namespace engine;
using namespace engine::nav;

namespace {

// A 20 × 20 quad of ground and, when given, a lone triangle at `far`.
NavGeometry groundAnd(std::optional<Vec3> far) {
    NavGeometry g;
    g.vertices = {{-10, 0, -10}, {10, 0, -10}, {10, 0, 10}, {-10, 0, 10}};
    g.indices = {0, 2, 1, 0, 3, 2};
    g.parts.push_back({0, 6});
    if (far) {
        g.vertices.insert(g.vertices.end(), {*far, *far + Vec3(1, 0, 0), *far + Vec3(0, 0, 1)});
        g.indices.insert(g.indices.end(), {4, 6, 5});
        g.parts.push_back({6, 9});
    }
    return g;
}

struct Refusal {
    const char* name;
    std::optional<Vec3> far;
    std::function<void(NavSettings&)> settings;
    const char* error;
};

const float kInf = std::numeric_limits<float>::infinity();
const float kNaN = std::numeric_limits<float>::quiet_NaN();

const Refusal kRefusals[] = {
    {"a triangle a billion units away", Vec3(1e9f, 0, 0), nullptr, "too many"},
    {"a triangle at 1e38", Vec3(-1e38f, 0, 1e38f), nullptr, "too many"},
    {"a triangle at infinity", Vec3(kInf, 0, 0), nullptr, "out of range"},
    {"an agent a billion units tall", std::nullopt, [](NavSettings& s) { s.agentHeight = 1e9f; }, "bad bake settings"},
    {"an endlessly tall agent", std::nullopt, [](NavSettings& s) { s.agentHeight = kInf; }, "bad bake settings"},
    {"an agent of no width", std::nullopt, [](NavSettings& s) { s.agentRadius = kNaN; }, "bad bake settings"},
    {"an agent a billion units wide", std::nullopt, [](NavSettings& s) { s.agentRadius = 1e9f; }, "bad bake settings"},
    {"a climb of 1e30", std::nullopt, [](NavSettings& s) { s.agentClimb = 1e30f; }, "bad bake settings"},
    {"endless cells", std::nullopt, [](NavSettings& s) { s.cellSize = kInf; }, "bad bake settings"},
    {"tiles of two billion cells", std::nullopt, [](NavSettings& s) { s.tileSize = 2'000'000'000; }, "bad bake settings"},
};

class NavBakeLimits : public ::testing::TestWithParam<Refusal> {};

TEST_P(NavBakeLimits, RefusesWithAReason) {
    const Refusal& r = GetParam();
    NavSettings settings;
    if (r.settings) r.settings(settings);
    BakeReport report;
    EXPECT_EQ(bakeNavMesh(groundAnd(r.far), settings, report), nullptr) << r.name;
    ASSERT_FALSE(report.errors.empty()) << r.name;
    EXPECT_NE(report.errors.front().find(r.error), std::string::npos) << r.name << ": " << report.errors.front();
}

INSTANTIATE_TEST_SUITE_P(Inputs, NavBakeLimits, ::testing::ValuesIn(kRefusals), testing_support::CaseName());

// Something high above the field does not stop the ground below from being baked.
TEST(NavBakeHeights, GroundUnderATriangleFarAboveIsStillBaked) {
    for (float y : {1e6f, 1e9f, 1e30f}) {
        BakeReport report;
        EXPECT_NE(bakeNavMesh(groundAnd(Vec3(0, y, 0)), NavSettings{}, report), nullptr) << y;
        EXPECT_GT(report.polygons, 0) << y;
    }
}

}  // namespace
