#include "engine/app/open_link.h"

#include <fmt/format.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cstdlib>

#include "engine/core/log.h"

extern char** environ;

namespace engine {

bool isOpenableLink(const std::string& url) {
    const bool http = url.rfind("http://", 0) == 0;
    const bool https = url.rfind("https://", 0) == 0;
    if (!http && !https) return false;
    const size_t hostStart = http ? 7 : 8;
    if (url.size() <= hostStart) return false;
    for (unsigned char c : url)
        if (c < 0x21 || c == 0x7f) return false;  // no spaces or control characters
    return true;
}

bool openLink(const std::string& url) {
    if (!isOpenableLink(url)) {
        log::error(fmt::format("Link \"{}\" was not opened: only http and https links are", url));
        return false;
    }
    if (const char* off = std::getenv("VEXHOLD_NO_BROWSER"); off && *off) {
        log::info(fmt::format("Open link {}", url));
        return true;
    }
    pid_t pid;
    char prog[] = "xdg-open";
    std::string arg = url;
    char* argv[] = {prog, arg.data(), nullptr};
    const int rc = posix_spawnp(&pid, "xdg-open", nullptr, nullptr, argv, environ);
    if (rc != 0) {
        log::error(fmt::format("Link {} was not opened: xdg-open is not available", url));
        return false;
    }
    // xdg-open returns quickly after handing the link on; reap it so no zombie stays.
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace engine
