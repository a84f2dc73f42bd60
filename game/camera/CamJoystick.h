#pragma once
// The touch control of the battle camera: an on-screen pad whose knob slides the camera
// rig "Mobile Camera", a one-finger drag elsewhere that turns the rig, and a two-finger
// pinch that zooms the main camera, shown on a zoom slider while the fingers move.
// Turning and pinching wait while the placement side panel is open.
#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/ui/image.h"
#include "engine/ui/pointer_events.h"
#include "engine/ui/slider.h"

namespace Vexhold {

class PlacementController;

class CamJoystick : public engine::Component,
                    public engine::ui::PointerDownHandler,
                    public engine::ui::DragHandler,
                    public engine::ui::PointerUpHandler {
public:
    engine::Handle<engine::ui::Image> background;  // the pad; its rectangle is the pad area
    engine::Handle<engine::ui::Image> knob;
    float sensitivity = 10;  // rig speed at full deflection, units per second
    float zoomSpeed = 30;
    float rotateSpeed = 0.2f;  // degrees of yaw per pixel of horizontal drag
    engine::Handle<engine::ui::Slider> zoomIndicator;
    engine::Handle<engine::Object> cameraController;  // the rig
    engine::Vec3 direction{0, 0, 0};                 // x sideways, z forwards, length at most 1
    engine::Handle<PlacementController> characterPlacer;     // the campaign's
    engine::Handle<PlacementController> characterPlacer_SB;  // the sandbox's
    float start = 0;          // pointer x when a turn drag began
    float startRotation = 0;  // the rig's yaw then
    bool joystick = false;    // the pad is held
    bool noTouch = false;     // no finger since the last pinch: a turn may begin

    // The field of view a pinch works within; the limits are tested before a change.
    static constexpr float kWidestView = 100;
    static constexpr float kNarrowestView = 15;

    void Zoom();
    void Rotate();
    // The pad under a screen point: deflection and knob.
    void padStep(engine::Vec2 screenPoint);
    void release();
    // True when a placement controller's side panel is open (turning and pinching wait).
    bool sidePanelOpen() const;

    void onPointerDown(engine::ui::PointerEvent& e) override { padStep(e.position); }
    void onDrag(engine::ui::PointerEvent& e) override { padStep(e.position); }
    bool useDragThreshold() const override { return false; }
    void onPointerUp(engine::ui::PointerEvent&) override { release(); }

    // Finds the rig and the placement controllers (`start` names the turn's first x, so
    // the set-up runs at the top of the first frame's update).
    void setUp();
    void update() override;
    static void reflect(engine::TypeBuilder<CamJoystick>& t);

private:
    bool setUp_ = false;
    bool turning_ = false;  // the primary pointer went down while turning was allowed
};

}  // namespace Vexhold
