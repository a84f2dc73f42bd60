// The broadphase against a literal search: every pair whose pair bounds overlap and that the
// filter takes is in the cache, and no other, and the filter is not asked about pairs that
// the proxies' classes refuse; rays and boxes find every proxy they cross; and
// the cache's order is the same whatever the grid's cell size, so that the solver's order
// depends on the world alone.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <random>
#include <set>
#include <utility>
#include <vector>

#include <LinearMath/btAabbUtil2.h>

#include "engine/physics/detail/grid_broadphase.h"

using engine::physics::detail::GridBroadphase;

namespace {

// What the broadphase is told about a proxy's owner.
struct Owner {
    bool inert = true;
    int layer = 0;  // layers 1 and 2 do not touch
};

const Owner& ownerOf(const btBroadphaseProxy& p) { return *static_cast<const Owner*>(p.m_clientObject); }
bool ownerInert(const btBroadphaseProxy& p) { return ownerOf(p).inert; }
bool layersApart(const btBroadphaseProxy& a, const btBroadphaseProxy& b) {
    return (ownerOf(a).layer == 1 && ownerOf(b).layer == 2) || (ownerOf(a).layer == 2 && ownerOf(b).layer == 1);
}

// The layer rule, as classes the proxies carry.
GridBroadphase::Classes classesOf(const btBroadphaseProxy& p) {
    const int layer = ownerOf(p).layer;
    const uint32_t apart = layer == 1 ? 4u : layer == 2 ? 2u : 0u;
    return {1u << layer, ~apart};
}

// Pairs with at least one active proxy, less those of layers apart and a few refused by id.
// The broadphase should never ask about a pair that the proxies' classes refuse.
struct Filter : btOverlapFilterCallback {
    bool needBroadphaseCollision(btBroadphaseProxy* a, btBroadphaseProxy* b) const override {
        if (layersApart(*a, *b)) {
            ++askedAboutLayersApart;
            return false;
        }
        if (ownerInert(*a) && ownerInert(*b)) return false;
        return (a->m_uniqueId * 7 + b->m_uniqueId * 7) % 11 != 3;
    }
    mutable int askedAboutLayersApart = 0;
};

bool boxesOverlap(const btVector3& lo0, const btVector3& hi0, const btVector3& lo1, const btVector3& hi1) {
    for (int a = 0; a < 3; ++a)
        if (lo0[a] > hi1[a] || lo1[a] > hi0[a]) return false;
    return true;
}

using PairList = std::vector<std::pair<int, int>>;

// One world of proxies that walk, jump, come and go; the same moves for every broadphase
// made from the same seed.
struct Scene {
    enum class Kind { Unit, Ground, Wall, Limb, BigBody, FarAway };
    struct Thing {
        Kind kind;
        btVector3 centre, half;
        btBroadphaseProxy* proxy = nullptr;
        std::unique_ptr<Owner> owner;
    };

    explicit Scene(float cell, unsigned seed) : broadphase(&ownerInert, cell), rng(seed) {
        broadphase.getOverlappingPairCache()->setOverlapFilterCallback(&filter);
        broadphase.setClassesOf(&classesOf);
    }
    ~Scene() {
        for (auto& t : things) broadphase.destroyProxy(t.proxy, nullptr);
    }

    float uniform(float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(rng); }

    void add(Kind kind) {
        Thing t{kind, {uniform(-30, 30), uniform(0, 2), uniform(-30, 30)}, {0.4f, 1, 0.4f}, nullptr, std::make_unique<Owner>()};
        switch (kind) {
            case Kind::Unit: t.owner->layer = unitLayer >= 0 ? unitLayer : int(things.size() % 2); break;
            case Kind::Ground: t.centre = {0, -0.5f, 0}, t.half = {100, 0.5f, 100}; break;
            case Kind::Wall: t.half = {25, 2, 0.5f}; break;
            case Kind::Limb: t.half = {0.15f, 0.3f, 0.15f}, t.owner->inert = false, t.owner->layer = 2; break;
            case Kind::BigBody: t.half = {12, 3, 9}, t.owner->inert = false; break;
            case Kind::FarAway: t.centre.setX(3e5f + t.centre.x()); break;
        }
        t.proxy = broadphase.createProxy(t.centre - t.half, t.centre + t.half, 0, t.owner.get(), 1, -1, nullptr);
        things.push_back(std::move(t));
    }

    void populate() {
        add(Kind::Ground);
        add(Kind::Wall);
        add(Kind::BigBody);
        for (int i = 0; i < 300; ++i) add(Kind::Unit);
        for (int i = 0; i < 60; ++i) add(Kind::Limb);
        for (int i = 0; i < 5; ++i) add(Kind::FarAway);
    }

    // Units walk a little (some run, a few are carried off), limbs tumble, things die and come.
    void move() {
        for (auto& t : things) {
            if (t.kind == Kind::Ground) continue;
            const float r = uniform(0, 1);
            if (r < 0.5f) continue;
            btVector3 d(uniform(-0.12f, 0.12f), uniform(-0.05f, 0.05f), uniform(-0.12f, 0.12f));
            if (r > 0.97f) d *= 40;
            t.centre += d;
            broadphase.setAabb(t.proxy, t.centre - t.half, t.centre + t.half, nullptr);
        }
        for (int k = 0; k < 4; ++k) {
            const size_t i = size_t(uniform(1, float(things.size()) - 0.01f));
            broadphase.destroyProxy(things[i].proxy, nullptr);
            const Kind kind = things[i].kind;
            things.erase(things.begin() + long(i));
            add(kind);
        }
        broadphase.calculateOverlappingPairs(nullptr);
    }

    PairList cacheInOrder() {
        PairList out;
        btBroadphasePairArray& a = broadphase.getOverlappingPairCache()->getOverlappingPairArray();
        for (int i = 0; i < a.size(); ++i) out.emplace_back(a[i].m_pProxy0->m_uniqueId, a[i].m_pProxy1->m_uniqueId);
        return out;
    }

    std::set<std::pair<int, int>> literalPairs() {
        std::set<std::pair<int, int>> out;
        for (size_t i = 0; i < things.size(); ++i)
            for (size_t j = i + 1; j < things.size(); ++j) {
                btBroadphaseProxy* a = things[i].proxy;
                btBroadphaseProxy* b = things[j].proxy;
                btVector3 lo0, hi0, lo1, hi1;
                broadphase.pairBounds(a, lo0, hi0);
                broadphase.pairBounds(b, lo1, hi1);
                if (a->m_uniqueId > b->m_uniqueId) std::swap(a, b);
                if (boxesOverlap(lo0, hi0, lo1, hi1) && !layersApart(*a, *b) && filter.needBroadphaseCollision(a, b))
                    out.emplace(a->m_uniqueId, b->m_uniqueId);
            }
        return out;
    }

    int unitLayer = -1;  // units on alternate layers 0 and 1 unless set
    Filter filter;
    GridBroadphase broadphase;
    std::mt19937 rng;
    std::vector<Thing> things;
};

struct Ray : btBroadphaseRayCallback {
    Ray(const btVector3& from, const btVector3& to) : from(from), to(to) {
        btVector3 dir = (to - from).normalized();
        for (int a = 0; a < 3; ++a) m_rayDirectionInverse[a] = dir[a] == 0 ? BT_LARGE_FLOAT : 1 / dir[a];
        m_signs[0] = m_rayDirectionInverse[0] < 0;
        m_signs[1] = m_rayDirectionInverse[1] < 0;
        m_signs[2] = m_rayDirectionInverse[2] < 0;
        m_lambda_max = dir.dot(to - from);
    }
    bool process(const btBroadphaseProxy* p) override {
        hits.insert(p->m_uniqueId);
        return true;
    }
    btVector3 from, to;
    std::set<int> hits;
};

struct Box : btBroadphaseAabbCallback {
    bool process(const btBroadphaseProxy* p) override {
        hits.insert(p->m_uniqueId);
        return true;
    }
    std::set<int> hits;
};

TEST(GridBroadphase, HoldsExactlyThePairsWhoseBoundsOverlapStepAfterStep) {
    for (unsigned seed : {1u, 2u, 3u}) {
        Scene s(2.0f, seed);
        s.populate();
        for (int step = 0; step < 60; ++step) {
            s.move();
            ASSERT_EQ(s.filter.askedAboutLayersApart, 0) << "seed " << seed << ", step " << step;
            const PairList cache = s.cacheInOrder();
            const std::set<std::pair<int, int>> held(cache.begin(), cache.end());
            ASSERT_EQ(held.size(), cache.size()) << "a pair is in the cache twice, seed " << seed;
            ASSERT_EQ(held, s.literalPairs()) << "seed " << seed << ", step " << step;
        }
    }
}

TEST(GridBroadphase, KeepsThePairOrderWhateverTheCellSize) {
    // The solver meets contacts in the cache's order, so it must not depend on the grid.
    for (unsigned seed : {4u, 5u}) {
        std::vector<std::unique_ptr<Scene>> scenes;
        for (float cell : {0.5f, 2.0f, 7.0f}) {
            scenes.push_back(std::make_unique<Scene>(cell, seed));
            scenes.back()->populate();
        }
        size_t most = 0;
        for (int step = 0; step < 60; ++step) {
            for (auto& s : scenes) s->move();
            const PairList first = scenes[0]->cacheInOrder();
            most = std::max(most, first.size());
            for (size_t k = 1; k < scenes.size(); ++k)
                ASSERT_EQ(scenes[k]->cacheInOrder(), first) << "seed " << seed << ", step " << step;
        }
        EXPECT_GT(most, 50u) << "the scene should make pairs";
    }
}

TEST(GridBroadphase, RaysAndBoxesFindEveryProxyTheyCross) {
    Scene s(2.0f, 9);
    s.populate();
    for (int step = 0; step < 3; ++step) s.move();
    const btVector3 fars(3e5f, 1, 0);
    struct Case {
        const char* name;
        btVector3 from, to;
    };
    std::vector<Case> cases = {
        {"straight down", {3.3f, 100, -7.1f}, {3.3f, -100, -7.1f}},
        {"down on a cell corner", {4, 50, -8}, {4, -50, -8}},
        {"along the x axis", {-200, 1, 0.3f}, {200, 1, 0.3f}},
        {"along the z axis", {2.1f, 0.5f, 250}, {2.1f, 0.5f, -250}},
        {"across the field", {-40, 20, -35}, {45, -2, 38}},
        {"from a camera", {0, 60, -90}, {6, -1, 12}},
        {"out to the far ones", {0, 1, 0}, fars},
        {"short, inside a unit's cell", {0.1f, 1, 0.1f}, {0.3f, 1.2f, 0.2f}},
        {"wholly off the field", {500, 5, 500}, {600, 5, 650}},
    };
    std::mt19937 rng(3);
    std::uniform_real_distribution<float> u(-40, 40);
    for (int i = 0; i < 40; ++i) cases.push_back({"random", {u(rng), u(rng) + 40, u(rng)}, {u(rng), u(rng) - 40, u(rng)}});

    for (const Case& c : cases) {
        Ray ray(c.from, c.to);
        s.broadphase.rayTest(c.from, c.to, ray);
        std::set<int> literal;
        for (auto& t : s.things) {
            btVector3 b[2];
            s.broadphase.pairBounds(t.proxy, b[0], b[1]);
            btScalar at = 0;
            if (btRayAabb2(c.from, ray.m_rayDirectionInverse, ray.m_signs, b, at, 0, ray.m_lambda_max))
                literal.insert(t.proxy->m_uniqueId);
        }
        EXPECT_EQ(ray.hits, literal) << c.name;
    }

    for (int i = 0; i < 30; ++i) {
        const btVector3 centre(u(rng), u(rng) * 0.05f, u(rng));
        const btVector3 half(std::abs(u(rng)) * 0.2f, 1, std::abs(u(rng)) * 0.2f);
        Box box;
        s.broadphase.aabbTest(centre - half, centre + half, box);
        std::set<int> literal;
        for (auto& t : s.things) {
            btVector3 lo, hi;
            s.broadphase.pairBounds(t.proxy, lo, hi);
            if (boxesOverlap(centre - half, centre + half, lo, hi)) literal.insert(t.proxy->m_uniqueId);
        }
        EXPECT_EQ(box.hits, literal) << "box " << i;
    }
}

// Units that nothing moving may pair with (only limbs of a layer apart move) are put in their
// cells only when something that may pair with them comes, or a query looks: the pairs and
// the queries must not tell.
TEST(GridBroadphase, UnitsNothingMovingMeetsAreFoundWhereTheyAreOnceSomethingMay) {
    Scene s(2.0f, 13);
    s.unitLayer = 1;
    s.add(Scene::Kind::Ground);
    for (int i = 0; i < 200; ++i) s.add(Scene::Kind::Unit);
    for (int i = 0; i < 40; ++i) s.add(Scene::Kind::Limb);
    auto inBox = [&](const btVector3& lo, const btVector3& hi) {
        Box box;
        s.broadphase.aabbTest(lo, hi, box);
        std::set<int> want;
        for (auto& t : s.things) {
            btVector3 a, b;
            s.broadphase.pairBounds(t.proxy, a, b);
            if (boxesOverlap(lo, hi, a, b)) want.insert(t.proxy->m_uniqueId);
        }
        return std::make_pair(box.hits, want);
    };
    auto checkPairs = [&](const char* phase, int step) {
        const PairList cache = s.cacheInOrder();
        const std::set<std::pair<int, int>> held(cache.begin(), cache.end());
        ASSERT_EQ(held, s.literalPairs()) << phase << ", step " << step;
    };
    for (int step = 0; step < 30; ++step) {
        s.move();
        checkPairs("only limbs move", step);
    }
    // A small box at each unit, where it stands now; some steps later, a short ray.
    const btVector3 d(0.1f, 0.1f, 0.1f);
    for (auto& t : s.things)
        if (t.kind == Scene::Kind::Unit) {
            const auto [found, want] = inBox(t.centre - d, t.centre + d);
            ASSERT_EQ(found, want) << "a box at a unit";
        }
    for (int step = 0; step < 10; ++step) {
        s.move();
        checkPairs("after the boxes", step);
    }
    for (auto& t : s.things)
        if (t.kind == Scene::Kind::Unit) {
            const btVector3 from = t.centre - btVector3(0.5f, 0, 0.3f), to = t.centre + btVector3(0.5f, 0, 0.3f);
            Ray ray(from, to);
            s.broadphase.rayTest(from, to, ray);
            ASSERT_TRUE(ray.hits.count(t.proxy->m_uniqueId)) << "a ray through a unit";
        }
    for (int step = 0; step < 10; ++step) {
        s.move();
        checkPairs("after the rays", step);
    }
    // Bodies on the units' own layer come: they pair with units where the units are now.
    for (int i = 0; i < 3; ++i) s.add(Scene::Kind::BigBody);
    s.broadphase.calculateOverlappingPairs(nullptr);
    checkPairs("big bodies came", 0);
    std::set<int> units;
    for (auto& t : s.things)
        if (t.kind == Scene::Kind::Unit) units.insert(t.proxy->m_uniqueId);
    bool unitPaired = false;
    for (const auto& [a, b] : s.cacheInOrder()) unitPaired = unitPaired || units.count(a) || units.count(b);
    EXPECT_TRUE(unitPaired) << "the big bodies should meet units";
    for (int step = 0; step < 20; ++step) {
        s.move();
        checkPairs("big bodies among them", step);
    }
}

TEST(GridBroadphase, WorldBoundsFollowWhatIsInIt) {
    Scene s(2.0f, 11);
    s.populate();
    for (int step = 0; step < 20; ++step) {
        s.move();
        btVector3 lo, hi;
        s.broadphase.getBroadphaseAabb(lo, hi);
        btVector3 wantLo(BT_LARGE_FLOAT, BT_LARGE_FLOAT, BT_LARGE_FLOAT), wantHi = -wantLo;
        for (auto& t : s.things) {
            btVector3 a, b;
            s.broadphase.pairBounds(t.proxy, a, b);
            wantLo.setMin(a);
            wantHi.setMax(b);
        }
        ASSERT_EQ(lo, wantLo) << "step " << step;
        ASSERT_EQ(hi, wantHi) << "step " << step;
    }
    // The far ones gone, the bounds shrink back to the field.
    for (size_t i = s.things.size(); i-- > 0;)
        if (s.things[i].kind == Scene::Kind::FarAway) {
            s.broadphase.destroyProxy(s.things[i].proxy, nullptr);
            s.things.erase(s.things.begin() + long(i));
        }
    btVector3 lo, hi;
    s.broadphase.getBroadphaseAabb(lo, hi);
    EXPECT_LT(hi.x(), 1000);
}

}  // namespace
