#include "game/campaign/Ek_MenuManager.h"

#include <fmt/format.h>

#include "engine/anim/animator.h"
#include "engine/content/registry.h"
#include "engine/content/scenes.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "game/campaign/CharacterPlacement.h"
#include "game/data/GLOBAL_VALUE.h"
#include "game/services/RivoAds.h"
#include "game/services/SoundManager.h"
#include "game/ui/Ek_Diamond.h"
#include "game/ui/panel_state.h"

namespace Vexhold {

namespace {
void setTimeScale(engine::World& w, float s) { w.clock().timeScale = s; }

template <class F>
void withSound(F&& f) {
    if (SoundManager* s = SoundManager::instance()) f(*s);
}

void playState(engine::Object* panel, const char* state) {
    if (!panel) return;
    if (auto* a = panel->getComponent<engine::anim::Animator>()) a->play(state);
}
}  // namespace

void Ek_MenuManager::reflect(engine::TypeBuilder<Ek_MenuManager>& t) {
    using M = Ek_MenuManager;
    t.field("txtCurrentLevel", &M::txtCurrentLevel)
        .field("Panel_Pause", &M::Panel_Pause)
        .field("Panel_Choose_Gem_Ads", &M::Panel_Choose_Gem_Ads)
        .field("Gem_Amount", &M::Gem_Amount)
        .field("Panel_Gameover", &M::Panel_Gameover)
        .field("Panel_Victory", &M::Panel_Victory)
        .field("txtLevelPass", &M::txtLevelPass)
        .field("txtDiamonBonus", &M::txtDiamonBonus)
        .field("txtDiamond_Bonus_In_btnAds_Victory", &M::txtDiamond_Bonus_In_btnAds_Victory)
        .field("Diamond_Bonus", &M::Diamond_Bonus)
        .field("Mobile_Joystick", &M::Mobile_Joystick)
        .method("btnPause", &M::btnPause)
        .method("btnResumeGame", &M::btnResumeGame)
        .method("btnResetGame", &M::btnResetGame)
        .method("btnReplayLevel", &M::btnReplayLevel)
        .method("btnGo_Menu", &M::btnGo_Menu)
        .method("btnNextLevel", &M::btnNextLevel)
        .method("btnChoose_Gem_Video", &M::btnChoose_Gem_Video)
        .method("btnChoose_Gem_Video_Exit", &M::btnChoose_Gem_Video_Exit)
        .method("btnUse_Gem", &M::btnUse_Gem)
        .method("btnVideoReward", &M::btnVideoReward)
        .method("Victory", &M::Victory)
        .method("Gameover", &M::Gameover);
}

void Ek_MenuManager::awake() { setInstance(this); }

void Ek_MenuManager::start() {
    if (txtCurrentLevel) txtCurrentLevel->text = fmt::format("Level : {}", GLOBAL_VALUE::CurrentLevel() + 1);
    setTimeScale(world(), 1);
}

bool Ek_MenuManager::resultShown() const {
    return (Panel_Victory && Panel_Victory->activeInHierarchy()) || (Panel_Gameover && Panel_Gameover->activeInHierarchy());
}

void Ek_MenuManager::update() {
    if (!engine::input().getKeyDown("escape") || resultShown()) return;
    // Esc closes the panel on top first; the pause panel lies above the coins panel.
    if (Panel_Pause && Panel_Pause->activeSelf())
        btnResumeGame();
    else if (panelShowing(Panel_Choose_Gem_Ads.get(), "In"))
        btnChoose_Gem_Video_Exit();
    else
        btnPause();
}

void Ek_MenuManager::showPanel(engine::Object* panel) {
    if (!panel) return;
    panel->setActive(true);
    playState(panel, "In");
}

void Ek_MenuManager::btnPause() {
    showPanel(Panel_Pause.get());
    setTimeScale(world(), 0);
}

void Ek_MenuManager::btnResumeGame() {
    if (Panel_Pause) Panel_Pause->setActive(false);
    setTimeScale(world(), 1);
}

void Ek_MenuManager::btnResetGame() {
    if (RivoAds* ads = RivoAds::instance()) ads->ShowNormalAd();
    setTimeScale(world(), 1);
    engine::scenes::load(world().activeSceneIndex());
}

void Ek_MenuManager::btnReplayLevel() {
    // The victory has already moved the stored level on; Replay plays the level just won
    // again, keeping its unlocks and the highest level reached.
    if (levelWon_ >= 0) GLOBAL_VALUE::CurrentLevel(levelWon_);
    btnResetGame();
}

void Ek_MenuManager::btnGo_Menu() {
    if (RivoAds* ads = RivoAds::instance()) ads->ShowNormalAd();
    setTimeScale(world(), 1);
    engine::scenes::load("Menu");
}

void Ek_MenuManager::btnNextLevel() {
    if (CharacterPlacement* cp = CharacterPlacement::instance()) startSequence(cp->openLevel());
}

void Ek_MenuManager::btnChoose_Gem_Video() { showPanel(Panel_Choose_Gem_Ads.get()); }

void Ek_MenuManager::btnChoose_Gem_Video_Exit() { playState(Panel_Choose_Gem_Ads.get(), "Out"); }

void Ek_MenuManager::btnUse_Gem() {
    engine::log::info("btnUse Gem");
    if (GLOBAL_VALUE::Diamond() < Gem_Amount) {
        withSound([](SoundManager& s) { s.soundNotEnoughCoin(); });
        return;
    }
    withSound([](SoundManager& s) { s.soundClick(); });
    if (Ek_Diamond* d = Ek_Diamond::instance()) d->Add_Diamond(-Gem_Amount);
    btnChoose_Gem_Video_Exit();
    startSequence(Delay_Use_Gem());
}

engine::Sequence Ek_MenuManager::Delay_Use_Gem() {
    co_await engine::waitSeconds(1.1);
    withSound([](SoundManager& s) { s.soundHitBlue(); });
    if (CharacterPlacement* cp = CharacterPlacement::instance()) cp->Ek_MoreCoin(GLOBAL_VALUE::goldReward());
}

void Ek_MenuManager::btnVideoReward() {
    RivoAds* ads = RivoAds::instance();
    if (!ads) return;
    GLOBAL_VALUE::ChooseReward(1);
    ads->ShowRewardedAd();
}

void Ek_MenuManager::Victory() {
    if (RivoAds* ads = RivoAds::instance()) startSequence(ads->DelayShowNormalAd(2));
    if (Mobile_Joystick) Mobile_Joystick->setActive(false);
    const int level = GLOBAL_VALUE::CurrentLevel();
    Diamond_Bonus = level + 2;
    if (txtDiamonBonus) txtDiamonBonus->text = fmt::format("+ {}", Diamond_Bonus);
    // The bonus goes straight into the store; the counter then shows the new balance and
    // reads the store again before its next change, so it never drops the bonus.
    GLOBAL_VALUE::Diamond(GLOBAL_VALUE::Diamond() + Diamond_Bonus);
    if (Ek_Diamond* d = Ek_Diamond::instance()) d->Add_Diamond(0);
    GLOBAL_VALUE::diamondReward_Victory() = Diamond_Bonus / 2 + 8;
    showPanel(Panel_Victory.get());
    if (txtDiamond_Bonus_In_btnAds_Victory)
        txtDiamond_Bonus_In_btnAds_Victory->text = fmt::format("+ {}", GLOBAL_VALUE::diamondReward_Victory());
    if (txtLevelPass) txtLevelPass->text = fmt::format("LEVEL {} PASSED", level + 1);
    levelWon_ = level;
    GLOBAL_VALUE::CurrentLevel(level + 1);
    GLOBAL_VALUE::UnlockLevel(level + 1);
    if (GLOBAL_VALUE::LevelReached() < level + 1) GLOBAL_VALUE::LevelReached(level + 1);
    withSound([](SoundManager& s) { s.soundVictory(); });
}

void Ek_MenuManager::Gameover() {
    if (RivoAds* ads = RivoAds::instance()) startSequence(ads->DelayShowNormalAd(0.1f));
    if (Mobile_Joystick) Mobile_Joystick->setActive(false);
    showPanel(Panel_Gameover.get());
    withSound([](SoundManager& s) { s.soundLose(); });
}

}  // namespace Vexhold
