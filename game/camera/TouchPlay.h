#pragma once
// On "Mobile Manager", whose children the battle switches on: picks the battle camera
// of the way the game is played. In touch play it switches the touch pad on as the scene
// is created, so that the placement controller, created after it, finds an active pad
// and runs the scene in touch mode; the touch rig's camera films the battle, and until
// the battle switches the rig on, the placement camera follows the rig's camera, so the
// pad, the turn and the pinch move the view during placement as well. On desktops the
// free camera films the battle and the pad stays out of sight and out of the way.
#include "engine/core/component.h"
#include "engine/render/camera.h"

namespace Vexhold {

class TouchPlay : public engine::Component {
public:
    engine::Handle<engine::Object> pad;            // the pad's canvas, switched off in the scene
    engine::Handle<engine::Camera> rigCamera;      // the battle camera on the rig
    engine::Handle<engine::Camera> desktopCamera;  // the free battle camera of desktops
    engine::Handle<engine::Camera> placementView;  // the camera the rig steers before the battle

    bool touchPlay() const { return touchPlay_; }

    // The side of a touch target at 1080p, in canvas units of a 1920 x 1080 canvas.
    static constexpr float kFingerSize = 50;
    // Grows the campaign's 2D grid panel so that its cells are at least a finger wide,
    // keeping its right edge (and so the pad beside it) where it was.
    void enlargeGridCells();

    void awake() override;
    void start() override;
    void lateUpdate() override;
    static void reflect(engine::TypeBuilder<TouchPlay>& t);

private:
    void placeRigAtView();
    bool touchPlay_ = false;
    engine::Vec3 lastPosition_{0, 0, 0};  // the view's pose as this component left it
    engine::Quat lastRotation_{1, 0, 0, 0};
};

}  // namespace Vexhold
