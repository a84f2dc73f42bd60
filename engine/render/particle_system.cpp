#include "engine/render/particle_system.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/object.h"
#include "engine/core/world.h"
#include "engine/render/quality.h"

namespace engine {

// These two specializations stand ahead of reflect(), since an explicit specialization must be
// declared before its first use. A value that is not one of the names leaves the field as it was.
template <>
struct FieldTraits<ParticleSpace> {
    static bool load(ParticleSpace& v, const Json& j, LoadContext& c) {
        const std::string s = j.is_string() ? j.get<std::string>() : std::string();
        if (s == "Local" || s == "World") {
            v = s == "Local" ? ParticleSpace::Local : ParticleSpace::World;
            return true;
        }
        c.error("expected the simulation space \"Local\" or \"World\"");
        return false;
    }
    static Json save(const ParticleSpace& v) { return v == ParticleSpace::Local ? "Local" : "World"; }
    static void copy(const ParticleSpace& s, ParticleSpace& d, const CopyContext&) { d = s; }
};

template <>
struct FieldTraits<ParticleShape> {
    static bool load(ParticleShape& v, const Json& j, LoadContext& c) {
        const std::string s = j.is_string() ? j.get<std::string>() : std::string();
        if (s == "Cone") v = ParticleShape::Cone;
        else if (s == "Sphere") v = ParticleShape::Sphere;
        else if (s == "Hemisphere") v = ParticleShape::Hemisphere;
        else {
            c.error("expected the shape \"Cone\", \"Sphere\" or \"Hemisphere\"");
            return false;
        }
        return true;
    }
    static Json save(const ParticleShape& v) {
        return v == ParticleShape::Cone ? "Cone" : v == ParticleShape::Sphere ? "Sphere" : "Hemisphere";
    }
    static void copy(const ParticleShape& s, ParticleShape& d, const CopyContext&) { d = s; }
};

// A single number gives equal ends, which save() writes back as one number. A pair may come in
// either order: [5, 2] loads as 2 to 5.
bool FieldTraits<FloatRange>::load(FloatRange& v, const Json& j, LoadContext& c) {
    if (j.is_number()) {
        v = FloatRange(j.get<float>());
        return true;
    }
    float f[2];
    if (!detail::readFloats(j, c, f, 2, "a number or a range [min, max]")) return false;
    v = FloatRange(std::min(f[0], f[1]), std::max(f[0], f[1]));
    return true;
}

void ParticleBurst::reflect(TypeBuilder<ParticleBurst>& t) {
    t.field("time", &ParticleBurst::time).field("count", &ParticleBurst::count, NumberRange::nonNegative(1e5));
}

namespace {

constexpr float kGravity = 9.81f;
constexpr float kPi = 3.14159265358979f;

// The enabled particle systems of one world, and those of them with particles.
struct EnabledSystems {
    std::vector<ParticleSystem*> list;
};
// A type of its own because a world's local data is asked for by type; its members are a subset of
// the enabled list.
struct ShowingSystems {
    std::vector<ParticleSystem*> list;
};

// Puts `self` into `list` or takes it out, keeping its place there in the member `index`
// (-1 when out) so that leaving moves the last entry into the gap instead of searching.
void setMembership(std::vector<ParticleSystem*>& list, ParticleSystem* self, int ParticleSystem::*index, bool in) {
    int& at = self->*index;
    if (in == (at >= 0)) return;
    if (in) {
        at = static_cast<int>(list.size());
        list.push_back(self);
        return;
    }
    // With A, B, C listed, taking out A puts C in place 0 and leaves C, B. When self is the last
    // entry it is written over itself, so its index must be set to -1 after the move, not before.
    ParticleSystem* last = list.back();
    list[static_cast<size_t>(at)] = last;
    last->*index = at;
    list.pop_back();
    at = -1;
}

// Each world's particle systems draw their seeds from that world's own sequence, so the
// effects of one world never depend on what another one played.
struct ParticleSeeds {
    uint32_t seed = 0x9e3779b9u;
    uint32_t next() {
        seed = seed * 1664525u + 1013904223u;
        // The low bit keeps the seed from being zero, which random01() reads as "not seeded yet"
        // and which its shifts could never leave.
        return seed | 1u;
    }
};

// How many particles live in one world's systems together, held to the quality level's
// particle budget.
struct LiveParticles {
    int count = 0;
};

void countLive(World* world, int change) {
    if (world && change != 0) world->local<LiveParticles>().count += change;
}

// A world without this record has its particles on.
struct ParticlesOff {
    bool off = false;
};

uint32_t nextSeed(World* world) {
    if (world) return world->local<ParticleSeeds>().next();
    return ParticleSeeds{}.next();  // a system outside any world: the first seed of a world
}

}  // namespace

ParticleSystem::~ParticleSystem() {
    countLive(object().world(), -static_cast<int>(particles_.size()));
    particles_.clear();
    setListed(false);
}

// This is the live list, not a copy: enabling or disabling a system while walking it changes the
// entries underneath the loop.
const std::vector<ParticleSystem*>& ParticleSystem::enabledSystems(const World& world) {
    if (const auto* s = world.findLocal<EnabledSystems>()) return s->list;
    static const std::vector<ParticleSystem*> none;
    return none;
}

const std::vector<ParticleSystem*>& ParticleSystem::showingSystems(const World& world) {
    if (const auto* s = world.findLocal<ShowingSystems>()) return s->list;
    static const std::vector<ParticleSystem*> none;
    return none;
}

void ParticleSystem::setSimulated(World& world, bool on) {
    world.local<ParticlesOff>().off = !on;
    // Systems that updated while particles were off went to sleep, and those played meanwhile were
    // not woken, so each enabled one is woken here.
    if (on)
        for (ParticleSystem* ps : enabledSystems(world)) ps->wakeUpdates();
}

bool ParticleSystem::simulated(const World& world) {
    const ParticlesOff* p = world.findLocal<ParticlesOff>();
    return !p || !p->off;
}

// The enabled list comes first, because updateShowing() reads enabledIndex_ to decide.
void ParticleSystem::setListed(bool on) {
    if (World* w = object().world()) setMembership(w->local<EnabledSystems>().list, this, &ParticleSystem::enabledIndex_, on);
    updateShowing();
}

// Has to run whenever the particles go from none to some or back, and whenever the enabled state
// changes; calling it without a change does nothing.
void ParticleSystem::updateShowing() {
    if (World* w = object().world())
        setMembership(w->local<ShowingSystems>().list, this, &ParticleSystem::showingIndex_,
                      enabledIndex_ >= 0 && !particles_.empty());
}

void ParticleSystem::onEnable() {
    setListed(true);
    if (playOnAwake) {
        clear();
        // play() returns early for a system that is playing already, so the flag is dropped to
        // force a start from time zero.
        playing_ = false;
        play();
    }
}

void ParticleSystem::onDisable() {
    stop();
    clear();
    setListed(false);
}

void ParticleSystem::update() {
    World& w = *object().world();
    if (!simulated(w)) {
        sleepUpdates();
        return;
    }
    simulate(w.clock().deltaTime);
}

// Particles left over from an earlier run stay alive. In a world with particles off this sets only
// the play state, and setSimulated() wakes the system later.
void ParticleSystem::play() {
    if (playing_) return;  // awake already, unless its world makes no particles
    playing_ = emitting_ = true;
    time_ = 0;
    emitCarry_ = 0;
    if (World* w = object().world(); !w || simulated(*w)) wakeUpdates();
}

void ParticleSystem::stop() { playing_ = emitting_ = false; }

void ParticleSystem::clear() {
    countLive(object().world(), -static_cast<int>(particles_.size()));
    particles_.clear();
    updateShowing();
}

// Seeds itself on first use, then steps an xorshift generator. The top 24 bits fit a float
// exactly, so the result is at least 0 and stays below 1.
float ParticleSystem::random01() {
    if (rng_ == 0) rng_ = nextSeed(object().world());
    rng_ ^= rng_ << 13;
    rng_ ^= rng_ >> 17;
    rng_ ^= rng_ << 5;
    return static_cast<float>(rng_ >> 8) / static_cast<float>(1u << 24);
}

int ParticleSystem::liveParticles(const World& world) {
    const LiveParticles* l = world.findLocal<LiveParticles>();
    return l ? l->count : 0;
}

void ParticleSystem::emit(int count) {
    World* w = object().world();
    if (count <= 0 || (w && !simulated(*w))) return;
    // Past the world's budget an emitter makes only what still fits.
    if (w) count = std::min(count, std::max(0, Quality::particleBudget() - liveParticles(*w)));
    const size_t before = particles_.size();
    for (int i = 0; i < count; ++i) emitOne();
    countLive(w, static_cast<int>(particles_.size() - before));
}

void ParticleSystem::emitOne() {
    // Particles over the limit are dropped, not kept for later.
    if (static_cast<int>(particles_.size()) >= maxParticles) return;
    auto pick = [this](const FloatRange& r) { return r.min + (r.max - r.min) * random01(); };
    Vec3 p, d;
    if (shape == ParticleShape::Cone) {
        const float a = 2 * kPi * random01();
        // The square root spreads the points evenly over the disc. The same u sets the tilt, so
        // the middle goes straight ahead and the rim leans by the full angle: with radius 1, angle
        // 25 and a draw of 0.25, u is 0.5, the offset 0.5 and the tilt 12.5 degrees.
        const float u = std::sqrt(random01());
        const float tilt = glm::radians(std::clamp(angle, 0.f, 90.f)) * u;
        p = Vec3(std::cos(a), std::sin(a), 0) * (radius * u);
        d = Vec3(std::cos(a) * std::sin(tilt), std::sin(a) * std::sin(tilt), std::cos(tilt));
    } else {
        // An even draw of z with an even turn about the axis covers the sphere evenly, without
        // crowding at the poles.
        const float z = 2 * random01() - 1;
        const float a = 2 * kPi * random01();
        const float rxy = std::sqrt(std::max(0.f, 1 - z * z));
        d = Vec3(rxy * std::cos(a), rxy * std::sin(a), shape == ParticleShape::Hemisphere ? std::abs(z) : z);
        // The cube root fills the ball evenly by volume: a draw of 0.125 lands at half the radius,
        // which encloses an eighth of the ball.
        p = d * (radius * std::cbrt(random01()));
    }
    Particle q;
    // The floor keeps age / lifetime in sizeOf() and colorOf() from dividing by zero.
    q.lifetime = std::max(pick(startLifetime), 1e-3f);
    q.size = pick(startSize);
    const Vec3 v = d * pick(startSpeed);
    // World particles are placed once, at birth, and do not follow the object afterwards. The
    // velocity is only rotated, so the object's scale does not change the speed.
    if (simulationSpace == ParticleSpace::World && object().live()) {
        q.position = object().transformPoint(p);
        q.velocity = object().rotation() * v;
    } else {
        q.position = p;
        q.velocity = v;
    }
    // clear() leaves the old box behind, so the first particle has to start a new one before it is
    // added to it.
    if (particles_.empty()) forgetReach();
    reachAround(q);
    particles_.push_back(q);
    // The first particle puts the system on the showing list and wakes it, so that emit() also
    // works on a system that is idle and not playing.
    if (particles_.size() == 1) {
        updateShowing();
        wakeUpdates();
    }
}

void ParticleSystem::simulate(float dt) {
    if (!(dt > 0)) return;
    if (particles_.empty() && !emitting_) {  // idle: nothing to move, nothing to emit
        playing_ = false;
        sleepUpdates();  // until it plays or is given particles again
        return;
    }
    Vec3 gravity(0, -kGravity * gravityModifier, 0);
    if (simulationSpace == ParticleSpace::Local && object().live()) gravity = glm::inverse(object().rotation()) * gravity;
    forgetReach();
    const size_t before = particles_.size();
    for (size_t i = 0; i < particles_.size();) {
        Particle& p = particles_[i];
        p.age += dt;
        if (p.age >= p.lifetime) {
            p = particles_.back();
            particles_.pop_back();
            continue;
        }
        p.velocity += gravity * dt;
        p.position += p.velocity * dt;
        reachAround(p);
        ++i;
    }
    countLive(object().world(), -static_cast<int>(before - particles_.size()));
    if (particles_.empty()) updateShowing();
    if (emitting_) {
        const float cycle = std::max(duration, 0.01f);
        float remaining = dt;
        // A long frame may run through several cycles of a short looping effect.
        for (int guard = 0; guard < 1000 && remaining > 0; ++guard) {
            const float step = std::min(remaining, cycle - time_);
            const float end = time_ + step;
            auto inStep = [&](float t) { return t >= time_ && t < end; };
            if (burstCount > 0 && inStep(0)) emit(burstCount);
            for (const ParticleBurst& b : bursts)
                if (inStep(b.time)) emit(b.count);
            emitCarry_ += std::max(rateOverTime, 0.f) * step;
            const int n = static_cast<int>(emitCarry_);
            emitCarry_ -= static_cast<float>(n);
            emit(n);
            time_ = end;
            remaining -= step;
            if (time_ >= cycle - 1e-6f) {
                if (!looping) {
                    emitting_ = false;
                    break;
                }
                time_ = 0;
            }
        }
    }
    if (playing_ && !emitting_ && particles_.empty()) playing_ = false;
}

// An inside-out box: the first reachAround() replaces both corners with that particle's position.
// spriteReach() must not use it in this state, hence its check for no particles.
void ParticleSystem::forgetReach() {
    lo_ = Vec3(std::numeric_limits<float>::infinity());
    hi_ = -lo_;
    largestSize_ = 0;
}

ParticleSystem::Reach ParticleSystem::spriteReach() const {
    Reach r;
    if (particles_.empty()) return r;
    r.centre = (lo_ + hi_) * 0.5f;
    // Half the box's diagonal reaches its corners, so the ball holds every particle position.
    r.radius = glm::length(hi_ - lo_) * 0.5f;
    if (simulationSpace == ParticleSpace::Local && object().live()) {
        // The matrix's own size (over all nine entries) bounds how far it can stretch the
        // ball, even when scales and turns along the parents shear it.
        const Mat4& m = object().localToWorld();
        // The root of the summed squares is never less than the largest stretch. It can be more:
        // an unscaled object gives about 1.73, so the ball is larger than needed but misses
        // nothing.
        float sq = 0;
        for (int c = 0; c < 3; ++c) sq += glm::dot(Vec3(m[c]), Vec3(m[c]));
        r.centre = object().transformPoint(r.centre);
        r.radius *= std::sqrt(sq);
    }
    // A sprite is a square of its size about the particle, facing the camera: it reaches
    // 0.71 of its size from the centre; a whole size leaves room for rounding, as does the
    // last term at the distances of a battlefield.
    const float grow = std::max(std::abs(sizeOverLifetime.x), std::abs(sizeOverLifetime.y));
    r.radius += largestSize_ * grow + 1e-4f * (std::abs(r.centre.x) + std::abs(r.centre.y) + std::abs(r.centre.z) + r.radius);
    return r;
}

// Made on the first call and shared by all callers after that.
const std::shared_ptr<Texture>& ParticleSystem::defaultSprite() {
    static const std::shared_ptr<Texture> sprite = [] {
        const int n = 64;
        std::vector<uint8_t> px(static_cast<size_t>(n) * n * 4);
        for (int y = 0; y < n; ++y)
            for (int x = 0; x < n; ++x) {
                // Measures from pixel centres on a scale of -1 to 1: x = 0 gives about -0.984. In
                // the corners r is over 1, and the clamp below makes them fully transparent.
                const float dx = (x + 0.5f) / n * 2 - 1, dy = (y + 0.5f) / n * 2 - 1;
                const float r = std::sqrt(dx * dx + dy * dy);
                const float f = std::clamp(1 - r, 0.f, 1.f);
                const float alpha = f * f * (3 - 2 * f);  // smooth falloff to the rim
                uint8_t* p = &px[(static_cast<size_t>(y) * n + x) * 4];
                // The colour stays white even where alpha is zero, so filtering between pixels
                // does not darken the rim.
                p[0] = p[1] = p[2] = 255;
                p[3] = static_cast<uint8_t>(alpha * 255 + 0.5f);
            }
        auto t = Texture::fromPixels(n, n, std::move(px));
        t->mipmaps = true;
        return t;
    }();
    return sprite;
}

void ParticleSystem::reflect(TypeBuilder<ParticleSystem>& t) {
    t.field("duration", &ParticleSystem::duration)
        .field("looping", &ParticleSystem::looping)
        .field("playOnAwake", &ParticleSystem::playOnAwake)
        .field("rateOverTime", &ParticleSystem::rateOverTime, NumberRange::nonNegative(1e5))
        .field("burstCount", &ParticleSystem::burstCount, NumberRange::nonNegative(1e5))
        .field("bursts", &ParticleSystem::bursts)
        .field("startLifetime", &ParticleSystem::startLifetime)
        .field("startSpeed", &ParticleSystem::startSpeed)
        .field("startSize", &ParticleSystem::startSize)
        .field("sizeOverLifetime", &ParticleSystem::sizeOverLifetime)
        .field("startColor", &ParticleSystem::startColor)
        .field("endColor", &ParticleSystem::endColor)
        .field("gravityModifier", &ParticleSystem::gravityModifier)
        .field("simulationSpace", &ParticleSystem::simulationSpace)
        .field("shape", &ParticleSystem::shape)
        .field("radius", &ParticleSystem::radius)
        .field("angle", &ParticleSystem::angle)
        .field("maxParticles", &ParticleSystem::maxParticles, NumberRange::nonNegative(1e5))
        .field("additive", &ParticleSystem::additive)
        .field("texture", &ParticleSystem::texture)
        .method("Play", &ParticleSystem::play)
        .method("Stop", &ParticleSystem::stop)
        .method("Clear", &ParticleSystem::clear);
}

}  // namespace engine
