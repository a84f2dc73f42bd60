// The transparent pass's back-to-front order: the radix sort must give exactly what a
// stable comparison sort on depth gives, ties, signed zeros and infinities included.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>
#include <vector>

#include "engine/render/depth_order.h"

using engine::render::sortFarthestFirst;

namespace {

struct Item {
    float depth;
    int id;
    bool operator==(const Item& o) const { return id == o.id; }
};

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
    for (int i = 0; i < 3000; ++i) ties.push_back(static_cast<float>(static_cast<int>(rng() % 7)) - 3);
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
    const std::vector<Item> want = stableReference(items);
    std::vector<Item> scratch;
    std::vector<uint32_t> keys;
    sortFarthestFirst(items, scratch, keys);
    EXPECT_EQ(items, want);
}

}  // namespace
