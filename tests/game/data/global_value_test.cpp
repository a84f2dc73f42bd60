// The progress keys and their defaults.
#include <gtest/gtest.h>

#include "engine/core/world.h"
#include "engine/prefs/prefs.h"
#include "game/data/GLOBAL_VALUE.h"
#include "tests/support/temp_prefs.h"

using namespace Vexhold;
using engine::prefs;

namespace {

class Progress : public ::testing::Test {
protected:
    testing_support::TempPrefs store;
    engine::World world;  // the game-wide amounts, such as the sandbox coins' default, are its
};

TEST_F(Progress, EmptyStoreReadsTheDefaults) {
    EXPECT_EQ(GLOBAL_VALUE::Diamond(), 10);
    EXPECT_EQ(prefs().getInt("diamond", 0), 10);  // the first read stores the starting 10
    EXPECT_EQ(GLOBAL_VALUE::CurrentLevel(), 0);
    EXPECT_EQ(GLOBAL_VALUE::LevelReached(), 0);
    EXPECT_EQ(GLOBAL_VALUE::coins_SB(), 460);
    EXPECT_EQ(GLOBAL_VALUE::ChooseReward(), 1);
    EXPECT_EQ(GLOBAL_VALUE::PickedUnit(), 1);
    EXPECT_FALSE(GLOBAL_VALUE::DontShowTutorialAgain());
    EXPECT_FALSE(GLOBAL_VALUE::isBought("btnKnight 3"));
}

TEST_F(Progress, EachValueWritesItsOwnKey) {
    struct Case {
        const char* key;
        void (*write)(int);
        int (*read)();
    };
    // The types of the two pointers pick the overload: the same name gives the setter for `write`
    // and the getter for `read`.
    const Case cases[] = {
        {"diamond", GLOBAL_VALUE::Diamond, GLOBAL_VALUE::Diamond},
        {"level", GLOBAL_VALUE::CurrentLevel, GLOBAL_VALUE::CurrentLevel},
        {"level_max", GLOBAL_VALUE::LevelReached, GLOBAL_VALUE::LevelReached},
        {"coins_SB", GLOBAL_VALUE::coins_SB, GLOBAL_VALUE::coins_SB},
        {"ChooseReward", GLOBAL_VALUE::ChooseReward, GLOBAL_VALUE::ChooseReward},
        {"PickedUnit", GLOBAL_VALUE::PickedUnit, GLOBAL_VALUE::PickedUnit},
    };
    // Each key gets a number of its own, 40 for "diamond" up to 45 for "PickedUnit", so a value
    // left by an earlier row cannot pass for this one's.
    int value = 40;
    for (const Case& c : cases) {
        c.write(value);
        EXPECT_EQ(prefs().getInt(c.key, -1), value) << c.key;
        EXPECT_EQ(c.read(), value) << c.key;
        ++value;
    }
}

// The level number is appended without padding or separator: 12 gives "level12". The bare "level"
// must stay absent because it holds the current level.
TEST_F(Progress, UnlockLevelWritesOnlyItsDecimalKey) {
    GLOBAL_VALUE::UnlockLevel(12);
    EXPECT_EQ(prefs().getInt("level12", 0), 1);
    EXPECT_FALSE(prefs().hasKey("level"));
    EXPECT_FALSE(prefs().hasKey("level012"));
    EXPECT_FALSE(prefs().hasKey("level_12"));
}

TEST_F(Progress, ANegativeStoredLevelReadsAsTheFirstLevel) {
    for (int stored : {-1, -3, -2147483647 - 1}) {
        prefs().setInt("level", stored);
        EXPECT_EQ(GLOBAL_VALUE::CurrentLevel(), 0) << stored;
    }
}

// A stored 2 must read as false, so the flags compare with 1 and do not test for non-zero.
TEST_F(Progress, FlagsAreTrueOnlyForExactlyOne) {
    prefs().setInt("DontShowTutorialAgain", 2);
    prefs().setInt("boughtArcher", 2);
    EXPECT_FALSE(GLOBAL_VALUE::DontShowTutorialAgain());
    EXPECT_FALSE(GLOBAL_VALUE::isBought("Archer"));
    GLOBAL_VALUE::DontShowTutorialAgain(true);
    GLOBAL_VALUE::Bought("Archer");
    EXPECT_TRUE(GLOBAL_VALUE::DontShowTutorialAgain());
    EXPECT_TRUE(GLOBAL_VALUE::isBought("Archer"));
    EXPECT_EQ(prefs().getInt("boughtArcher"), 1);
    GLOBAL_VALUE::DontShowTutorialAgain(false);
    // The -1 default tells a stored 0 from a removed key.
    EXPECT_EQ(prefs().getInt("DontShowTutorialAgain", -1), 0);
}

TEST_F(Progress, SandboxCoinsDefaultFollowsTheWorldsAmountUntilStored) {
    GLOBAL_VALUE::coins_SB_Default() = 900;
    EXPECT_EQ(GLOBAL_VALUE::coins_SB(), 900);
    GLOBAL_VALUE::coins_SB(0);
    EXPECT_EQ(GLOBAL_VALUE::coins_SB(), 0);  // a stored 0 is not the default
}

TEST_F(Progress, ValuesLiveInTheStoreNotInTheProgram) {
    GLOBAL_VALUE::Diamond(77);
    prefs().close();
    EXPECT_EQ(GLOBAL_VALUE::Diamond(), 10);  // nothing cached
    // Opening the same directory again must bring back 77, which shows that the value reached the
    // disk.
    prefs().open(store.dir.str());
    EXPECT_EQ(GLOBAL_VALUE::Diamond(), 77);
    prefs().deleteAll();
    EXPECT_EQ(GLOBAL_VALUE::Diamond(), 10);
}

}  // namespace
