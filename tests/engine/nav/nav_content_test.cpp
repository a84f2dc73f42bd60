// Agents and mesh sources authored in content: their fields load by name, and a scene
// of them walks once loaded.
#include <gtest/gtest.h>

#include "engine/modules/modules.h"
#include "engine/content/content.h"
#include "engine/content/json.h"
#include "engine/nav/types.h"
#include "engine/content/registry.h"
#include "tests/engine/nav/nav_test_world.h"

using namespace engine;

namespace {

class NavContent : public nav_testing::NavWorld {
protected:
    // Has to run before loadObjects(), which builds components from the type names in the text.
    NavContent() { nav::registerTypes(); }

    // Builds the objects of a scene text and brings them to life as a scene load would.
    bool loadObjects(const std::string& text) {
        // Parses, builds every root, runs the fixups, and only then touches the world. On an error
        // the roots are still owned by the local vector and are destroyed with it, so a failed
        // load adds nothing to the world.
        JsonError err;
        auto doc = parseJson(text, "test scene", err);
        if (!doc) return false;
        LoadContext ctx;
        ctx.doc = &*doc;
        ctx.file = "test scene";
        ctx.content = &content();
        std::vector<std::unique_ptr<Object>> roots;
        for (size_t i = 0; i < doc->root.size(); ++i) {
            LoadContext::Scope s(ctx, i);
            // An object that fails to build is skipped rather than ending the loop, so later ones
            // are still tried; ctx.ok() decides at the end.
            if (auto o = buildObject(doc->root[i], ctx)) roots.push_back(std::move(o));
        }
        // Set before runFixups(). It resolves every reference to null, so scenes passed in here
        // can't link objects to each other.
        ctx.resolveObject = [](const std::string&) -> Object* { return nullptr; };
        ctx.runFixups();
        // Copied before the check below, so that a test can read the messages of a failed load. A
        // text that doesn't parse returns earlier and leaves errors unchanged.
        errors = ctx.errors;
        if (!ctx.ok()) return false;
        // The objects must be in the world first, because the scene-loaded notice triggers the
        // bake, which collects its sources from there.
        world.adoptAll(std::move(roots));
        world.notifySceneLoaded();
        return true;
    }
    std::vector<std::string> errors;
};

TEST_F(NavContent, FieldsLoadByNameAndTheSceneWalks) {
    ASSERT_TRUE(loadObjects(R"([
        {"name": "Ground", "components": [{"type": "NavMeshSource", "size": [40, 0, 40]}]},
        {"name": "Rock", "position": [0, 0, 5],
         "components": [{"type": "NavMeshSource", "size": [2, 0.4, 2], "obstacle": true}]},
        {"name": "Knight", "position": [0, 0, -5],
         "components": [{"type": "NavMeshAgent", "speed": 5, "acceleration": 20, "angularSpeed": 360,
                         "radius": 0.4, "height": 1.8, "stoppingDistance": 2.5, "autoBraking": false,
                         "isStopped": true}]}
    ])")) << (errors.empty() ? "" : errors[0]);
    EXPECT_TRUE(nav.hasMesh());
    auto* a = world.find("Knight")->getComponent<NavMeshAgent>();
    ASSERT_NE(a, nullptr);
    EXPECT_FLOAT_EQ(a->speed, 5);
    EXPECT_FLOAT_EQ(a->acceleration, 20);
    EXPECT_FLOAT_EQ(a->angularSpeed, 360);
    EXPECT_FLOAT_EQ(a->radius, 0.4f);
    EXPECT_FLOAT_EQ(a->height, 1.8f);
    EXPECT_FLOAT_EQ(a->stoppingDistance, 2.5f);
    EXPECT_FALSE(a->autoBraking);
    EXPECT_TRUE(a->isStopped());
    EXPECT_TRUE(a->isOnNavMesh());

    Vec3 hit;
    EXPECT_FALSE(nav.nearestPoint({0, 0.4f, 5}, 0.3f, hit)) << "the rock marked as obstacle is walkable";
    // The destination is given while the agent is stopped: it must hold its place, then set off
    // after setStopped(false) without being given the goal again. At speed 5 a walking agent would
    // be several units on after a second, far past the -4.9 limit.
    a->setDestination({0, 0, 12});
    seconds(1);
    EXPECT_LT(a->object().position().z, -4.9f) << "a stopped agent walked";
    a->setStopped(false);
    // The path ends at the stopping distance, so about 14.5 of the 17 units are walked, plus the
    // way round the rock at z = 5. At speed 5 that takes some three seconds, well under the limit
    // of 10.
    ASSERT_TRUE(runUntil([&] { return !a->hasPath(); }, 10));
    EXPECT_LE(nav_testing::flatDistance(a->object().position(), {0, 0, 12}), 2.5f + 0.1f);
}

TEST_F(NavContent, AWrongFieldTypeIsAnErrorNamingTheField) {
    EXPECT_FALSE(loadObjects(R"([
        {"name": "Knight", "components": [{"type": "NavMeshAgent", "speed": "fast"}]}
    ])"));
    // A text that fails to parse would leave errors empty, so this also proves that the load got
    // as far as building the object.
    ASSERT_FALSE(errors.empty());
    EXPECT_NE(errors[0].find("speed"), std::string::npos) << errors[0];
}

TEST_F(NavContent, TemplateCopiesKeepTheirSettingsAndWalkOnTheirOwn) {
    ASSERT_TRUE(loadObjects(R"([
        {"name": "Ground", "components": [{"type": "NavMeshSource", "size": [40, 0, 40]}]},
        {"name": "Knight", "position": [-5, 0, 0],
         "components": [{"type": "NavMeshAgent", "speed": 6, "stoppingDistance": 1}]}
    ])"));
    Object& original = *world.find("Knight");
    // Made after the scene load, so the copy has to join the mesh already baked; no frame runs
    // before the checks below.
    Object& copy = instantiate(original, Vec3(5, 0, 0), Quat(1, 0, 0, 0));
    auto* a = copy.getComponent<NavMeshAgent>();
    ASSERT_NE(a, nullptr);
    EXPECT_FLOAT_EQ(a->speed, 6);
    EXPECT_TRUE(a->isOnNavMesh());
    EXPECT_EQ(nav.stats().agentsOnMesh, 2);
    a->setDestination({5, 0, 10});
    ASSERT_TRUE(runUntil([&] { return !a->hasPath(); }, 10));
    // Only the copy was given a destination, so the original must stay at the x it was authored
    // with.
    EXPECT_NEAR(original.position().x, -5, 1e-3f) << "the original moved with its copy";
}

}  // namespace
