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

MeshRenderer::~MeshRenderer() { MeshRenderer::onDisable(); }

void MeshRenderer::onEnable() {
    World* w = object().world();
    if (listIndex_ >= 0 || !w) return;
    listIndex_ = static_cast<int>(render::RendererTable::of(*w).add(this, &object()));
}

void MeshRenderer::onDisable() {
    if (listIndex_ < 0) return;
    if (MeshRenderer* moved = render::RendererTable::of(*object().world()).remove(static_cast<uint32_t>(listIndex_)))
        moved->listIndex_ = listIndex_;
    listIndex_ = -1;
}

Color MeshRenderer::getColor() const {
    if (color.set) return color.color;
    return material ? material->color : Color::white();
}

void MeshRenderer::setColor(const Color& c) { color = {c, true}; }

Shader MeshRenderer::shaderId() const {
    if (shader.set) return shader.shader;
    return material ? material->shaderId() : Shader::Standard;
}

bool MeshRenderer::setShader(std::string_view name) {
    auto s = shaderByName(name);
    if (!s) {
        log::error(fmt::format("MeshRenderer on {}: unknown shader \"{}\" (the shaders are {})", object().path(), name,
                               shaderNames()));
        return false;
    }
    shader = {*s, true};
    return true;
}

void MeshRenderer::clearOverrides() {
    color = {};
    shader = {};
}

bool MeshRenderer::setAnimatedProperty(std::string_view name, const float* v, int count) {
    if (name == "color" && count >= 3) {
        Color c = getColor();
        c.r = v[0];
        c.g = v[1];
        c.b = v[2];
        if (count >= 4) c.a = v[3];
        setColor(c);
        return true;
    }
    if (name == "alpha" && count >= 1) {
        Color c = getColor();
        c.a = v[0];
        setColor(c);
        return true;
    }
    return false;
}

void MeshRenderer::reflect(TypeBuilder<MeshRenderer>& t) {
    t.field("mesh", &MeshRenderer::mesh)
        .field("material", &MeshRenderer::material)
        .field("color", &MeshRenderer::color)
        .field("shader", &MeshRenderer::shader)
        .field("castShadows", &MeshRenderer::castShadows)
        .field("receiveShadows", &MeshRenderer::receiveShadows);
}

}  // namespace engine
