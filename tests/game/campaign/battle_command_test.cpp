// `vexhold battle` in this process: a battle's own settings go with that battle and leave
// the level data, which every scene of the run shares, as its file says.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/content/content.h"
#include "engine/core/log.h"
#include "game/battle_command.h"
#include "game/data/LevelData.h"
#include "tests/support/level_data_file.h"

namespace {

// The JSON line a battle prints.
std::string battleLine(const std::vector<std::string>& extra) {
    std::vector<std::string> args = {"--level", "1", "--seed", "1", "--content", VEXHOLD_TEST_CONTENT_DIR};
    args.insert(args.end(), extra.begin(), extra.end());
    testing::internal::CaptureStdout();
    const int rc = Vexhold::runBattleCommand(args, nullptr);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(rc, 0) << out;
    return out;
}

TEST(BattleCommand, TheSpreadSwitchOfOneBattleLeavesTheSharedLevelDataAsAuthored) {
    engine::log::setConsole(false);
    const std::string asAuthored = battleLine({});
    const auto data = Vexhold::LevelData::load();
    ASSERT_TRUE(data);
    ASSERT_TRUE(data->spreadUnits) << "the shipped levels spread their attackers; this test switches that off";

    const std::string off = battleLine({"--spread", "off"});
    EXPECT_NE(off, asAuthored) << "--spread off made no difference to the battle";
    const auto after = Vexhold::LevelData::load();
    ASSERT_TRUE(after);
    EXPECT_TRUE(after->spreadUnits);
    EXPECT_EQ(testing_support::levelDataFields(*after), testing_support::levelDataFieldsFromFile());
    // And the next battle plays as the level data says.
    EXPECT_EQ(battleLine({}), asAuthored);
    engine::log::setConsole(true);
}

}  // namespace
