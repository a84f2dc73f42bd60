// The sandbox roster: every Knight-side template paired with the Enemy-side template of
// the same index, the buttons with their locks, the stats and map tabs, the side panel,
// the coin top-up and the unlock of the button pressed last.
#include <fmt/format.h>

#include "engine/content/content.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/ui/effects.h"
#include "game/placement/placement_steps.h"
#include "game/data/GLOBAL_VALUE.h"
#include "game/sandbox/CharacterPlacement_SB.h"
#include "game/sandbox/CharacterSelector_SB.h"
#include "game/sandbox/Ek_MenuManager_SB.h"

namespace Vexhold {

using engine::Object;

// Rebuilds the roster from nothing, so button handles kept in the old rows are dropped. Without
// levelData the list stays empty, and addCharacterButtons then creates no buttons.
void CharacterPlacement_SB::Ek_XacDinhTroops_Knight_From_LevelData() {
    knights = engine::content().loadAll<const engine::Template>("Knights");
    enemies = engine::content().loadAll<const engine::Template>("Enemies");
    TroopSBs.clear();
    if (!levelData) return;
    // A shortage is logged and not fatal: with 12 Knights and 10 Enemies, rows 10 and 11 keep a
    // null deployableEnemies. Surplus Enemies templates get no row, since the loop runs over
    // knights.
    if (enemies.size() < knights.size())
        engine::log::error(fmt::format("Enemies: {} templates for {} in Knights; the rows past {} place no Enemy-side unit",
                                       enemies.size(), knights.size(), enemies.size()));
    // A list shorter than the roster yields the fallback, so a missing shop code reads as 0, which
    // ShowLock treats as unlocked.
    auto at = [](const auto& list, size_t i, auto fallback) { return i < list.size() ? list[i] : fallback; };
    for (size_t i = 0; i < knights.size(); ++i) {
        TroopSB row;
        row.deployableKnights = engine::content().load<const engine::Template>("Knights/" + knights[i]->name());
        if (i < enemies.size()) row.deployableEnemies = engine::content().load<const engine::Template>("Enemies/" + enemies[i]->name());
        row.troopCosts = at(levelData->list_knightCosts, i, 0);
        // Without a custom picture buttonImage stays null, and the button keeps the sprite of its
        // template.
        if (auto image = at(levelData->customKnightImages, i, std::shared_ptr<engine::Texture>()))
            row.buttonImage = engine::ui::Sprite::create(image, {0, 0, 116, 116}, {0.5f, 0.5f});
        row.shopCosts = at(levelData->list_ShopCosts, i, 0);
        TroopSBs.push_back(std::move(row));
    }
}

engine::Sequence CharacterPlacement_SB::addCharacterButtons() {
    const size_t rows = TroopSBs.size();
    const float step = levelData && rows > 0 ? levelData->buttonEffectTime / static_cast<float>(rows) : 0.f;
    for (size_t i = 0; i < rows; ++i) {
        // The panel is fetched again on each turn, and the index checked against the current list,
        // because the scene or the roster can change during the wait below.
        Object* panel = characterPanel.get();
        if (panel && button && button->root && i < TroopSBs.size()) {
            Object& b = engine::instantiate(*button, panel);
            if (auto* outline = b.getComponent<engine::ui::Outline>()) {
                if (levelData) outline->effectColor = levelData->buttonHighlight;
                outline->setEnabled(i == 0);
            }
            if (auto* img = b.getComponent<engine::ui::Image>(); img && TroopSBs[i].buttonImage)
                img->sprite = TroopSBs[i].buttonImage;
            // The name must be set before ShowLock, which looks up the purchase by it; Select
            // later parses the same name back into the row index.
            b.setName(std::to_string(i));
            if (Object* cost = b.findChild("Cost"))
                if (auto* t = cost->getComponent<engine::ui::Text>()) t->text = std::to_string(TroopSBs[i].troopCosts);
            if (Object* label = b.findChild("Name"))
                if (auto* t = label->getComponent<engine::ui::Text>(); t && TroopSBs[i].deployableKnights)
                    t->text = TroopSBs[i].deployableKnights->name();
            if (auto* selector = b.getComponent<CharacterSelector_SB>()) selector->ShowLock(TroopSBs[i].shopCosts);
            TroopSBs[i].button = b;
        }
        co_await engine::waitSeconds(step);
    }
    // Runs one step after the last row, once the loop has gone through the whole roster.
    if (!mobile) changeDemo();
}

void CharacterPlacement_SB::selectTroop(int index) { placement::selectRow(*this, TroopSBs, index); }

void CharacterPlacement_SB::setStats(int index) {
    if (const TroopSB* row = placement::rowAt(TroopSBs, index)) placement::showUnitStats(*this, row->deployableKnights);
}

// Raises two totals by the same amount: with 300 in the scene and 1000 stored, 200 more gives 500
// and 1200. Both change even when there is no HUD to show them.
void CharacterPlacement_SB::Ek_MoreCoin(int _amount) {
    GLOBAL_VALUE::coins_SB(GLOBAL_VALUE::coins_SB() + _amount);
    coins += _amount;
    if (Ek_MenuManager_SB* hud = Ek_MenuManager_SB::instance()) hud->UpdateCoin_SB(coins, GLOBAL_VALUE::coins_SB());
}

void CharacterPlacement_SB::Unlock_Selected_ButtonCharacter() {
    Object* panel = characterPanel.get();
    Object* b = panel && GLOBAL_VALUE::Select_Unit() >= 0 ? panel->child(static_cast<size_t>(GLOBAL_VALUE::Select_Unit())) : nullptr;
    if (!b) {
        engine::log::error(fmt::format("Sandbox roster: no unit button {} to unlock", GLOBAL_VALUE::Select_Unit()));
        return;
    }
    if (auto* selector = b->getComponent<CharacterSelector_SB>()) selector->Unclock_me();
}

}  // namespace Vexhold
