/*
 * Keeps track of the enabled lights of each world and picks the one that lights the scene.
 * Enabling and disabling a light adds it to and takes it off a shared list, which enabledLights()
 * exposes and mainLight() searches.
 */
#include "engine/render/light.h"

#include <algorithm>

#include "engine/content/registry.h"
#include "engine/core/object.h"
#include "engine/core/enabled_list.h"
#include "engine/core/world.h"

namespace engine {

template <>
struct FieldTraits<LightType> {
    static bool load(LightType& v, const Json& j, LoadContext& c) {
        if (j.is_string() && j.get<std::string>() == "Directional") {
            v = LightType::Directional;
            return true;
        }
        // Tells a wrong name from a value that is no string at all; v is left unchanged either
        // way.
        c.error(j.is_string() ? "unknown light type \"" + j.get<std::string>() + "\" (the renderer has \"Directional\" lights)"
                              : std::string("expected a light type (\"Directional\")"));
        return false;
    }
    static Json save(const LightType&) { return "Directional"; }
    static void copy(const LightType& s, LightType& d, const CopyContext&) { d = s; }
};

// Keeps a destroyed light from staying on the list as a dangling pointer. The call is qualified
// because virtual dispatch in a destructor goes no further than this class anyway.
Light::~Light() { Light::onDisable(); }

void Light::onEnable() { EnabledList<Light>::add(this); }
void Light::onDisable() { EnabledList<Light>::remove(this); }

const std::vector<Light*>& Light::enabledLights(const World& world) {
    return EnabledList<Light>::all(world);
}

Vec3 Light::direction() const { return object().forward(); }

Light* Light::mainLight(const World& world) {
    Light* best = nullptr;
    // The strict comparison keeps the earlier of two equal lights: intensities 1, 2, 2 give the
    // second. No enabled lights gives null.
    for (Light* l : enabledLights(world))
        if (!best || l->intensity > best->intensity) best = l;
    return best;
}

void Light::reflect(TypeBuilder<Light>& t) {
    t.field("lightType", &Light::lightType)
        .field("color", &Light::color)
        .field("intensity", &Light::intensity)
        .field("shadows", &Light::shadows)
        .field("shadowStrength", &Light::shadowStrength);
}

}  // namespace engine
