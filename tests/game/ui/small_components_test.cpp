// Indicator_Scale, the rate button's link and the test build's unlock-all button.
#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/app/app.h"
#include "engine/app/open_link.h"
#include "engine/content/scenes.h"
#include "engine/prefs/prefs.h"
#include "game/data/GLOBAL_VALUE.h"
#include "game/ui/GoToScene.h"
#include "game/ui/Indicator_Scale.h"
#include "game/ui/Rate_Control.h"
#include "game/ui/btnUnlockAll.h"
#include "tests/game/ui/scene_content.h"
#include "tests/support/battle_world.h"

using namespace Vexhold;
using engine::Vec3;

namespace {

// Adds nothing to the world. It gives these tests a suite of their own and UnlockAll a base to
// extend.
class SmallComponents : public testing_support::BattleWorld {};

// Each axis of the object's scale is divided by the parent's: 2/4, 2/1 and 2/0.5 give 0.5, 2 and
// 4.
TEST_F(SmallComponents, ScaleMeDividesByTheParentsScaleEveryCall) {
    engine::Object& parent = world.createObject("Parent");
    parent.setLocalScale({4, 1, 0.5f});
    engine::Object& o = world.createObject("Indicator", &parent);
    o.setLocalScale({2, 2, 2});
    auto& s = o.addComponent<Indicator_Scale>();
    s.ScaleMe();
    EXPECT_EQ(o.localScale(), Vec3(0.5f, 2, 4));
    // myScale holds the object's scale from before the division, and demo the parent's.
    EXPECT_EQ(s.myScale, Vec3(2, 2, 2));
    EXPECT_EQ(s.demo, Vec3(4, 1, 0.5f));
    // On screen it keeps the size its own scale gave it.
    EXPECT_NEAR(o.lossyScale().x, 2, 1e-5);
    // 4 times the parent's 0.5 is 2 again.
    EXPECT_NEAR(o.lossyScale().z, 2, 1e-5);
    // A second call starts from the divided scale, not from the first one: 0.5/4 is 0.125 and
    // 4/0.5 is 8. To keep a constant size, call it once for each change of parent.
    s.ScaleMe();
    EXPECT_EQ(o.localScale(), Vec3(0.125f, 2, 8));
}

// Only the inner parent's 2 is divided out. The outer 3 still applies, so the indicator ends up 3
// times its own size on each axis.
TEST_F(SmallComponents, ScaleMeUnderNestedScaledParentsUsesTheDirectParentOnly) {
    engine::Object& outer = world.createObject("Outer");
    outer.setLocalScale({3, 3, 3});
    engine::Object& inner = world.createObject("Inner", &outer);
    inner.setLocalScale({2, 1, 1});
    engine::Object& o = world.createObject("Indicator", &inner);
    auto& s = o.addComponent<Indicator_Scale>();
    s.ScaleMe();
    EXPECT_EQ(o.localScale(), Vec3(0.5f, 1, 1));
}

// Nothing is recorded either: myScale stays at 1, 1, 1 and does not take the object's 2, 3, 4.
TEST_F(SmallComponents, ScaleMeWithoutAParentDoesNothing) {
    engine::Object& o = world.createObject("Alone");
    o.setLocalScale({2, 3, 4});
    auto& s = o.addComponent<Indicator_Scale>();
    s.ScaleMe();
    EXPECT_EQ(o.localScale(), Vec3(2, 3, 4));
    EXPECT_EQ(s.myScale, Vec3(1, 1, 1));
}

TEST_F(SmallComponents, TheRateLinkOpensOnlyHttpLinksToAHost) {
    // Keeps the test from starting a browser. The link is still checked and logged, and the call
    // still returns true.
    setenv("VEXHOLD_NO_BROWSER", "1", 1);
    // The identifier is simply appended, so the prefix has to end where it belongs.
    EXPECT_EQ(Rate_Control::storeLink("https://store.example/app?id=", "game.vexhold"),
              "https://store.example/app?id=game.vexhold");
    EXPECT_TRUE(Rate_Control::openStorePage("https://play.google.com/store/apps/details?id=", "game.vexhold"));
    EXPECT_TRUE(logs.contains("Open link https://play.google.com/store/apps/details?id=game.vexhold"));
    EXPECT_TRUE(Rate_Control::openStorePage("http://store.example:8080/", "game.vexhold"));
    // Among these are other schemes, a missing host, a user name before the host, a port that is
    // empty or not a number, malformed host names, and blanks or a line break.
    const char* refused[] = {"file:///", "javascript:", "", "https:///", "https://user@store.example/",
                             "https://store.example:/", "https://store.example:http/", "https://-store.example/",
                             "https://store..example/", "ftp://store.example/", "--new-window https://a.org/",
                             "https://store example/", "https://store.example/\n"};
    for (const char* prefix : refused) {
        // Cleared in each round, so that the error found below belongs to this prefix and not to
        // an earlier one.
        logs.lines.clear();
        EXPECT_FALSE(Rate_Control::openStorePage(prefix, "game.vexhold")) << prefix;
        EXPECT_TRUE(logs.containsError("was not opened")) << prefix;
    }
    // An identifier cannot turn a good prefix into something else.
    EXPECT_FALSE(Rate_Control::openStorePage("https://", "evil@host"));
    // The check looks at the joined link, so a blank in the identifier is refused although the
    // prefix alone would pass.
    EXPECT_FALSE(Rate_Control::openStorePage("https://store.example/?id=", "a b"));
}

// The two identifiers must be equal and not empty. Without the second condition, two empty ones
// would count as a match.
TEST_F(SmallComponents, OnlyTheNamedTestBuildShowsTheUnlockButton) {
    EXPECT_TRUE(btnUnlockAll::isTestBuild("game.vexhold.test", "game.vexhold.test"));
    EXPECT_FALSE(btnUnlockAll::isTestBuild("game.vexhold", "game.vexhold.test"));
    EXPECT_FALSE(btnUnlockAll::isTestBuild("game.vexhold", ""));  // no test build named: a release
    EXPECT_FALSE(btnUnlockAll::isTestBuild("", ""));
    // This build names none, so the button hides itself before its first frame.
    engine::Object& b = world.createObject("Unlock all");
    b.addComponent<btnUnlockAll>();
    frames(1);
    // Compared with the function's own answer, so the test also holds in a build that names a test
    // build.
    EXPECT_EQ(b.activeSelf(), btnUnlockAll::isTestBuild(engine::appInfo().identifier, engine::appInfo().testBuildId));
}

// Runs the button in a scene that can be loaded again, with a loader present and content of just
// two scenes.
class UnlockAll : public SmallComponents {
protected:
    // The content must be in use before "Menu" is loaded. The loader and the button come after the
    // load, which would otherwise replace them.
    UnlockAll() : files({"Menu", "Camp"}) {
        EXPECT_TRUE(files.use());
        EXPECT_TRUE(engine::scenes::loadNow("Menu"));
        world.createObject("Loader").addComponent<GoToScene>();
        button = &world.createObject("Unlock all").addComponent<btnUnlockAll>();
    }
    // The content root is shared by the whole process, so the usual one is put back for the tests
    // that follow.
    ~UnlockAll() override { engine::content().setRoot(VEXHOLD_TEST_CONTENT_DIR); }
    // The loader was added in code and is not part of the scene, so a reload removes it. The
    // scene's name could not show this, as it is "Menu" before and after.
    bool reloaded() { return !world.find("Loader"); }
    testing_support::SceneContent files;
    // Valid only until the reload, which removes the button too.
    btnUnlockAll* button = nullptr;
};

TEST_F(UnlockAll, UnlockAllOpensEveryLevelAndReloadsAfterAFifthOfASecond) {
    button->Unlock_All_Level();
    EXPECT_EQ(GLOBAL_VALUE::LevelReached(), 50);
    EXPECT_EQ(GLOBAL_VALUE::CurrentLevel(), 50);
    EXPECT_EQ(GLOBAL_VALUE::Diamond(), 99999);
    // Levels 1 to 49 get a key. 50 is reached only through LevelReached() and CurrentLevel().
    for (int n = 1; n <= 49; ++n) EXPECT_EQ(engine::prefs().getInt("level" + std::to_string(n)), 1) << n;
    EXPECT_FALSE(engine::prefs().hasKey("level50"));
    EXPECT_FALSE(engine::prefs().hasKey("level0"));
    // 10 frames of 0.015 s are 0.15 s, short of the 0.2 s delay; 5 more make 0.225 s, just past
    // it.
    frames(10, 0.015f);
    EXPECT_FALSE(reloaded());
    frames(5, 0.015f);
    EXPECT_TRUE(reloaded());
    EXPECT_EQ(engine::scenes::activeName(), "Menu");
}

// Clears the settings along with the progress, as the camera speed key shows.
TEST_F(UnlockAll, ResetWipesEveryKeyAndReloads) {
    GLOBAL_VALUE::Diamond(500);
    GLOBAL_VALUE::UnlockLevel(3);
    engine::prefs().setFloat("camMoveSpeed", 20);
    button->De_Unlock_All_Level();
    EXPECT_FALSE(engine::prefs().hasKey("diamond"));
    EXPECT_FALSE(engine::prefs().hasKey("level3"));
    EXPECT_FALSE(engine::prefs().hasKey("camMoveSpeed"));
    EXPECT_EQ(GLOBAL_VALUE::Diamond(), 10);
    frames(15, 0.015f);
    EXPECT_TRUE(reloaded());
}

// The loader is needed only for the reload, so the button must store the progress even when there
// is none.
TEST_F(UnlockAll, WithoutALoaderTheProgressStillChanges) {
    world.destroy(*world.find("Loader"));
    frames(1);
    // Clears the shared instance explicitly, so that the button finds no loader.
    GoToScene::setInstance(nullptr);
    button->Unlock_All_Level();
    EXPECT_EQ(GLOBAL_VALUE::Diamond(), 99999);
    // 0.45 s is more than twice the reload delay, so a reload attempted without a loader would
    // have come up by now.
    frames(30, 0.015f);
    EXPECT_EQ(engine::scenes::activeName(), "Menu");
}

}  // namespace
