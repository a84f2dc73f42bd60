#include "engine/prefs/folder_lock.h"

#include <cerrno>
#include <cstring>
#include <filesystem>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace engine {

FolderLock::Result FolderLock::take(const std::string& dir, std::string& why) {
    release();
    const std::string file = (std::filesystem::path(dir) / kFileName).string();
    // Read-only is enough for flock. O_NOFOLLOW: a link planted under the lock's name is
    // refused, not followed.
    const int fd = ::open(file.c_str(), O_RDONLY | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0600);
    if (fd < 0) {
        why = std::strerror(errno);
        return Result::Failed;
    }
    while (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        if (errno == EINTR) continue;
        const int e = errno;
        ::close(fd);
        if (e == EWOULDBLOCK) return Result::InUse;
        why = std::strerror(e);
        return Result::Failed;
    }
    fd_ = fd;
    return Result::Taken;
}

void FolderLock::release() {
    if (fd_ < 0) return;
    ::close(fd_);  // closing the only descriptor drops the flock
    fd_ = -1;
}

}  // namespace engine
