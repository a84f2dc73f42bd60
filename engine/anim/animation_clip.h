#pragma once
// Keyframe clips: curves that move objects of a hierarchy (by path from the animated
// object) or drive properties of Animatable components, and events that call component
// methods at set times.
//
//   { "type": "AnimationClip", "length": 1.0, "loop": true,
//     "curves": [
//       { "path": "Body/Arm", "property": "localRotation",
//         "keys": [ { "t": 0, "value": [0, 0, 0] }, { "t": 0.5, "value": [60, 0, 0] } ] },
//       { "path": "", "property": "CanvasGroup.alpha", "keys": [ { "t": 0, "value": 0 } ] } ],
//     "events": [ { "time": 0.4, "function": "SlapHit_Go" },
//                 { "time": 0.9, "function": "say", "argument": "done" } ] }
//
// "length" defaults to the time of the last key or event. Keys interpolate linearly
// (rotations spherically) and hold their value before the first and after the last key.
#include <memory>
#include <string>
#include <vector>

#include "engine/content/registry.h"

namespace engine::anim {

enum class CurveProperty : uint8_t { LocalPosition, LocalRotation, LocalScale, Component };

// Where a curve writes: a path from the animated object and a property there.
struct CurveTarget {
    std::string path;               // "" is the animated object itself
    CurveProperty kind = CurveProperty::LocalPosition;
    std::string componentType;      // Component curves: the registered type name
    std::string componentProperty;  // and the property it animates
    int width = 3;                  // floats per value; rotations hold a quaternion (w, x, y, z)

    bool sameAs(const CurveTarget& o) const {
        return path == o.path && kind == o.kind && componentType == o.componentType &&
               componentProperty == o.componentProperty;
    }
    std::string propertyText() const;
};

struct AnimationCurve {
    CurveTarget target;
    std::vector<float> times;   // strictly increasing
    std::vector<float> values;  // times.size() * target.width

    // Rotation curves: puts neighbouring keys in one hemisphere (each step turns the short
    // way) and keeps the angle of each step, so sampling needs no inverse cosine.
    void prepare();
    // The value at clip time `t` into `out` (target.width floats).
    void sample(float t, float* out) const;

private:
    std::vector<float> stepAngle_, stepInvSin_;  // per pair of keys, rotation curves only
};

struct AnimationEvent {
    float time = 0;
    std::string function;
    Arg argument;
    // Set once the missing-receiver warning of this event has been written.
    mutable bool warned = false;
};

class AnimationClip : public Asset {
public:
    float length = 1;
    bool loop = false;
    std::vector<AnimationCurve> curves;
    std::vector<AnimationEvent> events;  // in time order

    // The time inside the clip reached after `stateTime` seconds of playing: wrapped
    // when looping, held at the last pose otherwise.
    float clipTime(double stateTime) const;

    // Prepares every curve for sampling (read() does it; clips built in code call it).
    void prepare();
    // Reads the whole file; on failure records one error and returns false.
    bool read(const Json& whole, LoadContext& ctx);
    static void reflect(TypeBuilder<AnimationClip>& t);
};

// Parses "localPosition", "localRotation", "localScale" or "<ComponentType>.<property>"
// into `out`; false with a reason when the name is not an animatable property.
bool parseCurveProperty(const std::string& text, CurveTarget& out, std::string& why);

}  // namespace engine::anim
