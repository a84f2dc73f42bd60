// The level's roster: which Knight-side units it offers, their buttons (appearing one by
// one), the unit stats, the stats and map tabs, the side panel and the coin top-up.
#include <fmt/format.h>

#include "engine/content/content.h"
#include "engine/core/world.h"
#include "engine/nav/nav_agent.h"
#include "engine/physics/layers.h"
#include "engine/render/camera.h"
#include "engine/ui/effects.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/battle/BattleFraming.h"
#include "game/battle/Unit.h"
#include "game/campaign/CharacterPlacement.h"
#include "game/placement/placement_steps.h"
#include "game/data/GLOBAL_VALUE.h"

namespace Vexhold {

using engine::Object;

void CharacterPlacement::start() {
    // The battle cameras frame the armies once this level's battle starts.
    for (BattleFraming* f : world().findObjectsOfType<BattleFraming>(true))
        f->battleStarted = [self = engine::Handle<CharacterPlacement>(this)] { return self && self->battleStarted; };
    if (stopped_) return;
    if (auto* e = eraseButton.get()) eraseStartColor = e->color;
    Ek_XacDinhTroops_Knight_From_LevelData();
    Ek_Remove_Disable_Troop();
    startSequence(addCharacterButtons());
    const int level = GLOBAL_VALUE::CurrentLevel();
    if (levelData && level >= 0 && level < static_cast<int>(levelData->levels.size()))
        coins = levelData->levels[static_cast<size_t>(level)].playerCoins;
    if (auto* t = coinsText.get()) t->text = std::to_string(coins);
    openOnMapTab();
    engine::physics::ignoreLayerCollision(9, 10);
    engine::physics::ignoreLayerCollision(10, 10);
    if (engine::Camera* cam = engine::Camera::main()) NomalCamera = cam->object();
    if (Object* m = world().find("Mobile Manager")) Mobile_Manager = *m;
}

// Builds one roster row for each template under "Knights". The enable flags, pictures and costs
// are matched by position alone: the template at index 2 takes entry 2 of each list, so adding or
// reordering templates shifts the match.
void CharacterPlacement::Ek_XacDinhTroops_Knight_From_LevelData() {
    // Emptied before the early returns, so a missing or unknown level leaves no rows from before.
    troops.clear();
    if (!levelData) return;
    const int level = GLOBAL_VALUE::CurrentLevel();
    if (level < 0 || level >= static_cast<int>(levelData->levels.size())) return;
    enemyArmyLevel = levelData->levels[static_cast<size_t>(level)];
    knights = engine::content().loadAll<const engine::Template>("Knights");
    list_knight_Class_current.resize(knights.size());
    // Entries past the end of a parallel list read as off, free and without a picture;
    // the level data refuses such lists when it loads, so this only guards code-made data.
    auto at = [](const auto& list, size_t i, auto fallback) { return i < list.size() ? list[i] : fallback; };
    for (size_t i = 0; i < knights.size(); ++i) {
        Knight_Class& row = list_knight_Class_current[i];
        row.name_prefab = knights[i]->name();
        row.isEnable = at(enemyArmyLevel.list_knightEnable, i, false);
        row.Image = at(levelData->customKnightImages, i, std::shared_ptr<engine::Texture>());
        row.cost = at(levelData->list_knightCosts, i, 0);
        Troop t;
        t.deployableTroops = engine::content().load<const engine::Template>("Knights/" + row.name_prefab);
        t.isEnable = row.isEnable;
        t.troopCosts = row.cost;
        // A row without a picture keeps an empty button image.
        if (row.Image) t.buttonImage = engine::ui::Sprite::create(row.Image, {0, 0, 116, 116}, {0.5f, 0.5f});
        // Disabled units are added too, which keeps row i in step with the parallel lists;
        // Ek_Remove_Disable_Troop drops them afterwards.
        troops.push_back(std::move(t));
    }
}

void CharacterPlacement::Ek_Remove_Disable_Troop() {
    // Walking from the end keeps the rows not yet visited in place. From on, off, on, off it
    // removes row 3, then row 1. Afterwards a row number in troops need no longer match the one in
    // knights.
    for (size_t i = troops.size(); i-- > 0;)
        if (!troops[i].isEnable) troops.erase(troops.begin() + static_cast<std::ptrdiff_t>(i));
}

// Makes one button per row with a pause after each, then the first preview.
engine::Sequence CharacterPlacement::addCharacterButtons() {
    const size_t rows = troops.size();
    // The effect time is shared out among the rows: 2 seconds over 8 rows is 0.25 seconds each. An
    // empty roster is tested to avoid dividing by zero.
    const float step = levelData && rows > 0 ? levelData->buttonEffectTime / static_cast<float>(rows) : 0.f;
    for (size_t i = 0; i < rows; ++i) {
        // The panel and the size of the roster are checked again after every pause, as either can
        // have changed during the wait.
        Object* panel = characterPanel.get();
        if (panel && button && i < troops.size()) {
            Object& b = engine::instantiate(*button, panel);
            if (auto* outline = b.getComponent<engine::ui::Outline>()) {
                if (levelData) outline->effectColor = levelData->buttonHighlight;
                // Only the first button starts outlined, matching the stats of row 0 that start
                // shows.
                outline->setEnabled(i == 0);
            }
            if (auto* img = b.getComponent<engine::ui::Image>()) img->sprite = troops[i].buttonImage;
            // The button's name is its row in the reduced roster, not its place in the level data.
            b.setName(std::to_string(i));
            if (auto* t = b.getComponentInChildren<engine::ui::Text>(true)) t->text = std::to_string(troops[i].troopCosts);
            // A button may also carry the unit's name over its picture.
            if (Object* n = b.findChild("Name"))
                if (auto* t = n->getComponent<engine::ui::Text>(); t && troops[i].deployableTroops)
                    t->text = troops[i].deployableTroops->name();
            troops[i].button = b;
        }
        co_await engine::waitSeconds(step);
    }
    // The preview waits until the last pause is over. On mobile none is made here, so
    // placementUpdate has nothing to move until changeDemo runs.
    if (!mobile && hasPlacementScreen()) changeDemo();
}

void CharacterPlacement::selectTroop(int index) { placement::selectRow(*this, troops, index); }

// An index outside the roster leaves the stats panel as it was.
void CharacterPlacement::setStats(int index) {
    if (const Troop* row = placement::rowAt(troops, index)) placement::showUnitStats(*this, row->deployableTroops);
}

void CharacterPlacement::Ek_MoreCoin(int _amount) {
    // The amount is added as given, so a negative one takes coins away. Costs are compared with
    // this total every time, so a unit that was too dear can be placed straight afterwards.
    coins += _amount;
    if (auto* t = coinsText.get()) t->text = std::to_string(coins);
}

}  // namespace Vexhold
