// The battle: its start, the camera switch, the panels, the watch over both sides with
// the battle bar, the end and the battle speed.
#include <algorithm>
#include <cmath>

#include "engine/audio/audio.h"
#include "engine/audio/audio_source.h"
#include "engine/content/registry.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "game/campaign/CharacterPlacement.h"
#include "game/campaign/EnemyArmy.h"
#include "game/campaign/placement_screen.h"
#include "game/services/SoundManager.h"
#include "game/ui/Ek_MenuManager.h"

namespace Vexhold {

using engine::Object;

namespace {
int strength(const char* tag) { return static_cast<int>(engine::world().countWithTag(tag)); }
}  // namespace

void CharacterPlacement::reflectBattle(engine::TypeBuilder<CharacterPlacement>& t) {
    t.method("startBattle", &CharacterPlacement::startBattle)
        .method("setSpeed", &CharacterPlacement::setSpeed)
        .method("menu", &CharacterPlacement::menu)
        .method("endGame", &CharacterPlacement::endGame);
}

void CharacterPlacement::startBattle() {
    if (!engine::world().findOneWithTag("Knight")) {
        if (SoundManager* s = SoundManager::instance()) s->soundNotEnoughCoin();
        return;
    }
    if (SoundManager* s = SoundManager::instance()) s->soundTada();
    for (auto& unit : placedUnits) enableUnit(unit.get());
    Ek_Switch_Camera_When_Battle(true);
    if (EnemyArmy* army = engine::world().findObjectOfType<EnemyArmy>()) army->startEnemies();
    startSequence(battleUI());
    battleStarted = true;
    if (Object* b = border.get()) engine::world().destroy(*b);
    battleHistory.clear();
    battleHistory.sample(strength("Knight"), strength("Enemy"));
}

void CharacterPlacement::Ek_Switch_Camera_When_Battle(bool _isBattle) {
    if (!Mobile_Manager) Mobile_Manager = engine::world().find("Mobile Manager");
    if (Object* m = Mobile_Manager.get())
        for (size_t i = 0; i < m->childCount(); ++i) m->child(i)->setActive(_isBattle);
    if (Object* cam = NomalCamera.get()) cam->setActive(!_isBattle);
}

engine::Sequence CharacterPlacement::battleUI() {
    if (leftPanelAnimator && !leftPanelAnimator->getBool("hide panel")) leftPanelAnimator->setBool("hide panel", true);
    if (grid) grid->setBool("show", false);
    co_await engine::waitSeconds(0.5);
    if (leftPanelAnimator) leftPanelAnimator->object().setActive(false);
    if (buttonsAnimator) buttonsAnimator->setBool("hide", true);
    if (gamePanel) gamePanel->setBool("show", true);
}

float CharacterPlacement::BattleStatus() const {
    const float k = static_cast<float>(strength("Knight"));
    const float e = static_cast<float>(strength("Enemy"));
    return k / (k + e);
}

void CharacterPlacement::battleUpdate() {
    const int k = strength("Knight");
    const float dt = engine::gameClock().deltaTime;
    engine::ui::Image* bar = battleIndicator.get();
    if (battleStarted) {
        const int e = strength("Enemy");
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
                                                 static_cast<size_t>(strength("Enemy")), dt);
    }
}

void CharacterPlacement::endGame() {
    if (Object* themes = engine::world().find("Sound Themes"))
        if (auto* music = themes->getComponent<engine::AudioSource>()) music->setEnabled(false);
    if (battleStarted) battleHistory.sample(strength("Knight"), strength("Enemy"));
    battleStarted = false;
    if (gamePanel) gamePanel->setBool("show", false);
}

void CharacterPlacement::setSpeed() {
    if (!speedSetting) return;
    float& timeScale = engine::world().clock().timeScale;
    placement::timeScaleOfSpeed(speedSetting->value(), timeScale);
    engine::Audio::setVolume(timeScale == 0 ? 0.f : 1.f);
}

}  // namespace Vexhold
