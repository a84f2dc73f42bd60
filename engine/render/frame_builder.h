#pragma once
// The CPU half of drawing a frame, with no graphics calls: for one camera it walks the
// enabled renderers, culls them, and sorts what is left into instanced batches (objects
// that share mesh, shader and texture draw in one call, each with its own model matrix
// and colour), transparent runs drawn back to front, particle sprites and the shadow
// casters of each cascade.
#include <cstdint>
#include <vector>

#include "engine/core/math.h"
#include "engine/render/depth_order.h"
#include "engine/render/material.h"
#include "engine/render/shadow_cascades.h"

namespace engine {
class Camera;
class Mesh;
class Object;
class Texture;
class World;
}  // namespace engine

namespace engine::render {

class RendererTable;
struct Frustum;

struct InstanceData {
    Mat4 model;
    Vec4 color;
};
static_assert(sizeof(InstanceData) == 80);

struct DrawBatch {
    const Mesh* mesh = nullptr;
    Shader shader = Shader::Standard;
    const Texture* texture = nullptr;
    bool receiveShadows = true;
    std::vector<InstanceData> instances;
    int idleFrames = 0;
};

struct ParticleVertex {
    Vec3 position;
    float size;
    Vec4 color;
};
static_assert(sizeof(ParticleVertex) == 32);

struct ParticleRun {
    const Texture* texture = nullptr;
    bool additive = false;
    uint32_t first = 0, count = 0;  // into CameraFrame::particles
};

// One step of the transparent pass, in drawing order.
struct TransparentStep {
    bool particles = false;
    uint32_t index = 0;  // into transparent or particleRuns
};

struct CameraFrame {
    const Camera* camera = nullptr;
    Mat4 view{1}, projection{1}, viewProjection{1};
    Vec3 position{0}, right{1, 0, 0}, up{0, 1, 0}, forward{0, 0, 1};
    Color background;
    // Drawn into a texture: rows from the top, so interface images show it upright.
    const Texture* target = nullptr;
    float nearClip = 0.3f, farClip = 1000;
    bool sky = false;
    Color skyTop;
    float fogStart = 0, fogEnd = 0;  // fogEnd 0: no fog

    // The light.
    bool hasLight = false;
    Vec3 lightDirection{0, -1, 0};
    Vec3 lightColor{0};  // colour times intensity
    Vec3 ambient{0};
    float shadowStrength = 1;
    CascadeSet shadows;  // count 0: no shadows this frame
    float shadowDistance = 0;
    // The quality level's detail distances (0: no limit): an object of radius r is drawn
    // out to r times detailDistance from the camera, and casts a shadow out to r times
    // shadowDetailDistance.
    float detailDistance = 0, shadowDetailDistance = 0;

    std::vector<DrawBatch> opaque;
    std::vector<DrawBatch> casters;      // by mesh only
    std::vector<DrawBatch> transparent;  // runs, already in back-to-front order
    std::vector<ParticleVertex> particles;
    std::vector<ParticleRun> particleRuns;
    std::vector<TransparentStep> transparentOrder;

    // What was seen this frame.
    uint32_t renderersVisited = 0, renderersDrawn = 0, castersDrawn = 0;
    // Renderers in view, or casting into it, left out for being too small at their distance.
    uint32_t detailSkipped = 0;
};

class FrameBuilder {
public:
    // Fills `out` for `camera` from the enabled renderers, lights and particle systems of `world`.
    void build(const Camera& camera, const World& world, CameraFrame& out);

    // The number of draw calls the frame needs (as the GL renderer issues them), without
    // the debug lines and the overlay.
    static uint32_t drawCalls(const CameraFrame& f);

private:
    // How many entries ahead the walks ask for what lies elsewhere on the heap (an object,
    // a particle system), and for what that points to (the object's parent, the system's
    // particles), which needs the first to have arrived; the renderers' walk asks for the
    // object's grandparent a stage later still.
    static constexpr size_t kFetchAhead = 16, kParentAhead = 6;
    static constexpr size_t kRendererFetchAhead = 24, kRendererParentAhead = 16, kGrandparentAhead = 8;
    // Asks for what entry `i` of the renderers' walk will need that many entries ahead.
    static void askAhead(const Object* const* objects, size_t count, size_t i);
    void addRenderers(const RendererTable& table, const Frustum& frustum, bool shadows, const Vec3& casterLo,
                      const Vec3& casterHi, CameraFrame& out);

    struct TransparentItem {
        const Mesh* mesh;
        const Texture* texture;
        Shader shader;
        bool receiveShadows;
        InstanceData instance;
    };
    // Transparent meshes and particle systems, sorted together by depth.
    struct SortItem {
        float depth;
        bool particles;
        uint32_t index;
    };
    // A particle system as the frame saw it: its sprites, read once and already back to
    // front, lie in particleScratch_ so that the drawing order never goes back to the system.
    struct SystemItem {
        const Texture* texture;
        bool additive;
        uint32_t first, count;  // into particleScratch_
    };
    std::vector<TransparentItem> transparentItems_;
    std::vector<SystemItem> systems_;
    std::vector<SortItem> sorted_, sortScratch_;
    std::vector<uint32_t> sortKeys_;
    std::vector<ParticleVertex> particleScratch_;
    // One system's particle depths, with their places in its list.
    std::vector<ParticleDepth> particleOrder_;
};

}  // namespace engine::render
