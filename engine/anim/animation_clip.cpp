#include "engine/anim/animation_clip.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

#include "engine/anim/json_reader.h"

namespace engine::anim {

using detail::JsonReader;

// The reverse of parseCurveProperty, used to name the property in the error about a second curve
// for the same target.
std::string CurveTarget::propertyText() const {
    switch (kind) {
        case CurveProperty::LocalPosition: return "localPosition";
        case CurveProperty::LocalRotation: return "localRotation";
        case CurveProperty::LocalScale: return "localScale";
        case CurveProperty::Component: return componentType + "." + componentProperty;
    }
    return {};
}

// On failure only `why` is written and `out` stays as it was; on success `why` is left alone.
bool parseCurveProperty(const std::string& text, CurveTarget& out, std::string& why) {
    if (text == "localPosition") {
        out.kind = CurveProperty::LocalPosition;
        out.width = 3;
        return true;
    }
    if (text == "localRotation") {
        out.kind = CurveProperty::LocalRotation;
        out.width = 4;
        return true;
    }
    if (text == "localScale") {
        out.kind = CurveProperty::LocalScale;
        out.width = 3;
        return true;
    }
    // The split is at the first dot, so "A.b.c" means component A and property "b.c". A dot at
    // either end would leave an empty half and is refused. Only the component type is looked up
    // here; whether it has such a property is not checked.
    const size_t dot = text.find('.');
    if (dot == std::string::npos || dot == 0 || dot + 1 == text.size()) {
        why = fmt::format("unknown property \"{}\" (localPosition, localRotation, localScale or Component.property)", text);
        return false;
    }
    const std::string type = text.substr(0, dot);
    const TypeInfo* info = registry().find(type);
    if (!info || info->kind != TypeKind::Component) {
        why = fmt::format("unknown property \"{}\": no component type \"{}\"", text, type);
        return false;
    }
    out.kind = CurveProperty::Component;
    out.componentType = type;
    out.componentProperty = text.substr(dot + 1);
    out.width = 0;  // set by the first key
    return true;
}

// Writes target.width floats to `out`, which must have room for them. Times outside the keys hold
// the first or last value, and a curve without keys leaves `out` untouched.
void AnimationCurve::sample(float t, float* out) const {
    const int w = target.width;
    const size_t n = times.size();
    if (n == 0) return;
    size_t hi;
    if (t <= times.front()) {
        hi = 0;
    } else if (t >= times.back()) {
        hi = n;
    } else {
        // The first key after t. With keys at 0, 1 and 2 and t = 1.25, hi is 2 and a is 0.25; at
        // width 3 the blend runs from values[3..5] to values[6..8]. The two tests above keep hi
        // between 1 and n - 1, so hi - 1 is a valid key.
        hi = static_cast<size_t>(std::upper_bound(times.begin(), times.end(), t) - times.begin());
    }
    if (hi == 0 || hi == n) {
        const float* v = &values[(hi == 0 ? 0 : n - 1) * w];
        for (int i = 0; i < w; ++i) out[i] = v[i];
        return;
    }
    const float t0 = times[hi - 1], t1 = times[hi];
    const float a = (t - t0) / (t1 - t0);
    const float* v0 = &values[(hi - 1) * w];
    const float* v1 = &values[hi * w];
    if (target.kind == CurveProperty::LocalRotation) {
        // n keys have n - 1 steps, so another table size means prepare() has not run for these
        // keys. The slerp finds the short way round itself, at the cost of an arc cosine per
        // sample. Changed values with an unchanged key count are not noticed here.
        if (stepAngle_.size() + 1 != n) {  // not prepared
            const Quat q = glm::slerp(Quat(v0[0], v0[1], v0[2], v0[3]), Quat(v1[0], v1[1], v1[2], v1[3]), a);
            out[0] = q.w, out[1] = q.x, out[2] = q.y, out[3] = q.z;
            return;
        }
        const float angle = stepAngle_[hi - 1];
        float w0, w1;
        if (angle < 1e-3f) {  // nearly the same rotation: a straight blend is exact enough
            w0 = 1 - a;
            w1 = a;
        } else {
            // Slerp with the angle and 1 / sin(angle) looked up. For keys 90 degrees apart the
            // angle between the quaternions is 0.785 and the inverse sine 1.414, so halfway both
            // weights are 0.383 * 1.414 = 0.541.
            w0 = std::sin((1 - a) * angle) * stepInvSin_[hi - 1];
            w1 = std::sin(a * angle) * stepInvSin_[hi - 1];
        }
        // Unit length already, to rounding (the object normalizes what it is given).
        for (int i = 0; i < 4; ++i) out[i] = v0[i] * w0 + v1[i] * w1;
        return;
    }
    for (int i = 0; i < w; ++i) out[i] = v0[i] + (v1[i] - v0[i]) * a;
}

// Can be called again after the keys change, as the tables are rebuilt from nothing. It also
// rewrites the stored quaternions, so their signs may differ from what was read.
void AnimationCurve::prepare() {
    stepAngle_.clear();
    stepInvSin_.clear();
    if (target.kind != CurveProperty::LocalRotation) return;
    const size_t n = times.size();
    for (size_t i = 1; i < n; ++i) {
        float* p = &values[(i - 1) * 4];
        float* q = &values[i * 4];
        float d = p[0] * q[0] + p[1] * q[1] + p[2] * q[2] + p[3] * q[3];
        // q and -q are the same rotation, and the blend takes the short way only when the dot
        // product is not negative. Keys at 0 and 270 degrees about one axis give -0.707; flipped,
        // the step turns 90 degrees backwards. Going in key order matters: each key is compared
        // with its already flipped predecessor.
        if (d < 0) {
            for (int k = 0; k < 4; ++k) q[k] = -q[k];
            d = -d;
        }
        // Rounding can push the dot product of two equal rotations just above 1, where acos would
        // give NaN.
        const float angle = std::acos(std::min(d, 1.f));
        stepAngle_.push_back(angle);
        // The 1e-3 limit must match the one in sample(), which does not read the inverse sine
        // below it; the 0 stored there would wipe out both weights.
        stepInvSin_.push_back(angle < 1e-3f ? 0.f : 1.f / std::sin(angle));
    }
}

void AnimationClip::prepare() {
    for (AnimationCurve& c : curves) c.prepare();
}

float AnimationClip::clipTime(double stateTime) const {
    if (stateTime <= 0) return 0;
    if (!loop) return stateTime >= length ? length : static_cast<float>(stateTime);
    // For a 2 second loop, 5.5 gives 1.5 and exactly 2 gives 0, so a loop never shows its end time
    // itself. The remainder is taken in double to keep precision after long play. It needs a
    // length above 0, which read() ensures.
    return static_cast<float>(std::fmod(stateTime, static_cast<double>(length)));
}

namespace {

// Reads one key value of a curve into `curve.values`.
bool readValue(const Json& v, AnimationCurve& curve, JsonReader& r) {
    CurveTarget& target = curve.target;
    if (target.kind != CurveProperty::Component) {
        float f[3];
        const char* what = target.kind == CurveProperty::LocalRotation ? "Euler degrees [x, y, z]" : "[x, y, z]";
        if (!engine::detail::readFloats(v, r.context(), f, 3, what)) return false;
        if (target.kind == CurveProperty::LocalRotation) {
            const Quat q = quatFromEuler({f[0], f[1], f[2]});
            curve.values.insert(curve.values.end(), {q.w, q.x, q.y, q.z});
        } else {
            curve.values.insert(curve.values.end(), f, f + 3);
        }
        return true;
    }
    float f[4];
    int count;
    if (v.is_number()) {
        if (!FieldTraits<float>::load(f[0], v, r.context())) return false;
        count = 1;
    } else if (v.is_array() && !v.empty() && v.size() <= 4 &&
               std::all_of(v.begin(), v.end(), [](const Json& e) { return e.is_number(); })) {
        count = static_cast<int>(v.size());
        if (!engine::detail::readFloats(v, r.context(), f, count, "a list of 1 to 4 numbers")) return false;
    } else {
        return r.fail("expected a number or a list of 1 to 4 numbers");
    }
    if (target.width == 0) target.width = count;
    if (count != target.width)
        return r.fail(fmt::format("expected {} number{} like the curve's first key", target.width,
                                  target.width == 1 ? "" : "s"));
    curve.values.insert(curve.values.end(), f, f + count);
    return true;
}

// Appends to the curve's times and values, so it expects an empty curve. After a failure the curve
// may hold a time without its value.
bool readCurve(const Json& j, AnimationCurve& curve, JsonReader& r) {
    LoadContext& ctx = r.context();
    if (!r.isObject(j) || !r.onlyKeys(j, {"path", "property", "keys"})) return false;
    std::string property;
    if (!r.string(j, "path", curve.target.path) || !r.string(j, "property", property, true)) return false;
    {
        LoadContext::Scope s(ctx, "property");
        std::string why;
        if (!parseCurveProperty(property, curve.target, why)) return r.fail(why);
    }
    if (!j.contains("keys")) return r.failAt("keys", "missing");
    LoadContext::Scope sk(ctx, "keys");
    const Json& keys = j["keys"];
    if (!r.isArray(keys)) return false;
    if (keys.empty()) return r.fail("a curve needs at least one key");
    for (size_t i = 0; i < keys.size(); ++i) {
        LoadContext::Scope si(ctx, i);
        const Json& k = keys[i];
        if (!r.isObject(k) || !r.onlyKeys(k, {"t", "value"})) return false;
        float t = 0;
        if (!r.number(k, "t", t, true)) return false;
        if (t < 0) return r.failAt("t", "a key time cannot be negative");
        // Equal times are refused too, which keeps the division by t1 - t0 in sample() from
        // dividing by zero.
        if (!curve.times.empty() && t <= curve.times.back())
            return r.failAt("t", fmt::format("keyframes out of order: {} does not come after {}", t, curve.times.back()));
        curve.times.push_back(t);
        if (!k.contains("value")) return r.failAt("value", "missing");
        LoadContext::Scope sv(ctx, "value");
        if (!readValue(k["value"], curve, r)) return false;
    }
    return true;
}

bool readEvent(const Json& j, AnimationEvent& ev, JsonReader& r) {
    if (!r.isObject(j) || !r.onlyKeys(j, {"time", "function", "argument"})) return false;
    if (!r.number(j, "time", ev.time, true) || !r.string(j, "function", ev.function, true)) return false;
    if (ev.time < 0) return r.failAt("time", "an event time cannot be negative");
    if (ev.function.empty()) return r.failAt("function", "expected a method name");
    if (j.contains("argument")) {
        const Json& a = j["argument"];
        // The argument may be left out, but a null, list or object is refused.
        if (!a.is_number() && !a.is_boolean() && !a.is_string())
            return r.failAt("argument", "expected an int, a float, a string or true or false");
        ev.argument = argFromJson(a);
    }
    return true;
}

}  // namespace

bool AnimationClip::read(const Json& j, LoadContext& ctx) {
    JsonReader r(ctx);
    if (!r.onlyKeys(j, {"type", "length", "loop", "curves", "events"})) return false;
    bool hasLength = j.contains("length");
    if (!r.number(j, "length", length) || !r.boolean(j, "loop", loop)) return false;
    if (hasLength && length <= 0) return r.failAt("length", "a clip's length must be greater than 0");
    // Clearing before the resize below gives fresh curves even when the clip is read a second
    // time; otherwise new keys would be added behind the old ones.
    curves.clear();
    events.clear();
    if (j.contains("curves")) {
        LoadContext::Scope s(ctx, "curves");
        const Json& list = j["curves"];
        if (!r.isArray(list)) return false;
        curves.resize(list.size());
        for (size_t i = 0; i < list.size(); ++i) {
            LoadContext::Scope si(ctx, i);
            if (!readCurve(list[i], curves[i], r)) return false;
            // Two curves on one target would both write the same value, so each new curve is
            // compared with all those before it.
            for (size_t k = 0; k < i; ++k)
                if (curves[k].target.sameAs(curves[i].target))
                    return r.fail(fmt::format("a second curve for \"{}\" {}", curves[i].target.path,
                                              curves[i].target.propertyText()));
        }
    }
    if (j.contains("events")) {
        LoadContext::Scope s(ctx, "events");
        const Json& list = j["events"];
        if (!r.isArray(list)) return false;
        events.resize(list.size());
        for (size_t i = 0; i < list.size(); ++i) {
            LoadContext::Scope si(ctx, i);
            if (!readEvent(list[i], events[i], r)) return false;
        }
    }
    // Key times rise, so a curve's last key is its latest; readCurve has already refused curves
    // without keys. Events are still in file order and are all looked at. With keys ending at 1.2
    // and an event at 1.5, a missing length becomes 1.5.
    float last = 0;
    for (auto& c : curves) last = std::max(last, c.times.back());
    for (auto& e : events) last = std::max(last, e.time);
    if (!hasLength) {
        if (last <= 0) return r.failAt("length", "missing, and no key or event after time 0 gives one");
        length = last;
    }
    // Nothing may lie past the end of the clip.
    for (size_t i = 0; i < curves.size(); ++i)
        if (curves[i].times.back() > length) {
            LoadContext::Scope s(ctx, "curves");
            LoadContext::Scope si(ctx, i);
            LoadContext::Scope sk(ctx, "keys");
            LoadContext::Scope sl(ctx, curves[i].times.size() - 1);
            return r.failAt("t", fmt::format("a key at {} lies past the clip's length {}", curves[i].times.back(), length));
        }
    // Done before the sort below, so the index in the error is the event's place in the file.
    for (size_t i = 0; i < events.size(); ++i)
        if (events[i].time > length) {
            LoadContext::Scope s(ctx, "events");
            LoadContext::Scope si(ctx, i);
            return r.failAt("time", fmt::format("an event at {} lies past the clip's length {}", events[i].time, length));
        }
    // Stable, so events at the same time keep their order from the file.
    std::stable_sort(events.begin(), events.end(),
                     [](const AnimationEvent& a, const AnimationEvent& b) { return a.time < b.time; });
    prepare();
    return true;
}

// The whole JSON object goes to read(), whose result decides whether the load succeeds.
void AnimationClip::reflect(TypeBuilder<AnimationClip>& t) {
    t.afterLoad([](AnimationClip& clip, const Json& whole, LoadContext& ctx) { return clip.read(whole, ctx); });
}

}  // namespace engine::anim
