#pragma once
// One running game per data folder: an exclusive flock on a lock file inside it. The
// kernel lets the lock go when the game ends in any way, a crash or SIGKILL among them,
// so a folder is never left locked by a game that is gone.
#include <string>

namespace engine {

class FolderLock {
public:
    enum class Result { Taken, InUse, Failed };

    FolderLock() = default;
    ~FolderLock() { release(); }
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;

    // Takes the lock on `dir` (which must exist) without waiting; `why` says what failed.
    Result take(const std::string& dir, std::string& why);
    void release();
    bool held() const { return fd_ >= 0; }

    static constexpr const char* kFileName = "vexhold.lock";

private:
    int fd_ = -1;
};

}  // namespace engine
