// The transparent pass's back-to-front order: the radix sort must give exactly what a
// stable comparison sort on depth gives, ties, signed zeros and infinities included. And
// the particles' order within a system: exactly what std::sort has always given them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>
#include <vector>

#include "engine/render/depth_order.h"

using engine::render::ParticleDepth;
using engine::render::sortFarthestFirst;
using engine::render::sortParticlesFarthestFirst;

namespace {

// Equality looks at the id alone, so comparing two lists compares their order. Comparing depths
// would make an item whose depth is not a number differ from itself.
struct Item {
    float depth;
    int id;
    bool operator==(const Item& o) const { return id == o.id; }
};

// Works on its own copy, so the caller's list stays unsorted for the function under test. The >
// puts the largest depth first, and equal depths keep their input order.
std::vector<Item> stableReference(std::vector<Item> v) {
    std::stable_sort(v.begin(), v.end(), [](const Item& a, const Item& b) { return a.depth > b.depth; });
    return v;
}

TEST(DepthOrder, MatchesAStableSortFarthestFirst) {
    const float inf = std::numeric_limits<float>::infinity();
    struct Case {
        const char* what;
        std::vector<float> depths;
    };
    std::mt19937 rng(7);
    std::vector<float> many, ties;
    for (int i = 0; i < 5000; ++i) many.push_back(std::uniform_real_distribution<float>(-300, 300)(rng));
    // Whole numbers from -3 to 3: 3000 items share seven depths, leaving long runs of ties whose
    // order must survive.
    for (int i = 0; i < 3000; ++i) ties.push_back(static_cast<float>(static_cast<int>(rng() % 7)) - 3);
    // The ids show what stability means here. Depths 2, 5, 2, 5, 2 must come out as ids 1, 3, 0,
    // 2, 4. In the zeros case 0 and -0 tie although their bits differ, giving 2, 0, 1, 3, 4, 5.
    const std::vector<Case> cases = {
        {"empty", {}},
        {"one", {4}},
        {"already far first", {9, 5, 1, -2}},
        {"near first", {-2, 1, 5, 9}},
        {"ties keep their order", {2, 5, 2, 5, 2}},
        {"both zeros are the same depth", {0.f, -0.f, 1, -0.f, 0.f, -1}},
        {"infinities and tiny numbers", {-inf, 1e-38f, inf, -1e-38f, 3.4e38f, -3.4e38f, inf}},
        {"many", many},
        {"many ties", ties},
    };
    // Both buffers are shared by all the cases, so a short list can follow a longer one, as the
    // 3000 ties follow the 5000 depths. What an earlier call left in them must not affect the
    // result.
    std::vector<Item> scratch;
    std::vector<uint32_t> keys;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<Item> items;
        for (size_t i = 0; i < c.depths.size(); ++i) items.push_back({c.depths[i], static_cast<int>(i)});
        const std::vector<Item> want = stableReference(items);
        sortFarthestFirst(items, scratch, keys);
        EXPECT_EQ(items, want);
    }
}

TEST(DepthOrder, ADepthThatIsNotANumberFallsBackToTheComparisonSort) {
    std::vector<Item> items = {{3, 0}, {std::nanf(""), 1}, {5, 2}, {1, 3}};
    // Comparisons with a not-a-number are false both ways, so the outcome depends on which pairs
    // the algorithm happens to compare. Matching the reference therefore takes the same kind of
    // sort with the same comparison.
    const std::vector<Item> want = stableReference(items);
    std::vector<Item> scratch;
    std::vector<uint32_t> keys;
    sortFarthestFirst(items, scratch, keys);
    EXPECT_EQ(items, want);
}

// std::sort is not stable: above sixteen items equal depths come out in its own order, and
// a depth that is not a number stops an insertion short, so both must match it exactly.
TEST(DepthOrder, ParticlesComeOutExactlyAsStdSortLeavesThem) {
    const float nan = std::nanf(""), inf = std::numeric_limits<float>::infinity();
    struct Case {
        const char* what;
        std::vector<float> depths;
    };
    // In 5, not-a-number, 7, the 7 is larger than the front item and moves before it, giving ids
    // 2, 0, 1. Compared just with its neighbour, the not-a-number, it would stay where it is.
    std::vector<Case> cases = {
        {"none", {}},
        {"one", {2}},
        {"near first", {1, 2, 3, 4}},
        {"ties", {3, 1, 3, 1, 3}},
        {"a new farthest goes to the front past a not-a-number", {5, nan, 7}},
        {"not-a-number among others", {nan, 2, 8, nan, 1, 8, -3}},
        {"zeros and infinities", {0.f, -0.f, inf, -inf, 0.f, inf}},
    };
    std::mt19937 rng(11);
    // The sizes sit on both sides of the sixteen-item limit and then go well beyond it.
    for (size_t n : {15, 16, 17, 18, 30, 64, 200}) {
        std::vector<float> ties, spread;
        for (size_t i = 0; i < n; ++i) {
            // Four possible depths, so 200 particles hold about fifty of each and the order among
            // ties is put to the test.
            ties.push_back(static_cast<float>(rng() % 4));
            spread.push_back(std::uniform_real_distribution<float>(-5, 40)(rng));
        }
        cases.push_back({"few distinct depths", ties});
        cases.push_back({"spread depths", spread});
        // The list was copied into the cases just before, so this changes only the variant added
        // next.
        spread[n / 2] = nan;
        cases.push_back({"spread depths, one not a number", spread});
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.what << ", " << c.depths.size() << " particles");
        std::vector<ParticleDepth> items;
        for (size_t i = 0; i < c.depths.size(); ++i) items.push_back({c.depths[i], static_cast<uint32_t>(i)});
        std::vector<ParticleDepth> want = items;
        // The reference is sorted by the standard library the test is built with, so the expected
        // order is whatever that library gives and is not written down here.
        std::sort(want.begin(), want.end(), [](const ParticleDepth& a, const ParticleDepth& b) { return a.first > b.first; });
        sortParticlesFarthestFirst(items.data(), items.size());
        // Only the original indices are compared, since a depth that is not a number would never
        // equal itself.
        std::vector<uint32_t> got, expected;
        for (size_t i = 0; i < items.size(); ++i) {
            got.push_back(items[i].second);
            expected.push_back(want[i].second);
        }
        EXPECT_EQ(got, expected);
    }
}

}  // namespace
