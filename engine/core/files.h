#pragma once
// Reading and writing the files a player or a content author hands the game. Only regular
// files are read (a FIFO or a device would block or never end), and each kind of file has
// a size far above any real one, checked before a byte is read. Writes go through a
// temporary file created exclusively beside the target (never through a planted link) and
// renamed over it, so a reader sees the old file or the new one, never half of one.
#include <cstddef>
#include <string>

namespace engine::files {

// Upper bounds by kind of file, far above anything the game writes or ships.
inline constexpr size_t kContentLimit = 16u << 20;   // scenes, templates, assets (JSON)
inline constexpr size_t kScriptLimit = 4u << 20;     // automation scripts
inline constexpr size_t kArmyLimit = 4u << 20;       // army files
inline constexpr size_t kMediaLimit = 256u << 20;    // sounds, fonts, meshes, pictures

// Reads the whole regular file at `path` into `out`. False with `why` set (a short phrase:
// "is a directory", "is not a regular file", "is larger than 4 MB", ...) otherwise.
bool readRegular(const std::string& path, size_t maxBytes, std::string& out, std::string& why);

// Writes `data` to `path` through a fresh temporary file in the same folder (mode 0600),
// synced and renamed over the target. False with `why` set; the old file is then intact.
bool writeAtomically(const std::string& path, const std::string& data, std::string& why);

// A folder of the player's own: made (with its parents) as 0700 where it is missing.
bool makePrivateDir(const std::string& path, std::string& why);

// A new scratch folder under the system's temporary folder, named uniquely by the system
// (mkdtemp), removed with everything in it when the value goes.
class ScratchDir {
public:
    explicit ScratchDir(const std::string& prefix);
    ~ScratchDir();
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;
    bool ok() const { return !path_.empty(); }
    const std::string& path() const { return path_; }
    const std::string& error() const { return error_; }

private:
    std::string path_;
    std::string error_;
};

}  // namespace engine::files
