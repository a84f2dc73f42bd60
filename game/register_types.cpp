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
#include "game/campaign/CharacterPlacement.h"
#include "game/campaign/AutoBattle.h"
#include "game/campaign/EnemyArmy.h"
#include "game/data/GLOBAL_VALUE.h"
#include "game/data/LevelData.h"
#include "game/sandbox/CharacterPlacement_SB.h"
#include "game/services/SoundManager.h"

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
    r.add<CharacterPlacement_SB>("CharacterPlacement_SB");
    r.add<BattleFraming>("BattleFraming");
}

}  // namespace Vexhold
