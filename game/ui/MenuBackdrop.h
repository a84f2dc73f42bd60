#pragma once
// The menu's moving backdrop: the camera circles a point of the battlefield, looking at
// it, in real time (so it keeps moving while a screen pauses the game).
#include "engine/core/component.h"
#include "engine/core/math.h"

namespace engine {
template <class T>
class TypeBuilder;
}

namespace Vexhold {

class MenuBackdrop : public engine::Component {
public:
    engine::Vec3 center{0, 0, 0};
    float radius = 30;
    float height = 14;
    float degreesPerSecond = 4;
    float angle = 0;  // degrees about the centre, 0 on the -z side

    void start() override;
    void update() override;
    static void reflect(engine::TypeBuilder<MenuBackdrop>& t);

private:
    void place();
};

}  // namespace Vexhold
