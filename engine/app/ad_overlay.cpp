// What the player sees of the advertising network: one screen canvas above every scene's
// interface, kept across scene loads, with the banner strip and the full-screen
// advertisement (headline, text, countdown and close button).
#include <fmt/format.h>

#include <cmath>

#include "engine/app/ad_network.h"
#include "engine/content/content.h"
#include "engine/core/object.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/effects.h"
#include "engine/ui/font.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"

namespace engine::ads {

namespace {

using ui::RectTransform;

// Anchors and pivot are fractions with y counted upwards: {0.5, 1} is the top centre. With anchors
// {0, 0} to {1, 1}, size is added to the parent's size, so zero fills it.
RectTransform& place(Object& o, Vec2 anchorMin, Vec2 anchorMax, Vec2 pivot, Vec2 pos, Vec2 size) {
    RectTransform& rt = ui::requireRect(o);
    rt.anchorMin = anchorMin;
    rt.anchorMax = anchorMax;
    rt.pivot = pivot;
    rt.anchoredPosition = pos;
    rt.sizeDelta = size;
    return rt;
}

// Makes a white text that fills its parent. It takes no clicks, so a press on the "Close" label
// reaches the button under it. Callers set the text, and another colour where they need one.
ui::Text& label(World& w, Object& parent, const char* name, int size, ui::TextAnchor align, bool bold) {
    Object& o = w.createObject(name, &parent);
    place(o, {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
    auto& t = o.addComponent<ui::Text>();
    t.fontSize = size;
    t.alignment = align;
    t.raycastTarget = false;
    t.color = Color::white();
    if (bold) t.font = content().load<ui::Font>("Fonts/DejaVuSans-Bold");
    return t;
}

// Gives null for a null root, a missing child or a child without a text, and refreshOverlay then
// skips that part.
ui::Text* textAt(Object* root, const char* path) {
    Object* o = root ? root->findChild(path) : nullptr;
    return o ? o->getComponent<ui::Text>() : nullptr;
}

}  // namespace

// Called by refreshOverlay when there is something to show and no overlay exists. Both parts are
// left inactive, and refreshOverlay fills and switches them on. It finds them by the names given
// here, so a name changed in one place only would leave that part without updates.
void AdNetwork::buildOverlay() {
    Object& root = world_.createObject("Ad overlay");
    root.keepAcrossScenes();
    auto& canvas = root.addComponent<ui::Canvas>();
    canvas.sortingOrder = 1000;
    // Positions and sizes below are in units of a 1920 by 1080 screen.
    canvas.referenceResolution = {1920, 1080};
    canvas.matchWidthOrHeight = 0.5f;

    // The banner: a strip at the top centre, in the usual 728 wide slot.
    Object& banner = world_.createObject("Banner", &root);
    // Anchors and pivot share one point and the offset is zero, so the strip lies flush with the
    // edge. refreshOverlay moves it to the bottom by changing only those three.
    place(banner, {0.5f, 1}, {0.5f, 1}, {0.5f, 1}, {0, 0}, {728, 66});
    banner.addComponent<ui::Image>().color = {0.08f, 0.1f, 0.16f, 0.92f};
    auto& bannerOutline = banner.addComponent<ui::Outline>();
    bannerOutline.effectColor = {1, 0.8f, 0.3f, 0.9f};
    bannerOutline.effectDistance = {2, 2};
    {
        Object& tag = world_.createObject("Tag", &banner);
        place(tag, {0, 0.5f}, {0, 0.5f}, {0, 0.5f}, {10, 0}, {50, 28});
        tag.addComponent<ui::Image>().color = {1, 0.8f, 0.3f, 1};
        ui::Text& t = label(world_, tag, "Label", 20, ui::TextAnchor::MiddleCenter, true);
        t.text = "AD";
        t.color = {0.1f, 0.1f, 0.1f, 1};
        Object& line = world_.createObject("Text", &banner);
        // Leaves room for the tag: in the 728 wide strip the line is 638 wide and centred at 398,
        // so it runs from 79 to 717, while the tag ends at 60.
        place(line, {0, 0}, {1, 1}, {0.5f, 0.5f}, {34, 0}, {-90, 0});
        auto& lt = line.addComponent<ui::Text>();
        lt.fontSize = 22;
        lt.alignment = ui::TextAnchor::MiddleCenter;
        lt.raycastTarget = false;
        lt.wrap = false;
    }
    banner.setActive(false);

    // The full-screen advertisement; its background takes every click below it.
    Object& advert = world_.createObject("Advert", &root);
    place(advert, {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
    // Its colour is set in refreshOverlay from the advertisement being shown.
    advert.addComponent<ui::Image>();
    {
        Object& tag = world_.createObject("Tag", &advert);
        place(tag, {0, 1}, {0, 1}, {0, 1}, {40, -36}, {260, 48});
        ui::Text& t = label(world_, tag, "Label", 26, ui::TextAnchor::MiddleLeft, false);
        t.text = "Advertisement";
        t.color = {1, 1, 1, 0.7f};

        Object& title = world_.createObject("Title", &advert);
        place(title, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 150}, {1500, 150});
        auto& tt = title.addComponent<ui::Text>();
        tt.fontSize = 110;
        tt.alignment = ui::TextAnchor::MiddleCenter;
        tt.raycastTarget = false;
        tt.font = content().load<ui::Font>("Fonts/DejaVuSans-Bold");
        auto& sh = title.addComponent<ui::Shadow>();
        sh.effectColor = {0, 0, 0, 0.6f};
        sh.effectDistance = {5, -5};

        Object& text = world_.createObject("Text", &advert);
        // Reaches from 140 below the centre to 60 above it, 15 short of the title, which covers 75
        // to 225 above.
        place(text, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, -40}, {1300, 200});
        auto& xt = text.addComponent<ui::Text>();
        xt.fontSize = 44;
        xt.alignment = ui::TextAnchor::MiddleCenter;
        xt.raycastTarget = false;

        Object& countdown = world_.createObject("Countdown", &advert);
        place(countdown, {0.5f, 0}, {0.5f, 0}, {0.5f, 0}, {0, 90}, {1200, 70});
        auto& ct = countdown.addComponent<ui::Text>();
        ct.fontSize = 38;
        ct.alignment = ui::TextAnchor::MiddleCenter;
        ct.raycastTarget = false;

        Object& close = world_.createObject("Close", &advert);
        // Anchored and pivoted at the top right corner, so negative offsets move it inwards.
        place(close, {1, 1}, {1, 1}, {1, 1}, {-40, -30}, {300, 80});
        close.addComponent<ui::Image>().color = {0, 0, 0, 0.55f};
        auto& co = close.addComponent<ui::Outline>();
        co.effectColor = {1, 1, 1, 0.8f};
        co.effectDistance = {2, 2};
        // The listener holds this network's address, so it must not be called after the network is
        // gone; the destructor switches the overlay off. closeAd checks canClose again itself.
        close.addComponent<ui::Button>().onClick.addListener([this] { closeAd(); });
        label(world_, close, "Label", 32, ui::TextAnchor::MiddleCenter, true).text = "Close";
    }
    advert.setActive(false);
    overlay_ = &root;
}

// Runs every frame as well as after changes, so it must be cheap to repeat. The overlay is built
// on the first need: a run that shows neither banner nor advertisement creates no objects.
void AdNetwork::refreshOverlay() {
    Object* root = overlay_.get();
    if (!root) {
        if (!showing_ && !bannerShown_) return;
        buildOverlay();
        root = overlay_.get();
    }
    const HouseAd fallback{"Vexhold", "", {0.1f, 0.15f, 0.25f, 1}, {1, 0.8f, 0.3f, 1}};
    const auto& ads = settings_->ads;

    if (Object* banner = root->findChild("Banner")) {
        // The banner gives way to a full-screen advertisement. bannerShown_ is left as it was, so
        // the banner comes back afterwards.
        const bool on = bannerShown_ && !showing_;
        if (on) {
            if (auto* rt = banner->getComponent<RectTransform>()) {
                const bool top = bannerPosition_ == BannerPosition::TopCenter;
                rt->anchorMin = rt->anchorMax = rt->pivot = {0.5f, top ? 1.f : 0.f};
            }
            if (ui::Text* t = textAt(banner, "Text")) t->text = settings_->bannerText;
        }
        // Switched only on a change, as this runs every frame.
        if (banner->activeSelf() != on) banner->setActive(on);
    }

    Object* advert = root->findChild("Advert");
    if (!advert) return;
    if (!showing_) {
        if (advert->activeSelf()) advert->setActive(false);
        return;
    }
    // The index was chosen when the showing began, and setSettings may have put in a shorter list
    // since: index 4 with 3 advertisements gives 1.
    const HouseAd& ad = ads.empty() ? fallback : ads[showing_->adIndex % ads.size()];
    if (auto* bg = advert->getComponent<ui::Image>()) bg->color = ad.background;
    if (ui::Text* t = textAt(advert, "Title")) {
        t->text = ad.title;
        t->color = ad.accent;
    }
    if (ui::Text* t = textAt(advert, "Text")) t->text = ad.text;
    // Rounded up, so 4.2 s reads 5 and 0.3 s reads 1; 0 appears only when the time is used up.
    const int left = static_cast<int>(std::ceil(secondsLeft()));
    if (ui::Text* t = textAt(advert, "Countdown")) {
        if (showing_->rewarded)
            t->text = fmt::format("Reward in {} s", left);
        else
            t->text = fmt::format("This advertisement closes in {} s", left);
    }
    if (Object* close = advert->findChild("Close")) {
        // An interstitial gets its button once interstitialSkipAfter has passed; a rewarded
        // advertisement has it from the start, labelled "Skip".
        const bool on = canClose();
        if (close->activeSelf() != on) close->setActive(on);
        if (ui::Text* t = textAt(close, "Label")) t->text = showing_->rewarded ? "Skip" : "Close";
    }
    // Comes last, so the advertisement does not appear with the texts and colours of the one
    // before.
    if (!advert->activeSelf()) advert->setActive(true);
}

}  // namespace engine::ads
