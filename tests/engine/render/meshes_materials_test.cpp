// Primitives, mesh and material assets, renderer colour and shader overrides, primitive
// objects with their colliders.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>

#include "engine/modules/modules.h"
#include "engine/content/content.h"
#include "engine/render/material.h"
#include "engine/render/types.h"
#include "engine/physics/types.h"
#include "engine/render/mesh.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/primitives.h"
#include "engine/render/texture.h"
#include "tests/support/test_world.h"

using namespace engine;

namespace {

// Turns short JSON texts into assets and objects through the engine's own loading code, so a test
// can check the result and the wording of a refusal alike. asset() and object() both replace the
// list in errors, and errorsMention() searches that list, so it speaks of the latest load only.
// Refusals at run time, such as a bad shader name, go to the log instead and are looked up in
// logs. The rest of the tests work on mesh data directly, checking winding, sizes and file import.
class RenderContent : public testing_support::WorldTest {
protected:
    // Registered in the constructor so that the JSON in the tests can name render types; gtest
    // builds a new fixture for each test, so this runs again every time.
    RenderContent() { render::registerTypes(); }

    // Parses the text and passes it to the content under the given path. The ".json" is added for
    // the parser alone, so messages read "Meshes/thing.json:1: ...". The result is null when the
    // asset is refused, with the reasons left in errors.
    std::shared_ptr<Asset> asset(const std::string& text, const std::string& path = "Meshes/thing") {
        JsonError err;
        auto doc = parseJson(text, path + ".json", err);
        EXPECT_TRUE(doc) << err.text();
        // Emptied before each load, so a message from an earlier case cannot satisfy a later
        // check.
        errors.clear();
        return content().loadJsonAsset(*doc, path, errors);
    }
    // Wraps the text in an object with one components array. The first component therefore shows
    // up in messages as "components/0/...".
    std::unique_ptr<Object> object(const std::string& components) {
        JsonError err;
        auto doc = parseJson(R"({"name": "Thing", "components": [)" + components + "]}", "thing.json", err);
        EXPECT_TRUE(doc) << err.text();
        LoadContext ctx;
        ctx.doc = &*doc;
        ctx.file = "thing.json";
        auto o = buildObject(doc->root, ctx);
        errors = ctx.errors;
        // An object built with any error recorded is dropped here, so callers see null for every
        // refusal; errors was copied first and still holds the reasons.
        return ctx.ok() ? std::move(o) : nullptr;
    }
    bool errorsMention(const std::string& s) const {
        for (auto& e : errors)
            if (e.find(s) != std::string::npos) return true;
        return false;
    }
    std::vector<std::string> errors;
};

// Checks winding triangle by triangle: the cross product of two edges must point away from the
// middle of the shape. That works because each solid here is convex around its centre.
TEST_F(RenderContent, EveryPrimitiveFacesOutwards) {
    for (PrimitiveType t : {PrimitiveType::Cube, PrimitiveType::Sphere, PrimitiveType::Capsule, PrimitiveType::Cylinder,
                            PrimitiveType::Plane, PrimitiveType::Cone}) {
        const Mesh& m = *primitiveMesh(t);
        // Names the shape in any failure below, as the loop runs the same checks for all six.
        SCOPED_TRACE(primitiveName(t));
        ASSERT_GT(m.indices.size(), 0u);
        // The loop below reads i, i + 1 and i + 2, which stays inside the list only for whole
        // triangles.
        ASSERT_EQ(m.indices.size() % 3, 0u);
        ASSERT_EQ(m.normals.size(), m.vertices.size());
        int inward = 0;
        for (size_t i = 0; i < m.indices.size(); i += 3) {
            const Vec3 a = m.vertices[m.indices[i]], b = m.vertices[m.indices[i + 1]], c = m.vertices[m.indices[i + 2]];
            // The vertex order decides the sign: (0,0,0), (0,0,1), (1,0,0) gives the edges +z and
            // +x, and their cross product is +y.
            const Vec3 face = glm::cross(b - a, c - a);
            // Out of the shape: away from its centre (the plane: up).
            const Vec3 out = t == PrimitiveType::Plane ? Vec3(0, 1, 0) : (a + b + c) / 3.f - m.boundsCenter;
            // Zero counts as a failure too, so a triangle without area, whose cross product is
            // zero, is caught along with a reversed one.
            if (glm::dot(face, out) <= 0) ++inward;
        }
        EXPECT_EQ(inward, 0);
        EXPECT_EQ(m.name(), primitiveName(t));
    }
}

TEST_F(RenderContent, PrimitivesHaveTheUsualSizes) {
    struct Case {
        PrimitiveType type;
        Vec3 size;
    };
    // Full extents, not half extents: the capsule and the cylinder are 2 high and 1 wide, and the
    // plane has no height at all.
    const Case cases[] = {{PrimitiveType::Cube, {1, 1, 1}},     {PrimitiveType::Sphere, {1, 1, 1}},
                          {PrimitiveType::Capsule, {1, 2, 1}},  {PrimitiveType::Cylinder, {1, 2, 1}},
                          {PrimitiveType::Plane, {10, 0, 10}},  {PrimitiveType::Cone, {1, 1, 1}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(primitiveName(c.type));
        const Mesh& m = *primitiveMesh(c.type);
        const Vec3 size = m.boundsMax - m.boundsMin;
        EXPECT_NEAR(size.x, c.size.x, 1e-3f);
        EXPECT_NEAR(size.y, c.size.y, 1e-3f);
        EXPECT_NEAR(size.z, c.size.z, 1e-3f);
        // Centred on the origin, so an object's position is the middle of its primitive.
        EXPECT_NEAR(glm::length(m.boundsCenter), 0, 1e-3f);
    }
    EXPECT_EQ(primitiveByName("Capsule"), PrimitiveType::Capsule);
    // The lookup minds upper and lower case, and an unknown name gives an empty result rather than
    // some default shape.
    EXPECT_FALSE(primitiveByName("cube"));
}

// The JSON gives neither normals nor uvs. Loading works out the normals from the winding and
// brings the uvs to one per vertex.
TEST_F(RenderContent, AMeshAssetGetsNormalsAndBounds) {
    auto a = asset(R"({"type": "Mesh", "vertices": [[0,0,0], [0,0,1], [1,0,0]], "indices": [0, 1, 2]})");
    auto m = std::dynamic_pointer_cast<Mesh>(a);
    ASSERT_TRUE(m);
    ASSERT_EQ(m->normals.size(), 3u);
    // Wound clockwise seen from above: the face looks up.
    EXPECT_NEAR(m->normals[0].y, 1, 1e-5f);
    EXPECT_EQ(m->uvs.size(), 3u);
    // Taken axis by axis: x comes from the third vertex and z from the second, so the corner (1,
    // 0, 1) is no vertex of the mesh.
    EXPECT_EQ(m->boundsMax, Vec3(1, 0, 1));
}

TEST_F(RenderContent, WavefrontFilesAreMirroredIntoTheLeftHandedWorld) {
    const std::string file = ::testing::TempDir() + "vexhold_quad.obj";
    // A quad facing +z in a right-handed file, wound counter-clockwise seen from +z.
    std::ofstream(file) << "# quad\nv 0 0 0\nv 1 0 0\nv 1 1 0\nv 0 1 0\nvt 0 0\nvt 1 0\nvt 1 1\nvt 0 1\n"
                           "vn 0 0 1\nf 1/1/1 2/2/1 3/3/1 4/4/1\n";
    std::string error;
    auto m = Mesh::loadObj(file, error);
    ASSERT_TRUE(m) << error;
    ASSERT_EQ(m->indices.size(), 6u);
    EXPECT_FLOAT_EQ(m->vertices[1].x, -1);  // x mirrored
    EXPECT_FLOAT_EQ(m->uvs[0].y, 1);         // v from the top
    for (size_t i = 0; i < 6; i += 3) {
        const Vec3 a = m->vertices[m->indices[i]], b = m->vertices[m->indices[i + 1]], c = m->vertices[m->indices[i + 2]];
        EXPECT_GT(glm::dot(glm::cross(b - a, c - a), m->normals[m->indices[i]]), 0);  // still facing its normal
    }
    std::ofstream(file) << "v 0 0 0\nf 1 2 3\n";
    EXPECT_FALSE(Mesh::loadObj(file, error));
    EXPECT_EQ(error, "line 2: a face names a missing vertex");
    std::ofstream(file) << "v 0 0 0\nv 1 0 0\nv 0 1e30 0\nf 1 2 3\n";
    EXPECT_FALSE(Mesh::loadObj(file, error));
    EXPECT_EQ(error, "line 3: a coordinate is out of range: expected numbers from -1000000 to 1000000");
    std::remove(file.c_str());
}

TEST_F(RenderContent, BrokenMeshesAreRefusedWithTheReason) {
    struct Case {
        const char* json;
        const char* message;
    };
    const Case cases[] = {
        {R"({"type": "Mesh", "vertices": [[0,0,0], [0,0,1], [1,0,0]], "indices": [0, 1, 7]})", "index 2 is 7, past the 3 vertices"},
        {R"({"type": "Mesh", "vertices": [[0,0,0], [0,0,1], [1,0,0]], "indices": [0, 1]})", "2 indices do not make whole triangles"},
        {R"({"type": "Mesh", "vertices": [[0,0,0]], "normals": [[0,1,0], [0,1,0]], "indices": []})", "2 normals for 1 vertices"},
        {R"({"type": "Mesh", "vertices": [[0,0]], "indices": []})", "[x, y, z]"},
        {R"({"type": "Mesh", "vertices": [[0,0,0], [0,0,1e12], [1,0,0]], "indices": [0, 1, 2]})",
         "field 'vertices/1/2': 1000000000000 is out of range"},
        {R"({"type": "Mesh", "vertices": [[0,0,0], [0,0,1], [1,0,0]], "indices": [0, 1, -1]})", "field 'indices/2': -1 is out of range"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        EXPECT_FALSE(asset(c.json));
        EXPECT_TRUE(errorsMention(c.message)) << (errors.empty() ? "" : errors[0]);
        EXPECT_TRUE(errorsMention("Meshes/thing.json:1: field '"));
    }
}

TEST_F(RenderContent, MaterialShaderNamesAreChecked) {
    // The last two hex digits are the alpha: 80 in hex is 128, and 128 / 255 is about 0.502.
    auto m = std::dynamic_pointer_cast<Material>(asset(R"({"type": "Material", "shader": "Unlit/Color", "color": "#ff000080"})", "Stone"));
    ASSERT_TRUE(m);
    EXPECT_EQ(m->shaderId(), Shader::UnlitColor);
    EXPECT_NEAR(m->color.a, 128 / 255.f, 1e-4f);

    // In content an unknown shader refuses the whole material, and the message lists the names
    // that would do.
    EXPECT_FALSE(asset(R"({"type": "Material", "shader": "Toon"})", "Toon"));
    EXPECT_TRUE(errorsMention("unknown shader \"Toon\" (the shaders are Standard, Unlit/Color, Unlit/UnlitAlphaWithFade)"));

    // At run time the same mistake is milder: setShader() returns false, logs the error and leaves
    // the earlier shader in place.
    EXPECT_FALSE(m->setShader("Glass"));
    EXPECT_EQ(m->shaderId(), Shader::UnlitColor);
    EXPECT_TRUE(logs.containsError("unknown shader \"Glass\""));
    EXPECT_TRUE(isTransparent(Shader::UnlitAlphaWithFade));
    EXPECT_FALSE(isTransparent(Shader::Standard));
}

TEST_F(RenderContent, ARendererNamesAPrimitiveOrAMeshAsset) {
    auto o = object(R"({"type": "MeshRenderer", "mesh": "Sphere", "color": [0, 1, 0], "castShadows": false})");
    ASSERT_TRUE(o);
    auto* r = o->getComponent<MeshRenderer>();
    // Compares pointers: the renderer uses the shared primitive mesh, not a copy. Below, three
    // colour numbers load with an alpha of 1, and without a shader or material the shader is
    // Standard.
    EXPECT_EQ(r->mesh(), primitiveMesh(PrimitiveType::Sphere));
    EXPECT_EQ(r->getColor(), Color(0, 1, 0, 1));
    EXPECT_EQ(r->shaderId(), Shader::Standard);
    EXPECT_FALSE(r->castShadows());

    // A name that is no primitive is taken for an asset, so the message speaks of a missing asset.
    EXPECT_FALSE(object(R"({"type": "MeshRenderer", "mesh": "Dodecahedron"})"));
    EXPECT_TRUE(errorsMention("field 'components/0/mesh': no asset \"Dodecahedron\""));
    EXPECT_FALSE(object(R"({"type": "MeshRenderer", "shader": "Chrome"})"));
    EXPECT_TRUE(errorsMention("field 'components/0/shader': unknown shader \"Chrome\""));
}

// Follows a renderer's colour and shader through their layers: the material's values until the
// renderer has its own, then its own until clearOverrides().
TEST_F(RenderContent, RendererColourAndShaderFallBackToTheMaterial) {
    auto mat = std::make_shared<Material>();
    mat->color = {0.2f, 0.4f, 0.6f, 1};
    mat->shader = {Shader::UnlitColor, true};
    Object& o = world.createObject("Unit");
    auto& r = o.addComponent<MeshRenderer>();
    r.setMaterial(mat);
    EXPECT_EQ(r.getColor(), mat->color);
    EXPECT_EQ(r.shaderId(), Shader::UnlitColor);

    // A run-time change touches this renderer only.
    Object& other = world.createObject("Other");
    auto& r2 = other.addComponent<MeshRenderer>();
    // Both renderers hold the same material, so a change written into the material by mistake
    // would show up on r2.
    r2.setMaterial(mat);
    ASSERT_TRUE(r.setShader("Unlit/UnlitAlphaWithFade"));
    r.setColor({1, 0, 0, 0.5f});
    EXPECT_EQ(r.shaderName(), "Unlit/UnlitAlphaWithFade");
    EXPECT_EQ(r.getColor(), Color(1, 0, 0, 0.5f));
    EXPECT_EQ(r2.getColor(), mat->color);
    EXPECT_EQ(r2.shaderId(), Shader::UnlitColor);
    // The override lives in the renderer; the shared material keeps its colour.
    EXPECT_EQ(mat->color, Color(0.2f, 0.4f, 0.6f, 1));

    EXPECT_FALSE(r.setShader("Nope"));
    EXPECT_EQ(r.shaderId(), Shader::UnlitAlphaWithFade);
    EXPECT_TRUE(logs.containsError("MeshRenderer on Unit: unknown shader \"Nope\""));

    // Animation clips fade it by its alpha.
    const float half = 0.25f;
    // Animated values arrive as a pointer to floats and a count, here a single one. Only the alpha
    // changes; a property the renderer does not know returns false.
    EXPECT_TRUE(r.setAnimatedProperty("alpha", &half, 1));
    EXPECT_FLOAT_EQ(r.getColor().a, 0.25f);
    EXPECT_FALSE(r.setAnimatedProperty("glow", &half, 1));
    // Drops the set colour and the animated alpha together: (1, 0, 0, 0.25) goes back to the
    // material's (0.2, 0.4, 0.6, 1).
    r.clearOverrides();
    EXPECT_EQ(r.getColor(), mat->color);
}

// The original has no material, so the copy can get this shader and colour only from the
// renderer's own overrides.
TEST_F(RenderContent, TemplateCopiesKeepTheOverrides) {
    auto o = object(R"({"type": "MeshRenderer", "mesh": "Cube", "shader": "Unlit/Color", "color": [1, 1, 0, 1]})");
    ASSERT_TRUE(o);
    CopyContext ctx;
    auto copy = cloneTree(*o, ctx);
    auto* r = copy->getComponent<MeshRenderer>();
    EXPECT_EQ(r->mesh(), primitiveMesh(PrimitiveType::Cube));
    EXPECT_EQ(r->shaderId(), Shader::UnlitColor);
    EXPECT_EQ(r->getColor(), Color(1, 1, 0, 1));
}

TEST_F(RenderContent, HalvedTexturesAverageTheirTexels) {
    // 4x2: a black and white pair, then two greys, on both rows.
    std::vector<uint8_t> px;
    // Four bytes per texel, so one row is 16 bytes and the whole picture 32.
    for (int y = 0; y < 2; ++y)
        for (uint8_t v : {0, 255, 100, 100}) px.insert(px.end(), {v, v, v, 255});
    int w = 0, h = 0;
    auto half = Texture::halved(px, 4, 2, 1, w, h);
    EXPECT_EQ(w, 2);
    EXPECT_EQ(h, 1);
    // The average of 0, 255, 0 and 255 is 127.5, rounded up to 128. Index 4 below is the first
    // byte of the second texel, where four times 100 stays 100.
    EXPECT_EQ(half[0], 128);
    EXPECT_EQ(half[4], 100);
    // Never below one texel.
    auto tiny = Texture::halved(px, 4, 2, 4, w, h);
    // Four halvings would take 4 and 2 well below one, so both sides stop at 1 and the result is a
    // single texel of four bytes.
    EXPECT_EQ(w, 1);
    EXPECT_EQ(h, 1);
    EXPECT_EQ(tiny.size(), 4u);
}

TEST_F(RenderContent, PngPicturesLoadThroughTheContent) {
    ASSERT_TRUE(content().setRoot(VEXHOLD_TEST_CONTENT_DIR));
    auto grass = content().load<Texture>("RenderDemo/Grass");
    ASSERT_TRUE(grass);
    EXPECT_EQ(grass->width, 256);
    // Four bytes for each texel.
    EXPECT_EQ(grass->pixels.size(), 256u * 256u * 4u);
    auto ground = content().load<Material>("RenderDemo/Ground");
    ASSERT_TRUE(ground);
    // The same pointer, not an equal picture: the material's reference and the direct load share
    // one texture.
    EXPECT_EQ(ground->texture, grass);
    auto pyramid = content().load<Mesh>("RenderDemo/Pyramid");
    ASSERT_TRUE(pyramid);
    // Eighteen indices are six triangles.
    EXPECT_EQ(pyramid->indices.size(), 18u);
    EXPECT_NEAR(pyramid->normals[12].y, -1, 1e-5f);  // the base faces down
}

// The collider types are looked up by name in the registry, so physics has to register them before
// the primitives are made.
TEST_F(RenderContent, PrimitiveObjectsGetTheirCollidersWhenPhysicsHasThem) {
    physics::registerTypes();
    Object& cube = createPrimitive(PrimitiveType::Cube);
    EXPECT_EQ(cube.name(), "Cube");
    EXPECT_TRUE(cube.live());
    auto* r = cube.getComponent<MeshRenderer>();
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->mesh(), primitiveMesh(PrimitiveType::Cube));
    const TypeInfo* box = registry().find("BoxCollider");
    // Skipping leaves the test at this point; the checks of name and mesh above have already run,
    // and the ball below is not reached.
    if (!box) GTEST_SKIP() << "the physics module registers no colliders yet";
    bool hasBox = false;
    // Compares type records, so the test needs only the collider's registered name and not its
    // class.
    for (auto& c : cube.components()) hasBox = hasBox || c->typeInfo() == box;
    EXPECT_TRUE(hasBox);

    // A second argument replaces the default name, which is the primitive's own.
    Object& ball = createPrimitive(PrimitiveType::Sphere, "Ball");
    EXPECT_EQ(ball.name(), "Ball");
    const TypeInfo* sphere = registry().find("SphereCollider");
    // Once the box collider is registered the sphere collider is required too, so this fails
    // instead of skipping.
    ASSERT_NE(sphere, nullptr);
    bool hasSphere = false;
    for (auto& c : ball.components()) hasSphere = hasSphere || c->typeInfo() == sphere;
    EXPECT_TRUE(hasSphere);
}

}  // namespace
