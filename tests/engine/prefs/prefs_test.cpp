// The preference store: defaults, durability, damaged and locked files.
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "engine/core/log.h"
#include "engine/prefs/prefs.h"
#include "tests/support/temp_dir.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

class PrefsTest : public ::testing::Test {
protected:
    PrefsTest() { log::setConsole(false); }
    ~PrefsTest() override { log::setConsole(true); }
    testing_support::TempDir dir;
    log::Capture logs;
};

TEST_F(PrefsTest, AbsentKeysReadAsDefaultsAndTypesAreKept) {
    Prefs p;
    ASSERT_TRUE(p.open(dir.str()));
    EXPECT_EQ(p.getInt("level", 0), 0);
    EXPECT_EQ(p.getInt("diamonds", 25), 25);
    EXPECT_FALSE(p.hasKey("level"));
    p.setInt("level", 4);
    p.setFloat("volume", 0.5f);
    p.setString("name", "Red");
    EXPECT_EQ(p.getInt("level"), 4);
    EXPECT_FLOAT_EQ(p.getFloat("volume"), 0.5f);
    EXPECT_EQ(p.getInt("volume", -1), -1);  // a float key is not an int
    EXPECT_EQ(p.getString("name"), "Red");
    p.deleteAll();
    EXPECT_FALSE(p.hasKey("level"));
    EXPECT_EQ(p.getInt("level", 9), 9);
}

TEST_F(PrefsTest, ValuesSurviveReopen) {
    {
        Prefs p;
        ASSERT_TRUE(p.open(dir.str()));
        p.setInt("level", 7);
        p.setString("code", "it's \"quoted\"; DROP TABLE prefs;");
    }
    Prefs q;
    ASSERT_TRUE(q.open(dir.str()));
    EXPECT_EQ(q.getInt("level"), 7);
    EXPECT_EQ(q.getString("code"), "it's \"quoted\"; DROP TABLE prefs;");
}

TEST_F(PrefsTest, WriteSurvivesProcessKilledRightAfter) {
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        Prefs p;
        if (!p.open(dir.str())) _exit(3);
        p.setInt("diamonds", 1234);
        raise(SIGKILL);  // no destructors, no clean close
        _exit(4);
    }
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status));
    EXPECT_EQ(WTERMSIG(status), SIGKILL);
    Prefs p;
    ASSERT_TRUE(p.open(dir.str()));
    EXPECT_EQ(p.getInt("diamonds"), 1234);
}

TEST_F(PrefsTest, DamagedFileIsMovedAsideAndStoreStartsEmpty) {
    const fs::path file = dir.path / "prefs.sqlite";
    {
        std::ofstream out(file, std::ios::binary);
        out << std::string(4096, 'x');
    }
    Prefs p;
    ASSERT_TRUE(p.open(dir.str()));
    EXPECT_FALSE(p.hasKey("level"));
    EXPECT_TRUE(p.setInt("level", 2));
    int aside = 0;
    for (auto& e : fs::directory_iterator(dir.path))
        if (e.path().filename().string().find("prefs.sqlite.corrupt-") == 0) {
            ++aside;
            EXPECT_EQ(fs::file_size(e.path()), 4096u);  // kept, not deleted
        }
    EXPECT_EQ(aside, 1);
    EXPECT_EQ(logs.count("is damaged"), 1u);
}

TEST_F(PrefsTest, LockedStoreReportsWithoutCrashing) {
    Prefs p;
    p.setLockWait(50);
    ASSERT_TRUE(p.open(dir.str()));
    p.setInt("level", 1);
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open((dir.path / "prefs.sqlite").c_str(), &other), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
    EXPECT_FALSE(p.setInt("level", 2));
    EXPECT_EQ(p.getInt("level"), 2);  // still holds for this run
    EXPECT_TRUE(logs.containsError("locked by another running game"));
    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    EXPECT_TRUE(p.setInt("level", 3));
}

}  // namespace
