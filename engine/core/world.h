#pragma once
// The running world: every live scene object, the frame loop's phases, the game clock,
// the random source, timed sequences and the engine systems (physics, navigation,
// animation, rendering, input, sound) that plug into the frame.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/core/clock.h"
#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/random.h"
#include "engine/core/sequence.h"
#include "engine/core/tagged_objects.h"

namespace engine {

// An engine service that takes part in the frame. Each hook runs at its point of the
// frame order; systems run in ascending priority within a hook.
class System {
public:
    virtual ~System() = default;
    virtual int priority() const { return 0; }
    virtual void beginFrame() {}              // phase 1: read input
    virtual void fixedStep(float /*dt*/) {}   // phase 3: after the physics-step calls of one step
    virtual void frameUpdate(float /*dt*/) {} // phase 4: after every-frame calls (navigation)
    virtual void animate(float /*dt*/) {}     // phase 4: after sequences (animators and their events)
    virtual void render() {}                  // phase 5
    virtual void endFrame() {}                // phase 5: after end-of-frame sequences
    virtual void sceneUnloaded() {}
    virtual void sceneLoaded() {}             // after a scene's objects were created
};

class World {
public:
    World();
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    // The world the game runs in: the one whose frame (or object creation, activation or
    // teardown) is under way, else the latest one made that still exists. With no world at
    // all, current() throws std::logic_error and currentOrNull() is null.
    static World& current();
    static World* currentOrNull();

    // This world's number, which no other living world has: the handles of its objects
    // and components carry it (see Handle::world()).
    WorldNumber number() const { return number_; }

    // State of type T that belongs to this world alone (the enabled renderers, cameras,
    // lights, the physics scenes, ...): made empty on first use, freed after the world's
    // objects and systems are gone, so components leaving during teardown still find it.
    template <class T>
    T& local() {
        const size_t slot = localSlot<T>();
        if (slot >= locals_.size()) locals_.resize(slot + 1);
        auto& p = locals_[slot];
        if (!p) p = std::make_unique<Local<T>>();
        return static_cast<Local<T>&>(*p).value;
    }
    // The state of type T when it was made, else null.
    template <class T>
    const T* findLocal() const {
        const size_t slot = localSlot<T>();
        if (slot >= locals_.size() || !locals_[slot]) return nullptr;
        return &static_cast<const Local<T>&>(*locals_[slot]).value;
    }

    Clock& clock() { return clock_; }
    const Clock& clock() const { return clock_; }
    Random& random() { return random_; }

    // --- objects
    // A new empty, active root (or child of `parent`) in the running scene.
    Object& createObject(std::string name = "Object", Object* parent = nullptr);
    // Brings a tree built off-line (template copies, scene files) into the running scene:
    // creation and enable calls run for its active objects, parents first.
    Object& adopt(std::unique_ptr<Object> root, Object* parent = nullptr);
    // Adopts several roots at once: all of them exist before the first creation call.
    void adoptAll(std::vector<std::unique_ptr<Object>> roots);
    // Queued destruction: the object (with its children) goes at the end of the frame, or
    // after `delay` seconds of game time. Safe to call twice.
    void destroy(Object& o, float delay = 0);
    void destroy(Component& c);
    const std::vector<std::unique_ptr<Object>>& roots() const { return roots_; }
    size_t liveObjectCount() const { return byOrder_.size(); }

    // --- finding
    // An active object by name, or by a path of names from a root ("Canvas/Panel").
    Object* find(std::string_view nameOrPath) const;
    // Any live object (active or not) by path from a root.
    Object* findByPath(std::string_view path) const;
    // The active objects with `tag`, in scene order; cost follows the number tagged.
    std::vector<Object*> findWithTag(const std::string& tag) const;
    Object* findOneWithTag(const std::string& tag) const;
    // How many findWithTag would return, kept as objects come, go, switch and are re-tagged.
    size_t countWithTag(const std::string& tag) const;
    // Grows whenever a root object moves or is re-parented, or an object comes, goes, is
    // switched on or off, or is re-tagged: a spatial index of tagged roots built at one
    // value stays exact while the value holds.
    uint64_t layoutVersion() const { return layoutVersion_; }
    template <class T>
    T* findObjectOfType(bool includeInactive = false) const {
        for (auto& [order, o] : byOrder_) {
            if (!includeInactive && !o->activeInHierarchy()) continue;
            if (auto* t = o->template getComponent<T>()) return t;
        }
        return nullptr;
    }
    template <class T>
    std::vector<T*> findObjectsOfType(bool includeInactive = false) const {
        std::vector<T*> out;
        for (auto& [order, o] : byOrder_) {
            if (!includeInactive && !o->activeInHierarchy()) continue;
            for (T* t : o->template getComponents<T>()) out.push_back(t);
        }
        return out;
    }
    // Visits every live object in scene order.
    void forEachObject(const std::function<void(Object&)>& fn) const;

    // --- the frame
    void frame(float unscaledDelta);
    void addSystem(System* s);
    void removeSystem(System* s);
    // Adds a system the world itself owns (one a module makes for a bare world); it is
    // freed after the world's objects have been torn down.
    System& keepSystem(std::unique_ptr<System> s);
    template <class T>
    T* system() const {
        for (System* s : systems_)
            if (auto* t = dynamic_cast<T*>(s)) return t;
        return nullptr;
    }
    // Called by the physics system for each new trigger contact: every enabled
    // component on `receiver` gets onTriggerEnter(otherCollider).
    void dispatchTrigger(Object& receiver, Component& otherCollider);

    // --- sequences
    SequenceId startSequence(Component& owner, Sequence s);
    void stopSequence(SequenceId id);
    void stopSequencesOf(const Component& owner);
    size_t runningSequenceCount() const;

    // --- scenes
    // Destroys every object that does not survive scene loads, at once.
    void unloadScene();
    // Destroys every object, those that survive scene loads too, and every sequence, with
    // their callbacks: what an owner does before it frees the systems those callbacks use.
    void clear();
    // Tells the systems that a new scene's objects all exist (navigation bakes here).
    void notifySceneLoaded() {
        for (System* s : systems_) s->sceneLoaded();
    }
    // Runs `fn` at the end of this frame (scene loads). Later requests replace earlier ones.
    void atEndOfFrame(std::function<void()> fn) { endOfFrameAction_ = std::move(fn); }
    const std::string& activeSceneName() const { return sceneName_; }
    int activeSceneIndex() const { return sceneIndex_; }
    void setActiveScene(std::string name, int buildIndex) {
        sceneName_ = std::move(name);
        sceneIndex_ = buildIndex;
    }

    void requestQuit() { quit_ = true; }
    bool quitRequested() const { return quit_; }

private:
    friend class Object;
    friend class Component;
    struct SequenceRecord;
    struct LocalBase {
        virtual ~LocalBase() = default;
    };
    template <class T>
    struct Local : LocalBase {
        T value{};
    };
    class RunningScope;
    // Each type of per-world state has a slot number of its own, the same in every world.
    static size_t newLocalSlot();
    template <class T>
    static size_t localSlot() {
        static const size_t slot = newLocalSlot();
        return slot;
    }

    void bringToLife(Object& root);
    void settleActivity(Object& root);
    void attachTree(Object& o);
    void activateTree(Object& o);
    void awaken(Component& c);
    void enable(Component& c);
    void disable(Component& c);
    void componentAdded(Component& c);
    void objectActivityChanged(Object& o, bool nowActive);
    void retag(Object& o, const std::string& oldTag);
    // Counts `o` among its tag's live objects or not, as its activity and destruction say.
    void recountTag(Object& o);
    void flushDestroyed();
    void teardown(Object& o, std::vector<Component*>& dying);
    void runStarts();
    void runFixedSteps();
    // Sleepers are skipped on the every-frame list only. The physics-step list, where
    // thousands of units do the most, asks further ahead for each whole component and the
    // parts of its object that steps read.
    void runList(std::vector<Component*>& list, void (Component::*hook)(), bool skipSleepers = false,
                 bool wholeAhead = false);
    void updatesSlept() { sleepersInUpdateList_ = true; }
    void rejoinUpdates(Component& c);
    void dropSleepersFromUpdates();
    void resumeSequences(bool endOfFrame);
    bool resumeRecord(SequenceRecord& r);
    void armRecord(SequenceRecord& r);
    void pruneSequences();

    WorldNumber number_;
    Clock clock_;
    Random random_;
    double fixedAccumulator_ = 0;
    std::vector<std::unique_ptr<Object>> roots_;
    std::map<uint64_t, Object*> byOrder_;
    std::unordered_map<std::string, TaggedObjects> tags_;
    uint64_t nextOrder_ = 1;
    uint64_t layoutVersion_ = 0;

    std::vector<Component*> updateList_, lateList_, fixedList_, pendingStart_;
    bool sleepersInUpdateList_ = false;
    std::vector<Handle<Object>> destroyQueue_;
    std::vector<Handle<Component>> componentDestroyQueue_;
    std::multimap<double, Handle<Object>> delayedDestroy_;

    std::vector<std::unique_ptr<SequenceRecord>> sequences_;
    SequenceId nextSequenceId_ = 1;
    int resumingDepth_ = 0;

    std::vector<System*> systems_;
    std::vector<std::unique_ptr<System>> keptSystems_;
    std::function<void()> endOfFrameAction_;
    std::string sceneName_;
    int sceneIndex_ = -1;
    bool quit_ = false;
    std::vector<std::unique_ptr<LocalBase>> locals_;  // by slot
};

inline World& world() { return World::current(); }
inline const Clock& gameClock() { return World::current().clock(); }
inline Random& random() { return World::current().random(); }

}  // namespace engine
