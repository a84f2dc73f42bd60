#include "engine/core/files.h"

#include <fmt/format.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <system_error>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace engine::files {

namespace {

std::string sizeText(size_t bytes) {
    if (bytes >= (1u << 20)) return fmt::format("{} MB", bytes >> 20);
    if (bytes >= (1u << 10)) return fmt::format("{} kB", bytes >> 10);
    return fmt::format("{} bytes", bytes);
}

struct Fd {
    int fd = -1;
    ~Fd() {
        if (fd >= 0) ::close(fd);
    }
};

bool writeAll(int fd, const char* p, size_t n) {
    while (n > 0) {
        const ssize_t w = ::write(fd, p, n);
        if (w < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        p += w;
        n -= static_cast<size_t>(w);
    }
    return true;
}

}  // namespace

bool readRegular(const std::string& path, size_t maxBytes, std::string& out, std::string& why) {
    out.clear();
    // Non-blocking, so that opening a FIFO with no writer returns at once; the check of
    // the kind of file below refuses it before anything is read.
    Fd f{::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC)};
    if (f.fd < 0) {
        why = errno == ENOENT ? "does not exist" : std::strerror(errno);
        return false;
    }
    struct stat st {};
    if (::fstat(f.fd, &st) != 0) {
        why = std::strerror(errno);
        return false;
    }
    if (S_ISDIR(st.st_mode)) {
        why = "is a directory, not a file";
        return false;
    }
    if (!S_ISREG(st.st_mode)) {
        why = "is not a regular file (a device, FIFO or socket)";
        return false;
    }
    if (static_cast<unsigned long long>(st.st_size) > maxBytes) {
        why = fmt::format("is larger than {} (it holds {})", sizeText(maxBytes), sizeText(static_cast<size_t>(st.st_size)));
        return false;
    }
    out.resize(static_cast<size_t>(st.st_size));
    size_t got = 0;
    // A file that grows while it is read is still cut at the limit.
    while (true) {
        if (got == out.size()) {
            if (out.size() >= maxBytes + 1) break;
            out.resize(std::min(maxBytes + 1, std::max<size_t>(out.size() * 2, 4096)));
        }
        const ssize_t r = ::read(f.fd, out.data() + got, out.size() - got);
        if (r < 0) {
            if (errno == EINTR || errno == EAGAIN) continue;
            why = std::strerror(errno);
            out.clear();
            return false;
        }
        if (r == 0) break;
        got += static_cast<size_t>(r);
    }
    if (got > maxBytes) {
        why = fmt::format("is larger than {}", sizeText(maxBytes));
        out.clear();
        return false;
    }
    out.resize(got);
    return true;
}

bool writeAtomically(const std::string& path, const std::string& data, std::string& why) {
    const fs::path target(path);
    const fs::path dir = target.has_parent_path() ? target.parent_path() : fs::path(".");
    std::string tmp = (dir / ("." + target.filename().string() + ".XXXXXX")).string();
    // mkstemp creates the file with O_EXCL and mode 0600: a name planted beforehand (a link
    // to elsewhere among them) makes it pick another, never write through it.
    Fd f{::mkstemp(tmp.data())};
    if (f.fd < 0) {
        why = fmt::format("cannot create a file in {} ({})", dir.string(), std::strerror(errno));
        return false;
    }
    const bool written = writeAll(f.fd, data.data(), data.size()) && ::fsync(f.fd) == 0;
    const int writeErrno = errno;
    if (::close(f.fd) != 0 && written) {
        f.fd = -1;
        why = std::strerror(errno);
        ::unlink(tmp.c_str());
        return false;
    }
    f.fd = -1;
    if (!written) {
        why = std::strerror(writeErrno);
        ::unlink(tmp.c_str());
        return false;
    }
    // rename replaces a link at the target itself; it never writes where the link points.
    if (::rename(tmp.c_str(), path.c_str()) != 0) {
        why = std::strerror(errno);
        ::unlink(tmp.c_str());
        return false;
    }
    return true;
}

bool makePrivateDir(const std::string& path, std::string& why) {
    std::error_code ec;
    if (fs::is_directory(path, ec)) return true;
    const fs::path p(path);
    if (p.has_parent_path() && p.parent_path() != p) {
        if (!fs::is_directory(p.parent_path(), ec) && !makePrivateDir(p.parent_path().string(), why)) return false;
    }
    if (::mkdir(path.c_str(), 0700) != 0 && errno != EEXIST) {
        why = fmt::format("cannot create {} ({})", path, std::strerror(errno));
        return false;
    }
    if (!fs::is_directory(path, ec)) {
        why = fmt::format("{} is not a folder", path);
        return false;
    }
    return true;
}

ScratchDir::ScratchDir(const std::string& prefix) {
    std::error_code ec;
    fs::path base = fs::temp_directory_path(ec);
    if (ec) base = "/tmp";
    std::string tmpl = (base / (prefix + "-XXXXXX")).string();
    if (::mkdtemp(tmpl.data()) == nullptr) {
        error_ = fmt::format("cannot create a scratch folder in {} ({})", base.string(), std::strerror(errno));
        return;
    }
    path_ = tmpl;
}

ScratchDir::~ScratchDir() {
    if (path_.empty()) return;
    std::error_code ec;
    fs::remove_all(path_, ec);
}

}  // namespace engine::files
