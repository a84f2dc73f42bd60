#pragma once
// The authored tuning of the battle modes: the campaign level table, unit costs and
// pictures, and the colours, ranges and switches of the placement screen.
#include <memory>
#include <string>
#include <vector>

#include "engine/content/content.h"
#include "engine/core/math.h"
#include "engine/render/texture.h"
#include "engine/ui/sprite.h"

namespace Vexhold {

// One row of the Knight roster of the current level.
struct Knight_Class {
    std::string name_prefab;
    bool isEnable = false;
    std::shared_ptr<engine::Texture> Image;
    int cost = 0;
    static void reflect(engine::TypeBuilder<Knight_Class>& t);
};

// One campaign level.
struct EnemyArmyLevel {
    int gridSize = 0;
    std::vector<std::shared_ptr<const engine::Template>> units;  // null entries leave their cell empty
    int playerCoins = 0;
    std::string scene;
    std::vector<std::shared_ptr<const engine::Template>> knights;
    std::vector<bool> list_knightEnable;
    std::vector<Knight_Class> list_knight_Class;
    static void reflect(engine::TypeBuilder<EnemyArmyLevel>& t);
};

// One campaign roster button.
struct Troop {
    bool isEnable = false;
    std::shared_ptr<const engine::Template> deployableTroops;
    int troopCosts = 0;
    std::shared_ptr<engine::ui::Sprite> buttonImage;
    engine::Handle<engine::Object> button;
    static void reflect(engine::TypeBuilder<Troop>& t);
};

// One sandbox roster button: a Knight-side and an Enemy-side unit of the same index.
struct TroopSB {
    bool isEnable = false;
    std::shared_ptr<const engine::Template> deployableKnights;
    std::shared_ptr<const engine::Template> deployableEnemies;
    int shopCosts = 0;
    int troopCosts = 0;
    std::shared_ptr<engine::ui::Sprite> buttonImage;
    engine::Handle<engine::Object> button;
    static void reflect(engine::TypeBuilder<TroopSB>& t);
};

class LevelData : public engine::Asset {
public:
    std::vector<EnemyArmyLevel> levels;
    int armyToEdit = 0;
    std::vector<std::shared_ptr<engine::Texture>> customEnemyImages;
    std::vector<std::shared_ptr<engine::Texture>> customKnightImages;
    std::vector<int> list_enemyCosts;
    std::vector<int> list_knightCosts;
    std::vector<int> list_ShopCosts;
    bool customImages = false;
    float spawnDelay = 0;
    bool grid = false;
    engine::Color buttonHighlight;
    engine::Color tileColor;
    engine::Color invalidPosition;
    engine::Color removeColor;
    engine::Color eraseButtonColor;
    engine::Color selectedPanelColor;
    engine::Color borderColor;
    float demoCharacterAlpha = 0;
    float buttonEffectTime = 0;
    float checkRange = 0;
    int rotationStep = 0;
    int placeRange = 0;
    int gridSize = 0;
    std::string snappingKey;  // a key name, as the input module names keys
    bool spreadUnits = false;

    // The asset at "Level data", or null when it is missing or of another kind.
    static std::shared_ptr<const LevelData> load();
    // What the game relies on of a loaded table (parallel lists as long as the "Knights"
    // folder, scenes in the build list); false after one error naming the field.
    bool validate(engine::LoadContext& ctx) const;
    static void reflect(engine::TypeBuilder<LevelData>& t);
};

}  // namespace Vexhold
