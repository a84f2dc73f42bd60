#include "engine/render/frame_builder.h"

#include <algorithm>
#include <cmath>

#include "engine/core/object.h"
#include "engine/core/detail/object_prefetch.h"
#include "engine/core/world.h"
#include "engine/render/camera.h"
#include "engine/render/cull_math.h"
#include "engine/render/depth_order.h"
#include "engine/render/light.h"
#include "engine/render/mesh.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/particle_system.h"
#include "engine/render/quality.h"
#include "engine/render/renderer_table.h"

namespace engine::render {

namespace {

bool sameBatch(const DrawBatch& b, const Mesh* mesh, Shader shader, const Texture* texture, bool receive) {
    return b.mesh == mesh && b.shader == shader && b.texture == texture && b.receiveShadows == receive;
}

[[gnu::noinline]] int findOrAddBatch(std::vector<DrawBatch>& list, const Mesh* mesh, Shader shader, const Texture* texture,
                                     bool receive) {
    for (size_t i = 0; i < list.size(); ++i)
        if (sameBatch(list[i], mesh, shader, texture, receive)) return static_cast<int>(i);
    DrawBatch b;
    b.mesh = mesh;
    b.shader = shader;
    b.texture = texture;
    b.receiveShadows = receive;
    list.push_back(std::move(b));
    return static_cast<int>(list.size() - 1);
}

// Almost always the batch the renderer went into last frame.
[[gnu::always_inline]] inline int findBatch(std::vector<DrawBatch>& list, int hint, const Mesh* mesh, Shader shader,
                                            const Texture* texture, bool receive) {
    if (hint >= 0 && hint < static_cast<int>(list.size()) && sameBatch(list[hint], mesh, shader, texture, receive))
        return hint;
    return findOrAddBatch(list, mesh, shader, texture, receive);
}

void startBatches(std::vector<DrawBatch>& list) {
    // Batches nobody used for a while go; the others keep their memory.
    std::erase_if(list, [](const DrawBatch& b) { return b.instances.empty() && b.idleFrames > 120; });
    for (DrawBatch& b : list) {
        b.idleFrames = b.instances.empty() ? b.idleFrames + 1 : 0;
        b.instances.clear();
    }
}

// How far from its root's origin, in the root's own frame, a part's bounding ball can reach
// whatever the turns along the chain: each local offset, scaled by the largest scales between
// it and the root, plus the mesh's ball scaled by all of them. Lengths are taken as the sum of
// the three sides' sizes, which is never short of the true length and needs no square root.
// Parts with nothing to draw reach nowhere.
struct PartReach {
    const Object* root = nullptr;
    float reach = 0;
};
inline float sides(const Vec3& v) { return std::abs(v.x) + std::abs(v.y) + std::abs(v.z); }
inline float largestSide(const Vec3& v) { return std::max({std::abs(v.x), std::abs(v.y), std::abs(v.z)}); }

class ReachOfParts {
public:
    PartReach operator()(const Object& o, const Mesh* mesh) {
        const Object* parent = o.parent();
        const bool draws = mesh && !mesh->indices.empty();
        if (!parent) return {&o, draws ? sides(mesh->boundsCenter) + mesh->boundsRadius : 0};
        // Siblings come one after another: what lies above them is summed up once.
        if (parent != parent_) above(*parent);
        if (!draws) return {root_, 0};
        const float inParent = sides(o.localPosition()) + largestSide(o.localScale()) * (sides(mesh->boundsCenter) + mesh->boundsRadius);
        return {root_, offset_ + scale_ * inParent};
    }
    // The root alone, for finding where runs end.
    const Object* rootOf(const Object& o) {
        const Object* parent = o.parent();
        if (!parent) return &o;
        if (parent != rootParent_) {
            rootParent_ = parent;
            rootOfParent_ = parent;
            while (const Object* up = rootOfParent_->parent()) rootOfParent_ = up;
        }
        return rootOfParent_;
    }

private:
    // From the parent's frame to the root's: a reach r there is at most offset_ + scale_ * r.
    void above(const Object& parent) {
        parent_ = &parent;
        offset_ = 0;
        scale_ = 1;
        const Object* x = &parent;
        for (; x->parent(); x = x->parent()) {
            const float s = largestSide(x->localScale());
            offset_ = sides(x->localPosition()) + s * offset_;
            scale_ *= s;
        }
        root_ = x;
    }
    const Object* parent_ = nullptr;
    const Object* root_ = nullptr;
    const Object* rootParent_ = nullptr;
    const Object* rootOfParent_ = nullptr;
    float offset_ = 0, scale_ = 1;
};

// Whether a ball of `radius` at squared distance `distance2` from the camera is large
// enough to be drawn under a detail distance (0: everything is).
inline bool detailedEnough(float radius, float distance2, float detailDistance) {
    const float reach = radius * detailDistance;
    return detailDistance <= 0 || distance2 <= reach * reach;
}

// Whether a ball may cast a shadow into the view: it reaches into the casters' box, in the
// light's frame.
inline bool inCastersBox(const Mat4& lightView, const Vec3& lo, const Vec3& hi, const Vec3& centre, float radius) {
    const Vec3 lc = transformPoint(lightView, centre);
    return lc.x + radius >= lo.x && lc.x - radius <= hi.x && lc.y + radius >= lo.y && lc.y - radius <= hi.y &&
           lc.z - radius <= hi.z && lc.z + radius >= lo.z;
}

// Whether the run of parts under one root that begins at `first` can be passed over whole:
// its ball about the root is out of view and out of the casters' box. Sets `end` to where
// the run ends.
bool passedOver(ReachOfParts& reachOf, const RendererTable& table, size_t first, const Frustum& frustum, bool shadows,
                const Vec3& casterLo, const Vec3& casterHi, const Mat4& lightView, size_t& end) {
    const RendererTable::DrawState* draws = table.draws().data();
    const Object* const* objects = table.objects().data();
    const size_t count = table.size();
    const PartReach head = reachOf(*objects[first], draws[first].mesh);
    float reach = head.reach;
    for (end = first + 1; end < count; ++end) {
        const PartReach p = reachOf(*objects[end], draws[end].mesh);
        if (p.root != head.root) break;
        reach = std::max(reach, p.reach);
    }
    const Vec3 at = head.root->localPosition();
    const Vec3 scale = glm::abs(head.root->localScale());
    // The room left for rounding is far more than the sums' own error at a field's distances.
    const float radius = std::max({scale.x, scale.y, scale.z}) * reach * 1.0001f +
                         1e-4f * (1 + std::abs(at.x) + std::abs(at.y) + std::abs(at.z));
    if (!std::isfinite(radius) || frustum.sees(at, radius)) return false;
    return !shadows || !inCastersBox(lightView, casterLo, casterHi, at, radius);
}

}  // namespace

// Each object is reached through a pointer, and its parent through the object: the walk asks
// for the objects well ahead, then for the parent and the grandparent (whose matrices the
// object's is made from) as each comes in; for every entry, passed over or not, so that what
// follows a run passed over is in by its turn.
[[gnu::always_inline]] inline void FrameBuilder::askAhead(const Object* const* objects, size_t count, size_t i) {
    if (i + kRendererFetchAhead < count) engine::detail::prefetchWorldMatrix(*objects[i + kRendererFetchAhead]);
    if (i + kRendererParentAhead < count)
        if (const Object* p = objects[i + kRendererParentAhead]->parent()) engine::detail::prefetchWorldMatrix(*p);
    if (i + kGrandparentAhead < count)
        if (const Object* p = objects[i + kGrandparentAhead]->parent())
            if (const Object* g = p->parent()) engine::detail::prefetchWorldMatrix(*g);
}

void FrameBuilder::addRenderers(const RendererTable& table, const Frustum& frustum, bool shadows, const Vec3& casterLo,
                                const Vec3& casterHi, CameraFrame& out) {
    const Mat4& lightView = out.shadows.lightView;
    const RendererTable::DrawState* draws = table.draws().data();
    const Object* const* objects = table.objects().data();
    RendererTable::BatchHints* hints = table.hints().data();
    const size_t count = table.size();
    // The parts of a unit lie side by side in the table: a run of renderers under one root.
    // A run that drew nothing last frame is looked at first: when the ball about its root
    // that holds every part, whatever their turns, is out of view and out of the casters'
    // box, the run is passed over whole; none of its parts would have been drawn, and their
    // matrices are not made.
    ReachOfParts reachOf;
    const Object* runRoot = nullptr;
    size_t runStart = 0, runEnd = 0;  // runEnd: where a run looked at first ends (else past the table)
    bool runShown = false;
    for (size_t i = 0; i < count; ++i) {
        askAhead(objects, count, i);
        const Object* root = reachOf.rootOf(*objects[i]);
        if (root != runRoot || i == runEnd) {
            if (runRoot) hints[runStart].quiet = !runShown;
            runStart = i;
            runRoot = root;
            runShown = false;
            runEnd = count + 1;
            if (hints[i].quiet && passedOver(reachOf, table, i, frustum, shadows, casterLo, casterHi, lightView, runEnd)) {
                out.renderersVisited += static_cast<uint32_t>(runEnd - i);
                while (++i < runEnd) askAhead(objects, count, i);
                --i;
                continue;
            }
        }
        const RendererTable::DrawState& r = draws[i];
        ++out.renderersVisited;
        const Mesh* mesh = r.mesh;
        if (!mesh || mesh->indices.empty()) continue;
        const Mat4& m = objects[i]->localToWorld();
        const Vec3 centre = transformPoint(m, mesh->boundsCenter);
        const float radius = mesh->boundsRadius * largestScale(m);
        const Material* material = r.material;
        const Shader shader = shaderOf(r.shader, material);
        const Texture* texture = material ? material->texture.get() : nullptr;
        const Vec4 color = colorOf(r.color, material).vec();
        const Vec3 fromCamera = centre - out.position;
        const float distance2 = glm::dot(fromCamera, fromCamera);
        bool visible = frustum.sees(centre, radius);
        if (visible && !detailedEnough(radius, distance2, out.detailDistance)) {
            visible = false;
            ++out.detailSkipped;
        }
        if (isTransparent(shader)) {
            if (!visible) continue;
            runShown = true;
            transparentItems_.push_back({mesh, texture, shader, r.receiveShadows, {m, color}});
            sorted_.push_back({glm::dot(centre - out.position, out.forward), false, static_cast<uint32_t>(transparentItems_.size() - 1)});
            continue;
        }
        if (visible) {
            const int b = findBatch(out.opaque, hints[i].opaque, mesh, shader, texture, r.receiveShadows);
            hints[i].opaque = b;
            out.opaque[b].instances.push_back({m, color});
            ++out.renderersDrawn;
            runShown = true;
        }
        if (shadows && r.castShadows && inCastersBox(lightView, casterLo, casterHi, centre, radius)) {
            if (!detailedEnough(radius, distance2, out.shadowDetailDistance)) {
                ++out.detailSkipped;
                continue;
            }
            const int b = findBatch(out.casters, hints[i].caster, mesh, Shader::Standard, nullptr, true);
            hints[i].caster = b;
            out.casters[b].instances.push_back({m, Vec4(1)});
            ++out.castersDrawn;
            runShown = true;
        }
    }
    if (runRoot) hints[runStart].quiet = !runShown;
}

void FrameBuilder::build(const Camera& camera, const World& world, CameraFrame& out) {
    out.camera = &camera;
    out.view = camera.viewMatrix();
    out.projection = camera.projectionMatrix();
    out.target = camera.targetTexture.get();
    // A texture's first row is its top; a framebuffer's is its bottom.
    if (out.target) out.projection = glm::scale(Mat4(1), Vec3(1, -1, 1)) * out.projection;
    out.viewProjection = out.projection * out.view;
    const Object& co = camera.object();
    out.position = co.position();
    const Quat rot = co.rotation();
    out.right = rot * vec::right;
    out.up = rot * vec::up;
    out.forward = rot * vec::forward;
    out.background = camera.background;
    out.nearClip = camera.nearClip;
    out.farClip = camera.farClip;
    out.sky = camera.sky;
    out.skyTop = camera.skyTop;
    out.fogStart = camera.fogStart;
    out.fogEnd = camera.fogEnd > camera.fogStart ? camera.fogEnd : 0;

    startBatches(out.opaque);
    startBatches(out.casters);
    out.transparent.clear();
    out.particles.clear();
    out.particleRuns.clear();
    out.transparentOrder.clear();
    out.renderersVisited = out.renderersDrawn = out.castersDrawn = out.detailSkipped = 0;
    out.detailDistance = Quality::detailDistance();
    out.shadowDetailDistance = Quality::shadowDetailDistance();
    transparentItems_.clear();
    systems_.clear();
    sorted_.clear();

    // Light and shadows.
    const Color amb = Quality::ambientLight();
    out.ambient = {amb.r, amb.g, amb.b};
    const Light* light = Light::mainLight(world);
    out.hasLight = light != nullptr;
    out.shadows = CascadeSet{};
    out.shadowDistance = Quality::shadowDistance();
    if (light) {
        out.lightDirection = glm::normalize(light->direction());
        out.lightColor = Vec3(light->color.r, light->color.g, light->color.b) * light->intensity;
        out.shadowStrength = std::clamp(light->shadowStrength, 0.f, 1.f);
        if (light->shadows && out.shadowDistance > 0 && out.shadowStrength > 0) {
            CascadeInput in;
            in.cameraToWorld = glm::inverse(out.view);
            in.fovY = glm::radians(camera.fieldOfView);
            in.aspect = camera.aspectRatio();
            in.nearClip = camera.nearClip;
            in.farClip = camera.farClip;
            in.shadowDistance = out.shadowDistance;
            in.cascades = Quality::shadowCascades();
            in.fit = Quality::shadowProjection();
            in.resolution = Quality::shadowResolution();
            in.lightDirection = out.lightDirection;
            out.shadows = computeCascades(in);
        }
    }
    const bool shadows = out.shadows.count > 0;
    Vec3 casterLo(1e30f), casterHi(-1e30f);
    for (int i = 0; i < out.shadows.count; ++i) {
        casterLo = glm::min(casterLo, out.shadows.boxMin[i]);
        casterHi = glm::max(casterHi, out.shadows.boxMax[i]);
    }

    const Frustum frustum(out.viewProjection);
    if (const RendererTable* table = RendererTable::find(world)) addRenderers(*table, frustum, shadows, casterLo, casterHi, out);

    // Particle systems join the transparent objects, placed by where their particles are.
    // Each system's particles are sorted back to front as they are read, so that the
    // scratch holds every system's drawable sprites in drawing order, ready to copy.
    particleScratch_.clear();
    const std::vector<ParticleSystem*>& showing = ParticleSystem::showingSystems(world);
    for (size_t s = 0; s < showing.size(); ++s) {
        // As with the renderers: the systems and their particles lie all over the heap.
        if (s + kFetchAhead < showing.size()) {
            // The settings a frame reads, from the size curve to the particle list.
            const ParticleSystem* ahead = showing[s + kFetchAhead];
            __builtin_prefetch(&ahead->sizeOverLifetime);
            __builtin_prefetch(&ahead->endColor);
            __builtin_prefetch(&ahead->texture);
            __builtin_prefetch(&ahead->particles());
        }
        if (s + kParentAhead < showing.size()) {
            const auto& ahead = showing[s + kParentAhead]->particles();
            if (!ahead.empty()) prefetchRange(ahead.data(), std::min<size_t>(ahead.size() * sizeof(ahead[0]), 512));
        }
        const ParticleSystem* ps = showing[s];
        // A system wholly out of view draws nothing: its particles are not even read.
        if (const ParticleSystem::Reach reach = ps->spriteReach(); !frustum.sees(reach.centre, reach.radius)) continue;
        const auto& parts = ps->particles();
        const size_t n = parts.size();
        if (particleOrder_.size() < n) particleOrder_.resize(n);
        ParticleDepth* order = particleOrder_.data();
        Vec3 sum(0);
        for (size_t i = 0; i < n; ++i) {
            const auto& p = parts[i];
            sum += p.position;
            order[i] = {glm::dot(ps->worldPosition(p) - out.position, out.forward), static_cast<uint32_t>(i)};
        }
        sortParticlesFarthestFirst(order, n);
        // Only the sprites in front of the near plane are made, straight into the scratch.
        const uint32_t first = static_cast<uint32_t>(particleScratch_.size());
        for (size_t k = 0; k < n; ++k) {
            if (order[k].first < out.nearClip) continue;
            const auto& p = parts[order[k].second];
            particleScratch_.push_back({ps->worldPosition(p), ps->sizeOf(p), ps->colorOf(p).vec()});
        }
        const Vec3 centre = ps->simulationSpace == ParticleSpace::Local ? ps->object().position()
                                                                        : sum / static_cast<float>(n);
        const Texture* tex = ps->texture ? ps->texture.get() : ParticleSystem::defaultSprite().get();
        systems_.push_back({tex, ps->additive, first, static_cast<uint32_t>(particleScratch_.size()) - first});
        sorted_.push_back({glm::dot(centre - out.position, out.forward), true, static_cast<uint32_t>(systems_.size() - 1)});
    }
    out.particles.reserve(particleScratch_.size());

    sortFarthestFirst(sorted_, sortScratch_, sortKeys_);
    const size_t items = sorted_.size();
    for (size_t k = 0; k < items; ++k) {
        // Systems come in depth order, their sprites from all over the scratch: ask ahead.
        if (k + kFetchAhead < items && sorted_[k + kFetchAhead].particles) {
            const SystemItem& ahead = systems_[sorted_[k + kFetchAhead].index];
            if (ahead.count) prefetchRange(particleScratch_.data() + ahead.first, ahead.count * sizeof(ParticleVertex));
        }
        const SortItem& item = sorted_[k];
        if (!item.particles) {
            const TransparentItem& t = transparentItems_[item.index];
            const bool extend = !out.transparentOrder.empty() && !out.transparentOrder.back().particles && [&] {
                const DrawBatch& last = out.transparent.back();
                return last.mesh == t.mesh && last.shader == t.shader && last.texture == t.texture && last.receiveShadows == t.receiveShadows;
            }();
            if (!extend) {
                DrawBatch b;
                b.mesh = t.mesh;
                b.shader = t.shader;
                b.texture = t.texture;
                b.receiveShadows = t.receiveShadows;
                out.transparent.push_back(std::move(b));
                out.transparentOrder.push_back({false, static_cast<uint32_t>(out.transparent.size() - 1)});
            }
            out.transparent.back().instances.push_back(t.instance);
            continue;
        }
        const SystemItem& sys = systems_[item.index];
        const Texture* tex = sys.texture;
        const uint32_t first = static_cast<uint32_t>(out.particles.size());
        const uint32_t count = sys.count;
        if (count == 0) continue;
        out.particles.insert(out.particles.end(), particleScratch_.begin() + sys.first, particleScratch_.begin() + sys.first + count);
        if (!out.transparentOrder.empty() && out.transparentOrder.back().particles) {
            ParticleRun& last = out.particleRuns.back();
            if (last.texture == tex && last.additive == sys.additive) {
                last.count += count;
                continue;
            }
        }
        out.particleRuns.push_back({tex, sys.additive, first, count});
        out.transparentOrder.push_back({true, static_cast<uint32_t>(out.particleRuns.size() - 1)});
    }
}

uint32_t FrameBuilder::drawCalls(const CameraFrame& f) {
    uint32_t n = 0;
    for (const DrawBatch& b : f.opaque) n += b.instances.empty() ? 0 : 1;
    if (f.shadows.count > 0)
        for (const DrawBatch& b : f.casters) n += b.instances.empty() ? 0 : 1;
    n += static_cast<uint32_t>(f.transparent.size() + f.particleRuns.size());
    return n;
}

}  // namespace engine::render
