#include "game/register_types.h"

#include "engine/content/registry.h"
#include "game/battle/Archer.h"
#include "game/battle/ArrowFlight.h"
#include "game/battle/BattleFraming.h"
#include "game/battle/GameManager.h"
#include "game/battle/OnSlapHit.h"
#include "game/battle/RestingBody.h"
#include "game/battle/Unit.h"
#include "game/battle/WalkArea.h"
#include "game/camera/CamController.h"
#include "game/camera/CamJoystick.h"
#include "game/camera/TouchPlay.h"
#include "game/campaign/CharacterPlacement.h"
#include "game/campaign/CharacterSelector.h"
#include "game/campaign/AutoBattle.h"
#include "game/campaign/EnemyArmy.h"
#include "game/data/GLOBAL_VALUE.h"
#include "game/data/LevelData.h"
#include "game/sandbox/CharacterPlacement_SB.h"
#include "game/sandbox/SandboxTouchGrid.h"
#include "game/services/RivoAds.h"
#include "game/services/SoundManager.h"
#include "game/ui/Ek_Diamond.h"
#include "game/campaign/Ek_MenuManager.h"
#include "game/campaign/StrengthChart.h"
#include "game/sandbox/CharacterSelector_SB.h"
#include "game/sandbox/Ek_MenuManager_SB.h"
#include "game/sandbox/Panel_Fly_Controler.h"
#include "game/ui/BackToMenu.h"
#include "game/ui/GoToScene.h"
#include "game/ui/Indicator_Scale.h"
#include "game/ui/Menu.h"
#include "game/ui/MenuBackdrop.h"
#include "game/ui/MenuSkirmish.h"
#include "game/ui/Rate_Control.h"
#include "game/ui/Settings.h"
#include "game/ui/SliderValue.h"
#include "game/ui/btnUnlockAll.h"

namespace Vexhold {

void registerAllTypes() {
    auto& r = engine::registry();
    r.add<GLOBAL_VALUE>("GLOBAL_VALUE");
    r.add<Knight_Class>("Knight_Class");
    r.add<EnemyArmyLevel>("EnemyArmyLevel");
    r.add<Troop>("Troop");
    r.add<TroopSB>("TroopSB");
    r.add<LevelData>("LevelData");
    r.add<SoundManager>("SoundManager");
    r.add<GameManager>("GameManager");
    r.add<DeleteParticles>("DeleteParticles");
    r.add<RestingBody>("RestingBody");
    r.add<WalkArea>("WalkArea");
    r.add<Unit>("Unit");
    r.add<Archer>("Archer");
    r.add<Archer_Ek>("Archer_Ek");
    r.add<Arrow>("Arrow");
    r.add<ArrowFlight>("ArrowFlight");
    r.add<OnSlapHit>("OnSlapHit");
    r.add<i_FireDragon_Attack>("i_FireDragon_Attack");
    r.add<SpawnEffect>("SpawnEffect");
    r.add<EnemyArmy>("EnemyArmy");
    r.add<AutoBattle>("AutoBattle");
    r.add<CharacterPlacement>("CharacterPlacement");
    r.add<CharacterSelector>("CharacterSelector");
    r.add<CamController>("CamController");
    r.add<CharacterPlacement_SB>("CharacterPlacement_SB");
    r.add<CamJoystick>("CamJoystick");
    r.add<TouchPlay>("TouchPlay");
    r.add<SandboxTouchGrid>("SandboxTouchGrid");
    r.add<RivoAds>("RivoAds");
    r.add<RivoAdsInitializer>("RivoAdsInitializer");
    r.add<Ek_Diamond>("Ek_Diamond");
    r.add<Ek_MenuManager>("Ek_MenuManager");
    r.add<StrengthChart>("StrengthChart");
    r.add<CharacterSelector_SB>("CharacterSelector_SB");
    r.add<Ek_MenuManager_SB>("Ek_MenuManager_SB");
    r.add<Panel_Fly_Controler>("Panel_Fly_Controler");
    r.add<::GoToScene>("GoToScene");
    r.add<BackToMenu>("BackToMenu");
    r.add<Menu>("Menu");
    r.add<MenuBackdrop>("MenuBackdrop");
    r.add<SkirmishPlace>("SkirmishPlace");
    r.add<MenuSkirmish>("MenuSkirmish");
    r.add<Settings>("Settings");
    r.add<SliderValue>("SliderValue");
    r.add<::Indicator_Scale>("Indicator_Scale");
    r.add<btnUnlockAll>("btnUnlockAll");
    r.add<Rate_Control>("Rate_Control");
    r.add<BattleFraming>("BattleFraming");
}

}  // namespace Vexhold
