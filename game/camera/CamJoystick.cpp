#include "game/camera/CamJoystick.h"

#include <cmath>

#include "engine/anim/animator.h"
#include "engine/content/registry.h"
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/render/camera.h"
#include "engine/ui/rect_transform.h"
#include "game/placement/PlacementController.h"

namespace Vexhold {

using engine::Object;
using engine::Vec2;
using engine::Vec3;

void CamJoystick::reflect(engine::TypeBuilder<CamJoystick>& t) {
    t.field("background", &CamJoystick::background)
        .field("knob", &CamJoystick::knob)
        .field("sensitivity", &CamJoystick::sensitivity)
        .field("zoomSpeed", &CamJoystick::zoomSpeed)
        .field("rotateSpeed", &CamJoystick::rotateSpeed)
        .field("zoomIndicator", &CamJoystick::zoomIndicator)
        .field("cameraController", &CamJoystick::cameraController)
        .field("direction", &CamJoystick::direction)
        .field("start", &CamJoystick::start)
        .field("startRotation", &CamJoystick::startRotation)
        .field("joystick", &CamJoystick::joystick)
        .field("noTouch", &CamJoystick::noTouch)
        .method("Zoom", &CamJoystick::Zoom)
        .method("Rotate", &CamJoystick::Rotate);
}

namespace {

// The rig is found whether or not it is switched on yet: it waits for the battle under
// "Mobile Manager" while the pad is already in use.
Object* findRig(const engine::World& w) {
    Object* found = nullptr;
    w.forEachObject([&](Object& o) {
        if (!found && o.name() == "Mobile Camera") found = &o;
    });
    return found;
}

// Whether the roster side panel of a controller is out of the way: hidden, or its
// animator's object switched off (the battle has begun).
bool panelAway(const engine::anim::Animator* panel) {
    if (!panel) return true;
    return panel->getBool("hide panel") || !panel->object().activeInHierarchy();
}

}  // namespace

void CamJoystick::setUp() {
    setUp_ = true;
    cameraController = findRig(world());
    direction = {0, 0, 0};
    characterPlacer = PlacementController::find(world(), UnitRules::Mode::Campaign);
    characterPlacer_SB = PlacementController::find(world(), UnitRules::Mode::Sandbox);
}

void CamJoystick::padStep(Vec2 screenPoint) {
    auto* pad = background ? background->object().getComponent<engine::ui::RectTransform>() : nullptr;
    if (!pad) return;
    Vec2 local;
    if (!engine::ui::screenPointToLocalPointInRectangle(*pad, screenPoint, local)) return;
    joystick = true;
    const engine::ui::Rect r = pad->rect();
    // An empty rectangle would divide by zero below; the pad still counts as held.
    if (r.width <= 0 || r.height <= 0) return;
    const float lx = local.x / r.width;
    const float ly = local.y / r.height;
    // Maps the pad to -1..1 for a pivot at 0 or 1. On a pad 200 wide, local x is -50 with pivot 1
    // and 150 with pivot 0 at the same spot, and both give 0.5.
    const float sx = pad->pivot.x == 1.f ? 1.f : -1.f;
    const float sy = pad->pivot.y == 1.f ? 1.f : -1.f;
    direction = {2 * lx + sx, 0, 2 * ly + sy};
    const float length = std::sqrt(direction.x * direction.x + direction.z * direction.z);
    // Corners lie outside the unit circle: (1, 1) becomes about (0.71, 0.71), so diagonals are no
    // faster.
    if (length > 1) direction /= length;
    if (auto* k = knob ? knob->object().getComponent<engine::ui::RectTransform>() : nullptr)
        k->anchoredPosition = {direction.x * r.width / 2.5f, direction.z * r.height / 2.5f};
}

void CamJoystick::release() {
    direction = {0, 0, 0};
    if (auto* k = knob ? knob->object().getComponent<engine::ui::RectTransform>() : nullptr)
        k->anchoredPosition = {0, 0};
    joystick = false;
}

bool CamJoystick::sidePanelOpen() const {
    if (PlacementController* c = characterPlacer.get()) return !panelAway(c->leftPanelAnimator.get());
    if (PlacementController* c = characterPlacer_SB.get()) return !panelAway(c->leftPanelAnimator.get());
    return false;
}

void CamJoystick::update() {
    if (!setUp_) setUp();
    // The rig slides opposite the knob, on game time: not while paused.
    if (Object* rig = cameraController.get()) {
        const float dt = world().clock().deltaTime;
        rig->setPosition(rig->position() + rig->transformDirection(-direction * sensitivity * dt));
    }
    if (!characterPlacer && !characterPlacer_SB) return;
    if (sidePanelOpen()) return;
    Zoom();
}

void CamJoystick::Zoom() {
    const engine::Input& in = engine::input();
    if (in.touchCount() == 0) noTouch = true;
    Object* indicator = zoomIndicator ? &zoomIndicator->object() : nullptr;
    if (in.touchCount() != 2) {
        if (!joystick && noTouch) Rotate();
        if (indicator) indicator->setActive(false);
        return;
    }
    const engine::Touch a = in.getTouch(0), b = in.getTouch(1);
    // Taking each finger's delta away gives last frame's gap. Fingers closing from 300 to 200 with
    // zoomSpeed 50 widen the view by 5.
    const float prev = glm::length((a.position - a.deltaPosition) - (b.position - b.deltaPosition));
    const float cur = glm::length(a.position - b.position);
    const float change = zoomSpeed * (prev - cur) * 0.001f;
    engine::Camera* cam = engine::Camera::main();
    if (cam) {
        const float v = cam->fieldOfView;
        // At a limit only a change back into the range is applied.
        if ((change > 0 && v < kWidestView) || (change < 0 && v > kNarrowestView)) cam->fieldOfView = v + change;
    }
    // Stays false until every finger is up, so the finger left over from a pinch does not turn the
    // rig.
    noTouch = false;
    if (indicator) indicator->setActive(true);
    if (zoomIndicator && cam) zoomIndicator->setValue(cam->fieldOfView);
}

void CamJoystick::Rotate() {
    Object* rig = cameraController.get();
    if (!rig) return;
    const engine::Input& in = engine::input();
    const bool firstTouch = in.touchCount() > 0;
    const engine::Touch touch = firstTouch ? in.getTouch(0) : engine::Touch{};
    const bool wentDown = in.getMouseButtonDown(0) || (firstTouch && touch.phase == engine::TouchPhase::Began);
    const bool held = in.getMouseButton(0) || firstTouch;
    const float x = firstTouch ? touch.position.x : in.mousePosition().x;
    // The press fixes both the anchor point and the yaw at that moment. Later frames compute the
    // yaw from these rather than adding steps: pressed at 400 with yaw 30, a drag to 500 at
    // rotateSpeed 0.2 gives 50.
    if (wentDown) {
        start = x;
        startRotation = rig->eulerAngles().y;
        turning_ = true;
    }
    // Only a press seen going down turns the rig: a finger that went down while the side
    // panel was open (a tap on "3D view") would otherwise snap it to an old turn.
    if (!held) turning_ = false;
    if (held && turning_) rig->setEulerAngles({0, startRotation + (x - start) * rotateSpeed, 0});
}

}  // namespace Vexhold
