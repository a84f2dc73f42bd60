#pragma once
// Draws a mesh with a material. The colour and shader can be changed on one renderer at
// run time without touching the shared material (placement previews, fading decals).
//
//   { "type": "MeshRenderer", "mesh": "Cube", "material": "RenderDemo/Stone",
//     "color": [1, 0, 0, 1], "shader": "Unlit/Color", "castShadows": true, "receiveShadows": true }
//
// "color" and "shader" are optional: left out, the material's are used (white Standard
// without a material).
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/animatable.h"
#include "engine/core/component.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"

namespace engine {

class MeshRenderer : public Component, public Animatable {
public:
    ~MeshRenderer() override;
    std::shared_ptr<Mesh> mesh;
    std::shared_ptr<const Material> material;
    ColorChoice color;
    ShaderChoice shader;
    bool castShadows = true;
    bool receiveShadows = true;

    // The colour it draws with: its own when set, else the material's.
    Color getColor() const;
    void setColor(const Color& c);
    // The shader it draws with: its own when set, else the material's.
    Shader shaderId() const;
    std::string shaderName() const { return engine::shaderName(shaderId()); }
    // False (and an error line) for an unknown name; the shader then stays as it was.
    bool setShader(std::string_view name);
    void setShader(Shader s) { shader = {s, true}; }
    // Back to the material's colour and shader.
    void clearOverrides();
    const Texture* texture() const { return material ? material->texture.get() : nullptr; }

    // Animation clips may drive "color" (4 floats) and "alpha" (1 float).
    bool setAnimatedProperty(std::string_view name, const float* values, int count) override;

    // The enabled renderers on active objects of `world` (what the renderer walks every frame).
    static const std::vector<MeshRenderer*>& enabledRenderers(const World& world);
    // Asks the memory system for the fields a frame reads (a few renderers ahead of use).
    [[gnu::always_inline]] void prefetchDrawState() const {
        __builtin_prefetch(&mesh);
        __builtin_prefetch(&receiveShadows);
    }
    void onEnable() override;
    void onDisable() override;
    static void reflect(TypeBuilder<MeshRenderer>& t);

private:
    int listIndex_ = -1;
};

}  // namespace engine
