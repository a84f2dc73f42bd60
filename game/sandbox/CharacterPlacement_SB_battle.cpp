// The sandbox battle: the start with at least one Knight-side unit, the camera switch,
// the panel sequence, the result in the first frame one side is gone, the battle bar
// and the speed choice.
#include "engine/audio/audio_source.h"
#include "engine/content/scenes.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "game/placement/placement_screen.h"
#include "game/sandbox/CharacterPlacement_SB.h"
#include "game/sandbox/Ek_MenuManager_SB.h"
#include "game/services/SoundManager.h"

namespace Vexhold {

using engine::Object;

void CharacterPlacement_SB::startBattle() {
    if (world().countWithTag("Knight") == 0) {
        if (SoundManager* s = SoundManager::instance()) s->soundNotEnoughCoin();
        return;
    }
    if (SoundManager* s = SoundManager::instance()) s->soundTada();
    for (const auto& h : placedUnits) enableUnit(h.get());
    Ek_Switch_Camera_When_Battle(true);
    startSequence(battleUI());
    battleStarted = true;
    // The preview has no place on a running battlefield.
    if (Object* p = currentDemoCharacter.get()) world().destroy(*p);
    currentDemoCharacter = {};
}

void CharacterPlacement_SB::Ek_Switch_Camera_When_Battle(bool _isBattle) {
    // The manager's children are switched one by one and its own active state is left alone. They
    // are on exactly when the placement camera's object is off.
    if (Object* m = Mobile_Manager.get())
        for (size_t i = 0; i < m->childCount(); ++i) m->child(i)->setActive(_isBattle);
    if (Object* c = NomalCamera.get()) c->setActive(!_isBattle);
}

void CharacterPlacement_SB::menu() { engine::scenes::load(0); }

void CharacterPlacement_SB::Ek_OnUpdate_battleIndicator_Image_Fill() {
    const size_t k = world().countWithTag("Knight");
    const size_t e = world().countWithTag("Enemy");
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
