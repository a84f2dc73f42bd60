#include "game/campaign/CharacterPlacement.h"

#include "engine/core/world.h"
#include "game/campaign/EnemyArmy.h"

namespace Vexhold {

void CharacterPlacement::reflect(engine::TypeBuilder<CharacterPlacement>& t) {
    using C = CharacterPlacement;
    t.field("leftPanelAnimator", &C::leftPanelAnimator)
        .field("buttonsAnimator", &C::buttonsAnimator)
        .field("gamePanel", &C::gamePanel)
        .field("grid", &C::grid)
        .field("transition", &C::transition)
        .field("cameraAnimator", &C::cameraAnimator)
        .field("characterPanel", &C::characterPanel)
        .field("button", &C::button)
        .field("indicator", &C::indicator)
        .field("characterStatsPanel", &C::characterStatsPanel)
        .field("topDownMapPanel", &C::topDownMapPanel)
        .field("gridCell", &C::gridCell)
        .field("gridButton", &C::gridButton)
        .field("eraseButton", &C::eraseButton)
        .field("statsButton", &C::statsButton)
        .field("topDownButton", &C::topDownButton)
        .field("battleIndicator", &C::battleIndicator)
        .field("statsName", &C::statsName)
        .field("statsDamage", &C::statsDamage)
        .field("statsHealth", &C::statsHealth)
        .field("statsRange", &C::statsRange)
        .field("statsSpeed", &C::statsSpeed)
        .field("coinsText", &C::coinsText)
        .field("levelInfo", &C::levelInfo)
        .field("gridButtonText", &C::gridButtonText)
        .field("speedSetting", &C::speedSetting)
        .field("gridPanel", &C::gridPanel)
        .field("gridArrow", &C::gridArrow)
        .field("levelData", &C::levelData)
        .field("selected", &C::selected)
        .field("rotation", &C::rotation)
        .field("placedUnits", &C::placedUnits)
        .field("erasing", &C::erasing)
        .field("coins", &C::coins)
        .field("battleStarted", &C::battleStarted)
        .field("gridCenter", &C::gridCenter)
        .field("mobile", &C::mobile)
        .field("gridSize", &C::gridSize)
        .field("isSoundClick_Unit_Enable", &C::isSoundClick_Unit_Enable)
        .field("NomalCamera", &C::NomalCamera)
        .field("Mobile_Manager", &C::Mobile_Manager);
    reflectBattle(t);
}

void CharacterPlacement::awake() {
    setInstance(this);
    if (!levelData) levelData = LevelData::load();
    if (levelData) gridSize = 2 * levelData->gridSize;
    if (EnemyArmy* army = engine::world().findObjectOfType<EnemyArmy>(true)) {
        const engine::Vec3 a = army->object().position();
        gridCenter = {-a.x, a.y, a.z};
    }
}

}  // namespace Vexhold
