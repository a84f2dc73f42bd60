#pragma once
// The menu scene: the start panel (campaign, options, how to play, credits, quit) and the
// campaign's level select, built from the level table in pages of numbered buttons,
// locked or open by the player's progress. An open level plays the fade, becomes the
// current level and loads its scene.
#include <memory>
#include <string>
#include <vector>

#include "engine/anim/animator.h"
#include "engine/content/content.h"
#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/world_instance.h"
#include "engine/ui/text.h"

namespace Vexhold {

class LevelData;

class Menu : public engine::Component {
public:
    static Menu* instance() { return engine::WorldInstance<Menu>::current(); }
    static void setInstance(Menu* m) { engine::WorldInstance<Menu>::set(m); }

    engine::Handle<engine::anim::Animator> startPanel;  // bool "enabled" shows or hides it
    engine::Color activeButtonColor{1, 1, 1, 1};
    engine::Color disabledButtonColor{0.5f, 0.5f, 0.5f, 1};
    // Holds the pages; its parent is the level select screen, whose animator takes "effect".
    engine::Handle<engine::Object> levelPanelParent;
    std::shared_ptr<const engine::Template> levelPanel;   // one page
    std::shared_ptr<const engine::Template> levelButton;  // one level: a text, a child "Lock", a shadow, an image, a button
    engine::Handle<engine::ui::Text> title;
    engine::Handle<engine::ui::Text> pageNumber;  // optional: "2 / 24" under the pages
    int maxLevelsPerPage = 10;
    engine::Handle<engine::Object> leftButton, rightButton;
    engine::Handle<engine::Object> howToPlay, credits;
    engine::Handle<engine::anim::Animator> transition;  // the full-screen fade ("fade")
    std::shared_ptr<const LevelData> levelData;
    engine::Handle<engine::Object> currentLevelPanel;
    std::string lastScene;
    std::vector<engine::Handle<engine::Object>> levelPanels;
    int page = 0;

    void addLevels();
    void addLevelPanel();
    // The scene of the level whose number the page's first button shows.
    std::string getSceneName(const engine::Object& levelPage) const;
    void checkLeftRightButtons();
    void changePage(int direction);
    void openLevel(int index);
    engine::Sequence level(int index);

    void openCampaign();
    void back();
    void options();
    void closeOptions();
    void howToPlayOpen();
    void closeHowToPlay();
    void creditsOpen();
    void closeCredits();
    void ScreenClose();
    void quit();

    // The level select screen (the parent of levelPanelParent).
    engine::Object* levelSelect() const;
    // Esc closes the screen on top: settings, how to play, credits, then the level select.
    bool closeTopScreen();

    void awake() override;
    void start() override;
    void update() override;
    static void reflect(engine::TypeBuilder<Menu>& t);

private:
    engine::Sequence openOptions();
    engine::Sequence openHowToPlay();
    engine::Sequence openCredits();
    void click();
    void showStartPanel(bool on);
};

}  // namespace Vexhold
