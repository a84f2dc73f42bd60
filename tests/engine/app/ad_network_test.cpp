// The advertising network: readiness, showings and their results, the banner.
#include <gtest/gtest.h>

#include <optional>

#include "engine/app/ad_network.h"
#include "engine/core/object.h"
#include "tests/support/test_world.h"

using engine::ads::AdNetwork;
using engine::ads::HouseAdSettings;
using engine::ads::ShowResult;

namespace {

// The fixture runs the network on a test world with short, known times, so each test steps the
// world's frames up to and past a limit. Results are collected through a callback and the overlay
// is checked through the scene's objects.
class Network : public testing_support::WorldTest {
protected:
    // settings already exists here, since member initialisers run before this body. Rewarded and
    // interstitial times differ, so a mix-up of the two would show.
    Network() {
        settings->readySeconds = 1;
        settings->reloadSeconds = 1;
        settings->rewardedSeconds = 3;
        settings->interstitialSeconds = 2;
        settings->interstitialSkipAfter = 1;
        settings->ads.push_back({"Sandbox", "Place both armies.", {0.1f, 0.1f, 0.2f, 1}, {1, 1, 0, 1}});
    }
    // Rounded, not cut off: a product such as 0.9f * 60 may fall just under 54 and would otherwise
    // lose a frame.
    void seconds(float s) { frames(static_cast<int>(std::lround(s * 60))); }
    // The callback keeps references, so both variables must live until the result has arrived. The
    // count shows whether a result was reported more than once.
    engine::ads::ShowOptions recordInto(std::optional<ShowResult>& out, int& calls) {
        return {[&out, &calls](ShowResult r) {
            out = r;
            ++calls;
        }};
    }
    // An empty path gives the overlay's root object. The result is null when nothing lies at that
    // path.
    engine::Object* overlay(const std::string& path) {
        return world.findByPath(path.empty() ? std::string("Ad overlay") : "Ad overlay/" + path);
    }
    std::shared_ptr<HouseAdSettings> settings = std::make_shared<HouseAdSettings>();
};

TEST_F(Network, PlacementsAreReadyTheSetTimeAfterInitialiseOnly) {
    AdNetwork net(world, true, settings);
    EXPECT_FALSE(net.isReady("rewardedVideo"));  // not initialised
    net.initialize("game", false);
    EXPECT_TRUE(net.isInitialized());
    // The limit is one second: 54 frames fall short of it, and 12 more pass it.
    seconds(0.9f);
    EXPECT_FALSE(net.isReady("rewardedVideo"));
    EXPECT_FALSE(net.isReady());
    seconds(0.2f);
    EXPECT_TRUE(net.isReady("rewardedVideo"));
    EXPECT_TRUE(net.isReady());
    EXPECT_TRUE(net.isReady("bannerPlacement"));
    EXPECT_FALSE(net.isReady("no such placement"));
}

TEST_F(Network, AnUnsupportedNetworkNeverInitialisesNorShows) {
    AdNetwork net(world, false, settings);
    net.initialize("game", false);
    seconds(2);
    EXPECT_FALSE(net.isSupported());
    EXPECT_FALSE(net.isInitialized());
    EXPECT_FALSE(net.isReady("rewardedVideo"));
    std::optional<ShowResult> r;
    int calls = 0;
    // An unsupported network still answers: the callback gets Failed in the next frame, so a
    // caller waiting for a result is not left hanging.
    net.show("rewardedVideo", recordInto(r, calls));
    EXPECT_FALSE(net.showing());
    frames(1);
    EXPECT_EQ(r, ShowResult::Failed);
}

TEST_F(Network, RewardedFinishesOnlyWhenTheCountdownRanOut) {
    AdNetwork net(world, true, settings);
    net.initialize("game", false);
    seconds(1.1f);
    std::optional<ShowResult> r;
    int calls = 0;
    net.show("rewardedVideo", recordInto(r, calls));
    ASSERT_TRUE(net.showing());
    EXPECT_TRUE(overlay("Advert")->activeInHierarchy());
    EXPECT_FALSE(net.isReady("rewardedVideo"));  // one full-screen advertisement at a time
    // Two steps around the three-second countdown: 2.8 is too early for a result, 3.1 is past the
    // end.
    seconds(2.8f);
    EXPECT_FALSE(r.has_value());
    seconds(0.3f);
    EXPECT_EQ(r, ShowResult::Finished);
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(net.showing());
    EXPECT_FALSE(overlay("Advert")->activeInHierarchy());
    seconds(2);
    EXPECT_EQ(calls, 1);  // once only
}

TEST_F(Network, ClosingARewardedAdvertisementEarlyIsASkip) {
    AdNetwork net(world, true, settings);
    net.initialize("game", false);
    seconds(1.1f);
    std::optional<ShowResult> r;
    int calls = 0;
    net.show("rewardedVideo", recordInto(r, calls));
    seconds(1);
    net.closeAd();
    EXPECT_FALSE(r.has_value());  // the result comes in the frame loop, not inside the click
    frames(1);
    EXPECT_EQ(r, ShowResult::Skipped);
    // The placement loads again before it is ready for the next request.
    EXPECT_FALSE(net.isReady("rewardedVideo"));
    seconds(1.1f);
    EXPECT_TRUE(net.isReady("rewardedVideo"));
}

// The request comes straight after initialize(), before the second of loading has passed. The
// callback still waits for a frame, so it never runs inside show().
TEST_F(Network, AShowThatIsNotReadyFailsInTheNextFrame) {
    AdNetwork net(world, true, settings);
    net.initialize("game", false);
    std::optional<ShowResult> r;
    int calls = 0;
    net.show("rewardedVideo", recordInto(r, calls));
    EXPECT_FALSE(r.has_value());
    frames(1);
    EXPECT_EQ(r, ShowResult::Failed);
    EXPECT_FALSE(net.showing());
}

TEST_F(Network, InterstitialsCloseThemselvesAndCanBeClosedAfterAWhile) {
    AdNetwork net(world, true, settings);
    net.initialize("game", false);
    seconds(1.1f);
    // show() without a name uses the placement "video".
    net.show();
    ASSERT_TRUE(net.showing());
    EXPECT_EQ(net.showingPlacement(), "video");
    EXPECT_FALSE(overlay("Advert/Close")->activeSelf());
    net.closeAd();  // too early: nothing happens
    frames(1);
    EXPECT_TRUE(net.showing());
    // The close button appears once one second has passed, while the advertisement itself runs on.
    // The next second takes it past its length of two, and it ends without a click.
    seconds(1.1f);
    EXPECT_TRUE(overlay("Advert/Close")->activeSelf());
    seconds(1);
    EXPECT_FALSE(net.showing());
}

TEST_F(Network, DriverControlsForceReadinessAndResults) {
    AdNetwork net(world, true, settings);
    net.initialize("game", false);
    net.forceReady("rewardedVideo", false);
    seconds(1.5f);
    EXPECT_FALSE(net.isReady("rewardedVideo"));
    // An empty value removes the override. The loading time went on underneath, 1.5 s against the
    // one needed, so the placement is ready at once.
    net.forceReady("rewardedVideo", std::nullopt);
    EXPECT_TRUE(net.isReady("rewardedVideo"));
    std::optional<ShowResult> r;
    int calls = 0;
    // A forced result replaces the showing: no overlay opens, and the result arrives in the next
    // frame like a real one.
    net.forceNextResult(ShowResult::Skipped);
    net.show("rewardedVideo", recordInto(r, calls));
    EXPECT_FALSE(net.showing());
    frames(1);
    EXPECT_EQ(r, ShowResult::Skipped);
}

TEST_F(Network, TheBannerShowsAtTheTopOnceItsPlacementIsReady) {
    AdNetwork net(world, true, settings);
    net.initialize("game", false);
    // Asked for before its placement is ready, the banner does not appear.
    net.showBanner("bannerPlacement");
    EXPECT_FALSE(net.bannerShown());
    seconds(1.1f);
    net.setBannerPosition(engine::ads::BannerPosition::TopCenter);
    net.showBanner("bannerPlacement");
    frames(1);
    EXPECT_TRUE(net.bannerShown());
    ASSERT_TRUE(overlay("Banner"));
    EXPECT_TRUE(overlay("Banner")->activeInHierarchy());
    EXPECT_TRUE(overlay("")->keptAcrossScenes());
    // A full-screen advertisement covers the banner while it runs.
    net.show();
    frames(1);
    EXPECT_FALSE(overlay("Banner")->activeInHierarchy());
}

}  // namespace
