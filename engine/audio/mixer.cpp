#include "engine/audio/mixer.h"

#include <SDL.h>
#include <SDL_mixer.h>
#include <fmt/format.h>

#include <algorithm>
#include <cmath>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/core/log.h"
#include "engine/core/world.h"

namespace engine::audio {

namespace {
float unit(float v) { return v >= 0 ? std::min(v, 1.f) : 0.f; }  // NaN reads as 0
}  // namespace

Mixer& Mixer::instance() {
    // Never destroyed: clips cached by the content index may go after static objects.
    static Mixer* m = new Mixer();
    return *m;
}

void Mixer::forgetClip(const AudioClip* clip) {
    Mixer& m = instance();
    auto it = m.chunks_.find(clip);
    if (it == m.chunks_.end()) return;
    if (it->second) Mix_FreeChunk(it->second);
    m.chunks_.erase(it);
}

double Mixer::now() {
    const World* w = World::currentOrNull();
    return w ? w->clock().unscaledTime : 0.0;
}

bool Mixer::openDevice(std::string& why) {
    if (deviceOpen_) return true;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        why = SDL_GetError();
        return false;
    }
    Mix_Init(MIX_INIT_OGG);
    if (Mix_OpenAudio(MIX_DEFAULT_FREQUENCY, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
        why = Mix_GetError();
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    Mix_AllocateChannels(kChannels);
    deviceOpen_ = true;
    return true;
}

void Mixer::closeDevice() {
    if (!deviceOpen_) return;
    for (int i = 0; i < kChannels; ++i)
        if (channels_[i].onDevice) release(i);
    Mix_HaltChannel(-1);
    for (auto& [clip, chunk] : chunks_)
        if (chunk) Mix_FreeChunk(chunk);
    chunks_.clear();
    Mix_CloseAudio();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    deviceOpen_ = false;
}

Mix_Chunk* Mixer::chunkFor(const AudioClip& clip) {
    if (auto it = chunks_.find(&clip); it != chunks_.end()) return it->second;
    const auto& bytes = clip.encoded();
    Mix_Chunk* chunk = nullptr;
    if (SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()))) chunk = Mix_LoadWAV_RW(rw, 1);
    if (!chunk) {
        // Reported once per clip; the clip then plays silently for its length.
        const std::string shown = clip.contentPath().empty() ? clip.name() : clip.contentPath();
        log::error(fmt::format("Sound \"{}\" cannot be played on the device: {}", shown, Mix_GetError()));
    }
    chunks_[&clip] = chunk;
    return chunk;
}

bool Mixer::sounding(const Channel& c) const {
    if (c.serial == 0 || c.paused || !c.clip) return false;
    if (c.onDevice) return Mix_Playing(static_cast<int>(&c - channels_)) != 0;
    return c.loop || now() < c.startedAt + c.clip->length();
}

bool Mixer::busy(const Channel& c) const { return c.serial != 0 && (c.paused || sounding(c)); }

void Mixer::release(int index) {
    Channel& c = channels_[index];
    if (c.onDevice && deviceOpen_) Mix_HaltChannel(index);
    c = Channel{};
}

void Mixer::applyVolume(int index) {
    Channel& c = channels_[index];
    float v = muted_ ? 0.f : master_ * c.volumeScale;
    if (c.hasOwner) {
        if (const AudioSource* s = c.owner.get()) v *= s->mute ? 0.f : unit(s->volume);
    }
    const int level = static_cast<int>(std::lround(unit(v) * MIX_MAX_VOLUME));
    if (level == c.appliedVolume) return;
    c.appliedVolume = level;
    if (c.onDevice && deviceOpen_) Mix_Volume(index, level);
}

Voice Mixer::play(const std::shared_ptr<AudioClip>& clip, const AudioSource* owner, float volumeScale, bool loop) {
    if (!clip) return {};
    int pick = -1;
    for (int i = 0; i < kChannels && pick < 0; ++i)
        if (!busy(channels_[i])) pick = i;
    if (pick < 0) {
        // All busy: the oldest sound that would end by itself makes room.
        uint64_t oldest = UINT64_MAX;
        for (int i = 0; i < kChannels; ++i)
            if (!channels_[i].loop && channels_[i].serial < oldest) oldest = channels_[i].serial, pick = i;
    }
    if (pick < 0) return {};
    release(pick);
    Channel& c = channels_[pick];
    c.clip = clip;
    if (owner) {
        c.owner = const_cast<AudioSource*>(owner);
        c.hasOwner = true;
    }
    c.serial = nextSerial_++;
    c.volumeScale = unit(volumeScale);
    c.loop = loop;
    c.startedAt = now();
    if (deviceOpen_) {
        if (Mix_Chunk* chunk = chunkFor(*clip)) {
            c.onDevice = true;
            applyVolume(pick);
            if (Mix_PlayChannel(pick, chunk, loop ? -1 : 0) != pick) c.onDevice = false;
        }
    }
    applyVolume(pick);
    return {pick, c.serial};
}

void Mixer::stop(Voice v) {
    if (v.valid() && v.channel < kChannels && channels_[v.channel].serial == v.serial) release(v.channel);
}

void Mixer::stopAllOf(const AudioSource& owner) {
    for (int i = 0; i < kChannels; ++i) {
        const Channel& c = channels_[i];
        if (c.serial != 0 && c.hasOwner && c.owner.id() == owner.handleId()) release(i);
    }
}

void Mixer::setPausedAllOf(const AudioSource& owner, bool paused) {
    const double t = now();
    for (int i = 0; i < kChannels; ++i) {
        Channel& c = channels_[i];
        if (c.serial == 0 || !c.hasOwner || c.owner.id() != owner.handleId() || c.paused == paused) continue;
        if (paused && !sounding(c)) continue;  // already over: nothing to hold
        c.paused = paused;
        if (c.onDevice) {
            if (paused)
                Mix_Pause(i);
            else
                Mix_Resume(i);
        } else if (paused) {
            c.pausedAt = t;
        } else {
            c.startedAt += t - c.pausedAt;
        }
    }
}

bool Mixer::isPlaying(Voice v) const {
    return v.valid() && v.channel < kChannels && channels_[v.channel].serial == v.serial && sounding(channels_[v.channel]);
}

int Mixer::playingCountOf(const AudioSource& owner) const {
    int n = 0;
    for (const Channel& c : channels_)
        if (c.hasOwner && c.owner.id() == owner.handleId() && sounding(c)) ++n;
    return n;
}

int Mixer::playingCount() const {
    int n = 0;
    for (const Channel& c : channels_)
        if (sounding(c)) ++n;
    return n;
}

std::vector<std::string> Mixer::playingClipNames() const {
    std::vector<const Channel*> on;
    for (const Channel& c : channels_)
        if (sounding(c) && c.clip) on.push_back(&c);
    std::sort(on.begin(), on.end(), [](const Channel* a, const Channel* b) { return a->serial < b->serial; });
    std::vector<std::string> names;
    for (const Channel* c : on) names.push_back(c->clip->name());
    return names;
}

void Mixer::setMasterVolume(float v) {
    master_ = unit(v);
    for (int i = 0; i < kChannels; ++i)
        if (channels_[i].serial != 0) applyVolume(i);
}

void Mixer::setMuted(bool m) {
    muted_ = m;
    for (int i = 0; i < kChannels; ++i)
        if (channels_[i].serial != 0) applyVolume(i);
}

void Mixer::refresh() {
    for (int i = 0; i < kChannels; ++i) {
        Channel& c = channels_[i];
        if (c.serial == 0) continue;
        if ((c.hasOwner && !c.owner) || !busy(c))
            release(i);
        else
            applyVolume(i);
    }
}

}  // namespace engine::audio
