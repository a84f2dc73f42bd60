// Rewarded videos in the sandbox: each reward code pays what it names 0.9 s after the
// video finished, a skipped video pays nothing, and no interstitial cooldown holds a
// rewarded video back.
#include <gtest/gtest.h>

#include "engine/anim/animator.h"
#include "engine/app/ad_network.h"
#include "engine/prefs/prefs.h"
#include "game/sandbox/CharacterSelector_SB.h"
#include "game/services/RivoAds.h"
#include "game/ui/Ek_Diamond.h"
#include "tests/game/sandbox/sandbox_world.h"

using namespace Vexhold;
using engine::Object;
using engine::ads::ShowResult;
using Lock = CharacterSelector_SB::LockStatus;

namespace {

class SandboxRewards : public testing_support::SandboxWorld {
protected:
    SandboxRewards() {
        Constants::TimeLast_Ads() = 0;
        Constants::TimeToShowAds() = 50;
        auto settings = std::make_shared<engine::ads::HouseAdSettings>();
        settings->readySeconds = 0.5f;
        settings->reloadSeconds = 0.5f;
        settings->rewardedSeconds = 3;
        settings->interstitialSeconds = 2;
        settings->interstitialSkipAfter = 1;
        network = std::make_unique<engine::ads::AdNetwork>(world, true, settings);
        network->initialize("test game", true);
    }
    ~SandboxRewards() override { GLOBAL_VALUE::diamondReward_Victory() = 20; }

    // The sandbox with a roster whose button 1 is locked behind a video, the diamond
    // counter, the gem-or-video panel and the ad service.
    CharacterPlacement_SB& scene() {
        auto& c = sandbox(levelData({60, 80, 400, 150, 20, 200, 50, 40}, {0, 999, 0, 0, 0, 0, 0, 0}));
        Object& d = world.createObject("Diamonds");
        diamonds = &d.addComponent<Ek_Diamond>();
        Object& gem = world.createObject("Gem or video");
        gem.addComponent<engine::anim::Animator>().controller =
            engine::content().load<engine::anim::AnimatorController>("Sandbox/Gem panel controller");
        gem.setActive(false);
        hud->Panel_Choose_Gem_Ads = gem;
        ads = &world.createObject("RivoAds").addComponent<RivoAds>();
        seconds(1);  // the network has its videos ready
        return c;
    }
    void seconds(float s) { frames(static_cast<int>(std::lround(s * 60))); }
    // A rewarded video asked for and watched to its end.
    void watch() {
        ads->ShowRewardedAd();
        ASSERT_TRUE(network->showing());
        ASSERT_EQ(network->showingPlacement(), "rewardedVideo");
        seconds(3.1f);
        ASSERT_FALSE(network->showing());
    }
    std::string gemPanelState() {
        return std::string(hud->Panel_Choose_Gem_Ads->getComponent<engine::anim::Animator>()->currentState().name);
    }
    CharacterSelector_SB& button(CharacterPlacement_SB& c, size_t i) {
        return *c.characterPanel->child(i)->getComponent<CharacterSelector_SB>();
    }

    std::unique_ptr<engine::ads::AdNetwork> network;
    RivoAds* ads = nullptr;
    Ek_Diamond* diamonds = nullptr;
};

TEST_F(SandboxRewards, TheSandboxCoinVideoPaysAfterItEndsAndClosesThePanel) {
    auto& c = scene();
    hud->btnChoose_Gem_Video();
    EXPECT_EQ(gemPanelState(), "In");
    hud->btnVideoReward();
    EXPECT_EQ(engine::prefs().getInt("ChooseReward", 0), 4);
    ASSERT_TRUE(network->showing());
    seconds(3.1f);
    EXPECT_EQ(c.coins, 460);  // finished, but the payment comes 0.9 s later
    seconds(0.7f);
    EXPECT_EQ(c.coins, 460);
    seconds(0.3f);
    EXPECT_EQ(c.coins, 560);
    EXPECT_EQ(GLOBAL_VALUE::coins_SB(), 560);
    EXPECT_EQ(storedText->text, "560");
    EXPECT_EQ(gemPanelState(), "Out");
}

TEST_F(SandboxRewards, TheUnlockVideoFreesTheUnitWhoseButtonWasPressedLast) {
    auto& c = scene();
    button(c, 1).Select();
    EXPECT_EQ(button(c, 1).lockStatus, Lock::Lock_Ads);
    GLOBAL_VALUE::ChooseReward(5);
    watch();
    seconds(1);
    EXPECT_EQ(button(c, 1).lockStatus, Lock::noLock);
    EXPECT_EQ(engine::prefs().getInt("bought1", 0), 1);
}

TEST_F(SandboxRewards, EveryCodePaysWhatItNamesAndOnlyThat) {
    auto& c = scene();
    struct Case {
        int code;
        int diamondsAfter, coinsAfter;
        bool unlocked;
    };
    // Code 1 pays the campaign budget, which the sandbox does not have.
    const Case cases[] = {{1, 100, 460, false}, {2, 110, 460, false}, {3, 120, 460, false},
                          {4, 100, 560, false}, {5, 100, 460, true},   {7, 100, 460, false},
                          {0, 100, 460, false}, {-4, 100, 460, false}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.code);
        engine::prefs().setInt("diamond", 100);
        engine::prefs().deleteKey("bought1");
        engine::prefs().deleteKey("coins_SB");
        c.coins = 460;
        button(c, 1).ShowLock(999);
        GLOBAL_VALUE::Select_Unit() = 1;
        GLOBAL_VALUE::ChooseReward(k.code);
        watch();
        seconds(1);
        EXPECT_EQ(engine::prefs().getInt("diamond", 0), k.diamondsAfter);
        EXPECT_EQ(c.coins, k.coinsAfter);
        EXPECT_EQ(button(c, 1).lockStatus == Lock::noLock, k.unlocked);
        EXPECT_EQ(ads->ChooseReward, k.code);
    }
}

TEST_F(SandboxRewards, ASkippedVideoPaysNothingAndKeepsTheCode) {
    auto& c = scene();
    hud->btnVideoReward();
    ASSERT_TRUE(network->showing());
    seconds(1.5f);
    network->closeAd();
    seconds(3);
    EXPECT_EQ(c.coins, 460);
    EXPECT_EQ(GLOBAL_VALUE::coins_SB(), 460);
    EXPECT_EQ(engine::prefs().getInt("ChooseReward", 0), 4);
}

TEST_F(SandboxRewards, NoInterstitialCooldownHoldsARewardedVideoBack) {
    auto& c = scene();
    // Within the first 50 s no interstitial may show; a video the player asks for does.
    ads->ShowNormalAd();
    EXPECT_FALSE(network->showing());
    hud->btnVideoReward();
    ASSERT_TRUE(network->showing());
    seconds(4.1f);
    EXPECT_EQ(c.coins, 560);
    // Right after an interstitial, the next video still plays and pays.
    seconds(50);
    ads->ShowNormalAd();
    ASSERT_TRUE(network->showing());
    seconds(2.5f);
    network->closeAd();
    seconds(0.2f);
    hud->btnVideoReward();
    ASSERT_TRUE(network->showing());
    seconds(4.1f);
    EXPECT_EQ(c.coins, 660);
}

}  // namespace
