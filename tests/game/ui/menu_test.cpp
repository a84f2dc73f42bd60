// The level select: pages and their titles, the lock rule, the arrows, the page shown
// first, opening a level, and Esc closing the screen on top.
#include <gtest/gtest.h>

#include "engine/content/scenes.h"
#include "engine/prefs/prefs.h"
#include "engine/ui/button.h"
#include "engine/ui/effects.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/data/GLOBAL_VALUE.h"
#include "game/ui/Menu.h"
#include "game/ui/Settings.h"
#include "tests/game/ui/scene_content.h"
#include "tests/support/battle_world.h"

using namespace Vexhold;

namespace {

// Builds a level select by hand over a small temporary content folder and reads back its pages,
// buttons, arrows and titles. Each test first sets the unlock flags and the current level, then
// calls build(), because the menu makes its pages and picks the first one when its object becomes
// active. After that the tests page, press buttons or close screens, and run frames where an
// animation or a delayed load has to progress. Levels are counted from zero in preferences and
// button names, but from one in the labels.
const engine::Color kActive{1, 0.8f, 0.2f, 1}, kDisabled{0.3f, 0.3f, 0.3f, 1};

// Owns the content folder and assembles the menu. The folder must hold all its files before the
// content root is pointed at it, so the controllers are written in the constructor and the level
// table at the start of build().
class LevelSelect : public testing_support::BattleWorld {
protected:
    LevelSelect() : files({"Menu", "A", "B", "C"}) {
        files.write("resources/Fade.json", testing_support::fadeController());
        // Both states have no clip, since the tests only ask which state is current. The trigger
        // leads from any state to Effect.
        files.write("resources/Screen.json",
                    R"({"type": "AnimatorController", "parameters": [{"name": "effect", "type": "trigger"}],
                        "defaultState": "Idle", "states": [{"name": "Idle", "clip": null}, {"name": "Effect", "clip": null}],
                        "transitions": [{"from": "any", "to": "Effect", "conditions": [{"parameter": "effect"}]}]})");
    }
    // Moves the root off the temporary folder before the `files` member is destroyed.
    ~LevelSelect() override { engine::content().setRoot(VEXHOLD_TEST_CONTENT_DIR); }

    // A level table of these scenes, and the menu built from it.
    Menu& build(const std::vector<std::string>& scenes, int perPage) {
        std::string levels;
        // Joins the entries with commas: A and B become {"scene": "A"}, {"scene": "B"}.
        for (const std::string& s : scenes) levels += (levels.empty() ? "" : ", ") + ("{\"scene\": \"" + s + "\"}");
        files.write("resources/Level data.json", R"({"type": "LevelData", "levels": [)" + levels + "]}");
        // Also clears the content cache, so a second build() in the same test reads its own level
        // table and not the earlier one.
        EXPECT_TRUE(files.use());
        EXPECT_TRUE(engine::scenes::loadNow("Menu"));

        engine::Object& holder = world.createObject("Menu");
        // The menu stays inactive until every field is set; activating it sooner would start it
        // with panels, templates and colours missing.
        holder.setActive(false);
        Menu& m = holder.addComponent<Menu>();
        engine::Object& screen = world.createObject("Level select");
        auto& anim = screen.addComponent<engine::anim::Animator>();
        anim.controller = engine::content().load<engine::anim::AnimatorController>("Screen");
        m.levelPanelParent = &world.createObject("Levels", &screen);
        m.title = &world.createObject("Title", &screen).addComponent<engine::ui::Text>();
        m.pageNumber = &world.createObject("Page number", &screen).addComponent<engine::ui::Text>();
        m.leftButton = &world.createObject("Left", &screen);
        m.rightButton = &world.createObject("Right", &screen);
        m.howToPlay = &world.createObject("How to play");
        m.credits = &world.createObject("Credits");
        m.howToPlay->setActive(false);
        m.credits->setActive(false);
        engine::Object& fade = world.createObject("Fade");
        // The fade begins switched off, so a test that finds it in its Fade state also proves that
        // the menu switched it on.
        fade.setActive(false);
        auto& fadeAnim = fade.addComponent<engine::anim::Animator>();
        fadeAnim.controller = engine::content().load<engine::anim::AnimatorController>("Fade");
        m.transition = &fadeAnim;
        m.activeButtonColor = kActive;
        m.disabledButtonColor = kDisabled;
        m.maxLevelsPerPage = perPage;
        // The page and button templates are made in code and need no resource files. An empty page
        // is enough, because its buttons are added as children.
        auto page = std::make_shared<engine::Template>();
        page->root = std::make_unique<engine::Object>("Page");
        m.levelPanel = page;
        auto button = std::make_shared<engine::Template>();
        auto b = std::make_unique<engine::Object>("Level");
        b->addComponent<engine::ui::Image>();
        b->addComponent<engine::ui::Button>();
        b->addComponent<engine::ui::Shadow>();
        // The label sits two levels down, below Frame, so it is found only by a search through
        // descendants and not by a look at direct children.
        auto text = std::make_unique<engine::Object>("Number");
        text->addComponent<engine::ui::Text>();
        auto frame = std::make_unique<engine::Object>("Frame");
        frame->adoptChild(std::move(text));
        // Each adoptChild call takes over the ownership of the object moved into it, so the tree
        // is put together from the inside out.
        b->adoptChild(std::move(frame));
        b->adoptChild(std::make_unique<engine::Object>("Lock"));
        button->root = std::move(b);
        m.levelButton = button;
        // From here the menu starts up with the fields above; preferences a test changes later
        // come too late for the lock states and the first page.
        holder.setActive(true);
        frames(1);
        return m;
    }
    // Returns the labels in child order. Each child needs a text somewhere below it, and pages
    // that are currently hidden are read as well.
    static std::vector<std::string> numbersOn(const engine::Object& page) {
        std::vector<std::string> out;
        for (size_t i = 0; i < page.childCount(); ++i)
            out.push_back(page.child(i)->getComponentInChildren<engine::ui::Text>(true)->text);
        return out;
    }
    std::vector<std::vector<std::string>> pages(const Menu& m) {
        std::vector<std::vector<std::string>> out;
        for (auto& p : m.levelPanels) out.push_back(numbersOn(*p));
        return out;
    }
    std::vector<std::string> titles(const Menu& m) {
        std::vector<std::string> out;
        for (auto& p : m.levelPanels) out.push_back(m.getSceneName(*p));
        return out;
    }
    // Button names hold the zero-based level index, so index 3 finds the button labelled 4. All
    // pages are searched, hidden ones too, and an unknown index throws, which fails the test.
    static engine::Object& buttonOf(const Menu& m, int index) {
        for (auto& p : m.levelPanels)
            for (size_t i = 0; i < p->childCount(); ++i)
                if (p->child(i)->name() == std::to_string(index)) return *p->child(i);
        throw std::runtime_error("no button");
    }
    // Checks along the way that exactly one page is active, so each use also catches two pages
    // shown together. With none active the result is -1.
    int shownPage(const Menu& m) {
        int shown = -1, count = 0;
        for (size_t i = 0; i < m.levelPanels.size(); ++i)
            if (m.levelPanels[i]->activeSelf()) shown = static_cast<int>(i), ++count;
        EXPECT_EQ(count, 1);
        return shown;
    }
    testing_support::SceneContent files;
};

using Pages = std::vector<std::vector<std::string>>;
using Names = std::vector<std::string>;

TEST_F(LevelSelect, PagesHoldRunsOfOneSceneUpToThePageSize) {
    struct Case {
        Names scenes;
        int perPage;
        Pages pages;
        Names titles;
    } cases[] = {
        {{"A", "A", "B", "B", "B"}, 2, {{"1", "2"}, {"3", "4"}, {"5"}}, {"A", "B", "B"}},
        {{"A", "B", "A"}, 5, {{"1"}, {"2"}, {"3"}}, {"A", "B", "A"}},
        {{"A", "A", "A", "A", "A", "A", "A"}, 3, {{"1", "2", "3"}, {"4", "5", "6"}, {"7"}}, {"A", "A", "A"}},
        {{"A", "A", "B", "C", "C", "C"}, 10, {{"1", "2"}, {"3"}, {"4", "5", "6"}}, {"A", "B", "C"}},
    };
    // A new page begins when the scene changes or the page is full. With two per page, A A B B B
    // gives 1 2, then 3 4, then 5. In A B A the two A levels stay apart, because only neighbours
    // are grouped.
    for (const Case& c : cases) {
        Menu& m = build(c.scenes, c.perPage);
        EXPECT_EQ(pages(m), c.pages);
        EXPECT_EQ(titles(m), c.titles);
        EXPECT_EQ(m.title->text, c.titles[0]);
        EXPECT_EQ(m.levelPanels[0]->name(), "Page 1");
        // Menu and screen are removed, and a frame is run, before the next case builds its own.
        world.destroy(m.object());
        world.destroy(*m.levelSelect());
        frames(1);
    }
}

TEST_F(LevelSelect, OnlyTheFirstLevelAndLevelsWithTheirFlagAreOpen) {
    // The number in the key is the zero-based index, so this opens the third level. The second
    // stays locked: a level's flag does not depend on the one before it.
    engine::prefs().setInt("level2", 1);
    engine::prefs().setInt("level3", 2);  // only exactly 1 unlocks
    Menu& m = build({"A", "A", "A", "A", "A"}, 10);
    for (int i = 0; i < 5; ++i) {
        engine::Object& b = buttonOf(m, i);
        const bool open = i == 0 || i == 2;
        EXPECT_EQ(b.getComponent<engine::ui::Button>()->interactable, open) << i;
        EXPECT_EQ(b.getComponent<engine::ui::Image>()->color, open ? kActive : kDisabled) << i;
        EXPECT_EQ(b.getComponent<engine::ui::Shadow>()->effectDistance, open ? engine::Vec2(3, -3) : engine::Vec2(1, -1));
        EXPECT_EQ(b.findChild("Lock")->activeSelf(), !open) << i;
    }
}

TEST_F(LevelSelect, TheCurrentLevelsPageIsShownFirstWithBothArrows) {
    // Index 4 is the fifth level. With three per page it falls on page 4 / 3 = 1, which holds 4, 5
    // and 6. Ten levels make four pages, so there are neighbours on both sides.
    GLOBAL_VALUE::CurrentLevel(4);
    Menu& m = build(Names(10, "A"), 3);
    EXPECT_EQ(m.levelPanels.size(), 4u);
    EXPECT_EQ(m.page, 1);
    EXPECT_EQ(shownPage(m), 1);
    EXPECT_EQ(numbersOn(*m.levelPanels[1]), (Names{"4", "5", "6"}));
    EXPECT_TRUE(m.leftButton->activeSelf());
    EXPECT_TRUE(m.rightButton->activeSelf());
    EXPECT_FALSE(m.levelSelect()->activeSelf());  // opens only through the campaign button
}

TEST_F(LevelSelect, NoProgressShowsTheFirstPageWithoutTheLeftArrow) {
    Menu& m = build(Names(7, "A"), 3);
    EXPECT_EQ(shownPage(m), 0);
    EXPECT_FALSE(m.leftButton->activeSelf());
    EXPECT_TRUE(m.rightButton->activeSelf());
}

TEST_F(LevelSelect, EveryLevelWonShowsTheFirstPage) {
    // Seven levels end at index 6, so 7 points past the last one. Plain division would give page
    // 2; the menu falls back to the first page instead.
    GLOBAL_VALUE::CurrentLevel(7);
    Menu& m = build(Names(7, "A"), 3);
    EXPECT_EQ(shownPage(m), 0);
    EXPECT_EQ(m.page, 0);
}

TEST_F(LevelSelect, OnePageHidesBothArrows) {
    Menu& m = build({"A", "A"}, 3);
    EXPECT_FALSE(m.leftButton->activeSelf());
    EXPECT_FALSE(m.rightButton->activeSelf());
    // With a single page the counter is left empty and does not read "1 / 1".
    EXPECT_EQ(m.pageNumber->text, "");
}

TEST_F(LevelSelect, ArrowsPageThroughAndStopAtTheEnds) {
    // Makes three pages: two levels of A, one of B, two of C.
    Menu& m = build({"A", "A", "B", "C", "C"}, 2);
    auto* screen = m.levelSelect()->getComponent<engine::anim::Animator>();
    EXPECT_EQ(m.pageNumber->text, "1 / 3");
    m.changePage(1);
    EXPECT_EQ(m.page, 1);
    EXPECT_EQ(shownPage(m), 1);
    EXPECT_EQ(m.title->text, "B");
    EXPECT_EQ(m.pageNumber->text, "2 / 3");
    EXPECT_TRUE(m.leftButton->activeSelf());
    EXPECT_TRUE(m.rightButton->activeSelf());
    // The first page change worked while the screen was still hidden. It is switched on now
    // because the next check needs its animator to run.
    m.levelSelect()->setActive(true);
    frames(1);
    m.changePage(1);
    frames(1);
    EXPECT_TRUE(screen->currentState().isName("Effect"));
    EXPECT_EQ(m.title->text, "C");
    EXPECT_FALSE(m.rightButton->activeSelf());
    m.changePage(1);  // past the end: nothing
    EXPECT_EQ(m.page, 2);
    // Two steps back from page 2 reach page 0 only if the refused step past the end did not count.
    m.changePage(-1);
    m.changePage(-1);
    EXPECT_EQ(m.page, 0);
    EXPECT_EQ(m.title->text, "A");
    EXPECT_FALSE(m.leftButton->activeSelf());
    m.changePage(-1);
    EXPECT_EQ(m.page, 0);
    EXPECT_EQ(shownPage(m), 0);
}

TEST_F(LevelSelect, ClickingALevelFadesStoresItAndLoadsItsScene) {
    // Opens index 3, the fourth level, which would otherwise be locked and ignore the press.
    engine::prefs().setInt("level3", 1);
    Menu& m = build({"A", "A", "B", "C"}, 10);
    m.openCampaign();
    m.changePage(1);
    m.changePage(1);  // level 4 (index 3) is alone on the page of scene C
    buttonOf(m, 3).getComponent<engine::ui::Button>()->press();
    frames(1);
    EXPECT_TRUE(m.transition->currentState().isName("Fade"));
    // The choice is not stored at the press, only by the time the scene has loaded.
    EXPECT_EQ(GLOBAL_VALUE::CurrentLevel(), 0);
    // 25 frames of 0.018 s make 0.45 s and five more make 0.54 s, so the load is pinned between
    // those two, apart from the single frame run before.
    frames(25, 0.018f);
    EXPECT_EQ(engine::scenes::activeName(), "Menu");
    frames(5, 0.018f);
    EXPECT_EQ(GLOBAL_VALUE::CurrentLevel(), 3);
    EXPECT_EQ(engine::scenes::activeName(), "C");
}

TEST_F(LevelSelect, ALockedLevelCannotBeOpened) {
    Menu& m = build({"A", "B"}, 10);
    m.openCampaign();
    m.changePage(1);
    buttonOf(m, 1).getComponent<engine::ui::Button>()->press();
    // Long enough for a delayed load to show as well, not just an immediate one.
    frames(40);
    EXPECT_EQ(engine::scenes::activeName(), "Menu");
    EXPECT_EQ(GLOBAL_VALUE::CurrentLevel(), 0);
}

TEST_F(LevelSelect, EscapeClosesTheScreenOnTopFirst) {
    Menu& m = build({"A"}, 10);
    auto& settings = m.object().addComponent<Settings>();
    settings.settingsMenu = &world.createObject("Settings screen");
    // Every press must report that it closed something; only the last call, with no screen left,
    // returns false.
    auto esc = [&] { EXPECT_TRUE(m.closeTopScreen()); };
    m.openCampaign();
    m.credits->setActive(true);
    settings.openSettingsMenu();
    esc();
    EXPECT_FALSE(settings.settingsMenu->activeSelf());
    // Closing the settings has to leave the clock at normal speed, while the two screens below
    // stay open.
    EXPECT_EQ(world.clock().timeScale, 1.f);
    EXPECT_TRUE(m.credits->activeSelf());
    esc();
    EXPECT_FALSE(m.credits->activeSelf());
    EXPECT_TRUE(m.levelSelect()->activeSelf());
    esc();
    EXPECT_FALSE(m.levelSelect()->activeSelf());
    EXPECT_FALSE(m.closeTopScreen());  // the start panel stays
}

TEST_F(LevelSelect, ARefusedLevelTableLeavesAnEmptyLevelSelect) {
    Menu& m = build({"A", "Nowhere"}, 10);  // a scene that is not in the build
    EXPECT_TRUE(m.levelPanels.empty());
    // The table's own line says why; the menu's follows it in the log only.
    EXPECT_TRUE(logs.containsError("the scene \"Nowhere\" is not in the build list"));
    EXPECT_TRUE(logs.contains("the level table \"Level data\" is missing"));
    EXPECT_FALSE(logs.containsError("the level table \"Level data\" is missing"));
    EXPECT_FALSE(m.levelSelect()->activeSelf());
    EXPECT_FALSE(m.leftButton->activeSelf());
    EXPECT_FALSE(m.rightButton->activeSelf());
    m.openCampaign();
    m.changePage(1);  // nothing to page through
    EXPECT_EQ(m.page, 0);
}

}  // namespace
