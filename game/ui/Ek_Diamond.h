#pragma once
// The diamond counter of a scene: shows the player's diamonds; the HUDs and the reward
// step add or spend diamonds through it.
#include "engine/core/component.h"
#include "engine/core/world_instance.h"
#include "engine/ui/text.h"

namespace Vexhold {

class Ek_Diamond : public engine::Component {
public:
    static Ek_Diamond* instance() { return engine::WorldInstance<Ek_Diamond>::current(); }
    static void setInstance(Ek_Diamond* d) { engine::WorldInstance<Ek_Diamond>::set(d); }

    engine::Handle<engine::ui::Text> txtDiamond;
    int diamond = 0;  // the count as this counter last knew it

    // Adds (or, negative, spends) diamonds on top of what the store holds now, stores the
    // sum and shows it. Reading the store first keeps payments made straight into the
    // store (the victory bonus) that this counter never saw.
    void Add_Diamond(int _amount);
    void btn_AddDiamon_Reward();
    void btn_AddDiamon_Reward_Victory();

    void awake() override;
    void onDestroy() override;
    void start() override;
    void onEnable() override;
    static void reflect(engine::TypeBuilder<Ek_Diamond>& t);

private:
    void show();
};

}  // namespace Vexhold
