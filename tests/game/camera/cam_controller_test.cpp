// The free camera: keys slide it in its own axes, the wheel moves it along its view, the
// middle button turns it with the pitch clamped; it moves while paused and holds still
// while the placement grid view is shown.
#include <gtest/gtest.h>

#include "engine/anim/animation_system.h"
#include "engine/anim/animator.h"
#include "engine/content/content.h"
#include "engine/input/input.h"
#include "engine/prefs/prefs.h"
#include "game/camera/CamController.h"
#include "game/campaign/CharacterPlacement.h"
#include "engine/modules/modules.h"
#include "game/register_types.h"
#include "tests/support/temp_prefs.h"
#include "tests/support/test_world.h"

using namespace Vexhold;
using engine::Vec3;

namespace {

class FreeCamera : public testing_support::WorldTest {
protected:
    FreeCamera() {
        engine::registerEngineTypes();
        registerAllTypes();
        engine::content().setRoot(VEXHOLD_TEST_CONTENT_DIR);
        engine::anim::ensureAnimation(world);
        engine::Input::instance().reset();
        CamController::movespeed() = 10;
        CamController::zoomSpeed() = 40;
        CamController::mouseSensitivity() = 60;
        CamController::clampAngle() = 30;
    }
    ~FreeCamera() override {
        engine::Input::instance().reset();
        CamController::movespeed() = CamController::zoomSpeed() = CamController::mouseSensitivity() = CamController::clampAngle() = 0;
    }
    CamController& camera(Vec3 euler = {20, 90, 0}) {
        engine::Object& o = world.createObject("Camera");
        o.setLocalEulerAngles(euler);
        auto& c = o.addComponent<CamController>();
        frame();
        return c;
    }
    void frame(const std::function<void(engine::Input&)>& inject = {}) {
        engine::Input::instance().beginFrame();
        if (inject) inject(engine::Input::instance());
        world.frame(0.05f);
    }
};

TEST_F(FreeCamera, KeysSlideAlongTheCamerasOwnAxesAndCancelOut) {
    CamController& c = camera({0, 90, 0});  // looking along +x: right is -z, up is +y
    engine::Object& o = c.object();
    const Vec3 start = o.position();
    frame([](engine::Input& in) { in.injectKey("d", true); });
    EXPECT_NEAR(o.position().z - start.z, -0.5f, 1e-4);  // 10 x 0.05
    frame([](engine::Input& in) { in.injectKey("a", true); });
    // Taken after the frame in which a joined d, so only the next frame, with both held
    // throughout, is measured.
    const Vec3 both = o.position();
    frame();
    EXPECT_NEAR(distance(o.position(), both), 0, 1e-5);  // a and d held together
    // Both side keys are released in the frame that presses w, which leaves the upward move alone.
    // The camera looks along +x, so an unchanged x proves that w does not go forward.
    frame([](engine::Input& in) {
        in.injectKey("a", false);
        in.injectKey("d", false);
        in.injectKey("w", true);
    });
    EXPECT_NEAR(o.position().y - both.y, 0.5f, 1e-4);  // w goes up the camera's axis, not forward
    EXPECT_NEAR(o.position().x - both.x, 0, 1e-4);
}

TEST_F(FreeCamera, APausedGameStillMovesAThirtiethOfASecondPerFrame) {
    CamController& c = camera({0, 0, 0});
    world.clock().timeScale = 0;
    const Vec3 start = c.object().position();
    frame([](engine::Input& in) { in.injectKey("d", true); });
    // Despite its name, timescale holds a step in seconds: 1/30 when the game is stopped,
    // otherwise the frame time multiplied by the clock's scale, here 0.05 x 2 = 0.1 further down.
    EXPECT_NEAR(c.timescale, 1.f / 30.f, 1e-7);
    EXPECT_NEAR(c.object().position().x - start.x, 10.f / 30.f, 1e-4);
    world.clock().timeScale = 2;
    frame();
    EXPECT_NEAR(c.timescale, 0.1f, 1e-6);  // faster game, faster camera
}

TEST_F(FreeCamera, TheWheelMovesAlongTheView) {
    CamController& c = camera({0, 0, 0});
    frame([](engine::Input& in) { in.injectScroll(1); });  // one notch: 0.1 of the axis
    // One notch gives 0.1 x 40 x 0.05 = 0.2 units, along +z because the camera is not turned.
    EXPECT_NEAR(c.object().position().z, 0.1f * 40 * 0.05f, 1e-4);
}

TEST_F(FreeCamera, TurningClampsThePitchAndNeverRolls) {
    CamController& c = camera({350, 90, 0});  // a slight upward look reads as 350
    EXPECT_NEAR(c.rotationX, 350, 1e-3);
    c.timescale = 0.05f;
    c.rotateCamera(1, 0);
    EXPECT_NEAR(c.rotationX, 30, 1e-4);  // snapped to +clampAngle at the first turn
    EXPECT_NEAR(c.rotationY, 93, 1e-3);
    c.rotateCamera(0, -100);
    EXPECT_NEAR(c.rotationX, -30, 1e-4);
    EXPECT_NEAR(c.object().eulerAngles().z, 0, 1e-3);
    CamController::clampAngle() = 0;
    c.rotateCamera(0, 5);
    EXPECT_NEAR(c.rotationX, 0, 1e-6);
}

TEST_F(FreeCamera, TheMiddleButtonTurnsWithTheMouseAxes) {
    CamController& c = camera({10, 0, 0});
    frame([](engine::Input& in) { in.injectMouseMove({100, 100}); });
    frame([](engine::Input& in) { in.injectMouseMove({300, 300}); });  // no turn without the button
    EXPECT_NEAR(c.rotationY, 0, 1e-6);
    // The button goes down in a frame without movement, so the earlier 200 px jump adds nothing to
    // the turn.
    frame([](engine::Input& in) { in.injectMouseButton(2, true); });
    frame([](engine::Input& in) { in.injectMouseMove({310, 304}); });  // right 10 px, down 4 px
    // Each pixel counts 0.1 on the axis: 10 px give 1.0 and a yaw of 3 degrees, 4 px give 0.4 and
    // 1.2 degrees of pitch.
    EXPECT_NEAR(c.rotationY, 60 * 1.0f * 0.05f, 1e-3);
    EXPECT_NEAR(c.rotationX, 10 + 60 * 0.4f * 0.05f, 1e-3);  // moving down looks down
}

TEST_F(FreeCamera, SpeedsLeftAtZeroTakeTheStoredSettingsOrTheDefaults) {
    // A level started straight from the command line never ran the settings screen.
    struct Case {
        const char* name;
        float stored;  // every camera key, 0: none stored
        float preset;  // every speed before the camera starts
        float expected;
    };
    const Case cases[] = {
        {"nothing stored", 0, 0, -1},
        {"stored settings", 33, 0, 33},
        {"set by the settings screen", 33, 12, 12},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testing_support::TempPrefs store;
        const char* keys[] = {CamController::moveSpeedKey, CamController::zoomSpeedKey,
                              CamController::mouseSensitivityKey, CamController::clampAngleKey};
        if (c.stored > 0)
            for (const char* k : keys) engine::prefs().setFloat(k, c.stored);
        CamController::movespeed() = CamController::zoomSpeed() = CamController::mouseSensitivity() =
            CamController::clampAngle() = c.preset;
        CamController& cam = camera({0, 0, 0});
        const float want[] = {c.expected, c.expected, c.expected, c.expected};
        const float defaults[] = {CamController::defaultMoveSpeed, CamController::defaultZoomSpeed,
                                  CamController::defaultMouseSensitivity, CamController::defaultClampAngle};
        const float got[] = {CamController::movespeed(), CamController::zoomSpeed(), CamController::mouseSensitivity(),
                             CamController::clampAngle()};
        for (int i = 0; i < 4; ++i) EXPECT_EQ(got[i], want[i] < 0 ? defaults[i] : want[i]) << keys[i];
        const Vec3 p = cam.object().position();
        frame([](engine::Input& in) { in.injectKey("d", true); });
        frame([](engine::Input& in) { in.injectKey("d", false); });
        EXPECT_NEAR(p.x + CamController::movespeed() * 0.05f, cam.object().position().x, 1e-4);  // it moves
        world.destroy(cam.object());
        frame();
    }
}

TEST_F(FreeCamera, TheGridViewHoldsItStillWithoutUpdatingTheTimeStep) {
    engine::Object& panel = world.createObject("Grid panel");
    panel.setActive(false);
    auto& gridAnimator = panel.addComponent<engine::anim::Animator>();
    gridAnimator.controller = engine::content().load<engine::anim::AnimatorController>("Level/Anim/Grid panel");
    panel.setActive(true);
    engine::Object& controller = world.createObject("Controller");
    // The placement controller exists before the camera does, so the camera's set-up can find it,
    // which the ASSERT below confirms.
    auto& cp = controller.addComponent<CharacterPlacement>();
    cp.grid = gridAnimator;
    CamController& c = camera({0, 0, 0});
    ASSERT_EQ(c.characterPlacer.get(), &cp);
    gridAnimator.setBool("show", true);
    // A marker no real frame would produce: an update would replace it with 0.05.
    c.timescale = 123;
    const Vec3 p = c.object().position();
    frame([](engine::Input& in) {
        in.injectKey("d", true);
        in.injectScroll(2);
    });
    EXPECT_EQ(c.object().position(), p);
    EXPECT_EQ(c.timescale, 123);
    gridAnimator.setBool("show", false);
    // d is still held from the blocked frame, so the camera moves along +x as soon as the grid
    // view is off.
    frame();
    EXPECT_GT(c.object().position().x, p.x);
}

}  // namespace
