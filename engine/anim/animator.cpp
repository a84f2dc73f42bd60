#include "engine/anim/animator.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

#include "engine/anim/animation_system.h"
#include "engine/content/registry.h"
#include "engine/core/log.h"
#include "engine/core/detail/prefetch.h"
#include "engine/core/world.h"

namespace engine::anim {

Animator::Animator() = default;
Animator::~Animator() {
    // The system holds a plain pointer to this animator. remove() nulls the entry instead of
    // erasing it, so a walk in progress keeps its indexes.
    if (system_) system_->remove(*this);
}

// ---------------------------------------------------------------- set-up

namespace {
// Whether link() has matched this controller to its clips: a state with a clip needs one channel
// number per curve. States without a clip pass.
bool usable(const AnimatorController& c) {
    if (c.states.empty() || c.defaultState < 0 || c.defaultState >= static_cast<int>(c.states.size())) return false;
    for (const AnimatorState& s : c.states)
        if (s.clip && s.channelOfCurve.size() != s.clip->curves.size()) return false;
    return true;
}
}  // namespace

// Cheap when nothing changed, so it can be called before every use. On a new controller it drops
// the blend and the binding, rebuilds the parameter values and starts the default state at time 0.
bool Animator::prepare() {
    // Also the way out when no controller is set: both pointers are null and the result is false.
    if (controller.get() == prepared_) return prepared_ != nullptr;
    if (controller && controller == refused_) return false;
    prepared_ = controller.get();
    // Owning the prepared controller keeps its address from being reused, so the pointer
    // comparison above cannot mistake a new controller for the old one.
    preparedRef_ = controller;
    bound_ = false;
    previous_ = {};
    blend_ = 1;
    if (prepared_ && !usable(*prepared_)) {
        if (prepared_->firstWarning("unusable"))
            log::error(fmt::format("Animator on \"{}\": controller \"{}\" has no states or was built without link()",
                                   object().path(), prepared_->contentPath()));
        prepared_ = nullptr;  // stays refused until another controller is set
        refused_ = controller;
    }
    if (!prepared_) {
        values_.clear();
        current_ = {};
        return false;
    }
    // Values are found by the parameter's place in the controller, so they cannot outlive a change
    // of controller.
    values_.reset(prepared_->parameters);
    current_ = {prepared_->defaultState, 0};
    ++stateSerial_;
    poseDirty_ = true;
    return true;
}

// Joins the system once and stays in its list while disabled, where the walk skips it.
void Animator::onEnable() {
    prepare();
    if (system_) return;
    if (World* w = object().world())
        if (auto* sys = w->system<AnimationSystem>()) sys->add(*this);
}

// ---------------------------------------------------------------- parameters

int Animator::parameterFor(std::string_view name, ParameterType type, const char* what) const {
    // Getters may be the first to meet a new controller, so even const calls have to prepare it.
    auto* self = const_cast<Animator*>(this);
    if (!self->prepare()) {
        if (!warnedNoController_) {
            warnedNoController_ = true;
            log::warning(fmt::format("Animator on \"{}\" has no controller: {} \"{}\" ignored", object().path(), what, name));
        }
        return -1;
    }
    const int i = prepared_->parameterIndex(name);
    if (i < 0) {
        // The record of warnings is in the controller, so many animators sharing it write one line
        // per unknown name.
        if (prepared_->firstWarning(fmt::format("parameter {}", name)))
            log::warning(fmt::format("Animator on \"{}\": controller \"{}\" has no parameter \"{}\"", object().path(),
                                     prepared_->contentPath(), name));
        return -1;
    }
    const ParameterType actual = prepared_->parameters[i].type;
    // Types must match exactly: getBool() on a trigger gives false, although both keep their value
    // in `b`.
    if (actual != type) {
        if (prepared_->firstWarning(fmt::format("type {} {}", name, parameterTypeName(type))))
            log::warning(fmt::format("Animator on \"{}\": parameter \"{}\" of controller \"{}\" is a {}, not a {}",
                                     object().path(), name, prepared_->contentPath(), parameterTypeName(actual),
                                     parameterTypeName(type)));
        return -1;
    }
    return i;
}

int Animator::parameterFor(const AnimatorParameterId& p, ParameterType type, const char* what) const {
    // The stored index may be -1, so an unknown name is not searched again either. Comparing
    // `controller` as well catches one that was set but not yet prepared.
    if (prepared_ && p.for_ == prepared_ && controller.get() == prepared_) return p.index_;
    const int i = parameterFor(p.name_, type, what);
    if (prepared_) {
        p.for_ = prepared_;
        p.index_ = i;
    }
    return i;
}

void Animator::setBool(const AnimatorParameterId& p, bool value) {
    if (int i = parameterFor(p, ParameterType::Bool, "bool"); i >= 0) values_[i].b = value;
}
bool Animator::getBool(const AnimatorParameterId& p) const {
    const int i = parameterFor(p, ParameterType::Bool, "bool");
    return i >= 0 && values_[i].b;
}

void Animator::setBool(std::string_view name, bool value) {
    if (int i = parameterFor(name, ParameterType::Bool, "bool"); i >= 0) values_[i].b = value;
}
bool Animator::getBool(std::string_view name) const {
    const int i = parameterFor(name, ParameterType::Bool, "bool");
    return i >= 0 && values_[i].b;
}
void Animator::setTrigger(std::string_view name) {
    // The trigger stays set until a transition that names it is taken or resetTrigger() is called.
    // Setting it twice before that counts once.
    if (int i = parameterFor(name, ParameterType::Trigger, "trigger"); i >= 0) values_[i].b = true;
}
void Animator::resetTrigger(std::string_view name) {
    if (int i = parameterFor(name, ParameterType::Trigger, "trigger"); i >= 0) values_[i].b = false;
}
void Animator::setInteger(std::string_view name, int value) {
    if (int i = parameterFor(name, ParameterType::Int, "int"); i >= 0) values_[i].i = value;
}
int Animator::getInteger(std::string_view name) const {
    const int i = parameterFor(name, ParameterType::Int, "int");
    return i >= 0 ? values_[i].i : 0;
}
void Animator::setFloat(std::string_view name, float value) {
    if (int i = parameterFor(name, ParameterType::Float, "float"); i >= 0) values_[i].f = value;
}
float Animator::getFloat(std::string_view name) const {
    const int i = parameterFor(name, ParameterType::Float, "float");
    return i >= 0 ? values_[i].f : 0.f;
}
bool Animator::hasParameter(std::string_view name) const {
    // Asks the controller directly, so a missing name writes no warning.
    return controller && controller->parameterIndex(name) >= 0;
}

// ---------------------------------------------------------------- states

bool Animator::play(std::string_view stateName) {
    if (!prepare()) {
        if (!warnedNoController_) {
            warnedNoController_ = true;
            log::warning(fmt::format("Animator on \"{}\" has no controller: state \"{}\" not played", object().path(), stateName));
        }
        return false;
    }
    const int s = prepared_->stateIndex(stateName);
    if (s < 0) {
        if (prepared_->firstWarning(fmt::format("state {}", stateName)))
            log::warning(fmt::format("Animator on \"{}\": controller \"{}\" has no state \"{}\"", object().path(),
                                     prepared_->contentPath(), stateName));
        return false;
    }
    // A duration of 0 rules out a blend. The state starts over even if it is already playing, and
    // its pose is written by the next advance(), also when the animator is held.
    enterState(s, 0);
    return true;
}

AnimatorStateInfo Animator::infoOf(const Playing& p) const {
    if (!prepared_ || p.state < 0) return {};
    const AnimatorState& s = prepared_->states[p.state];
    const float len = s.length();
    // A time of 3 s in a 2 s state gives 1.5.
    return {s.name, static_cast<float>(p.time / len), len, s.speed};
}

AnimatorStateInfo Animator::currentState() const {
    // Lets a query made before the first frame answer with the default state.
    const_cast<Animator*>(this)->prepare();
    return infoOf(current_);
}

AnimatorStateInfo Animator::previousState() const { return infoOf(previous_); }

// A blend needs a duration and a state to leave. If one is already running, the state being faded
// in becomes the one faded out, and the older one is dropped.
void Animator::enterState(int state, float blendDuration) {
    if (blendDuration > 0 && current_.state >= 0) {
        // Reading the snapshot needs the targets and the work space that binding sets up.
        if (!bound_) bind();
        // With no pose written (headless battles) the limbs hold still, so the pose the
        // blend starts from is read only once a pose is written again.
        const World* w = object().world();
        snapshotPending_ = w && !poseWriting(*w);
        if (!snapshotPending_) readSnapshot();
        // The outgoing state keeps its time, and advance() moves it on during the blend.
        previous_ = current_;
        blend_ = 0;
        blendDuration_ = blendDuration;
    } else {
        previous_ = {};
        blend_ = 1;
    }
    current_ = {state, 0};
    ++stateSerial_;
    poseDirty_ = true;
    retryMissing();
}
// All conditions must hold; an empty list does.
bool Animator::conditionsHold(const AnimatorTransition& t) const {
    for (const AnimatorCondition& c : t.conditions) {
        const ParameterValue& v = values_[c.parameter];
        // Integers are compared as integers, since a float cannot tell 16777217 from 16777216.
        const bool isInt = prepared_->parameters[c.parameter].type == ParameterType::Int;
        bool ok = false;
        switch (c.op) {
            case ConditionOp::IsTrue: ok = v.b; break;
            case ConditionOp::IsFalse: ok = !v.b; break;
            case ConditionOp::Greater: ok = isInt ? v.i > c.intThreshold : v.f > c.threshold; break;
            case ConditionOp::Less: ok = isInt ? v.i < c.intThreshold : v.f < c.threshold; break;
            case ConditionOp::Equals: ok = isInt ? v.i == c.intThreshold : v.f == c.threshold; break;
        }
        if (!ok) return false;
    }
    return true;
}

bool Animator::exitTimeReached(const AnimatorTransition& t, double prevTime, double time) const {
    if (!t.hasExitTime) return true;
    const AnimatorState& s = prepared_->states[current_.state];
    const double len = s.length();
    // With a looping state of 2 s and an exit time of 0.75, a step from 1.4 s to 1.6 s gives
    // floor(0.05) = 0 over floor(-0.05) = -1, so the exit is reached. The next step stays at 0 and
    // does not reach it until 3.5 s.
    const double e = t.exitTime, before = prevTime / len, now = time / len;
    // Below 1 on a looping state, the exit comes at that point of every pass; otherwise
    // it stays open once reached.
    if (s.loops() && e < 1) return std::floor(now - e) > std::floor(before - e);
    return now >= e;
}

// Uses up just the triggers this transition names; others stay set for later ones.
void Animator::takeTransition(const AnimatorTransition& t) {
    for (const AnimatorCondition& c : t.conditions)
        if (prepared_->parameters[c.parameter].type == ParameterType::Trigger) values_[c.parameter].b = false;
    enterState(t.to, t.duration);
}

// The first match in list order wins, any-state transitions before the state's own. Exit times are
// measured on the current state in both lists.
bool Animator::evaluateTransitions(double prevTime, double time) {
    for (int i : prepared_->anyStateTransitions) {
        const AnimatorTransition& t = prepared_->transitions[i];
        // Otherwise a bool that stays true would restart the state on every frame.
        if (t.to == current_.state && !t.canTransitionToSelf) continue;
        if (conditionsHold(t) && exitTimeReached(t, prevTime, time)) {
            takeTransition(t);
            return true;
        }
    }
    // A blend runs to its end before the state's own transitions are looked at.
    if (previous_.state >= 0) return false;
    for (int i : prepared_->states[current_.state].transitions) {
        const AnimatorTransition& t = prepared_->transitions[i];
        if (conditionsHold(t) && exitTimeReached(t, prevTime, time)) {
            takeTransition(t);
            return true;
        }
    }
    return false;
}
// ---------------------------------------------------------------- the frame

void Animator::advance(float dt) {
    if (!prepare()) return;
    if (!bound_) bind();
    const float step = dt * std::max(speed, 0.f);
    // Written this way round so that a NaN step counts as held too. While held, no event fires and
    // no transition is taken, so a trigger waits.
    if (!(step > 0)) {
        // Held: only a pose asked for by play() or a new binding is written.
        if (poseDirty_) applyPose();
        return;
    }
    const AnimatorState& state = prepared_->states[current_.state];
    const double before = current_.time;
    current_.time += static_cast<double>(step) * state.speed;
    if (previous_.state >= 0) {
        previous_.time += static_cast<double>(step) * prepared_->states[previous_.state].speed;
        // Blending follows the animator's speed, not the state's. With a duration of 0.25 and
        // steps of 0.1, blend_ goes 0.4, 0.8, 1.2 and ends on the third step, in time for the
        // state's own transitions to be looked at below.
        blend_ += step / blendDuration_;
        if (blend_ >= 1) {
            previous_ = {};
            blend_ = 1;
        }
    }
    // Targets not found are looked for again at each new pass of the state.
    if (anyMissing_ && std::floor(before / state.length()) != std::floor(current_.time / state.length())) retryMissing();
    if (state.clip && !state.clip->events.empty()) {
        // Keep the clip alive through calls that may change the controller.
        const std::shared_ptr<const AnimatorController> keep = preparedRef_;
        switch (fireEvents(*state.clip, before, current_.time)) {
            case EventOutcome::Go: break;
            case EventOutcome::StateChanged:
                // The called method may have cleared bound_ through rebind() or a new controller,
                // and the pose needs targets. The new state shows its start for this frame, and
                // transitions wait for the next.
                if (!bound_) bind();
                applyPose();
                return;
            case EventOutcome::Stop: return;  // `this` may be on its way out
        }
        if (controller.get() != prepared_) return;  // changed by an event: starts afresh next frame
    }
    // Comes after the events, so a trigger set by one can take effect in the same frame, and
    // before the pose, which then belongs to the state just entered.
    evaluateTransitions(before, current_.time);
    applyPose();
}
// ---------------------------------------------------------------- registry

void Animator::reflect(TypeBuilder<Animator>& t) {
    t.field("controller", &Animator::controller)
        .field("speed", &Animator::speed)
        .field("unscaledTime", &Animator::unscaledTime)
        .method("play", &Animator::playNamed)
        .method("setTrigger", &Animator::setTriggerNamed)
        .method("resetTrigger", &Animator::resetTriggerNamed);
    // The state playing, for dumps and the driver's checks; content cannot set it.
    FieldInfo state;
    state.name = "state";
    state.load = [](void*, const Json&, LoadContext& ctx) {
        ctx.error("the state is read-only: use the controller's \"defaultState\"");
        return false;
    };
    state.save = [](const void* o) { return Json(std::string(static_cast<const Animator*>(o)->currentState().name)); };
    // Copying does nothing, so the state played by the source is not carried over to the copy.
    state.copy = [](const void*, void*, const CopyContext&) {};
    t.info().fields.push_back(std::move(state));
}

}  // namespace engine::anim
