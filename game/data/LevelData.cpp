#include "game/data/LevelData.h"

namespace Vexhold {

void Knight_Class::reflect(engine::TypeBuilder<Knight_Class>& t) {
    t.field("name_prefab", &Knight_Class::name_prefab)
        .field("isEnable", &Knight_Class::isEnable)
        .field("Image", &Knight_Class::Image)
        .field("cost", &Knight_Class::cost);
}

void EnemyArmyLevel::reflect(engine::TypeBuilder<EnemyArmyLevel>& t) {
    t.field("gridSize", &EnemyArmyLevel::gridSize)
        .field("units", &EnemyArmyLevel::units)
        .field("playerCoins", &EnemyArmyLevel::playerCoins)
        .field("scene", &EnemyArmyLevel::scene)
        .field("knights", &EnemyArmyLevel::knights)
        .field("list_knightEnable", &EnemyArmyLevel::list_knightEnable)
        .field("list_knight_Class", &EnemyArmyLevel::list_knight_Class);
}

void Troop::reflect(engine::TypeBuilder<Troop>& t) {
    t.field("isEnable", &Troop::isEnable)
        .field("deployableTroops", &Troop::deployableTroops)
        .field("troopCosts", &Troop::troopCosts)
        .field("buttonImage", &Troop::buttonImage)
        .field("button", &Troop::button);
}

void TroopSB::reflect(engine::TypeBuilder<TroopSB>& t) {
    t.field("isEnable", &TroopSB::isEnable)
        .field("deployableKnights", &TroopSB::deployableKnights)
        .field("deployableEnemies", &TroopSB::deployableEnemies)
        .field("shopCosts", &TroopSB::shopCosts)
        .field("troopCosts", &TroopSB::troopCosts)
        .field("buttonImage", &TroopSB::buttonImage)
        .field("button", &TroopSB::button);
}

std::shared_ptr<LevelData> LevelData::load() { return engine::content().load<LevelData>("Level data"); }

void LevelData::reflect(engine::TypeBuilder<LevelData>& t) {
    t.field("levels", &LevelData::levels)
        .field("armyToEdit", &LevelData::armyToEdit)
        .field("customEnemyImages", &LevelData::customEnemyImages)
        .field("customKnightImages", &LevelData::customKnightImages)
        .field("list_enemyCosts", &LevelData::list_enemyCosts)
        .field("list_knightCosts", &LevelData::list_knightCosts)
        .field("list_ShopCosts", &LevelData::list_ShopCosts)
        .field("customImages", &LevelData::customImages)
        .field("spawnDelay", &LevelData::spawnDelay)
        .field("grid", &LevelData::grid)
        .field("buttonHighlight", &LevelData::buttonHighlight)
        .field("tileColor", &LevelData::tileColor)
        .field("invalidPosition", &LevelData::invalidPosition)
        .field("removeColor", &LevelData::removeColor)
        .field("eraseButtonColor", &LevelData::eraseButtonColor)
        .field("selectedPanelColor", &LevelData::selectedPanelColor)
        .field("borderColor", &LevelData::borderColor)
        .field("demoCharacterAlpha", &LevelData::demoCharacterAlpha)
        .field("buttonEffectTime", &LevelData::buttonEffectTime)
        .field("checkRange", &LevelData::checkRange)
        .field("rotationStep", &LevelData::rotationStep)
        .field("placeRange", &LevelData::placeRange)
        .field("gridSize", &LevelData::gridSize)
        .field("snappingKey", &LevelData::snappingKey)
        .field("spreadUnits", &LevelData::spreadUnits);
}

}  // namespace Vexhold
