// Collider shapes and their sizes, bad collider data, changes at run time, the triangles
// given to the walkable-mesh bake and the debug view.
#include <gtest/gtest.h>

#include <functional>

#include "engine/content/registry.h"
#include "engine/core/debug_draw.h"
#include "tests/engine/physics/physics_test_world.h"

using namespace engine;
using namespace engine::physics;
using physics_testing::PhysicsWorld;

namespace {

// Shared by the collider tests below: they judge a collider by where rays cast straight down meet
// it, not by looking inside the physics scene. A wrong size, place or state therefore shows up as
// a wrong height.
class PhysicsColliders : public PhysicsWorld {
protected:
    // The height at which a ray down at (x, z) meets something, or -1000.
    float topAt(float x, float z) {
        RaycastHit hit;
        // The ray starts at y = 50, so shapes under test must stay below that. The miss value is
        // passed through untouched and no shape here comes near it, so tests may compare it with
        // EXPECT_EQ.
        return raycast({x, 50, z}, vec::down, hit) ? hit.point.y : -1000.f;
    }
};

struct ShapeCase {
    const char* name;
    std::function<void(Object&)> make;  // on an object at the origin
    // Set before the collider is added. A sphere stays round under uneven scale: radius 1 under
    // (1, 2, 0.5) takes the factor 2 and reaches 2 both sideways and upwards.
    Vec3 scale;
    float inside;   // x reached along the x axis (ray down at y = 0 plane, z = 0)
    float topAt0;   // height of the top at x = 0, z = 0
};

class PhysicsShapes : public PhysicsColliders, public ::testing::WithParamInterface<ShapeCase> {};

// Each shape reaches as far as its fields and its object's scale say, and no farther.
TEST_P(PhysicsShapes, ReachAsFarAsTheirSizeAndScale) {
    const ShapeCase c = GetParam();
    Object& o = world.createObject("Shape");
    o.setLocalScale(c.scale);
    // No step runs between this and the rays, so the new shape has to be found by a query at once.
    c.make(o);
    EXPECT_NEAR(topAt(0, 0), c.topAt0, 0.01f);
    // The two rays bracket the edge by 0.05 on either side: for a reach of 2 they go down at x =
    // 1.95 (must hit) and x = 2.05 (must miss).
    EXPECT_GT(topAt(c.inside - 0.05f, 0), -1000) << "hit just inside";
    EXPECT_EQ(topAt(c.inside + 0.05f, 0), -1000) << "missed just outside";
}

INSTANTIATE_TEST_SUITE_P(
    Shapes, PhysicsShapes,
    ::testing::Values(
        ShapeCase{"box_with_centre", [](Object& o) {
                      // The centre shifts both expected numbers: x reaches 0.5 + 3 / 2 = 2 and the
                      // top is at 0.5 + 1 / 2 = 1.
                      auto& b = o.addComponent<BoxCollider>();
                      b.setSize({3, 1, 2});
                      b.setCenter({0.5f, 0.5f, 0});
                  }, {1, 1, 1}, 2, 1},
        ShapeCase{"box_scaled", [](Object& o) { o.addComponent<BoxCollider>().setSize({2, 1, 2}); }, {3, 2, 1}, 3, 1},
        ShapeCase{"sphere_takes_the_largest_scale", [](Object& o) { o.addComponent<SphereCollider>().setRadius(1); },
                  {1, 2, 0.5f}, 2, 2},
        ShapeCase{"capsule_along_x", [](Object& o) {
                      // The height counts the round ends, so half of 4 gives a reach of 2 along x,
                      // while the top is only the radius, 0.5, above the axis.
                      auto& k = o.addComponent<CapsuleCollider>();
                      k.setRadius(0.5f);
                      k.setHeight(4);
                      k.setDirection(0);
                  }, {1, 1, 1}, 2, 0.5f},
        ShapeCase{"capsule_along_y_scaled", [](Object& o) {
                      // Left at the default direction, upright. The height takes the y scale, 2 ×
                      // 3 = 6, so the top is at 3; the radius takes the larger of the scales
                      // across the axis, 0.5 × 2 = 1.
                      auto& k = o.addComponent<CapsuleCollider>();
                      k.setRadius(0.5f);
                      k.setHeight(2);
                  }, {2, 3, 1}, 1, 3},
        ShapeCase{"capsule_shorter_than_its_width_is_a_sphere", [](Object& o) {
                      // A height of 0.5 cannot hold two round ends of radius 1, so no straight
                      // part is left and the radius alone decides: 1 sideways and 1 up, whatever
                      // the direction.
                      auto& k = o.addComponent<CapsuleCollider>();
                      k.setRadius(1);
                      k.setHeight(0.5f);
                      k.setDirection(2);
                  }, {1, 1, 1}, 1, 1}),
    [](const auto& info) { return std::string(info.param.name); });

struct BadCase {
    const char* name;
    std::function<void(Object&)> make;
    // Matched as a part of the log line, so a row may give only the piece of the message that
    // matters.
    const char* error;
};

class PhysicsBadColliders : public PhysicsColliders, public ::testing::WithParamInterface<BadCase> {};

// Broken collider data is one error line naming the collider and object, and the collider
// stays out of the world; nothing crashes.
TEST_P(PhysicsBadColliders, AreReportedAndLeftOut) {
    Object& o = world.createObject("Broken");
    GetParam().make(o);
    // Several steps, so that an error logged again at each step would be counted more than once
    // below.
    steps(3);
    EXPECT_EQ(topAt(0, 0), -1000);
    EXPECT_EQ(logs.count(GetParam().error), 1u) << "once, not every step";
    // Fetched by the base type, as each row adds a different kind of collider. Every row has to
    // add one, or front() would have nothing to return.
    Collider& c = *o.getComponents<Collider>().front();
    EXPECT_FALSE(c.inSimulation());
    c.navStatic = true;
    // The row with a Rigidbody is left out: its mesh data is sound and only the pairing with a
    // dynamic body is refused, so empty triangles are not what it is about.
    if (!c.attachedRigidbody()) {
        std::vector<Vec3> v;
        std::vector<int> idx;
        c.collectNavGeometry(v, idx);
        EXPECT_TRUE(idx.empty()) << "no triangles from broken data";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Data, PhysicsBadColliders,
    ::testing::Values(
        BadCase{"terrain_count", [](Object& o) {
                    // Four heights would fit a 2 × 2 grid, but 3 × 3 asks for 9.
                    auto& t = o.addComponent<TerrainCollider>();
                    t.setColumns(3);
                    t.setRows(3);
                    t.setHeights({0, 0, 0, 0});
                }, "TerrainCollider on \"Broken\": 'heights' holds 4 values, not columns × rows = 9"},
        BadCase{"terrain_too_small", [](Object& o) {
                    // The count is right here, 1 × 4 = 4, so the error can only come from the grid
                    // being a single column wide, which leaves no cell to make triangles from.
                    auto& t = o.addComponent<TerrainCollider>();
                    t.setColumns(1);
                    t.setRows(4);
                    t.setHeights({0, 0, 0, 0});
                }, "TerrainCollider on \"Broken\": needs at least 2 columns and 2 rows"},
        BadCase{"mesh_index", [](Object& o) {
                    // Three vertices allow indices 0 to 2. The bad one stands third in the list,
                    // hence 'indices/2' in the message.
                    auto& m = o.addComponent<MeshCollider>();
                    m.setVertices({{-1, 0, -1}, {1, 0, -1}, {0, 0, 1}});
                    m.setIndices({0, 1, 7});
                }, "MeshCollider on \"Broken\": index 7 at 'indices/2' is not one of the 3 vertices"},
        BadCase{"mesh_on_a_dynamic_body", [](Object& o) {
                    // Valid data, wound to face up, so the ray down at the origin would meet this
                    // mesh if it did get into the world.
                    auto& m = o.addComponent<MeshCollider>();
                    m.setVertices({{-1, 0, -1}, {1, 0, -1}, {0, 0, 1}});
                    m.setIndices({0, 2, 1});
                    // Without gravity the body stays at the origin, where the test's ray looks; a
                    // fallen one would be missed for the wrong reason.
                    o.addComponent<Rigidbody>().useGravity = false;
                }, "a mesh or terrain cannot move with a dynamic Rigidbody"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PhysicsColliders, ABadCapsuleDirectionFallsBackToUpright) {
    Object& o = world.createObject("Post");
    auto& k = o.addComponent<CapsuleCollider>();
    k.setHeight(4);
    // Only the direction is bad, so unlike the rows above the collider still joins the world. The
    // top at 4 / 2 = 2 shows it stands upright; lying down it would be just a radius high.
    k.setDirection(5);
    steps(1);
    EXPECT_TRUE(logs.containsError("CapsuleCollider on \"Post\": direction must be 0, 1 or 2"));
    EXPECT_NEAR(topAt(0, 0), 2, 0.01f);
}

// Static colliders follow their object, and edits to their fields apply at the next step.
TEST_F(PhysicsColliders, StaticCollidersFollowTheirObjectAndFields) {
    Object& o = box({0, 0, 0}, {1, 1, 1}, 0, "Wall");
    EXPECT_NEAR(topAt(0, 0), 0.5f, 1e-3f);
    o.setPosition({5, 0, 0});
    steps(1);
    // The old place must be empty too: a shape copied to the new place but left behind at the old
    // one would pass the next check alone.
    EXPECT_EQ(topAt(0, 0), -1000);
    EXPECT_NEAR(topAt(5, 0), 0.5f, 1e-3f);
    o.getComponent<BoxCollider>()->setSize({1, 4, 1});
    steps(1);
    EXPECT_NEAR(topAt(5, 0), 2, 1e-3f);
    // Scale works on top of the size set before: 4 × 0.5 / 2 = 1.
    o.setLocalScale({1, 0.5f, 1});
    steps(1);
    EXPECT_NEAR(topAt(5, 0), 1, 1e-3f);
    // A child collider moves with its parent.
    Object& parent = world.createObject("Cart");
    Object& seat = world.createObject("Seat", &parent);
    seat.setLocalPosition({0, 1, 0});
    seat.addComponent<BoxCollider>();
    // Only the parent moves, after the child has its collider. The child's top is then at 2 + 1 +
    // 0.5 = 3.5: parent, local offset, half of a default box.
    parent.setPosition({-5, 2, 0});
    steps(1);
    EXPECT_NEAR(topAt(-5, 0), 3.5f, 1e-3f);
}

// Fields set right after a collider is added count for a ray cast in the same frame.
TEST_F(PhysicsColliders, FieldsSetAfterAddingCountAtOnce) {
    Object& o = world.createObject("Ground");
    auto& b = o.addComponent<BoxCollider>();
    b.setSize({10, 2, 10});
    o.setPosition({0, 3, 0});
    // The ray comes before any step, and the object was moved after its collider was added, so
    // both the late size and the late position must count: 3 + 2 / 2 = 4.
    EXPECT_NEAR(topAt(0, 0), 4, 1e-3f);
}

// A collider that has been in the world for a while, changed through one of its setters:
// the shape is made again, and a ray cast sees it at once and after the next steps.
struct EditCase {
    const char* name;
    std::function<void(Object&)> make;  // on an object at the origin
    std::function<void(Object&)> edit;
    // Chosen so that the edit changes what the ray meets. For capsule_radius, x = 0.8 lies outside
    // the default radius 0.5; with radius 1 and height 2 the capsule is a sphere, and its surface
    // there is at √(1 − 0.8²) = 0.6.
    Vec2 probe;  // (x, z) of a ray straight down
    float before, after;  // the height it meets (-1000: nothing)
};

class PhysicsColliderEdits : public PhysicsColliders, public ::testing::WithParamInterface<EditCase> {};

TEST_P(PhysicsColliderEdits, RemakeTheShape) {
    const EditCase& c = GetParam();
    Object& o = world.createObject("Edited");
    c.make(o);
    // Lets the first shape settle in the world, so the edit has to replace a shape in use rather
    // than be picked up as part of adding the collider.
    steps(3);
    const Vec2 p = c.probe;
    // The probe is a Vec2, so its y holds the world z.
    EXPECT_NEAR(topAt(p.x, p.y), c.before, 1e-3f);
    c.edit(o);
    EXPECT_NEAR(topAt(p.x, p.y), c.after, 1e-3f) << "a ray cast right after the edit";
    steps(2);
    EXPECT_NEAR(topAt(p.x, p.y), c.after, 1e-3f) << "after the next steps";
    // Each edit ends in valid data, so nothing may be logged, not even for a state that was only
    // passed through between two setters.
    EXPECT_TRUE(logs.lines.empty());
}

template <class T>
T& the(Object& o) {
    // Not checked for null: a row's edit may only ask for the component its make has added.
    return *o.getComponent<T>();
}

MeshCollider& quadAt(Object& o, float y) {
    auto& m = o.addComponent<MeshCollider>();
    m.setVertices({{-1, y, -1}, {1, y, -1}, {1, y, 1}, {-1, y, 1}});
    // Both triangles face up, towards the ray. They share the diagonal from (1, -1) to (-1, 1), so
    // the probe at (0.5, 0.5) falls in the second one; mesh_indices keeps only the first and the
    // ray then goes through.
    m.setIndices({0, 3, 1, 1, 3, 2});
    return m;
}

// The smallest grid that is allowed, level at height 1. The terrain starts at its object's
// position and spreads towards +x and +z, which is why its rows probe at (5, 5).
TerrainCollider& flatTerrain(Object& o) {
    auto& t = o.addComponent<TerrainCollider>();
    t.setColumns(2);
    t.setRows(2);
    t.setHeights({1, 1, 1, 1});
    return t;
}

INSTANTIATE_TEST_SUITE_P(
    Setters, PhysicsColliderEdits,
    ::testing::Values(
        EditCase{"box_size", [](Object& o) { o.addComponent<BoxCollider>(); },
                 [](Object& o) { the<BoxCollider>(o).setSize({1, 4, 1}); }, {0, 0}, 0.5f, 2},
        EditCase{"box_center", [](Object& o) { o.addComponent<BoxCollider>(); },
                 [](Object& o) { the<BoxCollider>(o).setCenter({0, 1, 0}); }, {0, 0}, 0.5f, 1.5f},
        EditCase{"box_trigger", [](Object& o) { o.addComponent<BoxCollider>(); },
                 [](Object& o) { the<BoxCollider>(o).setTrigger(true); }, {0, 0}, 0.5f, -1000},
        EditCase{"sphere_radius", [](Object& o) { o.addComponent<SphereCollider>(); },
                 [](Object& o) { the<SphereCollider>(o).setRadius(2); }, {0, 0}, 0.5f, 2},
        EditCase{"sphere_center", [](Object& o) { o.addComponent<SphereCollider>(); },
                 [](Object& o) { the<SphereCollider>(o).setCenter({0, 3, 0}); }, {0, 0}, 0.5f, 3.5f},
        EditCase{"capsule_height", [](Object& o) { o.addComponent<CapsuleCollider>(); },
                 [](Object& o) { the<CapsuleCollider>(o).setHeight(6); }, {0, 0}, 1, 3},
        EditCase{"capsule_radius", [](Object& o) { o.addComponent<CapsuleCollider>(); },
                 [](Object& o) { the<CapsuleCollider>(o).setRadius(1); }, {0.8f, 0}, -1000, 0.6f},
        EditCase{"capsule_direction", [](Object& o) { o.addComponent<CapsuleCollider>(); },
                 [](Object& o) { the<CapsuleCollider>(o).setDirection(0); }, {0, 0}, 1, 0.5f},
        EditCase{"mesh_vertices", [](Object& o) { quadAt(o, 0); },
                 [](Object& o) {
                     // Four vertices again, so the indices set earlier still fit and need no
                     // change.
                     the<MeshCollider>(o).setVertices({{-1, 2, -1}, {1, 2, -1}, {1, 2, 1}, {-1, 2, 1}});
                 }, {0.5f, 0.5f}, 0, 2},
        EditCase{"mesh_indices", [](Object& o) { quadAt(o, 1); },
                 [](Object& o) { the<MeshCollider>(o).setIndices({0, 3, 1}); }, {0.5f, 0.5f}, 1, -1000},
        EditCase{"terrain_heights", [](Object& o) { flatTerrain(o); },
                 [](Object& o) { the<TerrainCollider>(o).setHeights({3, 3, 3, 3}); }, {5, 5}, 1, 3},
        EditCase{"terrain_size", [](Object& o) { flatTerrain(o); },
                 [](Object& o) { the<TerrainCollider>(o).setSize({10, 2, 10}); }, {5, 5}, 1, 2},
        EditCase{"terrain_rows", [](Object& o) { flatTerrain(o); },
                 [](Object& o) {
                     auto& t = the<TerrainCollider>(o);
                     // After this call alone the grid wants 2 × 3 = 6 heights and holds 4. Both
                     // setters run before the next ray, so the passing mismatch must not be
                     // reported.
                     t.setRows(3);
                     // Heights go row by row, so this raises the middle row: a ridge along x,
                     // under the probe halfway along z.
                     t.setHeights({1, 1, 3, 3, 1, 1});
                 }, {5, 5}, 1, 3},
        EditCase{"terrain_columns", [](Object& o) { flatTerrain(o); },
                 [](Object& o) {
                     auto& t = the<TerrainCollider>(o);
                     t.setColumns(3);
                     // The same ridge turned: each row is now 1, 3, 1, which raises the middle
                     // column and puts the ridge along z.
                     t.setHeights({1, 3, 1, 1, 3, 1});
                 }, {5, 5}, 1, 3}),
    [](const auto& info) { return std::string(info.param.name); });

// Content loading writes a live collider's fields straight after adding it (no setter):
// those count too, at once and at the next step.
TEST_F(PhysicsColliders, FieldsLoadedFromContentRightAfterAddingCount) {
    Object& o = world.createObject("Loaded");
    const TypeInfo* type = registry().find("BoxCollider");
    ASSERT_NE(type, nullptr);
    Component* c = registry().addComponent(o, *type);
    ASSERT_NE(c, nullptr);
    LoadContext ctx;
    // Writes the field through its type description, so the collider gets no call telling it that
    // its size changed; the ray below must still see 6 / 2 = 3.
    ASSERT_TRUE(type->field("size")->load(c, Json::array({2, 6, 2}), ctx));
    EXPECT_NEAR(topAt(0, 0), 3, 1e-3f);
    steps(2);
    EXPECT_NEAR(topAt(0, 0), 3, 1e-3f);
    // Setting what a field holds already changes nothing; a real change still counts.
    auto& box = static_cast<BoxCollider&>(*c);
    box.setSize({2, 6, 2});
    // The size stays at 6, so the top moves only by the centre's shift: 1 + 3 = 4.
    box.setCenter({0, 1, 0});
    steps(1);
    EXPECT_NEAR(topAt(0, 0), 4, 1e-3f);
}

TEST_F(PhysicsColliders, AnObjectMovedToNoPlaceIsReportedNotPassedToBullet) {
    ground(0);
    Object& crate = box({0, 3, 0}, {1, 1, 1}, 1, "Lost");
    steps(1);
    // One coordinate that is not a number is enough; passed on, it would spread through the bounds
    // and contacts of whatever the crate is compared with.
    crate.setPosition({std::nanf(""), 0, 0});
    steps(3);
    EXPECT_TRUE(logs.containsError("physics: \"Lost\" is at"));
    // The body must still be usable after the bad position, not dropped for good.
    crate.setPosition({0, 3, 0});
    seconds(2);
    EXPECT_NEAR(crate.position().y, 0.5f, 0.05f) << "back in a real place it falls and lands";
}

// ---------------------------------------------------------------- walkable-mesh triangles

struct NavCase {
    const char* name;
    std::function<Collider&(Object&)> make;
    bool contributes;
};

class PhysicsNavSources : public PhysicsColliders, public ::testing::WithParamInterface<NavCase> {};

TEST_P(PhysicsNavSources, OnlyEnabledStaticSolidMarkedCollidersContribute) {
    Object& o = world.createObject("Thing");
    Collider& c = GetParam().make(o);
    // Asked without running a step, so the answer has to come from the component's present state.
    EXPECT_EQ(c.contributesToNav(), GetParam().contributes);
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, PhysicsNavSources,
    ::testing::Values(
        NavCase{"marked_static", [](Object& o) -> Collider& {
                    // The row the others are measured against: each later row that sets navStatic
                    // too changes one more thing, and that one thing must be enough to keep the
                    // collider out.
                    auto& c = o.addComponent<BoxCollider>();
                    c.navStatic = true;
                    return c;
                }, true},
        NavCase{"not_marked", [](Object& o) -> Collider& { return o.addComponent<BoxCollider>(); }, false},
        NavCase{"trigger", [](Object& o) -> Collider& {
                    auto& c = o.addComponent<BoxCollider>();
                    c.navStatic = true;
                    c.setTrigger(true);
                    return c;
                }, false},
        NavCase{"on_a_rigid_body", [](Object& o) -> Collider& {
                    auto& c = o.addComponent<BoxCollider>();
                    c.navStatic = true;
                    // Even a kinematic body, which forces do not move, rules the collider out.
                    o.addComponent<Rigidbody>().isKinematic = true;
                    return c;
                }, false},
        NavCase{"disabled", [](Object& o) -> Collider& {
                    auto& c = o.addComponent<BoxCollider>();
                    c.navStatic = true;
                    c.setEnabled(false);
                    return c;
                }, false},
        NavCase{"inactive_object", [](Object& o) -> Collider& {
                    auto& c = o.addComponent<BoxCollider>();
                    c.navStatic = true;
                    // The collider itself stays enabled here; it is its object that is switched
                    // off.
                    o.setActive(false);
                    return c;
                }, false}),
    [](const auto& info) { return std::string(info.param.name); });

// Reads the flat index list three at a time, as the walkable-mesh bake gets it from
// collectNavGeometry.
struct Triangles {
    std::vector<Vec3> v;
    std::vector<int> idx;
    Vec3 normal(size_t t) const {
        const Vec3 a = v[size_t(idx[t * 3])], b = v[size_t(idx[t * 3 + 1])], c = v[size_t(idx[t * 3 + 2])];
        // The order of the corners decides the side: counter-clockwise seen from outside points
        // outwards. A triangle without area gives NaN, which fails the comparisons the tests make.
        return glm::normalize(glm::cross(b - a, c - a));
    }
    Vec3 centre(size_t t) const {
        return (v[size_t(idx[t * 3])] + v[size_t(idx[t * 3 + 1])] + v[size_t(idx[t * 3 + 2])]) / 3.f;
    }
    size_t count() const { return idx.size() / 3; }
};

// A turned, scaled box gives its 12 faces in world space, wound to face outwards.
TEST_F(PhysicsColliders, BoxTrianglesAreTheBoxInWorldSpaceFacingOut) {
    Object& o = world.createObject("Block");
    o.setPosition({10, 1, -4});
    o.setEulerAngles({0, 30, 0});
    o.setLocalScale({2, 1, 1});
    auto& c = o.addComponent<BoxCollider>();
    c.setSize({1, 2, 3});
    c.setCenter({0, 1, 0});
    Triangles t;
    t.v = {{99, 99, 99}};  // sources append after what is there
    c.collectNavGeometry(t.v, t.idx);
    ASSERT_EQ(t.count(), 12u);
    // The box's centre in the world, at y = 1 + 1 = 2. With a height of 2 its top face must lie at
    // 3.
    const Vec3 middle = o.transformPoint(c.center());
    int upFacing = 0;
    for (size_t i = 0; i < t.count(); ++i) {
        // For a convex solid, a face looks outwards exactly when its normal points away from the
        // middle.
        EXPECT_GT(glm::dot(t.normal(i), t.centre(i) - middle), 0) << "triangle " << i << " faces in";
        // The box is turned about the vertical only, so its top stays level and consists of two
        // triangles.
        if (t.normal(i).y > 0.99f) {
            ++upFacing;
            EXPECT_NEAR(t.centre(i).y, 3, 1e-4f) << "the top face";
        }
    }
    EXPECT_EQ(upFacing, 2);
    // Starts at 1 to pass over the vertex put there beforehand.
    for (size_t i = 1; i < t.v.size(); ++i) {
        // Taking the corner back into the object's space removes turn, scale and centre, so what
        // is left must be half of the size as set, (0.5, 1, 1.5), without the x scale of 2.
        const Vec3 local = o.inverseTransformPoint(t.v[i]) - c.center();
        EXPECT_NEAR(std::abs(local.x), 0.5f, 1e-4f);
        EXPECT_NEAR(std::abs(local.y), 1, 1e-4f);
        EXPECT_NEAR(std::abs(local.z), 1.5f, 1e-4f);
    }
    // Indices must be shifted by the vertices already in the list; a 0 would tie a face to the
    // foreign vertex at (99, 99, 99).
    for (int i : t.idx) EXPECT_GE(i, 1);
}

TEST_F(PhysicsColliders, TerrainTrianglesFollowTheHeightsFacingUp) {
    Object& o = world.createObject("Hills");
    o.setPosition({-5, 0, -5});
    auto& terrain = o.addComponent<TerrainCollider>();
    terrain.setColumns(3);
    terrain.setRows(2);
    terrain.setSize({10, 2, 10});
    terrain.setHeights({0, 1, 0, 0.5f, 1, 0.5f});
    Triangles t;
    terrain.collectNavGeometry(t.v, t.idx);
    // Two cells in one row, two triangles each.
    ASSERT_EQ(t.count(), 4u);
    for (size_t i = 0; i < t.count(); ++i) EXPECT_GT(t.normal(i).y, 0);
    // One vertex for each height, shared between cells and stored row by row, so column 2 of row 1
    // is at 1 × 3 + 2 = 5.
    ASSERT_EQ(t.v.size(), 6u);
    EXPECT_EQ(t.v[1], Vec3(0, 2, -5));   // column 1, row 0: height 1 × size.y 2
    EXPECT_EQ(t.v[5], Vec3(5, 1, 5));    // column 2, row 1
    // The physics shape is the same relief.
    EXPECT_NEAR(topAt(0, -5 + 1e-3f), 2, 0.01f);
    // The middle of the second cell. The cell is split from its corner at height 0 to the opposite
    // one at height 2, giving 1; split the other way, between 2 and 1, it would be 1.5.
    EXPECT_NEAR(topAt(2.5f, 0), 1, 0.01f) << "on the diagonal of a cell";
    // One fifth into the cell along x and along z: from the corner at 2 the surface falls by 0.2 ×
    // 2 along x and stays level along z, so 1.6.
    EXPECT_NEAR(topAt(1, -3), 1.6f, 0.01f) << "inside the first triangle of a cell";
}

TEST_F(PhysicsColliders, RoundShapesAreClosedAndFaceOut) {
    Object& o = world.createObject("Pillar");
    o.setPosition({1, 2, 3});
    auto& k = o.addComponent<CapsuleCollider>();
    k.setRadius(0.5f);
    k.setHeight(3);
    k.setDirection(2);
    Triangles t;
    k.collectNavGeometry(t.v, t.idx);
    // More than the 12 triangles of a box, so the round form is really followed.
    ASSERT_GT(t.count(), 20u);
    float minZ = 1e9f, maxZ = -1e9f;
    for (size_t i = 0; i < t.count(); ++i) EXPECT_GT(glm::dot(t.normal(i), t.centre(i) - o.position()), 0);
    for (const Vec3& p : t.v) {
        minZ = std::min(minZ, p.z);
        maxZ = std::max(maxZ, p.z);
        // Distance from the capsule's axis, which runs along z through x = 1, y = 2. The triangles
        // may cut inside the round surface but not stand out of it.
        EXPECT_LE(std::hypot(p.x - 1, p.y - 2), 0.5f + 1e-4f);
    }
    // Vertices must sit at the very tips: 3 ∓ 3 / 2 gives 1.5 and 4.5.
    EXPECT_NEAR(minZ, 1.5f, 1e-4f);
    EXPECT_NEAR(maxZ, 4.5f, 1e-4f);
}

// ---------------------------------------------------------------- debug view

TEST_F(PhysicsColliders, TheDebugViewOutlinesEveryCollider) {
    box({0, 5, 0}, {2, 2, 2}, 1, "Crate");
    box({20, 0, 0}, {1, 1, 1}, 0, "Post").getComponent<BoxCollider>()->setTrigger(true);
    DebugDraw& view = DebugDraw::of(world);
    frames(1);
    EXPECT_TRUE(view.lines().empty());
    view.setEnabled(true);
    frames(1);
    const auto lines = view.lines();
    view.setEnabled(false);
    int nearCrate = 0, nearPost = 0;
    for (auto& l : lines) {
        if (distance(l.a, world.find("Crate")->position()) < 1.8f) ++nearCrate;
        if (distance(l.a, Vec3(20, 0, 0)) < 0.9f) ++nearPost;
    }
    EXPECT_GE(nearCrate, 12) << "the crate's edges";
    EXPECT_GE(nearPost, 12) << "the trigger's edges";
}

// ---------------------------------------------------------------- the system's own life

TEST(PhysicsSystemLife, TakesInWhatIsLiveAndLetsGoCleanly) {
    engine::log::Capture quiet;
    // The world is filled before any physics exists, so the system made below has to find the
    // ground and the crate by itself.
    World w;
    Object& g = w.createObject("Ground");
    g.setPosition({0, -0.5f, 0});
    g.addComponent<BoxCollider>().setSize({20, 1, 20});
    Object& crate = w.createObject("Crate");
    crate.setPosition({0, 3, 0});
    crate.addComponent<BoxCollider>();
    crate.addComponent<Rigidbody>();
    {
        PhysicsSystem physics(w);
        // While a system lives for this world, ensurePhysics must hand back that one and not make
        // a second.
        EXPECT_EQ(&ensurePhysics(w), &physics);
        EXPECT_EQ(physics.stats().collisionObjects, 2);
        RaycastHit hit;
        EXPECT_TRUE(raycast({0, 10, 0}, vec::down, hit));
        for (int i = 0; i < 100; ++i) w.frame(Clock::fixedDelta);
        EXPECT_NEAR(crate.position().y, 0.5f, 0.05f);
    }
    // The system is gone but the world and its components live on, and they must know they are no
    // longer simulated.
    EXPECT_EQ(PhysicsSystem::of(w), nullptr);
    EXPECT_FALSE(crate.getComponent<Rigidbody>()->inSimulation());
    // Disabling, destroying and running frames would each normally concern the physics; here they
    // must work with none there.
    crate.getComponent<Collider>()->setEnabled(false);
    w.destroy(crate);
    for (int i = 0; i < 3; ++i) w.frame(Clock::fixedDelta);
    // A world-owned physics made later takes in the ground that is still there.
    EXPECT_EQ(ensurePhysics(w).stats().collisionObjects, 1);
}

}  // namespace
