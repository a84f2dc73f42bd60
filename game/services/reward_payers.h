#pragma once
// Who pays each reward of a finished rewarded video. The screens that can pay one put
// themselves in this table of their world as they come and take themselves out as they
// go; the ad service asks the table, so it knows none of them.
#include <functional>
#include <typeindex>
#include <vector>

#include "engine/core/world.h"

namespace Vexhold {

// The reward codes stored before a rewarded video (GLOBAL_VALUE::ChooseReward).
enum class Reward {
    CampaignCoins = 1,    // the campaign gem-or-video panel: coins for the placement budget
    Diamonds = 2,         // the diamond counter's video button
    VictoryDiamonds = 3,  // the video offer of the victory panel
    SandboxCoins = 4,     // the sandbox gem-or-video panel: sandbox coins, then the panel closes
    SandboxUnlock = 5,    // the unit-unlock panel: the sandbox unit whose button was pressed last
};

class RewardPayers {
public:
    // The table of `w`, made on first use and kept by the world (World::local).
    static RewardPayers& of(engine::World& w);

    // The reward of a stored code, or false for a code nobody stores.
    static bool rewardOf(int code, Reward& out);

    // From now on `payer` pays its part of `reward` with `pay`, in the place of the payer
    // of the same type that came before it (the latest screen of a kind is the one shown).
    // Parts are paid by their `turn`, lowest first, whatever order their payers came in.
    template <class P>
    void add(Reward reward, P* payer, std::function<void()> pay, int turn = 0) {
        add(reward, typeid(P), payer, std::move(pay), turn);
    }
    // `payer` pays nothing any more.
    void drop(const void* payer);
    // The same in the table of `w`.
    static void drop(engine::World& w, const void* payer);
    // Every part of `reward` is paid, by turn and then in the order their payers came;
    // false when nobody is there to pay it (the screen that would has gone): then nothing
    // happens.
    bool pay(Reward reward) const;

private:
    struct Entry {
        Reward reward;
        std::type_index payerType;
        const void* payer;
        std::function<void()> pay;
        int turn;
    };
    void add(Reward reward, std::type_index payerType, const void* payer, std::function<void()> pay, int turn);
    std::vector<Entry> entries_;
};

}  // namespace Vexhold
