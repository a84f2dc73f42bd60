#pragma once
// The heads-up layer of a campaign level: the level caption, pause, reset and menu, the
// panel that buys coins with diamonds or a video, and the victory and defeat panels.
#include "engine/core/component.h"
#include "engine/core/world_instance.h"
#include "engine/ui/text.h"
#include "game/camera/touch_pad_holder.h"

namespace Vexhold {

class Ek_MenuManager : public engine::Component, public TouchPadHolder {
public:
    static Ek_MenuManager* instance() { return engine::WorldInstance<Ek_MenuManager>::current(); }
    static void setInstance(Ek_MenuManager* m) { engine::WorldInstance<Ek_MenuManager>::set(m); }

    engine::Handle<engine::ui::Text> txtCurrentLevel;
    engine::Handle<engine::Object> Panel_Pause;
    engine::Handle<engine::Object> Panel_Choose_Gem_Ads;  // its animator has the states "In" and "Out"
    int Gem_Amount = 10;
    engine::Handle<engine::Object> Panel_Gameover;
    engine::Handle<engine::Object> Panel_Victory;
    engine::Handle<engine::ui::Text> txtLevelPass;
    engine::Handle<engine::ui::Text> txtDiamonBonus;
    engine::Handle<engine::ui::Text> txtDiamond_Bonus_In_btnAds_Victory;
    int Diamond_Bonus = 0;

    void btnPause();
    void btnResumeGame();
    void btnResetGame();
    // The victory panel's Replay: the level just won, not the one the victory opened.
    void btnReplayLevel();
    void btnGo_Menu();
    void btnNextLevel();
    void btnChoose_Gem_Video();
    void btnChoose_Gem_Video_Exit();
    void btnUse_Gem();
    engine::Sequence Delay_Use_Gem();
    void btnVideoReward();
    void Victory();
    void Gameover();

    void awake() override;
    void start() override;
    void update() override;  // Esc closes the panel on top, or opens the pause panel
    static void reflect(engine::TypeBuilder<Ek_MenuManager>& t);

private:
    // Shows a panel and plays its "In" animation when it has one.
    static void showPanel(engine::Object* panel);
    bool resultShown() const;
    int levelWon_ = -1;  // the level index the last victory passed
};

}  // namespace Vexhold
