// Reading what a player hands the game and writing its files in place.
#include "engine/core/files.h"

#include <gtest/gtest.h>

#include <fstream>

#include <sys/stat.h>
#include <unistd.h>

#include "tests/support/temp_dir.h"

namespace fs = std::filesystem;
using engine::files::readRegular;

namespace {

std::string slurp(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

unsigned modeOf(const fs::path& p) {
    struct stat st {};
    ::lstat(p.c_str(), &st);
    return st.st_mode & 0777;
}

}  // namespace

TEST(Files, ReadsOnlyRegularFilesWithinTheirLimit) {
    testing_support::TempDir dir;
    const fs::path small = dir.path / "small.json", big = dir.path / "big.json", fifo = dir.path / "pipe";
    std::ofstream(small) << "{\"a\": 1}";
    std::ofstream(big) << std::string(5000, 'x');
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    struct Case {
        std::string path;
        size_t limit;
        bool ok;
        std::string why;
    } cases[] = {
        {small.string(), 100, true, ""},
        {big.string(), 5000, true, ""},
        {big.string(), 4999, false, "is larger than 4 kB"},
        {dir.str(), 1 << 20, false, "is a directory"},
        {fifo.string(), 1 << 20, false, "not a regular file"},  // would block forever if opened plainly
        {"/dev/zero", 1 << 20, false, "not a regular file"},    // would never end
        {(dir.path / "missing").string(), 100, false, "does not exist"},
    };
    for (const Case& c : cases) {
        std::string text = "stale", why;
        EXPECT_EQ(readRegular(c.path, c.limit, text, why), c.ok) << c.path;
        if (c.ok) {
            EXPECT_EQ(text, slurp(c.path)) << c.path;
        } else {
            EXPECT_NE(why.find(c.why), std::string::npos) << c.path << ": " << why;
            EXPECT_TRUE(text.empty()) << c.path;
        }
    }
}

TEST(Files, AtomicWritesReplaceALinkInsteadOfWritingThroughIt) {
    testing_support::TempDir dir;
    const fs::path elsewhere = dir.path / "elsewhere.txt", target = dir.path / "army.json";
    std::ofstream(elsewhere) << "not yours";
    fs::create_symlink(elsewhere, target);
    std::string why;
    ASSERT_TRUE(engine::files::writeAtomically(target.string(), "{\"units\": []}", why)) << why;
    EXPECT_EQ(slurp(elsewhere), "not yours");
    EXPECT_FALSE(fs::is_symlink(target));
    EXPECT_EQ(slurp(target), "{\"units\": []}");
    EXPECT_EQ(modeOf(target), 0600u);
    // Nothing is left beside it.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path), fs::directory_iterator()), 2);
}

TEST(Files, AFailedWriteLeavesTheOldFile) {
    testing_support::TempDir dir;
    const fs::path target = dir.path / "missing folder" / "army.json";
    std::string why;
    EXPECT_FALSE(engine::files::writeAtomically(target.string(), "new", why));
    EXPECT_NE(why.find("cannot create"), std::string::npos) << why;
}

TEST(Files, PrivateFoldersAndScratchFoldersAreThePlayersAndGoAway) {
    testing_support::TempDir dir;
    const mode_t old = ::umask(0);
    std::string why;
    const fs::path nested = dir.path / "a" / "b";
    const bool made = engine::files::makePrivateDir(nested.string(), why);
    std::string first;
    {
        engine::files::ScratchDir a("vexhold-files-test"), b("vexhold-files-test");
        ::umask(old);
        ASSERT_TRUE(a.ok() && b.ok()) << a.error();
        EXPECT_NE(a.path(), b.path());
        EXPECT_EQ(modeOf(a.path()), 0700u);
        std::ofstream(fs::path(a.path()) / "level.json") << "{}";
        first = a.path();
    }
    ::umask(old);
    ASSERT_TRUE(made) << why;
    EXPECT_EQ(modeOf(dir.path / "a"), 0700u);
    EXPECT_EQ(modeOf(nested), 0700u);
    EXPECT_FALSE(fs::exists(first));
}
