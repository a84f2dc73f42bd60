#include "game/camera/TouchPlay.h"

#include <algorithm>
#include <cmath>

#include "engine/anim/animator.h"
#include "engine/content/registry.h"
#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/ui/canvas.h"
#include "engine/ui/grid_layout.h"
#include "engine/ui/rect_transform.h"
#include "game/camera/CamJoystick.h"
#include "game/campaign/CharacterPlacement.h"
#include "game/sandbox/Ek_MenuManager_SB.h"
#include "game/ui/Ek_MenuManager.h"

namespace Vexhold {

void TouchPlay::reflect(engine::TypeBuilder<TouchPlay>& t) {
    t.field("pad", &TouchPlay::pad)
        .field("rigCamera", &TouchPlay::rigCamera)
        .field("desktopCamera", &TouchPlay::desktopCamera);
}

void TouchPlay::awake() {
    touchPlay_ = engine::input().touchMode();
    // Only one battle camera of the two films: both are switched on with the battle.
    if (engine::Camera* c = (touchPlay_ ? desktopCamera : rigCamera).get()) c->setEnabled(false);
    if (!touchPlay_) {
        if (pad) {
            auto& group = pad->getComponent<engine::ui::CanvasGroup>() ? *pad->getComponent<engine::ui::CanvasGroup>()
                                                                       : pad->addComponent<engine::ui::CanvasGroup>();
            group.alpha = 0;
            group.blocksRaycasts = false;
            group.interactable = false;
            for (CamJoystick* j : pad->getComponentsInChildren<CamJoystick>(true)) j->setEnabled(false);
        }
        return;
    }
    if (!pad) {
        engine::log::error("TouchPlay: \"Mobile Manager\" has no touch pad to switch on");
        return;
    }
    pad->setActive(true);
}

void TouchPlay::enlargeGridCells() {
    CharacterPlacement* c = world().findObjectOfType<CharacterPlacement>();
    if (!c || !c->grid || !c->gridPanel) return;
    auto* cells = c->gridPanel->getComponent<engine::ui::GridLayoutGroup>();
    auto* panel = c->grid->object().getComponent<engine::ui::RectTransform>();
    if (!cells || !panel || cells->cellSize.x <= 0) return;
    const float grow = kFingerSize / std::min(cells->cellSize.x, cells->cellSize.y);
    if (grow <= 1) return;
    engine::Object& o = panel->object();
    o.setLocalScale({o.localScale().x * grow, o.localScale().y * grow, o.localScale().z});
    // Growing about a pivot this far right leaves the right edge in place.
    panel->pivot.x = 1 - (1 - panel->pivot.x) / grow;
}

void TouchPlay::start() {
    // The result panels put the pad away; the HUD learns here which object it is.
    if (pad) {
        for (Ek_MenuManager* hud : world().findObjectsOfType<Ek_MenuManager>(true))
            if (!hud->Mobile_Joystick) hud->Mobile_Joystick = pad;
        for (Ek_MenuManager_SB* hud : world().findObjectsOfType<Ek_MenuManager_SB>(true))
            if (!hud->Mobile_Joystick) hud->Mobile_Joystick = pad;
    }
    if (touchPlay_) enlargeGridCells();
    if (!touchPlay_ || !rigCamera) return;
    engine::Object& cam = rigCamera->object();
    if (cam.activeInHierarchy()) return;  // the rig is in use already
    engine::Camera* view = engine::Camera::main();
    if (!view) return;
    placementView = view;
    placeRigAtView();
}

void TouchPlay::placeRigAtView() {
    engine::Camera* view = placementView.get();
    engine::Camera* cam = rigCamera.get();
    if (!view || !cam) return;
    // The rig takes the view's place: its yaw on the rig, its pitch on the rig's camera.
    engine::Object* rig = cam->object().parent();
    const engine::Vec3 e = view->object().eulerAngles();
    if (rig) {
        rig->setEulerAngles({0, e.y, 0});
        cam->object().setLocalEulerAngles({e.x, 0, 0});
        rig->setPosition(view->object().position() - rig->rotation() * cam->object().localPosition());
    }
    cam->fieldOfView = view->fieldOfView;
    lastPosition_ = view->object().position();
    lastRotation_ = view->object().rotation();
}

void TouchPlay::lateUpdate() {
    engine::Camera* view = placementView.get();
    engine::Camera* cam = rigCamera.get();
    if (!view || !cam || cam->object().activeInHierarchy() || !view->object().activeInHierarchy()) return;
    // Something else moved the view (the sandbox's side switch): the rig goes there.
    engine::Object& v = view->object();
    if (glm::length(v.position() - lastPosition_) > 1e-3f || std::abs(glm::dot(v.rotation(), lastRotation_)) < 0.99999f) {
        placeRigAtView();
        return;
    }
    v.setPositionAndRotation(cam->object().position(), cam->object().rotation());
    lastPosition_ = v.position();
    lastRotation_ = v.rotation();
    cam->fieldOfView = view->fieldOfView;  // the pinch zooms the main camera: the view
}

}  // namespace Vexhold
