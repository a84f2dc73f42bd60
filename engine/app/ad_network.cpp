/*
 * Keeps the state behind the advertisements: when each placement is ready, the one full-screen
 * showing, the banner flag and the queue of results. A show call either queues a result at once or
 * fills showing_, which closeAd or frameUpdate later ends through finish. Results wait in pending_
 * until frameUpdate calls them. Starting or finishing a showing and changing the banner end in
 * refreshOverlay, which brings the screen in line with this state.
 */
#include "engine/app/ad_network.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

#include "engine/content/content.h"
#include "engine/core/log.h"

namespace engine::ads {

namespace {
// Returns a reference to the static pointer, so the constructor and destructor can assign through
// it.
AdNetwork*& currentNetwork() {
    static AdNetwork* n = nullptr;
    return n;
}
}  // namespace

const char* resultName(ShowResult r) {
    switch (r) {
        case ShowResult::Failed: return "failed";
        case ShowResult::Skipped: return "skipped";
        case ShowResult::Finished: return "finished";
    }
    return "?";
}

// Compares with resultName, so both directions share one spelling. The match is exact: "Finished"
// with a capital gives nullopt.
std::optional<ShowResult> resultFromName(const std::string& name) {
    for (ShowResult r : {ShowResult::Failed, ShowResult::Skipped, ShowResult::Finished})
        if (name == resultName(r)) return r;
    return std::nullopt;
}

void HouseAd::reflect(TypeBuilder<HouseAd>& t) {
    t.field("title", &HouseAd::title)
        .field("text", &HouseAd::text)
        .field("background", &HouseAd::background)
        .field("accent", &HouseAd::accent);
}

void HouseAdSettings::reflect(TypeBuilder<HouseAdSettings>& t) {
    using S = HouseAdSettings;
    t.field("defaultPlacement", &S::defaultPlacement)
        .field("rewardedPlacements", &S::rewardedPlacements)
        .field("bannerPlacements", &S::bannerPlacements)
        .field("readySeconds", &S::readySeconds)
        .field("reloadSeconds", &S::reloadSeconds)
        .field("interstitialSeconds", &S::interstitialSeconds)
        .field("interstitialSkipAfter", &S::interstitialSkipAfter)
        .field("rewardedSeconds", &S::rewardedSeconds)
        .field("bannerText", &S::bannerText)
        .field("ads", &S::ads);
}

std::shared_ptr<HouseAdSettings> HouseAdSettings::loadDefault() {
    if (auto s = content().load<HouseAdSettings>("Ads/House ads")) return s;
    auto s = std::make_shared<HouseAdSettings>();
    s->ads.push_back({"Vexhold", "Stand your army, then watch the battle.", {0.1f, 0.15f, 0.25f, 1}, {1, 0.8f, 0.3f, 1}});
    return s;
}

// Null settings fall back to loadDefault, and setSettings ignores null, so settings_ is
// dereferenced elsewhere without a check.
AdNetwork::AdNetwork(World& world, bool supported, std::shared_ptr<HouseAdSettings> settings)
    : world_(world), supported_(supported), settings_(settings ? std::move(settings) : HouseAdSettings::loadDefault()) {
    world_.addSystem(this);
    currentNetwork() = this;
}

AdNetwork::~AdNetwork() {
    if (Object* o = overlay_.get()) o->setActive(false);
    world_.removeSystem(this);
    // A network built later may already have taken the slot; then it stays current.
    if (currentNetwork() == this) currentNetwork() = nullptr;
}

AdNetwork* AdNetwork::current() { return currentNetwork(); }

double AdNetwork::now() const { return world_.clock().unscaledTime; }

// A running showing keeps the duration it copied at its start, but canClose reads
// interstitialSkipAfter from the new settings.
void AdNetwork::setSettings(std::shared_ptr<HouseAdSettings> s) {
    if (s) settings_ = std::move(s);
}

bool AdNetwork::knownPlacement(const std::string& p) const {
    const auto& s = *settings_;
    return p == s.defaultPlacement || std::count(s.rewardedPlacements.begin(), s.rewardedPlacements.end(), p) ||
           std::count(s.bannerPlacements.begin(), s.bannerPlacements.end(), p);
}

bool AdNetwork::isRewarded(const std::string& p) const {
    const auto& r = settings_->rewardedPlacements;
    return std::find(r.begin(), r.end(), p) != r.end();
}

void AdNetwork::initialize(const std::string& gameId, bool testMode) {
    if (!supported_) {
        log::warning("Ad network: not supported on this device; initialise ignored");
        return;
    }
    if (initialized_) return;
    initialized_ = true;
    gameId_ = gameId;
    testMode_ = testMode;
    // All placements become ready at the same moment: initialised at 10 s with readySeconds 1.5,
    // they are ready from 11.5 s.
    const double at = now() + settings_->readySeconds;
    auto ready = [&](const std::string& p) { placements_[p].readyAt = at; };
    ready(settings_->defaultPlacement);
    for (auto& p : settings_->rewardedPlacements) ready(p);
    for (auto& p : settings_->bannerPlacements) ready(p);
    log::info(fmt::format("Ad network: initialised for game \"{}\"{}", gameId, testMode ? " in test mode" : ""));
}

bool AdNetwork::isReady() const { return isReady(settings_->defaultPlacement); }

bool AdNetwork::isReady(const std::string& placement) const {
    const std::string& p = placement.empty() ? settings_->defaultPlacement : placement;
    if (!supported_ || !initialized_ || !knownPlacement(p)) return false;
    auto it = placements_.find(p);
    if (it == placements_.end()) return false;
    // A forced answer overrides the timing and a running showing, but not the checks above: a
    // forced placement still reports false before initialise.
    if (it->second.forced) return *it->second.forced;
    const bool fullScreen = std::find(settings_->bannerPlacements.begin(), settings_->bannerPlacements.end(), p) ==
                            settings_->bannerPlacements.end();
    // One full-screen advertisement at a time; a banner placement can still be ready during it.
    if (fullScreen && showing_) return false;
    return now() >= it->second.readyAt;
}

void AdNetwork::show() {
    if (!isReady()) return;
    show(settings_->defaultPlacement, {});
}

void AdNetwork::show(const std::string& placement, ShowOptions options) {
    // showing_ is tested again because isReady can be true during a showing, for a forced or
    // banner placement. Going on would overwrite the running showing and lose its callback.
    if (!isReady(placement) || showing_) {
        log::warning(fmt::format("Ad network: placement \"{}\" is not ready", placement));
        deliver(std::move(options.resultCallback), ShowResult::Failed);
        return;
    }
    // The default placement does not use up a forced result; it stays for a later named showing.
    // This path counts as a showing and starts the reload wait, but draws nothing.
    if (forcedResult_ && placement != settings_->defaultPlacement) {
        const ShowResult r = *forcedResult_;
        forcedResult_.reset();
        placements_[placement].readyAt = now() + settings_->reloadSeconds;
        ++shownCount_;
        deliver(std::move(options.resultCallback), r);
        return;
    }
    Showing s;
    s.placement = placement;
    s.rewarded = isRewarded(placement);
    s.startedAt = now();
    s.duration = s.rewarded ? settings_->rewardedSeconds : settings_->interstitialSeconds;
    s.callback = std::move(options.resultCallback);
    // Advertisements take turns: with three of them the indices run 0, 1, 2, 0. An empty list
    // gives 0 and leaves nextAd_ alone.
    s.adIndex = settings_->ads.empty() ? 0 : nextAd_++ % settings_->ads.size();
    showing_ = std::move(s);
    ++shownCount_;
    refreshOverlay();
}

// Started at 10 s with a duration of 5, it gives 3 at 12 s and stays at 0 from 15 s on.
float AdNetwork::secondsLeft() const {
    if (!showing_) return 0;
    return std::max(0.f, showing_->duration - static_cast<float>(now() - showing_->startedAt));
}

bool AdNetwork::canClose() const {
    if (!showing_) return false;
    if (showing_->rewarded) return true;
    return now() - showing_->startedAt >= settings_->interstitialSkipAfter;
}

// Closing a rewarded advertisement after 4 of its 10 seconds leaves 6, so it reports Skipped. An
// interstitial closed early does the same.
void AdNetwork::closeAd() {
    if (!showing_ || !canClose()) return;
    finish(secondsLeft() <= 0 ? ShowResult::Finished : ShowResult::Skipped);
}

// Needs a running showing; both callers check for one. showing_ is emptied before refreshOverlay,
// so the advertisement disappears and a wanted banner can return.
void AdNetwork::finish(ShowResult r) {
    Showing s = std::move(*showing_);
    showing_.reset();
    placements_[s.placement].readyAt = now() + settings_->reloadSeconds;
    deliver(std::move(s.callback), r);
    refreshOverlay();
}

void AdNetwork::deliver(std::function<void(ShowResult)> cb, ShowResult r) {
    if (cb) pending_.emplace_back(std::move(cb), r);
}

// Creates the entry if there is none, so a placement can be forced before initialise, which sets
// only readyAt and keeps the forced value.
void AdNetwork::forceReady(const std::string& placement, std::optional<bool> ready) {
    const std::string& p = placement.empty() ? settings_->defaultPlacement : placement;
    placements_[p].forced = ready;
}

void AdNetwork::setBannerPosition(BannerPosition p) {
    bannerPosition_ = p;
    refreshOverlay();
}

// A request for a banner that is not ready is dropped, not remembered; the caller has to ask
// again.
void AdNetwork::showBanner(const std::string& placement) {
    if (!isReady(placement)) return;
    bannerShown_ = true;
    bannerPlacement_ = placement;
    refreshOverlay();
}

void AdNetwork::hideBanner() {
    bannerShown_ = false;
    refreshOverlay();
}

// The frame step is unused, since the countdown is worked out from the clock.
void AdNetwork::frameUpdate(float) {
    if (showing_ && secondsLeft() <= 0) finish(ShowResult::Finished);
    // Results reach the game here, on the main thread and outside any show call.
    auto ready = std::move(pending_);
    // A callback may call show and queue a new result. That goes into the emptied pending_ for the
    // next frame, so the loop below walks a list nobody changes.
    pending_.clear();
    for (auto& [cb, r] : ready) cb(r);
    // Runs after the callbacks, so their changes show in this frame, and renews the countdown
    // text.
    refreshOverlay();
}

void AdNetwork::sceneLoaded() { refreshOverlay(); }

}  // namespace engine::ads
