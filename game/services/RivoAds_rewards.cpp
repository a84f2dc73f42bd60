// The reward step of a finished rewarded video and its payments, one per reward code.
#include <fmt/format.h>

#include "engine/content/registry.h"
#include "engine/core/log.h"
#include "game/campaign/CharacterPlacement.h"
#include "game/data/GLOBAL_VALUE.h"
#include "game/sandbox/CharacterPlacement_SB.h"
#include "game/services/RivoAds.h"
#include "game/services/SoundManager.h"
#include "game/ui/Ek_Diamond.h"

namespace Vexhold {

engine::Sequence RivoAds::Reward_VideoAds() {
    co_await engine::waitSeconds(0.9);
    ChooseReward = GLOBAL_VALUE::ChooseReward();
    if (SoundManager* s = SoundManager::instance()) s->soundHitBlue();
    payReward(ChooseReward);
}

void RivoAds::payReward(int code) {
    switch (code) {
        case 1: rewardCampaignCoins(); break;
        case 2: rewardDiamonds(); break;
        case 3: rewardVictoryDiamonds(); break;
        case 4: rewardSandboxCoins(); break;
        case 5: rewardSandboxUnlock(); break;
        default: break;  // nobody stores another code: nothing is paid
    }
}

// Code 1, the campaign gem-or-video panel: coins for the placement budget.
void RivoAds::rewardCampaignCoins() {
    CharacterPlacement* cp = CharacterPlacement::instance();
    if (!cp) return;
    std::string why;
    if (!engine::registry().invoke(*cp, "Ek_MoreCoin", engine::Arg(GLOBAL_VALUE::goldReward), &why))
        engine::log::error(fmt::format("Reward code 1: {}", why));
}

// Code 2, the diamond counter's video button.
void RivoAds::rewardDiamonds() {
    if (Ek_Diamond* d = Ek_Diamond::instance()) d->Add_Diamond(GLOBAL_VALUE::diamondReward);
}

// Code 3, the video offer of the victory panel: the offer of the latest victory.
void RivoAds::rewardVictoryDiamonds() {
    if (Ek_Diamond* d = Ek_Diamond::instance()) d->Add_Diamond(GLOBAL_VALUE::diamondReward_Victory);
}

// Codes 4 and 5 pay through the sandbox controller and HUD (game/sandbox): sandbox coins
// then the sandbox gem-or-video panel closes (4), and the unlock of the sandbox unit whose
// button was pressed last (5). They are skipped without a sandbox controller in the scene.
void RivoAds::rewardSandboxCoins() {
    CharacterPlacement_SB* sb = CharacterPlacement_SB::instance();
    if (!sb) return;
    std::string why;
    if (!engine::registry().invoke(*sb, "Ek_MoreCoin", engine::Arg(GLOBAL_VALUE::goldReward_SB), &why))
        engine::log::error(fmt::format("Reward code 4: {}", why));
    // Still to join here: the sandbox HUD (Ek_MenuManager_SB) then closes its gem-or-video panel.
}

void RivoAds::rewardSandboxUnlock() {
    CharacterPlacement_SB* sb = CharacterPlacement_SB::instance();
    if (!sb) return;
    std::string why;
    if (!engine::registry().invoke(*sb, "Unlock_Selected_ButtonCharacter", engine::Arg(), &why))
        engine::log::error(fmt::format("Reward code 5: {}", why));
}

}  // namespace Vexhold
