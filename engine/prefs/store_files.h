#pragma once
// The store's files on disk, apart from what SQLite does inside them: a damaged store
// moved aside, a new store made whole under a private name before it takes the store's,
// and the player's files kept to the player (mode 0600).
#include <string>

namespace engine::store_files {

// Moves `file` (and its journal, which belongs to it) to "<file>.corrupt-<seconds>", or
// "...-<seconds>-2" and on when that exists: an earlier damaged file is never replaced.
// Returns the new name, or "" with `why` set.
std::string moveAside(const std::string& file, std::string& why);

// Makes an empty store at `file` (which must not exist): built as "<file>.new" with its
// table made by `build`, then renamed into place, so a game killed while it starts leaves
// either no store or a whole one, never an empty file. Mode 0600. False with `why` set.
bool createEmpty(const std::string& file, bool (*build)(const std::string& path, std::string& why), std::string& why);

// Takes group and other access away from a regular file of the store made by an older
// game (a link is left alone).
void makePrivate(const std::string& file);

}  // namespace engine::store_files
