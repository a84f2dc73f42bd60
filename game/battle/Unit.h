#pragma once
// The behaviour of every battle unit: picks an enemy, walks to it, attacks when in
// reach, shows its health bar when hurt and falls as a ragdoll when its lives run out.
#include <memory>
#include <string>

#include "engine/anim/animator.h"
#include "engine/audio/audio_source.h"
#include "engine/content/content.h"
#include "engine/core/cached_component.h"
#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/nav/nav_agent.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/particle_system.h"
#include "engine/ui/slider.h"
#include "game/battle/UnitRules.h"

namespace Vexhold {

class Archer;
class TargetSearch;
class WalkArea;

class Unit final : public engine::Component {
public:
    // Authored.
    float lives = 100;
    float damage = 10;
    std::string attackTag;
    std::shared_ptr<const engine::Template> ragdoll;
    std::shared_ptr<const engine::AudioClip> runAudio;
    // Filled by the code.
    engine::Handle<engine::Object> currentTarget;
    bool spread = false;
    engine::Handle<engine::NavMeshAgent> agent;
    engine::Handle<engine::Object> health;
    engine::Handle<engine::Object> healthbar;
    float startLives = 0;
    float defaultStoppingDistance = 0;
    engine::Handle<engine::anim::Animator> animator;
    engine::Handle<engine::AudioSource> source;
    engine::Vec3 randomTarget{0, 0, 0};
    // The health bar is never shown narrower than this on screen (pixels), however far
    // the camera is; it grows from its authored size to stay readable in a crowd.
    float healthBarMinPixels = 34;
    engine::Handle<WalkArea> area;
    engine::Handle<engine::ParticleSystem> dustEffect;
    int maxAlliesPerEnemy = 1;
    bool dead = false;

    // The rules its controller gives the unit as it stands it on the field; the spread
    // switch is written into `spread`.
    void takeRules(const UnitRules& rules);
    const UnitRules& rules() const { return rules_; }

    void Take_Damage(float _damage);
    void Hit_Target();
    // The enemy to chase, or null.
    engine::Object* findCurrentTarget();
    bool canAttack(engine::Object& target) const;
    void walkRandomly();
    engine::Vec3 getRandomPosition(const WalkArea& area);
    void die();

    // How many units tagged `attackerTag` without an Archer have this unit as their target.
    int attackersFrom(const std::string& attackerTag) const;

    void start() override;
    void fixedUpdate() override;
    void onEnable() override;
    void onDisable() override;
    void onDestroy() override;
    static void reflect(engine::TypeBuilder<Unit>& t);

private:
    engine::Sequence dieSequence();
    void setTarget(engine::Object* target);
    void countOnTarget(bool counted);
    void countOnTarget(bool counted, engine::Object* target);  // `target`: currentTarget's object
    void updateHealthBar();
    void move();
    void leaveAttack();
    bool hasArcher() const;
    // The target search of the unit's world: made if need be, or null if never made.
    TargetSearch& search();
    TargetSearch* searchIfMade() const;
    void landAfterKnock();

    UnitRules rules_;
    bool setUp_ = false;
    bool countedOnTarget_ = false;  // this unit is in its target's attacker count
    engine::Handle<engine::Object> countedTarget_;
    int countedSide_ = -1;  // the side this unit was counted for on its target
    TargetSearch* search_ = nullptr;  // the world's, kept: finding it is a scan of casts
    engine::anim::AnimatorParameterId attacking_{"Attacking"};
    float airborne_ = 0;  // seconds since a knock threw this unit up
    engine::CachedComponent<engine::Rigidbody> body_;
    mutable engine::CachedComponent<Archer> archer_;
    engine::CachedComponent<engine::ui::Slider> barSlider_;     // on `healthbar`
    engine::CachedComponent<engine::ui::RectTransform> barRect_; // on `health`
    engine::Vec3 barLocalPosition_{0, 0, 0};
    engine::Vec3 barLocalScale_{1, 1, 1};
};

// A knock throws a unit straight up: only a unit standing on the ground can be thrown (one
// in the air is not thrown higher); `body` is the unit's rigid body, added by the knock if needed.
bool readyForKnock(engine::Rigidbody& body);

}  // namespace Vexhold
