#pragma once
// Materials: a named shader, a colour and an optional texture.
//
//   { "type": "Material", "shader": "Standard", "color": [0.8, 0.2, 0.2, 1], "texture": "Pictures/grass" }
//
// Shaders:
//   "Standard"                  lit by the directional light and the ambient light, with shadows
//   "Unlit/Color"               the colour as it is
//   "Unlit/UnlitAlphaWithFade"  unlit and transparent: the colour's alpha fades it; drawn after
//                               the opaque objects, back to front
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "engine/content/registry.h"
#include "engine/render/texture.h"

namespace engine {

enum class Shader { Standard, UnlitColor, UnlitAlphaWithFade };

std::optional<Shader> shaderByName(std::string_view name);
const char* shaderName(Shader s);
inline bool isTransparent(Shader s) { return s == Shader::UnlitAlphaWithFade; }
// "Standard, Unlit/Color, Unlit/UnlitAlphaWithFade", for error lines.
std::string shaderNames();

// A shader field: a shader name, or null for "whatever the material says".
struct ShaderChoice {
    Shader shader = Shader::Standard;
    bool set = false;
};

template <>
struct FieldTraits<ShaderChoice> {
    static bool load(ShaderChoice& v, const Json& j, LoadContext& c);
    static Json save(const ShaderChoice& v) { return v.set ? Json(shaderName(v.shader)) : Json(nullptr); }
    static void copy(const ShaderChoice& s, ShaderChoice& d, const CopyContext&) { d = s; }
};

// A colour field that may be left out (null): then something else gives the colour.
struct ColorChoice {
    Color color;
    bool set = false;
};

template <>
struct FieldTraits<ColorChoice> {
    static bool load(ColorChoice& v, const Json& j, LoadContext& c) {
        if (j.is_null()) {
            v = {};
            return true;
        }
        v.set = FieldTraits<Color>::load(v.color, j, c);
        return v.set;
    }
    static Json save(const ColorChoice& v) { return v.set ? FieldTraits<Color>::save(v.color) : Json(nullptr); }
    static void copy(const ColorChoice& s, ColorChoice& d, const CopyContext&) { d = s; }
};

class Material : public Asset {
public:
    ShaderChoice shader;  // Standard when not set
    Color color = Color::white();
    std::shared_ptr<Texture> texture;

    Shader shaderId() const { return shader.shader; }
    // False (and an error line) for an unknown name; the shader then stays as it was.
    bool setShader(std::string_view name);

    static void reflect(TypeBuilder<Material>& t);
};

// What a renderer draws with: its own choice when set, else its material's (white and
// Standard without one).
inline Color colorOf(const ColorChoice& own, const Material* material) {
    return own.set ? own.color : material ? material->color : Color::white();
}
inline Shader shaderOf(const ShaderChoice& own, const Material* material) {
    return own.set ? own.shader : material ? material->shaderId() : Shader::Standard;
}

}  // namespace engine
