#include "engine/render/quality.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

#include "engine/content/content.h"
#include "engine/core/log.h"

namespace engine {

namespace {

struct State {
    std::shared_ptr<const QualityLevels> levels;
    int level = 0;
    QualityLevel current;
    AnisotropicFiltering aniso = AnisotropicFiltering::Enable;
    ShadowProjection projection = ShadowProjection::StableFit;
    Color ambient{0.35f, 0.38f, 0.45f, 1};
    QualityLimits limits;
    uint64_t version = 1;
};

State& state() {
    static State s;
    return s;
}

std::shared_ptr<const QualityLevels> defaults() {
    auto l = std::make_shared<QualityLevels>();
    l->levels.push_back({});
    return l;
}

bool refuse(const std::string& what) {
    log::error("Quality: " + what);
    return false;
}

int samplesWithin(int wanted, int most) {
    for (int n : {8, 4, 2})
        if (n <= wanted && n <= most) return n;
    return 0;
}

bool validRenderScale(float s) { return s >= 0.25f && s <= 1; }
bool validParticleBudget(int n) { return n >= 0 && n <= 1000000; }
bool validDetailDistance(float d) { return d >= 0 && std::isfinite(d); }

// Brings the values in force within what the machine can do.
void clampToLimits(State& s) {
    const QualityLimits& l = s.limits;
    QualityLevel& c = s.current;
    if (const int n = samplesWithin(c.antiAliasing, l.maxSamples); n != c.antiAliasing) {
        log::info(fmt::format("Quality: {} samples are not available here; using {}", c.antiAliasing, n));
        c.antiAliasing = n;
    }
    if (c.vSyncCount > l.maxVSyncCount) {
        log::info(fmt::format("Quality: a vertical-sync count of {} is not available here; using {}", c.vSyncCount,
                              l.maxVSyncCount));
        c.vSyncCount = l.maxVSyncCount;
    }
    if (!l.anisotropic && s.aniso != AnisotropicFiltering::Disable) {
        log::info("Quality: anisotropic filtering is not available here; it stays off");
        s.aniso = AnisotropicFiltering::Disable;
        c.anisotropicFiltering = 0;
    }
}

}  // namespace

void QualityLevel::reflect(TypeBuilder<QualityLevel>& t) {
    t.field("name", &QualityLevel::name)
        .field("antiAliasing", &QualityLevel::antiAliasing)
        .field("vSyncCount", &QualityLevel::vSyncCount)
        .field("textureLimit", &QualityLevel::textureLimit)
        .field("blendWeights", &QualityLevel::blendWeights)
        .field("anisotropicFiltering", &QualityLevel::anisotropicFiltering)
        .field("shadowDistance", &QualityLevel::shadowDistance)
        .field("shadowCascades", &QualityLevel::shadowCascades)
        .field("shadowProjection", &QualityLevel::shadowProjection)
        .field("shadowResolution", &QualityLevel::shadowResolution, NumberRange::positive(16384))
        .field("renderScale", &QualityLevel::renderScale)
        .field("particleBudget", &QualityLevel::particleBudget)
        .field("detailDistance", &QualityLevel::detailDistance)
        .field("shadowDetailDistance", &QualityLevel::shadowDetailDistance);
}

void QualityLevels::reflect(TypeBuilder<QualityLevels>& t) {
    t.field("levels", &QualityLevels::levels)
        .field("default", &QualityLevels::defaultLevel)
        .afterLoad([](QualityLevels& q, const Json&, LoadContext& ctx) {
            if (q.levels.empty()) ctx.errorAt("/levels", "a list of quality levels needs at least one level");
            if (q.defaultLevel < 0 || q.defaultLevel >= static_cast<int>(q.levels.size()))
                ctx.errorAt("/default", fmt::format("the default level {} is not one of the {} levels", q.defaultLevel, q.levels.size()));
            for (size_t i = 0; i < q.levels.size(); ++i) {
                const QualityLevel& l = q.levels[i];
                auto bad = [&](const char* field, const std::string& why) {
                    ctx.errorAt(fmt::format("/levels/{}/{}", i, field), why);
                };
                if (l.antiAliasing != 0 && l.antiAliasing != 2 && l.antiAliasing != 4 && l.antiAliasing != 8)
                    bad("antiAliasing", "expected 0, 2, 4 or 8 samples");
                if (l.vSyncCount < 0 || l.vSyncCount > 4) bad("vSyncCount", "expected 0 to 4");
                if (l.textureLimit < 0 || l.textureLimit > 4) bad("textureLimit", "expected 0 to 4");
                if (l.blendWeights != 1 && l.blendWeights != 2 && l.blendWeights != 4) bad("blendWeights", "expected 1, 2 or 4 bones");
                if (l.anisotropicFiltering < 0 || l.anisotropicFiltering > 2) bad("anisotropicFiltering", "expected 0, 1 or 2");
                if (!(l.shadowDistance >= 0)) bad("shadowDistance", "expected a distance of 0 or more");
                if (l.shadowCascades != 0 && l.shadowCascades != 2 && l.shadowCascades != 4) bad("shadowCascades", "expected 0, 2 or 4");
                if (l.shadowProjection < 0 || l.shadowProjection > 1) bad("shadowProjection", "expected 0 (close fit) or 1 (stable fit)");
                if (l.shadowResolution < 256 || l.shadowResolution > 8192) bad("shadowResolution", "expected 256 to 8192 texels");
                if (!validRenderScale(l.renderScale)) bad("renderScale", "expected a fraction of the window from 0.25 to 1");
                if (!validParticleBudget(l.particleBudget)) bad("particleBudget", "expected 0 to 1000000 particles");
                if (!validDetailDistance(l.detailDistance)) bad("detailDistance", "expected a distance of 0 (no limit) or more");
                if (!validDetailDistance(l.shadowDetailDistance))
                    bad("shadowDetailDistance", "expected a distance of 0 (no limit) or more");
            }
            return ctx.ok();
        });
}

void Quality::setLevels(std::shared_ptr<const QualityLevels> levels) {
    State& s = state();
    s.levels = levels && !levels->levels.empty() ? std::move(levels) : defaults();
    const int d = s.levels->defaultLevel;
    setLevel(d >= 0 && d < static_cast<int>(s.levels->levels.size()) ? d : 0);
}

void Quality::loadLevels() {
    std::shared_ptr<QualityLevels> l;
    if (content().exists(kLevelsAsset)) {
        l = content().load<QualityLevels>(kLevelsAsset);
        // A broken file has said why in its own error line.
        if (!l)
            log::write(content().isBroken(kLevelsAsset) ? log::Level::Detail : log::Level::Error,
                       fmt::format("Quality: \"{}\" is not a usable list of quality levels; using the defaults", kLevelsAsset));
    }
    setLevels(l);
}

int Quality::levelCount() {
    if (!state().levels) state().levels = defaults();
    return static_cast<int>(state().levels->levels.size());
}

std::vector<std::string> Quality::levelNames() {
    levelCount();
    std::vector<std::string> n;
    for (auto& l : state().levels->levels) n.push_back(l.name);
    return n;
}

int Quality::level() { return state().level; }

int Quality::defaultLevel() {
    levelCount();
    const int d = state().levels->defaultLevel;
    return d >= 0 && d < levelCount() ? d : 0;
}

bool Quality::setLevel(int index) {
    State& s = state();
    if (index < 0 || index >= levelCount())
        return refuse(fmt::format("there is no quality level {} (there are {})", index, levelCount()));
    s.level = index;
    const QualityLevel& l = s.levels->levels[index];
    s.current = l;
    s.aniso = static_cast<AnisotropicFiltering>(l.anisotropicFiltering);
    s.projection = static_cast<ShadowProjection>(l.shadowProjection);
    clampToLimits(s);
    ++s.version;
    return true;
}

int Quality::antiAliasing() { return state().current.antiAliasing; }
bool Quality::setAntiAliasing(int n) {
    if (n != 0 && n != 2 && n != 4 && n != 8) return refuse(fmt::format("{} is not a multisample count (0, 2, 4 or 8)", n));
    state().current.antiAliasing = n;
    clampToLimits(state());
    ++state().version;
    return true;
}

int Quality::vSyncCount() { return state().current.vSyncCount; }
bool Quality::setVSyncCount(int n) {
    if (n < 0 || n > 4) return refuse(fmt::format("{} is not a vertical-sync count (0 to 4)", n));
    state().current.vSyncCount = n;
    clampToLimits(state());
    ++state().version;
    return true;
}

int Quality::textureLimit() { return state().current.textureLimit; }
bool Quality::setTextureLimit(int n) {
    if (n < 0 || n > 4) return refuse(fmt::format("{} is not a texture size limit (0 to 4 halvings)", n));
    state().current.textureLimit = n;
    ++state().version;
    return true;
}

int Quality::blendWeights() { return state().current.blendWeights; }
bool Quality::setBlendWeights(int n) {
    if (n != 1 && n != 2 && n != 4) return refuse(fmt::format("{} is not a number of bones per vertex (1, 2 or 4)", n));
    state().current.blendWeights = n;
    ++state().version;
    return true;
}

AnisotropicFiltering Quality::anisotropicFiltering() { return state().aniso; }
void Quality::setAnisotropicFiltering(AnisotropicFiltering m) {
    state().aniso = m;
    state().current.anisotropicFiltering = static_cast<int>(m);
    clampToLimits(state());
    ++state().version;
}

float Quality::shadowDistance() { return state().current.shadowDistance; }
bool Quality::setShadowDistance(float d) {
    if (!(d >= 0)) return refuse(fmt::format("{} is not a shadow distance (0 or more)", d));
    state().current.shadowDistance = d;
    ++state().version;
    return true;
}

int Quality::shadowCascades() { return state().current.shadowCascades; }
bool Quality::setShadowCascades(int n) {
    if (n != 0 && n != 2 && n != 4) return refuse(fmt::format("{} is not a number of shadow cascades (0, 2 or 4)", n));
    state().current.shadowCascades = n;
    ++state().version;
    return true;
}

ShadowProjection Quality::shadowProjection() { return state().projection; }
void Quality::setShadowProjection(ShadowProjection p) {
    state().projection = p;
    state().current.shadowProjection = static_cast<int>(p);
    ++state().version;
}

int Quality::shadowResolution() { return state().current.shadowResolution; }
bool Quality::setShadowResolution(int n) {
    if (n < 256 || n > 8192) return refuse(fmt::format("{} is not a shadow map size (256 to 8192 texels)", n));
    state().current.shadowResolution = n;
    ++state().version;
    return true;
}

// Sets one value of the level in force, or refuses it with `refusal` and keeps the old one.
template <class T>
bool setChecked(T QualityLevel::*field, T value, bool valid, const std::string& refusal) {
    if (!valid) return refuse(refusal);
    state().current.*field = value;
    ++state().version;
    return true;
}

float Quality::renderScale() { return state().current.renderScale; }
bool Quality::setRenderScale(float s) {
    return setChecked(&QualityLevel::renderScale, s, validRenderScale(s), fmt::format("{} is not a render scale (0.25 to 1)", s));
}

int Quality::particleBudget() { return state().current.particleBudget; }
bool Quality::setParticleBudget(int n) {
    return setChecked(&QualityLevel::particleBudget, n, validParticleBudget(n),
                      fmt::format("{} is not a particle budget (0 to 1000000)", n));
}

float Quality::detailDistance() { return state().current.detailDistance; }
bool Quality::setDetailDistance(float d) {
    return setChecked(&QualityLevel::detailDistance, d, validDetailDistance(d),
                      fmt::format("{} is not a detail distance (0 or more)", d));
}

float Quality::shadowDetailDistance() { return state().current.shadowDetailDistance; }
bool Quality::setShadowDetailDistance(float d) {
    return setChecked(&QualityLevel::shadowDetailDistance, d, validDetailDistance(d),
                      fmt::format("{} is not a shadow detail distance (0 or more)", d));
}

Color Quality::ambientLight() { return state().ambient; }
void Quality::setAmbientLight(const Color& c) {
    state().ambient = c;
    ++state().version;
}

void Quality::setLimits(const QualityLimits& limits) {
    QualityLimits l = limits;
    l.maxSamples = std::max(l.maxSamples, 0);
    l.maxVSyncCount = std::clamp(l.maxVSyncCount, 0, 4);
    state().limits = l;
    clampToLimits(state());
    ++state().version;
}

QualityLimits Quality::limits() { return state().limits; }

uint64_t Quality::version() { return state().version; }

void Quality::reset() {
    const uint64_t v = state().version;
    state() = State{};
    state().version = v + 1;
    setLevels(nullptr);
}

}  // namespace engine
