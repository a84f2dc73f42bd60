#pragma once
// The controller of the sandbox scene: the player places both sides from one persistent
// coin balance, Knight-side (red) units on the half with x > 0 and Enemy-side (blue) units
// on the half with x < 0, one unit per press, then watches them fight. This file holds its
// data; its operations live beside it, one concern per file.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/world_instance.h"
#include "game/data/LevelData.h"
#include "game/placement/PlacementController.h"

namespace Vexhold {

class CharacterPlacement_SB : public PlacementController {
public:
    static CharacterPlacement_SB* instance() { return engine::WorldInstance<CharacterPlacement_SB>::current(); }
    static void setInstance(CharacterPlacement_SB* c) { engine::WorldInstance<CharacterPlacement_SB>::set(c); }

    // Scene wiring beside the placement screen's own.
    // The side switch: its label and background show the side the next press places.
    engine::Handle<engine::ui::Text> sideSwitchText;
    engine::Handle<engine::ui::Image> sideSwitchImage;
    engine::Color redSideColor{0.85f, 0.22f, 0.2f, 1};
    engine::Color blueSideColor{0.2f, 0.42f, 0.9f, 1};
    // Where the placement camera looks over each half when the switch changes side
    // (left empty: the camera stays where it is).
    engine::Handle<engine::Object> redView;
    engine::Handle<engine::Object> blueView;

    // Filled by the code, beside the placing state.
    std::vector<TroopSB> TroopSBs;
    engine::Vec3 gridCenter{30, 0, 0};
    std::vector<std::shared_ptr<const engine::Template>> enemies;
    // The side the switch shows: true for the Knight side (red).
    bool placingKnights = true;

    // What every unit of the sandbox is told as it stands on the field.
    UnitRules unitRules() const override { return {UnitRules::Mode::Sandbox, UnitRules::battleSpreads(levelData.get())}; }

    // --- the roster and its locks (CharacterPlacement_SB_roster.cpp)
    void Ek_XacDinhTroops_Knight_From_LevelData();
    engine::Sequence addCharacterButtons();
    void selectTroop(int index);
    void setStats(int index) override;
    // Adds coins to this scene's budget and to the stored sandbox balance for good.
    void Ek_MoreCoin(int _amount);
    // Unlocks the roster button pressed last (GLOBAL_VALUE::Select_Unit()).
    void Unlock_Selected_ButtonCharacter();

    // --- placing, erasing, turning (CharacterPlacement_SB_placement.cpp)
    engine::Vec3 getPosition();
    void placeUnit(const engine::Vec3& position, bool placingGridCell, bool _isKnight);
    void eraseUnit(const engine::Vec3& position, bool clearing, bool erasingGridCell) override;
    int unitIndex(const engine::Object* unit) const;
    void updateRotation(engine::Object* unit);
    void changeDemo() override;
    bool withinGrid(const engine::Vec3& position) const override;
    void gridClick(int clickedIndex, engine::Object* cell);
    void Ek_OnUpdate_Click_To_PlaceUnit();
    // The side switch's button: flips the side the next press places.
    void btnSwitchSide();
    void setPlacingSide(bool knights);

    // --- the battle (CharacterPlacement_SB_battle.cpp)
    void startBattle();
    void Ek_Switch_Camera_When_Battle(bool _isBattle);
    void menu();
    void Ek_OnUpdate_battleIndicator_Image_Fill();

    void awake() override;
    void start() override;
    void update() override;
    void onDestroy() override;
    static void reflect(engine::TypeBuilder<CharacterPlacement_SB>& t);

    const TroopSB* selectedTroop() const;
    int selectedCost() const override;
    bool rowSelected() const override { return selectedTroop() != nullptr; }

private:
    void showCoins();
};

}  // namespace Vexhold
