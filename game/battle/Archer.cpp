#include "game/battle/Archer.h"

#include <cmath>

#include "engine/core/world.h"
#include "engine/physics/physics.h"
#include "game/battle/Unit.h"

namespace Vexhold {

using engine::Object;
using engine::Vec3;

// There is no sideways part, so the aim depends on the shooter facing the target. From (0,0,0) to
// (0,3,4) the distance is 5, and with k = 1 the force is (0, 195, 275); k scales only the forward
// part.
Vec3 arrowLaunchForce(const Vec3& a, const Vec3& t, float k) {
    const float d = engine::distance(a, t);
    return {0, (t.y - a.y) * 45 + d * 12, d * 55 * k};
}

Object* spawnArrow(Object& shooter, const std::shared_ptr<const engine::Template>& arrow, Object* spawner) {
    if (!arrow || !arrow->root || !spawner) return nullptr;
    Object& a = engine::instantiate(*arrow, spawner->position(), spawner->rotation());
    if (auto* ar = a.getComponent<Arrow>()) {
        ar->arrowOwner = shooter;
        // Copied once, so later changes to the unit do not affect an arrow in flight. A shooter
        // without a Unit leaves the template's values.
        if (auto* u = shooter.getComponent<Unit>()) {
            ar->myDamage = u->damage;
            ar->Attack_Tag = u->attackTag;
        }
    }
    return &a;
}

float launchArrow(Object& shooter, Object& arrow, const Vec3& target, float k) {
    const Vec3 local = arrowLaunchForce(shooter.position(), target, k);
    if (auto* body = arrow.getComponent<engine::Rigidbody>()) body->addForce(shooter.rotation() * local);
    return engine::distance(shooter.position(), target);
}

// ------------------------------------------------------------------ Archer

void Archer::reflect(engine::TypeBuilder<Archer>& t) {
    t.field("arrow", &Archer::arrow)
        .field("arrowSpawner", &Archer::arrowSpawner)
        .field("animationArrow", &Archer::animationArrow)
        .field("shooting", &Archer::shooting)
        .field("shootingForce", &Archer::shootingForce);
}

void Archer::awake() { animator = object().getComponent<engine::anim::Animator>(); }

void Archer::update() {
    engine::anim::Animator* anim = animator.get();
    if (!anim) return;
    // Keeps the fraction within the current loop: 3.97 becomes 0.97.
    const float f = anim->currentState().normalizedTime - std::floor(anim->currentState().normalizedTime);
    if (anim->getBool("Attacking")) {
        const Unit* u = object().getComponent<Unit>();
        // The tail of the loop can last several frames; `shooting` blocks further shots until half
        // a second after this one.
        if (f >= 0.95f && !shooting && u && u->currentTarget) startSequence(shoot());
    }
    // The arrow prop is hidden from 0.95 on, the same point at which the real arrow may be
    // spawned.
    if (Object* a = animationArrow.get()) a->setActive(f > 0.25f && f < 0.95f);
}

engine::Sequence Archer::shoot() {
    shooting = true;
    newArrow = spawnArrow(object(), arrow, arrowSpawner.get());
    addArrowForce = true;
    co_await engine::waitSeconds(0.5);
    shooting = false;
}

void Archer::lateUpdate() {
    if (!addArrowForce) return;
    const Unit* u = object().getComponent<Unit>();
    // Returning here leaves addArrowForce set, so the launch is tried again next frame.
    if (!u || !u->currentTarget || !newArrow || !arrowSpawner) return;
    // shootingForce receives the distance to the target, which is what launchArrow() returns.
    shootingForce = launchArrow(object(), *newArrow, u->currentTarget->position(), 1);
    addArrowForce = false;
}

// ------------------------------------------------------------------ Archer_Ek

void Archer_Ek::reflect(engine::TypeBuilder<Archer_Ek>& t) {
    t.field("arrow", &Archer_Ek::arrow)
        .field("arrowSpawner", &Archer_Ek::arrowSpawner)
        .field("Force_Percent", &Archer_Ek::Force_Percent)
        .field("shootingForce", &Archer_Ek::shootingForce)
        .method("Ek_Shoot", &Archer_Ek::Ek_Shoot);
}

void Archer_Ek::Ek_Shoot() {
    newArrow = spawnArrow(object(), arrow, arrowSpawner.get());
    const Unit* u = object().getComponent<Unit>();
    if (newArrow && u && u->currentTarget)
        shootingForce = launchArrow(object(), *newArrow, u->currentTarget->position(), Force_Percent);
}

// ------------------------------------------------------------------ Arrow

void Arrow::reflect(engine::TypeBuilder<Arrow>& t) {
    t.field("arrowExplosion_refabs", &Arrow::arrowExplosion_refabs)
        .field("myDamage", &Arrow::myDamage)
        .field("Attack_Tag", &Arrow::Attack_Tag)
        .method("arrow_Explosion", &Arrow::arrow_Explosion);
}

void Arrow::onTriggerEnter(engine::Component& other) {
    Object& hit = other.object();
    if (hit.tag() == Attack_Tag) {
        if (auto* body = object().getComponent<engine::Rigidbody>()) {
            body->setVelocity(Vec3(0));
            body->setKinematic(true);
        }
        object().setParent(&hit, true);
        if (auto* u = hit.getComponent<Unit>()) u->Take_Damage(myDamage);
        arrow_Explosion();
    } else if (hit.tag() == "Battle ground") {
        world().destroy(object());
        arrow_Explosion();
    }
}

void Arrow::arrow_Explosion() {
    if (!arrowExplosion_refabs || !arrowExplosion_refabs->root) return;
    Object& fx = engine::instantiate(*arrowExplosion_refabs, object().position(), engine::Quat(1, 0, 0, 0));
    world().destroy(fx, 1.5f);
    world().destroy(object());
}

}  // namespace Vexhold
