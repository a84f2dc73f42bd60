// Animation events of the playing clip: calls to component methods by name.
#include "engine/anim/animator.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

#include "engine/content/registry.h"
#include "engine/core/log.h"
#include "engine/core/world.h"

namespace engine::anim {

namespace {
// A very long frame on a very short looping clip fires the events of at most this many
// passes (the latest ones).
constexpr long long kMaxEventLoops = 256;

// Handles of the components an event is sent to, gathered before the first call so that
// components added or removed by a call do not disturb the walk. One stack per world,
// shared by the nested calls of its animators.
struct EventReceivers {
    std::vector<Handle<Component>> list;
};
}  // namespace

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
    std::vector<Handle<Component>> offWorld;
    World* world = object().world();
    auto& receivers = world ? world->local<EventReceivers>().list : offWorld;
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

}  // namespace engine::anim
