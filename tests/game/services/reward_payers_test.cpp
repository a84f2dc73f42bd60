// Who pays a reward: the screens that put themselves in the table as they come, the
// latest of a kind in the place of the one before, none once they have gone; a finished
// video whose reward nobody pays is nothing, as quietly as before.
#include <gtest/gtest.h>

#include <string>

#include "engine/prefs/prefs.h"
#include "game/services/reward_payers.h"
#include "tests/support/hud_world.h"

using namespace Vexhold;
using engine::ads::ShowResult;

namespace {

class Payers : public testing_support::HudWorld {};

struct First {};
struct Second {};

TEST_F(Payers, TheLatestPayerOfAKindPaysAndEachKindPaysItsPartInTurn) {
    RewardPayers& t = RewardPayers::of(world);
    std::string paid;
    First early, late;
    Second other;
    t.add(Reward::SandboxCoins, &early, [&] { paid += "early "; });
    t.add(Reward::SandboxCoins, &other, [&] { paid += "other "; });
    t.add(Reward::SandboxCoins, &late, [&] { paid += "late "; });  // takes the early one's place
    t.add(Reward::Diamonds, &early, [&] { paid += "diamonds "; });
    struct Case {
        Reward reward;
        const void* dropped;  // taken out before the payment
        bool anyone;
        std::string paid;
    };
    const Case cases[] = {
        {Reward::SandboxCoins, nullptr, true, "late other "},
        {Reward::Diamonds, nullptr, true, "diamonds "},
        {Reward::SandboxUnlock, nullptr, false, ""},
        {Reward::SandboxCoins, &late, true, "other "},  // the early one does not come back
        {Reward::SandboxCoins, &other, false, ""},
        {Reward::Diamonds, &early, false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.reward));
        if (c.dropped) t.drop(c.dropped);
        paid.clear();
        EXPECT_EQ(t.pay(c.reward), c.anyone);
        EXPECT_EQ(paid, c.paid);
    }
}

TEST_F(Payers, PartsArePaidByTurnWhateverOrderTheirPayersCameIn) {
    RewardPayers& t = RewardPayers::of(world);
    std::string paid;
    First closing;
    Second coins;
    t.add(Reward::SandboxCoins, &closing, [&] { paid += "close "; }, 1);
    t.add(Reward::SandboxCoins, &coins, [&] { paid += "coins "; });
    EXPECT_TRUE(t.pay(Reward::SandboxCoins));
    EXPECT_EQ(paid, "coins close ");
}

TEST_F(Payers, OnlyTheStoredCodesNameARewardInTheirOrder) {
    Reward r{};
    for (int code : {0, -1, 6, 99}) EXPECT_FALSE(RewardPayers::rewardOf(code, r)) << code;
    const Reward named[] = {Reward::CampaignCoins, Reward::Diamonds, Reward::VictoryDiamonds, Reward::SandboxCoins,
                            Reward::SandboxUnlock};
    for (int code = 1; code <= 5; ++code) {
        ASSERT_TRUE(RewardPayers::rewardOf(code, r)) << code;
        EXPECT_EQ(r, named[code - 1]) << code;
    }
}

TEST_F(Payers, AVideoWhoseRewardNobodyPaysIsNothingAndSaysNothing) {
    RivoAds& a = ads();
    Ek_Diamond& d = counter();
    frames(1);
    engine::prefs().setInt("diamond", 100);
    world.destroy(d.object());  // the counter that would pay has gone
    frames(1);
    GLOBAL_VALUE::ChooseReward(2);
    logs.lines.clear();
    a.HandleShowResult(ShowResult::Finished);
    seconds(1);
    EXPECT_EQ(a.ChooseReward, 2);
    EXPECT_EQ(engine::prefs().getInt("diamond", 0), 100);
    // The finished video says so; the payment that did not happen adds no line.
    ASSERT_EQ(logs.lines.size(), 1u);
    EXPECT_EQ(logs.lines[0].text, "The ad was successfully shown.");
}

}  // namespace
