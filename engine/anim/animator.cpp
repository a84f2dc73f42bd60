#include "engine/anim/animator.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

#include "engine/anim/animation_system.h"
#include "engine/content/registry.h"
#include "engine/core/animatable.h"
#include "engine/core/log.h"
#include "engine/core/world.h"

namespace engine::anim {

namespace {
// A very long frame on a very short looping clip fires the events of at most this many
// passes (the latest ones).
constexpr long long kMaxEventLoops = 256;

// Handles of the components an event is sent to, gathered before the first call so that
// components added or removed by a call do not disturb the walk.
std::vector<Handle<Component>>& eventReceivers() {
    static std::vector<Handle<Component>> list;
    return list;
}
}  // namespace

Animator::Animator() = default;
Animator::~Animator() = default;

// ---------------------------------------------------------------- set-up

bool Animator::prepare() {
    if (controller.get() == prepared_) return prepared_ != nullptr;
    prepared_ = controller.get();
    preparedRef_ = controller;
    bound_ = false;
    previous_ = {};
    blend_ = 1;
    if (!prepared_) {
        values_.clear();
        current_ = {};
        return false;
    }
    values_.resize(prepared_->parameters.size());
    for (size_t i = 0; i < values_.size(); ++i) values_[i] = prepared_->parameters[i].defaultValue;
    current_ = {prepared_->defaultState, 0};
    ++stateSerial_;
    poseDirty_ = true;
    return true;
}

void Animator::bind() {
    bound_ = true;
    const size_t n = prepared_->channels.size();
    targets_.assign(n, Target{});
    snapshot_.assign(n * 4, 0.f);
    fromValues_.assign(n * 4, 0.f);
    toValues_.assign(n * 4, 0.f);
    fromHas_.assign(n, 0);
    toHas_.assign(n, 0);
    anyMissing_ = false;
    for (size_t ch = 0; ch < n; ++ch) resolve(ch);
    poseDirty_ = true;
}

bool Animator::resolve(size_t ch) {
    Target& tg = targets_[ch];
    const CurveTarget& c = prepared_->channels[ch];
    tg = Target{};
    tg.resolved = true;
    tg.missing = true;
    anyMissing_ = true;
    Object* o = c.path.empty() ? &object() : object().findChild(c.path);
    if (!o || o->destroyQueued()) {
        if (prepared_->firstWarning(fmt::format("path {}", ch)))
            log::warning(fmt::format("Animator on \"{}\": no child \"{}\" for the curves of controller \"{}\"",
                                     object().path(), c.path, prepared_->contentPath()));
        return false;
    }
    if (c.kind != CurveProperty::Component) {
        tg.object = o;
        tg.missing = false;
        return true;
    }
    for (auto& comp : o->components()) {
        if (comp->destroyQueued()) continue;
        const TypeInfo* type = comp->typeInfo();
        if (!type || type->name != c.componentType) continue;
        if (auto* a = dynamic_cast<Animatable*>(comp.get())) {
            tg.component = comp.get();
            tg.animatable = a;
            tg.missing = false;
            return true;
        }
    }
    if (prepared_->firstWarning(fmt::format("component {}", ch)))
        log::warning(fmt::format("Animator on \"{}\": \"{}\" has no {} whose \"{}\" can be animated (controller \"{}\")",
                                 object().path(), o->path(), c.componentType, c.componentProperty,
                                 prepared_->contentPath()));
    return false;
}

Object* Animator::targetObject(size_t ch) {
    Target& tg = targets_[ch];
    if (Object* o = tg.object.get()) return o;
    // Destroyed since it was bound: look for it again, once per change of state.
    if (tg.missing || !resolve(ch)) return nullptr;
    return tg.object.get();
}

void Animator::onEnable() {
    prepare();
    if (listed_) return;
    if (World* w = object().world())
        if (auto* sys = w->system<AnimationSystem>()) sys->add(*this);
}

// ---------------------------------------------------------------- parameters

int Animator::parameterFor(std::string_view name, ParameterType type, const char* what) const {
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
        if (prepared_->firstWarning(fmt::format("parameter {}", name)))
            log::warning(fmt::format("Animator on \"{}\": controller \"{}\" has no parameter \"{}\"", object().path(),
                                     prepared_->contentPath(), name));
        return -1;
    }
    const ParameterType actual = prepared_->parameters[i].type;
    if (actual != type) {
        if (prepared_->firstWarning(fmt::format("type {} {}", name, parameterTypeName(type))))
            log::warning(fmt::format("Animator on \"{}\": parameter \"{}\" of controller \"{}\" is a {}, not a {}",
                                     object().path(), name, prepared_->contentPath(), parameterTypeName(actual),
                                     parameterTypeName(type)));
        return -1;
    }
    return i;
}

void Animator::setBool(std::string_view name, bool value) {
    if (int i = parameterFor(name, ParameterType::Bool, "bool"); i >= 0) values_[i].b = value;
}
bool Animator::getBool(std::string_view name) const {
    const int i = parameterFor(name, ParameterType::Bool, "bool");
    return i >= 0 && values_[i].b;
}
void Animator::setTrigger(std::string_view name) {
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
    enterState(s, 0);
    return true;
}

AnimatorStateInfo Animator::infoOf(const Playing& p) const {
    if (!prepared_ || p.state < 0) return {};
    const AnimatorState& s = prepared_->states[p.state];
    const float len = s.length();
    return {s.name, static_cast<float>(p.time / len), len, s.speed};
}

AnimatorStateInfo Animator::currentState() const {
    const_cast<Animator*>(this)->prepare();
    return infoOf(current_);
}

AnimatorStateInfo Animator::previousState() const { return infoOf(previous_); }

void Animator::enterState(int state, float blendDuration) {
    if (blendDuration > 0 && current_.state >= 0) {
        if (!bound_) bind();
        readSnapshot();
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

void Animator::retryMissing() {
    if (!anyMissing_) return;
    anyMissing_ = false;
    for (Target& t : targets_) t.missing = false;
}

bool Animator::conditionsHold(const AnimatorTransition& t) const {
    for (const AnimatorCondition& c : t.conditions) {
        const ParameterValue& v = values_[c.parameter];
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
    const double e = t.exitTime, before = prevTime / len, now = time / len;
    // Below 1 on a looping state, the exit comes at that point of every pass; otherwise
    // it stays open once reached.
    if (s.loops() && e < 1) return std::floor(now - e) > std::floor(before - e);
    return now >= e;
}

void Animator::takeTransition(const AnimatorTransition& t) {
    for (const AnimatorCondition& c : t.conditions)
        if (prepared_->parameters[c.parameter].type == ParameterType::Trigger) values_[c.parameter].b = false;
    enterState(t.to, t.duration);
}

bool Animator::evaluateTransitions(double prevTime, double time) {
    for (int i : prepared_->anyStateTransitions) {
        const AnimatorTransition& t = prepared_->transitions[i];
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

// ---------------------------------------------------------------- events

Animator::EventOutcome Animator::fireEvents(const AnimationClip& clip, double from, double to) {
    const double len = clip.length;
    if (!clip.loop) {
        for (const AnimationEvent& ev : clip.events) {
            if (ev.time < from) continue;
            if (ev.time >= to) break;
            if (EventOutcome o = fireEvent(ev, clip); o != EventOutcome::Go) return o;
        }
        return EventOutcome::Go;
    }
    long long first = static_cast<long long>(std::floor(from / len));
    const long long last = static_cast<long long>(std::floor(to / len));
    first = std::max(first, last - kMaxEventLoops);
    for (long long pass = first; pass <= last; ++pass) {
        const double base = static_cast<double>(pass) * len;
        for (const AnimationEvent& ev : clip.events) {
            const double at = base + ev.time;
            if (at < from) continue;
            if (at >= to) break;
            if (EventOutcome o = fireEvent(ev, clip); o != EventOutcome::Go) return o;
        }
    }
    return EventOutcome::Go;
}

Animator::EventOutcome Animator::fireEvent(const AnimationEvent& ev, const AnimationClip& clip) {
    const Handle<Animator> self(this);
    const uint32_t serial = stateSerial_;
    auto& receivers = eventReceivers();
    const size_t begin = receivers.size();  // calls may animate other objects' events in turn
    for (auto& c : object().components()) receivers.emplace_back(c.get());
    const size_t end = receivers.size();
    bool received = false;
    EventOutcome outcome = EventOutcome::Go;
    for (size_t i = begin; i < end; ++i) {
        Component* c = receivers[i].get();
        if (!c || c->destroyQueued()) continue;
        const TypeInfo* type = c->typeInfo();
        if (!type || !type->method(ev.function)) continue;
        received = true;
        std::string why;
        if (!registry().invoke(*c, ev.function, ev.argument, &why) && !ev.warned) {
            ev.warned = true;
            log::warning(fmt::format("Animator on \"{}\": event \"{}\" of clip \"{}\": {}", object().path(), ev.function,
                                     clip.contentPath(), why));
        }
        // The call may have destroyed the object or switched the animator off or to
        // another state.
        Animator* a = self.get();
        if (!a || !a->isActiveAndEnabled() || a->object().destroyQueued()) {
            outcome = EventOutcome::Stop;
            break;
        }
        if (a->stateSerial_ != serial) {
            outcome = EventOutcome::StateChanged;
            break;
        }
    }
    receivers.resize(begin);
    if (!received && outcome == EventOutcome::Go && !ev.warned) {
        ev.warned = true;
        log::warning(fmt::format("Animator on \"{}\": event \"{}\" of clip \"{}\" at {:.2f} s: no component has a method \"{}\"",
                                 object().path(), ev.function, clip.contentPath(), ev.time, ev.function));
    }
    return outcome;
}

// ---------------------------------------------------------------- the frame

void Animator::advance(float dt) {
    if (!prepare()) return;
    if (!bound_) bind();
    const float step = dt * std::max(speed, 0.f);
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
                if (!bound_) bind();
                applyPose();
                return;
            case EventOutcome::Stop: return;  // `this` may be on its way out
        }
        if (controller.get() != prepared_) return;  // changed by an event: starts afresh next frame
    }
    evaluateTransitions(before, current_.time);
    applyPose();
}

void Animator::readSnapshot() {
    for (size_t ch = 0; ch < targets_.size(); ++ch) {
        const CurveTarget& c = prepared_->channels[ch];
        if (c.kind == CurveProperty::Component) continue;
        Object* o = targetObject(ch);
        if (!o) continue;
        float* s = &snapshot_[ch * 4];
        if (c.kind == CurveProperty::LocalRotation) {
            const Quat q = o->localRotation();
            s[0] = q.w, s[1] = q.x, s[2] = q.y, s[3] = q.z;
        } else {
            const Vec3 v = c.kind == CurveProperty::LocalPosition ? o->localPosition() : o->localScale();
            s[0] = v.x, s[1] = v.y, s[2] = v.z;
        }
    }
}

void Animator::write(size_t ch, const float* v) {
    const CurveTarget& c = prepared_->channels[ch];
    if (c.kind == CurveProperty::Component) {
        Target& tg = targets_[ch];
        if (!tg.component.get() && (tg.missing || !resolve(ch))) return;
        if (!tg.animatable->setAnimatedProperty(c.componentProperty, v, c.width)) {
            if (prepared_->firstWarning(fmt::format("property {}", ch)))
                log::warning(fmt::format("Animator on \"{}\": {} refuses the property \"{}\" (controller \"{}\")",
                                         object().path(), c.componentType, c.componentProperty, prepared_->contentPath()));
            tg.missing = true;
            tg.component.reset();
        }
        return;
    }
    Object* o = targetObject(ch);
    if (!o) return;
    switch (c.kind) {
        case CurveProperty::LocalPosition: {
            const Vec3 p(v[0], v[1], v[2]);
            if (o->localPosition() != p) o->setLocalPosition(p);
            break;
        }
        case CurveProperty::LocalRotation: {
            const Quat q(v[0], v[1], v[2], v[3]);
            if (o->localRotation() != q) o->setLocalRotation(q);
            break;
        }
        case CurveProperty::LocalScale: {
            const Vec3 s(v[0], v[1], v[2]);
            if (o->localScale() != s) o->setLocalScale(s);
            break;
        }
        case CurveProperty::Component: break;
    }
}

void Animator::applyPose() {
    poseDirty_ = false;
    const AnimatorState& cur = prepared_->states[current_.state];
    float v[4];
    if (previous_.state < 0) {
        if (!cur.clip) return;
        const float t = cur.clip->clipTime(current_.time);
        const auto& curves = cur.clip->curves;
        for (size_t i = 0; i < curves.size(); ++i) {
            curves[i].sample(t, v);
            write(cur.channelOfCurve[i], v);
        }
        return;
    }
    // Blending: each transform target goes from the faded-out state's value (or its pose
    // when the blend began) to the new state's value (or, again, that pose).
    std::fill(fromHas_.begin(), fromHas_.end(), 0);
    std::fill(toHas_.begin(), toHas_.end(), 0);
    const auto& channels = prepared_->channels;
    const AnimatorState& prev = prepared_->states[previous_.state];
    if (prev.clip) {
        const float t = prev.clip->clipTime(previous_.time);
        for (size_t i = 0; i < prev.clip->curves.size(); ++i) {
            const int ch = prev.channelOfCurve[i];
            if (channels[ch].kind == CurveProperty::Component) continue;
            prev.clip->curves[i].sample(t, &fromValues_[ch * 4]);
            fromHas_[ch] = 1;
        }
    }
    if (cur.clip) {
        const float t = cur.clip->clipTime(current_.time);
        for (size_t i = 0; i < cur.clip->curves.size(); ++i) {
            const int ch = cur.channelOfCurve[i];
            if (channels[ch].kind == CurveProperty::Component) {
                // Component properties switch to the new state at once.
                cur.clip->curves[i].sample(t, v);
                write(ch, v);
                continue;
            }
            cur.clip->curves[i].sample(t, &toValues_[ch * 4]);
            toHas_[ch] = 1;
        }
    }
    const float w = blend_;
    for (size_t ch = 0; ch < channels.size(); ++ch) {
        if (!fromHas_[ch] && !toHas_[ch]) continue;
        const float* a = fromHas_[ch] ? &fromValues_[ch * 4] : &snapshot_[ch * 4];
        const float* b = toHas_[ch] ? &toValues_[ch * 4] : &snapshot_[ch * 4];
        if (channels[ch].kind == CurveProperty::LocalRotation) {
            const Quat q = glm::slerp(Quat(a[0], a[1], a[2], a[3]), Quat(b[0], b[1], b[2], b[3]), w);
            v[0] = q.w, v[1] = q.x, v[2] = q.y, v[3] = q.z;
        } else {
            for (int k = 0; k < 3; ++k) v[k] = a[k] + (b[k] - a[k]) * w;
        }
        write(ch, v);
    }
}

// ---------------------------------------------------------------- registry

void Animator::reflect(TypeBuilder<Animator>& t) {
    t.field("controller", &Animator::controller)
        .field("speed", &Animator::speed)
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
    state.copy = [](const void*, void*, const CopyContext&) {};
    t.info().fields.push_back(std::move(state));
}

}  // namespace engine::anim
