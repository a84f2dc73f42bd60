// The touch camera pad: the knob and the rig's slide, the turn drag, the pinch and its
// limits, and the wait while the placement side panel is open.
#include <cmath>

#include "engine/anim/animator.h"
#include "engine/input/input.h"
#include "engine/input/input_system.h"
#include "engine/render/camera.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/slider.h"
#include "game/camera/CamJoystick.h"
#include "game/campaign/CharacterPlacement.h"
#include "game/sandbox/CharacterPlacement_SB.h"
#include "tests/engine/ui/ui_test_support.h"

using namespace engine;
using Vexhold::CamJoystick;

namespace {

// The pointer events of each frame, from engine::Input, after the every-frame calls.
struct PointerPump : System {
    void frameUpdate(float) override {
        if (auto* e = ui::EventSystem::current()) e->processInput();
    }
};

// A 200 x 200 pad in the lower right corner of a 1280 x 720 screen (pivot at its lower
// right corner), its knob, a zoom slider, the rig and a main camera.
class TouchPad : public ui_testing::UiTest {
protected:
    TouchPad() : inputs(world, false) {
        Input::instance().reset();
        world.addSystem(&pump);
        ui::Image& pad = imageBox("Pad", 1080, 520, 200, 200);
        auto* padRect = pad.object().getComponent<ui::RectTransform>();
        padRect->anchorMin = padRect->anchorMax = {1, 0};
        padRect->pivot = {1, 0};
        padRect->anchoredPosition = {0, 0};
        ui::Image& knob = imageBox("Knob", 0, 0, 60, 60, &pad.object());
        knob.raycastTarget = false;
        knobRect = knob.object().getComponent<ui::RectTransform>();
        knobRect->anchoredPosition = {0, 0};
        Object& zoomObject = box("Zoom", 20, 100, 40, 300);
        zoom = &zoomObject.addComponent<ui::Slider>();
        zoomObject.setActive(false);
        zoom->setMinValue(15);
        zoom->setMaxValue(100);

        rig = &world.createObject("Mobile Camera");
        rig->setPosition({10, 0, -20});
        Object& camObject = world.createObject("Battle Camera", rig);
        camObject.setTag("MainCamera");
        camera = &camObject.addComponent<Camera>();
        camera->fieldOfView = 50;

        joy = &pad.object().addComponent<CamJoystick>();
        joy->background = &pad;
        joy->knob = &knob;
        joy->zoomIndicator = zoom;
        joy->sensitivity = 10;
        joy->zoomSpeed = 40;
        joy->rotateSpeed = 0.5f;
    }
    ~TouchPad() override {
        world.removeSystem(&pump);
        Input::instance().reset();
    }

    // Screen point of a pad-local point (pivot at the lower right corner, y up).
    static Vec2 onPad(float localX, float localY) { return {1280 + localX, 720 - localY}; }

    // One frame with what the fingers do at its start.
    void frameWith(const std::function<void(Input&)>& fingers) {
        Input::instance().injectLater(fingers);
        frames(1);
    }
    // A controller whose side panel the pad reads; its object stays switched off so that
    // no creation call runs.
    anim::Animator& sidePanel(bool hidden) {
        auto controller = std::make_shared<anim::AnimatorController>();
        controller->parameters.push_back({"hide panel", anim::ParameterType::Bool, {}});
        controller->states.push_back({});
        controller->states.back().name = "Shown";
        controller->link();
        Object& panelObject = world.createObject("Side panel");
        auto& animator = panelObject.addComponent<anim::Animator>();
        animator.controller = controller;
        animator.setBool("hide panel", hidden);
        return animator;
    }

    InputSystem inputs;
    PointerPump pump;
    ui::RectTransform* knobRect = nullptr;
    ui::Slider* zoom = nullptr;
    Object* rig = nullptr;
    Camera* camera = nullptr;
    CamJoystick* joy = nullptr;
};

TEST_F(TouchPad, KnobFollowsTheFingerWithinTheRingAndCentresOnRelease) {
    struct Case {
        Vec2 local;        // pad-local point, pivot at the lower right corner
        Vec3 direction;    // expected deflection
    };
    const float d = 1 / std::sqrt(2.f);
    const Case cases[] = {
        {{-100, 100}, {0, 0, 0}},   // the centre
        {{0, 100}, {1, 0, 0}},      // right edge
        {{-200, 100}, {-1, 0, 0}},  // left edge
        {{-100, 200}, {0, 0, 1}},   // top edge
        {{-150, 100}, {-0.5f, 0, 0}},
        {{0, 200}, {d, 0, d}},      // the corner: normalised
        {{-400, 100}, {-1, 0, 0}},  // outside the pad: still at most 1
    };
    for (const Case& c : cases) {
        joy->padStep(onPad(c.local.x, c.local.y));
        EXPECT_TRUE(joy->joystick);
        EXPECT_NEAR(joy->direction.x, c.direction.x, 1e-4f) << c.local.x << "," << c.local.y;
        EXPECT_EQ(joy->direction.y, 0);
        EXPECT_NEAR(joy->direction.z, c.direction.z, 1e-4f) << c.local.x << "," << c.local.y;
        EXPECT_NEAR(knobRect->anchoredPosition.x, c.direction.x * 200 / 2.5f, 1e-3f);
        EXPECT_NEAR(knobRect->anchoredPosition.y, c.direction.z * 200 / 2.5f, 1e-3f);
    }
    // At the corner the knob stops at width / 2.5 x 0.707 on each axis.
    joy->padStep(onPad(0, 200));
    EXPECT_NEAR(knobRect->anchoredPosition.x, 80 * 0.70710678f, 1e-3f);
    joy->release();
    EXPECT_FALSE(joy->joystick);
    EXPECT_EQ(joy->direction, Vec3(0, 0, 0));
    EXPECT_EQ(knobRect->anchoredPosition, Vec2(0, 0));
}

TEST_F(TouchPad, PivotAtTheOtherCornerFlipsTheSigns) {
    auto* padRect = joy->background->object().getComponent<ui::RectTransform>();
    padRect->anchorMin = padRect->anchorMax = {0, 1};
    padRect->pivot = {0, 1};  // upper left corner of the screen
    joy->padStep({200, 0});   // right edge, top
    EXPECT_NEAR(joy->direction.x, 1 / std::sqrt(2.f), 1e-4f);
    EXPECT_NEAR(joy->direction.z, 1 / std::sqrt(2.f), 1e-4f);
    joy->padStep({100, 100});  // the centre
    EXPECT_NEAR(joy->direction.x, 0, 1e-4f);
    EXPECT_NEAR(joy->direction.z, 0, 1e-4f);
}

TEST_F(TouchPad, FingerOnThePadSlidesTheRigOppositeInItsOwnAxesOnGameTime) {
    rig->setEulerAngles({0, 90, 0});  // the rig's right is world -z, its forward world +x
    const Vec3 before = rig->position();
    // The finger goes down at the pad's right edge and stays.
    frameWith([&](Input& in) { in.injectTouch(0, onPad(0, 100), TouchPhase::Began); });
    EXPECT_TRUE(joy->joystick);
    frames(30);  // half a second at full deflection to the right
    const Vec3 moved = rig->position() - before;
    // Opposite the knob: along the rig's left, which is world +z.
    EXPECT_NEAR(moved.z, 10 * 30 / 60.f, 0.05f);
    EXPECT_NEAR(moved.x, 0, 1e-3f);
    EXPECT_NEAR(moved.y, 0, 1e-3f);

    // Paused: the pad still deflects but the rig holds still.
    world.clock().timeScale = 0;
    const Vec3 paused = rig->position();
    frames(10);
    EXPECT_EQ(rig->position(), paused);
    world.clock().timeScale = 1;

    frameWith([&](Input& in) { in.injectTouch(0, onPad(0, 100), TouchPhase::Ended); });
    frames(2);
    EXPECT_FALSE(joy->joystick);
    const Vec3 released = rig->position();
    frames(10);
    EXPECT_EQ(rig->position(), released);
}

TEST_F(TouchPad, DragAwayFromThePadTurnsTheRigAboutTheVerticalOnly) {
    joy->characterPlacer_SB = nullptr;
    Object& off = world.createObject("Controller");
    off.setActive(false);
    auto& controller = off.addComponent<Vexhold::CharacterPlacement_SB>();
    frames(1);  // set-up
    joy->characterPlacer_SB = &controller;
    controller.leftPanelAnimator = &sidePanel(true);

    rig->setEulerAngles({10, 30, 5});
    frames(1);  // no finger: turning is allowed
    frameWith([&](Input& in) { in.injectTouch(0, {400, 300}, TouchPhase::Began); });
    EXPECT_FLOAT_EQ(joy->start, 400);
    EXPECT_NEAR(joy->startRotation, 30, 1e-3f);
    frameWith([&](Input& in) { in.injectTouch(0, {460, 320}, TouchPhase::Moved); });
    const Vec3 e = rig->eulerAngles();
    EXPECT_NEAR(e.y, 30 + 60 * 0.5f, 1e-3f);
    EXPECT_NEAR(e.x, 0, 1e-3f);  // pitch and roll reset
    EXPECT_NEAR(e.z, 0, 1e-3f);
    frameWith([&](Input& in) { in.injectTouch(0, {340, 300}, TouchPhase::Moved); });
    // Back left of the start by 60 px: 30 - 30 = 0 degrees (read in 0..360).
    const float y = rig->eulerAngles().y;
    EXPECT_NEAR(std::min(y, 360 - y), 0, 1e-3f);
}

// Two fingers spread or pinched by `amount` pixels each side about x = 640.
struct Pinch {
    float from, to;  // half the distance between the fingers
};

TEST_F(TouchPad, PinchChangesTheViewByTheDistanceChangeWithinTheLimits) {
    Object& off = world.createObject("Controller");
    off.setActive(false);
    auto& controller = off.addComponent<Vexhold::CharacterPlacement_SB>();
    frames(1);
    joy->characterPlacer_SB = &controller;
    controller.leftPanelAnimator = &sidePanel(true);

    struct Case {
        float fov, from, to, expected;
    };
    const Case cases[] = {
        {50, 100, 50, 50 + 40 * 100 * 0.001f},   // together by 100 px: wider by 4
        {50, 50, 100, 50 - 40 * 100 * 0.001f},   // apart: narrower
        {100, 100, 50, 100},                     // at 100 it cannot widen
        {100, 50, 100, 96},                      // but it can narrow
        {15, 50, 100, 15},                       // at 15 it cannot narrow
        {15, 100, 50, 19},                       // but it can widen
        {99.5f, 100, 50, 103.5f},                // the limit is tested before the change
    };
    int finger = 10;
    for (const Case& c : cases) {
        camera->fieldOfView = c.fov;
        const int a = finger++, b = finger++;
        frameWith([&](Input& in) {
            in.injectTouch(a, {640 - c.from, 300}, TouchPhase::Began);
            in.injectTouch(b, {640 + c.from, 300}, TouchPhase::Began);
        });
        EXPECT_EQ(camera->fieldOfView, c.fov) << "a pinch starts without a change";
        frameWith([&](Input& in) {
            in.injectTouch(a, {640 - c.to, 300}, TouchPhase::Moved);
            in.injectTouch(b, {640 + c.to, 300}, TouchPhase::Moved);
        });
        EXPECT_NEAR(camera->fieldOfView, c.expected, 1e-3f) << c.fov << " " << c.from << "->" << c.to;
        EXPECT_TRUE(zoom->object().activeSelf());
        EXPECT_NEAR(zoom->value(), std::min(100.f, camera->fieldOfView), 1e-3f);
        EXPECT_FALSE(joy->noTouch);
        frameWith([&](Input& in) {
            in.injectTouch(a, {640 - c.to, 300}, TouchPhase::Ended);
            in.injectTouch(b, {640 + c.to, 300}, TouchPhase::Ended);
        });
        frames(1);
        EXPECT_FALSE(zoom->object().activeSelf()) << "the slider hides once the pinch is over";
    }
}

TEST_F(TouchPad, AfterAPinchTurningWaitsUntilEveryFingerIsLifted) {
    Object& off = world.createObject("Controller");
    off.setActive(false);
    auto& controller = off.addComponent<Vexhold::CharacterPlacement_SB>();
    frames(1);
    joy->characterPlacer_SB = &controller;
    controller.leftPanelAnimator = &sidePanel(true);
    rig->setEulerAngles({0, 0, 0});

    frameWith([&](Input& in) {
        in.injectTouch(0, {500, 300}, TouchPhase::Began);
        in.injectTouch(1, {800, 300}, TouchPhase::Began);
    });
    frameWith([&](Input& in) {
        in.injectTouch(0, {550, 300}, TouchPhase::Moved);
        in.injectTouch(1, {750, 300}, TouchPhase::Moved);
    });
    // One finger lifts; the other drags on: no turn.
    frameWith([&](Input& in) { in.injectTouch(1, {750, 300}, TouchPhase::Ended); });
    frameWith([&](Input& in) { in.injectTouch(0, {700, 300}, TouchPhase::Moved); });
    frameWith([&](Input& in) { in.injectTouch(0, {800, 300}, TouchPhase::Moved); });
    EXPECT_NEAR(rig->eulerAngles().y, 0, 1e-3f);
    // All fingers up, then a new drag turns.
    frameWith([&](Input& in) { in.injectTouch(0, {800, 300}, TouchPhase::Ended); });
    frames(2);
    EXPECT_TRUE(joy->noTouch);
    frameWith([&](Input& in) { in.injectTouch(0, {500, 300}, TouchPhase::Began); });
    frameWith([&](Input& in) { in.injectTouch(0, {540, 300}, TouchPhase::Moved); });
    EXPECT_NEAR(rig->eulerAngles().y, 20, 1e-3f);
}

TEST_F(TouchPad, WhileTheSidePanelIsOpenOnlyThePadWorks) {
    Object& off = world.createObject("Controller");
    off.setActive(false);
    auto& controller = off.addComponent<Vexhold::CharacterPlacement_SB>();
    frames(1);
    joy->characterPlacer_SB = &controller;
    anim::Animator& panel = sidePanel(false);  // open
    controller.leftPanelAnimator = &panel;
    rig->setEulerAngles({0, 0, 0});
    camera->fieldOfView = 50;
    zoom->setValue(50);

    // A pinch: nothing.
    frameWith([&](Input& in) {
        in.injectTouch(0, {500, 300}, TouchPhase::Began);
        in.injectTouch(1, {800, 300}, TouchPhase::Began);
    });
    frameWith([&](Input& in) {
        in.injectTouch(0, {600, 300}, TouchPhase::Moved);
        in.injectTouch(1, {700, 300}, TouchPhase::Moved);
    });
    EXPECT_EQ(camera->fieldOfView, 50);
    EXPECT_EQ(zoom->value(), 50);
    EXPECT_FALSE(zoom->object().activeSelf());
    frameWith([&](Input& in) {
        in.injectTouch(0, {600, 300}, TouchPhase::Ended);
        in.injectTouch(1, {700, 300}, TouchPhase::Ended);
    });
    frames(1);
    // A turn drag: nothing.
    frameWith([&](Input& in) { in.injectTouch(0, {400, 300}, TouchPhase::Began); });
    frameWith([&](Input& in) { in.injectTouch(0, {500, 300}, TouchPhase::Moved); });
    EXPECT_NEAR(rig->eulerAngles().y, 0, 1e-3f);
    // The panel closes under the held finger (the tap that hid it): still no turn, and
    // above all no jump to an old turn.
    panel.setBool("hide panel", true);
    frameWith([&](Input& in) { in.injectTouch(0, {520, 300}, TouchPhase::Moved); });
    EXPECT_NEAR(rig->eulerAngles().y, 0, 1e-3f);
    frameWith([&](Input& in) { in.injectTouch(0, {520, 300}, TouchPhase::Ended); });
    frames(2);
    // The pad itself slides the rig all along.
    panel.setBool("hide panel", false);
    const Vec3 before = rig->position();
    frameWith([&](Input& in) { in.injectTouch(0, onPad(-100, 200), TouchPhase::Began); });
    frames(5);
    EXPECT_LT(rig->position().z, before.z);  // knob up: the rig slides back

    // A panel whose object is switched off (the battle has begun) lets the gestures through.
    panel.setBool("hide panel", false);
    panel.object().setActive(false);
    EXPECT_FALSE(joy->sidePanelOpen());
}

TEST_F(TouchPad, WhilePausedTurningAndPinchingStillWork) {
    Object& off = world.createObject("Controller");
    off.setActive(false);
    auto& controller = off.addComponent<Vexhold::CharacterPlacement_SB>();
    frames(1);
    joy->characterPlacer_SB = &controller;
    controller.leftPanelAnimator = &sidePanel(true);
    world.clock().timeScale = 0;
    rig->setEulerAngles({0, 0, 0});
    frames(1);  // no finger yet: a turn may begin
    frameWith([&](Input& in) { in.injectTouch(0, {400, 300}, TouchPhase::Began); });
    frameWith([&](Input& in) { in.injectTouch(0, {440, 300}, TouchPhase::Moved); });
    EXPECT_NEAR(rig->eulerAngles().y, 20, 1e-3f);
    frameWith([&](Input& in) { in.injectTouch(0, {440, 300}, TouchPhase::Ended); });
    frames(2);
    camera->fieldOfView = 50;
    frameWith([&](Input& in) {
        in.injectTouch(0, {500, 300}, TouchPhase::Began);
        in.injectTouch(1, {800, 300}, TouchPhase::Began);
    });
    frameWith([&](Input& in) { in.injectTouch(1, {700, 300}, TouchPhase::Moved); });
    EXPECT_NEAR(camera->fieldOfView, 54, 1e-3f);
    world.clock().timeScale = 1;
}

TEST_F(TouchPad, WithoutAPlacementControllerOnlyThePadWorks) {
    frames(1);
    rig->setEulerAngles({0, 0, 0});
    camera->fieldOfView = 50;
    frameWith([&](Input& in) { in.injectTouch(0, {400, 300}, TouchPhase::Began); });
    frameWith([&](Input& in) { in.injectTouch(0, {500, 300}, TouchPhase::Moved); });
    EXPECT_NEAR(rig->eulerAngles().y, 0, 1e-3f);
    frameWith([&](Input& in) {
        in.injectTouch(0, {500, 300}, TouchPhase::Ended);
    });
    frames(1);
    frameWith([&](Input& in) {
        in.injectTouch(0, {500, 300}, TouchPhase::Began);
        in.injectTouch(1, {800, 300}, TouchPhase::Began);
    });
    frameWith([&](Input& in) { in.injectTouch(1, {600, 300}, TouchPhase::Moved); });
    EXPECT_EQ(camera->fieldOfView, 50);
}

TEST_F(TouchPad, SetUpFindsTheRigEvenWhileItIsSwitchedOff) {
    rig->setActive(false);
    frames(1);
    EXPECT_EQ(joy->cameraController.get(), rig);
    joy->padStep(onPad(0, 100));
    frames(6);
    EXPECT_NE(rig->position(), Vec3(10, 0, -20));
}

}  // namespace
