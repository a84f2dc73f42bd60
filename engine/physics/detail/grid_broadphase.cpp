#include "engine/physics/detail/grid_broadphase.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <type_traits>

#include <LinearMath/btAabbUtil2.h>

#include "engine/core/detail/prefetch.h"
#include "engine/core/saturating_cast.h"
#include "engine/physics/detail/ray_walk.h"

namespace engine::physics::detail {

struct GridBroadphase::Proxy : btBroadphaseProxy {
    using btBroadphaseProxy::btBroadphaseProxy;
    btVector3 fatLo{0, 0, 0}, fatHi{0, 0, 0};  // the pair bounds
    btDbvtNode* leaf = nullptr;                  // in its active tree
    btDbvt* tree = nullptr;
    int range[4] = {0, 0, -1, -1};               // x0, z0, x1, z1 of its grid cells; empty when not in the grid
    int allSlot = -1, largeSlot = -1, movedSlot = -1;
    int staleSlot = -1;  // in the list of inert proxies whose cells lag behind their pair bounds
    uint32_t visited = 0;
    Classes classes;
    bool active = false;

    bool inGrid() const { return range[2] >= range[0]; }
    bool mayPairWith(const Proxy& q) const { return mayPair(classes, q.classes); }
    static bool mayPair(const Classes& a, const Classes& b) {
        return (a.pairsWith & b.kind) && (b.pairsWith & a.kind);
    }
};

namespace {

using Proxy = GridBroadphase::Proxy;

// Past this many cells, or this far out, an inert proxy is kept in the large list instead.
constexpr int kMaxCellsPerProxy = 16;
constexpr float kGridLimit = 1e5f;

bool withinGridLimit(const btVector3& lo, const btVector3& hi) {
    return lo.x() > -kGridLimit && hi.x() < kGridLimit && lo.z() > -kGridLimit && hi.z() < kGridLimit;
}

bool overlap(const btVector3& lo0, const btVector3& hi0, const btVector3& lo1, const btVector3& hi1) {
    return lo0.x() <= hi1.x() && lo1.x() <= hi0.x() && lo0.y() <= hi1.y() && lo1.y() <= hi0.y() &&
           lo0.z() <= hi1.z() && lo1.z() <= hi0.z();
}

bool overlap(const Proxy& a, const Proxy& b) { return overlap(a.fatLo, a.fatHi, b.fatLo, b.fatHi); }

bool contains(const btVector3& outerLo, const btVector3& outerHi, const btVector3& lo, const btVector3& hi) {
    return outerLo.x() <= lo.x() && outerLo.y() <= lo.y() && outerLo.z() <= lo.z() && hi.x() <= outerHi.x() &&
           hi.y() <= outerHi.y() && hi.z() <= outerHi.z();
}

template <class F>
struct TreeVisit : btDbvt::ICollide {
    explicit TreeVisit(F& f) : f(f) {}
    F& f;
    void Process(const btDbvtNode* n) override { f(*static_cast<Proxy*>(n->data)); }
};

}  // namespace

// Cells by their grid coordinates, open addressing; a cell once made stays.
struct GridBroadphase::Cell {
    std::vector<Proxy*> members;
};

struct GridBroadphase::CellTable {
    std::vector<uint64_t> keys;
    std::vector<int32_t> slots;  // into cells, -1 where free
    std::vector<Cell> cells;
    int lo[2] = {0, 0}, hi[2] = {-1, -1};  // the cells made, x and z
    int homeShift = 64;                    // 64 less log2 of the table's size

    static uint64_t key(int x, int z) { return (uint64_t(uint32_t(x)) << 32) | uint32_t(z); }
    // The product's top bits, which both coordinates reach: its low bits see only z, and a
    // home taken from them puts a whole row of cells on one run of the table.
    size_t home(uint64_t k) const { return size_t((k * 0x9E3779B97F4A7C15ull) >> homeShift); }

    Cell* find(int x, int z) {
        if (keys.empty()) return nullptr;
        const uint64_t k = key(x, z);
        for (size_t i = home(k);; i = (i + 1) & (keys.size() - 1)) {
            if (slots[i] < 0) return nullptr;
            if (keys[i] == k) return &cells[size_t(slots[i])];
        }
    }

    Cell& at(int x, int z) {
        if (Cell* c = find(x, z)) return *c;
        if ((cells.size() + 1) * 2 > keys.size()) grow();
        const uint64_t k = key(x, z);
        size_t i = home(k);
        while (slots[i] >= 0) i = (i + 1) & (keys.size() - 1);
        keys[i] = k;
        slots[i] = int32_t(cells.size());
        if (cells.empty()) {
            lo[0] = hi[0] = x;
            lo[1] = hi[1] = z;
        }
        lo[0] = std::min(lo[0], x), hi[0] = std::max(hi[0], x);
        lo[1] = std::min(lo[1], z), hi[1] = std::max(hi[1], z);
        cells.emplace_back();
        return cells.back();
    }

    void grow() {
        std::vector<uint64_t> oldKeys = std::move(keys);
        std::vector<int32_t> oldSlots = std::move(slots);
        const size_t n = std::max<size_t>(1024, oldKeys.size() * 2);
        keys.assign(n, 0);
        slots.assign(n, -1);
        homeShift = 64 - std::countr_zero(n);
        for (size_t j = 0; j < oldKeys.size(); ++j) {
            if (oldSlots[j] < 0) continue;
            size_t i = home(oldKeys[j]);
            while (slots[i] >= 0) i = (i + 1) & (n - 1);
            keys[i] = oldKeys[j];
            slots[i] = oldSlots[j];
        }
    }
};

GridBroadphase::GridBroadphase(InertTest inert, float cell, float margin)
    : inert_(inert),
      cell_(cell),
      perCell_(1 / cell),
      margin_(margin),
      pairs_(std::make_unique<btHashedOverlappingPairCache>()),
      grid_(std::make_unique<CellTable>()) {}

GridBroadphase::~GridBroadphase() {
    for (Proxy* p : all_) delete p;
}

bool GridBroadphase::inGridRange(const btVector3& lo, const btVector3& hi, int range[4]) const {
    if (!withinGridLimit(lo, hi)) return false;
    range[0] = cellOf(lo.x());
    range[1] = cellOf(lo.z());
    range[2] = cellOf(hi.x());
    range[3] = cellOf(hi.z());
    return int64_t(range[2] - range[0] + 1) * int64_t(range[3] - range[1] + 1) <= kMaxCellsPerProxy;
}

bool GridBroadphase::holdsAnyFor(const ActiveTree& t, const Classes& c) {
    return t.tree.m_root && Proxy::mayPair(c, t.classes);
}

GridBroadphase::ActiveTree& GridBroadphase::treeFor(const Classes& c) {
    for (auto& t : trees_)
        if (t->classes == c) return *t;
    trees_.push_back(std::make_unique<ActiveTree>());
    trees_.back()->classes = c;
    return *trees_.back();
}

void GridBroadphase::place(Proxy& p) {
    if (p.active) {
        p.tree = &treeFor(p.classes).tree;
        // The first of its classes: what it may pair with is about to be searched for in the
        // grid. (While the tree holds any, what it may pair with keeps its cells.)
        if (!p.tree->m_root) catchUpCells(&p.classes);
        p.leaf = p.tree->insert(btDbvtVolume::FromMM(p.fatLo, p.fatHi), &p);
        return;
    }
    int r[4];
    if (inGridRange(p.fatLo, p.fatHi, r)) {
        std::copy(r, r + 4, p.range);
        for (int x = r[0]; x <= r[2]; ++x)
            for (int z = r[1]; z <= r[3]; ++z) grid_->at(x, z).members.push_back(&p);
        return;
    }
    p.largeSlot = int(large_.size());
    large_.push_back(&p);
}

void GridBroadphase::unplace(Proxy& p) {
    if (p.leaf) {
        p.tree->remove(p.leaf);
        p.leaf = nullptr;
        p.tree = nullptr;
    } else if (p.inGrid()) {
        for (int x = p.range[0]; x <= p.range[2]; ++x)
            for (int z = p.range[1]; z <= p.range[3]; ++z) std::erase(grid_->find(x, z)->members, &p);
        p.range[2] = p.range[0] - 1;
    } else if (p.largeSlot >= 0) {
        large_[size_t(p.largeSlot)] = large_.back();
        large_[size_t(p.largeSlot)]->largeSlot = p.largeSlot;
        large_.pop_back();
        p.largeSlot = -1;
    }
}

void GridBroadphase::moveInGrid(Proxy& p, const int r[4]) {
    const int* o = p.range;
    const auto inside = [](const int* box, int x, int z) { return x >= box[0] && x <= box[2] && z >= box[1] && z <= box[3]; };
    for (int x = o[0]; x <= o[2]; ++x)
        for (int z = o[1]; z <= o[3]; ++z)
            if (!inside(r, x, z)) std::erase(grid_->find(x, z)->members, &p);
    for (int x = r[0]; x <= r[2]; ++x)
        for (int z = r[1]; z <= r[3]; ++z)
            if (!inside(o, x, z)) grid_->at(x, z).members.push_back(&p);
    std::copy(r, r + 4, p.range);
}

bool GridBroadphase::mayMeetAnyActive(const Proxy& p) const {
    for (const auto& t : trees_)
        if (holdsAnyFor(*t, p.classes)) return true;
    return false;
}

void GridBroadphase::moveCells(Proxy& p) {
    int r[4];
    if (p.inGrid() && inGridRange(p.fatLo, p.fatHi, r)) {
        if (!std::equal(r, r + 4, p.range)) moveInGrid(p, r);
    } else {
        unplace(p);
        place(p);
    }
}

void GridBroadphase::forgetStale(Proxy& p) {
    if (p.staleSlot < 0) return;
    stale_[size_t(p.staleSlot)] = stale_.back();
    stale_[size_t(p.staleSlot)]->staleSlot = p.staleSlot;
    stale_.pop_back();
    p.staleSlot = -1;
}

void GridBroadphase::catchUpCells(const Classes* pairingWith) {
    size_t kept = 0;
    for (Proxy* p : stale_) {
        if (pairingWith && !Proxy::mayPair(p->classes, *pairingWith)) {
            p->staleSlot = int(kept);
            stale_[kept++] = p;
            continue;
        }
        p->staleSlot = -1;
        moveCells(*p);
    }
    stale_.resize(kept);
}

void GridBroadphase::markMoved(Proxy& p) {
    if (p.movedSlot >= 0) return;
    p.movedSlot = int(moved_.size());
    moved_.push_back(&p);
}

// A proxy whose pair bounds reach the edge of everything's bounds may take that edge with it.
void GridBroadphase::touchBounds(const Proxy& p) {
    if (boundsDirty_) return;
    for (int a = 0; a < 3; ++a)
        if (!(p.fatLo[a] > boundsLo_[a]) || !(p.fatHi[a] < boundsHi_[a])) boundsDirty_ = true;
}

btBroadphaseProxy* GridBroadphase::createProxy(const btVector3& aabbMin, const btVector3& aabbMax, int /*shapeType*/,
                                               void* userPtr, int group, int mask, btDispatcher* /*dispatcher*/) {
    auto* p = new Proxy(aabbMin, aabbMax, userPtr, group, mask);
    p->m_uniqueId = nextId_++;
    p->active = !inert_(*p);
    if (classesOf_) p->classes = classesOf_(*p);
    p->fatLo = aabbMin - btVector3(margin_, margin_, margin_);
    p->fatHi = aabbMax + btVector3(margin_, margin_, margin_);
    if (all_.empty()) {
        boundsLo_ = p->fatLo, boundsHi_ = p->fatHi;
        boundsDirty_ = false;
    } else if (!boundsDirty_) {
        boundsLo_.setMin(p->fatLo);
        boundsHi_.setMax(p->fatHi);
    }
    p->allSlot = int(all_.size());
    all_.push_back(p);
    place(*p);
    markMoved(*p);
    return p;
}

void GridBroadphase::destroyProxy(btBroadphaseProxy* proxy, btDispatcher* dispatcher) {
    auto* p = static_cast<Proxy*>(proxy);
    pairs_->removeOverlappingPairsContainingProxy(p, dispatcher);
    touchBounds(*p);
    forgetStale(*p);
    unplace(*p);
    all_[size_t(p->allSlot)] = all_.back();
    all_[size_t(p->allSlot)]->allSlot = p->allSlot;
    all_.pop_back();
    if (p->movedSlot >= 0) {
        moved_[size_t(p->movedSlot)] = moved_.back();
        moved_[size_t(p->movedSlot)]->movedSlot = p->movedSlot;
        moved_.pop_back();
    }
    delete p;
}

void GridBroadphase::setAabb(btBroadphaseProxy* proxy, const btVector3& aabbMin, const btVector3& aabbMax,
                             btDispatcher* /*dispatcher*/) {
    auto* p = static_cast<Proxy*>(proxy);
    p->m_aabbMin = aabbMin;
    p->m_aabbMax = aabbMax;
    if (contains(p->fatLo, p->fatHi, aabbMin, aabbMax)) return;
    touchBounds(*p);
    p->fatLo = aabbMin - btVector3(margin_, margin_, margin_);
    p->fatHi = aabbMax + btVector3(margin_, margin_, margin_);
    if (!boundsDirty_) {
        boundsLo_.setMin(p->fatLo);
        boundsHi_.setMax(p->fatHi);
    }
    if (p->active) {
        btDbvtVolume v = btDbvtVolume::FromMM(p->fatLo, p->fatHi);
        p->tree->update(p->leaf, v);
    } else if (!mayMeetAnyActive(*p)) {
        // Nothing that moves may pair with it (a crowd's character while only fallen limbs
        // move): it can be in no pair, so its cells wait until something that may pair with
        // it comes, or a query looks.
        if (p->staleSlot < 0) {
            p->staleSlot = int(stale_.size());
            stale_.push_back(p);
        }
        return;
    } else {
        moveCells(*p);
    }
    markMoved(*p);
}

void GridBroadphase::prefetch(const btBroadphaseProxy* proxy) { prefetchRange(proxy, sizeof(Proxy)); }

void GridBroadphase::getAabb(btBroadphaseProxy* proxy, btVector3& aabbMin, btVector3& aabbMax) const {
    aabbMin = proxy->m_aabbMin;
    aabbMax = proxy->m_aabbMax;
}

void GridBroadphase::pairBounds(const btBroadphaseProxy* proxy, btVector3& lo, btVector3& hi) const {
    const auto* p = static_cast<const Proxy*>(proxy);
    lo = p->fatLo;
    hi = p->fatHi;
}

void GridBroadphase::getBroadphaseAabb(btVector3& aabbMin, btVector3& aabbMax) const {
    if (all_.empty()) {
        aabbMin = aabbMax = btVector3(0, 0, 0);
        return;
    }
    if (boundsDirty_) {
        boundsLo_ = all_.front()->fatLo;
        boundsHi_ = all_.front()->fatHi;
        for (const Proxy* p : all_) {
            boundsLo_.setMin(p->fatLo);
            boundsHi_.setMax(p->fatHi);
        }
        boundsDirty_ = false;
    }
    aabbMin = boundsLo_;
    aabbMax = boundsHi_;
}

template <class Visit>
void GridBroadphase::activeIn(const btVector3& lo, const btVector3& hi, Visit&& visit, const Proxy* with) {
    TreeVisit<std::remove_reference_t<Visit>> found(visit);
    const btDbvtVolume box = btDbvtVolume::FromMM(lo, hi);
    for (auto& t : trees_)
        if (with ? holdsAnyFor(*t, with->classes) : t->tree.m_root != nullptr)
            t->tree.collideTVNoStackAlloc(t->tree.m_root, box, stack_, found);
}

template <class Visit>
void GridBroadphase::inertIn(const btVector3& lo, const btVector3& hi, Visit&& visit) {
    const uint32_t stamp = ++visitStamp_;
    auto once = [&](Proxy& q) {
        if (q.visited == stamp) return;
        q.visited = stamp;
        if (overlap(lo, hi, q.fatLo, q.fatHi)) visit(q);
    };
    int r[4];
    if (withinGridLimit(lo, hi)) {
        inGridRange(lo, hi, r);
        r[0] = std::max(r[0], grid_->lo[0]), r[2] = std::min(r[2], grid_->hi[0]);
        r[1] = std::max(r[1], grid_->lo[1]), r[3] = std::min(r[3], grid_->hi[1]);
    }
    // A box wider than the grid has proxies is quicker taken one proxy at a time.
    if (!withinGridLimit(lo, hi) ||
        double(std::max(0, r[2] - r[0] + 1)) * double(std::max(0, r[3] - r[1] + 1)) > double(all_.size())) {
        for (Proxy* q : all_)
            if (!q->active) once(*q);
        return;
    }
    for (int x = r[0]; x <= r[2]; ++x)
        for (int z = r[1]; z <= r[3]; ++z)
            if (Cell* c = grid_->find(x, z))
                for (Proxy* q : c->members) once(*q);
    for (Proxy* q : large_) once(*q);
}

template <class Visit>
void GridBroadphase::candidates(const Proxy& p, Visit&& visit) {
    activeIn(p.fatLo, p.fatHi, visit, &p);
    if (p.active) inertIn(p.fatLo, p.fatHi, visit);
}

void GridBroadphase::calculateOverlappingPairs(btDispatcher* dispatcher) {
    // Bodies moving about leave a tree lopsided: mend a little each step.
    for (auto& t : trees_) t->tree.optimizeIncremental(1);
    // Pairs whose bounds parted: only a proxy that moved can have left a pair.
    btBroadphasePairArray& pairs = pairs_->getOverlappingPairArray();
    for (int i = 0; i < pairs.size();) {
        auto* a = static_cast<Proxy*>(pairs[i].m_pProxy0);
        auto* b = static_cast<Proxy*>(pairs[i].m_pProxy1);
        if ((a->movedSlot >= 0 || b->movedSlot >= 0) && !overlap(*a, *b)) {
            pairs_->removeOverlappingPair(a, b, dispatcher);  // the last pair takes its place
            continue;
        }
        ++i;
    }
    // New pairs, in the order of their proxies' ids. Most of what the search meets is a pair
    // its classes refuse, a pair already held or one the filter refuses (the limbs of one
    // ragdoll), and a pair of two moved proxies is met from both: only the rest is sorted.
    found_.clear();
    for (Proxy* m : moved_)
        candidates(*m, [&](Proxy& q) {
            if (&q == m || (q.movedSlot >= 0 && q.movedSlot < m->movedSlot)) return;  // q's own search met m
            if (!m->mayPairWith(q)) return;
            Proxy* a = m;
            Proxy* b = &q;
            if (a->m_uniqueId > b->m_uniqueId) std::swap(a, b);
            if (pairs_->findPair(a, b) || !pairs_->needsBroadphaseCollision(a, b)) return;
            found_.push_back({a, b});
        });
    std::sort(found_.begin(), found_.end(), [](const Found& x, const Found& y) {
        return x.a->m_uniqueId != y.a->m_uniqueId ? x.a->m_uniqueId < y.a->m_uniqueId
                                                  : x.b->m_uniqueId < y.b->m_uniqueId;
    });
    for (const Found& f : found_) pairs_->addOverlappingPair(f.a, f.b);
    for (Proxy* m : moved_) m->movedSlot = -1;
    moved_.clear();
}

void GridBroadphase::aabbTest(const btVector3& aabbMin, const btVector3& aabbMax, btBroadphaseAabbCallback& callback) {
    catchUpCells();
    auto report = [&](Proxy& q) { callback.process(&q); };
    activeIn(aabbMin, aabbMax, report);
    inertIn(aabbMin, aabbMax, report);
}

void GridBroadphase::rayTest(const btVector3& rayFrom, const btVector3& rayTo, btBroadphaseRayCallback& cb,
                             const btVector3& aabbMin, const btVector3& aabbMax) {
    catchUpCells();
    auto report = [&](Proxy& q) { cb.process(&q); };
    TreeVisit<decltype(report)> found(report);
    for (auto& t : trees_)
        t->tree.rayTestInternal(t->tree.m_root, rayFrom, rayTo, cb.m_rayDirectionInverse, cb.m_signs, cb.m_lambda_max,
                                aabbMin, aabbMax, stack_, found);

    const uint32_t stamp = ++visitStamp_;
    auto inertOne = [&](Proxy& q) {
        if (q.visited == stamp) return;
        q.visited = stamp;
        const btVector3 bounds[2] = {q.fatLo - aabbMax, q.fatHi - aabbMin};
        btScalar t = 0;
        if (btRayAabb2(rayFrom, cb.m_rayDirectionInverse, cb.m_signs, bounds, t, 0, cb.m_lambda_max)) cb.process(&q);
    };
    for (Proxy* q : large_) inertOne(*q);
    if (grid_->cells.empty()) return;

    // The grid cells along the ray over the ground plane, and one cell either side (more for a
    // swept box), so that rounding at a cell's edge loses nothing.
    const float reach = std::max({std::abs(aabbMin.x()), std::abs(aabbMin.z()), std::abs(aabbMax.x()), std::abs(aabbMax.z())});
    // Reaching past every cell there is reaches no further.
    const int cellsAcross = std::max(grid_->hi[0] - grid_->lo[0], grid_->hi[1] - grid_->lo[1]) + 2;
    const int around = 1 + std::min(cellsAcross, saturatingCast<int>(std::ceil(reach / cell_)));
    const double x0 = rayFrom.x() / cell_, z0 = rayFrom.z() / cell_;
    const double dx = (rayTo.x() - rayFrom.x()) / cell_, dz = (rayTo.z() - rayFrom.z()) / cell_;
    // Clip the ray to the cells that exist.
    double s0 = 0, s1 = 1;
    const double lo[2] = {double(grid_->lo[0]) - around, double(grid_->lo[1]) - around};
    const double hi[2] = {double(grid_->hi[0]) + around + 1, double(grid_->hi[1]) + around + 1};
    const double start[2] = {x0, z0}, step[2] = {dx, dz};
    for (int a = 0; a < 2; ++a) {
        if (std::abs(step[a]) < 1e-12) {
            if (start[a] < lo[a] || start[a] > hi[a]) return;
            continue;
        }
        double t0 = (lo[a] - start[a]) / step[a], t1 = (hi[a] - start[a]) / step[a];
        if (t0 > t1) std::swap(t0, t1);
        s0 = std::max(s0, t0), s1 = std::min(s1, t1);
    }
    if (!(s0 <= s1)) return;
    const double span = std::hypot(dx, dz) * (s1 - s0);
    // The clipped span crosses at most the grid's cells; the clamp is for a span that is
    // not a number (a ray end out of the float range).
    const int samples = 1 + std::min(saturatingCast<int>(std::ceil(span * 2)), 4 * (cellsAcross + 2 * around));
    long lastX = 0, lastZ = 0;
    bool any = false;
    uint64_t looked = 0;
    for (int k = 0; k <= samples; ++k) {
        const double s = s0 + (s1 - s0) * double(k) / double(samples);
        const long cx = saturatingCast<long>(std::floor(x0 + dx * s)), cz = saturatingCast<long>(std::floor(z0 + dz * s));
        if (any && cx == lastX && cz == lastZ) continue;
        any = true, lastX = cx, lastZ = cz;
        // Only where cells were made: the rest are empty.
        const long xs = std::max(cx - around, long(grid_->lo[0])), xe = std::min(cx + around, long(grid_->hi[0]));
        const long zs = std::max(cz - around, long(grid_->lo[1])), ze = std::min(cz + around, long(grid_->hi[1]));
        for (long x = xs; x <= xe; ++x)
            for (long z = zs; z <= ze; ++z) {
                ++looked;
                if (Cell* c = grid_->find(int(x), int(z)))
                    for (Proxy* q : c->members) inertOne(*q);
            }
    }
    rayWalkCounts().gridCells += looked;
}

}  // namespace engine::physics::detail
