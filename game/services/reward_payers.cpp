#include "game/services/reward_payers.h"

#include <algorithm>

namespace Vexhold {

RewardPayers& RewardPayers::of(engine::World& w) { return w.local<RewardPayers>(); }

bool RewardPayers::rewardOf(int code, Reward& out) {
    if (code < static_cast<int>(Reward::CampaignCoins) || code > static_cast<int>(Reward::SandboxUnlock)) return false;
    out = static_cast<Reward>(code);
    return true;
}

void RewardPayers::add(Reward reward, std::type_index payerType, const void* payer, std::function<void()> pay, int turn) {
    for (Entry& e : entries_)
        if (e.reward == reward && e.payerType == payerType) {
            e.payer = payer;
            e.pay = std::move(pay);
            e.turn = turn;
            return;
        }
    entries_.push_back({reward, payerType, payer, std::move(pay), turn});
}

void RewardPayers::drop(const void* payer) {
    std::erase_if(entries_, [payer](const Entry& e) { return e.payer == payer; });
}

void RewardPayers::drop(engine::World& w, const void* payer) { of(w).drop(payer); }

bool RewardPayers::pay(Reward reward) const {
    // A payment may bring payers or take them away: it runs over the parts as they were.
    std::vector<const Entry*> due;
    for (const Entry& e : entries_)
        if (e.reward == reward) due.push_back(&e);
    std::stable_sort(due.begin(), due.end(), [](const Entry* a, const Entry* b) { return a->turn < b->turn; });
    std::vector<std::function<void()>> parts;
    for (const Entry* e : due) parts.push_back(e->pay);
    for (const auto& p : parts) p();
    return !parts.empty();
}

}  // namespace Vexhold
