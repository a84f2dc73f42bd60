#include "game/placement/unit_switches.h"

#include "engine/anim/animator.h"
#include "engine/audio/audio_source.h"
#include "engine/nav/nav_agent.h"
#include "engine/physics/physics.h"
#include "engine/render/particle_system.h"
#include "game/battle/Archer.h"
#include "game/battle/Unit.h"

namespace Vexhold {

using engine::Object;

void freezeUnit(Object* unit, const UnitRules& rules) {
    if (!unit) return;
    if (auto* agent = unit->getComponent<engine::NavMeshAgent>()) agent->setEnabled(false);
    if (auto* u = unit->getComponent<Unit>()) {
        u->takeRules(rules);
        u->setEnabled(false);
    }
    if (auto* collider = unit->getComponent<engine::Collider>()) collider->setEnabled(false);
    if (auto* archer = unit->getComponent<Archer>()) archer->setEnabled(false);
    if (Object* health = unit->findChild("Health")) health->setActive(false);
    for (auto* effect : unit->getComponentsInChildren<engine::ParticleSystem>(false)) effect->object().setActive(false);
    for (auto* animator : unit->getComponentsInChildren<engine::anim::Animator>(true)) animator->setBool("Start", false);
}

void activateUnit(Object* unit) {
    if (!unit) return;
    if (auto* agent = unit->getComponent<engine::NavMeshAgent>()) agent->setEnabled(true);
    if (auto* u = unit->getComponent<Unit>()) u->setEnabled(true);
    if (auto* collider = unit->getComponent<engine::Collider>()) collider->setEnabled(true);
    if (auto* source = unit->getComponent<engine::AudioSource>()) source->play();
    if (auto* archer = unit->getComponent<Archer>()) archer->setEnabled(true);
    if (Object* health = unit->findChild("Health")) health->setActive(true);
    for (auto* effect : unit->getComponentsInChildren<engine::ParticleSystem>(true)) effect->object().setActive(true);
    for (auto* animator : unit->getComponentsInChildren<engine::anim::Animator>(true)) animator->setBool("Start", true);
}

}  // namespace Vexhold
