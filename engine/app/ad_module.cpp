// Registers the advertising network's content types and driver step, and gives the
// application its network.
//
//   {"do": "ads", "placement": "rewardedVideo", "ready": false}   force a placement (or "auto")
//   {"do": "ads", "nextResult": "skipped"}     the next named showing ends at once with it
//   {"do": "ads", "settings": {"rewardedSeconds": 2}}   change timings for this run
//   {"do": "ads", "expect": {"showing": true, "placement": "video", "banner": true}}
//   {"do": "ads"}                              prints the network's state
#include <fmt/format.h>

#include "engine/app/ad_network.h"
#include "engine/app/app.h"
#include "engine/app/driver.h"
#include "engine/app/ad_module.h"
#include "engine/content/registry.h"

namespace engine::ads {

namespace {

Json stateOf(const AdNetwork& n) {
    return {{"supported", n.isSupported()},
            {"initialized", n.isInitialized()},
            {"showing", n.showing()},
            {"placement", n.showingPlacement()},
            {"secondsLeft", n.secondsLeft()},
            {"banner", n.bannerShown()},
            {"shown", n.shownCount()}};
}

bool stepAds(const Json& s, Driver& d) {
    AdNetwork* n = AdNetwork::current();
    if (!n) {
        d.fail("ads: this run has no advertising network");
        return false;
    }
    if (s.contains("settings")) {
        auto copy = std::make_shared<HouseAdSettings>(n->settings());
        const Json& j = s["settings"];
        copy->readySeconds = j.value("readySeconds", copy->readySeconds);
        copy->reloadSeconds = j.value("reloadSeconds", copy->reloadSeconds);
        copy->interstitialSeconds = j.value("interstitialSeconds", copy->interstitialSeconds);
        copy->interstitialSkipAfter = j.value("interstitialSkipAfter", copy->interstitialSkipAfter);
        copy->rewardedSeconds = j.value("rewardedSeconds", copy->rewardedSeconds);
        n->setSettings(copy);
    }
    if (s.contains("ready")) {
        const std::string placement = s.value("placement", std::string());
        const Json& r = s["ready"];
        if (r.is_boolean())
            n->forceReady(placement, r.get<bool>());
        else if (r == "auto")
            n->forceReady(placement, std::nullopt);
        else {
            d.fail("ads: \"ready\" is true, false or \"auto\"");
            return false;
        }
    }
    if (s.contains("nextResult")) {
        const auto r = resultFromName(s.value("nextResult", std::string()));
        if (!r) {
            d.fail("ads: \"nextResult\" is \"failed\", \"skipped\" or \"finished\"");
            return false;
        }
        n->forceNextResult(r);
    }
    const Json state = stateOf(*n);
    if (s.contains("expect")) {
        if (!s["expect"].is_object() || s["expect"].empty()) {
            d.fail(fmt::format("ads: \"expect\" must name the states it checks, not {}", s["expect"].dump()));
            return false;
        }
        for (auto& [key, want] : s["expect"].items()) {
            if (!state.contains(key)) {
                d.fail(fmt::format("ads: no state \"{}\"", key));
                return false;
            }
            if (state[key] != want) {
                d.fail(fmt::format("ads: expected {} to be {}, got {}", key, want.dump(), state[key].dump()));
                return false;
            }
        }
    } else if (!s.contains("ready") && !s.contains("nextResult") && !s.contains("settings")) {
        d.print({{"ads", state}});
    }
    return true;
}

}  // namespace

void registerTypes() {
    registry().add<HouseAd>("HouseAd");
    registry().add<HouseAdSettings>("HouseAdSettings");
    Driver::addStep("ads", stepAds);
}

void install(App& app) { app.own<AdNetwork>(app.world(), !app.options().noAds); }

}  // namespace engine::ads
