// Baking the walkable mesh: what is floor, what is obstacle, which sources count.
#include <gtest/gtest.h>

#include "engine/nav/nav_source.h"
#include "tests/engine/nav/nav_test_world.h"

using namespace engine;
using nav_testing::NavWorld;

namespace {

// A source written the way other modules write theirs: a quad of two triangles, in a
// winding of our choice, or with a broken index.
class QuadSource : public Component, public nav::NavSource {
public:
    // Half the side length in world units, so the default quad is 20 by 20.
    float half = 10;
    bool reversed = false;
    bool broken = false;
    bool contributes = true;
    bool contributesToNav() const override { return contributes; }
    // Appends to both arrays. Indices start at b, the vertex count on entry, so they stay right
    // when v already holds vertices. With b = 0 the default winding gives 0,2,1 and 0,3,2, whose
    // cross-product normals point up (+y); the reversed one gives normals that point down.
    void collectNavGeometry(std::vector<Vec3>& v, std::vector<int>& idx) const override {
        const int b = static_cast<int>(v.size());
        const Vec3 p = object().position();
        v.insert(v.end(), {p + Vec3(-half, 0, -half), p + Vec3(half, 0, -half), p + Vec3(half, 0, half), p + Vec3(-half, 0, half)});
        if (reversed)
            idx.insert(idx.end(), {b, b + 1, b + 2, b, b + 2, b + 3});
        else
            idx.insert(idx.end(), {b, b + 2, b + 1, b, b + 3, b + 2});
        // Added after the two sound triangles, so the BrokenIndex case shows that one bad index
        // rejects the source as a whole: with b = 0 it asks for vertex 99 where only 4 exist.
        if (broken) idx.insert(idx.end(), {b, b + 1, b + 99});
    }
};

// A tall box given as twelve triangles with corners of their own, as collider shapes
// come: the bake must still see that it is solid.
class LooseBoxSource : public Component, public nav::NavSource {
public:
    Vec3 half{2, 2, 2};
    bool contributesToNav() const override { return true; }
    void collectNavGeometry(std::vector<Vec3>& v, std::vector<int>& idx) const override {
        const Vec3 c = object().position();
        // Bit 0 of i picks the side on x, bit 1 on y and bit 2 on z. Corner 5 (binary 101) is +x,
        // -y, +z, which is (2, 0, 2) for a box centred at (0, 2, 0).
        auto corner = [&](int i) { return c + half * Vec3(i & 1 ? 1 : -1, i & 2 ? 1 : -1, i & 4 ? 1 : -1); };
        // The corners of each face run round its edge, so splitting along f[0]-f[2] gives two
        // triangles that cover it. All faces wind the same way, with cross-product normals
        // pointing into the box; keep that when editing a row.
        const int faces[6][4] = {{0, 2, 6, 4}, {1, 5, 7, 3}, {0, 4, 5, 1}, {2, 3, 7, 6}, {0, 1, 3, 2}, {4, 6, 7, 5}};
        for (const auto& f : faces) {
            const int tris[2][3] = {{f[0], f[1], f[2]}, {f[0], f[2], f[3]}};
            for (const auto& t : tris)
                for (int k : t) {
                    // The index is taken before the push, so it names the vertex about to be
                    // added. No vertex is shared: the box ends up with 36 of them for its 8
                    // corners.
                    idx.push_back(static_cast<int>(v.size()));
                    v.push_back(corner(k));
                }
        }
    }
};

// Even-odd test in the xz plane: counts the edges crossed by a ray towards +x, so the winding of
// the outline doesn't matter. In a square from -2 to 2, the point (0, 0) crosses only the side at
// x = 2 and is inside. An empty outline never enters the loop and gives false.
bool insideOutline(const std::vector<Vec3>& poly, float x, float z) {
    bool in = false;
    for (size_t i = 0, j = poly.size() - 1; i < poly.size(); j = i++) {
        const Vec3 &a = poly[i], &b = poly[j];
        // An edge with equal z at both ends fails the first condition, which keeps the division
        // from ever seeing a zero.
        if ((a.z > z) != (b.z > z) && x < (b.x - a.x) * (z - a.z) / (b.z - a.z) + a.x) in = !in;
    }
    return in;
}

class NavBake : public NavWorld {};

// The box stands on the ground, so height is also the y of its roof.
struct ObstacleCase {
    const char* name;
    float height;
    bool obstacle;
};
// gtest finds this by argument-dependent lookup and prints the case name in failures instead of
// the raw bytes.
void PrintTo(const ObstacleCase& c, std::ostream* os) { *os << c.name; }

class NavBakeObstacle : public NavWorld, public ::testing::WithParamInterface<ObstacleCase> {};

// A box on flat ground leaves a hole in the mesh: no ground polygon covers the box, and
// the mesh keeps the agent radius from it. Low boxes block by their headroom, tall ones
// by being solid, obstacle-marked ones whatever their height.
TEST_P(NavBakeObstacle, NoPolygonInsideTheBox) {
    const ObstacleCase c = GetParam();
    ground({30, 0, 30});
    box({0, 0, 0}, {4, c.height, 4}, c.obstacle);
    bake();
    EXPECT_GT(nav.stats().polygons, 0);

    int groundPolygons = 0;
    nav.forEachPolygon([&](const std::vector<Vec3>& poly) {
        float top = -1e9f;
        for (const Vec3& p : poly) top = std::max(top, p.y);
        // Roofs are skipped only for boxes above 0.5, so for the 0.3 box a polygon on its roof is
        // checked like ground and fails the test. That is wanted, since a marked obstacle must not
        // be walkable on top.
        if (top > c.height - 0.1f && c.height > 0.5f) return;  // the box's own roof
        ++groundPolygons;
        // Samples a grid just inside the 4 by 4 footprint. The ASSERT returns from the lambda
        // only, so the remaining polygons are still visited.
        for (float x = -1.9f; x <= 1.9f; x += 0.38f)
            for (float z = -1.9f; z <= 1.9f; z += 0.38f)
                ASSERT_FALSE(insideOutline(poly, x, z)) << "a polygon covers (" << x << ", " << z << ")";
        // The box ends at 2, so a corner needs 0.2 of clearance on one axis; (0, 3) passes through
        // its z alone.
        for (const Vec3& p : poly)
            EXPECT_TRUE(std::abs(p.x) >= 2.2f || std::abs(p.z) >= 2.2f) << "a corner within the agent radius: " << toString(p);
    });
    // Without this the checks above would pass when no ground polygon was visited at all.
    EXPECT_GT(groundPolygons, 0);

    Vec3 hit;
    EXPECT_FALSE(nav.nearestPoint({0, 0, 0}, 0.3f, hit)) << "found " << toString(hit);
    ASSERT_TRUE(nav.nearestPoint({10, 0, 10}, 0.3f, hit));
    EXPECT_NEAR(hit.y, 0, 0.05f);
}

INSTANTIATE_TEST_SUITE_P(Boxes, NavBakeObstacle,
                         ::testing::Values(ObstacleCase{"LowerThanAnAgent", 1.2f, false}, ObstacleCase{"TallAndSolid", 4.f, false},
                                           ObstacleCase{"KneeHighMarkedObstacle", 0.3f, true},
                                           // Far taller than the voxel columns can count: still solid.
                                           ObstacleCase{"AMillionUnitsTall", 1e6f, false},
                                           ObstacleCase{"ABillionUnitsTall", 1e9f, false},
                                           ObstacleCase{"ABillionUnitsTallMarkedObstacle", 1e9f, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(NavBake, ClosedShapeOfLooseTrianglesIsSolid) {
    ground({30, 0, 30});
    Object& b = world.createObject("Pillar");
    // Centred at y = 2 with half height 2, the pillar spans y 0 to 4. Its surfaces alone leave
    // four units of clear height inside, so headroom can't be what rules out that ground.
    b.setPosition({0, 2, 0});
    b.addComponent<LooseBoxSource>();
    bake();
    Vec3 hit;
    // The reach of 1 stays within the half width of 2, so the walkable ground around the pillar
    // can't be found by mistake.
    EXPECT_FALSE(nav.nearestPoint({0, 0, 0}, 1.f, hit)) << "the ground inside the pillar is walkable at " << toString(hit);
    EXPECT_TRUE(nav.nearestPoint({6, 0, 0}, 0.3f, hit));
}

TEST_F(NavBake, KneeHighBoxWithoutObstacleMarkIsAStep) {
    ground({30, 0, 30});
    // Same size as the KneeHighMarkedObstacle case; only the obstacle flag differs, and it turns
    // the result round.
    box({0, 0, 0}, {4, 0.3f, 4});
    bake();
    Vec3 hit;
    ASSERT_TRUE(nav.nearestPoint({0, 0.3f, 0}, 0.3f, hit));
    // Loose enough for the height error of the bake, yet a hit on the ground at y = 0 would still
    // fail.
    EXPECT_NEAR(hit.y, 0.3f, 0.15f);
}

TEST_F(NavBake, PathBendsAroundAWall) {
    ground({30, 0, 30});
    // The wall reaches from x = -6 to 6 across the straight line at x = 0, so a valid path needs a
    // corner beyond 6. Taking the absolute value accepts either end.
    box({0, 0, 0}, {12, 2, 1});
    bake();
    std::vector<Vec3> corners;
    ASSERT_TRUE(nav.findPath({0, 0, -8}, {0, 0, 8}, corners));
    ASSERT_GE(corners.size(), 3u);
    float widest = 0;
    for (const Vec3& c : corners) widest = std::max(widest, std::abs(c.x));
    EXPECT_GT(widest, 6.f);
    EXPECT_LT(nav_testing::flatDistance(corners.back(), {0, 0, 8}), 0.1f);
}

TEST_F(NavBake, LogsOneLineWithTimeAndPolygons) {
    ground();
    bake();
    EXPECT_EQ(logs.count("Walkable mesh baked in"), 1u);
    EXPECT_TRUE(logs.contains(fmt::format("{} polygons", nav.stats().polygons)));
}

TEST_F(NavBake, SceneLoadBakesAndASceneWithoutGroundStaysQuiet) {
    // With no source in the world, a scene load neither bakes nor logs, whereas a direct rebuild()
    // without a live source reports an error (see the source cases below).
    world.notifySceneLoaded();
    EXPECT_FALSE(nav.hasMesh());
    EXPECT_EQ(logs.count("Walkable mesh"), 0u);
    ground();
    world.notifySceneLoaded();
    EXPECT_TRUE(nav.hasMesh());
    world.unloadScene();
    EXPECT_FALSE(nav.hasMesh());
}

TEST_F(NavBake, WideFieldIsBakedInTilesThatJoin) {
    nav::NavSettings s;
    s.cellSize = 0.5f;
    s.tileSize = 64;
    // Must come before bake() for the mesh to be built with these tiles.
    nav.setSettings(s);
    ground({120, 0, 120});
    bake();
    EXPECT_GT(nav.stats().tiles, 4);
    std::vector<Vec3> corners;
    // Start and goal both lie on x = z, so each corner of a straight path has equal x and z, and a
    // detour at a tile border would show as a difference.
    ASSERT_TRUE(nav.findPath({-55, 0, -55}, {55, 0, 55}, corners));
    EXPECT_LT(nav_testing::flatDistance(corners.back(), {55, 0, 55}), 0.1f);
    // Across open ground the way is straight, tile borders or not.
    for (const Vec3& c : corners) EXPECT_NEAR(c.x, c.z, 0.1f) << toString(c);
}

struct SourceCase {
    const char* name;
    bool reversed, broken, contributes, componentEnabled, objectActive;
    bool baked;
    const char* error;  // expected error text, or empty
};
void PrintTo(const SourceCase& c, std::ostream* os) { *os << c.name; }

class NavBakeSources : public NavWorld, public ::testing::WithParamInterface<SourceCase> {};

TEST_P(NavBakeSources, OnlyLiveSourcesWithSoundTrianglesCount) {
    const SourceCase c = GetParam();
    Object& o = world.createObject("Field");
    auto& q = o.addComponent<QuadSource>();
    q.reversed = c.reversed;
    q.broken = c.broken;
    q.contributes = c.contributes;
    q.setEnabled(c.componentEnabled);
    o.setActive(c.objectActive);
    // Calls rebuild() directly because bake() asserts success, and most of these cases expect it
    // to fail.
    EXPECT_EQ(nav.rebuild(), c.baked);
    EXPECT_EQ(nav.hasMesh(), c.baked);
    if (*c.error) {
        EXPECT_TRUE(logs.containsError(c.error)) << "expected an error with: " << c.error;
    }
    if (c.baked) {
        Vec3 hit;
        EXPECT_TRUE(nav.nearestPoint({3, 0, 3}, 0.3f, hit));
    }
}

// Each row after Plain changes a single flag, so a failure points at one cause. Both windings must
// bake; the last three rows share one error because the source is left out before its triangles
// matter.
INSTANTIATE_TEST_SUITE_P(
    Sources, NavBakeSources,
    ::testing::Values(SourceCase{"Plain", false, false, true, true, true, true, ""},
                      SourceCase{"OtherWinding", true, false, true, true, true, true, ""},
                      SourceCase{"BrokenIndex", false, true, true, true, true, false, "gave broken triangles"},
                      SourceCase{"NotContributing", false, false, false, true, true, false, "no walkable-mesh source"},
                      SourceCase{"ComponentDisabled", false, false, true, false, true, false, "no walkable-mesh source"},
                      SourceCase{"ObjectInactive", false, false, true, true, false, false, "no walkable-mesh source"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(NavBake, SourcesFollowTheirObjectsTransform) {
    Object& g = ground({10, 0, 10});
    g.setPosition({100, 5, 0});
    // Doubles x only: the ground covers x 90 to 110 and z -5 to 5 at y = 5. The point at x = 108
    // needs the scale, since unscaled ground would end at 105; z = 8 lies outside, and the origin
    // shows that nothing was baked at the untransformed place.
    g.setLocalScale({2, 1, 1});
    bake();
    Vec3 hit;
    EXPECT_TRUE(nav.nearestPoint({108, 5, 0}, 0.3f, hit));
    EXPECT_FALSE(nav.nearestPoint({100, 5, 8}, 0.3f, hit));
    EXPECT_FALSE(nav.nearestPoint({0, 0, 0}, 1.f, hit));
}

}  // namespace
