// Which interface sound each HUD and battle action plays: every slot is tried alone, so a
// wrong slot, or a sound too many, shows.
#include <gtest/gtest.h>

#include <functional>
#include <set>

#include "engine/audio/audio_clip.h"
#include "engine/prefs/prefs.h"
#include "tests/support/hud_world.h"

using namespace Vexhold;

namespace {

enum Slot { HitBlue = 0, Click, DoubleClick, VictorySound, Lose, Tada, NotEnough, MenuBeep, Squish };

class HudSounds : public testing_support::HudWorld {
protected:
    HudSounds() {
        engine::Object& o = world.createObject("SoundManager");
        source = &o.addComponent<engine::AudioSource>();
        source->playOnAwake = false;
        sm = &o.addComponent<SoundManager>();
        clip = engine::content().load<engine::AudioClip>("Sounds/music battle");  // long: still sounding after the waits
        cp = &controller();
        m = &hud();
        counter();
        frames(1);
    }
    // The slots that sound when `action` runs (and `settle` seconds pass).
    std::set<int> slotsOf(const std::function<void()>& action, float settle = 0) {
        std::set<int> out;
        for (int slot = 0; slot < 9; ++slot) {
            sm->myClips.assign(9, nullptr);
            sm->myClips[static_cast<size_t>(slot)] = clip;
            const int before = source->playingCount();
            action();
            if (settle > 0) seconds(settle);
            if (source->playingCount() > before) out.insert(slot);
            source->stop();
        }
        return out;
    }
    engine::AudioSource* source = nullptr;
    SoundManager* sm = nullptr;
    std::shared_ptr<const engine::AudioClip> clip;
    CharacterPlacement* cp = nullptr;
    Ek_MenuManager* m = nullptr;
    std::vector<engine::Object*> place_;
};

TEST_F(HudSounds, StartWithoutKnightsSaysNotEnoughAndAStartSaysTada) {
    ASSERT_TRUE(clip);
    units("Enemy", 2);
    EXPECT_EQ(slotsOf([&] { cp->startBattle(); }), std::set<int>{NotEnough});
    place_ = units("Knight", 1);
    for (auto* k : place_) cp->placedUnits.emplace_back(k);
    sm->myClips.assign(9, nullptr);
    sm->myClips[Tada] = clip;
    const int before = source->playingCount();
    cp->startBattle();
    EXPECT_GT(source->playingCount(), before);
}

TEST_F(HudSounds, ResultsAndGemsPlayTheirOwnSounds) {
    EXPECT_EQ(slotsOf([&] { m->Victory(); }), std::set<int>{VictorySound});
    EXPECT_EQ(slotsOf([&] { m->Gameover(); }), std::set<int>{Lose});
    engine::prefs().setInt("diamond", m->Gem_Amount - 1);
    EXPECT_EQ(slotsOf([&] { m->btnUse_Gem(); }), std::set<int>{NotEnough});
    // Enough: the click at once, the hit sound with the coins 1.1 s later.
    EXPECT_EQ(slotsOf([&] { engine::prefs().setInt("diamond", 100); m->btnUse_Gem(); }, 0.5f), std::set<int>{Click});
    seconds(2);
    EXPECT_EQ(slotsOf([&] { engine::prefs().setInt("diamond", 100); m->btnUse_Gem(); }, 1.2f),
              (std::set<int>{Click, HitBlue}));
}

}  // namespace
