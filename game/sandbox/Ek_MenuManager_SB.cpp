#include "game/sandbox/Ek_MenuManager_SB.h"

#include "engine/anim/animator.h"
#include "engine/content/registry.h"
#include "engine/content/scenes.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/prefs/prefs.h"
#include "game/data/GLOBAL_VALUE.h"
#include "game/sandbox/CharacterPlacement_SB.h"
#include "game/services/RivoAds.h"
#include "game/services/reward_payers.h"
#include "game/services/SoundManager.h"
#include "game/ui/Ek_Diamond.h"
#include "game/sandbox/Panel_Fly_Controler.h"
#include "game/ui/panel_state.h"

namespace Vexhold {

namespace {

void setTimeScale(engine::World& w, float s) { w.clock().timeScale = s; }

void normalAd() {
    if (RivoAds* ads = RivoAds::instance()) ads->ShowNormalAd();
}

}  // namespace

void Ek_MenuManager_SB::reflect(engine::TypeBuilder<Ek_MenuManager_SB>& t) {
    using C = Ek_MenuManager_SB;
    t.field("Panel_Pause", &C::Panel_Pause)
        .field("Panel_GameFinished", &C::Panel_GameFinished)
        .field("Panel_Choose_Gem_Ads", &C::Panel_Choose_Gem_Ads)
        .field("txtCoinSB", &C::txtCoinSB)
        .field("txtCoinSB_Max", &C::txtCoinSB_Max)
        .field("Gem_Amount", &C::Gem_Amount)
        .field("Mobile_Joystick", &C::Mobile_Joystick)
        .field("isGameFinished", &C::isGameFinished)
        .field("gemDelay", &C::gemDelay)
        .method("GameFinished", &C::GameFinished)
        .method("btnPause", &C::btnPause)
        .method("btnResumeGame", &C::btnResumeGame)
        .method("btnResetGame", &C::btnResetGame)
        .method("btnGo_Menu", &C::btnGo_Menu)
        .method("btnChoose_Gem_Video", &C::btnChoose_Gem_Video)
        .method("btnChoose_Gem_Video_Exit", &C::btnChoose_Gem_Video_Exit)
        .method("btnUse_Gem", &C::btnUse_Gem)
        .method("btnVideoReward", &C::btnVideoReward);
}

void Ek_MenuManager_SB::awake() {
    setInstance(this);
    // The panel closes once the coins are paid.
    RewardPayers::of(world()).add(Reward::SandboxCoins, this, [this] { btnChoose_Gem_Video_Exit(); }, 1);
}

void Ek_MenuManager_SB::onDestroy() { RewardPayers::drop(world(), this); }

void Ek_MenuManager_SB::update() {
    if (isGameFinished || !engine::input().getKeyDown("escape")) return;
    // Esc closes the panel on top first: the fly-in panels lie above the coins panel, and
    // the pause above the unlock panels.
    Panel_Fly_Controler* fly = Panel_Fly_Controler::instance();
    if (fly && fly->Panel_Pause && fly->Panel_Pause->activeSelf())
        fly->btnResume();
    else if (fly && fly->unlockPanelShown())
        fly->btnExit();
    else if (panelShowing(Panel_Choose_Gem_Ads.get(), "In"))
        btnChoose_Gem_Video_Exit();
    else if (fly)
        fly->btnPause_Game();
}

void Ek_MenuManager_SB::UpdateCoin_SB(int _CoinSB, int _CointMax) {
    if (auto* t = txtCoinSB.get()) t->text = std::to_string(_CoinSB);
    // -1 leaves the stored balance on screen as it was; the budget above is written in either
    // case.
    if (_CointMax != -1)
        if (auto* t = txtCoinSB_Max.get()) t->text = std::to_string(_CointMax);
}

void Ek_MenuManager_SB::GameFinished(bool _isRedWin) {
    // The first result stands: a later call with the other winner changes nothing and asks for no
    // second ad.
    if (isGameFinished) return;
    isGameFinished = true;
    if (SoundManager* s = SoundManager::instance()) s->soundMenuBeep();
    if (engine::Object* j = Mobile_Joystick.get()) j->setActive(false);
    engine::Object* panel = Panel_GameFinished.get();
    if (panel) panel->setActive(true);
    normalAd();
    if (!panel) return;
    // Both children are set explicitly, so exactly one of them is on whatever state the panel was
    // saved in.
    if (engine::Object* red = panel->findChild("Red Win")) red->setActive(_isRedWin);
    if (engine::Object* blue = panel->findChild("Blue Win")) blue->setActive(!_isRedWin);
}

void Ek_MenuManager_SB::btnPause() {
    if (engine::Object* p = Panel_Pause.get()) p->setActive(true);
    setTimeScale(world(), 0);
}

void Ek_MenuManager_SB::btnResumeGame() {
    if (engine::Object* p = Panel_Pause.get()) p->setActive(false);
    setTimeScale(world(), 1);
}

void Ek_MenuManager_SB::btnResetGame() {
    normalAd();
    setTimeScale(world(), 1);
    engine::scenes::load(engine::scenes::activeIndex());
}

void Ek_MenuManager_SB::btnGo_Menu() {
    normalAd();
    setTimeScale(world(), 1);
    engine::scenes::load("Menu");
}

void Ek_MenuManager_SB::playPanel(const char* state) {
    engine::Object* p = Panel_Choose_Gem_Ads.get();
    if (!p) return;
    if (auto* a = p->getComponent<engine::anim::Animator>()) a->play(state);
}

void Ek_MenuManager_SB::btnChoose_Gem_Video() {
    if (engine::Object* p = Panel_Choose_Gem_Ads.get()) p->setActive(true);
    playPanel("In");
}

// Only plays the closing state; the panel object is not deactivated here.
void Ek_MenuManager_SB::btnChoose_Gem_Video_Exit() { playPanel("Out"); }

void Ek_MenuManager_SB::btnUse_Gem() {
    engine::log::info("btnUse Gem");
    if (GLOBAL_VALUE::Diamond() < Gem_Amount) {
        if (SoundManager* s = SoundManager::instance()) s->soundNotEnoughCoin();
        return;
    }
    if (SoundManager* s = SoundManager::instance()) s->soundClick();
    if (Ek_Diamond* d = Ek_Diamond::instance())
        d->Add_Diamond(-Gem_Amount);
    else
        GLOBAL_VALUE::Diamond(GLOBAL_VALUE::Diamond() - Gem_Amount);
    btnChoose_Gem_Video_Exit();
    startSequence(Delay_Use_Gem());
}

engine::Sequence Ek_MenuManager_SB::Delay_Use_Gem() {
    co_await engine::waitSeconds(gemDelay);
    if (SoundManager* s = SoundManager::instance()) s->soundHitBlue();
    if (CharacterPlacement_SB* c = CharacterPlacement_SB::instance()) c->Ek_MoreCoin(GLOBAL_VALUE::goldReward_SB());
}

void Ek_MenuManager_SB::btnVideoReward() {
    RivoAds* ads = RivoAds::instance();
    if (!ads) return;
    // Code 4 stands for sandbox coins and must be stored before the video starts, as the reward
    // step pays by it. With no ad service the method has already returned and the old code is
    // kept.
    engine::prefs().setInt("ChooseReward", 4);
    ads->ShowRewardedAd();
}

}  // namespace Vexhold
