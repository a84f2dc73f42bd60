#pragma once
// The type registry: every component, data-asset and record type registers its fields
// (for loading from content, copying templates and the driver's dumps) and its callable
// methods (for button bindings, animation events and the driver) by the names the game
// uses, in one explicit call per type:
//
//   struct Unit : engine::Component {
//       float lives = 100;
//       static void reflect(engine::TypeBuilder<Unit>& t) {
//           t.field("lives", &Unit::lives).method("Hit_Target", &Unit::Hit_Target);
//       }
//   };
//   engine::registry().add<Unit>("Unit");
#include <cmath>
#include <functional>
#include <limits>
#include <optional>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <variant>
#include <vector>

#include "engine/content/json.h"
#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/math.h"
#include "engine/core/object.h"

namespace engine {

class Content;

// Base of every loadable content asset (clips, materials, templates, data assets).
class Asset {
public:
    virtual ~Asset() = default;
    const std::string& contentPath() const { return contentPath_; }
    void setContentPath(std::string p) { contentPath_ = std::move(p); }

private:
    std::string contentPath_;
};

// The values a number read from content may take. A field that states no range gets
// `NumberRange{}`: finite and within a million either way, far past any real value, so a
// stray exponent cannot reach the float-to-int conversions and size arithmetic behind it.
struct NumberRange {
    double min = -1e6;
    double max = 1e6;
    bool aboveMin = false;  // min itself is refused (sizes, scales)

    static constexpr NumberRange between(double lo, double hi) { return {lo, hi, false}; }
    static constexpr NumberRange positive(double hi) { return {0, hi, true}; }
    static constexpr NumberRange nonNegative(double hi = 1e6) { return {0, hi, false}; }
    bool contains(double v) const { return (aboveMin ? v > min : v >= min) && v <= max; }
    std::string text() const;  // "from 0 to 10", "above 0, up to 10"
};

// Loading state of one content file.
struct LoadContext {
    const JsonDocument* doc = nullptr;
    std::string file;
    std::string pointer;  // JSON pointer of the value being read
    std::vector<std::string> errors;
    Content* content = nullptr;
    // Finds an object of the file being loaded by its path ("" or "." is the file's root).
    std::function<Object*(const std::string& path)> resolveObject;
    // Why a path was not found, when the loader knows better than "dangling reference".
    std::function<std::string(const std::string& path)> explainUnresolved;
    // Work that needs the whole tree (object and component references).
    std::vector<std::function<void()>> fixups;
    std::vector<std::string> brokenDependencies;
    size_t brokenDependencyLine = 0;  // index in `errors`
    // The stated range of the number field being read; null for the default range.
    const NumberRange* range = nullptr;

    // Records "file:line: field 'name': message".
    void error(const std::string& message);
    // A reference to an asset that is there but broken: one line for the file, at the
    // first such reference, naming how many broken assets it needs.
    void dependsOnBroken(const std::string& contentPath);
    void errorAt(const std::string& pointer, const std::string& message);
    bool ok() const { return errors.empty(); }
    std::string fieldName() const;  // the pointer in "a/b/0" form
    void runFixups();
    // Logs the errors as one refusal: the first error line on the console, the rest (and
    // all of them when a broken dependency's own line said why already) to the log alone.
    void logErrors() const;

    struct Scope {
        LoadContext& ctx;
        std::string saved;
        Scope(LoadContext& c, const std::string& token) : ctx(c), saved(c.pointer) { c.pointer += "/" + token; }
        Scope(LoadContext& c, size_t index) : Scope(c, std::to_string(index)) {}
        ~Scope() { ctx.pointer = saved; }
    };
};

// Maps original objects and components of a copied tree to their copies.
struct CopyContext {
    std::unordered_map<const Tracked*, Tracked*> map;
    template <class T>
    T* remap(T* p) const {
        if (!p) return nullptr;
        auto it = map.find(static_cast<const Tracked*>(p));
        return it == map.end() ? p : static_cast<T*>(it->second);
    }
};

// A method argument from content, a binding or the driver.
using Arg = std::variant<std::monostate, int, float, bool, std::string, Handle<Object>>;
enum class ArgKind { None, Int, Float, Bool, String, Object };
const char* argKindName(ArgKind k);
// Converts a JSON value to an argument (numbers without a fraction become ints).
Arg argFromJson(const Json& j);

struct FieldInfo {
    std::string name;
    std::function<bool(void* obj, const Json& value, LoadContext& ctx)> load;
    std::function<Json(const void* obj)> save;
    std::function<void(const void* src, void* dst, const CopyContext& ctx)> copy;
};

struct MethodInfo {
    std::string name;
    ArgKind arg = ArgKind::None;
    std::function<void(void* obj, const Arg& arg)> call;
};

enum class TypeKind { Component, Asset, Record };

struct TypeInfo {
    std::string name;
    TypeKind kind = TypeKind::Record;
    std::type_index type = typeid(void);
    std::vector<FieldInfo> fields;
    std::vector<MethodInfo> methods;
    uint32_t hooks = 0;
    std::function<std::unique_ptr<Component>()> makeComponent;
    std::function<std::shared_ptr<Asset>()> makeAsset;
    // Runs after the fields of an asset were read from its file (to build derived data).
    std::function<bool(Asset& asset, const Json& whole, LoadContext& ctx)> afterLoad;
    // Runs after a component's fields were read from content: false (after an error at the
    // component) refuses values that are each in range but do not fit together.
    std::function<bool(const Component& c, LoadContext& ctx)> checkLoaded;
    // Runs after a component was copied field by field (to rebuild private state).
    std::function<void(const Component& src, Component& dst)> afterCopy;

    const FieldInfo* field(std::string_view n) const;
    const MethodInfo* method(std::string_view n) const;
};

// ------------------------------------------------------------------ field traits
// FieldTraits<T> reads, writes and copies one field value of type T.

template <class T, class = void>
struct FieldTraits;  // records: see the generic definition below

namespace detail {
bool loadRecord(const TypeInfo* info, void* obj, const Json& j, LoadContext& ctx);
Json saveRecord(const TypeInfo* info, const void* obj);
void copyRecord(const TypeInfo* info, const void* src, void* dst, const CopyContext& ctx);
const TypeInfo* findType(std::type_index t);
std::shared_ptr<Asset> loadAssetRef(LoadContext& ctx, const std::string& path);
Object* resolveObjectRef(LoadContext& ctx, const std::string& path);
std::string objectRefText(const Object* o);
bool expect(bool ok, LoadContext& ctx, const char* what);
// Reads a finite number within the field's range (and [lo, hi], the limits of its type).
bool readNumber(const Json& j, LoadContext& ctx, double& out, double lo = -HUGE_VAL, double hi = HUGE_VAL);
bool readWholeNumber(const Json& j, LoadContext& ctx, int64_t& out, double lo, double hi);
bool readFloats(const Json& j, LoadContext& ctx, float* out, int n, const char* what);
}  // namespace detail

template <>
struct FieldTraits<bool> {
    static bool load(bool& v, const Json& j, LoadContext& c) {
        if (!detail::expect(j.is_boolean(), c, "true or false")) return false;
        v = j.get<bool>();
        return true;
    }
    static Json save(const bool& v) { return v; }
    static void copy(const bool& s, bool& d, const CopyContext&) { d = s; }
};

template <class T>
struct FieldTraits<T, std::enable_if_t<std::is_integral_v<T> && !std::is_same_v<T, bool>>> {
    static bool load(T& v, const Json& j, LoadContext& c) {
        int64_t n = 0;
        if (!detail::readWholeNumber(j, c, n, static_cast<double>(std::numeric_limits<T>::lowest()),
                                     static_cast<double>(std::numeric_limits<T>::max())))
            return false;
        v = static_cast<T>(n);
        return true;
    }
    static Json save(const T& v) { return v; }
    static void copy(const T& s, T& d, const CopyContext&) { d = s; }
};

template <class T>
struct FieldTraits<T, std::enable_if_t<std::is_floating_point_v<T>>> {
    static bool load(T& v, const Json& j, LoadContext& c) {
        double d = 0;
        if (!detail::readNumber(j, c, d, -static_cast<double>(std::numeric_limits<T>::max()),
                                static_cast<double>(std::numeric_limits<T>::max())))
            return false;
        v = static_cast<T>(d);
        return true;
    }
    static Json save(const T& v) { return v; }
    static void copy(const T& s, T& d, const CopyContext&) { d = s; }
};

template <class T>
struct FieldTraits<T, std::enable_if_t<std::is_enum_v<T>>> {
    static bool load(T& v, const Json& j, LoadContext& c) {
        using U = std::underlying_type_t<T>;
        int64_t n = 0;
        if (!detail::readWholeNumber(j, c, n, static_cast<double>(std::numeric_limits<U>::lowest()),
                                     static_cast<double>(std::numeric_limits<U>::max())))
            return false;
        v = static_cast<T>(n);
        return true;
    }
    static Json save(const T& v) { return static_cast<int64_t>(v); }
    static void copy(const T& s, T& d, const CopyContext&) { d = s; }
};

template <>
struct FieldTraits<std::string> {
    static bool load(std::string& v, const Json& j, LoadContext& c) {
        if (!detail::expect(j.is_string(), c, "a string")) return false;
        v = j.get<std::string>();
        return true;
    }
    static Json save(const std::string& v) { return v; }
    static void copy(const std::string& s, std::string& d, const CopyContext&) { d = s; }
};

template <>
struct FieldTraits<Vec2> {
    static bool load(Vec2& v, const Json& j, LoadContext& c) { return detail::readFloats(j, c, &v.x, 2, "[x, y]"); }
    static Json save(const Vec2& v) { return Json::array({v.x, v.y}); }
    static void copy(const Vec2& s, Vec2& d, const CopyContext&) { d = s; }
};
template <>
struct FieldTraits<Vec3> {
    static bool load(Vec3& v, const Json& j, LoadContext& c) { return detail::readFloats(j, c, &v.x, 3, "[x, y, z]"); }
    static Json save(const Vec3& v) { return Json::array({v.x, v.y, v.z}); }
    static void copy(const Vec3& s, Vec3& d, const CopyContext&) { d = s; }
};
template <>
struct FieldTraits<Vec4> {
    static bool load(Vec4& v, const Json& j, LoadContext& c) { return detail::readFloats(j, c, &v.x, 4, "[x, y, z, w]"); }
    static Json save(const Vec4& v) { return Json::array({v.x, v.y, v.z, v.w}); }
    static void copy(const Vec4& s, Vec4& d, const CopyContext&) { d = s; }
};
// Rotations are written as Euler degrees [x, y, z].
template <>
struct FieldTraits<Quat> {
    static bool load(Quat& v, const Json& j, LoadContext& c) {
        Vec3 e;
        if (!detail::readFloats(j, c, &e.x, 3, "Euler degrees [x, y, z]")) return false;
        v = quatFromEuler(e);
        return true;
    }
    static Json save(const Quat& v) { return FieldTraits<Vec3>::save(eulerFromQuat(v)); }
    static void copy(const Quat& s, Quat& d, const CopyContext&) { d = s; }
};
// Colours: [r, g, b] or [r, g, b, a] in 0..1, or "#rrggbb" / "#rrggbbaa".
template <>
struct FieldTraits<Color> {
    static bool load(Color& v, const Json& j, LoadContext& c);
    static Json save(const Color& v) { return Json::array({v.r, v.g, v.b, v.a}); }
    static void copy(const Color& s, Color& d, const CopyContext&) { d = s; }
};

template <class T>
struct FieldTraits<std::vector<T>> {
    static bool load(std::vector<T>& v, const Json& j, LoadContext& c) {
        if (!detail::expect(j.is_array(), c, "a list")) return false;
        v.clear();
        v.resize(j.size());
        bool ok = true;
        for (size_t i = 0; i < j.size(); ++i) {
            LoadContext::Scope s(c, i);
            ok = FieldTraits<T>::load(v[i], j[i], c) && ok;
        }
        return ok;
    }
    static Json save(const std::vector<T>& v) {
        Json a = Json::array();
        for (const T& e : v) a.push_back(FieldTraits<T>::save(e));
        return a;
    }
    static void copy(const std::vector<T>& s, std::vector<T>& d, const CopyContext& ctx) {
        d.clear();
        d.resize(s.size());
        for (size_t i = 0; i < s.size(); ++i) FieldTraits<T>::copy(s[i], d[i], ctx);
    }
};

// std::vector<bool> packs its bits, so it is read element by element.
template <>
struct FieldTraits<std::vector<bool>> {
    static bool load(std::vector<bool>& v, const Json& j, LoadContext& c) {
        if (!detail::expect(j.is_array(), c, "a list")) return false;
        v.assign(j.size(), false);
        bool ok = true;
        for (size_t i = 0; i < j.size(); ++i) {
            LoadContext::Scope s(c, i);
            bool b = false;
            ok = FieldTraits<bool>::load(b, j[i], c) && ok;
            v[i] = b;
        }
        return ok;
    }
    static Json save(const std::vector<bool>& v) {
        Json a = Json::array();
        for (bool b : v) a.push_back(b);
        return a;
    }
    static void copy(const std::vector<bool>& s, std::vector<bool>& d, const CopyContext&) { d = s; }
};

// A reference to a scene object: its path in the same file ("" is the file's root).
template <>
struct FieldTraits<Handle<Object>> {
    static bool load(Handle<Object>& v, const Json& j, LoadContext& c) {
        v.reset();
        if (j.is_null()) return true;
        if (!detail::expect(j.is_string(), c, "an object path or null")) return false;
        const std::string path = j.get<std::string>();
        const std::string ptr = c.pointer;
        c.fixups.push_back([&v, path, ptr, &c] {
            std::string saved = c.pointer;
            c.pointer = ptr;
            if (Object* o = detail::resolveObjectRef(c, path)) v = o;
            c.pointer = saved;
        });
        return true;
    }
    static Json save(const Handle<Object>& v) { return v ? Json(detail::objectRefText(v.get())) : Json(nullptr); }
    static void copy(const Handle<Object>& s, Handle<Object>& d, const CopyContext& ctx) { d = ctx.remap(s.get()); }
};

// A reference to a component: the path of its object; the first component of the type there.
template <class C>
struct FieldTraits<Handle<C>, std::enable_if_t<std::is_base_of_v<Component, C>>> {
    static bool load(Handle<C>& v, const Json& j, LoadContext& c) {
        v.reset();
        if (j.is_null()) return true;
        if (!detail::expect(j.is_string(), c, "an object path or null")) return false;
        const std::string path = j.get<std::string>();
        const std::string ptr = c.pointer;
        c.fixups.push_back([&v, path, ptr, &c] {
            std::string saved = c.pointer;
            c.pointer = ptr;
            if (Object* o = detail::resolveObjectRef(c, path)) {
                if (C* comp = o->getComponent<C>())
                    v = comp;
                else
                    c.error("the object \"" + path + "\" has no component of the wanted type");
            }
            c.pointer = saved;
        });
        return true;
    }
    static Json save(const Handle<C>& v) { return v ? Json(detail::objectRefText(&v->object())) : Json(nullptr); }
    static void copy(const Handle<C>& s, Handle<C>& d, const CopyContext& ctx) { d = ctx.remap(s.get()); }
};

// A reference to a content asset by content path ("Sounds/hit 1"); null for none. A loaded
// asset is cached and shared by everyone who names it, so components hold it as
// std::shared_ptr<const A>; a plain std::shared_ptr<A> is for the engine's own writers.
template <class A>
struct FieldTraits<std::shared_ptr<A>, std::enable_if_t<std::is_base_of_v<Asset, std::remove_const_t<A>>>> {
    static bool load(std::shared_ptr<A>& v, const Json& j, LoadContext& c) {
        v.reset();
        if (j.is_null()) return true;
        if (!detail::expect(j.is_string(), c, "a content path or null")) return false;
        auto a = detail::loadAssetRef(c, j.get<std::string>());
        if (!a) return false;
        v = std::dynamic_pointer_cast<A>(a);
        if (!v) {
            c.error("the asset \"" + j.get<std::string>() + "\" is not of the wanted type");
            return false;
        }
        return true;
    }
    static Json save(const std::shared_ptr<A>& v) { return v ? Json(v->contentPath()) : Json(nullptr); }
    static void copy(const std::shared_ptr<A>& s, std::shared_ptr<A>& d, const CopyContext&) { d = s; }
};

// Records: plain structs registered with registry().add<T>(name).
template <class T, class>
struct FieldTraits {
    static bool load(T& v, const Json& j, LoadContext& c) {
        return detail::loadRecord(detail::findType(typeid(T)), &v, j, c);
    }
    static Json save(const T& v) { return detail::saveRecord(detail::findType(typeid(T)), &v); }
    static void copy(const T& s, T& d, const CopyContext& ctx) {
        detail::copyRecord(detail::findType(typeid(T)), &s, &d, ctx);
    }
};

// ------------------------------------------------------------------ methods

namespace detail {
template <class A>
struct ArgOf;
template <>
struct ArgOf<int> {
    static constexpr ArgKind kind = ArgKind::Int;
    static int get(const Arg& a);
};
template <>
struct ArgOf<float> {
    static constexpr ArgKind kind = ArgKind::Float;
    static float get(const Arg& a);
};
template <>
struct ArgOf<bool> {
    static constexpr ArgKind kind = ArgKind::Bool;
    static bool get(const Arg& a);
};
template <>
struct ArgOf<std::string> {
    static constexpr ArgKind kind = ArgKind::String;
    static std::string get(const Arg& a);
};
template <>
struct ArgOf<Object*> {
    static constexpr ArgKind kind = ArgKind::Object;
    static Object* get(const Arg& a);
};
template <>
struct ArgOf<Handle<Object>> {
    static constexpr ArgKind kind = ArgKind::Object;
    static Handle<Object> get(const Arg& a) { return ArgOf<Object*>::get(a); }
};
}  // namespace detail

// ------------------------------------------------------------------ builder and registry

template <class T>
class TypeBuilder {
public:
    explicit TypeBuilder(TypeInfo& info) : info_(info) {}

    template <class F, class Owner>
    TypeBuilder& field(std::string name, F Owner::*member) {
        return field(std::move(name), member, std::optional<NumberRange>());
    }
    // A field whose numbers (each of a list or vector) lie in `range`.
    template <class F, class Owner>
    TypeBuilder& field(std::string name, F Owner::*member, std::optional<NumberRange> range) {
        static_assert(std::is_base_of_v<Owner, T>);
        FieldInfo f;
        f.name = std::move(name);
        f.load = [member, range](void* o, const Json& j, LoadContext& c) {
            const NumberRange* outer = c.range;
            c.range = range ? &*range : nullptr;
            const bool ok = FieldTraits<F>::load(static_cast<T*>(o)->*member, j, c);
            c.range = outer;
            return ok;
        };
        f.save = [member](const void* o) { return FieldTraits<F>::save(static_cast<const T*>(o)->*member); };
        f.copy = [member](const void* s, void* d, const CopyContext& c) {
            FieldTraits<F>::copy(static_cast<const T*>(s)->*member, static_cast<T*>(d)->*member, c);
        };
        info_.fields.push_back(std::move(f));
        return *this;
    }

    template <class R, class Owner>
    TypeBuilder& method(std::string name, R (Owner::*fn)()) {
        info_.methods.push_back({std::move(name), ArgKind::None, [fn](void* o, const Arg&) { (static_cast<T*>(o)->*fn)(); }});
        return *this;
    }
    template <class R, class Owner>
    TypeBuilder& method(std::string name, R (Owner::*fn)() const) {
        info_.methods.push_back({std::move(name), ArgKind::None, [fn](void* o, const Arg&) { (static_cast<T*>(o)->*fn)(); }});
        return *this;
    }
    template <class R, class Owner, class A>
    TypeBuilder& method(std::string name, R (Owner::*fn)(A)) {
        using Plain = std::remove_cvref_t<A>;
        info_.methods.push_back({std::move(name), detail::ArgOf<Plain>::kind, [fn](void* o, const Arg& a) {
                                     (static_cast<T*>(o)->*fn)(detail::ArgOf<Plain>::get(a));
                                 }});
        return *this;
    }
    // Copies the fields and methods of a registered base type.
    template <class B>
    TypeBuilder& inherit() {
        static_assert(std::is_base_of_v<B, T>);
        const TypeInfo* b = detail::findType(typeid(B));
        if (!b) return *this;
        for (const FieldInfo& bf : b->fields) {
            FieldInfo f = bf;
            f.load = [l = bf.load](void* o, const Json& j, LoadContext& c) { return l(static_cast<B*>(static_cast<T*>(o)), j, c); };
            f.save = [s = bf.save](const void* o) { return s(static_cast<const B*>(static_cast<const T*>(o))); };
            f.copy = [cp = bf.copy](const void* s, void* d, const CopyContext& c) {
                cp(static_cast<const B*>(static_cast<const T*>(s)), static_cast<B*>(static_cast<T*>(d)), c);
            };
            info_.fields.push_back(std::move(f));
        }
        for (const MethodInfo& bm : b->methods) {
            MethodInfo m = bm;
            m.call = [c = bm.call](void* o, const Arg& a) { c(static_cast<B*>(static_cast<T*>(o)), a); };
            info_.methods.push_back(std::move(m));
        }
        return *this;
    }
    TypeBuilder& afterLoad(std::function<bool(T&, const Json&, LoadContext&)> fn) {
        info_.afterLoad = [fn](Asset& a, const Json& j, LoadContext& c) { return fn(static_cast<T&>(a), j, c); };
        return *this;
    }
    TypeBuilder& checkLoaded(std::function<bool(const T&, LoadContext&)> fn) {
        info_.checkLoaded = [fn](const Component& c, LoadContext& ctx) { return fn(static_cast<const T&>(c), ctx); };
        return *this;
    }
    TypeBuilder& afterCopy(std::function<void(const T&, T&)> fn) {
        info_.afterCopy = [fn](const Component& s, Component& d) { fn(static_cast<const T&>(s), static_cast<T&>(d)); };
        return *this;
    }
    TypeInfo& info() { return info_; }

private:
    TypeInfo& info_;
};

class Registry {
public:
    static Registry& instance();

    // Registers T under `name` (replacing an earlier registration) and calls
    // T::reflect(builder) when T has one.
    template <class T>
    TypeInfo& add(std::string name) {
        TypeInfo& info = slot(name, typeid(T));
        if constexpr (std::is_base_of_v<Component, T>) {
            info.kind = TypeKind::Component;
            info.hooks = hookMaskOf<T>();
            info.makeComponent = [] { return std::unique_ptr<Component>(new T()); };
        } else if constexpr (std::is_base_of_v<Asset, T>) {
            info.kind = TypeKind::Asset;
            info.makeAsset = [] { return std::shared_ptr<Asset>(std::make_shared<T>()); };
        } else {
            info.kind = TypeKind::Record;
        }
        if constexpr (requires(TypeBuilder<T>& b) { T::reflect(b); }) {
            TypeBuilder<T> b(info);
            T::reflect(b);
        }
        return info;
    }

    const TypeInfo* find(std::string_view name) const;
    const TypeInfo* find(std::type_index t) const;
    template <class T>
    const TypeInfo* find() const {
        return find(std::type_index(typeid(T)));
    }
    const TypeInfo* typeOf(const Component& c) const { return find(std::type_index(typeid(c))); }
    std::vector<const TypeInfo*> all() const;

    // Calls a registered method by name. Returns false (with a reason) when the
    // component's type has no such method or the argument does not fit.
    bool invoke(Component& c, std::string_view method, const Arg& arg, std::string* why = nullptr) const;
    // Adds a new component of a registered type to `o`.
    Component* addComponent(Object& o, const TypeInfo& type) const;
    // Every registered field of a component (or record) as one JSON object.
    Json dumpFields(const TypeInfo& type, const void* obj) const;

private:
    TypeInfo& slot(const std::string& name, std::type_index t);
    std::vector<std::unique_ptr<TypeInfo>> types_;
    std::unordered_map<std::string, TypeInfo*> byName_;
    std::unordered_map<std::type_index, TypeInfo*> byType_;
};

inline Registry& registry() { return Registry::instance(); }

}  // namespace engine
