#pragma once
// Ranged units: Archer shoots when its attack loop nears its end; Archer_Ek shoots on the
// attack animation's event. Both launch an Arrow with a force from the target's distance.
#include <memory>
#include <string>

#include "engine/anim/animator.h"
#include "engine/content/content.h"
#include "engine/core/component.h"
#include "engine/core/math.h"

namespace Vexhold {

// The launch force in the shooter's own axes for a target at `target` seen from `shooter`.
engine::Vec3 arrowLaunchForce(const engine::Vec3& shooter, const engine::Vec3& target, float forwardFactor);

class Archer final : public engine::Component {
public:
    std::shared_ptr<const engine::Template> arrow;
    engine::Handle<engine::Object> arrowSpawner;
    engine::Handle<engine::Object> animationArrow;
    bool shooting = false;
    bool addArrowForce = false;
    engine::Handle<engine::Object> newArrow;
    float shootingForce = 0;
    engine::Handle<engine::anim::Animator> animator;

    engine::Sequence shoot();
    void awake() override;
    void update() override;
    void lateUpdate() override;
    static void reflect(engine::TypeBuilder<Archer>& t);
};

class Archer_Ek : public engine::Component {
public:
    std::shared_ptr<const engine::Template> arrow;
    engine::Handle<engine::Object> arrowSpawner;
    float Force_Percent = 1;
    engine::Handle<engine::Object> newArrow;
    float shootingForce = 0;

    void Ek_Shoot();
    static void reflect(engine::TypeBuilder<Archer_Ek>& t);
};

class Arrow : public engine::Component {
public:
    engine::Handle<engine::Object> arrowOwner;
    std::shared_ptr<const engine::Template> arrowExplosion_refabs;
    float myDamage = 0;
    std::string Attack_Tag;

    void arrow_Explosion();
    void onTriggerEnter(engine::Component& other) override;
    static void reflect(engine::TypeBuilder<Arrow>& t);
};

// Spawns an arrow at the spawner's pose, owned by `shooter`; null without template or spawner.
engine::Object* spawnArrow(engine::Object& shooter, const std::shared_ptr<const engine::Template>& arrow,
                           engine::Object* spawner);
// Gives a fresh arrow its launch force toward the shooter's current target; returns the distance.
float launchArrow(engine::Object& shooter, engine::Object& arrow, const engine::Vec3& target, float forwardFactor);

}  // namespace Vexhold
