/*
 * Runs rounds of a small battle one after another. Each round instantiates a unit for every usable
 * entry of the list, and each update counts the tagged objects left in the world to learn whether
 * a side is gone. Once one is, over_ turns from -1 into a timer, and standRound puts it back to -1
 * when the pause has passed.
 */
#include "game/ui/MenuSkirmish.h"

#include "engine/anim/animator.h"
#include "engine/core/world.h"

namespace Vexhold {

void SkirmishPlace::reflect(engine::TypeBuilder<SkirmishPlace>& t) {
    t.field("unit", &SkirmishPlace::unit).field("position", &SkirmishPlace::position).field("facing", &SkirmishPlace::facing);
}

void MenuSkirmish::reflect(engine::TypeBuilder<MenuSkirmish>& t) {
    t.field("units", &MenuSkirmish::units).field("roundPause", &MenuSkirmish::roundPause).field("rounds", &MenuSkirmish::rounds);
}

void MenuSkirmish::start() { standRound(); }

void MenuSkirmish::standRound() {
    engine::World& w = engine::World::current();
    // Units already gone leave an empty handle, so only what is left of the last round is
    // destroyed.
    for (auto& h : standing_)
        if (h) w.destroy(*h);
    standing_.clear();
    for (const SkirmishPlace& p : units) {
        if (!p.unit || !p.unit->root) continue;
        engine::Object& u = engine::instantiate(*p.unit, p.position, engine::quatFromEuler({0, p.facing, 0}));
        for (auto* a : u.getComponentsInChildren<engine::anim::Animator>(true)) a->setBool("Start", true);
        standing_.emplace_back(&u);
    }
    ++rounds;
    over_ = -1;
}

void MenuSkirmish::update() {
    engine::World& w = engine::World::current();
    if (over_ < 0) {
        // The count is taken over the world by tag, not over standing_, so other objects with
        // these tags count too.
        if (w.countWithTag("Knight") == 0 || w.countWithTag("Enemy") == 0) over_ = 0;
        return;
    }
    // Scaled time is added, so the pause between rounds stands still while timeScale is 0.
    over_ += w.clock().deltaTime;
    if (over_ >= roundPause) standRound();
}

}  // namespace Vexhold
