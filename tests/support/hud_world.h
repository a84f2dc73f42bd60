#pragma once
// A campaign level's HUD and battle services built in code: the controller with its bar,
// speed choice and panel animators, the HUD with its panels, the diamond counter, the
// sound manager and the advertising network.
#include <memory>
#include <string>
#include <vector>

#include "engine/anim/animator.h"
#include "engine/anim/animator_controller.h"
#include "engine/app/ad_network.h"
#include "engine/audio/audio.h"
#include "engine/audio/audio_source.h"
#include "engine/ui/dropdown.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/campaign/CharacterPlacement.h"
#include "game/data/GLOBAL_VALUE.h"
#include "game/services/RivoAds.h"
#include "game/services/SoundManager.h"
#include "game/ui/Ek_Diamond.h"
#include "game/campaign/Ek_MenuManager.h"
#include "tests/support/battle_world.h"

namespace testing_support {

// A controller with the given bool parameters and the panel states "In" and "Out".
inline std::shared_ptr<engine::anim::AnimatorController> panelController(std::vector<std::string> bools) {
    // A new controller for each call, so that no two animators share parameters or states.
    auto c = std::make_shared<engine::anim::AnimatorController>();
    for (auto& b : bools) c->parameters.push_back({b, engine::anim::ParameterType::Bool, {}});
    // Both triggers are on every controller, so a test names only the bools that its panel needs.
    c->parameters.push_back({"fade", engine::anim::ParameterType::Trigger, {}});
    c->parameters.push_back({"shake", engine::anim::ParameterType::Trigger, {}});
    // A state besides "In" and "Out", so that state() can tell a panel left alone from one that
    // was shown or hidden.
    c->states.push_back({"Idle", nullptr, 1, {}, {}});
    c->states.push_back({"In", nullptr, 1, {}, {}});
    c->states.push_back({"Out", nullptr, 1, {}, {}});
    // Linking comes last, when all parameters and states are in the lists.
    c->link();
    return c;
}

class HudWorld : public BattleWorld {
protected:
    HudWorld() {
        engine::Audio::setVolume(1);
        Vexhold::Constants::TimeLast_Ads() = 0;
        Vexhold::Constants::TimeToShowAds() = 50;
        Vexhold::GLOBAL_VALUE::diamondReward_Victory() = 20;
        auto settings = std::make_shared<engine::ads::HouseAdSettings>();
        settings->readySeconds = 0.5f;
        settings->reloadSeconds = 0.5f;
        settings->rewardedSeconds = 3;
        settings->interstitialSeconds = 2;
        settings->interstitialSkipAfter = 1;
        network = std::make_unique<engine::ads::AdNetwork>(world, true, settings);
    }
    ~HudWorld() override {
        engine::Audio::setVolume(1);
        Vexhold::Constants::TimeLast_Ads() = 0;
    }

    // The bool names must match those the game code sets on this animator; the triggers and states
    // come with the controller.
    engine::anim::Animator& animatorOn(engine::Object& o, std::vector<std::string> bools = {}) {
        auto& a = o.addComponent<engine::anim::Animator>();
        a.controller = panelController(std::move(bools));
        return a;
    }
    engine::ui::Text& text(const std::string& name) {
        return world.createObject(name).addComponent<engine::ui::Text>();
    }
    // The animator goes on first and the panel is then hidden, so a test can see the game code
    // open it.
    engine::Object& panel(const std::string& name) {
        engine::Object& p = world.createObject(name);
        animatorOn(p);
        p.setActive(false);
        return p;
    }

    // The controller, built inactive so that its wiring is in place when it wakes.
    Vexhold::CharacterPlacement& controller() {
        engine::Object& o = world.createObject("CharacterPlacement");
        // Kept inactive until the last line of the function, as waking earlier would find the
        // fields empty.
        o.setActive(false);
        auto& cp = o.addComponent<Vexhold::CharacterPlacement>();
        auto data = std::make_shared<Vexhold::LevelData>();
        // Three levels on two scenes. Levels 0 and 2 share "Level A", so a scene's name alone does
        // not tell which level is being played.
        data->levels.resize(3);
        data->levels[0].scene = "Level A";
        data->levels[1].scene = "Level B";
        data->levels[2].scene = "Level A";
        data->levels[0].playerCoins = 100;
        cp.levelData = data;
        engine::Object& hudPanel = world.createObject("Game panel");
        // Each animator gets its own spelling of the bool: "show", "hide panel" with a blank, or
        // "hide".
        cp.gamePanel = &animatorOn(hudPanel, {"show"});
        engine::Object& left = world.createObject("Left panel");
        cp.leftPanelAnimator = &animatorOn(left, {"hide panel"});
        engine::Object& buttons = world.createObject("Buttons");
        cp.buttonsAnimator = &animatorOn(buttons, {"hide"});
        engine::Object& gridPanel = world.createObject("Grid");
        cp.grid = &animatorOn(gridPanel, {"show"});
        engine::Object& fade = world.createObject("Transition");
        cp.transition = &animatorOn(fade);
        engine::Object& bar = world.createObject("Battle bar");
        auto& img = bar.addComponent<engine::ui::Image>();
        img.type = engine::ui::ImageType::Filled;
        // Starts half full, so that a move of the bar in either direction can be seen.
        img.fillAmount = 0.5f;
        cp.battleIndicator = &img;
        auto& speed = world.createObject("Speed").addComponent<engine::ui::Dropdown>();
        // The position in this list is the speed choice: 0 is "Pause", 2 is "Normal" and 4 is
        // "Double".
        speed.options = {"Pause", "Half", "Normal", "Fast", "Double"};
        cp.speedSetting = &speed;
        cp.coinsText = &text("Coins");
        engine::Object& cam = world.createObject("Placement camera");
        cp.NomalCamera = &cam;
        engine::Object& mobile = world.createObject("Mobile Manager");
        // Both children start switched off, so a test can see when the battle turns them on.
        world.createObject("Battle camera", &mobile).setActive(false);
        world.createObject("Touch pad", &mobile).setActive(false);
        cp.Mobile_Manager = &mobile;
        o.setActive(true);
        return cp;
    }

    // Wires the HUD's captions and its four panels, which all start hidden.
    Vexhold::Ek_MenuManager& hud() {
        engine::Object& o = world.createObject("Menu manager");
        o.setActive(false);
        auto& m = o.addComponent<Vexhold::Ek_MenuManager>();
        m.txtCurrentLevel = &text("Level caption");
        m.Panel_Pause = &panel("Panel_Pause");
        m.Panel_Choose_Gem_Ads = &panel("Panel_Choose_Gem_Ads");
        m.Panel_Gameover = &panel("Panel_Gameover");
        m.Panel_Victory = &panel("Panel_Victory");
        m.txtLevelPass = &text("Level pass");
        m.txtDiamonBonus = &text("Bonus");
        m.txtDiamond_Bonus_In_btnAds_Victory = &text("Video offer");
        m.Mobile_Joystick = &world.createObject("Joystick");
        // No field points to this object; it is there for code that looks it up by name.
        world.createObject("imgChoe_MoreDiamond");
        o.setActive(true);
        return m;
    }

    // The label is set before the counter wakes, so it can be filled from the start.
    Vexhold::Ek_Diamond& counter() {
        engine::Object& o = world.createObject("Diamonds");
        o.setActive(false);
        auto& d = o.addComponent<Vexhold::Ek_Diamond>();
        d.txtDiamond = &text("Diamond label");
        o.setActive(true);
        return d;
    }

    // The network is initialised before the component is added, so RivoAds wakes with it running.
    // Pass false to test the game with a network that was never initialised.
    Vexhold::RivoAds& ads(bool initialise = true) {
        if (initialise) network->initialize("test game", true);
        return world.createObject("RivoAds").addComponent<Vexhold::RivoAds>();
    }

    // Tagged stand-ins for units: the battle counts active objects by tag.
    std::vector<engine::Object*> units(const std::string& tag, int n) {
        // Names are numbered from 0, such as "Enemy 0" for the tag "Enemy", but the tag is what
        // counts. With n at 0 the list is empty.
        std::vector<engine::Object*> out;
        for (int i = 0; i < n; ++i) {
            engine::Object& u = world.createObject(tag + " " + std::to_string(i));
            u.setTag(tag);
            out.push_back(&u);
        }
        return out;
    }
    // A unit leaves the count by being switched off, not destroyed, so the pointers in the list
    // stay usable.
    void kill(const std::vector<engine::Object*>& list) {
        for (auto* u : list) u->setActive(false);
    }
    // Seconds of game time in frames of 1/60 s.
    void seconds(float s) { frames(static_cast<int>(std::lround(s * 60))); }
    // The whole text must match, so a longer line that merely contains it does not count.
    bool logged(const std::string& line) const {
        for (auto& l : logs.lines)
            if (l.text == line) return true;
        return false;
    }
    // For things that must happen an exact number of times, such as a message logged once and not
    // in every frame.
    int loggedCount(const std::string& line) const {
        int n = 0;
        for (auto& l : logs.lines)
            if (l.text == line) ++n;
        return n;
    }
    // Returns an empty string for a null panel or one without an animator, so a wrong panel fails
    // the comparison and does not crash the test.
    std::string state(engine::Object* panel) const {
        auto* a = panel ? panel->getComponent<engine::anim::Animator>() : nullptr;
        return a ? std::string(a->currentState().name) : std::string();
    }

    // A member of the derived class, so it is destroyed before the base class and the world it was
    // given.
    std::unique_ptr<engine::ads::AdNetwork> network;
};

}  // namespace testing_support
