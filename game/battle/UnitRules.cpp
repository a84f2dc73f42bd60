#include "game/battle/UnitRules.h"

#include "game/data/LevelData.h"

namespace Vexhold {

bool UnitRules::battleSpreads(const LevelData* data, std::optional<bool> override) {
    return override.value_or(data && data->spreadUnits);
}

}  // namespace Vexhold
