#include "game/campaign/EnemyArmy.h"

#include "engine/core/world.h"
#include "engine/physics/physics.h"
#include "game/data/GLOBAL_VALUE.h"
#include "game/campaign/CharacterPlacement.h"
#include "game/data/LevelData.h"

namespace Vexhold {

using engine::Object;
using engine::Vec3;

void EnemyArmy::reflect(engine::TypeBuilder<EnemyArmy>& t) {
    t.field("levelData", &EnemyArmy::levelData)
        .field("spawnedEnemies", &EnemyArmy::spawnedEnemies).method("startEnemies", &EnemyArmy::startEnemies);
}

void EnemyArmy::start() {
    // A scene (or a test) may hand its own level data; otherwise the game's is loaded.
    if (!levelData) levelData = LevelData::load();
    const int level = GLOBAL_VALUE::CurrentLevel();
    characterPlacement = world().findObjectOfType<CharacterPlacement>();
    if (levelData && level >= 0 && level < static_cast<int>(levelData->levels.size()))
        startSequence(spawnEnemies(level));
    else
        spawningDone_ = true;
}

engine::Sequence EnemyArmy::spawnEnemies(int levelIndex) {
    // Keep the level alive while the sequence runs, whatever happens to the field.
    const std::shared_ptr<const LevelData> data = levelData;
    const EnemyArmyLevel& level = data->levels[static_cast<size_t>(levelIndex)];
    const int g = level.gridSize;
    const float s = 2;
    const Vec3 p = object().position();
    // The grid is laid out from its far corner backwards: with gridSize 4 and spacing 2, x starts
    // at p.x + 4 and the columns fall at +4, +2, 0 and -2.
    const Vec3 startPoint{p.x + g * 0.5f * s, 100, p.z + g * 0.5f * s};
    size_t k = 0;
    for (int x = 0; x < g; ++x) {
        for (int z = 0; z < g; ++z) {
            if (k >= level.units.size()) {
                spawningDone_ = true;
                co_return;
            }
            const auto& entry = level.units[k];
            ++k;
            // k has already moved on, so an empty entry leaves its cell vacant and costs no delay.
            if (!entry || !entry->root) continue;
            spawnNew({startPoint.x - x * s, 100, startPoint.z - z * s}, *entry);
            co_await engine::waitSeconds(data->spawnDelay);
        }
    }
    spawningDone_ = true;
}

Object* EnemyArmy::spawnNew(Vec3 position, const engine::Template& unit) {
    engine::physics::RaycastHit hit;
    if (!engine::physics::raycast(position, engine::vec::down, hit)) return nullptr;
    Object& u = engine::instantiate(unit, hit.point, engine::quatFromEuler({0, 90, 0}));
    spawnedEnemies.emplace_back(u);
    if (CharacterPlacement* cp = characterPlacement.get()) {
        // Late arrivals are frozen first as well, because disableUnit also stores the spread flag.
        cp->disableUnit(&u);
        if (activateOnArrival) cp->enableUnit(&u);
    }
    return &u;
}

void EnemyArmy::startEnemies() {
    // The flag covers units the sequence has yet to spawn; the loop below wakes those already
    // standing.
    activateOnArrival = true;
    CharacterPlacement* cp = characterPlacement.get();
    if (!cp) return;
    for (auto& h : spawnedEnemies)
        if (Object* u = h.get()) cp->enableUnit(u);
}

}  // namespace Vexhold
