/*
 * Keeps its object active only in the test build. Both button methods first change the stored
 * values and then ask GoToScene, if there is one, to reset the scene, so that the scene starts
 * from the new values.
 */
#include "game/ui/btnUnlockAll.h"

#include "engine/app/app.h"
#include "engine/content/registry.h"
#include "engine/core/object.h"
#include "engine/prefs/prefs.h"
#include "game/data/GLOBAL_VALUE.h"
#include "game/ui/GoToScene.h"

namespace Vexhold {

void btnUnlockAll::reflect(engine::TypeBuilder<btnUnlockAll>& t) {
    t.method("Unlock_All_Level", &btnUnlockAll::Unlock_All_Level)
        .method("De_Unlock_All_Level", &btnUnlockAll::De_Unlock_All_Level);
}

bool btnUnlockAll::isTestBuild(const std::string& appId, const std::string& testBuildId) {
    // An empty test-build setting names no build: a release build shows no test buttons.
    return !testBuildId.empty() && appId == testBuildId;
}

void btnUnlockAll::start() {
    const engine::AppInfo& info = engine::appInfo();
    // This switches off the whole object, not just this component.
    if (!isTestBuild(info.identifier, info.testBuildId)) object().setActive(false);
}

void btnUnlockAll::Unlock_All_Level() {
    GLOBAL_VALUE::LevelReached(50);
    GLOBAL_VALUE::CurrentLevel(50);
    for (int n = 1; n <= 49; ++n) GLOBAL_VALUE::UnlockLevel(n);
    GLOBAL_VALUE::Diamond(99999);
    if (GoToScene* g = GoToScene::instance()) g->OnClick_ResetScene(0.2f);
}

void btnUnlockAll::De_Unlock_All_Level() {
    // The store holds the player's settings as well as the progress, so both are lost here.
    engine::prefs().deleteAll();
    if (GoToScene* g = GoToScene::instance()) g->OnClick_ResetScene(0.2f);
}

}  // namespace Vexhold
