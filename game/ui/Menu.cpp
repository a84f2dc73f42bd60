#include "game/ui/Menu.h"

#include <fmt/format.h>

#include <charconv>

#include "engine/content/scenes.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/prefs/prefs.h"
#include "engine/ui/button.h"
#include "engine/ui/effects.h"
#include "engine/ui/image.h"
#include "game/data/GLOBAL_VALUE.h"
#include "game/data/LevelData.h"
#include "game/services/SoundManager.h"
#include "game/ui/Settings.h"

namespace Vexhold {

namespace {
// Accepts a string only if all of it is a number: "12" passes, "12a" and "" fail. On failure out
// may already have been written, as with the 12 of "12a", so the result must be checked first.
bool parseInt(const std::string& s, int& out) {
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && p == s.data() + s.size();
}
}  // namespace

void Menu::reflect(engine::TypeBuilder<Menu>& t) {
    t.field("startPanel", &Menu::startPanel)
        .field("activeButtonColor", &Menu::activeButtonColor)
        .field("disabledButtonColor", &Menu::disabledButtonColor)
        .field("levelPanelParent", &Menu::levelPanelParent)
        .field("levelPanel", &Menu::levelPanel)
        .field("levelButton", &Menu::levelButton)
        .field("title", &Menu::title)
        .field("pageNumber", &Menu::pageNumber)
        .field("maxLevelsPerPage", &Menu::maxLevelsPerPage)
        .field("leftButton", &Menu::leftButton)
        .field("rightButton", &Menu::rightButton)
        .field("howToPlay", &Menu::howToPlay)
        .field("credits", &Menu::credits)
        .field("transition", &Menu::transition)
        .field("page", &Menu::page)
        .field("lastScene", &Menu::lastScene)
        .method("changePage", &Menu::changePage)
        .method("openLevel", &Menu::openLevel)
        .method("openCampaign", &Menu::openCampaign)
        .method("back", &Menu::back)
        .method("options", &Menu::options)
        .method("closeOptions", &Menu::closeOptions)
        .method("howToPlayOpen", &Menu::howToPlayOpen)
        .method("closeHowToPlay", &Menu::closeHowToPlay)
        .method("creditsOpen", &Menu::creditsOpen)
        .method("closeCredits", &Menu::closeCredits)
        .method("ScreenClose", &Menu::ScreenClose)
        .method("quit", &Menu::quit);
}

void Menu::awake() {
    setInstance(this);
    // The transition object may be inactive in the scene; it is switched on here so that its
    // animator can run.
    if (transition) transition->object().setActive(true);
}

void Menu::start() {
    levelData = LevelData::load();
    if (!levelData) {
        engine::log::write(engine::content().isBroken("Level data") ? engine::log::Level::Detail : engine::log::Level::Error,
                           "Menu: the level table \"Level data\" is missing; the level select stays empty");
        if (engine::Object* s = levelSelect()) s->setActive(false);
        checkLeftRightButtons();
        return;
    }
    addLevels();
}

// The level select is the parent of the object that holds the pages, so hiding it hides the pages
// and leaves their own active flags alone.
engine::Object* Menu::levelSelect() const { return levelPanelParent ? levelPanelParent->parent() : nullptr; }

// Adds a hidden page and makes it the one that addLevels fills. If a prefab or the parent is
// missing, currentLevelPanel keeps its old value.
void Menu::addLevelPanel() {
    if (!levelPanel || !levelPanel->root || !levelPanelParent) return;
    engine::Object& p = engine::instantiate(*levelPanel, levelPanelParent.get());
    p.setName("Page " + std::to_string(levelPanels.size() + 1));
    levelPanels.emplace_back(&p);
    p.setActive(false);
    currentLevelPanel = &p;
}

// One pass over the table makes pages and buttons together, so a page holds neighbouring levels of
// a single scene.
void Menu::addLevels() {
    const int count = static_cast<int>(levelData->levels.size());
    const int current = GLOBAL_VALUE::CurrentLevel();
    bool shown = false;
    for (int i = 0; i < count; ++i) {
        const std::string& s = levelData->levels[i].scene;
        // A page ends when it is full or the scene changes. With 2 levels per page and scenes A,
        // A, A, B, the pages hold levels 1-2, 3 and 4.
        if (!currentLevelPanel || static_cast<int>(currentLevelPanel->childCount()) >= maxLevelsPerPage || s != lastScene)
            addLevelPanel();
        lastScene = s;
        if (!currentLevelPanel || !levelButton || !levelButton->root) return;
        engine::Object& b = engine::instantiate(*levelButton, currentLevelPanel.get());
        // The caption counts from 1 and must stay a plain number, because getSceneName reads it
        // back to find the level.
        if (auto* text = b.getComponentInChildren<engine::ui::Text>(true)) text->text = std::to_string(i + 1);
        // The first level is open without any stored value, so a new player has somewhere to
        // start.
        const bool unlocked = i == 0 || engine::prefs().getInt(GLOBAL_VALUE::levelUnlockKey(i), 0) == 1;
        auto* shadow = b.getComponent<engine::ui::Shadow>();
        auto* image = b.getComponent<engine::ui::Image>();
        auto* button = b.getComponent<engine::ui::Button>();
        if (shadow) shadow->effectDistance = unlocked ? engine::Vec2(3, -3) : engine::Vec2(1, -1);
        if (image) image->color = unlocked ? activeButtonColor : disabledButtonColor;
        if (unlocked) {
            if (engine::Object* lock = b.findChild("Lock")) lock->setActive(false);
        } else if (button) {
            button->interactable = false;
        }
        // The name holds the index from 0, and the click handler below parses it; renaming the
        // button would break its click.
        b.setName(std::to_string(i));
        if (button) {
            // The handler keeps handles instead of raw pointers and tests both, so a click does
            // nothing once either object is gone.
            engine::Handle<engine::Object> self(&b);
            engine::Handle<Menu> menu(this);
            button->onClick.addListener([self, menu] {
                int index = 0;
                if (self && menu && parseInt(self->name(), index)) menu->openLevel(index);
            });
        }
        // Winning the last level stores an index one past the table; in that case the first page
        // is chosen instead.
        if (i == current || (i == 0 && current >= count)) {
            currentLevelPanel->setActive(true);
            // The page being filled is the last one added, hence size minus one.
            page = static_cast<int>(levelPanels.size()) - 1;
            if (title) title->text = getSceneName(*currentLevelPanel);
            shown = true;
        }
    }
    // A stored level below 0 names no page: the first one is shown.
    if (!shown && !levelPanels.empty()) {
        page = 0;
        levelPanels[0]->setActive(true);
        if (title) title->text = getSceneName(*levelPanels[0]);
    }
    // Hidden after the pages are ready; openCampaign brings it back.
    if (engine::Object* s = levelSelect()) s->setActive(false);
    checkLeftRightButtons();
}

// Finds the scene by the number on the page's first button: "7" leads to levels[6]. An empty page,
// a caption that is not a number or one outside the table gives an empty title.
std::string Menu::getSceneName(const engine::Object& levelPage) const {
    if (!levelData || levelPage.childCount() == 0) return {};
    auto* text = levelPage.child(0)->getComponentInChildren<engine::ui::Text>(true);
    int n = 0;
    if (!text || !parseInt(text->text, n) || n < 1 || n > static_cast<int>(levelData->levels.size())) return {};
    return levelData->levels[n - 1].scene;
}

void Menu::checkLeftRightButtons() {
    const int pages = static_cast<int>(levelPanels.size());
    if (leftButton) leftButton->setActive(page != 0);
    // The second test covers an empty list, where comparing page numbers alone could leave the
    // right arrow visible.
    if (rightButton) rightButton->setActive(page + 1 != pages && pages > 0);
    // The page number counts from 1, as in "1 / 3", and is left blank when there is nothing to
    // turn to.
    if (pageNumber) pageNumber->text = pages > 1 ? fmt::format("{} / {}", page + 1, pages) : std::string();
}

void Menu::changePage(int direction) {
    const int pages = static_cast<int>(levelPanels.size());
    const int next = page + direction;
    if (next < 0 || next >= pages) return;  // the arrows never offer this; a key or script might
    // The old page is hidden before page changes, since page is what still identifies it.
    if (levelPanels[page]) levelPanels[page]->setActive(false);
    page = next;
    if (levelPanels[page]) levelPanels[page]->setActive(true);
    if (engine::Object* s = levelSelect())
        if (auto* a = s->getComponent<engine::anim::Animator>()) a->setTrigger("effect");
    checkLeftRightButtons();
    if (title && levelPanels[page]) title->text = getSceneName(*levelPanels[page]);
}

void Menu::openLevel(int index) { startSequence(level(index)); }

// The index is stored ahead of the load because the level's HUD reads the current level when it
// starts.
engine::Sequence Menu::level(int index) {
    if (transition) transition->setTrigger("fade");
    co_await engine::waitSeconds(0.5);
    GLOBAL_VALUE::CurrentLevel(index);
    const bool known = levelData && index >= 0 && index < static_cast<int>(levelData->levels.size());
    // A successful load ends the sequence here; a bad index or a failed load falls through to the
    // recovery below.
    if (known && engine::scenes::load(levelData->levels[index].scene)) co_return;
    // The level's scene is not in the build (the loader said which): the menu stays usable.
    engine::log::error(fmt::format("Menu: level {} could not be opened; the menu stays", index + 1));
    // Undoes the fade started above, so the menu is visible again.
    if (transition) transition->play("Reveal");
}

void Menu::click() {
    if (SoundManager* s = SoundManager::instance()) s->soundClick();
}

void Menu::showStartPanel(bool on) {
    if (startPanel) startPanel->setBool("enabled", on);
}

void Menu::openCampaign() {
    click();
    if (engine::Object* s = levelSelect()) s->setActive(true);
}

void Menu::back() {
    click();
    if (engine::Object* s = levelSelect()) s->setActive(false);
}

void Menu::options() {
    click();
    showStartPanel(false);
    startSequence(openOptions());
}

engine::Sequence Menu::openOptions() {
    click();
    co_await engine::waitSeconds(0.7);
    // Settings is looked up on the menu's own object; without it nothing opens after the wait.
    if (auto* s = getComponent<Settings>()) s->openSettingsMenu();
}

// Brings back the start panel but does not close the settings menu; closeTopScreen does that
// itself just before calling this.
void Menu::closeOptions() {
    click();
    showStartPanel(true);
}

void Menu::howToPlayOpen() {
    click();
    showStartPanel(false);
    startSequence(openHowToPlay());
}

// The 0.7 seconds give the start panel time to react to its "enabled" flag before the next screen
// appears.
engine::Sequence Menu::openHowToPlay() {
    click();
    co_await engine::waitSeconds(0.7);
    if (howToPlay) howToPlay->setActive(true);
}

void Menu::closeHowToPlay() {
    click();
    showStartPanel(true);
    if (howToPlay) howToPlay->setActive(false);
}

void Menu::creditsOpen() {
    click();
    showStartPanel(false);
    startSequence(openCredits());
}

engine::Sequence Menu::openCredits() {
    click();
    co_await engine::waitSeconds(0.7);
    if (credits) credits->setActive(true);
}

void Menu::closeCredits() {
    click();
    showStartPanel(true);
    if (credits) credits->setActive(false);
}

void Menu::ScreenClose() { showStartPanel(false); }

void Menu::quit() {
    click();
    engine::World::current().requestQuit();
}

// Closes one screen per call, the first open one in this order, with the level select last.
// Returns false when none was open.
bool Menu::closeTopScreen() {
    if (auto* s = getComponent<Settings>(); s && s->settingsMenu && s->settingsMenu->activeSelf()) {
        s->closeSettingsMenu();
        closeOptions();
    } else if (credits && credits->activeSelf()) {
        closeCredits();
    } else if (howToPlay && howToPlay->activeSelf()) {
        closeHowToPlay();
    } else if (engine::Object* l = levelSelect(); l && l->activeSelf()) {
        back();
    } else {
        return false;
    }
    return true;
}

void Menu::update() {
    // The result is not used, so Esc on the bare start screen does nothing and does not quit.
    if (engine::Input::instance().getKeyDown("escape")) closeTopScreen();
}

}  // namespace Vexhold
