#pragma once
// The moment a melee blow lands: sound, sparks, damage, bound extras and an upward knock.
#include <memory>
#include <vector>

#include "engine/audio/audio_source.h"
#include "engine/core/component.h"
#include "engine/render/particle_system.h"
#include "engine/ui/ui_event.h"

namespace Vexhold {

class OnSlapHit : public engine::Component {
public:
    std::vector<std::shared_ptr<const engine::AudioClip>> SoundHits;
    std::vector<engine::Handle<engine::ParticleSystem>> ParticleHit_Effects;
    engine::ui::UiEvent<> SlapEvent;
    float ForceHit = 0;

    void SlapHit_Go();
    static void reflect(engine::TypeBuilder<OnSlapHit>& t);
};

// Switches on a fire attack's objects and plays its fire.
class i_FireDragon_Attack : public engine::Component {
public:
    std::vector<engine::Handle<engine::Object>> objectShow;
    engine::Handle<engine::ParticleSystem> fireParticle;

    void OnHitTouch();
    static void reflect(engine::TypeBuilder<i_FireDragon_Attack>& t);
};

// Switches on a set of objects when it starts.
class SpawnEffect : public engine::Component {
public:
    std::vector<engine::Handle<engine::Object>> objectShows;

    void Call_SpawnEffect();
    void start() override;
    static void reflect(engine::TypeBuilder<SpawnEffect>& t);
};

}  // namespace Vexhold
