/*
 * Gives scene buttons their loads and time control. Loads by name run through one waiting
 * sequence, while the next scene of the build list is loaded at once.
 */
#include "game/ui/GoToScene.h"

#include "engine/content/registry.h"
#include "engine/content/scenes.h"
#include "engine/core/world.h"

void GoToScene::reflect(engine::TypeBuilder<GoToScene>& t) {
    t.method("loadTheScene", &GoToScene::loadTheScene)
        .method("Set_timeScale", &GoToScene::Set_timeScale)
        .method("PlaySound_Button", &GoToScene::PlaySound_Button)
        .method("OnClick_ResetScene", &GoToScene::OnClick_ResetScene)
        .method("OnClick_NextScene", &GoToScene::OnClick_NextScene);
}

void GoToScene::awake() { setInstance(this); }

void GoToScene::loadTheScene(const std::string& _scene) { loadTheScene_Delay(_scene, 0.3f); }

void GoToScene::loadTheScene_Delay(const std::string& _scene, float _timer) {
    // The wait counts game time, so a button pressed while paused at scale 0 would otherwise wait
    // without end.
    engine::World::current().clock().timeScale = 1;
    startSequence(Delay_loadTheScene(_scene, _timer));
}

// The name is taken by value because the sequence outlives the call, and a reference could dangle
// by the time the wait ends.
engine::Sequence GoToScene::Delay_loadTheScene(std::string _scene, float _timer) {
    co_await engine::waitSeconds(_timer);
    engine::scenes::load(_scene);
}

void GoToScene::Set_timeScale(float _T) { engine::World::current().clock().timeScale = _T; }

void GoToScene::PlaySound_Button() {}

void GoToScene::OnClick_ResetScene(float _delayTime) {
    startSequence(Delay_loadTheScene(engine::scenes::activeName(), _delayTime));
}

void GoToScene::OnClick_NextScene() {
    const int next = engine::scenes::activeIndex() + 1;
    // With 5 scenes the last index is 4; next becomes 5 and nothing is loaded.
    if (next < engine::scenes::count()) engine::scenes::load(next);
}
