#pragma once
// The controller of a campaign level scene: the placement screen, then the battle.
// This file holds its data; its operations live beside it, one concern per file.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/world_instance.h"
#include "game/campaign/BattleHistory.h"
#include "game/data/LevelData.h"
#include "game/placement/PlacementController.h"
#include "game/placement/placement_rules.h"

namespace Vexhold {

class CharacterPlacement : public PlacementController {
public:
    static CharacterPlacement* instance() { return engine::WorldInstance<CharacterPlacement>::current(); }
    static void setInstance(CharacterPlacement* c) { engine::WorldInstance<CharacterPlacement>::set(c); }

    // Scene wiring beside the placement screen's own.
    engine::Handle<engine::anim::Animator> transition;
    std::shared_ptr<const engine::Template> gridCell;
    engine::Handle<engine::Object> gridButton;
    engine::Handle<engine::ui::Text> coinsText;
    engine::Handle<engine::ui::Text> levelInfo;
    engine::Handle<engine::Object> gridArrow;

    // Filled by the code, beside the placing state.
    std::vector<Troop> troops;
    engine::Vec3 gridCenter{0, 0, 0};
    engine::Handle<engine::Object> border;
    EnemyArmyLevel enemyArmyLevel;
    std::vector<Knight_Class> list_knight_Class_current;

    // The spread attack switch of this battle when it is not the level data's (a measured
    // battle's --spread); it goes with the battle and leaves the shared level data alone.
    std::optional<bool> spreadOverride;
    // What every unit of this level is told as it stands on the field.
    UnitRules unitRules() const override {
        return {UnitRules::Mode::Campaign, UnitRules::battleSpreads(levelData.get(), spreadOverride)};
    }

    // --- the placement grid (CharacterPlacement_grid.cpp)
    bool withinGrid(const engine::Vec3& position) const override;
    int positionToGridIndex(const engine::Vec3& position) const;
    engine::Vec3 gridIndexToPosition(int index) const;
    void gridClick(int clickedIndex, engine::Object* cell);
    void createBorder();
    void initializeGrid();
    engine::Object* newTile(const engine::Color& color);
    void recolorTile(engine::Object* _tile, const engine::Color& _color);
    placement::Grid placementGrid() const { return {gridSize, gridCenter}; }
    // The 2D cell with this index, or null when the number names no cell.
    engine::Object* gridCellAt(int index) const;

    // --- placing, erasing, turning (CharacterPlacement_placement.cpp)
    engine::Vec3 getPosition();
    void placeUnit(const engine::Vec3& position, bool placingGridCell);
    void eraseUnit(const engine::Vec3& position, bool clearing, bool erasingGridCell) override;
    int unitIndex(const engine::Object* unit) const;
    void updateRotation(engine::Object* unit);
    void changeDemo() override;
    // The placement part of the frame update (after the battle part).
    void placementUpdate();

    // --- roster and unit buttons (CharacterPlacement_roster.cpp)
    void Ek_XacDinhTroops_Knight_From_LevelData();
    void Ek_Remove_Disable_Troop();
    engine::Sequence addCharacterButtons();
    void selectTroop(int index);
    void setStats(int index) override;
    void Ek_MoreCoin(int _amount);

    // --- saved armies (CharacterPlacement_army.cpp)
    engine::Handle<engine::ui::Text> armyMessage;  // says what the last save or load did
    // The file the army of the current level is saved to and loaded from.
    std::string armyFile() const;
    bool saveArmy(const std::string& file);
    // Stands a saved army on the field through the placement rules; the number placed,
    // or -1 when the file cannot be read.
    int loadArmy(const std::string& file);
    void btnSaveArmy();
    void btnLoadArmy();

    // The scene content a level scene must wire; the first missing field, or "".
    std::string missingWiring() const;

    // --- the battle and the level exits (CharacterPlacement_battle.cpp, CharacterPlacement_exits.cpp)
    BattleHistory battleHistory;  // both sides' strength since the start, for the result panels
    void startBattle();
    void Ek_Switch_Camera_When_Battle(bool _isBattle);
    void battleEnding() override;
    // The battle part of the frame update: the frame update runs it first, then the
    // placement part.
    void battleUpdate();
    // Forward to the stored level's scene (or "End screen"), after the fade; run by the
    // caller on its own component.
    engine::Sequence openLevel();
    void menu();
    static void reflectBattle(engine::TypeBuilder<CharacterPlacement>& t);

    void awake() override;
    void start() override;
    void update() override;
    void onDestroy() override;
    static void reflect(engine::TypeBuilder<CharacterPlacement>& t);

private:
    // The placement screen is there: roster buttons and a preview are made.
    bool hasPlacementScreen() const { return static_cast<bool>(characterPanel) && static_cast<bool>(button); }
    const Troop* selectedTroop() const;
    int selectedCost() const override;
    bool rowSelected() const override { return selectedTroop() != nullptr; }
    engine::Color selectedTileColor(const engine::Vec3& p);
    bool stopped_ = false;  // refused at creation: the scene is not wired or the level is past the table
};

}  // namespace Vexhold
