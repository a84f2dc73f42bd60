// GoToScene and BackToMenu: which scene loads when, and what happens to the time scale.
#include <gtest/gtest.h>

#include "engine/anim/animation_system.h"
#include "engine/anim/animator.h"
#include "engine/modules/modules.h"
#include "engine/content/scenes.h"
#include "game/register_types.h"
#include "game/ui/BackToMenu.h"
#include "game/ui/GoToScene.h"
#include "tests/game/ui/scene_content.h"
#include "tests/support/test_world.h"

using engine::scenes::activeName;

namespace {

// Opens a scene from a four-entry build list, puts a loader component into it and checks which
// scene is active after a counted number of frames. The order of the list matters: Menu is index
// 0, Camp 1, Field 2 and Last 3. Waits are tested just before and just after they end, and the
// time scale is changed to tell game time from real frame time.
class SceneLoader : public testing_support::WorldTest {
protected:
    // Types are registered before any scene or component is made, and the controller is written
    // before the content root moves to the folder.
    SceneLoader() : files({"Menu", "Camp", "Field", "Last"}) {
        engine::registerEngineTypes();
        Vexhold::registerAllTypes();
        files.write("resources/Fade.json", testing_support::fadeController());
        EXPECT_TRUE(files.use());
        engine::anim::ensureAnimation(world);
    }
    ~SceneLoader() override { engine::content().setRoot(VEXHOLD_TEST_CONTENT_DIR); }
    // Opens `scene` and puts a GoToScene into it.
    GoToScene& open(const std::string& scene) {
        EXPECT_TRUE(engine::scenes::loadNow(scene));
        return world.createObject("Loader").addComponent<GoToScene>();
    }
    // Returns a reference into the world's clock, so tests set the scale by assigning to the call.
    float& timeScale() { return world.clock().timeScale; }
    // Runs frames of 0.05 s until `seconds` of real frame time have passed.
    void run(double seconds) { frames(static_cast<int>(seconds / 0.05 + 0.5), 0.05f); }
    testing_support::SceneContent files;
};

TEST_F(SceneLoader, InstanceNamesTheNewest) {
    GoToScene& a = open("Camp");
    EXPECT_EQ(GoToScene::instance(), &a);
    GoToScene& b = world.createObject("Second loader").addComponent<GoToScene>();
    EXPECT_EQ(GoToScene::instance(), &b);
}

TEST_F(SceneLoader, LoadFromAPausedScreenRestoresTimeAndWaitsThreeTenths) {
    GoToScene& g = open("Camp");
    timeScale() = 0;
    g.loadTheScene("Field");
    EXPECT_EQ(timeScale(), 1.f);
    // Five frames make 0.25 s and the next two 0.35 s, on either side of the 0.3 s delay.
    run(0.25);
    EXPECT_EQ(activeName(), "Camp");
    run(0.1);
    EXPECT_EQ(activeName(), "Field");
}

TEST_F(SceneLoader, ZeroDelayLoadsOnTheNextStepNotWithinTheClick) {
    GoToScene& g = open("Camp");
    g.loadTheScene_Delay("Field", 0);
    // The caller's scene must survive the call itself, even with no delay; the change comes with
    // the next frame.
    EXPECT_EQ(activeName(), "Camp");
    frames(1);
    EXPECT_EQ(activeName(), "Field");
}

TEST_F(SceneLoader, ResetLoadsTheActiveSceneAgainAndLeavesTheTimeScale) {
    GoToScene& g = open("Camp");
    // Camp replaces Camp, so the scene name proves nothing. The handle turns false once the old
    // loader object is gone, which shows the reload.
    engine::Handle<engine::Object> old(&g.object());
    timeScale() = 0.5f;
    g.OnClick_ResetScene(0.2f);
    EXPECT_EQ(timeScale(), 0.5f);
    run(0.35);  // 0.175 s of game time
    EXPECT_TRUE(old);
    // Now 0.45 s of frames at half speed make 0.225 s of game time, past the 0.2 s delay.
    run(0.1);
    EXPECT_FALSE(old);
    EXPECT_EQ(activeName(), "Camp");
}

TEST_F(SceneLoader, ResetWhilePausedWaitsForever) {
    GoToScene& g = open("Camp");
    engine::Handle<engine::Object> old(&g.object());
    // At scale 0 the delay never advances, and the reset does not lift the pause by itself.
    timeScale() = 0;
    g.OnClick_ResetScene(0.2f);
    run(2);
    EXPECT_TRUE(old);
}

TEST_F(SceneLoader, NextSceneLoadsTheFollowingBuildIndexAtOnce) {
    GoToScene& g = open("Camp");
    // The pause shows that this load has no wait on game time and leaves the scale as it was.
    timeScale() = 0;
    g.OnClick_NextScene();
    EXPECT_EQ(timeScale(), 0.f);
    frames(1);
    EXPECT_EQ(activeName(), "Field");
    EXPECT_EQ(engine::scenes::activeIndex(), 2);
}

TEST_F(SceneLoader, NextSceneInTheLastEntryDoesNothing) {
    GoToScene& g = open("Last");
    // Last is index 3 and there is no index 4. The loader object staying alive rules out a reload,
    // and the empty log shows that no load was even attempted out of range.
    g.OnClick_NextScene();
    frames(2);
    EXPECT_EQ(activeName(), "Last");
    EXPECT_TRUE(g.object().live());
    EXPECT_FALSE(logs.containsError("out of range"));
}

TEST_F(SceneLoader, SetTimeScaleOnlySetsIt) {
    GoToScene& g = open("Camp");
    g.Set_timeScale(1.5f);
    EXPECT_EQ(timeScale(), 1.5f);
    frames(3);
    EXPECT_EQ(activeName(), "Camp");
}

TEST_F(SceneLoader, BackFadesAtOnceAndLoadsTheFirstSceneHalfASecondLater) {
    ASSERT_TRUE(engine::scenes::loadNow("Field"));
    engine::Object& fade = world.createObject("Fade");
    auto& anim = fade.addComponent<engine::anim::Animator>();
    anim.controller = engine::content().load<engine::anim::AnimatorController>("Fade");
    ASSERT_TRUE(anim.controller);
    auto& back = world.createObject("Back").addComponent<Vexhold::BackToMenu>();
    back.transition = &anim;
    frames(1);
    back.back();
    // The trigger is taken up when the animator next runs, so one frame passes before its state is
    // read.
    frames(1);
    EXPECT_TRUE(anim.currentState().isName("Fade"));
    run(0.4);
    EXPECT_EQ(activeName(), "Field");
    run(0.15);
    EXPECT_EQ(activeName(), "Menu");
    EXPECT_EQ(engine::scenes::activeIndex(), 0);
}

TEST_F(SceneLoader, BackWaitsOnGameTime) {
    ASSERT_TRUE(engine::scenes::loadNow("Field"));
    // No transition is assigned here, so the load must not depend on a fade being present.
    auto& back = world.createObject("Back").addComponent<Vexhold::BackToMenu>();
    timeScale() = 0;
    back.back();
    run(1);
    EXPECT_EQ(activeName(), "Field");
    timeScale() = 1;
    // The second spent at scale 0 counted for nothing; the half second runs only from here.
    run(0.55);
    EXPECT_EQ(activeName(), "Menu");
}

}  // namespace
