#include "game/sandbox/CharacterPlacement_SB.h"

#include "engine/content/registry.h"
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/render/camera.h"
#include "game/placement/placement_steps.h"
#include "game/data/GLOBAL_VALUE.h"
#include "game/sandbox/Ek_MenuManager_SB.h"
#include "game/services/reward_payers.h"

namespace Vexhold {

using engine::Object;

void CharacterPlacement_SB::reflect(engine::TypeBuilder<CharacterPlacement_SB>& t) {
    using C = CharacterPlacement_SB;
    placement::reflectScreen(t);
    t.field("sideSwitchText", &C::sideSwitchText)
        .field("sideSwitchImage", &C::sideSwitchImage)
        .field("redSideColor", &C::redSideColor)
        .field("blueSideColor", &C::blueSideColor)
        .field("redView", &C::redView)
        .field("blueView", &C::blueView)
        .field("TroopSBs", &C::TroopSBs)
        .field("placingKnights", &C::placingKnights)
        .method("startBattle", &C::startBattle)
        .method("setSpeed", &C::setSpeed)
        .method("menu", &C::menu)
        .method("Unlock_Selected_ButtonCharacter", &C::Unlock_Selected_ButtonCharacter)
        .method("btnSwitchSide", &C::btnSwitchSide);
}

void CharacterPlacement_SB::awake() {
    setInstance(this);
    RewardPayers& payers = RewardPayers::of(world());
    payers.add(Reward::SandboxCoins, this, [this] { Ek_MoreCoin(GLOBAL_VALUE::goldReward_SB()); });
    payers.add(Reward::SandboxUnlock, this, [this] { Unlock_Selected_ButtonCharacter(); });
    if (!levelData) levelData = LevelData::load();
    layOutForLevel();
    gridCenter = {30, 0, 0};
}

void CharacterPlacement_SB::start() {
    coins = GLOBAL_VALUE::coins_SB();
    if (Ek_MenuManager_SB* hud = Ek_MenuManager_SB::instance()) hud->UpdateCoin_SB(coins, GLOBAL_VALUE::coins_SB());
    if (auto* e = eraseButton.get()) eraseStartColor = e->color;
    Ek_XacDinhTroops_Knight_From_LevelData();
    startSequence(addCharacterButtons());
    openOnMapTab();
    if (engine::Camera* cam = engine::Camera::main()) NomalCamera = cam->object();
    if (Object* m = world().findByPath("Mobile Manager")) Mobile_Manager = *m;
    setPlacingSide(placingKnights);
}

void CharacterPlacement_SB::onDestroy() { RewardPayers::drop(world(), this); }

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

}  // namespace Vexhold
