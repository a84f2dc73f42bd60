/*
 * Carries out a landed blow in one call: a random hit sound, particle effects, the unit's own hit,
 * the bound event, then an upward force on the unit's current target. Two smaller components
 * switch on listed objects, one when told of a touch and the other as it starts.
 */
#include "game/battle/OnSlapHit.h"

#include "engine/core/world.h"
#include "engine/physics/physics.h"
#include "game/battle/Archer.h"
#include "game/battle/Unit.h"
#include "game/services/SoundManager.h"

namespace Vexhold {

void OnSlapHit::reflect(engine::TypeBuilder<OnSlapHit>& t) {
    t.field("SoundHits", &OnSlapHit::SoundHits)
        .field("ParticleHit_Effects", &OnSlapHit::ParticleHit_Effects)
        .field("SlapEvent", &OnSlapHit::SlapEvent)
        .field("ForceHit", &OnSlapHit::ForceHit)
        .method("SlapHit_Go", &OnSlapHit::SlapHit_Go);
}

void OnSlapHit::SlapHit_Go() {
    engine::Handle<OnSlapHit> self(this);
    if (SoundManager* sm = SoundManager::instance(); sm && !SoundHits.empty()) {
        const int i = engine::random().range(0, static_cast<int>(SoundHits.size()));
        sm->sound_and_kill(SoundHits[static_cast<size_t>(i)], object().position());
    }
    for (auto& p : ParticleHit_Effects)
        if (p) p->play();
    Unit* unit = object().getComponent<Unit>();
    // Archers of either kind skip this hit but still go on to the event and the knock.
    if (!object().getComponent<Archer_Ek>() && !object().getComponent<Archer>() && unit) unit->Hit_Target();
    SlapEvent.invoke(*this, "SlapEvent");
    if (!self) return;  // a bound call may have removed us
    // Looked up again because a bound call may also have removed the unit found above.
    unit = object().getComponent<Unit>();
    if (ForceHit > 0 && unit && unit->currentTarget) {
        engine::Object& target = *unit->currentTarget;
        auto* body = target.getComponent<engine::Rigidbody>();
        if (!body) body = &target.addComponent<engine::Rigidbody>();
        // ForceHit scales the push: 0.5 gives 20000 upward, and the default 0 never gets here.
        if (readyForKnock(*body)) body->addForce({0, 40000 * ForceHit, 0});
    }
}

void i_FireDragon_Attack::reflect(engine::TypeBuilder<i_FireDragon_Attack>& t) {
    t.field("objectShow", &i_FireDragon_Attack::objectShow)
        .field("fireParticle", &i_FireDragon_Attack::fireParticle)
        .method("OnHitTouch", &i_FireDragon_Attack::OnHitTouch);
}

void i_FireDragon_Attack::OnHitTouch() {
    // Objects already active are left alone, but the fire is played on every call.
    for (auto& o : objectShow)
        if (o && !o->activeInHierarchy()) o->setActive(true);
    if (fireParticle) fireParticle->play();
}

void SpawnEffect::reflect(engine::TypeBuilder<SpawnEffect>& t) {
    t.field("objectShows", &SpawnEffect::objectShows).method("Call_SpawnEffect", &SpawnEffect::Call_SpawnEffect);
}

void SpawnEffect::start() { Call_SpawnEffect(); }

void SpawnEffect::Call_SpawnEffect() {
    for (auto& o : objectShows)
        if (o) o->setActive(true);
}

}  // namespace Vexhold
