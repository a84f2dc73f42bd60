#pragma once
// Interface sounds by slot, and battle hit sounds through a limiter that keeps bursts of
// the same sound from piling up.
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/audio_source.h"
#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/world_instance.h"

namespace Vexhold {

class SoundManager : public engine::Component {
public:
    static SoundManager* instance() { return engine::WorldInstance<SoundManager>::current(); }
    static void setInstance(SoundManager* s) { engine::WorldInstance<SoundManager>::set(s); }

    engine::Handle<engine::AudioSource> AuSource;
    std::vector<std::shared_ptr<const engine::AudioClip>> myClips;
    std::vector<std::shared_ptr<const engine::AudioClip>> clipSlapHits;
    int MaxSound_Similar = 3;
    int Max_Total_Sound = 10;

    void sound(std::shared_ptr<const engine::AudioClip> _clip);
    void sound_and_kill(std::shared_ptr<const engine::AudioClip> _clip);
    // The same limited sound, heard from `_at` in the scene (a blow where it lands).
    void sound_and_kill(std::shared_ptr<const engine::AudioClip> _clip, const engine::Vec3& _at);
    // How far a blow carries at full volume before it fades with distance.
    float hitSoundReach = 18;
    void soundSlapHit();
    void Onclick_Mute(bool _isMute);

    void soundHitBlue();
    void soundClick();
    void soundDoubeClick();
    void soundVictory();
    void soundLose();
    void soundTada();
    void soundNotEnoughCoin();
    void soundMenuBeep();
    void soundSquish();

    void awake() override;
    void start() override;
    static void reflect(engine::TypeBuilder<SoundManager>& t);

private:
    void playSlot(size_t slot);
    engine::AudioSource* limitedSound(const std::shared_ptr<const engine::AudioClip>& clip);
};

}  // namespace Vexhold
