#include "engine/prefs/prefs.h"

#include <fmt/format.h>
#include <sqlite3.h>

#include <cerrno>
#include <cstring>
#include <cstdlib>
#include <filesystem>

#include <sys/stat.h>
#include <unistd.h>

#include "engine/core/files.h"
#include "engine/core/log.h"
#include "engine/prefs/store_files.h"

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
    // XDG: a relative path in XDG_DATA_HOME is invalid and is to be ignored.
    if (const char* x = std::getenv("XDG_DATA_HOME"); x && *x == '/') return (fs::path(x) / "vexhold").string();
    if (const char* h = std::getenv("HOME"); h && *h) return (fs::path(h) / ".local" / "share" / "vexhold").string();
    return (fs::current_path() / ".vexhold").string();
}

void Prefs::close() {
    if (db_) sqlite3_close(db_);
    db_ = nullptr;
    values_.clear();
    folder_.release();
}

// The text describes the latest call on the connection, so it must be read before another call
// replaces it.
std::string Prefs::lastError() const { return db_ ? sqlite3_errmsg(db_) : "no store"; }

namespace {

bool execOn(sqlite3* db, const char* sql) { return sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK; }

constexpr const char* kCreateTable =
    "CREATE TABLE IF NOT EXISTS prefs (key TEXT PRIMARY KEY, kind INTEGER NOT NULL, ivalue INTEGER, fvalue REAL, svalue TEXT)";

bool buildStore(const std::string& path, std::string& why) {
    sqlite3* db = nullptr;
    const bool ok = sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK &&
                    execOn(db, "PRAGMA synchronous=FULL") && execOn(db, kCreateTable);
    if (!ok) why = db ? sqlite3_errmsg(db) : "out of memory";
    sqlite3_close(db);
    return ok;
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

bool Prefs::exec(const char* sql) { return execOn(db_, sql); }

Prefs::FileState Prefs::openFile(std::string& why) {
    damage_.clear();
    struct stat st {};
    if (::lstat(file_.c_str(), &st) != 0) {
        if (errno != ENOENT) {
            why = std::strerror(errno);
            return FileState::Failed;
        }
        if (!store_files::createEmpty(file_, buildStore, why)) return FileState::Failed;
    } else if (S_ISREG(st.st_mode) && st.st_size == 0) {
        // SQLite would take an empty file for a new store; no store the game made is empty.
        damage_ = "the file is empty";
        why = damage_;
        return FileState::Damaged;
    }
    if (sqlite3_open_v2(file_.c_str(), &db_, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
        why = fmt::format("cannot be opened ({})", lastError());
        return FileState::Failed;
    }
    sqlite3_busy_timeout(db_, lockWaitMs_);
    store_files::makePrivate(file_);
    // Rollback journal with full syncs: a committed write is on disk before the call
    // returns. The quick check finds damaged pages that a plain read would pass over.
    if (exec("PRAGMA synchronous=FULL") && exec(kCreateTable) && quickCheck() && loadAll()) return FileState::Open;
    const int code = sqlite3_errcode(db_);
    why = damage_.empty() ? lastError() : damage_;
    if (damage_.empty() && (code == SQLITE_BUSY || code == SQLITE_LOCKED)) {
        why = "the store is locked by another program";
        return FileState::Failed;
    }
    const bool damaged = !damage_.empty() || code == SQLITE_NOTADB || code == SQLITE_CORRUPT || code == SQLITE_ERROR;
    return damaged ? FileState::Damaged : FileState::Failed;
}

bool Prefs::open(const std::string& dir) {
    close();
    lost_ = false;
    lossReported_ = false;
    file_ = (fs::path(dir) / "prefs.sqlite").string();
    auto refuse = [&](const std::string& line) {
        log::error(line);
        close();
        return false;
    };
    std::string why;
    if (!files::makePrivateDir(dir, why)) return refuse(fmt::format("Data folder {} cannot be used: {}", dir, why));
    switch (folder_.take(dir, why)) {
        case FolderLock::Result::Taken: break;
        case FolderLock::Result::InUse: return refuse(fmt::format("Data folder {} is in use by another running game", dir));
        case FolderLock::Result::Failed: return refuse(fmt::format("Data folder {} cannot be written ({})", dir, why));
    }
    for (int attempt = 0; attempt < 2; ++attempt) {
        why.clear();
        const FileState state = openFile(why);
        if (state == FileState::Open) return true;
        if (db_) sqlite3_close(db_);
        db_ = nullptr;
        values_.clear();
        if (state == FileState::Failed || attempt > 0) return refuse(fmt::format("Preference store {}: {}", file_, why));
        std::string moveError;
        const std::string aside = store_files::moveAside(file_, moveError);
        if (aside.empty())
            return refuse(fmt::format("Preference store {} is damaged ({}) and cannot be moved aside ({})", file_, why, moveError));
        log::error(fmt::format("Preference store {} is damaged ({}); moved aside to {} and started on defaults", file_, why, aside));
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

bool Prefs::lose(const std::string& key, const std::string& why) {
    lost_ = true;
    // A store that is not open has said so where it failed to open (or was closed on purpose).
    if (lossReported_ || !db_) return false;
    lossReported_ = true;
    log::error(fmt::format("Preference store {}: \"{}\" was not saved ({}); changes from now on may not be saved either",
                           file_, key, why));
    return false;
}

namespace {
std::string stepError(int rc, sqlite3* db) { return rc == SQLITE_BUSY ? "the store is locked by another program" : sqlite3_errmsg(db); }
}  // namespace

bool Prefs::write(const std::string& key, const Value& v) {
    values_[key] = v;
    if (!db_) return lose(key, "");
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db_, "INSERT OR REPLACE INTO prefs (key, kind, ivalue, fvalue, svalue) VALUES (?, ?, ?, ?, ?)",
                           -1, &st, nullptr) != SQLITE_OK)
        return lose(key, stepError(sqlite3_errcode(db_), db_));
    sqlite3_bind_text(st, 1, key.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_int(st, 2, static_cast<int>(v.index()));
    if (auto* i = std::get_if<int>(&v)) sqlite3_bind_int64(st, 3, *i);
    if (auto* f = std::get_if<float>(&v)) sqlite3_bind_double(st, 4, *f);
    if (auto* s = std::get_if<std::string>(&v)) sqlite3_bind_text(st, 5, s->c_str(), -1, SQLITE_TRANSIENT);
    const int rc = sqlite3_step(st);
    sqlite3_finalize(st);
    return rc == SQLITE_DONE || lose(key, stepError(rc, db_));
}

bool Prefs::deleteKey(const std::string& key) {
    values_.erase(key);
    if (!db_) return lose(key, "");
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db_, "DELETE FROM prefs WHERE key = ?", -1, &st, nullptr) != SQLITE_OK)
        return lose(key, stepError(sqlite3_errcode(db_), db_));
    sqlite3_bind_text(st, 1, key.c_str(), -1, SQLITE_TRANSIENT);
    const int rc = sqlite3_step(st);
    sqlite3_finalize(st);
    return rc == SQLITE_DONE || lose(key, stepError(rc, db_));
}

bool Prefs::deleteAll() {
    values_.clear();
    if (!db_) return lose("everything", "");
    if (!exec("DELETE FROM prefs")) return lose("everything", stepError(sqlite3_errcode(db_), db_));
    return true;
}

}  // namespace engine
