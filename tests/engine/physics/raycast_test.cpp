// Ray casts: ground heights, length limits, layers, triggers and switched-off colliders.
#include <gtest/gtest.h>

#include <functional>

#include "tests/engine/physics/physics_test_world.h"

using namespace engine;
using namespace engine::physics;
using physics_testing::PhysicsWorld;

namespace {

// Casts rays into small scenes of colliders and checks what is hit, where and at what distance.
// The fixture sets up physics, a test or its case table places the colliders, and raycast or
// raycastAll is then called without naming a world. Most casts follow the setup with no step
// between, so they also depend on colliders joining the simulation as soon as they are added.
// Colliders are stacked along one vertical ray in several tests, so the name of the object hit
// tells which of them was skipped or found.
class PhysicsRaycast : public PhysicsWorld {};

struct GroundCase {
    // Used in the failure message and, after clean-up, as part of the test's name, so it must stay
    // unique among the cases.
    const char* name;
    // Builds the ground; returns the height expected under (x, z) = (3, 2).
    std::function<float(World&)> build;
};

class PhysicsRaycastGround : public PhysicsWorld, public ::testing::WithParamInterface<GroundCase> {};

// A ray straight down from high above lands on the ground's surface, with an upward normal,
// whatever the ground is made of.
TEST_P(PhysicsRaycastGround, DownwardRayFindsTheGroundHeight) {
    // The case builds into the fixture's world, where physics already exists. It must name its
    // object "Ground" and give it no Rigidbody, as both are checked below.
    const float expected = GetParam().build(world);
    RaycastHit hit;
    ASSERT_TRUE(raycast({3, 100, 2}, vec::down, hit)) << GetParam().name;
    EXPECT_NEAR(hit.point.y, expected, 1e-3f);
    EXPECT_NEAR(hit.point.x, 3, 1e-3f);
    EXPECT_NEAR(hit.point.z, 2, 1e-3f);
    EXPECT_NEAR(hit.distance, 100 - expected, 1e-2f);
    // The bound leaves room for the terrain, which rises 0.1 per unit of x and so has a normal
    // with y of about 0.995.
    EXPECT_GT(hit.normal.y, 0.9f);
    ASSERT_NE(hit.collider, nullptr);
    EXPECT_EQ(hit.object()->name(), "Ground");
    EXPECT_EQ(hit.rigidbody(), nullptr);
}

INSTANTIATE_TEST_SUITE_P(
    Grounds, PhysicsRaycastGround,
    ::testing::Values(
        GroundCase{"box", [](World& w) {
                       Object& g = w.createObject("Ground");
                       g.setPosition({0, 1, 0});
                       g.addComponent<BoxCollider>().setSize({50, 3, 50});
                       // Centre 1 plus half the height of 3.
                       return 2.5f;
                   }},
        GroundCase{"scaled box with a centre", [](World& w) {
                       Object& g = w.createObject("Ground");
                       g.setLocalScale({10, 2, 10});
                       auto& b = g.addComponent<BoxCollider>();
                       b.setCenter({0, 0.5f, 0});  // top at (0.5 + 0.5) * 2
                       return 2.f;
                   }},
        GroundCase{"sloped terrain", [](World& w) {
                       // 11 × 11 heights over 20 × 20 from (-10, 0, -10): height = 0.1·x + 1 (times size.y 2).
                       Object& g = w.createObject("Ground");
                       g.setPosition({-10, 0, -10});
                       auto& t = g.addComponent<TerrainCollider>();
                       // Eleven columns over 20 units stand 2 apart, so x = 3 falls midway between
                       // columns 6 and 7 and the height there has to be interpolated.
                       t.setColumns(11);
                       t.setRows(11);
                       t.setSize({20, 2, 20});
                       std::vector<float> heights;
                       // Heights are listed row by row and vary only with the column. Columns 6
                       // and 7 hold 1.1 and 1.2, whose mean 1.15 times the size's 2 gives the
                       // expected 2.3.
                       for (int row = 0; row < 11; ++row)
                           for (int col = 0; col < 11; ++col) heights.push_back(0.1f * (col * 2 - 10) * 0.5f + 1);
                       t.setHeights(std::move(heights));
                       return (0.1f * 3 * 0.5f + 1) * 2;
                   }},
        GroundCase{"mesh quad", [](World& w) {
                       Object& g = w.createObject("Ground");
                       g.setPosition({0, 0.75f, 0});
                       auto& m = g.addComponent<MeshCollider>();
                       m.setVertices({{-10, 0, -10}, {10, 0, -10}, {10, 0, 10}, {-10, 0, 10}});
                       // Both triangles are wound so that the cross product of their edges points
                       // up. They meet along x + z = 0, so the ray at (3, 2) lands in the second
                       // one.
                       m.setIndices({0, 3, 1, 1, 3, 2});
                       return 0.75f;
                   }}),
    [](const auto& info) {
        std::string n = info.param.name;
        // GoogleTest accepts only letters, digits and underscores here, so "mesh quad" becomes
        // "mesh_quad". The cast matters because isalnum is undefined for negative char values.
        for (char& c : n)
            if (!isalnum(static_cast<unsigned char>(c))) c = '_';
        return n;
    });

struct LimitCase {
    // Measured in world units from the ray's origin. Zero and negative lengths are expected to hit
    // nothing.
    float maxDistance;
    bool hits;
};

class PhysicsRaycastLimit : public PhysicsWorld, public ::testing::WithParamInterface<LimitCase> {};

// The ground lies 5 below the origin: a shorter ray misses it, a longer one hits.
TEST_P(PhysicsRaycastLimit, MissesBeyondItsLength) {
    ground(0);
    RaycastHit hit;
    // Comparing the returned bool with the case lets one assertion cover both hits and misses. The
    // cases 4.9 and 5.1 end 0.1 above and 0.1 below the surface.
    EXPECT_EQ(raycast({0, 5, 0}, vec::down, hit, GetParam().maxDistance), GetParam().hits);
}

INSTANTIATE_TEST_SUITE_P(Lengths, PhysicsRaycastLimit,
                         ::testing::Values(LimitCase{4.9f, false}, LimitCase{5.1f, true}, LimitCase{kInfinity, true},
                                           LimitCase{0, false}, LimitCase{-3, false}));

TEST_F(PhysicsRaycast, AnUnnormalisedDirectionMeasuresTrueDistances) {
    ground(0);
    RaycastHit hit;
    // The direction is 20 long. If it were used unscaled, the distance would come out as 5 / 20 =
    // 0.25, and the limit of 5.1 would reach 102 units.
    ASSERT_TRUE(raycast({0, 5, 0}, {0, -20, 0}, hit, 5.1f));
    EXPECT_NEAR(hit.distance, 5, 1e-3f);
}

// "Ignore Raycast" (layer 2) is left out by default; a mask picks layers.
TEST_F(PhysicsRaycast, LayerMasksChooseWhatIsHit) {
    ground(0);
    Object& roof = box({0, 3, 0}, {4, 1, 4}, 0, "Roof");
    // The roof's top at 3.5 is nearer to the ray's start than the ground, so reaching the ground
    // proves that the roof was skipped.
    roof.setLayer(kIgnoreRaycastLayer);
    RaycastHit hit;
    ASSERT_TRUE(raycast({0, 10, 0}, vec::down, hit));
    EXPECT_EQ(hit.object()->name(), "Ground");
    ASSERT_TRUE(raycast({0, 10, 0}, vec::down, hit, kInfinity, kAllLayers));
    EXPECT_EQ(hit.object()->name(), "Roof");
    roof.setLayer(5);
    EXPECT_TRUE(raycast({0, 10, 0}, vec::down, hit, kInfinity, layerBit(5)));
    EXPECT_EQ(hit.object()->name(), "Roof");
    // The ground is on layer 0 and the roof on 5, so a mask of layer 7 alone leaves nothing to
    // hit.
    EXPECT_FALSE(raycast({0, 10, 0}, vec::down, hit, kInfinity, layerBit(7)));
}

TEST_F(PhysicsRaycast, TriggersArePassedUnlessAskedFor) {
    ground(0);
    box({0, 3, 0}, {4, 1, 4}, 0, "Zone").getComponent<BoxCollider>()->setTrigger(true);
    // The trigger flag was set after the collider joined: the next step builds it again.
    steps(1);
    RaycastHit hit;
    ASSERT_TRUE(raycast({0, 10, 0}, vec::down, hit));
    EXPECT_EQ(hit.object()->name(), "Ground");
    // The mask is spelled out only because the trigger option comes after it. It is the default
    // one, so the trigger option alone brings the zone into view.
    ASSERT_TRUE(raycast({0, 10, 0}, vec::down, hit, kInfinity, kDefaultRaycastLayers, QueryTriggers::Collide));
    EXPECT_EQ(hit.object()->name(), "Zone");
}

// A switched-off collider, or one on an inactive object, is out of the world at once and
// back when switched on.
TEST_F(PhysicsRaycast, DisabledCollidersAreNotHit) {
    ground(0);
    Object& crate = box({0, 3, 0}, {4, 1, 4}, 0, "Crate");
    auto* collider = crate.getComponent<Collider>();
    RaycastHit hit;
    // Each call casts afresh and reads the hit only when the cast succeeded, so a result left from
    // an earlier call is not mistaken for a new one.
    auto top = [&] { return raycast({0, 10, 0}, vec::down, hit) ? hit.object()->name() : std::string("nothing"); };
    EXPECT_EQ(top(), "Crate");
    collider->setEnabled(false);
    // Checked with no step after the switch, as leaving and rejoining must not wait for one.
    EXPECT_FALSE(collider->inSimulation());
    EXPECT_EQ(top(), "Ground");
    collider->setEnabled(true);
    EXPECT_EQ(top(), "Crate");
    crate.setActive(false);
    EXPECT_EQ(top(), "Ground");
    crate.setActive(true);
    EXPECT_EQ(top(), "Crate");
    world.destroy(crate);
    // The destroyed crate is looked for only after a frame has run. Neither crate nor collider may
    // be used from here on.
    frames(1);
    EXPECT_EQ(top(), "Ground");
}

TEST_F(PhysicsRaycast, RaycastAllListsEveryColliderNearestFirst) {
    ground(0);
    box({0, 3, 0}, {4, 1, 4}, 0, "Low");
    box({0, 6, 0}, {4, 1, 4}, 0, "High");
    // The colliders were created from the bottom up, so nearest first is the reverse of creation
    // order and cannot come about by chance.
    const auto hits = raycastAll({0, 10, 0}, vec::down);
    ASSERT_EQ(hits.size(), 3u);
    EXPECT_EQ(hits[0].object()->name(), "High");
    EXPECT_EQ(hits[1].object()->name(), "Low");
    EXPECT_EQ(hits[2].object()->name(), "Ground");
    // The top of "High" is at 6.5, which is 10 - 6.5 = 3.5 below the start.
    EXPECT_NEAR(hits[0].distance, 3.5f, 1e-3f);
    EXPECT_NEAR(hits[2].distance, 10, 1e-3f);
}

// A body made of two colliders reports the part that was hit.
TEST_F(PhysicsRaycast, HitsOnABodyNameTheColliderPart) {
    Object& cart = box({0, 5, 0}, {1, 1, 1}, 2, "Cart");
    auto& second = cart.addComponent<SphereCollider>();
    // The sphere spans x from 2.5 to 3.5 and the box from -0.5 to 0.5, so each ray below can meet
    // only one part.
    second.setCenter({3, 0, 0});
    second.setRadius(0.5f);
    RaycastHit hit;
    ASSERT_TRUE(raycast({3, 10, 0}, vec::down, hit));
    EXPECT_EQ(hit.collider, &second);
    EXPECT_NEAR(hit.point.y, 5.5f, 1e-3f);
    // The hit names the single part, while the body is the one shared by both.
    EXPECT_EQ(hit.rigidbody(), cart.getComponent<Rigidbody>());
    ASSERT_TRUE(raycast({0, 10, 0}, vec::down, hit));
    EXPECT_EQ(hit.collider, cart.getComponent<BoxCollider>());
}

TEST_F(PhysicsRaycast, ABadDirectionIsAnErrorAndNoHit) {
    ground(0);
    RaycastHit hit;
    // A zero vector cannot be normalised, so the cast reports an error and returns false even with
    // ground below.
    EXPECT_FALSE(raycast({0, 5, 0}, {0, 0, 0}, hit));
    EXPECT_TRUE(logs.containsError("a ray cast needs a direction"));
}

TEST(PhysicsRaycastWithoutPhysics, FindsNothing) {
    // ensurePhysics is not called for this world, unlike in the fixture. The collider can still be
    // added as a component, but it joins no simulation and the ray passes.
    World bare;
    Object& g = bare.createObject("Ground");
    g.addComponent<BoxCollider>();
    RaycastHit hit;
    EXPECT_FALSE(raycast({0, 5, 0}, vec::down, hit));
    EXPECT_FALSE(g.getComponent<Collider>()->inSimulation());
}

}  // namespace
