// The two ways out of a level scene: on to the stored level (or the closing screen after
// the last one), and back to the menu.
#include "engine/content/scenes.h"
#include "engine/core/world.h"
#include "game/campaign/CharacterPlacement.h"
#include "game/data/GLOBAL_VALUE.h"

namespace Vexhold {

engine::Sequence CharacterPlacement::openLevel() {
    if (transition) transition->setTrigger("fade");
    co_await engine::waitSeconds(0.5);
    // The stored level is read now, at the moment of the load.
    const int level = GLOBAL_VALUE::CurrentLevel();
    CharacterPlacement* cp = instance();
    const LevelData* data = cp ? cp->levelData.get() : nullptr;
    if (data && level >= 0 && level < static_cast<int>(data->levels.size()))
        engine::scenes::load(data->levels[static_cast<size_t>(level)].scene);
    else
        engine::scenes::load("End screen");
}

void CharacterPlacement::menu() { engine::scenes::load(0); }

}  // namespace Vexhold
