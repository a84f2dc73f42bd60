#include "game/services/SoundManager.h"

#include "engine/core/world.h"

namespace Vexhold {

void SoundManager::reflect(engine::TypeBuilder<SoundManager>& t) {
    t.field("myClips", &SoundManager::myClips)
        .field("clipSlapHits", &SoundManager::clipSlapHits)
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

void SoundManager::sound(std::shared_ptr<engine::AudioClip> _clip) {
    if (AuSource && _clip) AuSource->playOneShot(_clip);
}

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

void SoundManager::sound_and_kill(std::shared_ptr<engine::AudioClip> _clip) {
    if (!_clip) return;
    engine::Object& me = object();
    if (static_cast<int>(me.childCount()) > Max_Total_Sound) return;
    const std::string name = _clip->name();
    int similar = 0;
    for (size_t i = 0; i < me.childCount(); ++i)
        if (me.child(i)->name() == name) ++similar;
    if (similar > MaxSound_Similar) return;
    engine::Object& child = engine::world().createObject(name, &me);
    auto& source = child.addComponent<engine::AudioSource>();
    source.playOneShot(_clip);
    engine::world().destroy(child, 1.0f);
}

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
