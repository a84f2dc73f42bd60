#pragma once
// Sits on the battle camera: when the battle starts it moves the camera (keeping the way
// it looks) so that both armies fill the view as far as the screen allows, whatever the
// size of the formations, and lets the far ground fade into the sky beyond them.
#include <functional>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"

namespace engine {
template <class T>
class TypeBuilder;
}

namespace Vexhold {

class BattleFraming : public engine::Component {
public:
    float margin = 0.08f;     // share of the half screen left free at each edge
    float unitHeight = 2.2f;  // the top of a unit above its feet, kept in view too
    float fogDepth = 50;      // metres over which the ground beyond the armies fades out
    // Whether the battle has started, as the controller that runs it says (it hands this
    // over as it starts); the armies are framed the first frame it is true.
    std::function<bool()> battleStarted;

    // Frames every unit of both sides now; false when there is none or no camera here.
    bool frameArmies();
    // Where a camera turned as `rotation`, with a vertical field of view `fovDegrees` on a
    // screen of `aspect`, sees all of `points` as large as it can with the margin kept.
    static engine::Vec3 framingPosition(const std::vector<engine::Vec3>& points, const engine::Quat& rotation,
                                        float fovDegrees, float aspect, float margin);

    void lateUpdate() override;
    static void reflect(engine::TypeBuilder<BattleFraming>& t);

private:
    bool framed_ = false;
};

}  // namespace Vexhold
