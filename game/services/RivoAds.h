#pragma once
// The game's advertising service: the banner for the whole run, interstitials limited by
// a cooldown on the game clock, and rewarded videos whose reward (by the reward code
// stored before the request) is paid by the screens that say they pay it
// (reward_payers.h). The first one lives for the whole run; later copies (every scene
// brings one) remove themselves.
#include "engine/app/ad_network.h"
#include "engine/core/component.h"
#include "engine/core/sequence.h"
#include "engine/core/world_instance.h"

namespace Vexhold {

class RivoAds : public engine::Component {
public:
    static RivoAds* instance() { return engine::WorldInstance<RivoAds>::current(); }
    static void setInstance(RivoAds* a) { engine::WorldInstance<RivoAds>::set(a); }

    static constexpr const char* bannerPlacement = "bannerPlacement";
    static constexpr const char* rewardedPlacement = "rewardedVideo";

    int ChooseReward = 0;  // the reward code the reward step read last

    void ShowNormalAd();
    engine::Sequence DelayShowNormalAd(float _timer);
    void ShowRewardedAd();
    void ShowRewardVideo() { ShowRewardedAd(); }
    void ShowBannerAd();
    engine::Sequence ShowBannerWhenReady();
    void HandleShowResult(engine::ads::ShowResult result);
    // The reward step: pays by the stored reward code 0.9 s after a finished video; a
    // reward nobody pays now (its screen has gone) is nothing.
    engine::Sequence Reward_VideoAds();

    void awake() override;
    void start() override;
    void onDestroy() override;
    static void reflect(engine::TypeBuilder<RivoAds>& t);

private:
    bool duplicate_ = false;
};

}  // namespace Vexhold

// Starts the advertising network once, before its first frame.
class RivoAdsInitializer : public engine::Component {
public:
    std::string androidGameId = "put your Android ID";
    std::string iosGameId = "put your ios ID";
    bool testMode = false;

    void start() override;
    static void reflect(engine::TypeBuilder<RivoAdsInitializer>& t);
};
