// The reward step of a finished rewarded video.
#include "engine/content/registry.h"
#include "game/data/GLOBAL_VALUE.h"
#include "game/services/RivoAds.h"
#include "game/services/SoundManager.h"
#include "game/services/reward_payers.h"

namespace Vexhold {

engine::Sequence RivoAds::Reward_VideoAds() {
    co_await engine::waitSeconds(0.9);
    ChooseReward = GLOBAL_VALUE::ChooseReward();
    if (SoundManager* s = SoundManager::instance()) s->soundHitBlue();
    // Nobody stores another code: nothing is paid.
    if (Reward r; RewardPayers::rewardOf(ChooseReward, r)) RewardPayers::of(world()).pay(r);
}

}  // namespace Vexhold
