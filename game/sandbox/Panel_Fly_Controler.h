#pragma once
// The pop-up panels of a battle scene that fly in over a shared background: the three
// unit-unlock panels of the sandbox ("Up" in, "Up_return" out) and the animated pause
// panel ("Down" in, "Down_return" out), with the buttons they carry.
#include "engine/anim/animator.h"
#include "engine/core/component.h"
#include "engine/core/world_instance.h"
#include "engine/ui/text.h"

namespace Vexhold {

class Panel_Fly_Controler : public engine::Component {
public:
    static Panel_Fly_Controler* instance() { return engine::WorldInstance<Panel_Fly_Controler>::current(); }
    static void setInstance(Panel_Fly_Controler* p) { engine::WorldInstance<Panel_Fly_Controler>::set(p); }

    engine::Handle<engine::Object> Panel_Background;
    engine::Handle<engine::Object> Panel_CharAds;
    engine::Handle<engine::Object> Panel_CharDiamond;
    engine::Handle<engine::ui::Text> txtPanel_CharDiamond;
    engine::Handle<engine::Object> Panel_CharLevel;
    engine::Handle<engine::ui::Text> txtPanel_CharLevel;
    engine::Handle<engine::Object> Panel_Pause;
    engine::Handle<engine::anim::Animator> myAni;
    // Seconds of game time the pause panel takes to fly in before the game stops, and to
    // fly out before it hides.
    float pauseDelay = 0.6f;
    float resumeDelay = 0.4f;

    void Show_Panel_CharDiamond(int _diamond);
    void Show_Panel_CharLevel(int _level);
    void Show_Panel_CharAds();

    void FlyUp();
    void FlyUp_return();
    void FlyDown();
    void FlyDown_return();

    void btnExit();
    void btnCharDiamond_unlock();
    void btnCharAds_unlock();
    void btnPause_Game();
    void btnResume();
    void btnResetGame();
    // Hides the unlock panels and the background once they have flown out (the end of
    // the "Up_return" animation calls it) and lets the next press on the field place.
    void Disable_All_Panel();
    // An unlock panel is up and not already flying out.
    bool unlockPanelShown() const;

    engine::Sequence Delay_btnPause();
    engine::Sequence Delay_btnResume();
    engine::Sequence Delay_TimeScale(float _timer, float _timeScale, bool _isBackground_Show);

    void awake() override;
    void start() override;
    static void reflect(engine::TypeBuilder<Panel_Fly_Controler>& t);

private:
    void play(const char* state);
    engine::SequenceId pendingPause_ = 0;
    engine::SequenceId pendingResume_ = 0;
};

}  // namespace Vexhold
