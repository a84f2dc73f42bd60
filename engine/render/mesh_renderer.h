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

    // What it draws. Set through these, so that the frame builder's dense copy follows.
    const std::shared_ptr<Mesh>& mesh() const { return mesh_; }
    void setMesh(std::shared_ptr<Mesh> m);
    const std::shared_ptr<const Material>& material() const { return material_; }
    void setMaterial(std::shared_ptr<const Material> m);
    bool castShadows() const { return castShadows_; }
    void setCastShadows(bool on);
    bool receiveShadows() const { return receiveShadows_; }
    void setReceiveShadows(bool on);

    // The colour it draws with: its own when set, else the material's.
    Color getColor() const;
    void setColor(const Color& c);
    // Its own colour and shader (unset: the material's).
    const ColorChoice& colorChoice() const { return color_; }
    const ShaderChoice& shaderChoice() const { return shader_; }
    // The shader it draws with: its own when set, else the material's.
    Shader shaderId() const;
    std::string shaderName() const { return engine::shaderName(shaderId()); }
    // False (and an error line) for an unknown name; the shader then stays as it was.
    bool setShader(std::string_view name);
    void setShader(Shader s);
    // Back to the material's colour and shader.
    void clearOverrides();
    const Texture* texture() const { return material_ ? material_->texture.get() : nullptr; }

    // Animation clips may drive "color" (4 floats) and "alpha" (1 float).
    bool setAnimatedProperty(std::string_view name, const float* values, int count) override;

    // The enabled renderers on active objects of `world` (what the renderer walks every frame).
    static const std::vector<MeshRenderer*>& enabledRenderers(const World& world);
    void onEnable() override;
    void onDisable() override;
    static void reflect(TypeBuilder<MeshRenderer>& t);

private:
    // Hands the draw fields to the world's renderer table after a change.
    void publish();

    std::shared_ptr<Mesh> mesh_;
    std::shared_ptr<const Material> material_;
    ColorChoice color_;
    ShaderChoice shader_;
    bool castShadows_ = true;
    bool receiveShadows_ = true;
    int listIndex_ = -1;
};

}  // namespace engine
