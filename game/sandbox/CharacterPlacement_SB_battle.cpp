// The sandbox battle: the start with at least one Knight-side unit, the camera switch,
// the panel sequence, the result in the first frame one side is gone, the battle bar
// and the speed choice.
#include "engine/audio/audio.h"
#include "engine/audio/audio_source.h"
#include "engine/content/scenes.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "game/campaign/placement_screen.h"
#include "game/sandbox/CharacterPlacement_SB.h"
#include "game/sandbox/Ek_MenuManager_SB.h"
#include "game/services/SoundManager.h"

namespace Vexhold {

using engine::Object;

void CharacterPlacement_SB::startBattle() {
    if (engine::world().countWithTag("Knight") == 0) {
        if (SoundManager* s = SoundManager::instance()) s->soundNotEnoughCoin();
        return;
    }
    if (SoundManager* s = SoundManager::instance()) s->soundTada();
    for (const auto& h : placedUnits) enableUnit(h.get());
    Ek_Switch_Camera_When_Battle(true);
    startSequence(battleUI());
    battleStarted = true;
    // The preview has no place on a running battlefield.
    if (Object* p = currentDemoCharacter.get()) engine::world().destroy(*p);
    currentDemoCharacter = {};
}

void CharacterPlacement_SB::Ek_Switch_Camera_When_Battle(bool _isBattle) {
    if (Object* m = Mobile_Manager.get())
        for (size_t i = 0; i < m->childCount(); ++i) m->child(i)->setActive(_isBattle);
    if (Object* c = NomalCamera.get()) c->setActive(!_isBattle);
}

engine::Sequence CharacterPlacement_SB::battleUI() {
    if (auto* panel = leftPanelAnimator.get(); panel && !panel->getBool("hide panel")) panel->setBool("hide panel", true);
    if (auto* g = grid.get()) g->setBool("show", false);
    co_await engine::waitSeconds(0.5);
    if (auto* panel = leftPanelAnimator.get()) panel->object().setActive(false);
    if (auto* b = buttonsAnimator.get()) b->setBool("hide", true);
    if (auto* g = gamePanel.get()) g->setBool("show", true);
}

float CharacterPlacement_SB::BattleStatus() const {
    const float k = static_cast<float>(engine::world().countWithTag("Knight"));
    const float e = static_cast<float>(engine::world().countWithTag("Enemy"));
    return k / (k + e);
}

void CharacterPlacement_SB::endGame() {
    if (Object* themes = engine::world().find("Sound Themes"))
        if (auto* s = themes->getComponent<engine::AudioSource>()) s->setEnabled(false);
    battleStarted = false;
    if (auto* g = gamePanel.get()) g->setBool("show", false);
}

void CharacterPlacement_SB::setSpeed() {
    auto* dd = speedSetting.get();
    if (!dd) return;
    float& timeScale = engine::world().clock().timeScale;
    placement::timeScaleOfSpeed(dd->value(), timeScale);
    engine::Audio::setVolume(timeScale == 0 ? 0.f : 1.f);
}

void CharacterPlacement_SB::menu() { engine::scenes::load(0); }

void CharacterPlacement_SB::Ek_OnUpdate_battleIndicator_Image_Fill() {
    const size_t k = engine::world().countWithTag("Knight");
    const size_t e = engine::world().countWithTag("Enemy");
    auto* bar = battleIndicator.get();
    const float dt = engine::gameClock().deltaTime;
    if (battleStarted) {
        if (k == 0) {
            if (Ek_MenuManager_SB* hud = Ek_MenuManager_SB::instance()) hud->GameFinished(false);
            engine::log::info("Show normal ads");
            endGame();
        } else if (e == 0) {
            if (Ek_MenuManager_SB* hud = Ek_MenuManager_SB::instance()) hud->GameFinished(true);
            endGame();
        }
        if (bar) bar->fillAmount = placement::glideToward(bar->fillAmount, BattleStatus(), dt);
    } else if (bar) {
        bar->fillAmount = placement::drainOrFill(bar->fillAmount, k, e, dt);
    }
}

}  // namespace Vexhold
