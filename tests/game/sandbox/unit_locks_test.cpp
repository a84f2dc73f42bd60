// The sandbox unit locks: what each shop code shows, what a press does, the stored
// unlocks and the unlock of the button pressed last.
#include <gtest/gtest.h>

#include "engine/prefs/prefs.h"
#include "game/sandbox/CharacterSelector_SB.h"
#include "game/ui/Ek_Diamond.h"
#include "game/sandbox/Panel_Fly_Controler.h"
#include "tests/game/sandbox/sandbox_world.h"

using namespace Vexhold;
using engine::Object;
using Lock = CharacterSelector_SB::LockStatus;

namespace {

// Builds a sandbox roster with chosen shop codes and stored preferences, presses its buttons and
// checks the lock state, the badges, the panels and what is stored. A press passes through Select,
// which records the button in GLOBAL_VALUE::Select_Unit and then either selects the troop or opens
// the matching unlock panel. The unlock calls act on that recorded index, so a press has to come
// before them. Preferences must be set before the roster is built, since the buttons take their
// lock state from them as they start.
class UnitLocks : public testing_support::SandboxWorld {
protected:
    // Shop codes: free, video, campaign past level 3, 25 diamonds, then free.
    CharacterPlacement_SB& roster() {
        return sandbox(levelData({60, 80, 400, 150, 20, 200, 50, 40}, {0, 999, -3, 25, 0, 0, 0, 0}));
    }
    // Buttons are the panel's children in roster order, so i is also the troop index and must be
    // below the number of buttons.
    CharacterSelector_SB& button(CharacterPlacement_SB& c, size_t i) {
        Object* b = c.characterPanel->child(i);
        EXPECT_NE(b, nullptr);
        return *b->getComponent<CharacterSelector_SB>();
    }
    bool overlay(CharacterSelector_SB& s) { return s.Lock_parent->activeSelf(); }
    bool shown(const engine::Handle<Object>& o) { return o->activeSelf(); }
    // A fly-in panel controller with the three unlock panels.
    Panel_Fly_Controler& panels() {
        Object& o = world.createObject("Fly panels");
        // Inactive while it is being wired, so the component starts with its panels already set.
        o.setActive(false);
        auto& p = o.addComponent<Panel_Fly_Controler>();
        p.Panel_Background = world.createObject("Background", &o);
        p.Panel_CharAds = world.createObject("Ads", &o);
        p.Panel_CharDiamond = world.createObject("Diamond", &o);
        p.Panel_CharLevel = world.createObject("Level", &o);
        p.txtPanel_CharLevel = &world.createObject("Text", p.Panel_CharLevel.get()).addComponent<engine::ui::Text>();
        p.txtPanel_CharDiamond = &world.createObject("Text", p.Panel_CharDiamond.get()).addComponent<engine::ui::Text>();
        // All start hidden, so a panel found active later was opened by the press under test.
        for (auto* h : {&p.Panel_Background, &p.Panel_CharAds, &p.Panel_CharDiamond, &p.Panel_CharLevel})
            (*h)->setActive(false);
        o.setActive(true);
        return p;
    }
};

TEST_F(UnitLocks, EachShopCodeShowsItsOwnBadge) {
    // Level 3 reached is not past level 3, so the button with code -3 stays locked; the next test
    // shows that 4 opens it.
    engine::prefs().setInt("level_max", 3);
    auto& c = roster();
    ASSERT_EQ(c.characterPanel->childCount(), 8u);
    struct Case {
        size_t index;
        Lock lock;
        bool level, video, diamonds;
        const char* badgeText;
    };
    const Case cases[] = {
        {0, Lock::noLock, false, false, false, ""},
        {1, Lock::Lock_Ads, false, true, false, ""},
        {2, Lock::Lock_level, true, false, false, "Level 3"},
        {3, Lock::Lock_Diamonds, false, false, true, "25"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.index);
        CharacterSelector_SB& s = button(c, k.index);
        EXPECT_EQ(s.object().name(), std::to_string(k.index));
        EXPECT_EQ(s.lockStatus, k.lock);
        EXPECT_EQ(overlay(s), k.lock != Lock::noLock);
        EXPECT_EQ(shown(s.Lock_Level), k.level);
        EXPECT_EQ(shown(s.Lock_Ads), k.video);
        EXPECT_EQ(shown(s.Lock_Diamonds), k.diamonds);
        // Text is compared only for the two badges that carry some; the video badge has none to
        // check.
        if (k.level) {
            EXPECT_EQ(s.txtLock_Level->text, k.badgeText);
        }
        if (k.diamonds) {
            EXPECT_EQ(s.txtLock_Diamonds->text, k.badgeText);
        }
    }
    // Showing a lock must not store an unlock for the button.
    EXPECT_EQ(engine::prefs().kindOf("bought2"), "");
}

TEST_F(UnitLocks, CampaignProgressPastTheLevelUnlocksForGood) {
    engine::prefs().setInt("level_max", 4);
    auto& c = roster();
    EXPECT_EQ(button(c, 2).lockStatus, Lock::noLock);
    EXPECT_FALSE(overlay(button(c, 2)));
    // The unlock is stored under "bought" and the button's index, so it no longer depends on
    // level_max.
    EXPECT_EQ(engine::prefs().getInt("bought2", 0), 1);
}

TEST_F(UnitLocks, OnlyAStoredOneCountsAsBought) {
    engine::prefs().setInt("bought1", 1);
    // A value other than 1 does not count, so button 3 keeps its diamond lock although the key
    // exists.
    engine::prefs().setInt("bought3", 2);
    auto& c = roster();
    EXPECT_EQ(button(c, 1).lockStatus, Lock::noLock);
    EXPECT_FALSE(overlay(button(c, 1)));
    EXPECT_EQ(button(c, 3).lockStatus, Lock::Lock_Diamonds);
    EXPECT_TRUE(overlay(button(c, 3)));
}

TEST_F(UnitLocks, ALockedButtonOpensItsPanelAndKeepsTheSelection) {
    engine::prefs().setInt("level_max", 3);
    auto& p = panels();
    auto& c = roster();
    c.selectTroop(4);
    button(c, 2).Select();
    EXPECT_EQ(GLOBAL_VALUE::Select_Unit(), 2);
    EXPECT_EQ(c.selected, 4);
    EXPECT_TRUE(p.Panel_Background->activeSelf());
    EXPECT_TRUE(p.Panel_CharLevel->activeSelf());
    EXPECT_EQ(p.txtPanel_CharLevel->text, "Level 3");
    button(c, 3).Select();
    EXPECT_TRUE(p.Panel_CharDiamond->activeSelf());
    EXPECT_EQ(p.txtPanel_CharDiamond->text, "25");
    button(c, 1).Select();
    EXPECT_TRUE(p.Panel_CharAds->activeSelf());
    EXPECT_EQ(c.selected, 4);
    button(c, 5).Select();  // free: selects
    EXPECT_EQ(c.selected, 5);
    EXPECT_EQ(GLOBAL_VALUE::Select_Unit(), 5);
}

TEST_F(UnitLocks, TheUnlockEntryFreesTheButtonPressedLastWithoutSelectingIt) {
    auto& c = roster();
    panels();
    c.selectTroop(4);
    // This press makes 3 the index that the unlock below works on; the selection stays at 4.
    button(c, 3).Select();
    c.Unlock_Selected_ButtonCharacter();
    EXPECT_FALSE(overlay(button(c, 3)));
    EXPECT_EQ(button(c, 3).lockStatus, Lock::noLock);
    EXPECT_EQ(engine::prefs().getInt("bought3", 0), 1);
    // Unlocking frees the button but leaves the choice to the player, who needs another press to
    // select it.
    EXPECT_EQ(c.selected, 4);
    button(c, 3).Select();
    EXPECT_EQ(c.selected, 3);
}

TEST_F(UnitLocks, AnUnlockOfAButtonThatIsNotThereChangesNothing) {
    auto& c = roster();
    GLOBAL_VALUE::Select_Unit() = 40;
    c.Unlock_Selected_ButtonCharacter();
    EXPECT_EQ(engine::prefs().kindOf("bought40"), "");
    EXPECT_TRUE(logs.contains("no unit button 40"));
}

TEST_F(UnitLocks, DiamondUnlockPaysFromTheStoreOrRefuses) {
    struct Case {
        int stored;  // -1: empty store (reads as 10)
        int price;
        bool unlocked;
        int left;
    };
    // 30 pays 25 and leaves 5, while 24 is one short and stays whole. The empty store counts as
    // 10, so a price of 10 is just met and leaves 0, and 11 is refused.
    const Case cases[] = {{30, 25, true, 5}, {24, 25, false, 24}, {-1, 10, true, 0}, {-1, 11, false, 10}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.price);
        // Also removes the "bought3" key of an earlier case, which would make the button free
        // before it is pressed.
        engine::prefs().deleteAll();
        if (k.stored >= 0) engine::prefs().setInt("diamond", k.stored);
        auto& c = sandbox(levelData({60, 80, 400, 150, 20, 200, 50, 40}, {0, 999, -3, k.price, 0, 0, 0, 0}));
        auto& p = panels();
        button(c, 3).Select();
        p.btnCharDiamond_unlock();
        EXPECT_EQ(button(c, 3).lockStatus == Lock::noLock, k.unlocked);
        EXPECT_EQ(GLOBAL_VALUE::Diamond(), k.left);
        // Each case builds a whole scene, so the old one is destroyed and given a frame to go
        // before the next controller and panels appear.
        for (auto& r : world.roots()) world.destroy(*r);
        frames(1);
    }
}

TEST_F(UnitLocks, TheDiamondCounterShowsAnUnlockAndNeverWritesBackTheOldCount) {
    engine::prefs().setInt("diamond", 30);
    auto& c = roster();
    Object& o = world.createObject("Diamonds");
    auto& counter = o.addComponent<Ek_Diamond>();
    counter.txtDiamond = &world.createObject("Label", &o).addComponent<engine::ui::Text>();
    auto& p = panels();
    // The counter gets a frame to start and show the stored 30.
    frames(1);
    ASSERT_EQ(counter.txtDiamond->text, ": 30");
    button(c, 3).Select();
    p.btnCharDiamond_unlock();
    // No frame runs between the payment and this check, so the label has to change within the
    // unlock call itself.
    EXPECT_EQ(counter.txtDiamond->text, ": 5");
    // The store holds 5 by now, so 10 more make 15. Adding to the 30 read at the start would write
    // 40 and undo the purchase.
    counter.Add_Diamond(10);  // a later payment adds to what the store holds
    EXPECT_EQ(engine::prefs().getInt("diamond", 0), 15);
}

}  // namespace
