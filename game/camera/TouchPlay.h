#pragma once
// On "Mobile Manager": starts a level in touch play. When the game plays by touch it
// switches the touch pad on as the scene is created, so that the placement controller,
// created after it, finds an active pad and runs the scene in touch mode. Until the
// battle switches the rig "Mobile Camera" on, the placement camera follows the rig's
// camera, so the pad, the turn and the pinch move the view during placement as well.
#include "engine/core/component.h"
#include "engine/render/camera.h"

namespace Vexhold {

class TouchPlay : public engine::Component {
public:
    engine::Handle<engine::Object> pad;            // the pad's canvas, switched off in the scene
    engine::Handle<engine::Camera> rigCamera;      // the battle camera on the rig
    engine::Handle<engine::Camera> placementView;  // the camera the rig steers before the battle

    bool touchPlay() const { return touchPlay_; }

    void awake() override;
    void start() override;
    void lateUpdate() override;
    static void reflect(engine::TypeBuilder<TouchPlay>& t);

private:
    bool touchPlay_ = false;
};

}  // namespace Vexhold
