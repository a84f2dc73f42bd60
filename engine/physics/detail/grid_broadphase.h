#pragma once
// Bullet's broadphase for a world of many moving colliders that never touch each other: a
// crowd's characters are static colliders that code moves every step, and only bodies moved
// by the solver (or triggers) pair with them.
//
// What it finds is fixed by the proxies alone, not by how it searches: a pair is in the cache
// while the two proxies' pair bounds (their own bounds grown by a margin, made again only
// when the bounds leave them) overlap and the cache's filter took it. The pairs that end in a
// step leave the cache in the cache's own order, then the new ones come in ordered by the
// proxies' ids. So the solver meets contacts in an order that the world's history decides,
// whatever the search structures hold.
//
// Proxies the `inert` test names pair only with proxies it does not name; inert ones lie in
// a uniform grid over the ground plane that costs nothing while they stay in their cells, the
// others in small bounds trees, one for each set of classes (below).
//
// The cache's filter is asked only about proxies whose classes let them pair. Classes stand
// for rules that refuse many pairs over and over (collision layers: a fallen body lying among
// the living), and the proxy carries them, so such a pair costs no look-up at all. A moved
// proxy does not even walk the trees of classes it cannot pair with: the crowd's characters
// pass by the tree of the fallen bodies' limbs. And while nothing that moves may pair with an
// inert proxy, it keeps its pair bounds but not its cells: those catch up when something that
// may pair with it comes, or when a query looks.
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include <BulletCollision/BroadphaseCollision/btBroadphaseInterface.h>
#include <BulletCollision/BroadphaseCollision/btDbvt.h>
#include <BulletCollision/BroadphaseCollision/btOverlappingPairCache.h>

namespace engine::physics::detail {

class GridBroadphase final : public btBroadphaseInterface {
public:
    using InertTest = bool (*)(const btBroadphaseProxy&);
    // Two proxies may pair only when each one's `kind` is in the other's `pairsWith`. Read
    // once, when a proxy is made: whoever changes what a proxy's classes would be makes the
    // proxy again (Bullet's refreshBroadphaseProxy).
    struct Classes {
        uint32_t kind = ~0u, pairsWith = ~0u;
        bool operator==(const Classes&) const = default;
    };
    using ClassesOf = std::function<Classes(const btBroadphaseProxy&)>;
    // `cell`: the edge of a grid cell; `margin`: how far pair bounds reach past a proxy's own.
    explicit GridBroadphase(InertTest inert, float cell = 2.0f, float margin = 0.05f);
    // Without it every proxy may pair with every other as far as classes go.
    void setClassesOf(ClassesOf classesOf) { classesOf_ = std::move(classesOf); }
    ~GridBroadphase() override;
    GridBroadphase(const GridBroadphase&) = delete;
    GridBroadphase& operator=(const GridBroadphase&) = delete;

    btBroadphaseProxy* createProxy(const btVector3& aabbMin, const btVector3& aabbMax, int shapeType, void* userPtr,
                                   int collisionFilterGroup, int collisionFilterMask, btDispatcher* dispatcher) override;
    void destroyProxy(btBroadphaseProxy* proxy, btDispatcher* dispatcher) override;
    void setAabb(btBroadphaseProxy* proxy, const btVector3& aabbMin, const btVector3& aabbMax,
                 btDispatcher* dispatcher) override;
    void getAabb(btBroadphaseProxy* proxy, btVector3& aabbMin, btVector3& aabbMax) const override;
    void rayTest(const btVector3& rayFrom, const btVector3& rayTo, btBroadphaseRayCallback& rayCallback,
                 const btVector3& aabbMin = btVector3(0, 0, 0), const btVector3& aabbMax = btVector3(0, 0, 0)) override;
    void aabbTest(const btVector3& aabbMin, const btVector3& aabbMax, btBroadphaseAabbCallback& callback) override;
    void calculateOverlappingPairs(btDispatcher* dispatcher) override;
    btOverlappingPairCache* getOverlappingPairCache() override { return pairs_.get(); }
    const btOverlappingPairCache* getOverlappingPairCache() const override { return pairs_.get(); }
    // Everything's pair bounds together (zero when empty).
    void getBroadphaseAabb(btVector3& aabbMin, btVector3& aabbMax) const override;
    void printStats() override {}

    // The bounds pairs of `proxy` are found with.
    void pairBounds(const btBroadphaseProxy* proxy, btVector3& lo, btVector3& hi) const;

    // Asks for all of a proxy that `setAabb` will read and write: it spans more than one line.
    static void prefetch(const btBroadphaseProxy* proxy);

    struct Proxy;

private:
    struct Cell;
    struct CellTable;

    struct ActiveTree {
        Classes classes;
        btDbvt tree;
    };
    ActiveTree& treeFor(const Classes& c);
    // The tree holds proxies, and they may pair with a proxy of classes `c`.
    static bool holdsAnyFor(const ActiveTree& t, const Classes& c);

    bool inGridRange(const btVector3& lo, const btVector3& hi, int range[4]) const;
    // The cell a coordinate within the grid's limit lies in. Every proxy and box is put in
    // cells by this one sum, so the cell edges need not fall exactly on multiples of `cell_`.
    int cellOf(float v) const {
        const float s = v * perCell_;
        const int t = static_cast<int>(s);
        return t - (s < static_cast<float>(t));
    }
    void place(Proxy& p);        // into the tree, the grid or the large list, by its pair bounds
    void unplace(Proxy& p);
    void moveInGrid(Proxy& p, const int range[4]);
    void moveCells(Proxy& p);  // to the cells its pair bounds cover now
    bool mayMeetAnyActive(const Proxy& p) const;
    // Stale proxies to their cells: all of them, or those that may pair with `pairingWith`.
    void catchUpCells(const Classes* pairingWith = nullptr);
    void forgetStale(Proxy& p);
    void markMoved(Proxy& p);
    void touchBounds(const Proxy& p);
    // Call `visit` for each active, or each inert, proxy whose pair bounds overlap [lo, hi];
    // an inert one once. Active ones only from the trees whose classes may pair with `with`
    // when it is given.
    template <class Visit>
    void activeIn(const btVector3& lo, const btVector3& hi, Visit&& visit, const Proxy* with = nullptr);
    template <class Visit>
    void inertIn(const btVector3& lo, const btVector3& hi, Visit&& visit);
    // Those of the above that may pair with `p`: any for an active `p`, active ones for an inert one.
    template <class Visit>
    void candidates(const Proxy& p, Visit&& visit);

    InertTest inert_;
    ClassesOf classesOf_;
    float cell_, perCell_, margin_;
    std::unique_ptr<btHashedOverlappingPairCache> pairs_;
    std::vector<std::unique_ptr<ActiveTree>> trees_;  // proxies that may pair with anything, by classes
    std::unique_ptr<CellTable> grid_;     // small inert proxies, by the cells they cover
    std::vector<Proxy*> large_;           // inert proxies too big or too far out for the grid
    std::vector<Proxy*> all_;
    std::vector<Proxy*> moved_;           // pair bounds made or changed since the last search
    std::vector<Proxy*> stale_;           // inert, moved while nothing that moves could pair with them
    struct Found {
        Proxy* a;
        Proxy* b;  // a's id is the smaller
    };
    std::vector<Found> found_;
    btNodeStack stack_;  // the tree walks' own, kept between walks
    int nextId_ = 1;
    uint32_t visitStamp_ = 0;
    mutable btVector3 boundsLo_{0, 0, 0}, boundsHi_{0, 0, 0};
    mutable bool boundsDirty_ = false;
};

}  // namespace engine::physics::detail
