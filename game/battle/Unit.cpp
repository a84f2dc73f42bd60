#include "game/battle/Unit.h"

#include <algorithm>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/physics/physics.h"
#include "engine/render/camera.h"
#include "engine/ui/rect_transform.h"
#include "game/battle/Archer.h"
#include "game/battle/GameManager.h"
#include "game/battle/TargetSearch.h"
#include "game/battle/WalkArea.h"

namespace Vexhold {

using engine::Object;
using engine::Vec3;

void Unit::reflect(engine::TypeBuilder<Unit>& t) {
    t.field("lives", &Unit::lives)
        .field("damage", &Unit::damage)
        .field("attackTag", &Unit::attackTag)
        .field("ragdoll", &Unit::ragdoll)
        .field("runAudio", &Unit::runAudio)
        .field("healthBarMinPixels", &Unit::healthBarMinPixels)
        .field("spread", &Unit::spread)
        .field("maxAlliesPerEnemy", &Unit::maxAlliesPerEnemy)
        .field("dead", &Unit::dead)
        .method("Take_Damage", &Unit::Take_Damage)
        .method("Hit_Target", &Unit::Hit_Target)
        .method("walkRandomly", &Unit::walkRandomly)
        .method("die", &Unit::die);
}

void Unit::takeRules(const UnitRules& rules) {
    rules_ = rules;
    spread = rules.spread;
}

bool Unit::hasArcher() const { return archer_.get(object()) != nullptr; }

void Unit::setTarget(Object* target) {
    currentTarget = target;
    countOnTarget(true, target);  // the target just found: no need to look its handle up
}

void Unit::onEnable() { countOnTarget(true); }

void Unit::onDisable() {
    // A disabled behaviour on an active object still counts; a deactivated object does not.
    countOnTarget(object().activeInHierarchy());
}

void Unit::onDestroy() { countOnTarget(false); }

// ------------------------------------------------------------------ set-up

void Unit::start() {
    if (setUp_) return;
    setUp_ = true;
    if (hasArcher() || object().tag() == "Enemy") spread = false;
    source = object().getComponent<engine::AudioSource>();
    maxAlliesPerEnemy = 1;
    agent = object().getComponent<engine::NavMeshAgent>();
    animator = object().getComponent<engine::anim::Animator>();
    body_.get(object());  // looked up here rather than in the first battle step
    health = object().findChild("Health");
    healthbar = health ? health->findChild("Healthbar") : nullptr;
    if (health) {
        health->setActive(false);
        barLocalPosition_ = health->localPosition();
        barLocalScale_ = health->localScale();
    }
    if (healthbar)
        if (auto* s = healthbar->getComponent<engine::ui::Slider>()) s->setMaxValue(lives);
    startLives = lives;
    defaultStoppingDistance = agent ? agent->stoppingDistance : 0;
    if (Object* d = object().findChild("dust")) dustEffect = d->getComponent<engine::ParticleSystem>();
    area = world().findObjectOfType<WalkArea>();
    // Made here, between the world's phases, not first in the middle of an engine service's
    // turn; so are the count tables of both sides, sized for the whole scene.
    search().sideId(object().tag());
    search().sideId(attackTag);
    // Units pass through one another's bodies: the crowd keeps them apart, and a unit thrown
    // up by a blow lands on the ground, not on someone's head.
    engine::physics::ignoreLayerCollision(object().layer(), object().layer());
}

// ------------------------------------------------------------------ every physics step

void Unit::updateHealthBar() {
    if (lives == startLives || !health) return;
    if (!health->activeSelf()) health->setActive(true);
    if (engine::Camera* cam = engine::Camera::main()) {
        const Vec3 p = object().position();
        // Above the head, whatever the pose, and wide enough to read from where the camera is.
        const Vec3 s = object().lossyScale();
        const Vec3 above = p + Vec3(0, barLocalPosition_.y * s.y, 0);
        const Vec3 a = cam->worldToScreenPoint(above);
        const Vec3 b = cam->worldToScreenPoint(above + cam->object().rotation() * engine::vec::right);
        float grow = 1;
        if (auto* rt = barRect_.get(*health); rt && a.z > 0 && b.z > 0) {
            const float pixelsPerMetre = glm::length(glm::vec2(b) - glm::vec2(a));
            const float metres = rt->sizeDelta.x * barLocalScale_.x * s.x;
            if (pixelsPerMetre > 0 && metres > 0) grow = std::max(1.f, healthBarMinPixels / (pixelsPerMetre * metres));
        }
        health->setLocalScale(barLocalScale_ * grow);
        health->setPosition(above + Vec3(0, (grow - 1) * 0.15f * s.y, 0));
        // Square to the screen, so a crowd's bars line up instead of tilting with the view.
        health->setRotation(cam->object().rotation());
    }
    if (engine::Object* bar = healthbar.get())
        if (auto* sl = barSlider_.get(*bar)) sl->setValue(lives);
}

bool readyForKnock(engine::Rigidbody& body) {
    if (!body.isKinematic) return body.velocity() == Vec3(0);  // a body just added, or one at rest
    body.setKinematic(false);
    body.setVelocity(Vec3(0));
    return true;
}

void Unit::landAfterKnock() {
    auto* body = body_.get(object());
    if (!body || body->isKinematic || !body->inSimulation()) return;
    // In the air the unit stays upright, facing where it faced.
    if (!body->freezeRotation) body->setFreezeRotation(true);
    body->setAngularVelocity(Vec3(0));
    const Vec3 f = object().forward();
    if (std::abs(f.y) > 1e-4f || std::abs(glm::dot(object().up(), engine::vec::up) - 1) > 1e-4f)
        object().setRotation(engine::quatFromEuler({0, glm::degrees(std::atan2(f.x, f.z)), 0}));
    // Blows throw straight up; the unit's own walk is all the sideways motion it has.
    Vec3 v = body->velocity();
    if (v.x != 0 || v.z != 0) body->setVelocity({0, v.y, 0});
    airborne_ += engine::Clock::fixedDelta;
    if (airborne_ < 0.1f || v.y > 0.5f) return;
    // Back on the ground: the body holds still and the walkable mesh carries the unit again.
    const auto mask = engine::physics::kDefaultRaycastLayers & ~engine::physics::layerBit(object().layer());
    engine::physics::RaycastHit hit;
    if (!engine::physics::raycast(object().position() + Vec3(0, 0.3f, 0), engine::vec::down, hit, 0.45f, mask)) return;
    body->setVelocity(Vec3(0));
    body->setKinematic(true);
    airborne_ = 0;
}

void Unit::fixedUpdate() {
    landAfterKnock();
    updateHealthBar();
    if (!currentTarget && world().findOneWithTag(attackTag)) setTarget(findCurrentTarget());
    if (lives < 1 && !dead) die();
    if (dustEffect && animator) {
        const bool attacking = animator->getBool(attacking_);
        if (!attacking && !dustEffect->isPlaying()) dustEffect->play();
        if (dustEffect->isPlaying() && attacking) dustEffect->stop();
    }
    move();
}

void Unit::leaveAttack() {
    animator->setBool(attacking_, false);
    if (source && source->clip != runAudio) {
        source->clip = runAudio;
        source->play();
    }
}

void Unit::move() {
    if (!currentTarget) {
        if (rules_.idlesWhenNoEnemy() && animator && !animator->currentState().isName("Idle")) {
            engine::log::info("Unit :Play animation vitory ở đây nè!!!");
            animator->play("Idle");
            animator->setBool("Start", false);
            if (agent) agent->setEnabled(false);
        }
        walkRandomly();
        return;
    }
    if (!agent) return;
    if (agent->stoppingDistance != defaultStoppingDistance) agent->stoppingDistance = defaultStoppingDistance;
    const Vec3 target = currentTarget->position();
    agent->setStopped(false);
    agent->setDestination(target);
    const float d = engine::distance(object().position(), target);
    if (d <= agent->stoppingDistance) {
        object().lookAt({target.x, object().position().y, target.z});
        if (animator) animator->setBool(attacking_, true);
        if (source) source->stop();
    }
    if (animator && animator->getBool(attacking_) && d > agent->stoppingDistance) leaveAttack();
}

// ------------------------------------------------------------------ damage

void Unit::Take_Damage(float _damage) {
    lives -= _damage;
    if (GameManager* gm = GameManager::instance()) gm->Create_Blood_for_Unit(object().position());
}

void Unit::Hit_Target() {
    if (!currentTarget) return;
    if (Unit* u = currentTarget->getComponent<Unit>()) u->Take_Damage(damage);
}

// ------------------------------------------------------------------ wandering

void Unit::walkRandomly() {
    WalkArea* a = area.get();
    if (!a) return;
    if (agent && agent->stoppingDistance > 2) agent->stoppingDistance = 2;
    if (randomTarget == Vec3(0) || engine::distance(object().position(), randomTarget) < 3)
        randomTarget = getRandomPosition(*a);
    if (randomTarget == Vec3(0)) return;
    if (animator && animator->getBool(attacking_)) leaveAttack();
    if (agent && agent->isActiveAndEnabled()) {
        agent->setStopped(false);
        agent->setDestination(randomTarget);
    }
}

Vec3 Unit::getRandomPosition(const WalkArea& a) {
    auto& rnd = engine::random();
    const float rx = rnd.range(-0.5f * a.area.x, 0.5f * a.area.x);
    const float rz = rnd.range(-0.5f * a.area.z, 0.5f * a.area.z);
    const Vec3 from{a.center.x + rx, a.center.y + 0.5f * a.area.y, a.center.z + rz};
    engine::physics::RaycastHit hit;
    if (engine::physics::raycast(from, engine::vec::down, hit, a.area.y)) return hit.point;
    return Vec3(0);
}

// ------------------------------------------------------------------ death

void Unit::die() { startSequence(dieSequence()); }

engine::Sequence Unit::dieSequence() {
    dead = true;
    if (ragdoll && ragdoll->root) {
        Object& body = engine::instantiate(*ragdoll, object().position(), object().rotation());
        engine::log::info("myRagPos = " + engine::toString(body.position()));
    }
    co_await engine::waitEndOfFrame();
    world().destroy(object());
}

}  // namespace Vexhold
