#include "engine/app/open_link.h"

#include <fmt/format.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cstdlib>
#include <thread>

#include "engine/core/log.h"

extern char** environ;

namespace engine {

namespace {

bool isHostCharacter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '.';
}

// "name.example", "localhost" or "10.0.0.1", with an optional ":port"; no user part, and
// nothing a browser could read as an option of its own.
bool isHost(std::string_view authority) {
    const size_t colon = authority.find(':');
    const std::string_view host = authority.substr(0, colon);
    if (host.empty() || host.front() == '-' || host.front() == '.' || host.back() == '-') return false;
    if (host.find("..") != std::string_view::npos) return false;
    for (char c : host)
        if (!isHostCharacter(c)) return false;
    if (colon == std::string_view::npos) return true;
    const std::string_view port = authority.substr(colon + 1);
    if (port.empty() || port.size() > 5) return false;
    for (char c : port)
        if (c < '0' || c > '9') return false;
    return true;
}

}  // namespace

bool isOpenableLink(const std::string& url) {
    const bool http = url.rfind("http://", 0) == 0;
    const bool https = url.rfind("https://", 0) == 0;
    if (!http && !https) return false;
    for (unsigned char c : url)
        if (c < 0x21 || c == 0x7f) return false;  // no spaces or control characters
    const size_t hostStart = http ? 7 : 8;
    const size_t hostEnd = url.find_first_of("/?#", hostStart);
    return isHost(std::string_view(url).substr(hostStart, hostEnd == std::string::npos ? std::string::npos : hostEnd - hostStart));
}

bool openLink(const std::string& url) {
    if (!isOpenableLink(url)) {
        log::error(fmt::format("Link \"{}\" was not opened: only http and https links to a host are", url));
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
    // xdg-open may wait for the browser it starts: reap it off the frame loop so the game
    // never stops for it and no zombie stays behind.
    std::thread([pid] {
        int status = 0;
        waitpid(pid, &status, 0);
    }).detach();
    log::info(fmt::format("Open link {}", url));
    return true;
}

}  // namespace engine
