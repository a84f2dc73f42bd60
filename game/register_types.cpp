#include "game/register_types.h"

#include "engine/content/registry.h"
#include "game/data/GLOBAL_VALUE.h"
#include "game/data/LevelData.h"

namespace Vexhold {

void registerAllTypes() {
    auto& r = engine::registry();
    r.add<GLOBAL_VALUE>("GLOBAL_VALUE");
    r.add<Knight_Class>("Knight_Class");
    r.add<EnemyArmyLevel>("EnemyArmyLevel");
    r.add<LevelData>("LevelData");
}

}  // namespace Vexhold
