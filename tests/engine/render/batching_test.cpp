// What the renderer draws, decided without a window: instanced batches, culling, the
// transparent order, shadow casters and cascades, particle runs, draw-call counts.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>
#include <vector>

#include <glm/ext/matrix_transform.hpp>

#include "engine/render/camera.h"
#include "engine/render/cull_math.h"
#include "engine/render/frame_builder.h"
#include "engine/render/light.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/particle_system.h"
#include "engine/render/primitives.h"
#include "engine/render/quality.h"
#include "engine/render/renderer_table.h"
#include "engine/render/shadow_cascades.h"
#include "tests/support/test_world.h"

using namespace engine;
using namespace engine::render;

namespace {

class RenderBatching : public testing_support::WorldTest {
protected:
    RenderBatching() {
        Camera::setScreenSize({1280, 720});
        Quality::reset();
        Object& c = world.createObject("Camera");
        c.setTag("MainCamera");
        c.setPosition({0, 2, -10});
        camera = &c.addComponent<Camera>();
    }
    ~RenderBatching() override { Quality::reset(); }

    MeshRenderer& add(PrimitiveType type, const Vec3& at, const Color& color = Color::white(), Shader shader = Shader::Standard) {
        Object& o = world.createObject(primitiveName(type));
        o.setPosition(at);
        auto& r = o.addComponent<MeshRenderer>();
        r.setMesh(primitiveMesh(type));
        r.setColor(color);
        r.setShader(shader);
        return r;
    }
    Light& sun(bool shadows = true) {
        Object& o = world.createObject("Sun");
        o.setEulerAngles({50, 30, 0});
        auto& l = o.addComponent<Light>();
        l.shadows = shadows;
        return l;
    }
    CameraFrame& build() {
        builder.build(*camera, world, frame);
        return frame;
    }
    static size_t used(const std::vector<DrawBatch>& list) {
        size_t n = 0;
        for (auto& b : list) n += b.instances.empty() ? 0 : 1;
        return n;
    }
    Camera* camera = nullptr;
    FrameBuilder builder;
    CameraFrame frame;
};

TEST_F(RenderBatching, ObjectsSharingMeshShaderAndTextureDrawInOneBatch) {
    for (int i = 0; i < 30; ++i) add(PrimitiveType::Cube, {i % 6 - 3.f, 0, 5.f + i / 6}, Color(i / 30.f, 0, 0, 1));
    for (int i = 0; i < 10; ++i) add(PrimitiveType::Sphere, {i - 5.f, 1, 8});
    for (int i = 0; i < 5; ++i) add(PrimitiveType::Sphere, {i - 2.f, 3, 8}, Color::white(), Shader::UnlitColor);
    CameraFrame& f = build();
    ASSERT_EQ(used(f.opaque), 3u);
    size_t cubes = 0;
    for (auto& b : f.opaque) {
        if (b.mesh != primitiveMesh(PrimitiveType::Cube).get() || b.instances.empty()) continue;
        cubes = b.instances.size();
        // Each instance keeps its own colour and place.
        EXPECT_FLOAT_EQ(b.instances[7].color.r, 7 / 30.f);
        EXPECT_FLOAT_EQ(b.instances[7].model[3].x, 7 % 6 - 3.f);
    }
    EXPECT_EQ(cubes, 30u);
    EXPECT_EQ(FrameBuilder::drawCalls(f), 3u);
    EXPECT_EQ(f.renderersDrawn, 45u);
}

TEST_F(RenderBatching, WhatTheCameraCannotSeeIsLeftOut) {
    add(PrimitiveType::Cube, {0, 2, 0});          // ahead
    add(PrimitiveType::Cube, {0, 2, -20});        // behind
    add(PrimitiveType::Cube, {200, 2, 10});       // far to the side
    add(PrimitiveType::Cube, {0, 2, 2000});       // past the far plane
    MeshRenderer& off = add(PrimitiveType::Cube, {1, 2, 0});
    off.setEnabled(false);
    MeshRenderer& hidden = add(PrimitiveType::Cube, {-1, 2, 0});
    hidden.object().setActive(false);
    CameraFrame& f = build();
    EXPECT_EQ(f.renderersDrawn, 1u);
    // A big object whose centre is off screen still shows.
    MeshRenderer& wall = add(PrimitiveType::Plane, {0, 2, 0});
    wall.object().setLocalScale({100, 1, 100});
    EXPECT_EQ(build().renderersDrawn, 2u);
}

TEST_F(RenderBatching, TransparentObjectsDrawBackToFrontAfterMergingNeighbours) {
    const Shader glass = Shader::UnlitAlphaWithFade;
    add(PrimitiveType::Cube, {0, 2, 5}, {1, 0, 0, 0.5f}, glass);    // near
    add(PrimitiveType::Cube, {0, 2, 25}, {0, 0, 1, 0.5f}, glass);   // far
    add(PrimitiveType::Sphere, {0, 2, 15}, {0, 1, 0, 0.5f}, glass); // between
    add(PrimitiveType::Cube, {2, 2, 24}, {0, 0, 0.5f, 0.5f}, glass);
    add(PrimitiveType::Cube, {0, 0, 0});  // opaque
    CameraFrame& f = build();
    EXPECT_EQ(used(f.opaque), 1u);
    ASSERT_EQ(f.transparent.size(), 3u);  // far cubes, the sphere, the near cube
    ASSERT_EQ(f.transparentOrder.size(), 3u);
    EXPECT_EQ(f.transparent[0].instances.size(), 2u);
    EXPECT_EQ(f.transparent[0].instances[0].color.b, 1);  // the farthest first
    EXPECT_EQ(f.transparent[1].mesh, primitiveMesh(PrimitiveType::Sphere).get());
    EXPECT_EQ(f.transparent[2].instances[0].color.r, 1);
}

TEST_F(RenderBatching, ShadowCastersAreOpaqueRenderersThatCastWithinTheShadowBox) {
    sun();
    add(PrimitiveType::Cube, {0, 0, 5});
    add(PrimitiveType::Cube, {1, 0, 5}).setCastShadows(false);
    add(PrimitiveType::Cube, {2, 0, 5}, {1, 1, 1, 0.5f}, Shader::UnlitAlphaWithFade);
    add(PrimitiveType::Sphere, {0, 0, 900});  // far past the shadow distance
    CameraFrame& f = build();
    ASSERT_GT(f.shadows.count, 0);
    ASSERT_EQ(used(f.casters), 1u);
    EXPECT_EQ(f.castersDrawn, 1u);
    // Shadows off in the settings, or on the light: no casters and no shadow draws.
    Quality::setShadowDistance(0);
    EXPECT_EQ(build().shadows.count, 0);
    EXPECT_EQ(FrameBuilder::drawCalls(frame), 3u);  // two opaque batches, one transparent
    Quality::setShadowDistance(50);
    world.find("Sun")->getComponent<Light>()->shadows = false;
    EXPECT_EQ(build().shadows.count, 0);
}

TEST_F(RenderBatching, TheCascadeCountFollowsTheQualitySetting) {
    sun();
    for (int cascades : {0, 2, 4}) {
        ASSERT_TRUE(Quality::setShadowCascades(cascades));
        CameraFrame& f = build();
        EXPECT_EQ(f.shadows.count, cascades == 0 ? 1 : cascades);
        // The cascades run one after the other out to the shadow distance.
        for (int i = 1; i < f.shadows.count; ++i) EXPECT_GT(f.shadows.splitFar[i], f.shadows.splitFar[i - 1]);
        EXPECT_NEAR(f.shadows.splitFar[f.shadows.count - 1], Quality::shadowDistance(), 1e-3f);
    }
}

TEST_F(RenderBatching, TheLightAndAmbientComeFromTheStrongestLightAndTheSettings) {
    Light& weak = sun();
    weak.intensity = 0.2f;
    Light& strong = sun();
    strong.intensity = 1.5f;
    strong.color = {1, 0.5f, 0.25f, 1};
    strong.object().setEulerAngles({90, 0, 0});
    Quality::setAmbientLight({0.1f, 0.2f, 0.3f, 1});
    CameraFrame& f = build();
    ASSERT_TRUE(f.hasLight);
    EXPECT_NEAR(f.lightColor.x, 1.5f, 1e-5f);
    EXPECT_NEAR(f.lightColor.z, 0.375f, 1e-5f);
    EXPECT_NEAR(f.lightDirection.y, -1, 1e-5f);  // pitched 90: straight down
    EXPECT_NEAR(f.ambient.z, 0.3f, 1e-6f);
}

TEST_F(RenderBatching, ParticleSystemsJoinTheTransparentPassInDepthOrder) {
    add(PrimitiveType::Cube, {0, 2, 20}, {1, 1, 1, 0.5f}, Shader::UnlitAlphaWithFade);
    Object& e = world.createObject("Sparks");
    e.setPosition({0, 2, 5});
    e.setActive(false);
    auto& ps = e.addComponent<ParticleSystem>();
    ps.rateOverTime = 0;
    ps.burstCount = 8;
    ps.startSpeed = FloatRange(0);
    ps.additive = true;
    e.setActive(true);
    frames(1);
    CameraFrame& f = build();
    ASSERT_EQ(f.transparentOrder.size(), 2u);
    EXPECT_FALSE(f.transparentOrder[0].particles);  // the far cube first
    ASSERT_TRUE(f.transparentOrder[1].particles);
    ASSERT_EQ(f.particleRuns.size(), 1u);
    EXPECT_EQ(f.particleRuns[0].count, 8u);
    EXPECT_TRUE(f.particleRuns[0].additive);
    EXPECT_EQ(f.particleRuns[0].texture, ParticleSystem::defaultSprite().get());
    EXPECT_EQ(f.particles.size(), 8u);
}

// Sprites of one system lie back to front (each as the system places, sizes and colours it),
// and those behind the near plane are left out: a burst around the camera has both.
TEST_F(RenderBatching, ASystemsSpritesAreDrawnBackToFrontLeavingOutThoseBehindTheCamera) {
    struct Case {
        const char* what;
        ParticleSpace space;
        int particles;
    };
    const Case cases[] = {
        {"a few, following a moved and turned object", ParticleSpace::Local, 9},
        {"more than an insertion sort's worth, where they were born", ParticleSpace::World, 60},
    };
    const Vec3 eye = camera->object().position(), forward = camera->object().forward();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Object& e = world.createObject("Burst");
        e.setPosition(eye);
        e.setActive(false);
        auto& ps = e.addComponent<ParticleSystem>();
        ps.rateOverTime = 0;
        ps.burstCount = c.particles;
        ps.maxParticles = c.particles;
        ps.startSpeed = FloatRange(0);
        ps.startLifetime = FloatRange(10);
        ps.startSize = FloatRange(0.1f, 0.4f);
        ps.sizeOverLifetime = {1, 0.5f};
        ps.endColor = {{0, 0, 1, 0}, true};
        ps.shape = ParticleShape::Sphere;
        ps.radius = 3;
        ps.simulationSpace = c.space;
        e.setActive(true);
        frames(2);
        e.setPosition(eye + Vec3(0.5f, 0, 0.5f));
        e.setEulerAngles({0, 40, 0});

        std::vector<ParticleDepth> order;
        for (size_t i = 0; i < ps.particles().size(); ++i)
            order.push_back({glm::dot(ps.worldPosition(ps.particles()[i]) - eye, forward), static_cast<uint32_t>(i)});
        std::sort(order.begin(), order.end(), [](const ParticleDepth& a, const ParticleDepth& b) { return a.first > b.first; });
        std::erase_if(order, [&](const ParticleDepth& d) { return d.first < camera->nearClip; });
        ASSERT_GT(order.size(), 0u);
        ASSERT_LT(order.size(), ps.particles().size());  // some lie behind

        CameraFrame& f = build();
        ASSERT_EQ(f.particles.size(), order.size());
        ASSERT_EQ(f.particleRuns.size(), 1u);
        EXPECT_EQ(f.particleRuns[0].count, order.size());
        for (size_t k = 0; k < order.size(); ++k) {
            const auto& p = ps.particles()[order[k].second];
            const ParticleVertex& v = f.particles[k];
            EXPECT_EQ(v.position, ps.worldPosition(p)) << k;
            EXPECT_EQ(v.size, ps.sizeOf(p)) << k;
            EXPECT_EQ(v.color, ps.colorOf(p).vec()) << k;
        }
        e.setActive(false);
    }
}

// A system wholly out of view is left out of the frame without its particles being read;
// any system with a sprite reaching into the view keeps every sprite it had.
TEST_F(RenderBatching, ParticleSystemsOutOfViewAreLeftOutWholeAndNoSpriteInViewIsLost) {
    struct Case {
        const char* what;
        Vec3 at;             // where the system's object stands while it emits
        ParticleSpace space;
        float spread;        // radius of the ball the particles are born in
        float size;
        Vec3 parentScale;    // of a turned parent
        Vec3 movedTo;        // where the object goes after the burst (or stays: zero)
        bool drawn;
    };
    // The camera stands at (0, 2, -10) looking along +z: ten metres on, the view is about
    // 10.3 m wide either side of the middle.
    const Case cases[] = {
        {"in front", {0, 2, 5}, ParticleSpace::World, 1, 0.2f, Vec3(1), Vec3(0), true},
        {"behind the camera", {0, 2, -25}, ParticleSpace::World, 1, 0.2f, Vec3(1), Vec3(0), false},
        {"far to the side", {40, 2, 0}, ParticleSpace::World, 2, 0.5f, Vec3(1), Vec3(0), false},
        {"just past the edge, its big sprites reaching in", {11, 2, 0}, ParticleSpace::World, 0, 2, Vec3(1), Vec3(0), true},
        {"just past the edge, its small sprites not", {11.5f, 2, 0}, ParticleSpace::World, 0, 0.2f, Vec3(1), Vec3(0), false},
        {"born in view, its object gone since", {0, 2, 5}, ParticleSpace::World, 1, 0.2f, Vec3(1), {60, 2, 5}, true},
        {"born out of view, its object in view since", {60, 2, 5}, ParticleSpace::World, 1, 0.2f, Vec3(1), {0, 2, 5}, false},
        {"following its object out of view", {0, 2, 5}, ParticleSpace::Local, 1, 0.2f, Vec3(1), {60, 2, 5}, false},
        {"following a scaled object that stands outside", {30, 2, 5}, ParticleSpace::Local, 3, 0.2f, {10, 10, 10}, Vec3(0), true},
    };
    const Vec3 eye = camera->object().position(), forward = camera->object().forward();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Object& parent = world.createObject("Parent");
        parent.setEulerAngles({0, 35, 0});
        parent.setLocalScale(c.parentScale);
        Object& e = world.createObject("Burst", &parent);
        e.setPosition(c.at);
        e.setActive(false);
        auto& ps = e.addComponent<ParticleSystem>();
        ps.rateOverTime = 0;
        ps.burstCount = 40;
        ps.maxParticles = 40;
        ps.startSpeed = FloatRange(0);
        ps.startLifetime = FloatRange(10);
        ps.startSize = FloatRange(c.size);
        ps.shape = ParticleShape::Sphere;
        ps.radius = c.spread;
        ps.simulationSpace = c.space;
        e.setActive(true);
        frames(2);
        if (c.movedTo != Vec3(0)) e.setPosition(c.movedTo);

        size_t inFront = 0, reachingIn = 0;
        const Frustum view(camera->projectionMatrix() * camera->viewMatrix());
        for (const auto& p : ps.particles()) {
            const Vec3 w = ps.worldPosition(p);
            inFront += glm::dot(w - eye, forward) >= camera->nearClip;
            reachingIn += view.sees(w, 0.71f * ps.sizeOf(p));
        }
        ASSERT_EQ(reachingIn > 0, c.drawn);  // what the case means to show holds
        CameraFrame& f = build();
        EXPECT_EQ(f.particles.size(), c.drawn ? inFront : 0u);
        EXPECT_EQ(f.particleRuns.size(), c.drawn ? 1u : 0u);
        world.destroy(parent);
        frames(1);
    }
}

// A unit that drew nothing last frame may be passed over whole without making its parts'
// matrices; whatever its parts did since, the frame is the one a walk over every part makes.
TEST_F(RenderBatching, PassingOverUnitsOutOfViewDrawsWhatEveryPartOnItsOwnWould) {
    sun();
    Quality::setShadowCascades(4);
    Quality::setShadowDistance(12);
    std::mt19937 rng(7);
    auto uniform = [&](float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(rng); };
    std::vector<Object*> parts;
    auto part = [&](const char* name, Object& parent, const Vec3& at, float scale, PrimitiveType kind) -> Object& {
        Object& o = world.createObject(name, &parent);
        o.setLocalPosition(at);
        o.setLocalScale(Vec3(scale));
        o.addComponent<MeshRenderer>().setMesh(primitiveMesh(kind));
        parts.push_back(&o);
        return o;
    };
    // Kinds of unit, each stood in a row that crosses the edge of the view, so that for each
    // sum the bound is made of there are units just outside whose parts just reach in.
    std::vector<Object*> units;
    for (int kind = 0; kind < 6; ++kind)
        for (int u = 0; u < 120; ++u) {
            Object& root = world.createObject("Unit");
            units.push_back(&root);
            // The last rows stand near the camera, one of them above the view, where units out
            // of view walk into the shadow casters' box.
            root.setPosition(kind < 4 ? Vec3(60 - u * 0.5f, kind * 3.f - 4, 20)
                             : kind == 4 ? Vec3(30 - u * 0.5f, 8, -2) : Vec3(50 - u * 0.5f, 12, 0));
            root.setEulerAngles({0, uniform(0, 360), 0});
            if (kind == 0) {  // a big body with a limb held out
                Object& body = part("Body", root, {0, 1, 0}, 3, PrimitiveType::Cube);
                part("Limb", body, {3, 0, 0}, 1, PrimitiveType::Sphere);
            } else if (kind == 1) {  // one large part on the root itself
                root.setLocalScale(Vec3(uniform(0.5f, 1)));
                part("Shield", root, {0, 0, 0}, 4, PrimitiveType::Sphere);
            } else if (kind == 2 || kind == 4) {  // a scaled unit, three deep
                root.setLocalScale(Vec3(2.5f));
                Object& body = part("Body", root, {0, 1, 0}, 2, PrimitiveType::Capsule);
                Object& limb = part("Limb", body, {2, 0, 0}, 1, PrimitiveType::Cube);
                part("Hand", limb, {0, -1, 0}, 2, PrimitiveType::Sphere);
            } else if (kind == 5) {  // a small unit flying over the view
                part("Body", root, {0, 0, 0}, 0.5f, PrimitiveType::Cube);
            } else {  // a part far from its unit, most of whose parts stay home
                Object& body = part("Body", root, {0, 1, 0}, 1, PrimitiveType::Cube);
                for (int k = 0; k < 4; ++k) part("Limb", body, {0.5f, 0, 0}, 0.5f, PrimitiveType::Cube);
                part("Spear", root, {0, 0, 12}, 0.5f, PrimitiveType::Capsule);
            }
        }
    auto& hints = RendererTable::of(world).hints();
    auto wholeWalk = [&] {
        for (auto& h : hints) h.quiet = false;
        CameraFrame f;
        builder.build(*camera, world, f);
        return f;
    };
    // The instances of each mesh, in drawing order (batches nobody used may linger empty).
    auto byMesh = [](const std::vector<DrawBatch>& list) {
        std::map<const Mesh*, std::vector<Mat4>> out;
        for (const DrawBatch& b : list)
            for (const InstanceData& d : b.instances) out[b.mesh].push_back(d.model);
        return out;
    };
    auto same = [&](const std::vector<DrawBatch>& a, const std::vector<DrawBatch>& b) {
        const auto x = byMesh(a), y = byMesh(b);
        ASSERT_EQ(x.size(), y.size());
        for (const auto& [mesh, models] : x) {
            ASSERT_TRUE(y.count(mesh));
            EXPECT_EQ(models.size(), y.at(mesh).size());
            EXPECT_TRUE(models == y.at(mesh));
        }
    };
    size_t passedOverSomewhere = 0;
    for (int step = 0; step < 12; ++step) {
        SCOPED_TRACE(step);
        build();  // marks the units that drew nothing
        // Units walk; parts turn, bob and stretch, as animation moves them, between frames.
        for (Object* u : units) u->setPosition(u->position() - Vec3(uniform(0, 0.6f), 0, 0));
        for (Object* o : parts) {
            o->setLocalRotation(quatFromEuler({uniform(-90, 90), uniform(-180, 180), uniform(-90, 90)}));
            if (o->name() == "Hand") o->setLocalPosition({0, -uniform(0.2f, 1.5f), 0});
            if (o->name() == "Limb") o->setLocalScale(Vec3(o->localScale().x * uniform(0.8f, 1.25f)));
        }
        for (auto& h : hints) passedOverSomewhere += h.quiet;
        CameraFrame& f = build();
        const CameraFrame whole = wholeWalk();
        same(f.opaque, whole.opaque);
        same(f.casters, whole.casters);
        EXPECT_EQ(f.renderersVisited, whole.renderersVisited);
        EXPECT_EQ(f.renderersDrawn, whole.renderersDrawn);
    }
    EXPECT_GT(passedOverSomewhere, 0u);  // the walk did pass units over
}

TEST_F(RenderBatching, AnArmyOfTwoThousandUnitsDrawsInFewerThanFiftyCalls) {
    sun();
    Quality::setShadowCascades(4);
    Object& field = world.createObject("Field");
    field.addComponent<MeshRenderer>().setMesh(primitiveMesh(PrimitiveType::Plane));
    field.setLocalScale({20, 1, 20});
    const PrimitiveType parts[10] = {PrimitiveType::Capsule, PrimitiveType::Sphere, PrimitiveType::Cube, PrimitiveType::Cube,
                                     PrimitiveType::Cylinder, PrimitiveType::Cylinder, PrimitiveType::Cube, PrimitiveType::Cube,
                                     PrimitiveType::Cone, PrimitiveType::Sphere};
    for (int u = 0; u < 2000; ++u) {
        Object& unit = world.createObject("Unit");
        unit.setPosition({(u % 50) - 25.f, 0, 5.f + u / 50});
        for (int p = 0; p < 10; ++p) {
            Object& part = world.createObject("Part", &unit);
            part.setLocalPosition({0, p * 0.2f, 0});
            part.setLocalScale(Vec3(0.3f));
            auto& r = part.addComponent<MeshRenderer>();
            r.setMesh(primitiveMesh(parts[p]));
            r.setColor(u % 2 ? Color(0.8f, 0.1f, 0.1f, 1) : Color(0.1f, 0.2f, 0.8f, 1));
        }
    }
    CameraFrame& f = build();
    EXPECT_EQ(f.renderersVisited, 20001u);
    EXPECT_LT(FrameBuilder::drawCalls(f), 50u);
    EXPECT_GT(f.renderersDrawn, 10000u);
}

// ------------------------------------------------------------------ cascades

CascadeInput cascadeInput(float yaw, ShadowProjection fit) {
    CascadeInput in;
    in.cameraToWorld = glm::translate(Mat4(1), Vec3(3, 10, -4)) * glm::mat4_cast(quatFromEuler({30, yaw, 0}));
    in.fovY = glm::radians(60.f);
    in.aspect = 16 / 9.f;
    in.nearClip = 0.3f;
    in.shadowDistance = 80;
    in.cascades = 4;
    in.fit = fit;
    in.resolution = 1024;
    in.lightDirection = glm::normalize(Vec3(0.3f, -1, 0.5f));
    return in;
}

TEST(RenderCascades, StableFitKeepsEachMapsSizeAsTheCameraTurnsAndMovesInWholeTexels) {
    const CascadeSet a = computeCascades(cascadeInput(0, ShadowProjection::StableFit));
    const CascadeSet b = computeCascades(cascadeInput(37, ShadowProjection::StableFit));
    ASSERT_EQ(a.count, 4);
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        const Vec3 sa = a.boxMax[i] - a.boxMin[i], sb = b.boxMax[i] - b.boxMin[i];
        EXPECT_NEAR(sa.x, sb.x, 1e-3f);
        EXPECT_NEAR(sa.y, sb.y, 1e-3f);
        const float texel = sa.x / 1024.f;
        const float steps = (b.boxMin[i].x - a.boxMin[i].x) / texel;
        EXPECT_NEAR(steps, std::round(steps), 1e-2f);
    }
}

TEST(RenderCascades, EitherFitHoldsItsWholeSliceOfTheView) {
    for (ShadowProjection fit : {ShadowProjection::CloseFit, ShadowProjection::StableFit}) {
        const CascadeInput in = cascadeInput(20, fit);
        const CascadeSet s = computeCascades(in);
        float near = in.nearClip;
        for (int i = 0; i < s.count; ++i) {
            const float far = s.splitFar[i];
            const float ty = std::tan(in.fovY / 2), tx = ty * in.aspect;
            for (int k = 0; k < 8; ++k) {
                const float d = k & 4 ? far : near;
                const Vec3 world = Vec3(in.cameraToWorld * Vec4((k & 1 ? 1 : -1) * tx * d, (k & 2 ? 1 : -1) * ty * d, d, 1));
                const Vec4 clip = s.viewProjection[i] * Vec4(world, 1);
                EXPECT_LE(std::abs(clip.x), 1.0001f);
                EXPECT_LE(std::abs(clip.y), 1.0001f);
                EXPECT_LE(std::abs(clip.z), 1.0001f);
            }
            near = far;
        }
        // The close fit is the tighter of the two.
        if (fit == ShadowProjection::CloseFit) {
            const CascadeSet stable = computeCascades(cascadeInput(20, ShadowProjection::StableFit));
            EXPECT_LT((s.boxMax[0] - s.boxMin[0]).x * (s.boxMax[0] - s.boxMin[0]).y,
                      (stable.boxMax[0] - stable.boxMin[0]).x * (stable.boxMax[0] - stable.boxMin[0]).y);
        }
    }
}

TEST(RenderCascades, NoShadowDistanceMeansNoMaps) {
    CascadeInput in = cascadeInput(0, ShadowProjection::CloseFit);
    in.shadowDistance = 0;
    EXPECT_EQ(computeCascades(in).count, 0);
}

// Detail distances: a ball of radius r is drawn out to r times the detail distance from
// the camera and casts its shadow out to r times the shadow detail distance; 0 is no limit.
TEST_F(RenderBatching, SmallObjectsFarAwayAreLeftOutUnderADetailDistance) {
    sun();
    Quality::setShadowDistance(80);
    // The camera stands at z = -10; a sphere primitive at scale 1 is a ball of radius 0.5.
    auto ball = [&](float radius, float distance) -> MeshRenderer& {
        MeshRenderer& r = add(PrimitiveType::Sphere, {0, 2, distance - 10});
        r.object().setLocalScale(Vec3(2 * radius));
        return r;
    };
    ball(0.1f, 8);   // drawn out to 10 under a detail distance of 100
    ball(0.1f, 12);  // past that
    ball(1.f, 60);   // drawn out to 100
    struct Case {
        float detail, shadowDetail;
        uint32_t drawn, casting, skipped;
    };
    for (const Case& c : {Case{0, 0, 3, 3, 0}, Case{100, 0, 2, 3, 1}, Case{0, 100, 3, 2, 1}, Case{100, 100, 2, 2, 2},
                          Case{70, 200, 1, 3, 2}}) {
        SCOPED_TRACE(testing::Message() << "detail " << c.detail << ", shadow detail " << c.shadowDetail);
        ASSERT_TRUE(Quality::setDetailDistance(c.detail));
        ASSERT_TRUE(Quality::setShadowDetailDistance(c.shadowDetail));
        CameraFrame& f = build();
        ASSERT_GT(f.shadows.count, 0);
        EXPECT_EQ(f.detailDistance, c.detail);
        EXPECT_EQ(f.shadowDetailDistance, c.shadowDetail);
        EXPECT_EQ(f.renderersDrawn, c.drawn);
        EXPECT_EQ(f.castersDrawn, c.casting);
        EXPECT_EQ(f.detailSkipped, c.skipped);
    }
}

}  // namespace
