#pragma once
// The sandbox HUD: the two coin numbers (this scene's budget and the stored balance),
// pause, reset, menu, the result ("Red Win" or "Blue Win") and the panel on which the
// player buys sandbox coins for good with diamonds or a rewarded video.
#include "engine/core/component.h"
#include "engine/core/world_instance.h"
#include "engine/ui/text.h"
#include "game/camera/touch_pad_holder.h"

namespace Vexhold {

class Ek_MenuManager_SB : public engine::Component, public TouchPadHolder {
public:
    static Ek_MenuManager_SB* instance() { return engine::WorldInstance<Ek_MenuManager_SB>::current(); }
    static void setInstance(Ek_MenuManager_SB* m) { engine::WorldInstance<Ek_MenuManager_SB>::set(m); }

    engine::Handle<engine::Object> Panel_Pause;
    engine::Handle<engine::Object> Panel_GameFinished;  // children "Red Win" and "Blue Win"
    engine::Handle<engine::Object> Panel_Choose_Gem_Ads;  // animator states "In" and "Out"
    engine::Handle<engine::ui::Text> txtCoinSB;
    engine::Handle<engine::ui::Text> txtCoinSB_Max;
    int Gem_Amount = 10;
    bool isGameFinished = false;
    // Seconds of game time between paying diamonds and the coins arriving.
    float gemDelay = 1.1f;

    // Shows the budget, and the stored balance unless _CointMax is -1.
    void UpdateCoin_SB(int _CoinSB, int _CointMax);
    void GameFinished(bool _isRedWin);

    void btnPause();
    void btnResumeGame();
    void btnResetGame();
    void btnGo_Menu();
    void btnChoose_Gem_Video();
    void btnChoose_Gem_Video_Exit();
    void btnUse_Gem();
    void btnVideoReward();
    engine::Sequence Delay_Use_Gem();

    void awake() override;
    void onDestroy() override;
    // Esc closes the panel on top (pause, unlock panel, coins panel) or else pauses through
    // the scene's animated pause, until the result shows.
    void update() override;
    static void reflect(engine::TypeBuilder<Ek_MenuManager_SB>& t);

private:
    void playPanel(const char* state);
};

}  // namespace Vexhold
