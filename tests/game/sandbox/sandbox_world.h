#pragma once
// A sandbox scene built in code: the ground, a camera looking at both halves, the HUD's
// two coin labels, the sound manager and the sandbox controller with the game's own
// roster button and indicator templates and a level data of known costs.
#include "engine/audio/audio_source.h"
#include "engine/input/input_system.h"
#include "engine/render/camera.h"
#include "engine/ui/text.h"
#include "game/data/GLOBAL_VALUE.h"
#include "game/sandbox/CharacterPlacement_SB.h"
#include "game/sandbox/Ek_MenuManager_SB.h"
#include "game/services/SoundManager.h"
#include "tests/game/sandbox/pointer_input.h"
#include "tests/support/battle_world.h"

namespace testing_support {

class SandboxWorld : public BattleWorld {
protected:
    SandboxWorld() : inputs(world, false) { engine::resetInput(false); }
    ~SandboxWorld() override {
        engine::resetInput(false);
        Vexhold::GLOBAL_VALUE::Select_Unit() = 0;
    }

    // Folder order of "Knights": Archer, Crossbowman, Giant, Knight, Militia, Pyromancer,
    // Spearman, Swordsman.
    std::shared_ptr<Vexhold::LevelData> levelData(std::vector<int> costs = {60, 80, 400, 150, 20, 200, 50, 40},
                                                  std::vector<int> shop = {0, 999, 60, 20, 0, -12, -3, 0}) {
        auto d = std::make_shared<Vexhold::LevelData>();
        d->list_knightCosts = std::move(costs);
        d->list_ShopCosts = std::move(shop);
        d->checkRange = 1.2f;
        d->placeRange = 120;
        d->rotationStep = 45;
        d->buttonEffectTime = 0;
        d->demoCharacterAlpha = 0.5f;
        d->gridSize = 6;
        d->tileColor = {0, 1, 0, 1};
        d->invalidPosition = {1, 0, 0, 1};
        d->removeColor = {1, 0.5f, 0, 1};
        return d;
    }

    // Builds the scene and runs its first frames (the roster buttons and the preview).
    Vexhold::CharacterPlacement_SB& sandbox(std::shared_ptr<Vexhold::LevelData> data = nullptr) {
        ground();
        engine::Camera::setScreenSize({1280, 720});
        engine::Object& cam = world.createObject("Main Camera");
        cam.setTag("MainCamera");
        cam.setPosition({0, 46, -46});
        cam.setEulerAngles({50, 0, 0});
        cam.addComponent<engine::Camera>();
        engine::Object& sound = world.createObject("SoundManager");
        sound.addComponent<engine::AudioSource>();
        sounds = &sound.addComponent<Vexhold::SoundManager>();
        engine::Object& hudObject = world.createObject("HUD");
        budgetText = &world.createObject("Budget", &hudObject).addComponent<engine::ui::Text>();
        storedText = &world.createObject("Stored", &hudObject).addComponent<engine::ui::Text>();
        hud = &hudObject.addComponent<Vexhold::Ek_MenuManager_SB>();
        hud->txtCoinSB = budgetText;
        hud->txtCoinSB_Max = storedText;
        engine::Object& o = world.createObject("Sandbox");
        o.setActive(false);
        auto& c = o.addComponent<Vexhold::CharacterPlacement_SB>();
        c.levelData = data ? data : levelData();
        c.button = engine::content().load<engine::Template>("Sandbox/Unit button");
        c.indicator = engine::content().load<engine::Template>("Level/Indicator");
        c.characterPanel = world.createObject("Roster");
        o.setActive(true);
        frames(12);
        return c;
    }

    // The pointer over a point of the ground, pressed or released by the next frame.
    void pointAt(const engine::Vec3& p) {
        const engine::Vec3 s = engine::Camera::main()->worldToScreenPoint(p);
        pointerMoveLater({s.x, s.y});
    }
    void press(const engine::Vec3& p) {
        pointAt(p);
        leftButtonLater(true);
        frames(1);
    }
    void moveHeld(const engine::Vec3& p) {
        pointAt(p);
        frames(1);
    }
    void release() {
        leftButtonLater(false);
        frames(1);
    }
    void click(const engine::Vec3& p) {
        press(p);
        release();
    }
    size_t count(const char* tag) { return world.countWithTag(tag); }

    engine::InputSystem inputs;
    Vexhold::SoundManager* sounds = nullptr;
    Vexhold::Ek_MenuManager_SB* hud = nullptr;
    engine::ui::Text* budgetText = nullptr;
    engine::ui::Text* storedText = nullptr;
};

}  // namespace testing_support
