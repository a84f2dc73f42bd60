#pragma once
// Animator state machines: parameters, the states of layer 0 with their clips, and the
// transitions between them.
//
//   { "type": "AnimatorController",
//     "parameters": [ { "name": "Start", "type": "bool" },
//                     { "name": "Hit", "type": "trigger" },
//                     { "name": "Count", "type": "int", "default": 2 },
//                     { "name": "Speed", "type": "float", "default": 1.5 } ],
//     "defaultState": "Idle",
//     "states": [ { "name": "Idle", "clip": "Knight/Idle" },
//                 { "name": "Run", "clip": "Knight/Run", "speed": 1.2 },
//                 { "name": "Empty", "clip": null } ],
//     "transitions": [
//       { "from": "Idle", "to": "Run", "conditions": [ { "parameter": "Start", "equals": true } ],
//         "duration": 0.2 },
//       { "from": "Run", "to": "Idle", "exitTime": 1 },
//       { "from": "any", "to": "Idle", "conditions": [ { "parameter": "Hit" },
//                                                     { "parameter": "Count", "greater": 1 } ],
//         "canTransitionToSelf": false } ] }
//
// Conditions: bool "equals" true/false; trigger (set) with no operator; int and float
// "greater", "less" or "equals". "exitTime" is in normalized time of the state left;
// "duration" is the blend in seconds. "any" as "from" means any state.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/animation_clip.h"
#include "engine/content/registry.h"

namespace engine::anim {

enum class ParameterType : uint8_t { Bool, Trigger, Int, Float };
const char* parameterTypeName(ParameterType t);

// One parameter value; which member counts follows the parameter's type.
struct ParameterValue {
    float f = 0;
    int i = 0;
    bool b = false;
};

struct AnimatorParameter {
    std::string name;
    ParameterType type = ParameterType::Bool;
    ParameterValue defaultValue;
};

enum class ConditionOp : uint8_t { IsTrue, IsFalse, Greater, Less, Equals };

struct AnimatorCondition {
    int parameter = -1;
    ConditionOp op = ConditionOp::IsTrue;
    float threshold = 0;   // floats
    int intThreshold = 0;  // ints
};

struct AnimatorTransition {
    static constexpr int AnyState = -1;
    int from = AnyState;
    int to = 0;
    std::vector<AnimatorCondition> conditions;
    bool hasExitTime = false;
    float exitTime = 1;
    float duration = 0;  // seconds of blend
    bool canTransitionToSelf = false;
};

struct AnimatorState {
    std::string name;
    std::shared_ptr<AnimationClip> clip;  // null: the state animates nothing
    float speed = 1;
    std::vector<int> channelOfCurve;  // for each curve of the clip, its channel
    std::vector<int> transitions;     // indices of the transitions leaving this state

    // Seconds one pass of the state lasts (a state without a clip counts as 1 second).
    float length() const { return clip ? clip->length : 1.f; }
    bool loops() const { return clip && clip->loop; }
};

class AnimatorController : public Asset {
public:
    std::vector<AnimatorParameter> parameters;
    std::vector<AnimatorState> states;
    std::vector<AnimatorTransition> transitions;
    std::vector<int> anyStateTransitions;  // indices, in file order
    int defaultState = 0;
    // Every distinct (path, property) that a clip of a state animates.
    std::vector<CurveTarget> channels;

    int parameterIndex(std::string_view name) const;
    int stateIndex(std::string_view name) const;

    // True the first time `key` is asked for: callers write a warning line only then.
    bool firstWarning(const std::string& key) const;

    bool read(const Json& whole, LoadContext& ctx);
    // Builds the per-state transition lists and the channels from `states` and
    // `transitions` (done by read(); call it after building a controller in code).
    // False when two clips give one target different numbers of values.
    bool link(std::string* why = nullptr, int* badState = nullptr);
    static void reflect(TypeBuilder<AnimatorController>& t);

private:
    mutable std::vector<std::string> warned_;
};

}  // namespace engine::anim
