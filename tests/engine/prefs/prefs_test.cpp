// The preference store: defaults, durability, damaged and locked files.
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <vector>

#include "engine/core/log.h"
#include "engine/prefs/prefs.h"
#include "tests/support/quiet_store_test.h"
#include "tests/support/temp_dir.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

class PrefsTest : public testing_support::QuietStoreTest {};

// Reading with a default must not create the key: hasKey("level") is still false after
// getInt("level", 0) has answered.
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
        // The inner scope destroys p before q opens the folder, so what q reads has to come from
        // disk.
        Prefs p;
        ASSERT_TRUE(p.open(dir.str()));
        p.setInt("level", 7);
        // Quotes and a semicolon would break a statement that had the value pasted into its text.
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
        // The child leaves by _exit or a signal, never by return, so it doesn't run the rest of
        // the test program or remove the parent's folder. A failed open ends with code 3, which
        // the WIFSIGNALED check tells apart from the kill.
        Prefs p;
        if (!p.open(dir.str())) _exit(3);
        p.setInt("diamonds", 1234);
        raise(SIGKILL);  // no destructors, no clean close
        _exit(4);
    }
    int status = 0;
    // Waiting here means the child is gone, and its file locks with it, before the parent opens
    // the store.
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
        // These bytes lack the SQLite file header, so the file can't be read as a database at all.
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

// A store whose key index page is overwritten still reads, but no write would ever succeed.
void damageKeyIndex(const fs::path& file) {
    // ASSERT macros need a void function, and a failure here leaves only this helper, not the
    // calling test.
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    sqlite3_stmt* st = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(db, "SELECT rootpage FROM sqlite_master WHERE type = 'index'", -1, &st, nullptr), SQLITE_OK);
    ASSERT_EQ(sqlite3_step(st), SQLITE_ROW);
    const int page = sqlite3_column_int(st, 0);
    sqlite3_finalize(st);
    sqlite3_close(db);
    // Opening with in and out together keeps the rest of the file; out alone would empty it.
    std::fstream f(file, std::ios::in | std::ios::out | std::ios::binary);
    // SQLite numbers pages from 1, so with 4096-byte pages, page 3 starts at (3 - 1) * 4096 =
    // 8192. Page 1 holds the file header and is never an index root, so the file still looks like
    // a database.
    f.seekp(static_cast<std::streamoff>(page - 1) * 4096);
    f << std::string(4096, '\x5a');
}

std::vector<fs::path> asideFiles(const fs::path& dir) {
    std::vector<fs::path> out;
    for (auto& e : fs::directory_iterator(dir)) {
        const std::string name = e.path().filename().string();
        // A rollback journal moved along with its store would otherwise count as a second damaged
        // store.
        if (name.find("prefs.sqlite.corrupt-") == 0 && name.find("-journal") == std::string::npos) out.push_back(e.path());
    }
    return out;
}

void fillStore(const std::string& dir, int keys) {
    Prefs p;
    ASSERT_TRUE(p.open(dir));
    for (int i = 0; i < keys; ++i) p.setInt("unlocked_" + std::to_string(i), i);
}

TEST_F(PrefsTest, PartlyDamagedStoreIsCaughtOnOpenMovedAsideAndStartsOnDefaults) {
    fillStore(dir.str(), 300);
    damageKeyIndex(dir.path / "prefs.sqlite");
    Prefs p;
    ASSERT_TRUE(p.open(dir.str()));
    EXPECT_FALSE(p.hasKey("unlocked_5"));
    EXPECT_TRUE(p.setInt("level", 4)) << "writes go to a sound store";
    EXPECT_EQ(logs.count("is damaged"), 1u);
    EXPECT_EQ(logs.count("Preference store"), 1u) << "one line only";
    EXPECT_EQ(asideFiles(dir.path).size(), 1u);
    // Reopening shows that the replacement store reached the disk and is not itself taken for
    // damaged.
    p.close();
    Prefs again;
    ASSERT_TRUE(again.open(dir.str()));
    EXPECT_EQ(again.getInt("level"), 4);
}

TEST_F(PrefsTest, DamageTwiceInOneSecondKeepsBothAsideFiles) {
    for (int round = 0; round < 3; ++round) {
        // The temporary stream closes at the end of this statement, so the bytes are written
        // before open looks at them. It also overwrites the fresh store left by the previous
        // round.
        std::ofstream(dir.path / "prefs.sqlite", std::ios::binary) << std::string(4096, static_cast<char>('a' + round));
        Prefs p;
        ASSERT_TRUE(p.open(dir.str()));
    }
    const auto aside = asideFiles(dir.path);
    ASSERT_EQ(aside.size(), 3u);
    std::vector<char> firstBytes;
    for (auto& f : aside) firstBytes.push_back(static_cast<char>(std::ifstream(f, std::ios::binary).get()));
    // Directory order is unspecified, so the first bytes are sorted before being compared with
    // "abc".
    std::sort(firstBytes.begin(), firstBytes.end());
    EXPECT_EQ(std::string(firstBytes.begin(), firstBytes.end()), "abc") << "no aside file replaced another";
}

// An immutable folder refuses the move even to root.
bool setImmutable(const fs::path& dir, bool on) {
    const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY);
    if (fd < 0) return false;
    int flags = 0;
    bool ok = ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
    if (ok) {
        // Only the immutable bit changes; the folder's other flags are written back as they were
        // read.
        flags = on ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
        ok = ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
    }
    ::close(fd);
    return ok;
}

TEST_F(PrefsTest, DamagedStoreThatCannotBeMovedAsideSaysOnlyThat) {
    std::ofstream(dir.path / "prefs.sqlite", std::ios::binary) << std::string(4096, 'x');
    std::ofstream(dir.path / FolderLock::kFileName);  // left by an earlier game, as every folder in use has one
    if (!setImmutable(dir.path, true)) GTEST_SKIP() << "this file system cannot make a folder immutable here";
    Prefs p;
    const bool opened = p.open(dir.str());
    setImmutable(dir.path, false);
    EXPECT_FALSE(opened);
    ASSERT_EQ(logs.count("Preference store"), 1u);
    EXPECT_TRUE(logs.containsError("cannot be moved aside"));
    EXPECT_EQ(logs.count("moved aside to"), 0u) << "it was not moved";
    EXPECT_EQ(fs::file_size(dir.path / "prefs.sqlite"), 4096u);
    p.setInt("level", 2);
    EXPECT_EQ(p.getInt("level"), 2) << "the run goes on in memory";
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
    EXPECT_TRUE(logs.containsError("locked by another program"));
    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    EXPECT_TRUE(p.setInt("level", 3));
}

}  // namespace
