#pragma once
// Components: the behaviour attached to scene objects. The world calls the hooks at
// fixed points of the frame; a type only pays for the hooks it overrides.
#include <cstdint>
#include <string>
#include <type_traits>
#include <typeinfo>

#include "engine/core/handle.h"
#include "engine/core/sequence.h"

namespace engine {

class Object;
class World;
struct TypeInfo;

enum Hook : uint32_t {
    HookUpdate = 1u << 0,
    HookLateUpdate = 1u << 1,
    HookFixedUpdate = 1u << 2,
};
// Above the hooks, the mask carries the component's size in cache lines (at most 255), so
// that the world's walks can ask for a whole component ahead of its step.
inline constexpr int kHookLinesShift = 8;

class Component : public Tracked {
public:
    Component() = default;
    ~Component() override = default;

    Object& object() const { return *object_; }
    // The world this component runs in: its object's, or, for one not yet in a live scene
    // (a template being built), the world being built for.
    World& world() const;
    bool enabled() const { return enabled_; }
    void setEnabled(bool on);
    // Enabled, on an object active in the hierarchy, in a live scene.
    bool isActiveAndEnabled() const;
    bool started() const { return started_; }
    bool awoken() const { return awoken_; }
    bool destroyQueued() const { return destroyQueued_; }
    // The registered type of this component, or null when its type was never registered.
    const TypeInfo* typeInfo() const;
    std::string typeName() const;

    template <class T>
    T* getComponent() const;

    SequenceId startSequence(Sequence s);
    void stopSequence(SequenceId id);
    void stopAllSequences();

    // A component with nothing to do for a while leaves the every-frame list until it
    // wakes again, so that thousands of idle ones cost the frame nothing. It keeps its
    // place in the other lists.
    void sleepUpdates();
    void wakeUpdates();
    bool updatesAsleep() const { return updatesAsleep_; }

    // Hooks the world calls. Override what the component needs.
    virtual void awake() {}        // creation: once, when first on an active object in a live scene
    virtual void onEnable() {}
    virtual void onDisable() {}
    virtual void start() {}        // first frame: once, before the first physics step and every-frame call
    virtual void update() {}       // every frame
    virtual void lateUpdate() {}   // after every frame's updates, sequences and animators
    virtual void fixedUpdate() {}  // every physics step
    virtual void onTriggerEnter(Component& /*otherCollider*/) {}
    virtual void onDestroy() {}

private:
    friend class Object;
    friend class World;
    Object* object_ = nullptr;
    uint32_t hooks_ = 0;
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool enableCalled_ = false;  // onEnable ran and onDisable has not
    bool destroyQueued_ = false;
    bool updatesAsleep_ = false;
    bool inUpdateList_ = false;  // asleep ones leave the list after its walk
};

// `c` as a T, or null. A final T is known by the component's exact type, which costs a
// comparison where a cast walks the class tree: looking through every part of thousands of
// units for their effects and animators is mostly such casts.
template <class T>
T* componentAs(Component* c) {
    if constexpr (std::is_final_v<T>)
        return typeid(*c) == typeid(T) ? static_cast<T*>(c) : nullptr;
    else
        return dynamic_cast<T*>(c);
}

// Which hooks T overrides; computed at compile time from where the hook is declared.
template <class T>
constexpr uint32_t hookMaskOf() {
    uint32_t m = 0;
    if constexpr (!std::is_same_v<decltype(&T::update), void (Component::*)()>) m |= HookUpdate;
    if constexpr (!std::is_same_v<decltype(&T::lateUpdate), void (Component::*)()>) m |= HookLateUpdate;
    if constexpr (!std::is_same_v<decltype(&T::fixedUpdate), void (Component::*)()>) m |= HookFixedUpdate;
    constexpr size_t lines = (sizeof(T) + 63) / 64;
    m |= static_cast<uint32_t>(lines < 255 ? lines : 255) << kHookLinesShift;
    return m;
}

}  // namespace engine
