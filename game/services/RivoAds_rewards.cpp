// The reward step of a finished rewarded video and its payments, one per reward code.
#include <fmt/format.h>

#include "engine/content/registry.h"
#include "engine/core/log.h"
#include "game/campaign/CharacterPlacement.h"
#include "game/data/GLOBAL_VALUE.h"
#include "game/sandbox/CharacterPlacement_SB.h"
#include "game/sandbox/Ek_MenuManager_SB.h"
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
    if (CharacterPlacement* cp = CharacterPlacement::instance()) cp->Ek_MoreCoin(GLOBAL_VALUE::goldReward());
}

// Code 2, the diamond counter's video button.
void RivoAds::rewardDiamonds() {
    if (Ek_Diamond* d = Ek_Diamond::instance()) d->Add_Diamond(GLOBAL_VALUE::diamondReward());
}

// Code 3, the video offer of the victory panel: the offer of the latest victory.
void RivoAds::rewardVictoryDiamonds() {
    if (Ek_Diamond* d = Ek_Diamond::instance()) d->Add_Diamond(GLOBAL_VALUE::diamondReward_Victory());
}

// Code 4, the sandbox gem-or-video panel: sandbox coins for good, then the panel closes.
void RivoAds::rewardSandboxCoins() {
    if (CharacterPlacement_SB* sb = CharacterPlacement_SB::instance()) sb->Ek_MoreCoin(GLOBAL_VALUE::goldReward_SB());
    if (Ek_MenuManager_SB* hud = Ek_MenuManager_SB::instance()) hud->btnChoose_Gem_Video_Exit();
}

// Code 5, the unit-unlock panel: the sandbox unit whose button was pressed last.
void RivoAds::rewardSandboxUnlock() {
    if (CharacterPlacement_SB* sb = CharacterPlacement_SB::instance()) sb->Unlock_Selected_ButtonCharacter();
}

}  // namespace Vexhold
