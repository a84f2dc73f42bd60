#include "engine/app/app.h"

#include <fmt/format.h>

#include <chrono>
#include <charconv>
#include <filesystem>
#include <cstdio>
#include <thread>

#include "engine/app/driver.h"
#include "engine/content/content.h"
#include "engine/content/json.h"
#include "engine/content/scenes.h"
#include "engine/core/log.h"
#include "engine/prefs/prefs.h"

#ifndef VEXHOLD_APP_ID
// Each of these defaults applies only when the build has not defined the macro itself.
#define VEXHOLD_APP_ID "game.vexhold"
#endif
#ifndef VEXHOLD_TEST_BUILD_ID
#define VEXHOLD_TEST_BUILD_ID ""
#endif
#ifndef VEXHOLD_STORE_LINK_PREFIX
#define VEXHOLD_STORE_LINK_PREFIX ""
#endif
#ifndef VEXHOLD_VERSION
#define VEXHOLD_VERSION "0.1.0"
#endif

namespace engine {

const AppInfo& appInfo() {
    // Built on the first call and shared from then on. The values follow the order of AppInfo's
    // fields, where the version comes before the store link prefix.
    static const AppInfo info{VEXHOLD_APP_ID, VEXHOLD_TEST_BUILD_ID, VEXHOLD_VERSION, VEXHOLD_STORE_LINK_PREFIX};
    return info;
}

std::string usageText() {
    return "usage: vexhold [options]\n"
           "       vexhold battle --level N [--army FILE] [--seed S] [--runs R] [--spread on|off] [--jitter M]\n"
           "                      [--content DIR]   (vexhold battle --help says what each does)\n"
           "options:\n"
           "  --help               show this help and exit\n"
           "  --version            show the version and exit\n"
           "  --headless           run without a window, sound device or GL, at a fixed frame step\n"
           "  --scene NAME         start in the scene NAME of the build list\n"
           "  --data-dir DIR       keep progress and settings in DIR\n"
           "  --content DIR        read content from DIR\n"
           "  --seed N             seed of the random source (default 1)\n"
           "  --frames N           quit after N frames\n"
           "  --seconds S          quit after S seconds\n"
           "  --script FILE        run the automation steps in FILE (JSON lines)\n"
           "  --log FILE           also write the log to FILE\n"
           "  --screenshot FILE    write a PNG of the window after the last frame\n"
           "  --size WxH           window size, 64x64 to 16384x16384 (default 1280x720)\n"
           "  --touch              play by touch (also chosen when the first press is a\n"
           "                       touch); the mouse acts as one finger\n"
           "  --mute               no sound\n"
           "  --no-ads             no advertisements (the ad network reports itself unsupported)\n";
}

namespace {
template <class T>
bool parseNumber(const std::string& s, T& out) {
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && p == s.data() + s.size();
}

// The window sizes a window can be opened at: below the smallest the interface has no
// room, and the display library opens none wider or taller than the largest.
constexpr int kSmallestWindowSide = 64;
constexpr int kLargestWindowSide = 16384;

bool parseWindowSize(const std::string& v, int& width, int& height) {
    const size_t x = v.find('x');
    return x != std::string::npos && parseNumber(v.substr(0, x), width) && parseNumber(v.substr(x + 1), height) &&
           width >= kSmallestWindowSide && height >= kSmallestWindowSide && width <= kLargestWindowSide &&
           height <= kLargestWindowSide;
}
}  // namespace

ParseOutcome parseCommandLine(const std::vector<std::string>& args, AppOptions& o, std::string& message) {
    auto bad = [&](const std::string& why) {
        // An argument may hold a line break: the message stays one line all the same.
        message = fmt::format("vexhold: {}; try --help\n", oneLine(why));
        return ParseOutcome::Error;
    };
    // Help and version are answered once every argument has been read: a bad one anywhere
    // is an error even beside them.
    std::string answer;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        auto value = [&](std::string& out) {
            if (i + 1 >= args.size() || args[i + 1].rfind("--", 0) == 0) return false;
            out = args[++i];
            return true;
        };
        std::string v;
        if (a == "--help" || a == "-h") {
            if (answer.empty()) answer = usageText();
        } else if (a == "--version") {
            if (answer.empty()) answer = fmt::format("vexhold {}\n", appInfo().version);
        } else if (a == "--headless") {
            o.headless = true;
        } else if (a == "--touch") {
            o.touch = true;
        } else if (a == "--mute") {
            o.mute = true;
        } else if (a == "--no-ads") {
            o.noAds = true;
        } else if (a == "--scene") {
            if (!value(o.scene) || o.scene.empty()) return bad("--scene needs a scene name");
        } else if (a == "--data-dir") {
            if (!value(o.dataDir) || o.dataDir.empty()) return bad("--data-dir needs a folder");
        } else if (a == "--content") {
            if (!value(o.contentDir) || o.contentDir.empty()) return bad("--content needs a folder");
        } else if (a == "--script") {
            if (!value(o.script) || o.script.empty()) return bad("--script needs a file");
        } else if (a == "--log") {
            if (!value(o.logFile) || o.logFile.empty()) return bad("--log needs a file");
        } else if (a == "--screenshot") {
            if (!value(o.screenshot) || o.screenshot.empty()) return bad("--screenshot needs a file");
        } else if (a == "--seed") {
            if (!value(v) || !parseNumber(v, o.seed)) return bad(fmt::format("--seed needs a whole number, not \"{}\"", v));
        } else if (a == "--frames") {
            if (!value(v) || !parseNumber(v, o.frames) || o.frames < 0)
                return bad(fmt::format("--frames needs a whole number of frames, not \"{}\"", v));
        } else if (a == "--seconds") {
            if (!value(v) || !parseNumber(v, o.seconds) || !(o.seconds >= 0))
                return bad(fmt::format("--seconds needs a number of seconds, not \"{}\"", v));
        } else if (a == "--size") {
            if (!value(v) || !parseWindowSize(v, o.width, o.height))
                return bad(fmt::format("--size needs WIDTHxHEIGHT from {0}x{0} to {1}x{1}, not \"{2}\"", kSmallestWindowSide,
                                       kLargestWindowSide, v));
        } else {
            return bad(fmt::format("unknown argument \"{}\"", a));
        }
    }
    if (!answer.empty()) {
        message = answer;
        return ParseOutcome::ExitOk;
    }
    return ParseOutcome::Run;
}

namespace {
App*& currentApp() {
    static App* a = nullptr;
    return a;
}
}  // namespace

// Seeded before any scene is loaded, so runs with the same seed start from the same random state.
App::App(AppOptions options) : options_(std::move(options)) {
    currentApp() = this;
    world_.random().seed(options_.seed);
}

App::~App() {
    // Every object (those kept across scenes too) goes before the services it uses, and
    // no service is called once it is freed.
    world_.clear();
    for (System* s : ownedSystems_) world_.removeSystem(s);
    ownedSystems_.clear();
    // Last made, first freed: a service may use those made before it.
    while (!owned_.empty()) owned_.pop_back();
    if (currentApp() == this) currentApp() = nullptr;
}

App* App::current() { return currentApp(); }

int App::run(const Platform& platform, const GameHooks& hooks) {
    std::string error;
    if (!options_.logFile.empty() && !log::setFile(options_.logFile, &error)) {
        std::fprintf(stderr, "vexhold: the log file %s cannot be written (%s)\n", oneLine(options_.logFile).c_str(), error.c_str());
        return 2;
    }
    const std::string contentDir = options_.contentDir.empty() ? Content::defaultRoot(nullptr) : options_.contentDir;
    if (!content().setRoot(contentDir, &error)) {
        log::error(error);
        return 2;
    }
    if (content().buildList().empty()) {
        const std::string list = (std::filesystem::path(contentDir) / "scenes" / "build.json").string();
        std::error_code ec;
        if (!std::filesystem::exists(list, ec))
            log::error(fmt::format("Content folder \"{}\" has no scene build list ({} is missing)", contentDir, list));
        else if (!content().buildListBroken())  // a broken one has said why already
            log::error(fmt::format("{} names no scene", list));
        return 2;
    }
    // A game that cannot keep progress, or whose folder another game holds, does not start:
    // the player would lose what they do, or the two games each other's changes.
    if (!prefs().open(options_.dataDir.empty() ? Prefs::defaultDir() : options_.dataDir)) return 2;

    if (platform.registerTypes) platform.registerTypes();
    if (hooks.registerTypes) hooks.registerTypes();

    Driver driver;
    const bool scripted = !options_.script.empty();
    if (scripted && !driver.load(options_.script, error)) {
        log::error(error);
        return 2;
    }

    if (platform.install) platform.install(*this);
    if (hooks.started) hooks.started(*this);

    std::string first = options_.scene;
    if (first.empty()) first = hooks.firstScene.empty() ? scenes::nameAt(0) : hooks.firstScene;
    if (!first.empty() && !scripted) {
        if (!scenes::loadNow(first)) return 2;
    } else if (!options_.scene.empty() && !scenes::loadNow(options_.scene)) {
        return 2;
    }

    // Headless runs step one physics step per frame: the same battle, less work per second.
    const float fixedFrame = options_.headless ? Clock::fixedDelta : 1.f / 60.f;
    auto last = std::chrono::steady_clock::now();
    long frames = 0;
    double elapsed = 0;
    while (!world_.quitRequested()) {
        if (scripted && !driver.beforeFrame()) break;
        float dt = fixedFrame;
        if (!options_.headless) {
            const auto now = std::chrono::steady_clock::now();
            dt = std::chrono::duration<float>(now - last).count();
            last = now;
            if (frames == 0 || dt > 0.1f) dt = frames == 0 ? fixedFrame : 0.1f;
        }
        world_.frame(dt);
        if (presentFrame) presentFrame();
        if (scripted) driver.afterFrame();
        ++frames;
        elapsed += dt;
        if (options_.frames >= 0 && frames >= options_.frames) break;
        if (options_.seconds >= 0 && elapsed >= options_.seconds) break;
    }
    if (!options_.screenshot.empty()) {
        if (!captureScreenshot) {
            log::error(fmt::format("Screenshot {}: there is no window to capture (headless run)", options_.screenshot));
            exitCode = 1;
        } else if (!captureScreenshot(options_.screenshot)) {
            log::error(fmt::format("Screenshot {} could not be written", options_.screenshot));
            exitCode = 1;
        }
    }
    if (scripted && driver.exitCode() != 0) exitCode = driver.exitCode();
    // Said in the log at the first lost write; a run whose progress was not kept failed.
    if (exitCode == 0 && prefs().lostWrites()) exitCode = 1;
    return exitCode;
}

// Help and version text go to stdout with code 0, errors to stderr with code 2; in both cases no
// App is made.
int runApp(int argc, char** argv, const Platform& platform, const GameHooks& hooks) {
    std::vector<std::string> args(argv + 1, argv + argc);
    AppOptions options;
    std::string message;
    switch (parseCommandLine(args, options, message)) {
        case ParseOutcome::ExitOk: std::fputs(message.c_str(), stdout); return 0;
        case ParseOutcome::Error: std::fputs(message.c_str(), stderr); return 2;
        case ParseOutcome::Run: break;
    }
    // Done here because argv[0] is at hand; the same fallback in run has only null to pass.
    if (options.contentDir.empty()) options.contentDir = Content::defaultRoot(argc > 0 ? argv[0] : nullptr);
    App app(std::move(options));
    return app.run(platform, hooks);
}

}  // namespace engine
