// Object trees from JSON recipes, deep copies of trees, and instantiation.
#include <fmt/format.h>

#include "engine/content/content.h"
#include "engine/core/log.h"
#include "engine/core/world.h"

namespace engine {

namespace {

bool readComponent(Object& o, const Json& recipe, LoadContext& ctx) {
    if (!recipe.is_object()) {
        ctx.error("expected a component object");
        return false;
    }
    if (!recipe.contains("type") || !recipe["type"].is_string()) {
        LoadContext::Scope s(ctx, "type");
        ctx.error("expected the component's \"type\"");
        return false;
    }
    const std::string type = recipe["type"].get<std::string>();
    const TypeInfo* info = registry().find(type);
    if (!info || info->kind != TypeKind::Component) {
        LoadContext::Scope s(ctx, "type");
        ctx.error(fmt::format("unknown component type \"{}\"", type));
        return false;
    }
    // On an object made from a template, a component recipe of a type the object already
    // has changes that component instead of adding a second one.
    Component* c = nullptr;
    for (auto& existing : o.components())
        if (registry().typeOf(*existing) == info) {
            c = existing.get();
            break;
        }
    if (!c || recipe.value("add", false)) c = registry().addComponent(o, *info);
    bool ok = true;
    for (auto it = recipe.begin(); it != recipe.end(); ++it) {
        const std::string& key = it.key();
        if (key == "type" || key == "add") continue;
        LoadContext::Scope s(ctx, key);
        if (key == "enabled") {
            if (!it.value().is_boolean()) {
                ctx.error("expected true or false");
                ok = false;
                continue;
            }
            c->setEnabled(it.value().get<bool>());
            continue;
        }
        const FieldInfo* f = info->field(key);
        if (!f) {
            ctx.error(fmt::format("unknown field of {}", info->name));
            ok = false;
            continue;
        }
        ok = f->load(c, it.value(), ctx) && ok;
    }
    if (ok && info->checkLoaded) ok = info->checkLoaded(*c, ctx);
    return ok;
}

template <class T>
bool readValue(const Json& recipe, const char* key, T& out, LoadContext& ctx, const NumberRange* range = nullptr) {
    if (!recipe.contains(key)) return true;
    LoadContext::Scope s(ctx, key);
    const NumberRange* outer = ctx.range;
    ctx.range = range;
    const bool ok = FieldTraits<T>::load(out, recipe[key], ctx);
    ctx.range = outer;
    return ok;
}

// Scales shrink or grow an object; a mirrored, flat or vast one is not content.
constexpr NumberRange kScaleRange = NumberRange::positive(1e4);

}  // namespace

namespace {

// Sets what the JSON recipe gives on an object made already (new, or copied from a template).
bool applyRecipe(Object& target, const Json& recipe, LoadContext& ctx) {
    Object* o = &target;
    static const char* known[] = {"name", "tag", "layer", "active", "position", "rotation", "scale",
                                  "components", "children", "template", "type", "modify"};
    bool ok = true;
    for (auto it = recipe.begin(); it != recipe.end(); ++it) {
        if (std::find(std::begin(known), std::end(known), it.key()) == std::end(known)) {
            LoadContext::Scope s(ctx, it.key());
            ctx.error("unknown object key");
            ok = false;
        }
    }
    std::string name = o->name(), tag = o->tag();
    int layer = o->layer();
    bool active = o->activeSelf();
    Vec3 pos = o->localPosition(), scale = o->localScale();
    Quat rot = o->localRotation();
    ok = readValue(recipe, "name", name, ctx) && ok;
    ok = readValue(recipe, "tag", tag, ctx) && ok;
    ok = readValue(recipe, "layer", layer, ctx) && ok;
    ok = readValue(recipe, "active", active, ctx) && ok;
    ok = readValue(recipe, "position", pos, ctx) && ok;
    ok = readValue(recipe, "rotation", rot, ctx) && ok;
    ok = readValue(recipe, "scale", scale, ctx, &kScaleRange) && ok;
    if (layer < 0 || layer > 31) {
        LoadContext::Scope s(ctx, "layer");
        ctx.error("a layer is 0 to 31");
        ok = false;
    }
    o->setName(name);
    o->setTag(tag);
    o->setLayer(layer);
    o->setActive(active);
    o->setLocalPosition(pos);
    o->setLocalRotation(rot);
    o->setLocalScale(scale);
    if (recipe.contains("components")) {
        LoadContext::Scope s(ctx, "components");
        const Json& list = recipe["components"];
        if (!list.is_array()) {
            ctx.error("expected a list of components");
            ok = false;
        } else {
            for (size_t i = 0; i < list.size(); ++i) {
                LoadContext::Scope si(ctx, i);
                ok = readComponent(*o, list[i], ctx) && ok;
            }
        }
    }
    if (recipe.contains("children")) {
        LoadContext::Scope s(ctx, "children");
        const Json& list = recipe["children"];
        if (!list.is_array()) {
            ctx.error("expected a list of objects");
            ok = false;
        } else {
            for (size_t i = 0; i < list.size(); ++i) {
                LoadContext::Scope si(ctx, i);
                const Json& c = list[i];
                // {"modify": "Label", ...} changes a child the template brought instead of adding one.
                if (c.is_object() && c.contains("modify")) {
                    LoadContext::Scope sm(ctx, "modify");
                    Object* existing = c["modify"].is_string() ? o->findChild(c["modify"].get<std::string>()) : nullptr;
                    if (!existing) {
                        ctx.error(c["modify"].is_string() ? fmt::format("there is no child \"{}\" to change", c["modify"].get<std::string>())
                                                          : std::string("expected the path of a child"));
                        ok = false;
                        continue;
                    }
                    if (c.contains("template")) {
                        ctx.error("a changed child cannot name a template");
                        ok = false;
                        continue;
                    }
                    ok = applyRecipe(*existing, c, ctx) && ok;
                    continue;
                }
                auto child = buildObject(c, ctx);
                if (!child) {
                    ok = false;
                    continue;
                }
                o->adoptChild(std::move(child));
            }
        }
    }
    return ok;
}

}  // namespace

std::unique_ptr<Object> buildObject(const Json& recipe, LoadContext& ctx) {
    if (!recipe.is_object()) {
        ctx.error("expected an object");
        return nullptr;
    }
    std::unique_ptr<Object> o;
    if (recipe.contains("template")) {
        LoadContext::Scope s(ctx, "template");
        if (!recipe["template"].is_string()) {
            ctx.error("expected a template's content path");
            return nullptr;
        }
        const std::string path = recipe["template"].get<std::string>();
        auto a = detail::loadAssetRef(ctx, path);
        auto t = std::dynamic_pointer_cast<Template>(a);
        if (a && !t) ctx.error(fmt::format("\"{}\" is not a template", path));
        if (!t || !t->root) return nullptr;
        CopyContext copy;
        o = cloneTree(*t->root, copy);
    } else {
        o = std::make_unique<Object>();
    }
    const bool ok = applyRecipe(*o, recipe, ctx);
    if (!ok && ctx.ok()) ctx.error("the object could not be read");
    return o;
}

namespace {

// First pass of cloneTree: builds the objects and bare components, and records in `ctx.map` which
// copy stands for which original. Field values are not copied yet; each component pair goes into
// `pairs` for the second pass.
std::unique_ptr<Object> copyObjects(const Object& src, CopyContext& ctx,
                                    std::vector<std::pair<const Component*, Component*>>& pairs) {
    auto o = std::make_unique<Object>(src.name());
    ctx.map[&src] = o.get();
    o->setTag(src.tag());
    o->setLayer(src.layer());
    o->setActive(src.activeSelf());
    o->setLocalPosition(src.localPosition());
    o->setLocalRotation(src.localRotation());
    o->setLocalScale(src.localScale());
    for (auto& c : src.components()) {
        // Skipped components get no entry in `ctx.map` or `pairs`, so the second pass never meets
        // them.
        if (c->destroyQueued()) continue;
        const TypeInfo* info = registry().typeOf(*c);
        if (!info || !info->makeComponent) {
            log::error(fmt::format("Copying \"{}\": the component type {} is not registered; left out", src.path(),
                                   typeid(*c).name()));
            continue;
        }
        Component& copy = o->attach(info->makeComponent(), info->hooks);
        copy.setEnabled(c->enabled());
        ctx.map[c.get()] = &copy;
        pairs.emplace_back(c.get(), &copy);
    }
    for (size_t i = 0; i < src.childCount(); ++i) o->adoptChild(copyObjects(*src.child(i), ctx, pairs));
    return o;
}

}  // namespace

// Copies a tree in two passes. A field may refer to an object or component further on in the tree,
// so `ctx.map` has to be complete before the first field copy is given it.
std::unique_ptr<Object> cloneTree(const Object& original, CopyContext& ctx) {
    std::vector<std::pair<const Component*, Component*>> pairs;
    auto root = copyObjects(original, ctx, pairs);
    for (auto& [src, dst] : pairs) {
        // `info` cannot be null here: copyObjects pairs only components whose type it found.
        const TypeInfo* info = registry().typeOf(*src);
        for (const FieldInfo& f : info->fields) f.copy(src, dst, ctx);
        // Runs straight after this component's own fields. Components later in `pairs`, such as
        // those on child objects, still hold their default field values at this point, so the hook
        // must not read them.
        if (info->afterCopy) info->afterCopy(*src, *dst);
    }
    return root;
}

namespace {
// Last step of the instantiate overloads. With `worldPose` false, `pos` and `rot` are ignored and
// the copy keeps the local pose cloned from the original.
Object& bringCopy(std::unique_ptr<Object> copy, const std::string& name, const Vec3& pos, const Quat& rot,
                  Object* parent, bool worldPose) {
    copy->setName(name + "(Clone)");
    if (worldPose) {
        if (parent) {
            // Turns the world pose into one local to the parent. Under an unrotated, unscaled
            // parent at (10, 0, 0), a wanted position of (12, 0, 0) becomes (2, 0, 0). The 1 in
            // the Vec4 makes the parent's translation count.
            const Mat4 inv = glm::inverse(parent->localToWorld());
            copy->setLocalPosition(Vec3(inv * Vec4(pos, 1)));
            copy->setLocalRotation(glm::inverse(parent->rotation()) * rot);
        } else {
            copy->setLocalPosition(pos);
            copy->setLocalRotation(rot);
        }
    }
    // The name and pose are set before this call, so the world receives the object already in
    // place.
    return world().adopt(std::move(copy), parent);
}
}  // namespace

// Position and rotation are in world space even when a parent is given. The scale stays the
// original's local scale.
Object& instantiate(const Object& original, const Vec3& position, const Quat& rotation, Object* parent) {
    CopyContext ctx;
    return bringCopy(cloneTree(original, ctx), original.name(), position, rotation, parent, true);
}

// `t.root` is dereferenced unchecked, so the template must have a root.
Object& instantiate(const Template& t, const Vec3& position, const Quat& rotation, Object* parent) {
    return instantiate(*t.root, position, rotation, parent);
}

Object& instantiate(const Object& original, Object* parent) {
    CopyContext ctx;
    return bringCopy(cloneTree(original, ctx), original.name(), {}, {}, parent, false);
}

Object& instantiate(const Template& t, Object* parent) { return instantiate(*t.root, parent); }

}  // namespace engine
