#include "game/ui/Ek_Diamond.h"

#include <fmt/format.h>

#include "engine/content/registry.h"
#include "engine/core/object.h"
#include "engine/core/world.h"
#include "game/data/GLOBAL_VALUE.h"
#include "game/services/RivoAds.h"
#include "game/services/reward_payers.h"

namespace Vexhold {

void Ek_Diamond::reflect(engine::TypeBuilder<Ek_Diamond>& t) {
    t.field("txtDiamond", &Ek_Diamond::txtDiamond)
        .field("diamond", &Ek_Diamond::diamond)
        .method("Add_Diamond", &Ek_Diamond::Add_Diamond)
        .method("btn_AddDiamon_Reward", &Ek_Diamond::btn_AddDiamon_Reward)
        .method("btn_AddDiamon_Reward_Victory", &Ek_Diamond::btn_AddDiamon_Reward_Victory);
}

void Ek_Diamond::awake() {
    setInstance(this);
    RewardPayers& payers = RewardPayers::of(world());
    payers.add(Reward::Diamonds, this, [this] { Add_Diamond(GLOBAL_VALUE::diamondReward()); });
    payers.add(Reward::VictoryDiamonds, this, [this] { Add_Diamond(GLOBAL_VALUE::diamondReward_Victory()); });
}

void Ek_Diamond::onDestroy() { RewardPayers::drop(world(), this); }

void Ek_Diamond::start() {
    diamond = GLOBAL_VALUE::Diamond();
    show();
}

// Shows the field as it stands; start then replaces it with the stored count.
void Ek_Diamond::onEnable() { show(); }

void Ek_Diamond::show() {
    if (txtDiamond) txtDiamond->text = fmt::format(": {}", diamond);
}

void Ek_Diamond::Add_Diamond(int _amount) {
    // With 20 stored and 15 on display, adding 5 stores and shows 25.
    diamond = GLOBAL_VALUE::Diamond() + _amount;
    GLOBAL_VALUE::Diamond(diamond);
    show();
}

void Ek_Diamond::btn_AddDiamon_Reward() {
    RivoAds* ads = RivoAds::instance();
    if (!ads) return;
    GLOBAL_VALUE::ChooseReward(2);
    ads->ShowRewardedAd();
}

void Ek_Diamond::btn_AddDiamon_Reward_Victory() {
    RivoAds* ads = RivoAds::instance();
    if (!ads) return;
    if (engine::Object* offer = world().find("imgChoe_MoreDiamond")) offer->setActive(false);
    GLOBAL_VALUE::ChooseReward(3);
    ads->ShowRewardedAd();
}

}  // namespace Vexhold
