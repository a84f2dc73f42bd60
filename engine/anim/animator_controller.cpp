/*
 * Loads a controller from JSON and turns its names into indexes, so that playing it needs no text
 * lookups. read() takes parameters, then states, then transitions, because conditions name
 * parameters and transitions name states. link() comes last and derives the transition lists of
 * the states and the channels shared by their clips. A failed step ends the load with false. A
 * controller built in code has to call link() itself before an animator will accept it.
 */
#include "engine/anim/animator_controller.h"

#include <fmt/format.h>

#include <algorithm>

#include "engine/anim/json_reader.h"

namespace engine::anim {

using detail::JsonReader;

namespace {
// Reserved: readState() refuses it as a state name, so "from": "any" has one meaning.
constexpr std::string_view kAnyState = "any";
}

const char* parameterTypeName(ParameterType t) {
    switch (t) {
        case ParameterType::Bool: return "bool";
        case ParameterType::Trigger: return "trigger";
        case ParameterType::Int: return "int";
        case ParameterType::Float: return "float";
    }
    return "?";
}

// A linear search for the exact name, giving -1 when there is none. Callers that ask often should
// keep the index.
int AnimatorController::parameterIndex(std::string_view name) const {
    for (size_t i = 0; i < parameters.size(); ++i)
        if (parameters[i].name == name) return static_cast<int>(i);
    return -1;
}

int AnimatorController::stateIndex(std::string_view name) const {
    for (size_t i = 0; i < states.size(); ++i)
        if (states[i].name == name) return static_cast<int>(i);
    return -1;
}

// True the first time a key is seen. Callers start the key with its kind, such as "state" or
// "parameter", so that a state and a parameter of the same name do not silence each other.
bool AnimatorController::firstWarning(const std::string& key) const {
    if (std::find(warned_.begin(), warned_.end(), key) != warned_.end()) return false;
    warned_.push_back(key);
    return true;
}

namespace {

// The default goes into the member that the getter of the type reads: `b`, `i` or `f`.
bool readParameter(const Json& j, AnimatorParameter& p, JsonReader& r) {
    if (!r.isObject(j) || !r.onlyKeys(j, {"name", "type", "default"})) return false;
    std::string type;
    if (!r.string(j, "name", p.name, true) || !r.string(j, "type", type, true)) return false;
    if (p.name.empty()) return r.failAt("name", "expected a parameter name");
    if (type == "bool") {
        p.type = ParameterType::Bool;
        return r.boolean(j, "default", p.defaultValue.b);
    }
    if (type == "trigger") {
        p.type = ParameterType::Trigger;
        if (j.contains("default")) return r.failAt("default", "a trigger starts unset and has no default");
        return true;
    }
    if (type == "int") {
        p.type = ParameterType::Int;
        return r.integer(j, "default", p.defaultValue.i);
    }
    if (type == "float") {
        p.type = ParameterType::Float;
        return r.number(j, "default", p.defaultValue.f);
    }
    return r.failAt("type", fmt::format("unknown parameter type \"{}\" (bool, trigger, int or float)", type));
}

bool readState(const Json& j, AnimatorState& s, JsonReader& r) {
    if (!r.isObject(j) || !r.onlyKeys(j, {"name", "clip", "speed"})) return false;
    if (!r.string(j, "name", s.name, true) || !r.number(j, "speed", s.speed)) return false;
    if (s.name.empty() || s.name == kAnyState)
        return r.failAt("name", fmt::format("\"{}\" cannot name a state", s.name));
    // Time in a state only moves forward; the exit time test counts passes on that basis. A speed
    // of 0 is accepted and holds the state at its start.
    if (s.speed < 0) return r.failAt("speed", "a state's speed cannot be negative");
    // A state without a clip is valid: it animates nothing but still takes time.
    if (!j.contains("clip") || j["clip"].is_null()) return true;
    LoadContext::Scope sc(r.context(), "clip");
    const Json& c = j["clip"];
    if (!c.is_string()) return r.fail("expected a clip's content path or null");
    auto asset = engine::detail::loadAssetRef(r.context(), c.get<std::string>());
    if (!asset) return false;
    // The path may name another kind of asset, for which the cast gives null. The state shares
    // ownership of the clip.
    s.clip = std::dynamic_pointer_cast<AnimationClip>(asset);
    if (!s.clip) return r.fail(fmt::format("\"{}\" is not an AnimationClip", c.get<std::string>()));
    return true;
}

// Which operators are allowed depends on the parameter's type, so the parameter is looked up
// first.
bool readCondition(const Json& j, const AnimatorController& ctl, AnimatorCondition& c, JsonReader& r) {
    if (!r.isObject(j) || !r.onlyKeys(j, {"parameter", "equals", "greater", "less"})) return false;
    std::string name;
    if (!r.string(j, "parameter", name, true)) return false;
    c.parameter = ctl.parameterIndex(name);
    if (c.parameter < 0) return r.failAt("parameter", fmt::format("no parameter \"{}\"", name));
    const AnimatorParameter& p = ctl.parameters[c.parameter];
    const char* op = nullptr;
    int ops = 0;
    for (const char* k : {"equals", "greater", "less"})
        if (j.contains(k)) {
            op = k;
            ++ops;
        }
    // A range takes two conditions, as in "greater": 1 in one and "less": 5 in another, since all
    // conditions of a transition must hold.
    if (ops > 1) return r.fail("a condition has one of \"equals\", \"greater\" or \"less\"");
    switch (p.type) {
        case ParameterType::Trigger:
            if (op) return r.failAt(op, fmt::format("\"{}\" is a trigger: its condition is that it is set", name));
            c.op = ConditionOp::IsTrue;
            return true;
        case ParameterType::Bool: {
            if (op && std::string_view(op) != "equals")
                return r.failAt(op, fmt::format("\"{}\" is a bool: use \"equals\": true or false", name));
            // Naming a bool alone waits for true; "equals": false turns the test round.
            bool want = true;
            if (!r.boolean(j, "equals", want)) return false;
            c.op = want ? ConditionOp::IsTrue : ConditionOp::IsFalse;
            return true;
        }
        case ParameterType::Int:
        case ParameterType::Float: {
            if (!op) return r.fail(fmt::format("\"{}\" needs \"equals\", \"greater\" or \"less\"", name));
            const std::string_view o(op);
            c.op = o == "equals" ? ConditionOp::Equals : (o == "greater" ? ConditionOp::Greater : ConditionOp::Less);
            if (p.type == ParameterType::Int) {
                if (!r.integer(j, op, c.intThreshold)) return false;
                // The animator compares int parameters with intThreshold; this keeps the float
                // threshold in step with it.
                c.threshold = static_cast<float>(c.intThreshold);
                return true;
            }
            return r.number(j, op, c.threshold);
        }
    }
    return false;
}

bool readTransition(const Json& j, AnimatorController& ctl, AnimatorTransition& t, JsonReader& r) {
    LoadContext& ctx = r.context();
    if (!r.isObject(j) ||
        !r.onlyKeys(j, {"from", "to", "conditions", "exitTime", "duration", "canTransitionToSelf"}))
        return false;
    std::string from, to;
    if (!r.string(j, "from", from, true) || !r.string(j, "to", to, true)) return false;
    // Tested before the search, as no state can have this name.
    if (from == kAnyState) {
        t.from = AnimatorTransition::AnyState;
    } else if ((t.from = ctl.stateIndex(from)) < 0) {
        return r.failAt("from", fmt::format("no state \"{}\" (or \"any\")", from));
    }
    if ((t.to = ctl.stateIndex(to)) < 0) return r.failAt("to", fmt::format("no state \"{}\"", to));
    // An explicit null means the same as leaving the key out: no exit time.
    t.hasExitTime = j.contains("exitTime") && !j["exitTime"].is_null();
    if (t.hasExitTime) {
        if (!r.number(j, "exitTime", t.exitTime)) return false;
        if (t.exitTime < 0) return r.failAt("exitTime", "an exit time cannot be negative");
    }
    if (!r.number(j, "duration", t.duration) || !r.boolean(j, "canTransitionToSelf", t.canTransitionToSelf)) return false;
    // A duration of 0 is allowed and switches at once, without a blend.
    if (t.duration < 0) return r.failAt("duration", "a blend duration cannot be negative");
    if (j.contains("conditions")) {
        LoadContext::Scope s(ctx, "conditions");
        const Json& list = j["conditions"];
        if (!r.isArray(list)) return false;
        t.conditions.resize(list.size());
        for (size_t i = 0; i < list.size(); ++i) {
            LoadContext::Scope si(ctx, i);
            if (!readCondition(list[i], ctl, t.conditions[i], r)) return false;
        }
    }
    // With neither, both tests of the animator would pass and the transition would be taken as
    // soon as it was looked at.
    if (t.conditions.empty() && !t.hasExitTime)
        return r.fail("a transition needs conditions or an exit time");
    return true;
}

// Reads an optional array into `out`, which is emptied first; a missing key leaves it empty and
// succeeds. `readOne` gets the JSON entry, the slot to fill and its index. The first failure stops
// the reading, with the later slots still at their initial values.
template <class T, class Fn>
bool readList(const Json& whole, const char* key, std::vector<T>& out, JsonReader& r, Fn&& readOne) {
    out.clear();
    if (!whole.contains(key)) return true;
    LoadContext::Scope s(r.context(), key);
    const Json& list = whole[key];
    if (!r.isArray(list)) return false;
    // Sized before reading, so the slots do not move while readOne holds a reference to one and
    // looks at those before it.
    out.resize(list.size());
    for (size_t i = 0; i < list.size(); ++i) {
        LoadContext::Scope si(r.context(), i);
        if (!readOne(list[i], out[i], i)) return false;
    }
    return true;
}

}  // namespace

bool AnimatorController::read(const Json& j, LoadContext& ctx) {
    JsonReader r(ctx);
    if (!r.onlyKeys(j, {"type", "parameters", "states", "defaultState", "transitions"})) return false;
    const bool paramsOk = readList(j, "parameters", parameters, r, [&](const Json& e, AnimatorParameter& p, size_t i) {
        if (!readParameter(e, p, r)) return false;
        // Only the slots before `i` have been read, so the error falls on the second of two equal
        // names.
        for (size_t k = 0; k < i; ++k)
            if (parameters[k].name == p.name) return r.failAt("name", fmt::format("a second parameter \"{}\"", p.name));
        return true;
    });
    if (!paramsOk) return false;
    const bool statesOk = readList(j, "states", states, r, [&](const Json& e, AnimatorState& s, size_t i) {
        if (!readState(e, s, r)) return false;
        for (size_t k = 0; k < i; ++k)
            if (states[k].name == s.name) return r.failAt("name", fmt::format("a second state \"{}\"", s.name));
        return true;
    });
    if (!statesOk) return false;
    if (states.empty()) return r.failAt("states", "a controller needs at least one state");
    // Without a "defaultState" the first state in the list is the one to start in.
    defaultState = 0;
    std::string def;
    if (!r.string(j, "defaultState", def)) return false;
    if (!def.empty() && (defaultState = stateIndex(def)) < 0)
        return r.failAt("defaultState", fmt::format("no state \"{}\"", def));
    const bool transitionsOk = readList(j, "transitions", transitions, r, [&](const Json& e, AnimatorTransition& t, size_t) {
        return readTransition(e, *this, t, r);
    });
    if (!transitionsOk) return false;
    std::string why;
    // link() sets this when it fails, so the error is placed at the clip of the state at fault.
    int badState = -1;
    if (!link(&why, &badState)) {
        LoadContext::Scope ss(ctx, "states");
        LoadContext::Scope si(ctx, static_cast<size_t>(badState));
        return r.failAt("clip", why);
    }
    return true;
}

// Rebuilds everything it derives, so it can be called again after states, transitions or clips
// change. `why` and `badState` may be null. A transition's `from` must be AnyState or a valid
// state index, as it is used to index `states`.
bool AnimatorController::link(std::string* why, int* badState) {
    anyStateTransitions.clear();
    for (AnimatorState& s : states) s.transitions.clear();
    // The lists hold indexes in file order, which is the order of priority when the animator looks
    // for a transition to take.
    for (size_t i = 0; i < transitions.size(); ++i) {
        const int from = transitions[i].from;
        if (from == AnimatorTransition::AnyState)
            anyStateTransitions.push_back(static_cast<int>(i));
        else
            states[from].transitions.push_back(static_cast<int>(i));
    }
    // Channels: each distinct target animated by any state's clip gets one slot, so an
    // animator binds every target once whatever state it plays.
    channels.clear();
    // If one clip moves Body and Arm and the next moves Arm and Leg, there are three channels, and
    // the two states get {0, 1} and {1, 2}.
    for (size_t si = 0; si < states.size(); ++si) {
        AnimatorState& s = states[si];
        s.channelOfCurve.clear();
        if (!s.clip) continue;
        for (const AnimationCurve& c : s.clip->curves) {
            int found = -1;
            for (size_t k = 0; k < channels.size(); ++k)
                if (channels[k].sameAs(c.target)) found = static_cast<int>(k);
            // sameAs() leaves the width out, so a target used with 1 float in one clip and 3 in
            // another is found here. One channel has one width, whichever clip writes to it.
            if (found >= 0 && channels[found].width != c.target.width) {
                if (why)
                    *why = fmt::format("clip \"{}\" gives \"{}\" {} a different number of values than another clip",
                                       s.clip->contentPath(), c.target.path, c.target.propertyText());
                if (badState) *badState = static_cast<int>(si);
                // The failing state is left with fewer channel numbers than curves, which makes
                // the animator refuse the controller.
                return false;
            }
            if (found < 0) {
                found = static_cast<int>(channels.size());
                channels.push_back(c.target);
            }
            // One entry per curve, in the clip's order, also when the channel already existed. The
            // animator checks that the counts agree.
            s.channelOfCurve.push_back(found);
        }
    }
    return true;
}

void AnimatorController::reflect(TypeBuilder<AnimatorController>& t) {
    // No field is registered one by one: read() gets the whole JSON object, since its parts refer
    // to each other.
    t.afterLoad([](AnimatorController& c, const Json& whole, LoadContext& ctx) { return c.read(whole, ctx); });
}

}  // namespace engine::anim
