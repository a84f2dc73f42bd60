#include "game/data/LevelData.h"

#include <fmt/format.h>

namespace Vexhold {

void Knight_Class::reflect(engine::TypeBuilder<Knight_Class>& t) {
    t.field("name_prefab", &Knight_Class::name_prefab)
        .field("isEnable", &Knight_Class::isEnable)
        .field("Image", &Knight_Class::Image)
        .field("cost", &Knight_Class::cost, engine::NumberRange::nonNegative());
}

void EnemyArmyLevel::reflect(engine::TypeBuilder<EnemyArmyLevel>& t) {
    t.field("gridSize", &EnemyArmyLevel::gridSize, engine::NumberRange::between(0, 100))
        .field("units", &EnemyArmyLevel::units)
        .field("playerCoins", &EnemyArmyLevel::playerCoins, engine::NumberRange::nonNegative())
        .field("scene", &EnemyArmyLevel::scene)
        .field("knights", &EnemyArmyLevel::knights)
        .field("list_knightEnable", &EnemyArmyLevel::list_knightEnable)
        .field("list_knight_Class", &EnemyArmyLevel::list_knight_Class);
}

void Troop::reflect(engine::TypeBuilder<Troop>& t) {
    t.field("isEnable", &Troop::isEnable)
        .field("deployableTroops", &Troop::deployableTroops)
        .field("troopCosts", &Troop::troopCosts, engine::NumberRange::nonNegative())
        .field("buttonImage", &Troop::buttonImage)
        .field("button", &Troop::button);
}

void TroopSB::reflect(engine::TypeBuilder<TroopSB>& t) {
    t.field("isEnable", &TroopSB::isEnable)
        .field("deployableKnights", &TroopSB::deployableKnights)
        .field("deployableEnemies", &TroopSB::deployableEnemies)
        .field("shopCosts", &TroopSB::shopCosts)
        .field("troopCosts", &TroopSB::troopCosts, engine::NumberRange::nonNegative())
        .field("buttonImage", &TroopSB::buttonImage)
        .field("button", &TroopSB::button);
}

// The asset is requested as const, so holders of the shared table cannot write to it through this
// pointer.
std::shared_ptr<const LevelData> LevelData::load() { return engine::content().load<const LevelData>("Level data"); }

void LevelData::reflect(engine::TypeBuilder<LevelData>& t) {
    t.field("levels", &LevelData::levels)
        .field("armyToEdit", &LevelData::armyToEdit)
        .field("customEnemyImages", &LevelData::customEnemyImages)
        .field("customKnightImages", &LevelData::customKnightImages)
        .field("list_enemyCosts", &LevelData::list_enemyCosts, engine::NumberRange::nonNegative())
        .field("list_knightCosts", &LevelData::list_knightCosts, engine::NumberRange::nonNegative())
        .field("list_ShopCosts", &LevelData::list_ShopCosts)
        .field("customImages", &LevelData::customImages)
        .field("spawnDelay", &LevelData::spawnDelay, engine::NumberRange::nonNegative(3600))
        .field("grid", &LevelData::grid)
        .field("buttonHighlight", &LevelData::buttonHighlight)
        .field("tileColor", &LevelData::tileColor)
        .field("invalidPosition", &LevelData::invalidPosition)
        .field("removeColor", &LevelData::removeColor)
        .field("eraseButtonColor", &LevelData::eraseButtonColor)
        .field("selectedPanelColor", &LevelData::selectedPanelColor)
        .field("borderColor", &LevelData::borderColor)
        .field("demoCharacterAlpha", &LevelData::demoCharacterAlpha, engine::NumberRange::between(0, 1))
        .field("buttonEffectTime", &LevelData::buttonEffectTime, engine::NumberRange::nonNegative(3600))
        .field("checkRange", &LevelData::checkRange, engine::NumberRange::nonNegative(1e4))
        .field("rotationStep", &LevelData::rotationStep, engine::NumberRange::between(0, 360))
        .field("placeRange", &LevelData::placeRange, engine::NumberRange::nonNegative(1e4))
        .field("gridSize", &LevelData::gridSize, engine::NumberRange::between(0, 100))
        .field("snappingKey", &LevelData::snappingKey)
        .field("spreadUnits", &LevelData::spreadUnits)
        .afterLoad([](LevelData& d, const engine::Json&, engine::LoadContext& ctx) { return d.validate(ctx); });
}

bool LevelData::validate(engine::LoadContext& ctx) const {
    // The lists below are read by the index of a "Knights" template: one that is too short
    // would be read past its end, so such a table is refused as a whole, naming the field.
    const size_t knightCount = engine::content().list("Knights").size();
    const size_t enemyCount = engine::content().list("Enemies").size();
    auto tooShort = [&](const std::string& pointer, size_t have, size_t need, const char* what) {
        ctx.errorAt(pointer, fmt::format("has {} entries; {} needs at least {}", have, what, need));
        return false;
    };
    if (levels.empty()) {
        ctx.errorAt("/levels", "the level table is empty");
        return false;
    }
    if (customKnightImages.size() < knightCount)
        return tooShort("/customKnightImages", customKnightImages.size(), knightCount, "the \"Knights\" folder");
    if (list_knightCosts.size() < knightCount)
        return tooShort("/list_knightCosts", list_knightCosts.size(), knightCount, "the \"Knights\" folder");
    if (list_ShopCosts.size() < knightCount)
        return tooShort("/list_ShopCosts", list_ShopCosts.size(), knightCount, "the \"Knights\" folder");
    if (enemyCount < knightCount) {
        ctx.errorAt("/levels", fmt::format("the \"Enemies\" folder has {} templates, fewer than the {} of \"Knights\"",
                                           enemyCount, knightCount));
        return false;
    }
    for (size_t i = 0; i < levels.size(); ++i) {
        const EnemyArmyLevel& l = levels[i];
        const std::string at = "/levels/" + std::to_string(i);
        if (l.list_knightEnable.size() < knightCount)
            return tooShort(at + "/list_knightEnable", l.list_knightEnable.size(), knightCount, "the \"Knights\" folder");
        if (engine::content().buildIndexOf(l.scene) < 0) {
            ctx.errorAt(at + "/scene", fmt::format("the scene \"{}\" is not in the build list", engine::oneLine(l.scene)));
            return false;
        }
    }
    return true;
}

}  // namespace Vexhold
