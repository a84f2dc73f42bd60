#pragma once
// A sandbox roster button: it selects its unit, or, while the unit is locked, shows the
// lock and opens the matching unlock panel. Unlocks are stored for good under the
// button's name, which is its roster index.
#include <string>

#include "engine/core/component.h"
#include "engine/ui/text.h"

namespace Vexhold {

class CharacterPlacement_SB;

class CharacterSelector_SB : public engine::Component {
public:
    enum class LockStatus { noLock = 0, Lock_level = 1, Lock_Ads = 2, Lock_Diamonds = 3 };

    LockStatus lockStatus = LockStatus::noLock;
    int myShopCost = 0;
    engine::Handle<engine::Object> Lock_parent;
    engine::Handle<engine::Object> Lock_Level;
    engine::Handle<engine::ui::Text> txtLock_Level;
    engine::Handle<engine::Object> Lock_Ads;
    engine::Handle<engine::Object> Lock_Diamonds;
    engine::Handle<engine::ui::Text> txtLock_Diamonds;
    engine::Handle<CharacterPlacement_SB> characterPlacer_SB;

    // The shop code: 0 free, 999 a rewarded video, -L campaign progress past level index L,
    // any other positive value a price in diamonds.
    void ShowLock(int _Shopcost);
    void Select();
    void Unclock_me();
    // The roster index the button's name carries (0 for a name that is not a number).
    int rosterIndex() const;

    void start() override;
    static void reflect(engine::TypeBuilder<CharacterSelector_SB>& t);
};

}  // namespace Vexhold
