// The battle: its start, the camera switch, the panels, the watch over both sides with
// the battle bar, the end and the battle speed.
#include <algorithm>
#include <cmath>

#include "engine/audio/audio_source.h"
#include "engine/content/registry.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "game/campaign/CharacterPlacement.h"
#include "game/campaign/EnemyArmy.h"
#include "game/placement/placement_screen.h"
#include "game/services/SoundManager.h"
#include "game/campaign/Ek_MenuManager.h"

namespace Vexhold {

using engine::Object;

namespace {
int strength(const engine::World& w, const char* tag) { return static_cast<int>(w.countWithTag(tag)); }
}  // namespace

void CharacterPlacement::reflectBattle(engine::TypeBuilder<CharacterPlacement>& t) {
    t.method("startBattle", &CharacterPlacement::startBattle)
        .method("setSpeed", &CharacterPlacement::setSpeed)
        .method("menu", &CharacterPlacement::menu)
        .method("endGame", &CharacterPlacement::endGame);
}

void CharacterPlacement::startBattle() {
    if (!world().findOneWithTag("Knight")) {
        if (SoundManager* s = SoundManager::instance()) s->soundNotEnoughCoin();
        return;
    }
    if (SoundManager* s = SoundManager::instance()) s->soundTada();
    for (auto& unit : placedUnits) enableUnit(unit.get());
    Ek_Switch_Camera_When_Battle(true);
    if (EnemyArmy* army = world().findObjectOfType<EnemyArmy>()) army->startEnemies();
    startSequence(battleUI());
    battleStarted = true;
    if (Object* b = border.get()) world().destroy(*b);
    battleHistory.clear();
    battleHistory.sample(strength(world(), "Knight"), strength(world(), "Enemy"));
}

void CharacterPlacement::Ek_Switch_Camera_When_Battle(bool _isBattle) {
    if (!Mobile_Manager) Mobile_Manager = world().find("Mobile Manager");
    if (Object* m = Mobile_Manager.get())
        for (size_t i = 0; i < m->childCount(); ++i) m->child(i)->setActive(_isBattle);
    if (Object* cam = NomalCamera.get()) cam->setActive(!_isBattle);
}

void CharacterPlacement::battleUpdate() {
    const int k = strength(world(), "Knight");
    const float dt = engine::gameClock().deltaTime;
    engine::ui::Image* bar = battleIndicator.get();
    if (battleStarted) {
        const int e = strength(world(), "Enemy");
        battleHistory.advance(dt, k, e);
        if (k == 0) {
            // Both sides gone in the same frame counts as a defeat: this test comes first.
            if (Ek_MenuManager* hud = Ek_MenuManager::instance()) hud->Gameover();
            engine::log::info("Show normal ads");
            endGame();
        } else if (e == 0) {
            if (Ek_MenuManager* hud = Ek_MenuManager::instance()) hud->Victory();
            endGame();
        }
        if (bar) bar->fillAmount = placement::glideToward(bar->fillAmount, BattleStatus(), dt);
    } else if (bar) {
        // After the result the bar runs out to the winner's side.
        bar->fillAmount = placement::drainOrFill(bar->fillAmount, static_cast<size_t>(k),
                                                 static_cast<size_t>(strength(world(), "Enemy")), dt);
    }
}

void CharacterPlacement::battleEnding() { battleHistory.sample(strength(world(), "Knight"), strength(world(), "Enemy")); }


}  // namespace Vexhold
