// Binding the controller's targets on the animator's hierarchy and writing the pose,
// blended while a transition runs.
#include "engine/anim/animator.h"
#include "engine/anim/animation_system.h"

#include <fmt/format.h>

#include <algorithm>

#include "engine/core/animatable.h"
#include "engine/core/log.h"

namespace engine::anim {

// Channels index all these arrays alike. The value arrays give a channel a fixed 4 floats, enough
// for a quaternion, so channel 3 starts at index 12 whatever its kind. prepared_ must be set
// before this runs.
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
    // A failed lookup does not stop the loop; that channel stays marked missing and the others
    // still bind.
    for (size_t ch = 0; ch < n; ++ch) resolve(ch);
    poseDirty_ = true;
}

// Finds the object or component that channel ch drives and returns whether it was found. An empty
// path means the animator's own object. The warning keys hold the channel index and are kept by
// the controller, so a problem is logged once per controller rather than on each retry.
bool Animator::resolve(size_t ch) {
    Target& tg = targets_[ch];
    const CurveTarget& c = prepared_->channels[ch];
    tg = Target{};
    // Assumed missing until a match is found, so the failing returns below need not set it.
    tg.missing = true;
    Object* o = c.path.empty() ? &object() : object().findChild(c.path);
    if (!o || o->destroyQueued()) {
        anyMissing_ = true;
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
        // The type name must match exactly and the component must also be Animatable; the first
        // live one that passes both wins.
        if (!type || type->name != c.componentType) continue;
        if (auto* a = dynamic_cast<Animatable*>(comp.get())) {
            // The handle is kept beside the raw Animatable pointer because only the handle can
            // tell that the component has been destroyed.
            tg.component = comp.get();
            tg.animatable = a;
            tg.missing = false;
            return true;
        }
    }
    anyMissing_ = true;
    if (prepared_->firstWarning(fmt::format("component {}", ch)))
        log::warning(fmt::format("Animator on \"{}\": \"{}\" has no {} whose \"{}\" can be animated (controller \"{}\")",
                                 object().path(), o->path(), c.componentType, c.componentProperty,
                                 prepared_->contentPath()));
    return false;
}

// Gives null for a target already marked missing without searching the hierarchy again, so an
// absent child costs little per frame until retryMissing() clears the mark.
Object* Animator::targetObject(size_t ch) {
    Target& tg = targets_[ch];
    if (Object* o = tg.object.get()) return o;
    // Destroyed since it was bound: look for it again, once per change of state.
    if (tg.missing || !resolve(ch)) return nullptr;
    return tg.object.get();
}

// Only clears the marks; the search itself happens in the next write or snapshot that needs the
// target. resolve() sets anyMissing_ again if that search fails.
void Animator::retryMissing() {
    if (!anyMissing_) return;
    anyMissing_ = false;
    for (Target& t : targets_) t.missing = false;
}

// Records the current transforms, which stand in during a blend for whichever state has no curve
// on a channel. Component channels are skipped because they are not blended.
void Animator::readSnapshot() {
    for (size_t ch = 0; ch < targets_.size(); ++ch) {
        const CurveTarget& c = prepared_->channels[ch];
        if (c.kind == CurveProperty::Component) continue;
        Object* o = targetObject(ch);
        if (!o) continue;
        float* s = &snapshot_[ch * 4];
        if (c.kind == CurveProperty::LocalRotation) {
            const Quat q = o->localRotation();
            // Stored w first, the order in which applyPose() and writeTransform() rebuild the
            // quaternion.
            s[0] = q.w, s[1] = q.x, s[2] = q.y, s[3] = q.z;
        } else {
            const Vec3 v = c.kind == CurveProperty::LocalPosition ? o->localPosition() : o->localScale();
            s[0] = v.x, s[1] = v.y, s[2] = v.z;
        }
    }
}

namespace {
// Writes only what changed, so a held pose costs the object nothing.
inline void writeTransform(Object& o, CurveProperty kind, const float* v) {
    switch (kind) {
        case CurveProperty::LocalPosition: {
            const Vec3 p(v[0], v[1], v[2]);
            if (o.localPosition() != p) o.setLocalPosition(p);
            break;
        }
        case CurveProperty::LocalRotation: {
            const Quat q(v[0], v[1], v[2], v[3]);
            if (o.localRotation() != q) o.setLocalRotation(q);
            break;
        }
        case CurveProperty::LocalScale: {
            const Vec3 s(v[0], v[1], v[2]);
            if (o.localScale() != s) o.setLocalScale(s);
            break;
        }
        case CurveProperty::Component: break;
    }
}
}  // namespace

void Animator::writeProperty(size_t ch, const float* v) {
    const CurveTarget& c = prepared_->channels[ch];
    Target& tg = targets_[ch];
    // tg.animatable may be used only after this line: either the handle is still alive or
    // resolve() has just refilled both.
    if (!tg.component.get() && (tg.missing || !resolve(ch))) return;
    if (!tg.animatable->setAnimatedProperty(c.componentProperty, v, c.width)) {
        if (prepared_->firstWarning(fmt::format("property {}", ch)))
            log::warning(fmt::format("Animator on \"{}\": {} refuses the property \"{}\" (controller \"{}\")",
                                     object().path(), c.componentType, c.componentProperty, prepared_->contentPath()));
        tg.missing = true;
        // The missing mark is looked at only when the handle is empty, so both must change for
        // later writes to skip the refused property.
        tg.component.reset();
    }
}

void Animator::write(size_t ch, CurveProperty kind, const float* v) {
    if (kind == CurveProperty::Component) {
        writeProperty(ch, v);
        return;
    }
    Object* o = targets_[ch].object.get();
    if (!o && !(o = targetObject(ch))) return;
    writeTransform(*o, kind, v);
}

// Samples the current state and writes it directly, or mixes it with the previous state while
// previous_.state is not negative. When pose writing is off for the world it returns before the
// snapshot step, so a pending snapshot stays pending.
void Animator::applyPose() {
    poseDirty_ = false;
    if (const World* w = object().world(); w && !poseWriting(*w)) return;
    if (snapshotPending_) {
        snapshotPending_ = false;
        // Must come before the writes below, which would overwrite the very pose the blend starts
        // from.
        if (previous_.state >= 0) readSnapshot();
    }
    const AnimatorState& cur = prepared_->states[current_.state];
    float v[4];
    if (previous_.state < 0) {
        if (!cur.clip) return;
        const float t = cur.clip->clipTime(current_.time);
        const auto& curves = cur.clip->curves;
        // All samples first, then all writes: the two loops keep the processor busier
        // than one that waits on each object in turn.
        for (size_t i = 0; i < curves.size(); ++i) curves[i].sample(t, &toValues_[cur.channelOfCurve[i] * 4]);
        for (size_t i = 0; i < curves.size(); ++i) {
            const int ch = cur.channelOfCurve[i];
            write(ch, curves[i].target.kind, &toValues_[ch * 4]);
        }
        return;
    }
    // Blending: each transform target goes from the faded-out state's value (or its pose
    // when the blend began) to the new state's value (or, again, that pose).
    std::fill(fromHas_.begin(), fromHas_.end(), 0);
    // The value arrays keep numbers from earlier calls; these flags tell which ones were sampled
    // now, so a stale flag would blend an old value.
    std::fill(toHas_.begin(), toHas_.end(), 0);
    const auto& channels = prepared_->channels;
    const AnimatorState& prev = prepared_->states[previous_.state];
    if (prev.clip) {
        const float t = prev.clip->clipTime(previous_.time);
        for (size_t i = 0; i < prev.clip->curves.size(); ++i) {
            const int ch = prev.channelOfCurve[i];
            // The old state's component curves are dropped, since such properties take the new
            // state's value without a blend.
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
                writeProperty(ch, v);
                continue;
            }
            cur.clip->curves[i].sample(t, &toValues_[ch * 4]);
            toHas_[ch] = 1;
        }
    }
    const float w = blend_;
    for (size_t ch = 0; ch < channels.size(); ++ch) {
        // Channels that neither clip animates keep their transforms. Component channels also end
        // here, as their flags are never set.
        if (!fromHas_[ch] && !toHas_[ch]) continue;
        // If only the old state animates a channel, it fades from that clip's value back to the
        // snapshot; if only the new one does, it fades from the snapshot to the new value.
        const float* a = fromHas_[ch] ? &fromValues_[ch * 4] : &snapshot_[ch * 4];
        const float* b = toHas_[ch] ? &toValues_[ch * 4] : &snapshot_[ch * 4];
        if (channels[ch].kind == CurveProperty::LocalRotation) {
            const Quat q = glm::slerp(Quat(a[0], a[1], a[2], a[3]), Quat(b[0], b[1], b[2], b[3]), w);
            v[0] = q.w, v[1] = q.x, v[2] = q.y, v[3] = q.z;
        } else {
            // With a = 2, b = 6 and w = 0.25 this gives 2 + 4 * 0.25 = 3; w = 0 is the old pose
            // and w = 1 the new one.
            for (int k = 0; k < 3; ++k) v[k] = a[k] + (b[k] - a[k]) * w;
        }
        write(ch, channels[ch].kind, v);
    }
}

}  // namespace engine::anim
