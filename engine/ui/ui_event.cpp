/*
 * Loads, saves, copies and fires the bindings that connect an interface event to a component
 * method. Loading checks the JSON and queues a fixup that fills the object handles. Firing prefers
 * those handles and falls back to the stored paths, then finds the component and the method and
 * passes the argument through the registry. The first step that fails ends the call with one
 * logged line. Copying redirects the handles, while saving writes just paths, names and the bound
 * value.
 */
#include "engine/ui/ui_event.h"

#include <fmt/format.h>

#include <cmath>

#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/world.h"

namespace engine::ui {

// For a button this reads like: Button "Canvas/Menu" onClick.
std::string describeEventOwner(const Component& owner, std::string_view name) {
    return fmt::format("{} \"{}\" {}", owner.typeName(), owner.object().path(), name);
}

std::string PersistentCall::describe() const { return fmt::format("{}.{} on \"{}\"", component, method, target); }

namespace {
// The event value in the form the method takes (a slider's float to an int method).
Arg fitTo(ArgKind kind, const Arg& a) {
    // Only the listed conversions happen here. Other combinations go through unchanged, and the
    // registry decides whether to accept them.
    switch (kind) {
        // Dropping the value lets a method without parameters be bound to an event that carries
        // one.
        case ArgKind::None: return std::monostate{};
        case ArgKind::Int:
            // Rounds to the nearest integer with halves away from zero: 2.5 gives 3 and -2.5 gives
            // -3.
            if (auto* f = std::get_if<float>(&a)) return static_cast<int>(std::lround(*f));
            return a;
        case ArgKind::Float:
            if (auto* i = std::get_if<int>(&a)) return static_cast<float>(*i);
            return a;
        case ArgKind::Bool:
            if (auto* f = std::get_if<float>(&a)) return *f != 0;
            return a;
        default: return a;
    }
}
}  // namespace

// The order of the lookups matters: the component's type is needed to find the method, and the
// method's parameter kind is needed to convert the event value.
bool PersistentCall::invoke(const Arg& eventValue, const std::string& where) const {
    auto fail = [&](const std::string& why) {
        log::error(fmt::format("{}: the binding {} cannot be called: {}", where, describe(), why));
        return false;
    };
    // A handle set at load or copy time wins over the path. When it is empty the path is searched
    // again at each call, so the target may appear in the scene after the binding was loaded.
    Object* o = targetObject.get();
    if (!o) o = world().findByPath(target);
    if (!o) return fail(fmt::format("there is no object \"{}\"", target));
    const TypeInfo* t = registry().find(component);
    if (!t || t->kind != TypeKind::Component) return fail(fmt::format("there is no component type \"{}\"", component));
    Component* c = nullptr;
    // Takes the first component with exactly the type record found above. One queued for
    // destruction is passed over, so a later one of the same type can still answer.
    for (auto& comp : o->components())
        if (!comp->destroyQueued() && registry().typeOf(*comp) == t) {
            c = comp.get();
            break;
        }
    if (!c) return fail(fmt::format("\"{}\" has no {}", target, component));
    const MethodInfo* m = t->method(method);
    if (!m) return fail(fmt::format("{} has no method \"{}\"", component, method));
    Arg a;
    if (hasArg) {
        // An object argument follows the same rule as the target: handle first, then path.
        if (!argObject.empty()) {
            Object* ao = argTarget.get();
            if (!ao) ao = world().findByPath(argObject);
            if (!ao) return fail(fmt::format("there is no object \"{}\" for the argument", argObject));
            a = Handle<Object>(ao);
        } else {
            // A bound value is passed as written; fitTo() is applied to event values alone.
            a = arg;
        }
    } else {
        a = fitTo(m->arg, eventValue);
    }
    std::string why;
    // The registry can still refuse the call, and its reason then becomes the end of the error
    // line.
    if (!registry().invoke(*c, method, a, &why)) return fail(why);
    return true;
}

}  // namespace engine::ui

namespace engine {

using ui::PersistentCall;

bool FieldTraits<PersistentCall>::load(PersistentCall& v, const Json& j, LoadContext& c) {
    // Starts from a blank binding so that nothing from an earlier load survives.
    v = PersistentCall{};
    if (!detail::expect(j.is_object(), c, "a binding {\"target\", \"component\", \"method\", \"arg\"}")) return false;
    // Errors are gathered in `ok` instead of returning at once, so one load reports all bad fields
    // together.
    bool ok = true;
    for (auto it = j.begin(); it != j.end(); ++it) {
        LoadContext::Scope s(c, it.key());
        const std::string& k = it.key();
        if (k == "target" || k == "component" || k == "method") {
            if (!it.value().is_string() || it.value().get<std::string>().empty()) {
                c.error("expected a name");
                ok = false;
                continue;
            }
            (k == "target" ? v.target : k == "component" ? v.component : v.method) = it.value().get<std::string>();
        } else if (k == "arg") {
            const Json& a = it.value();
            // Kept apart from the value, so a bound 0 or false still replaces the event's own
            // value.
            v.hasArg = true;
            // The object form must hold "object" and no other key.
            if (a.is_object() && a.size() == 1 && a.contains("object") && a["object"].is_string()) {
                v.argObject = a["object"].get<std::string>();
            } else if (a.is_number() || a.is_boolean() || a.is_string()) {
                v.arg = argFromJson(a);
            } else {
                c.error("expected an int, float, bool, string or {\"object\": path}");
                ok = false;
            }
        } else {
            c.error("unknown field of a binding");
            ok = false;
        }
    }
    // Looks for absent keys only. An empty name was already reported in the loop and is not
    // reported twice.
    for (const char* key : {"target", "component", "method"})
        if (!j.contains(key)) {
            c.error(fmt::format("the binding has no \"{}\"", key));
            ok = false;
        }
    if (!ok) return false;
    // Objects of the same file are found now (so template copies point at their own parts);
    // the rest are looked up in the running scene when the event fires.
    c.fixups.push_back([&v, &c] {
        // Without a resolver the handles stay empty and invoke() searches by path. The lambda
        // holds references to `v` and `c`, so both must stay where they are until the fixups run.
        if (!c.resolveObject) return;
        if (Object* o = c.resolveObject(v.target)) v.targetObject = o;
        if (!v.argObject.empty())
            if (Object* o = c.resolveObject(v.argObject)) v.argTarget = o;
    });
    return true;
}

// "arg" is written only when one is bound; its absence tells load() to leave the event value in
// use.
Json FieldTraits<PersistentCall>::save(const PersistentCall& v) {
    Json j = {{"target", v.target}, {"component", v.component}, {"method", v.method}};
    if (v.hasArg) {
        if (!v.argObject.empty())
            j["arg"] = {{"object", v.argObject}};
        else if (auto* i = std::get_if<int>(&v.arg))
            j["arg"] = *i;
        else if (auto* f = std::get_if<float>(&v.arg))
            j["arg"] = *f;
        else if (auto* b = std::get_if<bool>(&v.arg))
            j["arg"] = *b;
        else if (auto* s = std::get_if<std::string>(&v.arg))
            j["arg"] = *s;
    }
    return j;
}

void FieldTraits<PersistentCall>::copy(const PersistentCall& s, PersistentCall& d, const CopyContext& ctx) {
    // The plain assignment also copies handles that refer to the source's objects, so the
    // remapping has to come after it.
    d = s;
    d.targetObject = ctx.remap(s.targetObject.get());
    d.argTarget = ctx.remap(s.argTarget.get());
}

}  // namespace engine
