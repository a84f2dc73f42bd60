#pragma once
// The preference store: ints, floats and strings by key, kept in an SQLite file in the
// data folder. Every write is committed at once, so a crash right after it loses nothing.
// The file is checked when it opens: a damaged one (an empty file among them) is moved
// aside (never over an earlier one) and the game starts on defaults. One game at a time
// holds a data folder; the folder, the store and its journal are the player's alone
// (0700 and 0600). A write that cannot be stored (locked, read-only, full disk) is said
// once, at the first, and remembered so that the run can end as a failure.
#include <map>
#include <string>
#include <variant>

#include "engine/prefs/folder_lock.h"

struct sqlite3;

namespace engine {

class Prefs {
public:
    static Prefs& instance();
    Prefs() = default;
    ~Prefs();
    Prefs(const Prefs&) = delete;
    Prefs& operator=(const Prefs&) = delete;

    // Takes the folder `dir` (made 0700 when missing) for this game and opens (creating
    // when needed) `<dir>/prefs.sqlite`. False, with one error line, when the folder cannot
    // be used or another game holds it; values then live in memory only.
    bool open(const std::string& dir);
    void close();
    bool isOpen() const { return db_ != nullptr; }
    const std::string& file() const { return file_; }
    // The standard data folder: $XDG_DATA_HOME/vexhold, else ~/.local/share/vexhold (a
    // relative XDG_DATA_HOME is ignored, as the XDG base directory rules ask).
    static std::string defaultDir();

    int getInt(const std::string& key, int def = 0) const;
    float getFloat(const std::string& key, float def = 0.f) const;
    std::string getString(const std::string& key, const std::string& def = "") const;
    bool hasKey(const std::string& key) const;
    // "int", "float", "string", or "" for an absent key.
    std::string kindOf(const std::string& key) const;

    // False when the write could not be stored (the value still holds for this run).
    bool setInt(const std::string& key, int v);
    bool setFloat(const std::string& key, float v);
    bool setString(const std::string& key, const std::string& v);
    bool deleteKey(const std::string& key);
    bool deleteAll();
    // True once a write since open() was not stored.
    bool lostWrites() const { return lost_; }

    // Milliseconds to wait on a store locked by another game.
    void setLockWait(int ms) { lockWaitMs_ = ms; }

private:
    using Value = std::variant<int, float, std::string>;
    enum class FileState { Open, Damaged, Failed };
    bool write(const std::string& key, const Value& v);
    FileState openFile(std::string& why);
    bool lose(const std::string& key, const std::string& why);
    bool loadAll();
    bool quickCheck();
    bool exec(const char* sql);
    std::string lastError() const;

    sqlite3* db_ = nullptr;
    std::string file_;
    std::string damage_;  // what the quick check found
    std::map<std::string, Value> values_;
    FolderLock folder_;
    bool lost_ = false;
    bool lossReported_ = false;
    int lockWaitMs_ = 1500;
};

inline Prefs& prefs() { return Prefs::instance(); }

}  // namespace engine
