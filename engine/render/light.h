#pragma once
// Lights. The scene is lit by its strongest enabled directional light (the object's
// forward axis is the direction the light travels) and by the ambient light of the
// quality settings.
//
//   { "type": "Light", "lightType": "Directional", "color": [1, 0.95, 0.85], "intensity": 1,
//     "shadows": true, "shadowStrength": 0.8 }
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"

namespace engine {

template <class T>
class TypeBuilder;

enum class LightType { Directional };

class Light : public Component {
public:
    ~Light() override;
    LightType lightType = LightType::Directional;
    Color color{1, 0.96f, 0.9f, 1};
    float intensity = 1;
    bool shadows = true;
    float shadowStrength = 1;  // 0 no darkening .. 1 full shadow

    Vec3 direction() const;
    // The strongest enabled directional light of `world` (the first of equals), or null.
    static Light* mainLight(const World& world);
    // The enabled lights of `world`, in the order they were enabled.
    static const std::vector<Light*>& enabledLights(const World& world);
    void onEnable() override;
    void onDisable() override;
    static void reflect(TypeBuilder<Light>& t);
};

}  // namespace engine
