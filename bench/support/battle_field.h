#pragma once
// A flat battlefield with N melee units a side (Militia and Swordsmen, alternating), the
// game's battle services and its placement controller, as `vexhold battle` stands them:
// the units are frozen while placed, then released together. Shared by the benchmarks
// that need a real battle.
#include <chrono>
#include <string>
#include <vector>

#include "engine/anim/animation_system.h"
#include "engine/content/content.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/modules/modules.h"
#include "engine/nav/navigation.h"
#include "engine/physics/physics.h"
#include "engine/physics/physics_system.h"
#include "engine/render/camera.h"
#include "engine/render/light.h"
#include "game/battle/GameManager.h"
#include "game/battle/WalkArea.h"
#include "game/campaign/CharacterPlacement.h"
#include "game/register_types.h"

namespace bench {

// The engine's and the game's types and the game's content, warnings and errors only in
// the console: what a benchmark of the game needs before it stands a battle.
inline void loadGame(const char* argv0) {
    engine::log::setConsoleLevel(engine::log::Level::Warning);
    engine::registerEngineTypes();
    Vexhold::registerAllTypes();
    engine::content().setRoot(engine::Content::defaultRoot(argv0));
}

struct BattleField {
    engine::nav::NavigationSystem* nav = nullptr;
    Vexhold::CharacterPlacement* placement = nullptr;
    std::vector<engine::Object*> units;
    double startMs = 0;  // the battle's start: every unit enabled, then their set-up frame
};

// The field and services in `world`; the navigation system is the caller's (its settings
// are part of what a benchmark measures).
inline BattleField standBattle(engine::World& world, engine::nav::NavigationSystem& nav, int perSide) {
    BattleField b;
    b.nav = &nav;
    const float width = 40 + perSide / 8.f;
    engine::Object& ground = world.createObject("Battle ground");
    ground.setActive(false);
    ground.setTag("Battle ground");
    ground.setLayer(8);
    auto& box = ground.addComponent<engine::BoxCollider>();
    box.setCenter({0, -0.5f, 0});
    box.setSize({4 * width, 1, 4 * width});
    box.navStatic = true;
    ground.setActive(true);
    nav.rebuild();

    engine::Object& area = world.createObject("WalkArea");
    area.addComponent<Vexhold::WalkArea>().area = {2 * width, 20, 2 * width};
    engine::Object& gm = world.createObject("GameManager");
    gm.setActive(false);
    auto& g = gm.addComponent<Vexhold::GameManager>();
    g.Blood_Prefabs = engine::content().load<engine::Template>("Effects/Blood splash");
    g.Blood_in_Ground = engine::content().load<engine::Template>("Effects/Blood decal");
    gm.setActive(true);
    b.placement = &world.createObject("CharacterPlacement").addComponent<Vexhold::CharacterPlacement>();

    const char* kinds[2] = {"Militia", "Swordsman"};
    const int columns = 25;
    for (int side = 0; side < 2; ++side) {
        const std::string folder = side == 0 ? "Knights/" : "Enemies/";
        for (int i = 0; i < perSide; ++i) {
            auto t = engine::content().load<engine::Template>(folder + kinds[i % 2]);
            const float x = (side == 0 ? 1.f : -1.f) * (6 + 2.f * static_cast<float>(i / columns));
            const float z = -columns + 2.f * static_cast<float>(i % columns);
            engine::Object& u =
                engine::instantiate(*t, {x, 0, z}, engine::quatFromEuler({0, side == 0 ? -90.f : 90.f, 0}));
            b.placement->disableUnit(&u);
            b.units.push_back(&u);
        }
    }
    world.frame(1.f / 60);
    const auto start = std::chrono::steady_clock::now();
    for (engine::Object* u : b.units) b.placement->enableUnit(u);
    world.frame(0);  // set-up of every unit
    b.startMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    return b;
}

// A camera over the Knights' flank, looking across both armies of `standBattle`, and a sun.
inline engine::Camera& watchBattle(engine::World& world, int perSide) {
    const float depth = 30 + perSide / 40.f;
    engine::Object& cam = world.createObject("Main Camera");
    cam.setTag("MainCamera");
    cam.setPosition({0, depth * 0.8f, -depth * 1.4f});
    cam.setEulerAngles({32, 0, 0});
    auto& camera = cam.addComponent<engine::Camera>();
    camera.farClip = 4 * depth;
    engine::Object& sun = world.createObject("Sun");
    sun.setEulerAngles({50, -30, 0});
    sun.addComponent<engine::Light>();
    return camera;
}

}  // namespace bench
