// The ad service: the interstitial cooldown on the game clock, rewarded videos and their
// result paths, the reward step by code, and the one service per run.
#include <gtest/gtest.h>

#include "engine/prefs/prefs.h"
#include "tests/support/hud_world.h"

using namespace Vexhold;
using engine::ads::ShowResult;

namespace {

// Drives the ad service against a test network and a clock that the tests move by hand.
// Interstitials pass a cooldown measured in game time. Rewarded videos end in HandleShowResult,
// which logs the result and, for a finished one, pays after a short game-time wait according to
// the stored reward code. The code therefore has to be stored before the result arrives, and
// payments are checked only after the wait has run.
class Ads : public testing_support::HudWorld {};

TEST_F(Ads, NoInterstitialWithinTheCooldownAndEveryAttemptRestartsIt) {
    RivoAds& a = ads();
    seconds(49);
    a.ShowNormalAd();
    EXPECT_FALSE(network->showing());
    EXPECT_FLOAT_EQ(Constants::TimeLast_Ads(), 0);
    seconds(1.5f);
    a.ShowNormalAd();
    EXPECT_TRUE(network->showing());
    const float first = Constants::TimeLast_Ads();
    EXPECT_NEAR(first, 50.5f, 0.05f);
    seconds(3);  // the interstitial closes itself
    ASSERT_FALSE(network->showing());
    seconds(7);
    a.ShowNormalAd();
    EXPECT_FALSE(network->showing());
    EXPECT_FLOAT_EQ(Constants::TimeLast_Ads(), first);
}

TEST_F(Ads, AnAttemptWithNothingReadyStillRestartsTheCooldown) {
    RivoAds& a = ads();
    network->forceReady("", false);
    seconds(51);
    a.ShowNormalAd();
    EXPECT_FALSE(network->showing());
    EXPECT_NEAR(Constants::TimeLast_Ads(), 51, 0.05f);
    network->forceReady("", std::nullopt);
    seconds(20);
    a.ShowNormalAd();
    EXPECT_FALSE(network->showing());
}

TEST_F(Ads, ThePausedClockHoldsTheCooldown) {
    RivoAds& a = ads();
    seconds(40);
    world.clock().timeScale = 0;
    seconds(30);  // real seconds, no game time
    a.ShowNormalAd();
    EXPECT_FALSE(network->showing());
    world.clock().timeScale = 1;
    // Game time is 40 + 10.5 = 50.5 s. If the 30 paused seconds counted, the attempt before this
    // one would have shown an ad at 70 s.
    seconds(10.5f);
    a.ShowNormalAd();
    EXPECT_TRUE(network->showing());
}

TEST_F(Ads, DelayedInterstitialWaitsGameTimeOnTheCallersComponent) {
    ads();
    Ek_MenuManager& m = hud();
    // Long past the cooldown, so the 2 s delay is the only thing left that can hold the ad back.
    seconds(60);
    // The sequence runs on the menu component and not on the ad service, and it is checked at 1.9
    // s and 2.1 s.
    m.startSequence(RivoAds::instance()->DelayShowNormalAd(2));
    seconds(1.9f);
    EXPECT_FALSE(network->showing());
    seconds(0.2f);
    EXPECT_TRUE(network->showing());
}

TEST_F(Ads, ARewardedVideoThatIsNotReadyLogsOnceAndLeavesTheCode) {
    RivoAds& a = ads(false);
    GLOBAL_VALUE::ChooseReward(3);
    a.ShowRewardedAd();
    frames(2);
    // Two frames have passed, so a message repeated each frame would be counted twice.
    EXPECT_EQ(loggedCount("Reward Video isn't Ready"), 1);
    EXPECT_EQ(network->shownCount(), 0);
    // The stored code survives the refusal, so the same reward is still chosen for a later try.
    EXPECT_EQ(GLOBAL_VALUE::ChooseReward(), 3);
}

// One way a video can end: the line it logs, whether that line is an error, and the diamonds held
// afterwards when starting from 10.
struct ResultCase {
    ShowResult result;
    const char* line;
    bool error;
    int diamondsAfter;
};

TEST_F(Ads, EachResultLogsItsLineAndOnlyAFinishedVideoPays) {
    const ResultCase cases[] = {
        {ShowResult::Failed, "The ad failed to be shown.", true, 10},
        {ShowResult::Skipped, "The ad was skipped before reaching the end.", false, 10},
        {ShowResult::Finished, "The ad was successfully shown.", false, 20},
    };
    RivoAds& a = ads();
    Ek_Diamond& d = counter();
    for (const ResultCase& c : cases) {
        SCOPED_TRACE(engine::ads::resultName(c.result));
        engine::prefs().setInt("diamond", 10);
        GLOBAL_VALUE::ChooseReward(2);
        // Lines from the previous result are dropped, so the level check below sees only this one.
        logs.lines.clear();
        a.HandleShowResult(c.result);
        // Long enough for the delayed payment, so an unchanged count means that nothing was paid
        // and not that it is still waiting.
        seconds(1);
        ASSERT_TRUE(logged(c.line));
        for (auto& l : logs.lines) {
            if (l.text != c.line) continue;
            EXPECT_EQ(l.level == engine::log::Level::Error, c.error);
        }
        EXPECT_EQ(engine::prefs().getInt("diamond", 0), c.diamondsAfter);
        // The counter component keeps its own number, which must reach 20 in the paid case and in
        // no other.
        EXPECT_EQ(d.diamond == 20, c.diamondsAfter == 20);
    }
}

TEST_F(Ads, TheWholeHandshakeThroughTheNetwork) {
    RivoAds& a = ads();
    counter();
    engine::prefs().setInt("diamond", 5);
    seconds(1);
    GLOBAL_VALUE::ChooseReward(2);
    a.ShowRewardedAd();
    ASSERT_TRUE(network->showing());
    // The video ends about 3 s in and the payment follows 0.9 s later, so nothing is paid at 3.1 s
    // and it is at 4.1 s.
    seconds(3.1f);  // the countdown runs out: finished
    EXPECT_TRUE(logged("The ad was successfully shown."));
    EXPECT_EQ(engine::prefs().getInt("diamond", 0), 5);  // paid 0.9 s later
    seconds(1);
    EXPECT_EQ(engine::prefs().getInt("diamond", 0), 15);
    EXPECT_EQ(a.ChooseReward, 2);

    // Closed early: skipped, nothing paid.
    seconds(1);
    a.ShowRewardedAd();
    ASSERT_TRUE(network->showing());
    seconds(1);
    // Closed after 1 s of roughly 3, before the countdown has finished.
    network->closeAd();
    seconds(2);
    EXPECT_TRUE(logged("The ad was skipped before reaching the end."));
    EXPECT_EQ(engine::prefs().getInt("diamond", 0), 15);
}

TEST_F(Ads, RewardCodesPayTheirAmountsAndUnknownCodesNothing) {
    RivoAds& a = ads();
    counter();
    struct Case {
        int code;
        int victoryOffer;
        int diamondsAfter;
    };
    const Case cases[] = {{2, 20, 110}, {3, 20, 120}, {3, 11, 111}, {7, 20, 100}, {5, 20, 100}, {4, 20, 100}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        engine::prefs().setInt("diamond", 100);
        GLOBAL_VALUE::diamondReward_Victory() = c.victoryOffer;
        GLOBAL_VALUE::ChooseReward(c.code);
        a.HandleShowResult(ShowResult::Finished);
        seconds(1);
        EXPECT_EQ(engine::prefs().getInt("diamond", 0), c.diamondsAfter);
        EXPECT_EQ(a.ChooseReward, c.code);
    }
}

TEST_F(Ads, CodeOnePaysCampaignCoinsOnlyWhileTheLevelIsThere) {
    RivoAds& a = ads();
    CharacterPlacement& cp = controller();
    frames(1);
    const int coins = cp.coins;
    engine::prefs().deleteKey("ChooseReward");  // never stored: code 1
    a.HandleShowResult(ShowResult::Finished);
    seconds(1);
    EXPECT_EQ(cp.coins, coins + GLOBAL_VALUE::goldReward());
    EXPECT_EQ(a.ChooseReward, 1);

    // The level is left while the payment waits: nothing is paid, nothing breaks.
    a.HandleShowResult(ShowResult::Finished);
    world.destroy(cp.object());
    seconds(1);
    EXPECT_EQ(CharacterPlacement::instance(), nullptr);
}

TEST_F(Ads, ThePaymentWaitsWhileTheGameIsPaused) {
    RivoAds& a = ads();
    counter();
    engine::prefs().setInt("diamond", 0);
    GLOBAL_VALUE::ChooseReward(2);
    world.clock().timeScale = 0;
    a.HandleShowResult(ShowResult::Finished);
    // Real seconds only: the payment's wait stands still at time scale 0, however long the pause
    // lasts.
    seconds(5);
    EXPECT_EQ(engine::prefs().getInt("diamond", 0), 0);
    world.clock().timeScale = 1;
    seconds(1);
    EXPECT_EQ(engine::prefs().getInt("diamond", 0), 10);
}

TEST_F(Ads, TheFirstServiceStaysForTheRunAndLaterCopiesGo) {
    RivoAds& first = ads();
    frames(1);
    EXPECT_EQ(RivoAds::instance(), &first);
    EXPECT_TRUE(first.object().keptAcrossScenes());
    EXPECT_TRUE(logged("Rivo ads ini state : True"));
    RivoAds& copy = world.createObject("RivoAds").addComponent<RivoAds>();
    // The handle turns false once the object is destroyed, which lets the test ask about the copy
    // without touching it.
    engine::Handle<engine::Object> copyObject(&copy.object());
    frames(2);
    EXPECT_FALSE(copyObject);
    EXPECT_EQ(RivoAds::instance(), &first);
    // The copy goes before it reaches the banner, though it does log its start state, hence one
    // banner line and two state lines.
    EXPECT_EQ(loggedCount("Show Banner"), 1);
    EXPECT_EQ(loggedCount("Rivo ads ini state : True"), 2);
}

TEST_F(Ads, TheBannerSequenceKeepsTryingUntilItsPlacementIsReady) {
    network->forceReady("bannerPlacement", false);
    ads();
    seconds(30);
    EXPECT_FALSE(network->bannerShown());
    network->forceReady("bannerPlacement", std::nullopt);
    // The sequence is still alive after 30 s of failures, and its next try must come within 0.6 s.
    seconds(0.6f);
    EXPECT_TRUE(network->bannerShown());
}

TEST_F(Ads, TheInitializerStartsTheNetworkOnce) {
    engine::Object& o = world.createObject("Ads");
    auto& init = o.addComponent<RivoAdsInitializer>();
    // Set before the first frame, so the id is in place when the component starts.
    init.androidGameId = "house";
    frames(1);
    EXPECT_TRUE(network->isInitialized());
    EXPECT_EQ(network->gameId(), "house");
}

}  // namespace
