#pragma once
// Weak handles to scene objects and components: {index, world, generation} in 64 bits,
// passed by value. A handle reads as empty once the thing it names has been destroyed, so game
// code keeps handles, never raw pointers, across frames. Each names the World its target
// belongs to, so handles of two worlds in one process never stand for each other.
#include <compare>
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <new>
#include <vector>

namespace engine {

class Tracked;
class World;

// The number of a World, 1 to kMaxWorlds (0: none, for things built off-line such as
// templates). A number comes back only after its world has gone, and then only on ids of
// fresh slot generations: every object of a world goes with it.
using WorldNumber = uint32_t;
inline constexpr WorldNumber kMaxWorlds = 255;
// The World numbered `n` while it exists, else null (defined with World).
World* worldNumbered(WorldNumber n);

namespace detail {
struct ObjectPrefetch;
}

class HandlePool {
public:
    // 16 million slots at once, far beyond the largest battle; eight bytes, so that the
    // handles in thousands of units cost no more memory than bare slot numbers would.
    static constexpr uint32_t kMaxSlots = 1u << 24;
    struct Id {
        uint32_t index : 24 = 0;
        WorldNumber world : 8 = 0;
        // Grows each time the slot is freed; 32 bits, so one slot reused every step of a
        // battle runs for years before it comes round.
        uint32_t generation = 0;
        // Equal ids name the same thing: one taken before its target joined a world equals
        // one taken after.
        bool operator==(const Id& o) const { return index == o.index && generation == o.generation; }
    };
    static Id acquire(Tracked* t);
    static void release(Id id);
    static Tracked* lookup(Id id) {
        if (id.index == 0 || !table_ || id.index >= table_->size()) return nullptr;
        const Slot& s = (*table_)[id.index];
        if (s.generation != id.generation) return nullptr;
        // An id taken while its target was off-line (a template's parts naming each other)
        // still names it once it joined a world.
        return s.world == id.world || id.world == 0 ? s.ptr : nullptr;
    }
    // The world of the thing `id` names while it lives (for an id taken off-line, the world
    // its target has joined since); 0 when it is gone or in none.
    static WorldNumber worldOf(Id id) {
        const Tracked* t = lookup(id);
        return t ? (*table_)[id.index].world : 0;
    }
    static size_t liveCount();
    // One more than the highest index handed out so far: tables by handle index sized to it
    // need not grow while no new slot is taken.
    static size_t slotCount() { return table_ ? table_->size() : 1; }

private:
    friend class Tracked;
    friend struct detail::ObjectPrefetch;  // asks for slots ahead of look-ups
    struct Slot {
        Tracked* ptr = nullptr;
        uint32_t generation = 1;
        WorldNumber world = 0;
    };
    // The thing `id` names now belongs to world `w`; `id` becomes its new id.
    static void join(Id& id, WorldNumber w);
    static std::vector<Slot>& slots();
    // Made by the first slot taken and never destroyed: objects held by static caches are
    // released after other statics go. A plain pointer, so look-ups inline to a few loads.
    static constinit inline std::vector<Slot>* table_ = nullptr;
};

// Base of everything a handle may name.
class Tracked {
public:
    Tracked() : id_(HandlePool::acquire(this)) {}
    Tracked(const Tracked&) = delete;
    Tracked& operator=(const Tracked&) = delete;
    virtual ~Tracked() { HandlePool::release(id_); }
    HandlePool::Id handleId() const { return id_; }
    // The number of the World this belongs to (0 while built off-line).
    WorldNumber worldNumber() const { return id_.world; }

    // Objects and components come from pools by size, so that those made one after another
    // (a unit's parts, the units of an army) lie one after another in memory, and the walks
    // over thousands of them read memory in order. Made and destroyed on the main thread
    // only, as their handles are.
    static void* operator new(std::size_t size);
    static void* operator new(std::size_t size, std::align_val_t alignment);
    static void operator delete(void* p, std::size_t size);
    static void operator delete(void* p, std::size_t size, std::align_val_t alignment);
    // False under the address sanitizer, where each comes from the ordinary heap so that a
    // use after destruction is still caught.
    static bool pooledMemory();

private:
    friend class World;
    // Adopted into world `w`: handles taken from now on name it.
    void joinWorld(WorldNumber w) { HandlePool::join(id_, w); }
    HandlePool::Id id_;
};

template <class T>
class Handle {
public:
    Handle() = default;
    Handle(std::nullptr_t) {}
    Handle(T* p) {
        if (p) id_ = static_cast<const Tracked*>(p)->handleId();
    }
    Handle(T& r) : id_(static_cast<const Tracked&>(r).handleId()) {}
    template <class U>
        requires(std::derived_from<U, T> && !std::same_as<U, T>)
    Handle(const Handle<U>& other) : Handle(other.get()) {}

    T* get() const { return static_cast<T*>(HandlePool::lookup(id_)); }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    bool alive() const { return get() != nullptr; }
    // True for the empty handle and for one whose target is gone.
    bool empty() const { return get() == nullptr; }
    void reset() { id_ = {}; }
    HandlePool::Id id() const { return id_; }
    // The number of the World the target belongs to, and that World; 0 and null once the
    // target is gone (so with its world) and for one off-line.
    WorldNumber worldNumber() const { return HandlePool::worldOf(id_); }
    World* world() const { return worldNumbered(worldNumber()); }

    bool operator==(const Handle& o) const { return id_ == o.id_; }
    bool operator==(const T* p) const { return get() == p; }

private:
    HandlePool::Id id_{};
};

}  // namespace engine
