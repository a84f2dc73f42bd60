// The data folder around the store: one game at a time, the player's own modes, writes
// that fail said once, an empty store file taken for damage, the standard folder.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>

#include "engine/core/log.h"
#include "engine/prefs/prefs.h"
#include "tests/support/quiet_store_test.h"
#include "tests/support/temp_dir.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

class PrefsFolderTest : public testing_support::QuietStoreTest {};

unsigned modeOf(const fs::path& p) {
    struct stat st {};
    EXPECT_EQ(::lstat(p.c_str(), &st), 0) << p;
    return st.st_mode & 0777;
}

struct Umask {
    mode_t old;
    explicit Umask(mode_t m) : old(::umask(m)) {}
    ~Umask() { ::umask(old); }
};

struct Env {
    std::string name;
    std::optional<std::string> old;
    Env(std::string n, const char* value) : name(std::move(n)) {
        if (const char* v = std::getenv(name.c_str())) old = v;
        if (value)
            ::setenv(name.c_str(), value, 1);
        else
            ::unsetenv(name.c_str());
    }
    ~Env() {
        if (old)
            ::setenv(name.c_str(), old->c_str(), 1);
        else
            ::unsetenv(name.c_str());
    }
};

TEST_F(PrefsFolderTest, ASecondGameOnTheFolderIsRefusedUntilTheFirstCloses) {
    Prefs first, second;
    ASSERT_TRUE(first.open(dir.str()));
    ASSERT_TRUE(first.setInt("diamond", 990));
    EXPECT_FALSE(second.open(dir.str()));
    EXPECT_EQ(logs.count("Data folder"), 1u);
    EXPECT_TRUE(logs.containsError("is in use by another running game"));
    EXPECT_FALSE(second.isOpen());
    EXPECT_TRUE(first.setInt("diamond", 980)) << "the first game keeps its folder";
    first.close();
    ASSERT_TRUE(second.open(dir.str()));
    EXPECT_EQ(second.getInt("diamond"), 980);
}

TEST_F(PrefsFolderTest, WritesThatCannotBeStoredAreSaidOnceAndRemembered) {
    Prefs p;
    p.setLockWait(20);
    ASSERT_TRUE(p.open(dir.str()));
    ASSERT_TRUE(p.setInt("diamond", 5));
    EXPECT_FALSE(p.lostWrites());
    // Another program holds the write lock; reading stays possible.
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open((dir.path / "prefs.sqlite").c_str(), &other), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    EXPECT_FALSE(p.setInt("diamond", 6));
    EXPECT_FALSE(p.setString("name", "x"));
    EXPECT_FALSE(p.deleteKey("diamond"));
    EXPECT_FALSE(p.deleteAll());
    EXPECT_TRUE(p.lostWrites());
    EXPECT_EQ(logs.count("Preference store"), 1u) << "said at the first lost write only";
    EXPECT_TRUE(logs.containsError("\"diamond\" was not saved (the store is locked by another program)"));
    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    EXPECT_TRUE(p.setInt("diamond", 7));
    EXPECT_TRUE(p.lostWrites()) << "the earlier writes stay lost";
    p.close();
    ASSERT_TRUE(p.open(dir.str()));
    EXPECT_FALSE(p.lostWrites());
    EXPECT_EQ(p.getInt("diamond"), 7);
}

TEST_F(PrefsFolderTest, AnEmptyStoreFileIsMovedAsideOnceLikeAnyDamagedOne) {
    std::ofstream(dir.path / "prefs.sqlite").close();
    Prefs p;
    ASSERT_TRUE(p.open(dir.str()));
    EXPECT_EQ(logs.count("Preference store"), 1u);
    EXPECT_TRUE(logs.containsError("is damaged (the file is empty); moved aside to"));
    int aside = 0;
    for (auto& e : fs::directory_iterator(dir.path)) aside += e.path().filename().string().rfind("prefs.sqlite.corrupt-", 0) == 0;
    EXPECT_EQ(aside, 1);
    EXPECT_GT(fs::file_size(dir.path / "prefs.sqlite"), 0u) << "a whole new store in its place";
    EXPECT_TRUE(p.setInt("level", 1));
}

TEST_F(PrefsFolderTest, AStoreLeftHalfMadeByAGameThatDiedIsNotTakenForTheStore) {
    // What a game killed while it made a new store leaves: never the store's own name.
    std::ofstream(dir.path / "prefs.sqlite.new") << "half";
    std::ofstream(dir.path / "prefs.sqlite.new-journal") << "half";
    Prefs p;
    ASSERT_TRUE(p.open(dir.str()));
    EXPECT_EQ(logs.count("Preference store"), 0u);
    EXPECT_FALSE(fs::exists(dir.path / "prefs.sqlite.new"));
    EXPECT_FALSE(fs::exists(dir.path / "prefs.sqlite.new-journal"));
    EXPECT_TRUE(p.setInt("level", 1));
}

TEST_F(PrefsFolderTest, ThePlayersFilesAreTheirsAloneWhateverTheUmask) {
    const Umask none(0);
    const fs::path data = dir.path / "share" / "vexhold";
    fs::create_directories(dir.path / "old");
    std::ofstream(dir.path / "old" / "prefs.sqlite") << std::string(4096, 'x');
    ASSERT_EQ(modeOf(dir.path / "old" / "prefs.sqlite"), 0666u);

    Prefs p;
    ASSERT_TRUE(p.open(data.string()));
    ASSERT_TRUE(p.setInt("level", 1));
    EXPECT_EQ(modeOf(dir.path / "share"), 0700u);
    EXPECT_EQ(modeOf(data), 0700u);
    EXPECT_EQ(modeOf(data / "prefs.sqlite"), 0600u);
    EXPECT_EQ(modeOf(data / FolderLock::kFileName), 0600u);
    // The journal exists while a write is under way.
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open((data / "prefs.sqlite").c_str(), &other), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE; DELETE FROM prefs", nullptr, nullptr, nullptr), SQLITE_OK);
    EXPECT_EQ(modeOf(data / "prefs.sqlite-journal"), 0600u);
    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    p.close();

    // A damaged store made readable by all keeps the player's data private once aside.
    ASSERT_TRUE(p.open((dir.path / "old").string()));
    for (auto& e : fs::directory_iterator(dir.path / "old")) EXPECT_EQ(modeOf(e.path()), 0600u) << e.path();
}

TEST(PrefsDefaultDir, FollowsTheXdgRules) {
    struct Case {
        const char* xdg;
        const char* home;
        std::string want;
    };
    const Case cases[] = {
        {"/srv/data", "/home/a", "/srv/data/vexhold"},
        {"relative/data", "/home/a", "/home/a/.local/share/vexhold"},  // a relative path is ignored
        {"", "/home/a", "/home/a/.local/share/vexhold"},
        {nullptr, "/home/a", "/home/a/.local/share/vexhold"},
    };
    for (const Case& c : cases) {
        const Env xdg("XDG_DATA_HOME", c.xdg), home("HOME", c.home);
        EXPECT_EQ(Prefs::defaultDir(), c.want) << (c.xdg ? c.xdg : "(unset)");
    }
}

}  // namespace
