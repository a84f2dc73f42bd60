#pragma once
// Target choice worked out the slow, literal way: every candidate scanned, the nearest
// picked pass by pass from a shrinking list, and the allies on a candidate counted by
// walking the whole own side. The tests and the battle benchmark hold the game's fast
// search against it.
#include <string>
#include <vector>

#include "engine/core/world.h"
#include "game/battle/Archer.h"
#include "game/battle/Unit.h"

namespace testing_support {

struct ReferenceChoice {
    engine::Object* target = nullptr;
    int maxAlliesPerEnemy = 1;  // the chooser's limit after the search
};

inline engine::Object* referenceNearest(const std::vector<engine::Object*>& list, const engine::Vec3& me) {
    engine::Object* best = nullptr;
    float bestD = 0;
    for (engine::Object* c : list) {
        if (!c || c->destroyQueued()) continue;
        const float d = engine::distance(me, c->position());
        if (!best || d < bestD) {
            best = c;
            bestD = d;
        }
    }
    return best;
}

// What `unit` would choose now, leaving it and the scene as they are.
inline ReferenceChoice referenceTarget(const Vexhold::Unit& unit) {
    engine::World& w = engine::world();
    const std::vector<engine::Object*> candidates = w.findWithTag(unit.attackTag);
    const engine::Vec3 me = unit.object().position();
    ReferenceChoice out;
    out.maxAlliesPerEnemy = unit.maxAlliesPerEnemy;
    if (!unit.spread) {
        out.target = referenceNearest(candidates, me);
        return out;
    }
    const std::vector<engine::Object*> allies = w.findWithTag(unit.object().tag());
    auto canAttack = [&](engine::Object* target) {
        int count = 0;
        for (engine::Object* a : allies) {
            const auto* u = a->getComponent<Vexhold::Unit>();
            if (u && u->currentTarget.get() == target && !a->getComponent<Vexhold::Archer>()) ++count;
        }
        return count < out.maxAlliesPerEnemy;
    };
    for (int pass = 0; pass < 300; ++pass) {
        std::vector<engine::Object*> list = candidates;
        for (size_t attempt = 0; attempt < candidates.size() && !list.empty(); ++attempt) {
            engine::Object* pick = referenceNearest(list, me);
            if (pick && canAttack(pick)) {
                out.target = pick;
                return out;
            }
            list.erase(std::find(list.begin(), list.end(), pick));
            if (!pick) break;
        }
        ++out.maxAlliesPerEnemy;
    }
    return out;
}

}  // namespace testing_support
