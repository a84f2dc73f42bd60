#pragma once
// The application: command line, the main loop (windowed or headless), the automation
// driver, screenshots, links and quitting.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/core/world.h"

namespace engine {

struct AppOptions {
    bool headless = false;
    std::string scene;
    std::string dataDir;
    std::string contentDir;
    uint64_t seed = 1;
    long frames = -1;     // stop after this many frames
    double seconds = -1;  // stop after this much time (real, or simulated when headless)
    std::string script;
    std::string logFile;
    std::string screenshot;
    bool touch = false;
    bool mute = false;
    bool noAds = false;  // the advertising network reports itself unsupported
    int width = 1280;
    int height = 720;
};

enum class ParseOutcome { Run, ExitOk, Error };

// Reads the command line. A bad argument anywhere sets `message` to one error line and
// returns Error; otherwise help or version (the first asked for) set it and return ExitOk.
ParseOutcome parseCommandLine(const std::vector<std::string>& args, AppOptions& out, std::string& message);
std::string usageText();

struct AppInfo {
    std::string identifier;   // the application identifier (store page, data)
    std::string testBuildId;  // non-empty in test builds
    std::string version;
    std::string storeLinkPrefix;  // the store page is this followed by the identifier
};
const AppInfo& appInfo();

class App;

// What the platform brings to the application: its types and driver steps, and its systems
// (installed once the command line and the preferences are read).
struct Platform {
    std::function<void()> registerTypes;
    std::function<void(App&)> install;
};

// What a game brings to the application.
struct GameHooks {
    std::function<void()> registerTypes;                 // into the type registry
    std::function<void(App&)> started;                   // after the platform is up
    std::string firstScene;                              // when --scene is not given
};

class App {
public:
    explicit App(AppOptions options);
    ~App();
    App(const App&) = delete;
    App& operator=(const App&) = delete;

    // Brings up the platform, loads the first scene and runs until quit. Returns the exit code.
    int run(const Platform& platform, const GameHooks& hooks);

    const AppOptions& options() const { return options_; }
    World& world() { return world_; }
    bool headless() const { return options_.headless; }
    static App* current();

    // Filled by the rendering module when a window exists: writes the window to a PNG.
    std::function<bool(const std::string& file)> captureScreenshot;
    // Filled by the rendering module: swaps and paces a windowed frame.
    std::function<void()> presentFrame;

    // Owned platform services (systems and the like) that live as long as the app. An
    // owned system leaves the world before it is freed, whether or not it removes itself.
    template <class T, class... A>
    T& own(A&&... a) {
        auto p = std::make_shared<T>(std::forward<A>(a)...);
        T& ref = *p;
        if constexpr (std::is_base_of_v<System, T>) ownedSystems_.push_back(&ref);
        owned_.push_back(std::move(p));
        return ref;
    }

    int exitCode = 0;

private:
    AppOptions options_;
    World world_;
    std::vector<std::shared_ptr<void>> owned_;
    std::vector<System*> ownedSystems_;
};

// The whole program: parse, run, exit code.
int runApp(int argc, char** argv, const Platform& platform, const GameHooks& hooks);

}  // namespace engine
