// Where objects and components live: each in a block of its own size and alignment, which
// no other live one shares, whatever order they are made and destroyed in.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <random>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"

using namespace engine;

namespace {

// Components of several sizes, one over-aligned, each filled with a pattern of its own that
// must still be there when it is destroyed.
template <size_t Bytes, size_t Align = alignof(std::max_align_t)>
struct alignas(Align) Filled final : Component {
    uint8_t fill[Bytes];
    explicit Filled(uint8_t v) { std::memset(fill, v, Bytes); }
    bool intact(uint8_t v) const {
        return std::all_of(std::begin(fill), std::end(fill), [v](uint8_t b) { return b == v; });
    }
};

struct Made {
    std::unique_ptr<Component> component;  // destroyed through the base, as objects destroy theirs
    std::function<bool()> intact;
    size_t alignment;
};

Made make(int kind, uint8_t v) {
    Made m;
    auto keep = [&m, v](auto* c) {
        m.intact = [c, v] { return c->intact(v); };
        m.alignment = alignof(std::remove_pointer_t<decltype(c)>);
        m.component.reset(c);
    };
    switch (kind) {
        case 0: keep(new Filled<8>(v)); break;
        case 1: keep(new Filled<200>(v)); break;
        case 2: keep(new Filled<24, 128>(v)); break;
        default: keep(new Filled<1000>(v)); break;
    }
    return m;
}

TEST(TrackedMemory, BlocksKeepTheirAlignmentAndNeverOverlapThroughAnyOrderOfMakingAndDestroying) {
    std::mt19937 rng(7);
    std::vector<Made> live;
    std::vector<std::unique_ptr<Object>> objects;
    for (int round = 0; round < 2000; ++round) {
        const uint8_t v = uint8_t(round);
        if (rng() % 3 != 0) {
            live.push_back(make(int(rng() % 4), v));
            ASSERT_EQ(reinterpret_cast<uintptr_t>(live.back().component.get()) % live.back().alignment, 0u);
            objects.push_back(std::make_unique<Object>("o"));
            objects.back()->setLocalPosition(Vec3(float(round)));
            ASSERT_EQ(reinterpret_cast<uintptr_t>(objects.back().get()) % alignof(Object), 0u);
        } else if (!live.empty()) {
            const size_t k = rng() % live.size();
            ASSERT_TRUE(live[k].intact()) << "round " << round;
            live.erase(live.begin() + std::ptrdiff_t(k));
            const size_t j = rng() % objects.size();
            objects.erase(objects.begin() + std::ptrdiff_t(j));
        }
    }
    for (const Made& m : live) EXPECT_TRUE(m.intact());
    std::vector<float> at;
    for (const auto& o : objects) at.push_back(o->localPosition().x);
    EXPECT_TRUE(std::is_sorted(at.begin(), at.end()));  // each still holds its own pose
}

// Memory given back is taken again: a game that fights battle after battle keeps the
// memory of the largest, not of all of them together.
TEST(TrackedMemory, WhatIsDestroyedIsTakenAgainByWhatIsMadeNext) {
    if (!Tracked::pooledMemory()) GTEST_SKIP() << "under the address sanitizer every one comes from the ordinary heap";
    const auto wave = [](std::vector<const void*>& at) {
        std::vector<Made> live;
        std::vector<std::unique_ptr<Object>> objects;
        for (int i = 0; i < 3000; ++i) {
            live.push_back(make(i % 4, uint8_t(i)));
            objects.push_back(std::make_unique<Object>("o"));
            at.push_back(live.back().component.get());
            at.push_back(objects.back().get());
        }
        std::sort(at.begin(), at.end());
        at.erase(std::unique(at.begin(), at.end()), at.end());
    };
    // Two waves to let the pools settle, then every wave fits in what those two took.
    std::vector<const void*> taken, settle;
    wave(taken);
    wave(settle);
    taken.insert(taken.end(), settle.begin(), settle.end());
    std::sort(taken.begin(), taken.end());
    for (int w = 0; w < 4; ++w) {
        std::vector<const void*> again;
        wave(again);
        EXPECT_TRUE(std::includes(taken.begin(), taken.end(), again.begin(), again.end())) << "wave " << w;
    }
}

}  // namespace
