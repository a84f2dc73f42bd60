#include "engine/core/world.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <stdexcept>
#include <unordered_map>

#include "engine/core/detail/object_prefetch.h"
#include "engine/core/log.h"

namespace engine {

namespace {
// The worlds alive, oldest first, and the one at work now (null: the latest alive).
struct Worlds {
    std::vector<World*> alive;
    World* running = nullptr;
};
Worlds& worlds() {
    static Worlds w;
    return w;
}
// The number after the last one given that no living world has: a gone world's number
// comes back as late as it can.
WorldNumber nextWorldNumber() {
    static WorldNumber last = 0;
    for (WorldNumber tried = 0; tried < kMaxWorlds; ++tried) {
        last = last % kMaxWorlds + 1;
        if (!worldNumbered(last)) return last;
    }
    throw std::logic_error("engine::World: more worlds at once than handles can tell apart");
}
bool isAlive(const World* w) {
    const auto& a = worlds().alive;
    return std::find(a.begin(), a.end(), w) != a.end();
}
}  // namespace

// Makes `w` the current world while it calls its objects' code, so that code reached
// through World::current() sees the world it belongs to even with other worlds alive.
class World::RunningScope {
public:
    explicit RunningScope(World& w) : previous_(worlds().running), changed_(previous_ != &w) { worlds().running = &w; }
    // The earlier world may have been destroyed inside this scope, so it is looked up among the
    // living before it becomes current again.
    ~RunningScope() {
        if (changed_) worlds().running = isAlive(previous_) ? previous_ : nullptr;
    }
    RunningScope(const RunningScope&) = delete;
    RunningScope& operator=(const RunningScope&) = delete;

private:
    World* previous_;
    bool changed_;  // false inside a scope of the same world: nothing to undo
};

// Called from the coroutine's own catch block, so the bare throw brings the exception back to
// learn its type. Swallowed here, it lets the coroutine reach its final suspend, where
// resumeRecord() sees it as done.
void Sequence::promise_type::unhandled_exception() {
    try {
        throw;
    } catch (const std::exception& e) {
        log::errorf("A timed sequence stopped on an error: {}", e.what());
    } catch (...) {
        log::error("A timed sequence stopped on an unknown error");
    }
}

// One started sequence. Records are held by pointer, so a reference to one stays good while the
// list grows. The record holds the coroutine handle without a destructor for it: pruneSequences()
// and clear() destroy it by hand.
struct World::SequenceRecord {
    Sequence::Handle h;
    Component* owner = nullptr;
    // Tells whether the owner still lives before resumeSequences() follows the raw pointer.
    Handle<Component> ownerHandle;
    SequenceId id = 0;
    PendingWait wait;
    double wakeAt = 0;
    uint64_t armedFrame = 0;
    bool dead = false;
    bool running = false;
};

// A world made during another one's frame becomes current once that frame is over.
World::World() : number_(nextWorldNumber()) { worlds().alive.push_back(this); }

World::~World() {
    {
        // Teardown runs component callbacks, which must find this world through current(). The
        // scope closes before the world leaves the list of the living.
        RunningScope scope(*this);
        clear();
        while (!keptSystems_.empty()) {
            // Kept systems go last added first, each out of systems_ before it is freed, and after
            // clear() has told them of the unload.
            removeSystem(keptSystems_.back().get());
            keptSystems_.pop_back();
        }
        locals_.clear();
    }
    std::erase(worlds().alive, this);
    if (worlds().running == this) worlds().running = nullptr;
}

// The counter is shared by all worlds, so a slot number means the same local in each of them.
size_t World::newLocalSlot() {
    static size_t next = 0;
    return next++;
}

World& World::current() {
    World* w = currentOrNull();
    if (!w) throw std::logic_error("engine::World::current(): no world exists; the code needs an engine::World of its own");
    return *w;
}

World* worldNumbered(WorldNumber n) {
    if (n == 0) return nullptr;
    for (World* w : worlds().alive)
        if (w->number() == n) return w;
    return nullptr;
}

World* World::currentOrNull() {
    const Worlds& w = worlds();
    if (w.running) return w.running;
    return w.alive.empty() ? nullptr : w.alive.back();
}

// ---------------------------------------------------------------- objects

Object& World::createObject(std::string name, Object* parent) {
    return adopt(std::make_unique<Object>(std::move(name)), parent);
}

Object& World::adopt(std::unique_ptr<Object> root, Object* parent) {
    RunningScope scope(*this);
    Object& ref = *root;
    // Parent and child list are both set before bringToLife(), because the new tree takes its
    // activity from the parent.
    root->parent_ = parent;
    if (parent)
        parent->children_.push_back(std::move(root));
    else
        roots_.push_back(std::move(root));
    ref.dirty();
    bringToLife(ref);
    return ref;
}

void World::attachTree(Object& o) {
    o.world_ = this;
    o.joinWorld(number_);
    for (auto& c : o.components_) c->joinWorld(number_);
    ++layoutVersion_;
    o.order_ = nextOrder_++;
    byOrder_.emplace(o.order_, &o);
    tags_[o.tag_].insert(o.order_, &o);
    for (auto& c : o.children_) attachTree(*c);
}

// Wakes and enables parents before children. Both loops go by index and read the size again, since
// a callback may add components or children and move the arrays.
void World::activateTree(Object& o) {
    if (!o.activeInHierarchy_ || o.destroyQueued_) return;
    for (size_t i = 0; i < o.components_.size(); ++i) {
        Component& c = *o.components_[i];
        if (!c.awoken_) awaken(c);
        // Asked again because awake() may have disabled the component or deactivated the object.
        if (c.enabled_ && o.activeInHierarchy_) enable(c);
    }
    for (size_t i = 0; i < o.children_.size(); ++i) activateTree(*o.children_[i]);
}

void World::settleActivity(Object& root) {
    // The activity of a new tree follows from its place in the hierarchy; no callbacks yet.
    std::function<void(Object&, bool)> settle = [&](Object& o, bool parentActive) {
        o.activeInHierarchy_ = parentActive && o.activeSelf_;
        recountTag(o);
        for (auto& c : o.children_) settle(*c, o.activeInHierarchy_);
    };
    settle(root, root.parent_ ? root.parent_->activeInHierarchy_ : true);
}

// The order matters: the whole tree is registered and its activity settled before the first
// awake(), so a callback can already find any other part of the tree by name or tag.
void World::bringToLife(Object& root) {
    attachTree(root);
    settleActivity(root);
    activateTree(root);
}

void World::adoptAll(std::vector<std::unique_ptr<Object>> list) {
    RunningScope scope(*this);
    // Every tree of the list is attached and settled before any is activated, so objects loaded
    // together find each other in awake(). Handles are kept since a callback may lead to a later
    // tree being freed.
    std::vector<Handle<Object>> adopted;
    for (auto& r : list) {
        Object& ref = *r;
        r->parent_ = nullptr;
        roots_.push_back(std::move(r));
        ref.dirty();
        attachTree(ref);
        settleActivity(ref);
        adopted.emplace_back(ref);
    }
    for (auto& h : adopted)
        if (Object* o = h.get()) activateTree(*o);
}

void World::awaken(Component& c) {
    // Set before awake() runs, so that nothing awake() sets off can wake the component a second
    // time.
    c.awoken_ = true;
    // A component already asleep stays off the update list; rejoinUpdates() adds it later.
    if ((c.hooks_ & HookUpdate) && !c.updatesAsleep_) {
        updateList_.push_back(&c);
        c.inUpdateList_ = true;
    }
    if (c.hooks_ & HookLateUpdate) lateList_.push_back(&c);
    if (c.hooks_ & HookFixedUpdate) fixedList_.push_back(&c);
    c.awake();
}

void World::enable(Component& c) {
    RunningScope scope(*this);
    // The flag pairs the callbacks: onEnable() is not repeated without an onDisable() between,
    // however many paths lead here.
    if (c.enableCalled_ || c.destroyQueued_) return;
    c.enableCalled_ = true;
    // Disabled and enabled again before its start, a component is queued twice; runStarts() skips
    // the second entry because started_ is set by then.
    if (!c.started_) pendingStart_.push_back(&c);
    c.onEnable();
}

void World::disable(Component& c) {
    RunningScope scope(*this);
    if (!c.enableCalled_) return;
    c.enableCalled_ = false;
    c.onDisable();
}

void World::componentAdded(Component& c) {
    RunningScope scope(*this);
    c.joinWorld(number_);
    Object& o = *c.object_;
    if (!o.activeInHierarchy_ || o.destroyQueued_) return;
    awaken(c);
    if (c.enabled_ && o.activeInHierarchy_) enable(c);
}

// Handles this object's own components only and does not go down to its children. Going inactive
// also ends the sequences its components own, and they do not resume on reactivation.
void World::objectActivityChanged(Object& o, bool nowActive) {
    RunningScope scope(*this);
    ++layoutVersion_;
    recountTag(o);
    for (size_t i = 0; i < o.components_.size(); ++i) {
        Component& c = *o.components_[i];
        if (c.destroyQueued_) continue;
        if (nowActive) {
            if (!c.awoken_) awaken(c);
            if (c.enabled_ && o.activeInHierarchy_) enable(c);
        } else {
            disable(c);
            stopSequencesOf(c);
        }
    }
}

// Expects o.tag_ to hold the new tag already. The live count is taken from the old tag and the
// flag cleared, so that recountTag() then adds the object to the new tag's count if it still
// counts.
void World::retag(Object& o, const std::string& oldTag) {
    ++layoutVersion_;
    auto it = tags_.find(oldTag);
    if (it != tags_.end()) {
        if (o.inTagCount_) it->second.addLive(-1);
        it->second.erase(o.order_);
    }
    o.inTagCount_ = false;
    tags_[o.tag_].insert(o.order_, &o);
    recountTag(o);
}

// Moves the count only when the object's state differs from what was last counted, so calling it
// too often does no harm. It must run after each change of activity or of destroyQueued_, or
// countWithTag() drifts.
void World::recountTag(Object& o) {
    const bool counts = o.activeInHierarchy_ && !o.destroyQueued_;
    if (counts == o.inTagCount_) return;
    o.inTagCount_ = counts;
    tags_[o.tag_].addLive(counts ? 1 : -1);
}

void World::destroy(Object& o, float delay) {
    if (!o.world_ || o.destroyQueued_) return;
    if (delay > 0) {
        // Runs on scaled time: a delay of 2 asked for at time 10 is due at the first flush with
        // time 12 or later. Until then the object is not marked, so searches still find it and it
        // can be destroyed sooner.
        delayedDestroy_.emplace(clock_.time + delay, Handle<Object>(o));
        return;
    }
    o.destroyQueued_ = true;
    recountTag(o);
    ++layoutVersion_;
    destroyQueue_.emplace_back(o);
}

// Only queues the request; destroyQueued_ is set in flushDestroyed(), so the component keeps
// running until then. A second request before the flush adds an entry that the flush skips.
void World::destroy(Component& c) {
    if (c.destroyQueued_) return;
    componentDestroyQueue_.emplace_back(c);
}

// With a slash the name is a path from a root, otherwise the first match in scene order. Either
// way an inactive object is not returned, unlike from findByPath().
Object* World::find(std::string_view nameOrPath) const {
    if (nameOrPath.find('/') != std::string_view::npos) {
        Object* o = findByPath(nameOrPath);
        return o && o->activeInHierarchy() ? o : nullptr;
    }
    for (auto& [order, o] : byOrder_)
        if (o->activeInHierarchy_ && !o->destroyQueued_ && o->name_ == nameOrPath) return o;
    return nullptr;
}

Object* World::findByPath(std::string_view path) const {
    const size_t slash = path.find('/');
    // For "a/b/c" this is "a", and "b/c" goes to findChild(). Without a slash it is the whole
    // path.
    const std::string_view first = path.substr(0, slash);
    for (auto& r : roots_) {
        if (r->name_ != first || r->destroyQueued_) continue;
        if (slash == std::string_view::npos) return r.get();
        // A root of the right name that lacks the rest is passed over, as another root may share
        // its name.
        if (Object* o = r->findChild(path.substr(slash + 1))) return o;
    }
    return nullptr;
}

std::vector<Object*> World::findWithTag(const std::string& tag) const {
    std::vector<Object*> out;
    auto it = tags_.find(tag);
    if (it == tags_.end()) return out;
    // The hint also counts inactive objects, so it is enough room and may be more than needed.
    out.reserve(it->second.capacityHint());
    it->second.forEach([&](Object* o) {
        if (o->activeInHierarchy_ && !o->destroyQueued_) out.push_back(o);
        return true;
    });
    return out;
}

Object* World::findOneWithTag(const std::string& tag) const {
    auto it = tags_.find(tag);
    if (it == tags_.end()) return nullptr;
    Object* found = nullptr;
    it->second.forEach([&](Object* o) {
        if (o->activeInHierarchy_ && !o->destroyQueued_) found = o;
        // Returning false ends the walk at the first match, which is the earliest in scene order.
        return found == nullptr;
    });
    return found;
}

// Reads the count that recountTag() keeps instead of walking the objects.
size_t World::countWithTag(const std::string& tag) const {
    auto it = tags_.find(tag);
    return it == tags_.end() ? 0 : it->second.liveCount();
}

void World::forEachObject(const std::function<void(Object&)>& fn) const {
    // A copy in handles, since `fn` may create or destroy objects: those freed on the way are
    // skipped and those created are not visited.
    std::vector<Handle<Object>> all;
    all.reserve(byOrder_.size());
    for (auto& [order, o] : byOrder_) all.emplace_back(o);
    for (auto& h : all)
        if (Object* o = h.get()) fn(*o);
}

// ---------------------------------------------------------------- destruction

void World::teardown(Object& o, std::vector<Component*>& dying) {
    o.destroyQueued_ = true;
    recountTag(o);
    ++layoutVersion_;
    for (auto& c : o.components_) {
        if (c->enableCalled_) {
            c->enableCalled_ = false;
            c->onDisable();
        }
    }
    for (auto& c : o.components_) {
        if (c->awoken_) c->onDestroy();
        c->destroyQueued_ = true;
        dying.push_back(c.get());
    }
    for (auto& ch : o.children_) teardown(*ch, dying);
    byOrder_.erase(o.order_);
    auto it = tags_.find(o.tag_);
    if (it != tags_.end()) it->second.erase(o.order_);
}

// Works in rounds until both queues are empty, since onDisable() and onDestroy() may ask for more
// destruction. Each round runs callbacks, clears the pointers to the dying, moves their ownership
// into local lists and frees them when the round ends.
void World::flushDestroyed() {
    // Delayed destructions whose time has come join the queue.
    while (!delayedDestroy_.empty() && delayedDestroy_.begin()->first <= clock_.time) {
        Handle<Object> h = delayedDestroy_.begin()->second;
        delayedDestroy_.erase(delayedDestroy_.begin());
        // The object may have been freed or queued by another request since the delay began.
        if (Object* o = h.get(); o && !o->destroyQueued_) {
            o->destroyQueued_ = true;
            recountTag(*o);
            ++layoutVersion_;
            destroyQueue_.push_back(h);
        }
    }
    while (!destroyQueue_.empty() || !componentDestroyQueue_.empty()) {
        std::vector<Component*> dying;
        std::vector<std::unique_ptr<Object>> doomed;
        std::vector<std::unique_ptr<Component>> doomedComponents;

        // Taken out of the member so that requests made by the callbacks below land in an empty
        // queue and wait for the next round.
        auto compQueue = std::move(componentDestroyQueue_);
        componentDestroyQueue_.clear();
        for (auto& h : compQueue) {
            Component* c = h.get();
            if (!c || c->destroyQueued_) continue;
            if (c->enableCalled_) {
                c->enableCalled_ = false;
                c->onDisable();
            }
            if (c->awoken_) c->onDestroy();
            c->destroyQueued_ = true;
            dying.push_back(c);
        }
        // Taken after the component callbacks, so objects they destroyed go in this same round.
        auto queue = std::move(destroyQueue_);
        destroyQueue_.clear();
        for (auto& h : queue) {
            Object* o = h.get();
            if (!o) continue;
            // A child of an object also going is taken with its parent.
            bool parentGoing = false;
            for (Object* p = o->parent_; p; p = p->parent_)
                if (p->destroyQueued_) parentGoing = true;
            if (parentGoing && o->parent_) continue;
            teardown(*o, dying);
        }
        // Nothing may point at dying components once they are freed.
        auto gone = [](Component* c) { return c->destroyQueued_; };
        std::erase_if(updateList_, gone);
        std::erase_if(lateList_, gone);
        std::erase_if(fixedList_, gone);
        std::erase_if(pendingStart_, gone);
        // Must come before the owners are freed, as it reads them through the raw pointer.
        for (auto& r : sequences_)
            if (r->owner && r->owner->destroyQueued_) r->dead = true;
        pruneSequences();

        // Roots leave their list in one pass (a battle drops many at once); everything is
        // freed in the order it was queued.
        std::vector<std::unique_ptr<Object>> leaving(queue.size());
        // Maps each leaving root to its place in the queue. With roots A, B, C, D and a queue of
        // D, B, the pass keeps A and C in their order at 0 and 1, puts B in leaving[1] and D in
        // leaving[0], and cuts the list to 2.
        std::unordered_map<const Object*, size_t> goingRoots;
        for (size_t q = 0; q < queue.size(); ++q) {
            Object* o = queue[q].get();
            if (!o) continue;
            if (!o->parent_) {
                goingRoots.emplace(o, q);
                continue;
            }
            // Its parent still owns it and frees it along with itself.
            if (o->parent_->destroyQueued_) continue;
            auto& list = o->parent_->children_;
            auto it = std::find_if(list.begin(), list.end(), [&](auto& u) { return u.get() == o; });
            if (it != list.end()) {
                leaving[q] = std::move(*it);
                list.erase(it);
            }
        }
        if (!goingRoots.empty()) {
            size_t kept = 0;
            for (size_t i = 0; i < roots_.size(); ++i) {
                auto it = goingRoots.find(roots_[i].get());
                if (it == goingRoots.end()) {
                    if (kept != i) roots_[kept] = std::move(roots_[i]);
                    ++kept;
                } else {
                    leaving[it->second] = std::move(roots_[i]);
                }
            }
            roots_.resize(kept);
        }
        for (auto& o : leaving)
            if (o) doomed.push_back(std::move(o));
        for (auto& h : compQueue) {
            Component* c = h.get();
            if (!c || !c->object_) continue;
            auto& list = c->object_->components_;
            auto it = std::find_if(list.begin(), list.end(), [&](auto& u) { return u.get() == c; });
            // A component of an object that is also going stays in that object's list and is freed
            // with it.
            if (it != list.end() && !c->object_->destroyQueued_) {
                doomedComponents.push_back(std::move(*it));
                list.erase(it);
            }
        }
        // Freed here: handles to them read as empty from now on.
    }
}

void World::clear() {
    RunningScope scope(*this);
    // Tear everything down with its callbacks, as a scene unload would.
    for (auto& r : roots_) r->persistent_ = false;
    // With no root persistent any more, the unload takes them all.
    unloadScene();
    for (auto& r : sequences_)
        if (r->h) r->h.destroy();
    sequences_.clear();
}

// Roots kept across scenes stay with everything under them, and so do the delayed destructions of
// objects in those trees; the other delayed ones are dropped. Systems hear of the unload only
// after the flush.
void World::unloadScene() {
    RunningScope scope(*this);
    for (auto& r : roots_)
        if (!r->persistent_) destroy(*r);
    std::erase_if(delayedDestroy_, [](auto& kv) {
        Object* o = kv.second.get();
        return !o || !o->root().persistent_;
    });
    flushDestroyed();
    for (System* s : systems_) s->sceneUnloaded();
}

// ---------------------------------------------------------------- systems

void World::addSystem(System* s) {
    if (std::find(systems_.begin(), systems_.end(), s) != systems_.end()) return;
    systems_.push_back(s);
    // Lower priority numbers run first, and equal ones keep the order in which they were added.
    std::stable_sort(systems_.begin(), systems_.end(), [](System* a, System* b) { return a->priority() < b->priority(); });
}

void World::removeSystem(System* s) { std::erase(systems_, s); }

// Takes ownership as well, whereas addSystem() only borrows the pointer and its caller must remove
// the system before freeing it.
System& World::keepSystem(std::unique_ptr<System> s) {
    System& ref = *s;
    keptSystems_.push_back(std::move(s));
    addSystem(&ref);
    return ref;
}

void World::dispatchTrigger(Object& receiver, Component& otherCollider) {
    Handle<Component> other(otherCollider);
    for (size_t i = 0; i < receiver.components_.size(); ++i) {
        Component* c = receiver.components_[i].get();
        if (!c->isActiveAndEnabled()) continue;
        // An earlier handler may have led to the other collider being freed; the remaining
        // components then get no call.
        if (!other) return;
        c->onTriggerEnter(*other);
    }
}

// ---------------------------------------------------------------- the frame

void World::runStarts() {
    // Components enabled during a start() join the emptied list and start in the next frame.
    auto batch = std::move(pendingStart_);
    pendingStart_.clear();
    for (Component* c : batch) {
        if (c->started_ || c->destroyQueued_) continue;
        if (!c->isActiveAndEnabled()) continue;  // queued again when next enabled
        c->started_ = true;
        c->start();
    }
}

void World::runList(std::vector<Component*>& list, void (Component::*hook)(), bool skipSleepers, bool wholeAhead) {
    // Components added while the list is walked join at the next phase.
    const size_t n = list.size();
    constexpr size_t near = 4;
    const size_t far = wholeAhead ? 4 * near : 2 * near;
    for (size_t i = 0; i < n && i < list.size(); ++i) {
        // Thousands of units lie all over the heap: ask for the next ones' memory early.
        if (i + far < list.size()) __builtin_prefetch(list[i + far]);
        if (wholeAhead) {
            // The component's first line came in by now: all of it, and its object.
            if (i + 2 * near < list.size()) {
                const Component* a = list[i + 2 * near];
                prefetchRange(a, size_t(a->hooks_ >> kHookLinesShift) * 64);
                detail::prefetchActivity(*a->object_);
                detail::prefetchPose(*a->object_);
                detail::prefetchAttachCount(*a->object_);
            }
        } else if (i + near < list.size()) {
            __builtin_prefetch(&list[i + near]->object_->activeInHierarchy_);
        }
        Component* c = list[i];
        if (c->started_ && c->enabled_ && !c->destroyQueued_ && !(skipSleepers && c->updatesAsleep_) &&
            c->object_->activeInHierarchy_)
            (c->*hook)();
    }
}

void World::rejoinUpdates(Component& c) {
    // Still in the list when it slept and woke within one walk.
    if (c.inUpdateList_ || !c.awoken_ || c.destroyQueued_ || !(c.hooks_ & HookUpdate)) return;
    updateList_.push_back(&c);
    c.inUpdateList_ = true;
}

// Runs after the update walk, as erasing during it would shift items under the index. Clearing
// inUpdateList_ is what lets rejoinUpdates() add the component again.
void World::dropSleepersFromUpdates() {
    if (!sleepersInUpdateList_) return;
    sleepersInUpdateList_ = false;
    std::erase_if(updateList_, [](Component* c) {
        if (!c->updatesAsleep_) return false;
        c->inUpdateList_ = false;
        return true;
    });
}

void World::runFixedSteps() {
    fixedAccumulator_ += clock_.deltaTime;
    // The small addition lets a sum that rounding left just under a whole step count: 2.9999999
    // steps gives 3. The subtraction below can then fall slightly under zero, hence its clamp.
    int steps = static_cast<int>(std::floor(fixedAccumulator_ / Clock::fixedDelta + 1e-6));
    const int maxSteps = static_cast<int>(Clock::maxCatchUp / Clock::fixedDelta);
    if (steps > maxSteps) {
        steps = maxSteps;
        // After a long stall the rest of the backlog is dropped, not carried over, so slow frames
        // cannot pile up ever more steps.
        fixedAccumulator_ = 0;
    } else {
        fixedAccumulator_ -= steps * static_cast<double>(Clock::fixedDelta);
        if (fixedAccumulator_ < 0) fixedAccumulator_ = 0;
    }
    const float frameDelta = clock_.deltaTime;
    for (int i = 0; i < steps; ++i) {
        clock_.inFixedStep = true;
        // Code in a fixed step reads the step length as deltaTime; the frame's own value is put
        // back after each step.
        clock_.deltaTime = Clock::fixedDelta;
        runList(fixedList_, &Component::fixedUpdate, false, true);
        for (System* s : systems_) s->fixedStep(Clock::fixedDelta);
        clock_.fixedTime += Clock::fixedDelta;
        clock_.inFixedStep = false;
        clock_.deltaTime = frameDelta;
    }
}

// Advances the world by one frame. A negative delta counts as 0, and a time scale of 0 stops
// scaled time while unscaled time, rendering and real-time waits go on.
void World::frame(float unscaledDelta) {
    RunningScope scope(*this);
    if (unscaledDelta < 0) unscaledDelta = 0;
    clock_.frameCount++;
    clock_.unscaledDeltaTime = unscaledDelta;
    clock_.unscaledTime += unscaledDelta;
    clock_.deltaTime = unscaledDelta * clock_.timeScale;
    clock_.time += clock_.deltaTime;

    for (System* s : systems_) s->beginFrame();
    runStarts();
    runFixedSteps();
    runList(updateList_, &Component::update, true);
    dropSleepersFromUpdates();
    for (System* s : systems_) s->frameUpdate(clock_.deltaTime);
    resumeSequences(false);
    for (System* s : systems_) s->animate(clock_.deltaTime);
    runList(lateList_, &Component::lateUpdate);

    // Before rendering, so that objects destroyed during this frame are not drawn. The second
    // flush takes what rendering and end-of-frame sequences destroyed.
    flushDestroyed();
    for (System* s : systems_) s->render();
    resumeSequences(true);
    flushDestroyed();
    for (System* s : systems_) s->endFrame();
    if (endOfFrameAction_) {
        // Moved out and cleared first, so the action may set another one, which then runs at the
        // end of the next frame.
        auto action = std::move(endOfFrameAction_);
        endOfFrameAction_ = nullptr;
        action();
    }
}

// ---------------------------------------------------------------- sequences

SequenceId World::startSequence(Component& owner, Sequence s) {
    // When refused, the coroutine is destroyed with `s`, without having run its first step.
    if (!s.valid() || owner.destroyQueued_) return 0;
    auto rec = std::make_unique<SequenceRecord>();
    rec->h = s.release();
    rec->owner = &owner;
    rec->ownerHandle = Handle<Component>(owner);
    rec->id = nextSequenceId_++;
    SequenceRecord& r = *rec;
    // Copied before the first step, so the return value does not depend on the record afterwards.
    const SequenceId id = r.id;
    sequences_.push_back(std::move(rec));
    // The first step runs at once.
    resumeRecord(r);
    return id;
}

bool World::resumeRecord(SequenceRecord& r) {
    r.running = true;
    // While this is above zero pruneSequences() does nothing, so neither records nor coroutine
    // frames vanish under a sequence that starts others, stops itself or sets off a flush.
    ++resumingDepth_;
    r.h.resume();
    --resumingDepth_;
    r.running = false;
    if (r.h.done()) {
        r.dead = true;
        return false;
    }
    armRecord(r);
    return true;
}

void World::armRecord(SequenceRecord& r) {
    r.wait = std::move(r.h.promise().wait);
    // Reset so that an old wait is not read again after the next step.
    r.h.promise().wait = {};
    r.armedFrame = clock_.frameCount;
    // Counted from now: a wait of 2 armed at time 10.3 is due at 12.3. RealSeconds does the same
    // on the clock that ignores the time scale.
    if (r.wait.kind == WaitKind::Seconds) r.wakeAt = clock_.time + r.wait.amount;
    if (r.wait.kind == WaitKind::RealSeconds) r.wakeAt = clock_.unscaledTime + r.wait.amount;
}

// Called twice a frame: with false after the updates and with true after rendering. Sequences
// started during the walk lie beyond `n` and are first considered in the next one.
void World::resumeSequences(bool endOfFrame) {
    const size_t n = sequences_.size();
    for (size_t i = 0; i < n && i < sequences_.size(); ++i) {
        SequenceRecord* r = sequences_[i].get();
        if (r->dead || r->running) continue;
        // The handle is tested first, since the raw pointer may be followed only while the owner
        // lives.
        if (!r->ownerHandle || !r->owner->object_->activeInHierarchy_ || !r->owner->object_->world_) {
            r->dead = true;
            continue;
        }
        bool due = false;
        // Keeps waitSeconds(0) armed in frame 7 from resuming before frame 8. EndOfFrame does not
        // ask for it, so a wait armed during the updates ends in the same frame.
        const bool laterFrame = r->armedFrame < clock_.frameCount;
        switch (r->wait.kind) {
            case WaitKind::EndOfFrame: due = endOfFrame; break;
            case WaitKind::NextFrame: due = !endOfFrame && laterFrame; break;
            case WaitKind::Seconds: due = !endOfFrame && laterFrame && clock_.time >= r->wakeAt - 1e-9; break;
            case WaitKind::RealSeconds: due = !endOfFrame && laterFrame && clock_.unscaledTime >= r->wakeAt - 1e-9; break;
            // An empty predicate counts as true. The order of tests keeps the predicate from being
            // called in the frame that armed it or in the end-of-frame pass.
            case WaitKind::Until: due = !endOfFrame && laterFrame && (!r->wait.until || r->wait.until()); break;
            case WaitKind::None: due = !endOfFrame; break;
        }
        if (due) resumeRecord(*sequences_[i]);
    }
    if (resumingDepth_ == 0) pruneSequences();
}

void World::pruneSequences() {
    if (resumingDepth_ > 0) return;
    std::erase_if(sequences_, [](const std::unique_ptr<SequenceRecord>& r) {
        // A coroutine can be destroyed only while suspended, so a running one is kept even when
        // marked dead.
        if (!r->dead || r->running) return false;
        if (r->h) r->h.destroy();
        return true;
    });
}

// Only marks the record, so a sequence may stop itself: it runs on to its next co_await and is not
// resumed again. An unknown id changes nothing.
void World::stopSequence(SequenceId id) {
    for (auto& r : sequences_)
        if (r->id == id) r->dead = true;
}

void World::stopSequencesOf(const Component& owner) {
    for (auto& r : sequences_)
        if (r->owner == &owner) r->dead = true;
}

// Counts waiting sequences too, and leaves out stopped ones that are not yet pruned.
size_t World::runningSequenceCount() const {
    size_t n = 0;
    for (auto& r : sequences_)
        if (!r->dead) ++n;
    return n;
}

}  // namespace engine
