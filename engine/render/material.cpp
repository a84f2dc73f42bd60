/*
 * Maps shader names to Shader values and back, for material files and for code that sets a shader
 * by name. Both paths go through shaderByName(), and both mark the choice as set only when the
 * name is known.
 */
#include "engine/render/material.h"

#include <fmt/format.h>
#include <fmt/ranges.h>

#include <array>

#include "engine/core/log.h"

namespace engine {

namespace {
// Indexed by the Shader enum's value, so the order must match the enum. A new shader needs an
// entry at the same position in both.
constexpr std::array<const char*, 3> kShaderNames = {"Standard", "Unlit/Color", "Unlit/UnlitAlphaWithFade"};
}

std::optional<Shader> shaderByName(std::string_view name) {
    for (size_t i = 0; i < kShaderNames.size(); ++i)
        if (name == kShaderNames[i]) return static_cast<Shader>(i);
    return std::nullopt;
}

const char* shaderName(Shader s) { return kShaderNames[static_cast<size_t>(s)]; }

std::string shaderNames() { return fmt::format("{}", fmt::join(kShaderNames, ", ")); }

// Null clears the choice, so save() writes null again. A wrong type or an unknown name reports an
// error and leaves v as it was.
bool FieldTraits<ShaderChoice>::load(ShaderChoice& v, const Json& j, LoadContext& c) {
    if (j.is_null()) {
        v = {};
        return true;
    }
    if (!detail::expect(j.is_string(), c, "a shader name")) return false;
    auto s = shaderByName(j.get<std::string>());
    if (!s) {
        c.error(fmt::format("unknown shader \"{}\" (the shaders are {})", j.get<std::string>(), shaderNames()));
        return false;
    }
    v = {*s, true};
    return true;
}

bool Material::setShader(std::string_view name) {
    auto s = shaderByName(name);
    if (!s) {
        log::error(fmt::format("Material {}: unknown shader \"{}\" (the shaders are {})", contentPath(), name, shaderNames()));
        return false;
    }
    shader = {*s, true};
    return true;
}

void Material::reflect(TypeBuilder<Material>& t) {
    t.field("shader", &Material::shader).field("color", &Material::color).field("texture", &Material::texture);
}

}  // namespace engine
