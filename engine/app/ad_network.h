#pragma once
// The advertising network. No outside network is reachable from the game, so this one
// serves the game's own house advertisements: a banner strip at the top of the screen and
// full-screen advertisements with a countdown, drawn with the interface over every scene.
//
// Placements are named slots; each reports ready a settable time after initialise and
// again a little after each showing. Showing a named placement takes a result callback,
// called once on the main thread (in the frame loop, never inside the show call):
//   - rewarded placements report Finished only when the countdown ran out, Skipped when the
//     player closed the advertisement early;
//   - a placement that is not ready (or a network not initialised) reports Failed.
// Timings, placements and the advertisements' texts come from the content asset
// "Ads/House ads" (a HouseAdSettings), so tests can shorten them.
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/content/registry.h"
#include "engine/core/handle.h"
#include "engine/core/math.h"
#include "engine/core/world.h"

namespace engine::ads {

enum class ShowResult { Failed, Skipped, Finished };
const char* resultName(ShowResult r);  // "failed", "skipped", "finished"
std::optional<ShowResult> resultFromName(const std::string& name);

struct ShowOptions {
    std::function<void(ShowResult)> resultCallback;
};

enum class BannerPosition { TopCenter, BottomCenter };

// One house advertisement: a mode of the game, told in a headline and a line of text.
struct HouseAd {
    std::string title;
    std::string text;
    Color background{0.1f, 0.15f, 0.25f, 1};
    Color accent{1, 0.8f, 0.3f, 1};
    static void reflect(TypeBuilder<HouseAd>& t);
};

class HouseAdSettings : public Asset {
public:
    std::string defaultPlacement = "video";
    std::vector<std::string> rewardedPlacements{"rewardedVideo"};
    std::vector<std::string> bannerPlacements{"bannerPlacement"};
    float readySeconds = 1.5f;         // after initialise, real seconds until placements are ready
    float reloadSeconds = 1;           // after a showing, until that placement is ready again
    float interstitialSeconds = 5;     // an interstitial closes itself after this long
    float interstitialSkipAfter = 2;   // ... and may be closed by the player after this long
    float rewardedSeconds = 10;        // a rewarded advertisement must run this long to pay
    std::string bannerText = "Vexhold";
    std::vector<HouseAd> ads;

    static std::shared_ptr<HouseAdSettings> loadDefault();  // "Ads/House ads", or built-in values
    static void reflect(TypeBuilder<HouseAdSettings>& t);
};

class AdNetwork : public System {
public:
    // `supported` false: the network reports itself unsupported and never initialises.
    AdNetwork(World& world, bool supported, std::shared_ptr<HouseAdSettings> settings = nullptr);
    ~AdNetwork() override;

    // The network of the running application (null when there is none).
    static AdNetwork* current();

    // --- what the game asks
    bool isSupported() const { return supported_; }
    bool isInitialized() const { return initialized_; }
    void initialize(const std::string& gameId, bool testMode);
    bool isReady() const;  // the default placement
    bool isReady(const std::string& placement) const;
    void show();           // the default placement, no result awaited
    void show(const std::string& placement, ShowOptions options);
    void setBannerPosition(BannerPosition p);
    void showBanner(const std::string& placement);
    void hideBanner();

    // --- what the player does and sees
    bool showing() const { return showing_.has_value(); }
    std::string showingPlacement() const { return showing_ ? showing_->placement : std::string(); }
    float secondsLeft() const;
    bool canClose() const;
    // The close button: an early close of a rewarded advertisement reports Skipped.
    void closeAd();
    bool bannerShown() const { return bannerShown_; }
    BannerPosition bannerPosition() const { return bannerPosition_; }
    const std::string& gameId() const { return gameId_; }
    bool testMode() const { return testMode_; }
    int shownCount() const { return shownCount_; }

    // --- tests and the automation driver
    // Forces a placement ready or not ("" is the default placement); nullopt returns it
    // to its own timing.
    void forceReady(const std::string& placement, std::optional<bool> ready);
    // The next showing of a named placement ends at once with this result.
    void forceNextResult(std::optional<ShowResult> r) { forcedResult_ = r; }
    void setSettings(std::shared_ptr<HouseAdSettings> s);
    const HouseAdSettings& settings() const { return *settings_; }

    int priority() const override { return -50; }
    void frameUpdate(float dt) override;
    void sceneLoaded() override;

private:
    struct Showing {
        std::string placement;
        bool rewarded = false;
        double startedAt = 0;
        float duration = 0;
        std::function<void(ShowResult)> callback;
        size_t adIndex = 0;
    };
    struct PlacementState {
        double readyAt = 0;
        std::optional<bool> forced;
    };
    double now() const;
    bool knownPlacement(const std::string& p) const;
    bool isRewarded(const std::string& p) const;
    void finish(ShowResult r);
    void deliver(std::function<void(ShowResult)> cb, ShowResult r);
    void refreshOverlay();
    void buildOverlay();

    World& world_;
    bool supported_;
    bool initialized_ = false;
    std::string gameId_;
    bool testMode_ = false;
    std::shared_ptr<HouseAdSettings> settings_;
    std::map<std::string, PlacementState> placements_;
    std::optional<Showing> showing_;
    std::optional<ShowResult> forcedResult_;
    std::vector<std::pair<std::function<void(ShowResult)>, ShowResult>> pending_;
    bool bannerShown_ = false;
    std::string bannerPlacement_;
    BannerPosition bannerPosition_ = BannerPosition::TopCenter;
    size_t nextAd_ = 0;
    int shownCount_ = 0;
    Handle<Object> overlay_;
};

// The network's driver step, {"do": "ads", ...}: see the .cpp.
void addDriverSteps();

}  // namespace engine::ads
