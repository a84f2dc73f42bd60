// Touch play chosen as a level is created: the pad is switched on before the placement
// controller's creation call looks for it, and before the battle the placement view
// follows the rig that the pad steers.
#include <gtest/gtest.h>

#include "engine/content/content.h"
#include "engine/input/input.h"
#include "engine/render/camera.h"
#include "engine/ui/canvas.h"
#include "game/camera/CamJoystick.h"
#include "game/camera/TouchPlay.h"
#include "engine/modules/modules.h"
#include "game/register_types.h"
#include "tests/support/test_world.h"


using namespace engine;
using Vexhold::CamJoystick;
using Vexhold::TouchPlay;

namespace {

// Created after "Mobile Manager", like the placement controller: notes whether an
// active pad existed at its creation.
struct CreationProbe : Component {
    bool sawPad = false;
    void awake() override { sawPad = world().findObjectOfType<CamJoystick>() != nullptr; }
};

class TouchLevel : public testing_support::WorldTest {
protected:
    TouchLevel() {
        registerEngineTypes();
        Vexhold::registerAllTypes();
        content().setRoot(VEXHOLD_TEST_CONTENT_DIR);
    }
    ~TouchLevel() override { Input::instance().reset(); }

    // The level's camera, "Mobile Manager" with the rig and the pad, then the probe,
    // created together as a scene load creates them.
    void loadLevel(bool touchPlay) {
        Input::instance().reset();
        Input::instance().setTouchMode(touchPlay);
        auto cam = std::make_unique<Object>();
        cam->setName("Main Camera");
        cam->setTag("MainCamera");
        cam->setPosition({0, 19, -29});
        cam->setEulerAngles({34, 10, 0});
        placementCamera = &cam->addComponent<Camera>();
        placementCamera->fieldOfView = 50;

        auto manager = std::make_unique<Object>();
        manager->setName("Mobile Manager");
        CopyContext copyRig, copyPad;
        Object& rig = manager->adoptChild(cloneTree(*content().load<Template>("Touch/Mobile Camera")->root, copyRig));
        Object& pad = manager->adoptChild(cloneTree(*content().load<Template>("Touch/Mobile_Joystick")->root, copyPad));
        auto desktop = std::make_unique<Object>();
        desktop->setName("Battle Camera");
        desktop->setTag("MainCamera");
        desktop->setActive(false);
        desktopCamera = &desktop->addComponent<Camera>();
        manager->adoptChild(std::move(desktop));
        play = &manager->addComponent<TouchPlay>();
        play->desktopCamera = desktopCamera;
        play->pad = &pad;
        play->rigCamera = rig.findChild("Battle Camera")->getComponent<Camera>();
        rigObject = &rig;
        padObject = &pad;

        auto probeObject = std::make_unique<Object>();
        probeObject->setName("CharacterPlacement");
        probe = &probeObject->addComponent<CreationProbe>();
        std::vector<std::unique_ptr<Object>> roots;
        roots.push_back(std::move(cam));
        roots.push_back(std::move(manager));
        roots.push_back(std::move(probeObject));
        world.adoptAll(std::move(roots));
    }

    Camera* placementCamera = nullptr;
    Camera* desktopCamera = nullptr;
    TouchPlay* play = nullptr;
    Object* rigObject = nullptr;
    Object* padObject = nullptr;
    CreationProbe* probe = nullptr;
};

TEST_F(TouchLevel, ThePadIsActiveAtTheControllersCreationExactlyInTouchPlay) {
    for (bool touch : {true, false}) {
        world.unloadScene();
        loadLevel(touch);
        EXPECT_EQ(probe->sawPad, touch);
        EXPECT_EQ(padObject->activeSelf(), touch);
        EXPECT_FALSE(rigObject->activeSelf()) << "the rig waits for the battle";
        // The battle switches every child on: one camera of the two films it.
        EXPECT_EQ(play->rigCamera->enabled(), touch);
        EXPECT_EQ(desktopCamera->enabled(), !touch);
        // On desktops the pad, switched on with the battle, neither shows nor catches the mouse.
        auto* group = padObject->getComponent<ui::CanvasGroup>();
        CamJoystick* joy = padObject->getComponentInChildren<CamJoystick>(true);
        ASSERT_NE(joy, nullptr);
        EXPECT_EQ(joy->enabled(), touch);
        if (!touch) {
            ASSERT_NE(group, nullptr);
            EXPECT_EQ(group->alpha, 0);
            EXPECT_FALSE(group->blocksRaycasts);
        }
    }
}

TEST_F(TouchLevel, BeforeTheBattleThePlacementViewFollowsTheRig) {
    loadLevel(true);
    frames(1);
    // The rig took the view's place: same camera pose, same zoom.
    Camera* rigCamera = play->rigCamera.get();
    EXPECT_LT(glm::length(rigCamera->object().position() - Vec3(0, 19, -29)), 1e-3f);
    EXPECT_NEAR(rigObject->eulerAngles().y, 10, 1e-3f);
    EXPECT_NEAR(rigObject->eulerAngles().x, 0, 1e-3f);

    CamJoystick* joy = padObject->getComponentInChildren<CamJoystick>();
    ASSERT_NE(joy, nullptr);
    joy->direction = {1, 0, 0};
    frames(30);
    joy->release();
    const Vec3 view = placementCamera->object().position();
    EXPECT_LT(view.x, -1) << "the view slid opposite the knob, as the rig did";
    EXPECT_LT(glm::length(view - rigCamera->object().position()), 1e-3f);
    placementCamera->fieldOfView = 70;  // a pinch zooms the main camera
    frames(1);
    EXPECT_EQ(rigCamera->fieldOfView, 70) << "the battle starts with the zoom the player chose";

    // The battle: the rig's camera takes over, and the placement view is let go.
    rigObject->setActive(true);
    placementCamera->object().setActive(false);
    joy->direction = {0, 0, 1};
    frames(10);
    EXPECT_EQ(placementCamera->object().position(), view);
    EXPECT_EQ(Camera::main(), rigCamera);
}

TEST_F(TouchLevel, WithoutTouchPlayTheViewStaysAsAuthored) {
    loadLevel(false);
    frames(5);
    EXPECT_EQ(placementCamera->object().position(), Vec3(0, 19, -29));
    EXPECT_EQ(Camera::main(), placementCamera);
}

}  // namespace
