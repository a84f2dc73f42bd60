// 2,000 battle units, each with an animator playing ten bound transform curves through
// idle, run and attack states with blends and a blow event, as in a large battle.
// Prints the animate phase's time per frame, the whole frame's, and the allocations made
// while animating (there should be none).
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <vector>

#include "engine/anim/animation_system.h"
#include "engine/anim/animator.h"
#include "engine/content/registry.h"
#include "engine/core/log.h"
#include "engine/core/world.h"

namespace {
// Builds 2,000 object trees of the same shape that share one controller, then measures animation
// on its own and inside whole frames. The replaced global new feeds this counter, and main reads
// it just before and after the animate call. 120 frames run first, which keeps first-use work out
// of the figures. Each of ten runs then times 100 bare animate calls followed by 100 world frames,
// with a few units switched in or out of attacking before each.
std::atomic<long> allocations{0};
}

#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

void* operator new(std::size_t n) {  // counts every allocation
    allocations.fetch_add(1, std::memory_order_relaxed);
    // A zero-byte malloc may return null, which would look like a failure here, so at least one
    // byte is requested.
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
// Memory now comes from malloc, so both forms of delete have to be replaced too and hand it back
// to free.
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

using namespace engine;
using namespace engine::anim;

namespace {

constexpr int kUnits = 2000;
constexpr float kDt = 1.f / 60.f;

struct BlowCounter : Component {
    static inline long blows = 0;
    void Hit() { ++blows; }
    static void reflect(TypeBuilder<BlowCounter>& t) { t.method("Hit", &BlowCounter::Hit); }
};

AnimationCurve curve(const char* path, CurveProperty kind, std::vector<std::pair<float, Vec3>> keys) {
    AnimationCurve c;
    c.target.path = path;
    c.target.kind = kind;
    // Must equal the number of floats pushed per key below: four for a quaternion, three for a
    // vector. A rotation with three keys thus has 3 times and 12 values.
    c.target.width = kind == CurveProperty::LocalRotation ? 4 : 3;
    for (auto& [t, v] : keys) {
        c.times.push_back(t);
        if (kind == CurveProperty::LocalRotation) {
            const Quat q = quatFromEuler(v);
            c.values.insert(c.values.end(), {q.w, q.x, q.y, q.z});
        } else {
            c.values.insert(c.values.end(), {v.x, v.y, v.z});
        }
    }
    return c;
}

// Ten curves over the same ten targets; `amp` and `len` make each clip its own.
std::shared_ptr<AnimationClip> clip(float len, float amp) {
    auto c = std::make_shared<AnimationClip>();
    c->length = len;
    c->loop = true;
    const float h = len / 2, q = len / 4;
    const auto R = CurveProperty::LocalRotation;
    const auto P = CurveProperty::LocalPosition;
    // In every curve the last key repeats the first, so the loop wraps without a jump. For the
    // attack clip (len 1, amp 1.5) the ArmR keys fall at 0, 0.25, 0.5 and 1 with x angles 30, -90,
    // 60 and 30.
    c->curves = {
        curve("Body", P, {{0, {0, 0.9f, 0}}, {h, {0, 0.9f + 0.05f * amp, 0}}, {len, {0, 0.9f, 0}}}),
        curve("Body", R, {{0, {0, 0, 0}}, {h, {5 * amp, 0, 0}}, {len, {0, 0, 0}}}),
        curve("Body/Head", R, {{0, {0, -5, 0}}, {h, {0, 5, 0}}, {len, {0, -5, 0}}}),
        curve("Body/ArmL", R, {{0, {-20 * amp, 0, 0}}, {h, {20 * amp, 0, 0}}, {len, {-20 * amp, 0, 0}}}),
        curve("Body/ArmR", R, {{0, {20 * amp, 0, 0}}, {q, {-60 * amp, 0, 0}}, {h, {40 * amp, 0, 0}}, {len, {20 * amp, 0, 0}}}),
        curve("Body/ArmL/ForearmL", R, {{0, {-10, 0, 0}}, {h, {-30, 0, 0}}, {len, {-10, 0, 0}}}),
        curve("Body/ArmR/ForearmR", R, {{0, {-10, 0, 0}}, {q, {-50, 0, 0}}, {len, {-10, 0, 0}}}),
        curve("LegL", R, {{0, {-30 * amp, 0, 0}}, {h, {30 * amp, 0, 0}}, {len, {-30 * amp, 0, 0}}}),
        curve("LegR", R, {{0, {30 * amp, 0, 0}}, {h, {-30 * amp, 0, 0}}, {len, {30 * amp, 0, 0}}}),
        curve("Body/ArmR/ForearmR/Weapon", P, {{0, {0, -0.3f, 0}}, {q, {0, -0.3f, 0.1f * amp}}, {len, {0, -0.3f, 0}}}),
    };
    c->prepare();
    return c;
}

std::shared_ptr<AnimatorController> unitController() {
    auto ctl = std::make_shared<AnimatorController>();
    // Conditions refer to parameters by position: 0 is Start, 1 is Attacking. Reordering this list
    // changes what the transitions test.
    ctl->parameters = {{"Start", ParameterType::Bool, {}}, {"Attacking", ParameterType::Bool, {}}};
    auto attack = clip(1.0f, 1.5f);
    AnimationEvent blow;
    blow.time = 0.45f;
    blow.function = "Hit";
    attack->events.push_back(blow);
    ctl->states.resize(3);
    ctl->states[0].name = "Idle";
    ctl->states[0].clip = clip(1.6f, 0.2f);
    ctl->states[1].name = "Run";
    ctl->states[1].clip = clip(0.6f, 1.f);
    ctl->states[2].name = "Attack";
    ctl->states[2].clip = attack;
    auto when = [](int from, int to, int param, bool value, float blend) {
        AnimatorTransition t;
        t.from = from;
        t.to = to;
        t.duration = blend;
        t.conditions.push_back({param, value ? ConditionOp::IsTrue : ConditionOp::IsFalse, 0, 0});
        return t;
    };
    // Arguments are from-state, to-state, then parameter: Idle to Run on Start, Run to Attack and
    // back on Attacking, Run to Idle when Start is false. No transition leads from Idle straight
    // to Attack.
    ctl->transitions = {when(0, 1, 0, true, 0.15f), when(1, 2, 1, true, 0.1f), when(2, 1, 1, false, 0.1f),
                        when(1, 0, 0, false, 0.2f)};
    if (!ctl->link()) std::abort();
    return ctl;
}

Object& makeUnit(World& world, int i, const std::shared_ptr<AnimatorController>& ctl) {
    Object& root = world.createObject("Unit");
    root.setLocalPosition({static_cast<float>(i % 50), 0, static_cast<float>(i / 50)});
    // These names and their nesting have to spell the curve paths used in clip, such as
    // Body/ArmR/ForearmR/Weapon; the root's own name is not part of a path.
    Object& body = world.createObject("Body", &root);
    world.createObject("Head", &body);
    Object& armL = world.createObject("ArmL", &body);
    world.createObject("ForearmL", &armL);
    Object& armR = world.createObject("ArmR", &body);
    Object& foreR = world.createObject("ForearmR", &armR);
    world.createObject("Weapon", &foreR);
    world.createObject("LegL", &root);
    world.createObject("LegR", &root);
    root.addComponent<BlowCounter>();
    auto& a = root.addComponent<Animator>();
    a.controller = ctl;
    // Every fifth unit has Start false and every third has Attacking true. Unit 15 has both, and
    // since Idle is left only on Start, its Attacking flag does not take it out of Idle.
    a.setBool("Start", i % 5 != 0);
    a.setBool("Attacking", i % 3 == 0);
    return root;
}

}  // namespace

int main() {
    log::setConsole(false);
    registry().add<BlowCounter>("BenchBlowCounter");
    World world;
    AnimationSystem& system = ensureAnimation(world);
    auto ctl = unitController();
    std::vector<Animator*> animators;
    for (int i = 0; i < kUnits; ++i) animators.push_back(makeUnit(world, i, ctl).getComponent<Animator>());

    // Some units start or stop attacking every frame, so blends keep happening.
    int flip = 0;
    auto stir = [&] {
        for (int k = 0; k < 20; ++k) {
            // The 20 offsets run from 0 to 1919 in steps of 101, so no unit is toggled twice in
            // one call. As 37 shares no factor with 2,000, the starting index visits every unit
            // over 2,000 calls.
            Animator* a = animators[(flip * 37 + k * 101) % kUnits];
            a->setBool("Attacking", !a->getBool("Attacking"));
        }
        ++flip;
    };
    for (int i = 0; i < 120; ++i) {
        stir();
        world.frame(kDt);
    }

    constexpr int kRuns = 10, kFrames = 100;
    std::vector<double> animateMs, frameMs;
    long animAllocs = 0, blending = 0;
    const long blowsBefore = BlowCounter::blows;
    for (int run = 0; run < kRuns; ++run) {
        double spent = 0;
        for (int f = 0; f < kFrames; ++f) {
            stir();
            // Read after stir and outside the clock, so neither the toggling nor the counter reads
            // enter the animate time.
            const long before = allocations.load();
            const auto t0 = std::chrono::steady_clock::now();
            system.animate(kDt);
            const auto t1 = std::chrono::steady_clock::now();
            animAllocs += allocations.load() - before;
            spent += std::chrono::duration<double, std::milli>(t1 - t0).count();
            for (Animator* a : animators) blending += a->isInTransition();
        }
        animateMs.push_back(spent / kFrames);
        const auto t0 = std::chrono::steady_clock::now();
        for (int f = 0; f < kFrames; ++f) {
            stir();
            world.frame(kDt);
        }
        frameMs.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count() / kFrames);
    }
    std::sort(animateMs.begin(), animateMs.end());
    std::sort(frameMs.begin(), frameMs.end());
    const double measured = kRuns * kFrames;
    std::printf("anim_units: %d units, %zu bound transform curves each\n", kUnits, ctl->channels.size());
    std::printf("  animate phase: %.3f ms per frame (median of %d runs; best %.3f, worst %.3f)\n", animateMs[kRuns / 2],
                kRuns, animateMs.front(), animateMs.back());
    std::printf("  whole frame:   %.3f ms per frame (median)\n", frameMs[kRuns / 2]);
    std::printf("  allocations in the animate phase: %.2f per frame\n", animAllocs / measured);
    // Blends were counted only in the 1,000 animate frames, but the blow total also covers the
    // 1,000 whole frames, hence twice the divisor.
    std::printf("  units blending: %.1f per frame; blows: %.1f per frame\n", blending / measured,
                (BlowCounter::blows - blowsBefore) / (2 * measured));
    return 0;
}
