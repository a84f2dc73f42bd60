#include "engine/prefs/store_files.h"

#include <fmt/format.h>

#include <cerrno>
#include <chrono>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace engine::store_files {

std::string moveAside(const std::string& file, std::string& why) {
    const auto stamp = std::chrono::duration_cast<std::chrono::seconds>(
                           std::chrono::system_clock::now().time_since_epoch()).count();
    for (int n = 1; n < 1000; ++n) {
        const std::string aside = n == 1 ? fmt::format("{}.corrupt-{}", file, stamp) : fmt::format("{}.corrupt-{}-{}", file, stamp, n);
        // A hard link is made only where no file is: taking the name and moving are one step.
        if (::link(file.c_str(), aside.c_str()) != 0) {
            if (errno == EEXIST) continue;
            why = std::strerror(errno);
            return "";
        }
        if (::unlink(file.c_str()) != 0) {
            why = std::strerror(errno);
            ::unlink(aside.c_str());
            return "";
        }
        makePrivate(aside);
        const std::string journal = file + "-journal";
        if (::access(journal.c_str(), F_OK) == 0) {
            if (::rename(journal.c_str(), (aside + "-journal").c_str()) == 0)
                makePrivate(aside + "-journal");
            else
                ::unlink(journal.c_str());
        }
        return aside;
    }
    why = "too many damaged files beside it";
    return "";
}

bool createEmpty(const std::string& file, bool (*build)(const std::string& path, std::string& why), std::string& why) {
    const std::string fresh = file + ".new";
    // Left by a game that died while it made the store: never a store anyone wrote to.
    ::unlink(fresh.c_str());
    ::unlink((fresh + "-journal").c_str());
    // O_EXCL refuses whatever is there, a planted link too; SQLite's journal takes this mode.
    const int fd = ::open(fresh.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) {
        why = fmt::format("cannot create {} ({})", fresh, std::strerror(errno));
        return false;
    }
    ::close(fd);
    if (!build(fresh, why) || ::rename(fresh.c_str(), file.c_str()) != 0) {
        if (why.empty()) why = std::strerror(errno);
        ::unlink(fresh.c_str());
        ::unlink((fresh + "-journal").c_str());
        return false;
    }
    // The new name on disk before the game relies on it.
    const std::string dir = file.find('/') == std::string::npos ? "." : file.substr(0, file.rfind('/') + 1);
    if (const int d = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); d >= 0) {
        ::fsync(d);
        ::close(d);
    }
    return true;
}

void makePrivate(const std::string& file) {
    struct stat st {};
    if (::lstat(file.c_str(), &st) == 0 && S_ISREG(st.st_mode) && (st.st_mode & 077) != 0) ::chmod(file.c_str(), 0600);
}

}  // namespace engine::store_files
