#include "engine/app/open_link.h"

#include <fmt/format.h>
#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>

#include "engine/core/log.h"

extern char** environ;

namespace engine {

bool isOpenableLink(const std::string& url) {
    const bool http = url.rfind("http://", 0) == 0;
    const bool https = url.rfind("https://", 0) == 0;
    if (!http && !https) return false;
    for (unsigned char c : url)
        if (c < 0x21 || c == 0x7f) return false;  // no spaces or control characters
    // The host runs to the first '/', '?' or '#': letters, digits, '.' and '-', an optional
    // port, and no user part ("https://evil@host" hides where the link goes).
    const size_t hostStart = http ? 7 : 8;
    const size_t hostEnd = std::min(url.find_first_of("/?#", hostStart), url.size());
    std::string host = url.substr(hostStart, hostEnd - hostStart);
    if (const size_t colon = host.find(':'); colon != std::string::npos) {
        const std::string port = host.substr(colon + 1);
        if (port.empty() || port.size() > 5 || port.find_first_not_of("0123456789") != std::string::npos) return false;
        host.resize(colon);
    }
    if (host.empty() || host.front() == '.' || host.front() == '-' || host.back() == '-') return false;
    for (unsigned char c : host)
        if (!std::isalnum(c) && c != '.' && c != '-') return false;
    return host.find("..") == std::string::npos;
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
