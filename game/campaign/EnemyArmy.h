#pragma once
// Spawns the current level's Enemy army cell by cell into its formation, each unit
// dropped onto the ground and frozen until the battle starts.
#include <memory>
#include <vector>

#include "engine/content/content.h"
#include "engine/core/component.h"
#include "engine/core/math.h"

namespace Vexhold {

class LevelData;
class CharacterPlacement;

class EnemyArmy : public engine::Component {
public:
    std::shared_ptr<const LevelData> levelData;
    std::vector<engine::Handle<engine::Object>> spawnedEnemies;
    engine::Handle<CharacterPlacement> characterPlacement;

    // The formation of level `levelIndex`, one unit per spawn delay.
    engine::Sequence spawnEnemies(int levelIndex);
    // Places one unit on the ground below `position`; null when there is no ground.
    engine::Object* spawnNew(engine::Vec3 position, const engine::Template& unit);
    void startEnemies();
    // True once the formation of the level is complete.
    bool spawningDone() const { return spawningDone_; }
    // Units spawned after the battle started join it at once.
    bool activateOnArrival = false;

    void start() override;
    static void reflect(engine::TypeBuilder<EnemyArmy>& t);

private:
    bool spawningDone_ = false;
};

}  // namespace Vexhold
