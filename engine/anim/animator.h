#pragma once
// The Animator component: plays an AnimatorController on its object's hierarchy.
//
//   { "type": "Animator", "controller": "Knight/Knight controller", "speed": 1 }
//
// Parameters are set by name; an unknown name writes one warning line and is ignored.
// Values set while the object is inactive are kept. Animators advance in the animate
// phase of the frame (AnimationSystem), on scaled game time.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/animator_controller.h"
#include "engine/anim/parameter_values.h"
#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/object.h"

namespace engine {
class Animatable;
}

namespace engine::anim {

class AnimationSystem;

// The state playing on layer 0. `name` points into the controller.
struct AnimatorStateInfo {
    std::string_view name;
    // Passes of the state so far: 1.5 is halfway through the second loop. Past 1 for a
    // clip that does not loop, which then holds its last pose.
    float normalizedTime = 0;
    float length = 0;  // seconds of the state's clip (1 for a state without one)
    float speed = 1;
    // Advance on real time, so that the animation plays while the game is paused (menus).
    bool unscaledTime = false;
    bool isName(std::string_view n) const { return !name.empty() && name == n; }
};

// A parameter named once and looked up in a controller once: code that reads or writes
// the same parameter every step keeps one of these instead of its name.
class AnimatorParameterId {
public:
    explicit AnimatorParameterId(std::string name) : name_(std::move(name)) {}
    const std::string& name() const { return name_; }

private:
    friend class Animator;
    std::string name_;
    mutable const AnimatorController* for_ = nullptr;  // the controller `index_` belongs to
    mutable int index_ = -1;
};

// Aligned so that what advance() reads, the members up to the inline parameter values,
// takes the component's first three cache lines.
class alignas(64) Animator final : public Component {
public:
    std::shared_ptr<const AnimatorController> controller;
    float speed = 1;
    // Advance on real time, so that the animation plays while the game is paused (menus).
    bool unscaledTime = false;

    Animator();
    ~Animator() override;

    // --- parameters
    void setBool(std::string_view name, bool value);
    bool getBool(std::string_view name) const;
    void setBool(const AnimatorParameterId& p, bool value);
    bool getBool(const AnimatorParameterId& p) const;
    void setTrigger(std::string_view name);
    void resetTrigger(std::string_view name);
    void setInteger(std::string_view name, int value);
    int getInteger(std::string_view name) const;
    void setFloat(std::string_view name, float value);
    float getFloat(std::string_view name) const;
    bool hasParameter(std::string_view name) const;

    // --- states
    // Jumps to the state at its time 0 at once, cutting any blend. False (with one
    // warning line) when the controller has no such state.
    bool play(std::string_view stateName);
    AnimatorStateInfo currentState() const;
    // The state being faded out while a transition blends; empty otherwise.
    AnimatorStateInfo previousState() const;
    bool isInTransition() const { return previous_.state >= 0; }
    // Binds the clips' targets again on the next advance (after the hierarchy changed).
    void rebind() { bound_ = false; }

    // Advances by `dt` seconds of scaled game time, fires events, takes transitions and
    // writes the pose. Called by AnimationSystem.
    void advance(float dt);
    void onEnable() override;
    static void reflect(TypeBuilder<Animator>& t);

private:
    friend class AnimationSystem;
    // What AnimationSystem asks for ahead of advance() (detail/animator_prefetch.h).
    [[gnu::always_inline]] inline void prefetchFrameState() const;
    [[gnu::always_inline]] inline void prefetchPoseTargets(int round) const;
    struct Playing {
        int state = -1;
        double time = 0;  // seconds into the state, counting every loop
    };
    struct Target {
        Handle<Object> object;
        Handle<Component> component;
        Animatable* animatable = nullptr;  // valid while `component` is alive
        bool missing = false;  // not found: tried again at the next change of state
    };
    enum class EventOutcome { Go, StateChanged, Stop };

    // Parameters and the first state, for the controller now set.
    bool prepare();
    void bind();
    bool resolve(size_t channel);
    Object* targetObject(size_t channel);
    void retryMissing();
    int parameterFor(std::string_view name, ParameterType type, const char* what) const;
    int parameterFor(const AnimatorParameterId& p, ParameterType type, const char* what) const;
    void enterState(int state, float blendDuration);
    void takeTransition(const AnimatorTransition& t);
    bool conditionsHold(const AnimatorTransition& t) const;
    bool exitTimeReached(const AnimatorTransition& t, double prevTime, double time) const;
    bool evaluateTransitions(double prevTime, double time);
    EventOutcome fireEvents(const AnimationClip& clip, double from, double to);
    EventOutcome fireEvent(const AnimationEvent& ev, const AnimationClip& clip);
    void applyPose();
    void readSnapshot();
    void write(size_t channel, CurveProperty kind, const float* v);
    void writeProperty(size_t channel, const float* v);
    AnimatorStateInfo infoOf(const Playing& p) const;
    // Registered methods (buttons, the driver, animation events).
    void playNamed(const std::string& s) { play(s); }
    void setTriggerNamed(const std::string& s) { setTrigger(s); }
    void resetTriggerNamed(const std::string& s) { resetTrigger(s); }

    // What every frame reads comes first, close together.
    const AnimatorController* prepared_ = nullptr;
    Playing current_, previous_;
    float blend_ = 1, blendDuration_ = 0;
    uint32_t stateSerial_ = 0;  // grows at every change of state
    bool bound_ = false;
    bool poseDirty_ = true;
    bool snapshotPending_ = false;  // a blend began while no pose was written
    bool anyMissing_ = false;  // some target was not found
    mutable bool warnedNoController_ = false;
    ParameterValues values_;
    AnimationSystem* system_ = nullptr;  // the world's animation system, once known to it
    size_t listIndex_ = 0;               // place in the system's list
    std::shared_ptr<const AnimatorController> preparedRef_;  // keeps prepared_ alive
    std::shared_ptr<const AnimatorController> refused_;      // not playable (see prepare)
    std::vector<Target> targets_;  // one per controller channel
    // Blend work space, 4 floats per channel; sized when binding.
    std::vector<float> snapshot_, fromValues_, toValues_;
    std::vector<uint8_t> fromHas_, toHas_;
};

}  // namespace engine::anim
