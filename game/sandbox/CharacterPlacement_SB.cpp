#include "game/sandbox/CharacterPlacement_SB.h"

#include "engine/content/registry.h"
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/render/camera.h"
#include "game/camera/touch_pad_probe.h"
#include "game/campaign/placement_controller.h"
#include "game/campaign/unit_switches.h"
#include "game/data/GLOBAL_VALUE.h"
#include "game/sandbox/Ek_MenuManager_SB.h"

namespace Vexhold {

using engine::Object;

void CharacterPlacement_SB::reflect(engine::TypeBuilder<CharacterPlacement_SB>& t) {
    using C = CharacterPlacement_SB;
    t.field("leftPanelAnimator", &C::leftPanelAnimator)
        .field("buttonsAnimator", &C::buttonsAnimator)
        .field("gamePanel", &C::gamePanel)
        .field("grid", &C::grid)
        .field("cameraAnimator", &C::cameraAnimator)
        .field("characterPanel", &C::characterPanel)
        .field("button", &C::button)
        .field("indicator", &C::indicator)
        .field("characterStatsPanel", &C::characterStatsPanel)
        .field("topDownMapPanel", &C::topDownMapPanel)
        .field("eraseButton", &C::eraseButton)
        .field("statsButton", &C::statsButton)
        .field("topDownButton", &C::topDownButton)
        .field("battleIndicator", &C::battleIndicator)
        .field("statsName", &C::statsName)
        .field("statsDamage", &C::statsDamage)
        .field("statsHealth", &C::statsHealth)
        .field("statsRange", &C::statsRange)
        .field("statsSpeed", &C::statsSpeed)
        .field("gridButtonText", &C::gridButtonText)
        .field("speedSetting", &C::speedSetting)
        .field("gridPanel", &C::gridPanel)
        .field("sideSwitchText", &C::sideSwitchText)
        .field("sideSwitchImage", &C::sideSwitchImage)
        .field("redSideColor", &C::redSideColor)
        .field("blueSideColor", &C::blueSideColor)
        .field("redView", &C::redView)
        .field("blueView", &C::blueView)
        .field("TroopSBs", &C::TroopSBs)
        .field("selected", &C::selected)
        .field("rotation", &C::rotation)
        .field("placedUnits", &C::placedUnits)
        .field("erasing", &C::erasing)
        .field("coins", &C::coins)
        .field("battleStarted", &C::battleStarted)
        .field("levelData", &C::levelData)
        .field("gridCenter", &C::gridCenter)
        .field("mobile", &C::mobile)
        .field("gridSize", &C::gridSize)
        .field("isSoundClick_Unit_Enable", &C::isSoundClick_Unit_Enable)
        .field("NomalCamera", &C::NomalCamera)
        .field("Mobile_Manager", &C::Mobile_Manager)
        .field("placingKnights", &C::placingKnights)
        .method("startBattle", &C::startBattle)
        .method("clear", &C::clear)
        .method("erasingMode", &C::erasingMode)
        .method("setSpeed", &C::setSpeed)
        .method("showGrid", &C::showGrid)
        .method("switchPanelContent", &C::switchPanelContent)
        .method("showHideLeftPanel", &C::showHideLeftPanel)
        .method("menu", &C::menu)
        .method("selectTroop", &C::selectTroop)
        .method("Ek_MoreCoin", &C::Ek_MoreCoin)
        .method("Unlock_Selected_ButtonCharacter", &C::Unlock_Selected_ButtonCharacter)
        .method("btnSwitchSide", &C::btnSwitchSide);
}

void CharacterPlacement_SB::awake() {
    setInstance(this);
    if (!levelData) levelData = LevelData::load();
    mobile = anActiveTouchPadExists();
    if (mobile) {
        if (levelData) levelData->grid = true;
        if (auto* t = gridButtonText.get()) t->text = "3D view";
        if (auto* g = grid.get()) g->setBool("show", true);
        if (auto* e = eraseButton.get()) e->object().setActive(false);
    }
    if (levelData) gridSize = 2 * levelData->gridSize;
    gridCenter = {30, 0, 0};
}

void CharacterPlacement_SB::start() {
    coins = GLOBAL_VALUE::coins_SB();
    if (Ek_MenuManager_SB* hud = Ek_MenuManager_SB::instance()) hud->UpdateCoin_SB(coins, GLOBAL_VALUE::coins_SB());
    if (auto* e = eraseButton.get()) eraseStartColor = e->color;
    Ek_XacDinhTroops_Knight_From_LevelData();
    startSequence(addCharacterButtons());
    characterStats = true;
    switchPanelContent(false);
    if (Object* p = characterStatsPanel.get()) p->setActive(false);
    if (Object* p = topDownMapPanel.get()) p->setActive(true);
    setStats(0);
    if (engine::Camera* cam = engine::Camera::main()) NomalCamera = cam->object();
    if (Object* m = engine::world().findByPath("Mobile Manager")) Mobile_Manager = *m;
    setPlacingSide(placingKnights);
}

void CharacterPlacement_SB::update() {
    Ek_OnUpdate_battleIndicator_Image_Fill();
    if (!placement::placementFrameStart(*this, "x")) return;
    Ek_OnUpdate_Click_To_PlaceUnit();
}

const TroopSB* CharacterPlacement_SB::selectedTroop() const { return placement::rowAt(TroopSBs, selected); }

int CharacterPlacement_SB::selectedCost() const {
    const TroopSB* t = selectedTroop();
    return t ? t->troopCosts : 0;
}

void CharacterPlacement_SB::showCoins() {
    if (Ek_MenuManager_SB* hud = Ek_MenuManager_SB::instance()) hud->UpdateCoin_SB(coins, -1);
}

void CharacterPlacement_SB::disableUnit(Object* unit) { freezeUnit(unit, levelData && levelData->spreadUnits); }
void CharacterPlacement_SB::enableUnit(Object* unit) { activateUnit(unit); }

}  // namespace Vexhold
