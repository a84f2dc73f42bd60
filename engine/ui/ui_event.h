#pragma once
// Interface events (a button's onClick, a slider's onValueChanged): persistent bindings
// from content plus listeners added in code.
//
//   "onClick": [{"target": "Canvas/Menu", "component": "Menu", "method": "openLevel", "arg": 3}]
//
// A binding calls a registered method through the registry, as the driver's "call" step
// does. "target" is an object path: first looked up in the file that holds the binding
// ("." is a template's root), otherwise in the running scene when the event fires.
// "arg" is an int, float, bool, string or {"object": path}; without one, the event's own
// value (a slider's value, a dropdown's index) is passed. A binding that cannot be called
// logs one error line naming the element, the event and the binding.
#include <functional>
#include <string>
#include <vector>

#include "engine/content/registry.h"

namespace engine::ui {

struct PersistentCall {
    std::string target;  // object path
    std::string component;
    std::string method;
    bool hasArg = false;
    Arg arg;                   // a bound value; objects by path in argObject
    std::string argObject;     // {"object": path}
    Handle<Object> targetObject;  // resolved in the binding's own file
    Handle<Object> argTarget;

    // Calls the method; false (after one error line that starts with `where`) when it cannot.
    bool invoke(const Arg& eventValue, const std::string& where) const;
    std::string describe() const;  // "Menu.openLevel on Canvas/Menu"
};

// Passes one event value to a binding.
inline Arg toArg() { return std::monostate{}; }
inline Arg toArg(int v) { return v; }
inline Arg toArg(float v) { return v; }
inline Arg toArg(bool v) { return v; }
inline Arg toArg(const std::string& v) { return v; }

template <class... A>
class UiEvent {
public:
    using Listener = std::function<void(A...)>;
    std::vector<PersistentCall> calls;

    // Returns an id for removeListener.
    int addListener(Listener f) {
        listeners_.push_back({++nextId_, std::move(f)});
        return nextId_;
    }
    void removeListener(int id) {
        std::erase_if(listeners_, [id](const auto& l) { return l.first == id; });
    }
    // Code listeners only; the persistent bindings stay.
    void removeAllListeners() { listeners_.clear(); }
    size_t listenerCount() const { return listeners_.size(); }

    // Persistent bindings first, then code listeners, in the order they were added.
    // `owner` and `name` only name the event in error lines.
    void invoke(const Component& owner, std::string_view name, A... args) {
        const std::vector<PersistentCall> bound = calls;
        const auto code = listeners_;
        if (!bound.empty()) {
            const std::string where = describeOwner(owner, name);
            for (const PersistentCall& c : bound) c.invoke(toArg(args...), where);
        }
        for (auto& [id, f] : code) f(args...);
    }

private:
    static std::string describeOwner(const Component& owner, std::string_view name);
    std::vector<std::pair<int, Listener>> listeners_;
    int nextId_ = 0;
};

std::string describeEventOwner(const Component& owner, std::string_view name);
template <class... A>
std::string UiEvent<A...>::describeOwner(const Component& owner, std::string_view name) {
    return describeEventOwner(owner, name);
}

}  // namespace engine::ui

template <>
struct engine::FieldTraits<engine::ui::PersistentCall> {
    static bool load(engine::ui::PersistentCall& v, const Json& j, LoadContext& c);
    static Json save(const engine::ui::PersistentCall& v);
    static void copy(const engine::ui::PersistentCall& s, engine::ui::PersistentCall& d, const CopyContext& ctx);
};

template <class... A>
struct engine::FieldTraits<engine::ui::UiEvent<A...>> {
    static bool load(engine::ui::UiEvent<A...>& v, const Json& j, LoadContext& c) {
        return FieldTraits<std::vector<engine::ui::PersistentCall>>::load(v.calls, j, c);
    }
    static Json save(const engine::ui::UiEvent<A...>& v) { return FieldTraits<std::vector<engine::ui::PersistentCall>>::save(v.calls); }
    // Only the bindings are copied: listeners added in code belong to the original.
    static void copy(const engine::ui::UiEvent<A...>& s, engine::ui::UiEvent<A...>& d, const CopyContext& ctx) {
        FieldTraits<std::vector<engine::ui::PersistentCall>>::copy(s.calls, d.calls, ctx);
    }
};
