// The sandbox roster: every Knight-side template paired with the Enemy-side one of the
// same index, whatever the campaign level, and never a read past either list.
#include <gtest/gtest.h>

#include <fstream>

#include "tests/game/sandbox/sandbox_world.h"
#include "tests/support/temp_dir.h"

using namespace Vexhold;

namespace {

// Builds the sandbox roster from content folders that each test writes itself, so the number of
// templates on either side is free to choose. folders() must come before controller(), because it
// points the content root at the temporary directory from which the roster is read. That root is
// global, so the destructor returns it to the shared test content, and does so before the `dir`
// member is destroyed.
class SandboxRoster : public testing_support::SandboxWorld {
protected:
    ~SandboxRoster() override { engine::content().setRoot(VEXHOLD_TEST_CONTENT_DIR); }
    // A content folder with these templates in "Knights" and "Enemies".
    void folders(const std::vector<std::string>& knights, const std::vector<std::string>& enemies) {
        auto write = [&](const std::string& folder, const std::string& name, const char* tag) {
            std::filesystem::create_directories(dir.path / "resources" / folder);
            // The stream is a temporary that closes at the end of the statement, so the file is
            // complete before the root changes.
            std::ofstream(dir.path / "resources" / folder / (name + ".json"))
                << R"({"type": "Template", "tag": ")" << tag << R"("})";
        };
        for (auto& k : knights) write("Knights", k, "Knight");
        for (auto& e : enemies) write("Enemies", e, "Enemy");
        engine::content().setRoot(dir.str());
    }
    CharacterPlacement_SB& controller(std::shared_ptr<LevelData> data) {
        engine::Object& o = world.createObject("Sandbox");
        auto& c = o.addComponent<CharacterPlacement_SB>();
        // Set before the first frame, since the roster is filled from it during the two frames
        // below.
        c.levelData = std::move(data);
        frames(2);
        return c;
    }
    testing_support::TempDir dir;
};

TEST_F(SandboxRoster, RowsPairTheTemplatesOfOneIndexWithTheirCostAndCode) {
    folders({"A", "B", "C"}, {"X", "Y", "Z"});
    auto& c = controller(levelData({10, 20, 30}, {0, 999, -2}));
    ASSERT_EQ(c.TroopSBs.size(), 3u);
    EXPECT_EQ(c.TroopSBs[1].deployableKnights->name(), "B");
    EXPECT_EQ(c.TroopSBs[1].deployableEnemies->name(), "Y");
    EXPECT_EQ(c.TroopSBs[2].troopCosts, 30);
    EXPECT_EQ(c.TroopSBs[1].shopCosts, 999);
    EXPECT_EQ(c.TroopSBs[2].shopCosts, -2);
}

// The roster's length follows the Knights folder: three rows, of which only the first has an
// enemy. Index 2 lies past both cost lists, so its costs read 0. The mismatch is logged as an
// error, but the roster is still built.
TEST_F(SandboxRoster, FewerEnemiesLeaveTheLastRowsWithoutAnEnemySide) {
    folders({"A", "B", "C"}, {"X"});
    auto& c = controller(levelData({10, 20}, {0}));
    ASSERT_EQ(c.TroopSBs.size(), 3u);
    EXPECT_EQ(c.TroopSBs[0].deployableEnemies->name(), "X");
    EXPECT_FALSE(c.TroopSBs[1].deployableEnemies);
    EXPECT_FALSE(c.TroopSBs[2].deployableEnemies);
    EXPECT_EQ(c.TroopSBs[2].troopCosts, 0);  // a short cost list reads no further
    EXPECT_EQ(c.TroopSBs[2].shopCosts, 0);
    EXPECT_TRUE(logs.containsError("Enemies: 1 templates for 3 in Knights"));
}

}  // namespace
