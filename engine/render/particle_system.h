#pragma once
// Particle effects (blood, dust, sparks, fire, arrow impacts): camera-facing soft round
// sprites, simulated on scaled game time, also without a window.
//
//   { "type": "ParticleSystem", "duration": 1, "looping": false, "playOnAwake": true,
//     "rateOverTime": 0, "burstCount": 30, "bursts": [{"time": 0.5, "count": 10}],
//     "startLifetime": [0.4, 0.8], "startSpeed": [2, 5], "startSize": [0.1, 0.25],
//     "sizeOverLifetime": [1, 0.2], "startColor": [0.6, 0, 0, 1], "endColor": [0.3, 0, 0, 0],
//     "gravityModifier": 1, "simulationSpace": "World", "shape": "Hemisphere", "radius": 0.2,
//     "angle": 25, "maxParticles": 200, "additive": false, "texture": null }
//
// Numbers given as [min, max] are drawn at random for each particle. Shapes emit about the
// object's forward axis (+z): "Cone" (from a disc of `radius`, spreading by `angle`
// degrees), "Sphere" and "Hemisphere" (from inside the ball, outwards).
#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/content/registry.h"
#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/render/material.h"
#include "engine/render/texture.h"

namespace engine {

// A number, or a range [min, max] drawn from for each particle.
struct FloatRange {
    float min = 0, max = 0;
    FloatRange() = default;
    FloatRange(float v) : min(v), max(v) {}
    FloatRange(float a, float b) : min(a), max(b) {}
};

template <>
struct FieldTraits<FloatRange> {
    static bool load(FloatRange& v, const Json& j, LoadContext& c);
    static Json save(const FloatRange& v) { return v.min == v.max ? Json(v.min) : Json::array({v.min, v.max}); }
    static void copy(const FloatRange& s, FloatRange& d, const CopyContext&) { d = s; }
};

struct ParticleBurst {
    float time = 0;  // seconds into each cycle
    int count = 10;
    static void reflect(TypeBuilder<ParticleBurst>& t);
};

enum class ParticleSpace { Local, World };
enum class ParticleShape { Cone, Sphere, Hemisphere };

class ParticleSystem final : public Component {
public:
    ~ParticleSystem() override;
    float duration = 5;
    bool looping = true;
    bool playOnAwake = true;
    float rateOverTime = 10;  // particles per second while emitting
    int burstCount = 0;       // particles at the start of each cycle
    std::vector<ParticleBurst> bursts;
    FloatRange startLifetime{5};
    FloatRange startSpeed{5};
    FloatRange startSize{1};
    Vec2 sizeOverLifetime{1, 1};  // size factor at birth and at death
    Color startColor = Color::white();
    ColorChoice endColor;  // the start colour when not set
    float gravityModifier = 0;
    ParticleSpace simulationSpace = ParticleSpace::Local;
    ParticleShape shape = ParticleShape::Cone;
    float radius = 1;
    float angle = 25;
    int maxParticles = 1000;
    bool additive = false;  // glowing sparks and fire add their light
    std::shared_ptr<const Texture> texture;  // the soft round sprite when null

    struct Particle {
        Vec3 position;  // in the simulation space
        Vec3 velocity;
        float age = 0;
        float lifetime = 1;
        float size = 1;
    };

    // Starts from the beginning; nothing when already playing.
    void play();
    // Stops emitting; the particles alive fade out as they would.
    void stop();
    // Removes every particle at once.
    void clear();
    // Emits `count` particles now (playing or not), as many as the world's particle budget
    // (Quality::particleBudget) still leaves room for.
    void emit(int count);
    // Between play() and stop(); a system that does not loop stops by itself once its
    // duration has passed and its last particle is gone.
    bool isPlaying() const { return playing_; }
    bool isEmitting() const { return emitting_; }
    int particleCount() const { return static_cast<int>(particles_.size()); }
    const std::vector<Particle>& particles() const { return particles_; }
    // Seconds into the current cycle.
    float time() const { return time_; }
    // Advances the simulation by `dt` seconds (every frame by the scaled frame time).
    void simulate(float dt);

    // Where a particle is drawn, its size and colour (inline: a frame asks for every
    // particle's).
    Vec3 worldPosition(const Particle& p) const {
        if (simulationSpace == ParticleSpace::Local && object().live()) return object().transformPoint(p.position);
        return p.position;
    }
    float sizeOf(const Particle& p) const {
        const float t = std::clamp(p.age / p.lifetime, 0.f, 1.f);
        return p.size * (sizeOverLifetime.x + (sizeOverLifetime.y - sizeOverLifetime.x) * t);
    }
    Color colorOf(const Particle& p) const {
        if (!endColor.set) return startColor;
        const float t = std::clamp(p.age / p.lifetime, 0.f, 1.f);
        const Color& a = startColor;
        const Color& b = endColor.color;
        return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
    }

    // A ball in world space that holds every sprite the system would draw now, each
    // particle's and its sprite's whole reach: a view that sees none of the ball sees none
    // of the sprites, and a frame need not read a single particle of the system.
    struct Reach {
        Vec3 centre{0, 0, 0};
        float radius = 0;
    };
    Reach spriteReach() const;

    // A soft round sprite, white with alpha falling off to the rim.
    static const std::shared_ptr<Texture>& defaultSprite();
    // The enabled systems of `world`, in no particular order.
    static const std::vector<ParticleSystem*>& enabledSystems(const World& world);
    // The enabled systems of `world` that have particles to draw, in no particular order:
    // what a frame looks at, however many idle systems the scene holds.
    static const std::vector<ParticleSystem*>& showingSystems(const World& world);

    void onEnable() override;
    void onDisable() override;
    void update() override;
    static void reflect(TypeBuilder<ParticleSystem>& t);

    // Worlds that nothing draws (a headless battle) turn particles off: the systems keep
    // their play state, but make and move no particles and cost the frame nothing. On by
    // default; turning it on again wakes every enabled system.
    static void setSimulated(World& world, bool on);
    static bool simulated(const World& world);
    // The particles alive in every system of `world` together.
    static int liveParticles(const World& world);

private:
    float random01();
    void emitOne();
    void setListed(bool on);
    void updateShowing();
    // The box of the particles' positions in the simulation space and their largest size,
    // kept as they move and are born (empty with no particles).
    void forgetReach();
    void reachAround(const Particle& p) {
        lo_ = glm::min(lo_, p.position);
        hi_ = glm::max(hi_, p.position);
        largestSize_ = std::max(largestSize_, std::abs(p.size));
    }
    Vec3 lo_{0, 0, 0}, hi_{0, 0, 0};
    float largestSize_ = 0;
    std::vector<Particle> particles_;
    int enabledIndex_ = -1;  // places in the world's lists, for removal without a search
    int showingIndex_ = -1;
    bool playing_ = false;
    bool emitting_ = false;
    float time_ = 0;
    float totalTime_ = 0;
    float emitCarry_ = 0;
    size_t nextBurst_ = 0;
    bool startBurstDone_ = false;
    uint32_t rng_ = 0;
};

}  // namespace engine
