#pragma once
// A level's placement screen in a test world: flat ground, the placement camera, the
// Enemy army's anchor at (-20, 0, 0) (no Enemy units unless a test adds some) and the
// shared placement canvas with a level table the test can change before opening it.
#include <memory>
#include <string>

#include "engine/anim/animation_system.h"
#include "engine/content/content.h"
#include "engine/input/input.h"
#include "engine/physics/physics.h"
#include "engine/physics/physics_system.h"
#include "engine/render/camera.h"
#include "game/campaign/CharacterPlacement.h"
#include "game/campaign/EnemyArmy.h"
#include "game/data/LevelData.h"
#include "engine/modules/modules.h"
#include "game/register_types.h"
#include "tests/support/temp_prefs.h"
#include "tests/support/test_world.h"


namespace placement_testing {

class PlacementScreen : public testing_support::WorldTest {
protected:
    PlacementScreen() {
        engine::registerEngineTypes();
        Vexhold::registerAllTypes();
        engine::content().setRoot(VEXHOLD_TEST_CONTENT_DIR);
        engine::physics::ensurePhysics(world);
        engine::anim::ensureAnimation(world);
        engine::Object& g = world.createObject("Battle ground");
        g.setActive(false);
        g.setTag("Battle ground");
        g.setLayer(8);
        auto& box = g.addComponent<engine::BoxCollider>();
        box.setCenter({0, -0.5f, 0});
        box.setSize({120, 1, 120});
        g.setActive(true);
        engine::Camera::setScreenSize({1920, 1080});
        engine::Object& cam = world.createObject("Main Camera");
        cam.setTag("MainCamera");
        cam.setPosition({3, 29, -41});
        cam.setEulerAngles({38, 0, 0});
        camera = &cam.addComponent<engine::Camera>();
        camera->fieldOfView = 50;
        data = std::make_shared<Vexhold::LevelData>(*Vexhold::LevelData::load());
        data->grid = true;
        data->gridSize = 5;
        data->buttonEffectTime = 0;
        data->checkRange = 1.2f;
        data->rotationStep = 90;
        data->levels.resize(1);
        data->levels[0].units.clear();
        data->levels[0].playerCoins = 500;
        data->levels[0].scene = "Meadow";
        data->levels[0].list_knightEnable.assign(8, true);
        engine::Input::instance().reset();
    }
    ~PlacementScreen() override { engine::Input::instance().reset(); }

    // Brings the placement canvas to life with `data`, then runs `settle` frames (the
    // roster buttons come one a frame when they take no time).
    Vexhold::CharacterPlacement& open(int settle = 12) {
        engine::Object& army = world.createObject("EnemyArmy");
        army.setActive(false);
        army.setPosition(enemyAt);
        army.addComponent<Vexhold::EnemyArmy>().levelData = data;
        army.setActive(true);
        auto t = engine::content().load<engine::Template>("Level/Placement canvas");
        engine::CopyContext ctx;
        auto tree = engine::cloneTree(*t->root, ctx);
        auto* cp = tree->getComponent<Vexhold::CharacterPlacement>();
        cp->levelData = data;
        world.adopt(std::move(tree));
        placement = cp;
        for (int i = 0; i < settle; ++i) step();
        return *cp;
    }
    // One frame of input: the edges of the last frame are cleared first.
    void frameWith(const std::function<void(engine::Input&)>& inject) {
        engine::Input::instance().beginFrame();
        inject(engine::Input::instance());
        step();
    }
    void pointAt(engine::Vec3 worldPoint) {
        const engine::Vec3 s = camera->worldToScreenPoint(worldPoint);
        frameWith([&](engine::Input& in) { in.injectMouseMove({s.x, s.y}); });
    }
    engine::Object* cell(int i) const { return placement->gridPanel->child(static_cast<size_t>(i)); }
    bool cellShowsUnit(int i) const { return cell(i)->child(0)->activeSelf(); }
    // A Knight-side unit of the roster row's template, frozen, as a placed copy would be.
    engine::Object& standUnit(const std::string& kind, engine::Vec3 at, const std::string& tag = "Knight") {
        auto t = engine::content().load<engine::Template>((tag == "Enemy" ? "Enemies/" : "Knights/") + kind);
        engine::Object& u = engine::instantiate(*t, at, engine::Quat(1, 0, 0, 0));
        placement->disableUnit(&u);
        return u;
    }

    void step() { world.frame(engine::Clock::fixedDelta); }

    testing_support::TempPrefs prefs;
    engine::Camera* camera = nullptr;
    engine::Vec3 enemyAt{-20, 0, 0};
    std::shared_ptr<Vexhold::LevelData> data;
    Vexhold::CharacterPlacement* placement = nullptr;
};

}  // namespace placement_testing
