// The level data against the unit folders it is read with by position.
#include <gtest/gtest.h>

#include "game/data/LevelData.h"
#include "game/data/LevelDataCheck.h"
#include "tests/support/battle_world.h"

using namespace Vexhold;

namespace {

// Asks checkLevelDataAgainstFolders for its report on the loaded level data, where an empty string
// means that nothing was found. The mismatch cases change copies, since `data` points to const, so
// each starts from the good lists and spoils just one of them.
class LevelDataCheck : public testing_support::BattleWorld {
protected:
    LevelDataCheck() { data = LevelData::load(); }
    std::shared_ptr<const LevelData> data;
};

TEST_F(LevelDataCheck, TheShippedLevelDataMatchesItsFolders) {
    ASSERT_TRUE(data);
    EXPECT_EQ(checkLevelDataAgainstFolders(*data), "");
}

TEST_F(LevelDataCheck, ListsOfAnotherLengthThanTheFolderAreNamed) {
    ASSERT_TRUE(data);
    LevelData shortCosts = *data;
    shortCosts.list_knightCosts.pop_back();
    EXPECT_NE(checkLevelDataAgainstFolders(shortCosts).find("list_knightCosts (Knights folder) has 7 entries for 8 templates"),
              std::string::npos);
    LevelData extraSwitch = *data;
    // The report counts levels from one, so index 4 appears as level 5.
    extraSwitch.levels[4].list_knightEnable.push_back(true);
    EXPECT_NE(checkLevelDataAgainstFolders(extraSwitch).find("level 5's list_knightEnable has 9 entries"), std::string::npos);
    LevelData enemyCosts = *data;
    // An empty list must be reported too, not taken as one that needs no check.
    enemyCosts.list_enemyCosts.clear();
    EXPECT_NE(checkLevelDataAgainstFolders(enemyCosts).find("list_enemyCosts"), std::string::npos);
}

}  // namespace
