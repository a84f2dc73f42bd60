#include "game/sandbox/CharacterSelector_SB.h"

#include <charconv>

#include "engine/content/registry.h"
#include "engine/core/world.h"
#include "game/data/GLOBAL_VALUE.h"
#include "game/sandbox/CharacterPlacement_SB.h"
#include "game/services/SoundManager.h"
#include "game/sandbox/Panel_Fly_Controler.h"

namespace Vexhold {

namespace {

constexpr int kVideoCode = 999;

void show(const engine::Handle<engine::Object>& o, bool on) {
    if (engine::Object* x = o.get()) x->setActive(on);
}

}  // namespace

void CharacterSelector_SB::reflect(engine::TypeBuilder<CharacterSelector_SB>& t) {
    using C = CharacterSelector_SB;
    t.field("lockStatus", &C::lockStatus)
        .field("myShopCost", &C::myShopCost)
        .field("Lock_parent", &C::Lock_parent)
        .field("Lock_Level", &C::Lock_Level)
        .field("txtLock_Level", &C::txtLock_Level)
        .field("Lock_Ads", &C::Lock_Ads)
        .field("Lock_Diamonds", &C::Lock_Diamonds)
        .field("txtLock_Diamonds", &C::txtLock_Diamonds)
        .field("characterPlacer_SB", &C::characterPlacer_SB)
        .method("Select", &C::Select)
        .method("ShowLock", &C::ShowLock)
        .method("Unclock_me", &C::Unclock_me);
}

void CharacterSelector_SB::start() {
    if (!characterPlacer_SB) characterPlacer_SB = world().findObjectOfType<CharacterPlacement_SB>(true);
}

// Reads the number at the start of the name: "12" and "12x" both give 12. A name without one, or
// with one too large for an int, gives 0, the first row.
int CharacterSelector_SB::rosterIndex() const {
    const std::string& n = object().name();
    int v = 0;
    const auto r = std::from_chars(n.data(), n.data() + n.size(), v);
    return r.ec == std::errc() ? v : 0;
}

void CharacterSelector_SB::ShowLock(int _Shopcost) {
    if (GLOBAL_VALUE::isBought(object().name())) {
        show(Lock_parent, false);
        lockStatus = LockStatus::noLock;
        return;
    }
    myShopCost = _Shopcost;
    // Tested before the price branch, so 999 can't serve as a price in diamonds.
    if (_Shopcost == kVideoCode) {
        show(Lock_parent, true);
        show(Lock_Ads, true);
        lockStatus = LockStatus::Lock_Ads;
    } else if (_Shopcost == 0) {
        show(Lock_parent, false);
        lockStatus = LockStatus::noLock;
    } else if (_Shopcost < 0) {
        const int level = -_Shopcost;
        // The comparison is strict: code -5 means level 5, which stays locked at LevelReached 5
        // and opens at 6. Opening goes through Unclock_me, so it is stored like a purchase; the
        // ShowLock(0) inside it ends in noLock and does not come back here.
        if (GLOBAL_VALUE::LevelReached() > level) {
            Unclock_me();
            return;
        }
        show(Lock_parent, true);
        show(Lock_Level, true);
        if (auto* t = txtLock_Level.get()) t->text = "Level " + std::to_string(level);
        lockStatus = LockStatus::Lock_level;
    } else {
        show(Lock_parent, true);
        show(Lock_Diamonds, true);
        if (auto* t = txtLock_Diamonds.get()) t->text = std::to_string(_Shopcost);
        lockStatus = LockStatus::Lock_Diamonds;
    }
}

void CharacterSelector_SB::Select() {
    const int index = rosterIndex();
    GLOBAL_VALUE::Select_Unit() = index;
    switch (lockStatus) {
        case LockStatus::noLock:
            if (SoundManager* s = SoundManager::instance()) s->soundMenuBeep();
            if (CharacterPlacement_SB* c = characterPlacer_SB.get()) c->selectTroop(index);
            break;
        case LockStatus::Lock_level:
            if (Panel_Fly_Controler* p = Panel_Fly_Controler::instance()) p->Show_Panel_CharLevel(-myShopCost);
            break;
        case LockStatus::Lock_Ads:
            if (Panel_Fly_Controler* p = Panel_Fly_Controler::instance()) p->Show_Panel_CharAds();
            break;
        case LockStatus::Lock_Diamonds:
            if (Panel_Fly_Controler* p = Panel_Fly_Controler::instance()) p->Show_Panel_CharDiamond(myShopCost);
            break;
    }
}

void CharacterSelector_SB::Unclock_me() {
    GLOBAL_VALUE::Bought(object().name());
    ShowLock(0);
}

}  // namespace Vexhold
