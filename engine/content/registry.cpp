#include "engine/content/registry.h"

#include <algorithm>

#include <fmt/format.h>

#include <cmath>

#include "engine/content/content.h"
#include "engine/core/log.h"

namespace engine {

// ------------------------------------------------------------------ load context

std::string LoadContext::fieldName() const {
    std::string f = pointer;
    if (!f.empty() && f[0] == '/') f.erase(0, 1);
    return f;
}

void LoadContext::error(const std::string& message) { errorAt(pointer, message); }

// Gathers all broken assets into a single error line, however many there are. The first gives:
// depends on "a", which failed to load. A second rewrites it to: depends on "a" and 1 other asset
// that failed to load. A path seen before changes nothing.
void LoadContext::dependsOnBroken(const std::string& contentPath) {
    if (std::find(brokenDependencies.begin(), brokenDependencies.end(), contentPath) != brokenDependencies.end()) return;
    brokenDependencies.push_back(contentPath);
    const std::string first = fmt::format("depends on \"{}\", which failed to load", contentPath);
    if (brokenDependencies.size() == 1) {
        error(first);
        // An index and not a reference, because `errors` keeps growing and may move its strings.
        brokenDependencyLine = errors.size() - 1;
        return;
    }
    std::string& line = errors[brokenDependencyLine];
    // The stored line went through oneLine, so the text searched for must too, or a path with a
    // control character would not be found. Cutting from the last match keeps the file, line and
    // field in front of it.
    const std::string head = oneLine(fmt::format("depends on \"{}\"", brokenDependencies.front()));
    if (const size_t at = line.rfind(head); at != std::string::npos) line.erase(at);
    const size_t others = brokenDependencies.size() - 1;
    line += fmt::format("{} and {} other asset{} that failed to load", head, others, others == 1 ? "" : "s");
}

// Builds lines such as: level.json:12: field 'components/0/lives': message. Without a document the
// line number is 0.
void LoadContext::errorAt(const std::string& ptr, const std::string& message) {
    const int line = doc ? doc->lineOf(ptr) : 0;
    std::string f = ptr;
    if (!f.empty() && f[0] == '/') f.erase(0, 1);
    errors.push_back(oneLine(fmt::format("{}:{}: field '{}': {}", file, line, f, message)));
}

void LoadContext::logErrors() const {
    // A file that needs a broken one was refused for it, whose own line said why; what
    // else went wrong here (references into the missing objects) follows from that.
    bool said = !brokenDependencies.empty();
    for (const std::string& e : errors) {
        if (!said) {
            log::error(e);
            said = true;
        } else {
            log::detail(e);
        }
    }
}

std::string NumberRange::text() const {
    if (aboveMin) return fmt::format("above {}, up to {}", min, max);
    return fmt::format("from {} to {}", min, max);
}

void LoadContext::runFixups() {
    // The list is moved out first because a fixup may queue another one, which would otherwise
    // grow the vector being looped over. Fixups queued that way wait for the next call.
    auto list = std::move(fixups);
    fixups.clear();
    for (auto& f : list) f();
}

// ------------------------------------------------------------------ args

const char* argKindName(ArgKind k) {
    switch (k) {
        case ArgKind::None: return "no argument";
        case ArgKind::Int: return "an int";
        case ArgKind::Float: return "a float";
        case ArgKind::Bool: return "a bool";
        case ArgKind::String: return "a string";
        case ArgKind::Object: return "an object";
    }
    return "?";
}

Arg argFromJson(const Json& j) {
    if (j.is_boolean()) return j.get<bool>();
    // Must come before the is_number test, which also holds for integers: 3 becomes an int and 3.0
    // a float. Null, arrays and objects fall through to the empty argument.
    if (j.is_number_integer()) return static_cast<int>(j.get<int64_t>());
    if (j.is_number()) return j.get<float>();
    if (j.is_string()) return j.get<std::string>();
    return std::monostate{};
}

namespace detail {

// The get functions convert between kinds where that makes sense and otherwise return zero, false,
// empty or null, so they never fail. Here a float is rounded, halves away from zero: 2.5 gives 3
// and -2.5 gives -3.
int ArgOf<int>::get(const Arg& a) {
    if (auto* i = std::get_if<int>(&a)) return *i;
    if (auto* f = std::get_if<float>(&a)) return static_cast<int>(std::lround(*f));
    if (auto* b = std::get_if<bool>(&a)) return *b ? 1 : 0;
    return 0;
}
float ArgOf<float>::get(const Arg& a) {
    if (auto* f = std::get_if<float>(&a)) return *f;
    if (auto* i = std::get_if<int>(&a)) return static_cast<float>(*i);
    return 0.f;
}
bool ArgOf<bool>::get(const Arg& a) {
    if (auto* b = std::get_if<bool>(&a)) return *b;
    if (auto* i = std::get_if<int>(&a)) return *i != 0;
    return false;
}
std::string ArgOf<std::string>::get(const Arg& a) {
    if (auto* s = std::get_if<std::string>(&a)) return *s;
    return {};
}
Object* ArgOf<Object*>::get(const Arg& a) {
    if (auto* h = std::get_if<Handle<Object>>(&a)) return h->get();
    return nullptr;
}

bool expect(bool ok, LoadContext& ctx, const char* what) {
    if (!ok) ctx.error(fmt::format("expected {}", what));
    return ok;
}

namespace {
// The field's range narrowed to [lo, hi], the values its type can hold.
NumberRange effectiveRange(const LoadContext& ctx, double lo, double hi) {
    NumberRange r = ctx.range ? *ctx.range : NumberRange{};
    if (lo > r.min) r.min = lo, r.aboveMin = false;
    r.max = std::min(r.max, hi);
    return r;
}

bool inRange(double v, const NumberRange& r, LoadContext& ctx) {
    if (std::isfinite(v) && r.contains(v)) return true;
    ctx.error(fmt::format("{} is out of range: expected a number {}", v, r.text()));
    return false;
}
}  // namespace

bool readNumber(const Json& j, LoadContext& ctx, double& out, double lo, double hi) {
    if (!expect(j.is_number(), ctx, "a number")) return false;
    const double v = j.get<double>();
    if (!inRange(v, effectiveRange(ctx, lo, hi), ctx)) return false;
    out = v;
    return true;
}

bool readWholeNumber(const Json& j, LoadContext& ctx, int64_t& out, double lo, double hi) {
    if (!expect(j.is_number_integer(), ctx, "a whole number")) return false;
    // Checked as a double, so an unsigned value past int64 is refused rather than wrapped.
    if (!inRange(j.get<double>(), effectiveRange(ctx, lo, hi), ctx)) return false;
    out = j.get<int64_t>();
    return true;
}

bool readFloats(const Json& j, LoadContext& ctx, float* out, int n, const char* what) {
    if (!j.is_array() || static_cast<int>(j.size()) != n) {
        ctx.error(fmt::format("expected {}", what));
        return false;
    }
    for (int i = 0; i < n; ++i) {
        if (!j[i].is_number()) {
            ctx.error(fmt::format("expected {}", what));
            return false;
        }
    }
    for (int i = 0; i < n; ++i) {
        LoadContext::Scope s(ctx, static_cast<size_t>(i));
        double d = 0;
        if (!readNumber(j[i], ctx, d)) return false;
        out[i] = static_cast<float>(d);
    }
    return true;
}

const TypeInfo* findType(std::type_index t) { return Registry::instance().find(t); }

// Loads a nested record by the same rules as a component's fields: an unknown or bad key makes the
// result false, but the others are still loaded, so `obj` may be partly changed on failure. `obj`
// must point to the type `info` describes, since the fields work through a void pointer.
bool loadRecord(const TypeInfo* info, void* obj, const Json& j, LoadContext& ctx) {
    if (!info) {
        ctx.error("the record type is not registered");
        return false;
    }
    if (!expect(j.is_object(), ctx, "an object")) return false;
    bool ok = true;
    for (auto it = j.begin(); it != j.end(); ++it) {
        LoadContext::Scope s(ctx, it.key());
        const FieldInfo* f = info->field(it.key());
        if (!f) {
            ctx.error(fmt::format("unknown field of {}", info->name));
            ok = false;
            continue;
        }
        ok = f->load(obj, it.value(), ctx) && ok;
    }
    return ok;
}

Json saveRecord(const TypeInfo* info, const void* obj) {
    // An unregistered type is saved as JSON null, not as an empty object.
    if (!info) return nullptr;
    return Registry::instance().dumpFields(*info, obj);
}

void copyRecord(const TypeInfo* info, const void* src, void* dst, const CopyContext& ctx) {
    if (!info) return;
    for (const FieldInfo& f : info->fields) f.copy(src, dst, ctx);
}

// Returns null for an asset that cannot be had. One that exists but failed to load is added to the
// shared dependency line, while an unknown path gets an error of its own.
std::shared_ptr<Asset> loadAssetRef(LoadContext& ctx, const std::string& path) {
    Content* content = ctx.content ? ctx.content : &Content::instance();
    auto a = content->loadAsset(path);
    if (!a && content->isBroken(path))
        ctx.dependsOnBroken(path);
    else if (!a)
        ctx.error(fmt::format("no asset \"{}\" in the content", path));
    return a;
}

Object* resolveObjectRef(LoadContext& ctx, const std::string& path) {
    // Both callbacks are optional. With no resolver set, every path is reported as unresolved, and
    // an empty explanation falls back to the general message.
    Object* o = ctx.resolveObject ? ctx.resolveObject(path) : nullptr;
    if (o) return o;
    std::string why = ctx.explainUnresolved ? ctx.explainUnresolved(path) : std::string();
    ctx.error(why.empty() ? fmt::format("dangling reference \"{}\"", path) : why);
    return o;
}

std::string objectRefText(const Object* o) { return o ? o->path() : std::string(); }

}  // namespace detail

bool FieldTraits<Color>::load(Color& v, const Json& j, LoadContext& c) {
    if (j.is_string()) {
        const std::string s = j.get<std::string>();
        unsigned r, g, b, a = 255;
        // The length checks are needed because %02x also accepts a single digit: "#12345" would
        // scan as 12, 34 and 5. "#ff8000" gives 255, 128 and 0, so about (1, 0.5, 0), with alpha
        // left at 255.
        if ((s.size() == 7 && std::sscanf(s.c_str(), "#%02x%02x%02x", &r, &g, &b) == 3) ||
            (s.size() == 9 && std::sscanf(s.c_str(), "#%02x%02x%02x%02x", &r, &g, &b, &a) == 4)) {
            v = Color(r / 255.f, g / 255.f, b / 255.f, a / 255.f);
            return true;
        }
        c.error("expected a colour \"#rrggbb\", \"#rrggbbaa\" or [r, g, b, a]");
        return false;
    }
    float f[4] = {1, 1, 1, 1};
    // Three numbers leave alpha at 1. Anything else, including a value that is no array, is sent
    // to the four-number read, which reports it.
    if (j.is_array() && j.size() == 3) {
        if (!detail::readFloats(j, c, f, 3, "[r, g, b] or [r, g, b, a]")) return false;
    } else if (!detail::readFloats(j, c, f, 4, "[r, g, b] or [r, g, b, a]")) {
        return false;
    }
    v = Color(f[0], f[1], f[2], f[3]);
    return true;
}

// ------------------------------------------------------------------ registry

const FieldInfo* TypeInfo::field(std::string_view n) const {
    for (auto& f : fields)
        if (f.name == n) return &f;
    return nullptr;
}

const MethodInfo* TypeInfo::method(std::string_view n) const {
    for (auto& m : methods)
        if (m.name == n) return &m;
    return nullptr;
}

Registry& Registry::instance() {
    // Created on first use, so static initialisers in other source files can register types
    // whatever order they run in.
    static Registry r;
    return r;
}

// Gives the entry to fill in for a type. Registering a type again clears its entry in place, so
// TypeInfo pointers handed out earlier stay valid and see the new contents.
TypeInfo& Registry::slot(const std::string& name, std::type_index t) {
    if (auto it = byType_.find(t); it != byType_.end()) {
        TypeInfo* info = it->second;
        // Has to happen before the reset below wipes the old name. If the type returns under a new
        // name, the old one no longer finds it.
        byName_.erase(info->name);
        *info = TypeInfo{};
        info->name = name;
        info->type = t;
        byName_[name] = info;
        return *info;
    }
    auto info = std::make_unique<TypeInfo>();
    info->name = name;
    info->type = t;
    TypeInfo* raw = info.get();
    // The entries are held by unique_ptr, so the raw pointers in both maps survive the vector's
    // growth.
    types_.push_back(std::move(info));
    byName_[name] = raw;
    byType_[t] = raw;
    return *raw;
}

const TypeInfo* Registry::find(std::string_view name) const {
    auto it = byName_.find(std::string(name));
    return it == byName_.end() ? nullptr : it->second;
}

const TypeInfo* Registry::find(std::type_index t) const {
    auto it = byType_.find(t);
    return it == byType_.end() ? nullptr : it->second;
}

std::vector<const TypeInfo*> Registry::all() const {
    std::vector<const TypeInfo*> out;
    for (auto& t : types_) out.push_back(t.get());
    return out;
}

// Calls a method by name after checking that the argument suits it. On false nothing was called,
// and `why`, if given, says what was wrong.
bool Registry::invoke(Component& c, std::string_view method, const Arg& arg, std::string* why) const {
    const TypeInfo* t = typeOf(c);
    if (!t) {
        if (why) *why = "the component's type is not registered";
        return false;
    }
    const MethodInfo* m = t->method(method);
    if (!m) {
        if (why) *why = fmt::format("{} has no method \"{}\"", t->name, method);
        return false;
    }
    // Stricter than the get conversions: a float is refused for an int parameter although it could
    // be rounded. A method without a parameter takes any argument and an object parameter accepts
    // the empty one, which arrives as null.
    const bool fits = [&] {
        switch (m->arg) {
            case ArgKind::None: return true;
            case ArgKind::Int: return std::holds_alternative<int>(arg) || std::holds_alternative<bool>(arg);
            case ArgKind::Float: return std::holds_alternative<float>(arg) || std::holds_alternative<int>(arg);
            case ArgKind::Bool: return std::holds_alternative<bool>(arg) || std::holds_alternative<int>(arg);
            case ArgKind::String: return std::holds_alternative<std::string>(arg);
            case ArgKind::Object: return std::holds_alternative<Handle<Object>>(arg) || std::holds_alternative<std::monostate>(arg);
        }
        return false;
    }();
    if (!fits) {
        if (why) *why = fmt::format("{}.{} takes {}", t->name, method, argKindName(m->arg));
        return false;
    }
    m->call(&c, arg);
    return true;
}

// Returns null for a type that is not a component or has no factory; otherwise the object owns the
// new component.
Component* Registry::addComponent(Object& o, const TypeInfo& type) const {
    if (type.kind != TypeKind::Component || !type.makeComponent) return nullptr;
    return &o.attach(type.makeComponent(), type.hooks);
}

Json Registry::dumpFields(const TypeInfo& type, const void* obj) const {
    Json out = Json::object();
    for (const FieldInfo& f : type.fields) out[f.name] = f.save(obj);
    return out;
}

}  // namespace engine

namespace engine {

const TypeInfo* Component::typeInfo() const { return Registry::instance().typeOf(*this); }

std::string Component::typeName() const {
    if (const TypeInfo* t = typeInfo()) return t->name;
    // For an unregistered type this is the compiler's own spelling, which differs between
    // platforms, so it suits messages but not saved data.
    return typeid(*this).name();
}

}  // namespace engine
