// Target choice and the count of allies on each target.
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "game/battle/TargetSearch.h"
#include "game/battle/Unit.h"

namespace Vexhold {

using engine::Object;

TargetSearch& Unit::search() {
    if (!search_) search_ = &TargetSearch::of(*object().world());
    return *search_;
}

// No allies were counted in a world whose search was never made.
TargetSearch* Unit::searchIfMade() const {
    if (search_) return search_;
    engine::World* w = object().world();
    return w ? w->system<TargetSearch>() : nullptr;
}

int Unit::attackersFrom(const std::string& attackerTag) const {
    TargetSearch* s = searchIfMade();
    return s ? s->attackers(object(), s->sideId(attackerTag)) : 0;
}

void Unit::countOnTarget(bool counted) { countOnTarget(counted, currentTarget.get()); }

void Unit::countOnTarget(bool counted, Object* target) {
    // Only active units without an Archer count as allies on a target.
    counted = counted && target && !hasArcher() && object().activeInHierarchy();
    if (counted == countedOnTarget_ && (!counted || countedTarget_ == currentTarget)) return;
    if (countedOnTarget_) {
        if (Object* old = countedTarget_.get())
            if (TargetSearch* s = searchIfMade()) s->addAttacker(*old, countedSide_, -1);
        countedOnTarget_ = false;
        countedTarget_.reset();
    }
    if (counted && object().world()) {
        TargetSearch& s = search();
        countedSide_ = s.sideId(object().tag());
        s.addAttacker(*target, countedSide_, +1);
        countedOnTarget_ = true;
        countedTarget_ = currentTarget;
    }
}

Object* Unit::findCurrentTarget() {
    TargetSearch& search = this->search();
    const engine::Vec3 me = object().position();
    if (!spread) return search.nearest(attackTag, me);
    // Spread mode: the nearest enemy with fewer than maxAlliesPerEnemy allies on it. Each
    // pass over the enemies in which none qualifies raises the limit by one, so the passes
    // that fail are those until the limit passes the smallest count on any enemy.
    constexpr int maxPasses = 300;
    const int side = search.sideId(object().tag());
    int smallest = -1;
    if (Object* o = search.nearestBelow(attackTag, me, side, maxAlliesPerEnemy, smallest)) return o;
    const int failing = smallest < 0 ? maxPasses : smallest - maxAlliesPerEnemy + 1;
    if (failing < maxPasses) {
        maxAlliesPerEnemy += failing;
        int unused = 0;
        return search.nearestBelow(attackTag, me, side, maxAlliesPerEnemy, unused);
    }
    maxAlliesPerEnemy += maxPasses;
    engine::log::error("Infinite loop");
    return nullptr;
}

bool Unit::canAttack(Object& target) const {
    TargetSearch* s = searchIfMade();
    const int count = s ? s->attackers(target, s->sideId(object().tag())) : 0;
    return count < maxAlliesPerEnemy;
}

}  // namespace Vexhold
