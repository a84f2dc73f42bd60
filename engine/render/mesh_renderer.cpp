/*
 * Mirrors each renderer's draw settings into its world's RendererTable, the dense copy that frames
 * are built from. Enabling adds an entry and keeps its place in listIndex_, the setters change a
 * member and then publish() to that entry, and disabling takes the entry out. While listIndex_ is
 * -1 a change stays in the members, and the next onEnable() hands over the whole state.
 */
#include "engine/render/mesh_renderer.h"

#include <fmt/format.h>

#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/world.h"
#include "engine/render/renderer_table.h"

namespace engine {

const std::vector<MeshRenderer*>& MeshRenderer::enabledRenderers(const World& world) {
    if (const auto* t = render::RendererTable::find(world)) return t->renderers();
    static const std::vector<MeshRenderer*> none;
    return none;
}

// Takes a renderer that is still listed out of the table, which would otherwise keep a pointer to
// it; does nothing when it has left already.
MeshRenderer::~MeshRenderer() { MeshRenderer::onDisable(); }

namespace {
// The mesh and material go in as raw pointers, so the entry has to be replaced whenever the
// members that own them change.
render::RendererTable::DrawState drawState(const MeshRenderer& r) {
    return {r.mesh().get(), r.material().get(), r.colorChoice(), r.shaderChoice(), r.castShadows(), r.receiveShadows()};
}
}  // namespace

void MeshRenderer::onEnable() {
    World* w = object().world();
    if (listIndex_ >= 0 || !w) return;
    listIndex_ = static_cast<int>(render::RendererTable::of(*w).add(this, &object(), drawState(*this)));
}

void MeshRenderer::publish() {
    if (listIndex_ >= 0) render::RendererTable::of(*object().world()).setDrawState(static_cast<uint32_t>(listIndex_), drawState(*this));
}

void MeshRenderer::setMesh(std::shared_ptr<Mesh> m) {
    mesh_ = std::move(m);
    publish();
}

void MeshRenderer::setMaterial(std::shared_ptr<const Material> m) {
    material_ = std::move(m);
    publish();
}

void MeshRenderer::setCastShadows(bool on) {
    castShadows_ = on;
    publish();
}

void MeshRenderer::setReceiveShadows(bool on) {
    receiveShadows_ = on;
    publish();
}

void MeshRenderer::onDisable() {
    if (listIndex_ < 0) return;
    // Removal can move another renderer into the freed place. Its index must follow, or its later
    // changes would go to the wrong entry.
    if (MeshRenderer* moved = render::RendererTable::of(*object().world()).remove(static_cast<uint32_t>(listIndex_)))
        moved->listIndex_ = listIndex_;
    listIndex_ = -1;
}

Color MeshRenderer::getColor() const { return colorOf(color_, material_.get()); }

void MeshRenderer::setColor(const Color& c) {
    color_ = {c, true};
    publish();
}

Shader MeshRenderer::shaderId() const { return shaderOf(shader_, material_.get()); }

void MeshRenderer::setShader(Shader s) {
    shader_ = {s, true};
    publish();
}

bool MeshRenderer::setShader(std::string_view name) {
    auto s = shaderByName(name);
    if (!s) {
        log::error(fmt::format("MeshRenderer on {}: unknown shader \"{}\" (the shaders are {})", object().path(), name,
                               shaderNames()));
        return false;
    }
    setShader(*s);
    return true;
}

void MeshRenderer::clearOverrides() {
    color_ = {};
    shader_ = {};
    publish();
}

bool MeshRenderer::setAnimatedProperty(std::string_view name, const float* v, int count) {
    if (name == "color" && count >= 3) {
        // Starts from the colour in effect, so a clip that gives three values keeps the current
        // alpha.
        Color c = getColor();
        c.r = v[0];
        c.g = v[1];
        c.b = v[2];
        if (count >= 4) c.a = v[3];
        setColor(c);
        return true;
    }
    if (name == "alpha" && count >= 1) {
        // The whole colour becomes the renderer's own: setting alpha to 0.5 also pins the
        // material's red, green and blue until clearOverrides().
        Color c = getColor();
        c.a = v[0];
        setColor(c);
        return true;
    }
    return false;
}

void MeshRenderer::reflect(TypeBuilder<MeshRenderer>& t) {
    t.field("mesh", &MeshRenderer::mesh_)
        .field("material", &MeshRenderer::material_)
        .field("color", &MeshRenderer::color_)
        .field("shader", &MeshRenderer::shader_)
        .field("castShadows", &MeshRenderer::castShadows_)
        .field("receiveShadows", &MeshRenderer::receiveShadows_);
    // A field read or copied into a renderer that is drawn already reaches the table too.
    for (FieldInfo& f : t.info().fields) {
        // The capture takes the old loader before f.load is replaced, so the wrapper calls that
        // one and not itself.
        f.load = [load = f.load](void* o, const Json& j, LoadContext& c) {
            const bool ok = load(o, j, c);
            static_cast<MeshRenderer*>(o)->publish();
            return ok;
        };
        f.copy = [copy = f.copy](const void* s, void* d, const CopyContext& c) {
            copy(s, d, c);
            static_cast<MeshRenderer*>(d)->publish();
        };
    }
}

}  // namespace engine
