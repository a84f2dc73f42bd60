#include "game/services/SoundManager.h"

#include "engine/core/world.h"

namespace Vexhold {

void SoundManager::reflect(engine::TypeBuilder<SoundManager>& t) {
    t.field("myClips", &SoundManager::myClips)
        .field("clipSlapHits", &SoundManager::clipSlapHits)
        .field("hitSoundReach", &SoundManager::hitSoundReach)
        .method("soundSlapHit", &SoundManager::soundSlapHit)
        .method("Onclick_Mute", &SoundManager::Onclick_Mute)
        .method("soundHitBlue", &SoundManager::soundHitBlue)
        .method("soundClick", &SoundManager::soundClick)
        .method("soundDoubeClick", &SoundManager::soundDoubeClick)
        .method("soundVictory", &SoundManager::soundVictory)
        .method("soundLose", &SoundManager::soundLose)
        .method("soundTada", &SoundManager::soundTada)
        .method("soundNotEnoughCoin", &SoundManager::soundNotEnoughCoin)
        .method("soundMenuBeep", &SoundManager::soundMenuBeep)
        .method("soundSquish", &SoundManager::soundSquish);
}

void SoundManager::awake() { setInstance(this); }

void SoundManager::start() { AuSource = object().getComponent<engine::AudioSource>(); }

// A missing source or an empty clip makes this a silent no-op, so callers need no checks of their
// own.
void SoundManager::sound(std::shared_ptr<const engine::AudioClip> _clip) {
    if (AuSource && _clip) AuSource->playOneShot(_clip);
}

// The order of myClips is a contract with the methods below; a slot past the end of a shorter list
// plays nothing.
void SoundManager::playSlot(size_t slot) {
    if (slot < myClips.size()) sound(myClips[slot]);
}

void SoundManager::soundHitBlue() { playSlot(0); }
void SoundManager::soundClick() { playSlot(1); }
void SoundManager::soundDoubeClick() { playSlot(2); }
void SoundManager::soundVictory() { playSlot(3); }
void SoundManager::soundLose() { playSlot(4); }
void SoundManager::soundTada() { playSlot(5); }
void SoundManager::soundNotEnoughCoin() { playSlot(6); }
void SoundManager::soundMenuBeep() { playSlot(7); }
void SoundManager::soundSquish() { playSlot(8); }

engine::AudioSource* SoundManager::limitedSound(const std::shared_ptr<const engine::AudioClip>& clip) {
    if (!clip) return nullptr;
    engine::Object& me = object();
    if (static_cast<int>(me.childCount()) > Max_Total_Sound) return nullptr;
    const std::string name = clip->name();
    int similar = 0;
    for (size_t i = 0; i < me.childCount(); ++i)
        if (me.child(i)->name() == name) ++similar;
    if (similar > MaxSound_Similar) return nullptr;
    engine::Object& child = world().createObject(name, &me);
    auto& source = child.addComponent<engine::AudioSource>();
    world().destroy(child, 1.0f);
    return &source;
}

void SoundManager::sound_and_kill(std::shared_ptr<const engine::AudioClip> _clip) {
    if (engine::AudioSource* s = limitedSound(_clip)) s->playOneShot(_clip);
}

void SoundManager::sound_and_kill(std::shared_ptr<const engine::AudioClip> _clip, const engine::Vec3& _at) {
    engine::AudioSource* s = limitedSound(_clip);
    if (!s) return;
    s->object().setPosition(_at);
    s->spatial = true;
    s->minDistance = hitSoundReach;
    s->playOneShot(_clip);
}

// Stricter than the general limiter: five children of any kind already silence a slap. The empty
// test also keeps the random pick from running on an empty list.
void SoundManager::soundSlapHit() {
    if (object().childCount() > 4 || clipSlapHits.empty()) return;
    const int i = engine::random().range(0, static_cast<int>(clipSlapHits.size()));
    sound_and_kill(clipSlapHits[static_cast<size_t>(i)]);
}

void SoundManager::Onclick_Mute(bool _isMute) {
    engine::Object* first = object().child(0);
    if (!first) return;
    if (auto* s = first->getComponent<engine::AudioSource>()) s->setEnabled(!_isMute);
}

}  // namespace Vexhold
