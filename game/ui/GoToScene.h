#pragma once
// Lets the buttons of a scene load another scene (by name, after a short delay, or the
// next one of the build list), load the current one again, or change the time scale.
#include <string>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/world_instance.h"

namespace engine {
template <class T>
class TypeBuilder;
}

class GoToScene : public engine::Component {
public:
    // The newest one: each scene that needs one brings its own.
    static GoToScene* instance() { return engine::WorldInstance<GoToScene>::current(); }
    static void setInstance(GoToScene* g) { engine::WorldInstance<GoToScene>::set(g); }

    // Time scale 1, then the scene `_scene` after 0.3 seconds.
    void loadTheScene(const std::string& _scene);
    void loadTheScene_Delay(const std::string& _scene, float _timer);
    // Waits `_timer` seconds of game time, then loads `_scene` in place of this scene.
    engine::Sequence Delay_loadTheScene(std::string _scene, float _timer);
    void Set_timeScale(float _T);
    void PlaySound_Button();
    // The active scene again, by its name, after `_delayTime` seconds of game time.
    void OnClick_ResetScene(float _delayTime);
    // The next scene of the build list at once; nothing in the last one.
    void OnClick_NextScene();

    void awake() override;
    static void reflect(engine::TypeBuilder<GoToScene>& t);
};
