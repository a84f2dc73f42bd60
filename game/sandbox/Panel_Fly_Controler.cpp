#include "game/sandbox/Panel_Fly_Controler.h"

#include "engine/content/registry.h"
#include "engine/content/scenes.h"
#include "engine/core/world.h"
#include "game/data/GLOBAL_VALUE.h"
#include "game/sandbox/CharacterPlacement_SB.h"
#include "game/services/RivoAds.h"
#include "game/services/SoundManager.h"
#include "game/ui/Ek_Diamond.h"

namespace Vexhold {

namespace {

void show(const engine::Handle<engine::Object>& o, bool on) {
    if (engine::Object* x = o.get()) x->setActive(on);
}

void squish() {
    if (SoundManager* s = SoundManager::instance()) s->soundSquish();
}

void setTimeScale(engine::World& w, float s) { w.clock().timeScale = s; }

}  // namespace

void Panel_Fly_Controler::reflect(engine::TypeBuilder<Panel_Fly_Controler>& t) {
    using C = Panel_Fly_Controler;
    t.field("Panel_Background", &C::Panel_Background)
        .field("Panel_CharAds", &C::Panel_CharAds)
        .field("Panel_CharDiamond", &C::Panel_CharDiamond)
        .field("txtPanel_CharDiamond", &C::txtPanel_CharDiamond)
        .field("Panel_CharLevel", &C::Panel_CharLevel)
        .field("txtPanel_CharLevel", &C::txtPanel_CharLevel)
        .field("Panel_Pause", &C::Panel_Pause)
        .field("pauseDelay", &C::pauseDelay)
        .field("resumeDelay", &C::resumeDelay)
        .method("Show_Panel_CharDiamond", &C::Show_Panel_CharDiamond)
        .method("Show_Panel_CharLevel", &C::Show_Panel_CharLevel)
        .method("Show_Panel_CharAds", &C::Show_Panel_CharAds)
        .method("FlyUp", &C::FlyUp)
        .method("FlyUp_return", &C::FlyUp_return)
        .method("FlyDown", &C::FlyDown)
        .method("FlyDown_return", &C::FlyDown_return)
        .method("btnExit", &C::btnExit)
        .method("btnCharDiamond_unlock", &C::btnCharDiamond_unlock)
        .method("btnCharAds_unlock", &C::btnCharAds_unlock)
        .method("btnPause_Game", &C::btnPause_Game)
        .method("btnResume", &C::btnResume)
        .method("btnResetGame", &C::btnResetGame)
        .method("Disable_All_Panel", &C::Disable_All_Panel);
}

void Panel_Fly_Controler::awake() { setInstance(this); }

void Panel_Fly_Controler::start() { myAni = object().getComponent<engine::anim::Animator>(); }

void Panel_Fly_Controler::play(const char* state) {
    if (auto* a = myAni.get()) a->play(state);
}

void Panel_Fly_Controler::FlyUp() {
    show(Panel_Background, true);
    play("Up");
    squish();
}

void Panel_Fly_Controler::FlyUp_return() {
    play("Up_return");
    squish();
}

void Panel_Fly_Controler::FlyDown() {
    show(Panel_Background, true);
    play("Down");
    squish();
}

void Panel_Fly_Controler::FlyDown_return() {
    play("Down_return");
    squish();
}

void Panel_Fly_Controler::Show_Panel_CharDiamond(int _diamond) {
    FlyUp();
    show(Panel_CharDiamond, true);
    if (auto* t = txtPanel_CharDiamond.get()) t->text = std::to_string(_diamond);
}

void Panel_Fly_Controler::Show_Panel_CharLevel(int _level) {
    FlyUp();
    show(Panel_CharLevel, true);
    if (auto* t = txtPanel_CharLevel.get()) t->text = "Level " + std::to_string(_level);
}

void Panel_Fly_Controler::Show_Panel_CharAds() {
    FlyUp();
    show(Panel_CharAds, true);
}

void Panel_Fly_Controler::btnExit() { FlyUp_return(); }

void Panel_Fly_Controler::btnCharDiamond_unlock() {
    CharacterPlacement_SB* placer = CharacterPlacement_SB::instance();
    const int row = GLOBAL_VALUE::Select_Unit();
    if (!placer || row < 0 || row >= static_cast<int>(placer->TroopSBs.size())) return;
    const int price = placer->TroopSBs[static_cast<size_t>(row)].shopCosts;
    if (GLOBAL_VALUE::Diamond() < price) {
        if (SoundManager* s = SoundManager::instance()) s->soundNotEnoughCoin();
        return;
    }
    if (SoundManager* s = SoundManager::instance()) s->soundHitBlue();
    GLOBAL_VALUE::Diamond(GLOBAL_VALUE::Diamond() - price);
    // The diamond counter shows the store again (adding nothing reads it first).
    if (Ek_Diamond* d = Ek_Diamond::instance()) d->Add_Diamond(0);
    placer->Unlock_Selected_ButtonCharacter();
    FlyUp_return();
}

void Panel_Fly_Controler::btnCharAds_unlock() {
    GLOBAL_VALUE::ChooseReward(5);
    if (RivoAds* ads = RivoAds::instance()) ads->ShowRewardedAd();
    FlyUp_return();
}

void Panel_Fly_Controler::Disable_All_Panel() {
    show(Panel_CharAds, false);
    show(Panel_CharDiamond, false);
    show(Panel_CharLevel, false);
    show(Panel_Background, false);
    if (CharacterPlacement_SB* c = CharacterPlacement_SB::instance()) c->isSoundClick_Unit_Enable = true;
}

bool Panel_Fly_Controler::unlockPanelShown() const {
    const bool anyUp = (Panel_CharAds && Panel_CharAds->activeSelf()) ||
                       (Panel_CharDiamond && Panel_CharDiamond->activeSelf()) ||
                       (Panel_CharLevel && Panel_CharLevel->activeSelf());
    const engine::anim::Animator* a = myAni.get();
    return anyUp && !(a && a->currentState().isName("Up_return"));
}

void Panel_Fly_Controler::btnPause_Game() {
    // A resume still flying out would hide the panel that now flies in.
    if (pendingResume_) stopSequence(pendingResume_);
    pendingResume_ = 0;
    FlyDown();
    show(Panel_Background, true);
    show(Panel_Pause, true);
    if (pendingPause_) stopSequence(pendingPause_);
    pendingPause_ = startSequence(Delay_btnPause());
}

engine::Sequence Panel_Fly_Controler::Delay_btnPause() {
    co_await engine::waitSeconds(pauseDelay);
    pendingPause_ = 0;
    setTimeScale(world(), 0);
}

void Panel_Fly_Controler::btnResume() {
    // A pause still flying in would stop the game again after this resume.
    if (pendingPause_) stopSequence(pendingPause_);
    pendingPause_ = 0;
    setTimeScale(world(), 1);
    FlyDown_return();
    if (pendingResume_) stopSequence(pendingResume_);
    pendingResume_ = startSequence(Delay_btnResume());
}

engine::Sequence Panel_Fly_Controler::Delay_btnResume() {
    co_await engine::waitSeconds(resumeDelay);
    pendingResume_ = 0;
    show(Panel_Background, false);
    show(Panel_Pause, false);
}

engine::Sequence Panel_Fly_Controler::Delay_TimeScale(float _timer, float _timeScale, bool) {
    co_await engine::waitSeconds(_timer);
    setTimeScale(world(), _timeScale);
}

void Panel_Fly_Controler::btnResetGame() {
    if (RivoAds* ads = RivoAds::instance()) ads->ShowNormalAd();
    setTimeScale(world(), 1);
    engine::scenes::load(engine::scenes::activeIndex());
}

}  // namespace Vexhold
