#pragma once
// The free camera of a desktop player: "a"/"d" slide it sideways, "w"/"s" along its own
// up axis, the wheel moves it along its view, the middle mouse button turns it with the
// pitch held within clampAngle. It still moves while the game is paused, and holds
// still while the placement screen shows its grid view.
#include "engine/core/component.h"
#include "engine/core/handle.h"

namespace engine {
template <class T>
class TypeBuilder;
class World;
}

namespace Vexhold {

class PlacementController;

class CamController : public engine::Component {
public:
    // Shared by every camera controller of a world; written by the settings screen, 0 until
    // then. A camera that starts with one still 0 (a level started without the menu) takes
    // the stored setting instead, or the settings screen's default when none is stored.
    struct Speeds {
        float movespeed = 0;
        float zoomSpeed = 0;
        float mouseSensitivity = 0;
        float clampAngle = 0;
    };
    // Those of `w`, or of the running world (there must be one: engine::World::current()).
    static Speeds& speeds(engine::World& w);
    static Speeds& speeds();
    static float& movespeed() { return speeds().movespeed; }
    static float& zoomSpeed() { return speeds().zoomSpeed; }
    static float& mouseSensitivity() { return speeds().mouseSensitivity; }
    static float& clampAngle() { return speeds().clampAngle; }

    // The preference keys of the four settings, and their defaults.
    static constexpr const char* moveSpeedKey = "camMoveSpeed";
    static constexpr const char* zoomSpeedKey = "camZoomSpeed";
    static constexpr const char* mouseSensitivityKey = "camMouseSensitivity";
    static constexpr const char* clampAngleKey = "camClampAngle";
    static constexpr float defaultMoveSpeed = 20;
    static constexpr float defaultZoomSpeed = 600;
    static constexpr float defaultMouseSensitivity = 40;
    static constexpr float defaultClampAngle = 80;
    static void takeStoredSettingsWhereUnset(engine::World& w);

    float rotationY = 0;
    float rotationX = 0;
    float timescale = 0;
    engine::Handle<PlacementController> characterPlacer;  // the campaign's

    void rotateCamera(float mouseX, float mouseY);

    void start() override;
    void update() override;
    static void reflect(engine::TypeBuilder<CamController>& t);
};

}  // namespace Vexhold
