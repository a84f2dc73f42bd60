/*
 * Keeps typed preferences in a map in memory, backed by one SQLite table. Opening checks the file
 * and loads the whole table; after that the getters read only the map, while the setters change
 * the map first and the table second. With no database open, values still hold for the run and the
 * writing calls return false. Opening and closing both empty the map, so anything set before open
 * is dropped.
 */
#include "engine/prefs/prefs.h"

#include <fmt/format.h>
#include <sqlite3.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <cstdlib>
#include <filesystem>

#include <unistd.h>

#include "engine/core/log.h"

namespace fs = std::filesystem;

namespace engine {

namespace {
// These numbers are stored in the file and equal the positions of the types in the Value variant:
// write saves the variant's index and loadAll reads it back as a Kind. Neither order may change
// without making old files unreadable.
enum Kind { KindInt = 0, KindFloat = 1, KindString = 2 };
}

Prefs& Prefs::instance() {
    static Prefs p;
    return p;
}

Prefs::~Prefs() { close(); }

std::string Prefs::defaultDir() {
    // A variable that is set but empty counts as unset. With neither variable usable, a folder
    // under the current directory is the last resort.
    if (const char* x = std::getenv("XDG_DATA_HOME"); x && *x) return (fs::path(x) / "vexhold").string();
    if (const char* h = std::getenv("HOME"); h && *h) return (fs::path(h) / ".local" / "share" / "vexhold").string();
    return (fs::current_path() / ".vexhold").string();
}

void Prefs::close() {
    // SQLite refuses to close a connection that has unfinished statements, which is why each
    // method finalizes its own before returning.
    if (db_) sqlite3_close(db_);
    db_ = nullptr;
    values_.clear();
}

// The text describes the latest call on the connection, so it must be read before another call
// replaces it.
std::string Prefs::lastError() const { return db_ ? sqlite3_errmsg(db_) : "no store"; }

bool Prefs::exec(const char* sql) {
    char* err = nullptr;
    const int rc = sqlite3_exec(db_, sql, nullptr, nullptr, &err);
    // The message is SQLite's allocation and must be freed here; callers get the same reason from
    // lastError.
    if (err) sqlite3_free(err);
    return rc == SQLITE_OK;
}

namespace {

// Moves `file` (and its journal, which belongs to it) to "<file>.corrupt-<seconds>", or
// "...-<seconds>-2" and on when that exists: an earlier damaged file is never replaced.
// Returns the new name, or "" with `why` set.
std::string moveAside(const std::string& file, std::string& why) {
    const auto stamp = std::chrono::duration_cast<std::chrono::seconds>(
                           std::chrono::system_clock::now().time_since_epoch()).count();
    for (int n = 1; n < 1000; ++n) {
        const std::string aside = n == 1 ? fmt::format("{}.corrupt-{}", file, stamp) : fmt::format("{}.corrupt-{}-{}", file, stamp, n);
        // A hard link is made only where no file is: taking the name and moving are one step.
        if (::link(file.c_str(), aside.c_str()) != 0) {
            // Only a taken name leads to another try; other failures, such as a file system
            // without hard links, end the move.
            if (errno == EEXIST) continue;
            why = std::strerror(errno);
            return "";
        }
        // Between the two calls the file has both names. If the old one cannot be removed, the new
        // one is dropped again and the file stays as it was.
        if (::unlink(file.c_str()) != 0) {
            why = std::strerror(errno);
            ::unlink(aside.c_str());
            return "";
        }
        const std::string journal = file + "-journal";
        // A journal left behind would be taken by SQLite as belonging to the new file of the same
        // name and could be played back into it. If it cannot be renamed it is deleted.
        if (::access(journal.c_str(), F_OK) == 0 && ::rename(journal.c_str(), (aside + "-journal").c_str()) != 0) ::unlink(journal.c_str());
        return aside;
    }
    why = "too many damaged files beside it";
    return "";
}

}  // namespace

bool Prefs::quickCheck() {
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db_, "PRAGMA quick_check", -1, &st, nullptr) != SQLITE_OK) return false;
    bool ok = true;
    int rc;
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
        const char* r = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
        if (!r || std::strcmp(r, "ok") != 0) {
            ok = false;
            if (damage_.empty() && r) damage_ = r;
        }
    }
    sqlite3_finalize(st);
    // A step that ends in an error also fails the check, with damage_ possibly empty; open then
    // judges by SQLite's error code.
    return ok && rc == SQLITE_DONE;
}

bool Prefs::open(const std::string& dir) {
    close();
    std::error_code ec;
    // A failure here is not reported by itself; it shows when the file in that folder cannot be
    // opened.
    fs::create_directories(dir, ec);
    file_ = (fs::path(dir) / "prefs.sqlite").string();
    // The second pass runs only after a damaged file was moved aside, and then creates a new one.
    for (int attempt = 0; attempt < 2; ++attempt) {
        damage_.clear();
        if (sqlite3_open_v2(file_.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK) {
            log::error(fmt::format("Preference store {}: cannot be opened ({}); progress is kept for this run only",
                                   file_, lastError()));
            // SQLite usually hands out a connection even when opening fails, so it must still be
            // closed.
            close();
            return false;
        }
        // Set before the first statement, so that those below already wait for a lock.
        sqlite3_busy_timeout(db_, lockWaitMs_);
        // Rollback journal with full syncs: a committed write is on disk before the call
        // returns. The quick check finds damaged pages that a plain read would pass over.
        const bool ok = exec("PRAGMA synchronous=FULL") &&
                        exec("CREATE TABLE IF NOT EXISTS prefs (key TEXT PRIMARY KEY, kind INTEGER NOT NULL, "
                             "ivalue INTEGER, fvalue REAL, svalue TEXT)") &&
                        quickCheck() && loadAll();
        if (ok) return true;
        // Read at once, before another call on the connection changes it. The chain above stops at
        // its first failure, so this is that step's code.
        const int code = sqlite3_errcode(db_);
        const std::string why = damage_.empty() ? lastError() : damage_;
        // A lock says nothing about damage. It has to be ruled out before the branch that moves
        // the file, or a file in use by another game would be taken away.
        if (damage_.empty() && (code == SQLITE_BUSY || code == SQLITE_LOCKED)) {
            log::error(fmt::format("Preference store {} is locked by another running game; progress is kept for this run only", file_));
            sqlite3_close(db_);
            db_ = nullptr;
            return false;
        }
        // SQLITE_ERROR counts as damage because a prefs table with other columns makes the load
        // query fail with it.
        const bool damaged = !damage_.empty() || code == SQLITE_NOTADB || code == SQLITE_CORRUPT || code == SQLITE_ERROR;
        if (attempt == 0 && damaged) {
            // The connection has to be closed before its file is renamed.
            sqlite3_close(db_);
            db_ = nullptr;
            // Rows read before the failure are dropped, so the new file and the map both start
            // empty.
            values_.clear();
            std::string moveError;
            const std::string aside = moveAside(file_, moveError);
            if (aside.empty()) {
                log::error(fmt::format("Preference store {} is damaged ({}) and cannot be moved aside ({}); progress is kept for this run only",
                                       file_, why, moveError));
                return false;
            }
            log::error(fmt::format("Preference store {} is damaged ({}); moved aside to {} and started on defaults", file_, why, aside));
            continue;
        }
        // Other failures, such as a full disk, leave the file where it is.
        log::error(fmt::format("Preference store {}: {}", file_, why));
        close();
        return false;
    }
    return false;
}

bool Prefs::loadAll() {
    values_.clear();
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db_, "SELECT key, kind, ivalue, fvalue, svalue FROM prefs", -1, &st, nullptr) != SQLITE_OK) return false;
    int rc;
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
        const char* k = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
        // SQLite allows NULL in a text primary key; such a row has no usable name and is skipped.
        if (!k) continue;
        switch (sqlite3_column_int(st, 1)) {
            case KindInt: values_[k] = static_cast<int>(sqlite3_column_int64(st, 2)); break;
            case KindFloat: values_[k] = static_cast<float>(sqlite3_column_double(st, 3)); break;
            default: {
                const char* s = reinterpret_cast<const char*>(sqlite3_column_text(st, 4));
                values_[k] = std::string(s ? s : "");
            }
        }
    }
    sqlite3_finalize(st);
    // Anything but SQLITE_DONE means the rows ended early with an error, so the map may be only
    // partly filled.
    return rc == SQLITE_DONE;
}

int Prefs::getInt(const std::string& key, int def) const {
    auto it = values_.find(key);
    if (it == values_.end()) return def;
    if (auto* v = std::get_if<int>(&it->second)) return *v;
    // A key of another type gives the default, with no conversion: after setFloat("a", 1),
    // getInt("a", 5) returns 5. The other getters do the same.
    return def;
}

float Prefs::getFloat(const std::string& key, float def) const {
    auto it = values_.find(key);
    if (it == values_.end()) return def;
    if (auto* v = std::get_if<float>(&it->second)) return *v;
    return def;
}

std::string Prefs::getString(const std::string& key, const std::string& def) const {
    auto it = values_.find(key);
    if (it == values_.end()) return def;
    if (auto* v = std::get_if<std::string>(&it->second)) return *v;
    return def;
}

bool Prefs::hasKey(const std::string& key) const { return values_.count(key) > 0; }

std::string Prefs::kindOf(const std::string& key) const {
    auto it = values_.find(key);
    if (it == values_.end()) return "";
    static const char* names[] = {"int", "float", "string"};
    // The names follow the order of the variant's types.
    return names[it->second.index()];
}

bool Prefs::setInt(const std::string& key, int v) { return write(key, v); }
bool Prefs::setFloat(const std::string& key, float v) { return write(key, v); }
bool Prefs::setString(const std::string& key, const std::string& v) { return write(key, v); }

bool Prefs::write(const std::string& key, const Value& v) {
    // The map is changed before anything can fail, so the value holds for this run even when false
    // is returned.
    values_[key] = v;
    if (!db_) return false;
    sqlite3_stmt* st = nullptr;
    // Replacing drops the whole old row, so a key that changes type keeps no value in its former
    // column.
    if (sqlite3_prepare_v2(db_, "INSERT OR REPLACE INTO prefs (key, kind, ivalue, fvalue, svalue) VALUES (?, ?, ?, ?, ?)",
                           -1, &st, nullptr) != SQLITE_OK) {
        log::error(fmt::format("Preference store {}: cannot write \"{}\" ({})", file_, key, lastError()));
        return false;
    }
    sqlite3_bind_text(st, 1, key.c_str(), -1, SQLITE_TRANSIENT);
    // Parameters left unbound are stored as NULL. Setting 0.5 as a float writes kind 1 and fvalue
    // 0.5, with ivalue and svalue NULL.
    sqlite3_bind_int(st, 2, static_cast<int>(v.index()));
    if (auto* i = std::get_if<int>(&v)) sqlite3_bind_int64(st, 3, *i);
    if (auto* f = std::get_if<float>(&v)) sqlite3_bind_double(st, 4, *f);
    if (auto* s = std::get_if<std::string>(&v)) sqlite3_bind_text(st, 5, s->c_str(), -1, SQLITE_TRANSIENT);
    // Outside a transaction a single statement commits by itself, so SQLITE_DONE means the row is
    // stored.
    const int rc = sqlite3_step(st);
    sqlite3_finalize(st);
    if (rc != SQLITE_DONE) {
        log::error(fmt::format("Preference store {}: \"{}\" was not saved ({})", file_, key,
                               rc == SQLITE_BUSY ? "locked by another running game" : lastError()));
        return false;
    }
    return true;
}

// Deleting an absent key succeeds, since a DELETE that matches nothing still finishes normally. If
// the table cannot be changed, the key is gone for this run but is loaded again at the next open.
bool Prefs::deleteKey(const std::string& key) {
    values_.erase(key);
    if (!db_) return false;
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db_, "DELETE FROM prefs WHERE key = ?", -1, &st, nullptr) != SQLITE_OK) return false;
    sqlite3_bind_text(st, 1, key.c_str(), -1, SQLITE_TRANSIENT);
    const int rc = sqlite3_step(st);
    sqlite3_finalize(st);
    return rc == SQLITE_DONE;
}

bool Prefs::deleteAll() {
    values_.clear();
    if (!db_) return false;
    if (!exec("DELETE FROM prefs")) {
        log::error(fmt::format("Preference store {}: cannot clear ({})", file_, lastError()));
        return false;
    }
    return true;
}

}  // namespace engine
