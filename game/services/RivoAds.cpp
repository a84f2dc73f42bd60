#include "game/services/RivoAds.h"

#include "engine/content/registry.h"
#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/world.h"
#include "game/data/GLOBAL_VALUE.h"

namespace Vexhold {

using engine::ads::AdNetwork;
using engine::ads::ShowResult;

void RivoAds::reflect(engine::TypeBuilder<RivoAds>& t) {
    t.field("ChooseReward", &RivoAds::ChooseReward)
        .method("ShowNormalAd", &RivoAds::ShowNormalAd)
        .method("ShowRewardedAd", &RivoAds::ShowRewardedAd)
        .method("ShowRewardVideo", &RivoAds::ShowRewardVideo)
        .method("ShowBannerAd", &RivoAds::ShowBannerAd);
}

void RivoAds::awake() {
    RivoAds* live = instance();
    if (live && live != this && !live->destroyQueued() && !live->object().destroyQueued()) {
        duplicate_ = true;
        world().destroy(object());
    }
    AdNetwork* net = AdNetwork::current();
    engine::log::info(std::string("Rivo ads ini state : ") + (net && net->isInitialized() ? "True" : "False"));
}

void RivoAds::start() {
    if (duplicate_) return;
    // Two copies that woke in the same scene load: the first to start stays.
    if (RivoAds* live = instance(); live && live != this) {
        duplicate_ = true;
        world().destroy(object());
        return;
    }
    setInstance(this);
    object().keepAcrossScenes();
    ShowBannerAd();
}

void RivoAds::onDestroy() {
    using Registered = engine::WorldInstance<RivoAds>;
    if (Registered::in(world()) == this) Registered::set(world(), nullptr);
}

void RivoAds::ShowNormalAd() {
    const float now = static_cast<float>(engine::gameClock().time);
    if (now - Constants::TimeLast_Ads() < Constants::TimeToShowAds()) return;
    // The cooldown restarts with every attempt, ready or not.
    Constants::TimeLast_Ads() = now;
    AdNetwork* net = AdNetwork::current();
    if (net && net->isReady()) net->show();
}

engine::Sequence RivoAds::DelayShowNormalAd(float _timer) {
    co_await engine::waitSeconds(_timer);
    // The service is looked up again after the wait, so the ad is shown by whichever copy is
    // registered then.
    if (RivoAds* ads = instance()) ads->ShowNormalAd();
}

void RivoAds::ShowRewardedAd() {
    AdNetwork* net = AdNetwork::current();
    // A video that is not ready is not queued: the request ends here and no reward step runs.
    if (!net || !net->isReady(rewardedPlacement)) {
        engine::log::info("Reward Video isn't Ready");
        return;
    }
    engine::ads::ShowOptions options;
    // The callback can arrive after this component is gone, so it holds a handle and not a bare
    // pointer.
    options.resultCallback = [self = engine::Handle<RivoAds>(this)](ShowResult r) {
        if (RivoAds* me = self.get()) me->HandleShowResult(r);
    };
    net->show(rewardedPlacement, std::move(options));
}

void RivoAds::ShowBannerAd() {
    engine::log::info("Show Banner");
    startSequence(ShowBannerWhenReady());
}

// Tries every half second without a limit and ends after showing the banner once. The network is
// fetched on each turn, so it may appear after the loop has begun.
engine::Sequence RivoAds::ShowBannerWhenReady() {
    for (;;) {
        AdNetwork* net = AdNetwork::current();
        if (net && net->isReady(bannerPlacement)) {
            net->setBannerPosition(engine::ads::BannerPosition::TopCenter);
            net->showBanner(bannerPlacement);
            co_return;
        }
        co_await engine::waitSeconds(0.5);
    }
}

void RivoAds::HandleShowResult(ShowResult result) {
    switch (result) {
        case ShowResult::Failed: engine::log::error("The ad failed to be shown."); break;
        case ShowResult::Skipped: engine::log::info("The ad was skipped before reaching the end."); break;
        case ShowResult::Finished:
            engine::log::info("The ad was successfully shown.");
            // The payment runs as its own sequence, so this callback returns at once; skipped and
            // failed videos end with a log line.
            startSequence(Reward_VideoAds());
            break;
    }
}

}  // namespace Vexhold

void RivoAdsInitializer::reflect(engine::TypeBuilder<RivoAdsInitializer>& t) {
    t.field("androidGameId", &RivoAdsInitializer::androidGameId)
        .field("iosGameId", &RivoAdsInitializer::iosGameId)
        .field("testMode", &RivoAdsInitializer::testMode);
}

void RivoAdsInitializer::start() {
    engine::ads::AdNetwork* net = engine::ads::AdNetwork::current();
    // The isInitialized test lets several scenes carry this component without starting the network
    // twice.
    if (net && net->isSupported() && !net->isInitialized()) net->initialize(androidGameId, testMode);
}
