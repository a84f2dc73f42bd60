#pragma once
// Plays one campaign battle by itself: waits for the Enemy army to arrive, stands a Knight
// army (given, or bought from the level's roster with its coin budget), starts both sides
// and reports the outcome when one side has no unit left. The battle scene uses it to
// show a whole battle; `vexhold battle` uses it to measure levels.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/content/registry.h"
#include "engine/core/math.h"

namespace Vexhold {

class EnemyArmy;
class LevelData;

struct BattleResult {
    std::string winner;  // "Knight", "Enemy" (also when both sides fall together) or "none" (time limit)
    // Why it ended: "side gone" (a side has no unit left) or "time limit" (both still stand).
    std::string end;
    int knightsLeft = 0;
    int enemiesLeft = 0;
    int knightUnits = 0;
    int enemyUnits = 0;
    double battleSeconds = 0;
    long frames = 0;
};

struct ArmyEntry {
    std::string unit;  // a template name of the "Knights" folder
    engine::Vec3 position{0, 0, 0};
};

class AutoBattle : public engine::Component {
public:
    std::vector<ArmyEntry> army;  // empty: buy one from the level's roster
    std::optional<bool> spread;   // overrides the level data's switch
    float timeLimit = 600;        // seconds of game time after the start
    float startDelay = 0;         // seconds between the Enemy army's arrival and the start
    // Moves every unit of both armies by a random offset within this radius (metres) just
    // before the start, so that the seed decides the exact layout; 0 keeps the formations.
    float jitter = 0;
    bool quitWhenDone = false;
    std::function<void(const BattleResult&)> finished;
    // Called instead of `finished` when the field cannot hold the battle (a unit with no
    // ground under it, no walkable mesh): said in one error line, no result.
    std::function<void(const std::string& why)> refused;

    static void reflect(engine::TypeBuilder<AutoBattle>& t);

    void start() override;
    void update() override;

    // The army the level's roster and coin budget buy: melee in front, ranged behind. About
    // a third of it ranged, however many units the placement grid holds.
    static std::vector<ArmyEntry> defaultArmy(int levelIndex);
    static std::vector<ArmyEntry> defaultArmy(const LevelData& data, int levelIndex);

private:
    enum class Phase { Arriving, Fighting, Done };
    // Why the battle cannot be fought on this field, or ""; `said` when an error line of
    // the engine has told it already.
    std::string fieldProblem(bool& said) const;
    std::string placeKnights();
    void refuse(const std::string& why, bool said = false);
    void startBattle();
    void jitterUnits();
    Phase phase_ = Phase::Arriving;
    double arrivedAt_ = -1;
    double startTime_ = 0;
    long startFrame_ = 0;
    std::vector<engine::Handle<engine::Object>> knights_;
    engine::Handle<EnemyArmy> enemyArmy_;
    int enemyCount_ = 0;
};

}  // namespace Vexhold
