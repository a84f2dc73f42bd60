#include "game/camera/TouchPlay.h"

#include "engine/content/registry.h"
#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/input/input.h"

namespace Vexhold {

void TouchPlay::reflect(engine::TypeBuilder<TouchPlay>& t) {
    t.field("pad", &TouchPlay::pad).field("rigCamera", &TouchPlay::rigCamera);
}

void TouchPlay::awake() {
    touchPlay_ = engine::input().touchMode();
    if (!touchPlay_) return;
    if (!pad) {
        engine::log::error("TouchPlay: \"Mobile Manager\" has no touch pad to switch on");
        return;
    }
    pad->setActive(true);
}

void TouchPlay::start() {
    if (!touchPlay_ || !rigCamera) return;
    engine::Object& cam = rigCamera->object();
    if (cam.activeInHierarchy()) return;  // the rig is in use already
    engine::Camera* view = engine::Camera::main();
    if (!view) return;
    placementView = view;
    // The rig takes the view's place: its yaw on the rig, its pitch on the rig's camera.
    engine::Object* rig = cam.parent();
    const engine::Vec3 e = view->object().eulerAngles();
    if (rig) {
        rig->setEulerAngles({0, e.y, 0});
        cam.setLocalEulerAngles({e.x, 0, 0});
        rig->setPosition(view->object().position() - rig->rotation() * cam.localPosition());
    }
    rigCamera->fieldOfView = view->fieldOfView;
}

void TouchPlay::lateUpdate() {
    engine::Camera* view = placementView.get();
    engine::Camera* cam = rigCamera.get();
    if (!view || !cam || cam->object().activeInHierarchy() || !view->object().activeInHierarchy()) return;
    view->object().setPositionAndRotation(cam->object().position(), cam->object().rotation());
    cam->fieldOfView = view->fieldOfView;  // the pinch zooms the main camera: the view
}

}  // namespace Vexhold
