// The controller's fields, its creation and its frame update.
#include "game/campaign/CharacterPlacement.h"

#include <fmt/format.h>

#include "engine/content/scenes.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "game/data/GLOBAL_VALUE.h"
#include "game/campaign/EnemyArmy.h"
#include "game/placement/placement_steps.h"
#include "game/services/reward_payers.h"

namespace Vexhold {

// The fields are registered in three parts: the screen fields through the placement helper, this
// class's own here, and the battle fields through reflectBattle.
void CharacterPlacement::reflect(engine::TypeBuilder<CharacterPlacement>& t) {
    using C = CharacterPlacement;
    placement::reflectScreen(t);
    t.field("transition", &C::transition)
        .field("gridCell", &C::gridCell)
        .field("gridButton", &C::gridButton)
        .field("coinsText", &C::coinsText)
        .field("levelInfo", &C::levelInfo)
        .field("gridArrow", &C::gridArrow)
        .field("armyMessage", &C::armyMessage)
        .field("erasingUsingKey", &C::erasingUsingKey)
        .field("characterStats", &C::characterStats)
        .field("border", &C::border)
        .field("currentDemoCharacter", &C::currentDemoCharacter)
        .method("btnSaveArmy", &C::btnSaveArmy)
        .method("btnLoadArmy", &C::btnLoadArmy);
    reflectBattle(t);
}

// Returns the name of the first unwired field in table order, or an empty string when all the
// listed ones are wired. Fields left out of the table, such as armyMessage, border and
// characterStats, can be empty without the level being refused. A new field that a level scene
// cannot do without needs a row here.
std::string CharacterPlacement::missingWiring() const {
    struct Need {
        const char* name;
        bool wired;
    };
    const Need needs[] = {
        {"leftPanelAnimator", static_cast<bool>(leftPanelAnimator)},
        {"buttonsAnimator", static_cast<bool>(buttonsAnimator)},
        {"grid", static_cast<bool>(grid)},
        {"transition", static_cast<bool>(transition)},
        {"cameraAnimator", static_cast<bool>(cameraAnimator)},
        {"characterPanel", static_cast<bool>(characterPanel)},
        {"button", static_cast<bool>(button)},
        {"indicator", static_cast<bool>(indicator)},
        {"characterStatsPanel", static_cast<bool>(characterStatsPanel)},
        {"topDownMapPanel", static_cast<bool>(topDownMapPanel)},
        {"gridCell", static_cast<bool>(gridCell)},
        {"gridButton", static_cast<bool>(gridButton)},
        {"eraseButton", static_cast<bool>(eraseButton)},
        {"statsButton", static_cast<bool>(statsButton)},
        {"topDownButton", static_cast<bool>(topDownButton)},
        {"statsName", static_cast<bool>(statsName)},
        {"statsDamage", static_cast<bool>(statsDamage)},
        {"statsHealth", static_cast<bool>(statsHealth)},
        {"statsRange", static_cast<bool>(statsRange)},
        {"statsSpeed", static_cast<bool>(statsSpeed)},
        {"coinsText", static_cast<bool>(coinsText)},
        {"levelInfo", static_cast<bool>(levelInfo)},
        {"gridButtonText", static_cast<bool>(gridButtonText)},
        {"gridPanel", static_cast<bool>(gridPanel)},
        {"gridArrow", static_cast<bool>(gridArrow)},
    };
    for (const Need& n : needs)
        if (!n.wired) return n.name;
    return {};
}

namespace {

// A scene that one of the levels is played in.
bool isLevelScene(const LevelData& data, const std::string& scene) {
    // A scene that no level names skips the wiring check in awake, so it may hold a controller
    // with only part of the screen.
    for (const EnemyArmyLevel& l : data.levels)
        if (l.scene == scene) return true;
    return false;
}

}  // namespace

void CharacterPlacement::awake() {
    setInstance(this);
    RewardPayers::of(world()).add(Reward::CampaignCoins, this, [this] { Ek_MoreCoin(GLOBAL_VALUE::goldReward()); });
    if (!levelData) levelData = LevelData::load();
    if (!levelData) {
        // The table was refused (its error line says why): stay on an empty screen rather
        // than send the player to the end of the campaign.
        engine::log::write(engine::content().isBroken("Level data") ? engine::log::Level::Detail : engine::log::Level::Error,
                           "CharacterPlacement: the level data (\"Level data\") failed to load, so this level cannot be played");
        stopped_ = true;
        return;
    }
    // A level scene that misses part of its placement screen is refused here, once,
    // rather than failing somewhere in the middle of play.
    const std::string scene = world().activeSceneName();
    if (levelData && isLevelScene(*levelData, scene)) {
        if (const std::string missing = missingWiring(); !missing.empty()) {
            engine::log::error(fmt::format("scenes/{}.json: field 'CharacterPlacement.{}': not wired to the scene", scene,
                                           missing));
            stopped_ = true;
            return;
        }
    }
    layOutForLevel();
    if (EnemyArmy* army = world().findObjectOfType<EnemyArmy>(true)) {
        const engine::Vec3 a = army->object().position();
        gridCenter = {-a.x, a.y, a.z};
    }
    if (useGrid) {
        createBorder();
        initializeGrid();
    } else if (engine::Object* b = gridButton.get()) {
        b->setActive(false);
    }
    const int level = GLOBAL_VALUE::CurrentLevel();
    const int levels = levelData ? static_cast<int>(levelData->levels.size()) : 0;
    if (level >= levels) {
        stopped_ = true;
        engine::scenes::load("End screen");
        return;
    }
    if (auto* t = levelInfo.get())
        t->text = fmt::format("Level{} - {}", level, levelData->levels[static_cast<size_t>(level)].scene);
}

void CharacterPlacement::onDestroy() { RewardPayers::drop(world(), this); }

void CharacterPlacement::update() {
    if (stopped_) return;
    battleUpdate();
    placementUpdate();
}

}  // namespace Vexhold
