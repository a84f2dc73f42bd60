#include "engine/audio/mixer.h"

#include <SDL.h>
#include <SDL_mixer.h>
#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <mutex>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/world.h"

namespace engine::audio {

namespace {

float unit(float v) { return v >= 0 ? std::min(v, 1.f) : 0.f; }  // NaN reads as 0

std::mutex& statsMutex() {
    static std::mutex m;
    return m;
}

// Runs on the audio thread over every finished buffer.
void SDLCALL limitMix(void* udata, Uint8* stream, int len) {
    auto* limiter = static_cast<Limiter*>(udata);
    std::lock_guard lock(statsMutex());
    // A stereo frame of 16-bit samples is 4 bytes, so a buffer of 4096 bytes holds 1024 frames.
    limiter->process(reinterpret_cast<int16_t*>(stream), static_cast<size_t>(len) / 4);
}

// Stops a world's voices when the world goes: its state is freed after its objects and
// systems, whose sounds have stopped by then, so what is left sounds for no one.
struct WorldVoices {
    WorldNumber world = 0;
    WorldVoices() = default;
    WorldVoices(const WorldVoices&) = delete;
    WorldVoices& operator=(const WorldVoices&) = delete;
    ~WorldVoices() {
        if (world) Mixer::instance().stopWorld(world);
    }
};

}  // namespace

Mixer& Mixer::instance() {
    // Never destroyed: clips cached by the content index may go after static objects.
    static Mixer* m = new Mixer();
    return *m;
}

// Both caches are keyed by the clip's address, so a later clip at that address would otherwise get
// this one's sound. Voices share ownership of their clip, so none still uses it here.
void Mixer::forgetClip(const AudioClip* clip) {
    Mixer& m = instance();
    if (auto it = m.phases_.find(clip); it != m.phases_.end()) {
        for (Mix_Chunk* c : it->second->chunks)
            if (c) Mix_FreeChunk(c);
        m.phases_.erase(it);
    }
    auto it = m.chunks_.find(clip);
    if (it == m.chunks_.end()) return;
    if (it->second) Mix_FreeChunk(it->second);
    m.chunks_.erase(it);
}

double Mixer::now(const Channel& c) {
    const World* w = worldNumbered(c.world);
    if (!w) w = World::currentOrNull();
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
    Mix_AllocateChannels(kDeviceChannels);
    deviceVoice_.fill(-1);
    int frequency = 0, channels = 0;
    Uint16 format = 0;
    Mix_QuerySpec(&frequency, &format, &channels);
    // The limiter reads 16-bit stereo only, and the device may have been opened in another form.
    if (format == AUDIO_S16SYS && channels == 2) {
        limiter_ = std::make_unique<Limiter>(frequency, kMakeUp);
        Mix_SetPostMix(limitMix, limiter_.get());
    } else {
        log::warning(fmt::format("Sound device format {:#x} with {} channels: the mix goes out unlimited", format, channels));
    }
    deviceOpen_ = true;
    return true;
}

void Mixer::closeDevice() {
    if (!deviceOpen_) return;
    for (int i = 0; i < kChannels; ++i)
        if (channels_[i].device >= 0) release(i);
    Mix_HaltChannel(-1);
    Mix_SetPostMix(nullptr, nullptr);
    for (auto& [clip, chunk] : chunks_)
        if (chunk) Mix_FreeChunk(chunk);
    chunks_.clear();
    for (auto& [clip, p] : phases_)
        for (Mix_Chunk* c : p->chunks)
            if (c) Mix_FreeChunk(c);
    phases_.clear();
    Mix_CloseAudio();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    // Cleared last, because `unhear` halts a channel only while the device counts as open. The
    // limiter is kept, so its statistics can be read after closing.
    deviceOpen_ = false;
}

Limiter::Stats Mixer::limiterStats() const {
    std::lock_guard lock(statsMutex());
    return limiter_ ? limiter_->stats() : Limiter::Stats{};
}

void Mixer::resetLimiterStats() {
    std::lock_guard lock(statsMutex());
    if (limiter_) limiter_->resetStats();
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
    } else {
        // Every channel keeps headroom, so many sounds at once still sum below full scale.
        Mix_VolumeChunk(chunk, static_cast<int>(std::lround(kHeadroom * MIX_MAX_VOLUME)));
    }
    // A failed load is stored as null too, so it is not decoded again on each play.
    chunks_[&clip] = chunk;
    return chunk;
}

// Spreads copies of one loop over different starting points, picked by serial, so that many
// started together do not sound in step. Phase 0 is the clip's own chunk, which also stands in
// when a turned copy cannot be made.
Mix_Chunk* Mixer::loopPhase(const AudioClip& clip, uint64_t serial) {
    Mix_Chunk* base = chunkFor(clip);
    if (!base) return nullptr;
    const int phase = static_cast<int>(serial % kLoopPhases);
    if (phase == 0) return base;
    auto& slot = phases_[&clip];
    if (!slot) slot = std::make_unique<LoopPhases>();
    if (!slot->chunks[phase]) {
        // The same loop begun at another point: the buffer turned round by a share of its length.
        const size_t frame = 4;  // 16-bit stereo
        const size_t len = base->alen - base->alen % frame;
        // Rounded down to whole frames so left and right stay in their places: with 4 phases, a
        // 1000-byte loop at phase 1 gives 250, cut to 248.
        const size_t shift = (len * static_cast<size_t>(phase) / kLoopPhases) / frame * frame;
        std::vector<uint8_t>& data = slot->data[phase];
        data.resize(len);
        std::memcpy(data.data(), base->abuf + shift, len - shift);
        std::memcpy(data.data() + (len - shift), base->abuf, shift);
        // SDL_mixer does not copy this buffer, so `data` must stay unchanged for as long as the
        // chunk exists.
        slot->chunks[phase] = Mix_QuickLoad_RAW(data.data(), static_cast<Uint32>(len));
        if (slot->chunks[phase]) Mix_VolumeChunk(slot->chunks[phase], base->volume);
    }
    return slot->chunks[phase] ? slot->chunks[phase] : base;
}

bool Mixer::sounding(const Channel& c) const {
    if (c.serial == 0 || c.paused || !c.clip) return false;
    if (c.device >= 0) return Mix_Playing(c.device) != 0;
    return c.loop || now(c) < c.startedAt + c.clip->length();
}

// A paused voice is not sounding but still holds its slot, so `refresh` does not free it as
// finished.
bool Mixer::busy(const Channel& c) const { return c.serial != 0 && (c.paused || sounding(c)); }

int Mixer::freeDeviceChannel() const {
    for (int d = 0; d < kDeviceChannels; ++d)
        if (deviceVoice_[d] < 0 && !Mix_Playing(d)) return d;
    return -1;
}

int Mixer::loopCopiesHeard(const AudioClip* clip) const {
    int n = 0;
    for (int d = 0; d < kDeviceChannels; ++d)
        if (const int v = deviceVoice_[d]; v >= 0 && channels_[v].loop && channels_[v].clip.get() == clip) ++n;
    return n;
}

void Mixer::unhear(int index) {
    Channel& c = channels_[index];
    if (c.device < 0) return;
    if (deviceOpen_) {
        Mix_HaltChannel(c.device);
        // Angle 0 and distance 0 remove the position effect, which would otherwise carry over to
        // the next sound on this channel.
        Mix_SetPosition(c.device, 0, 0);
    }
    deviceVoice_[c.device] = -1;
    c.device = -1;
    c.appliedVolume = c.appliedAngle = c.appliedDistance = -1;
}

// Tries to put a voice on the device and returns whether it is there afterwards. On false the
// voice stays in the table and is timed silently.
bool Mixer::hear(int index) {
    Channel& c = channels_[index];
    if (!deviceOpen_ || c.device >= 0 || !c.clip) return c.device >= 0;
    if (c.loop && loopCopiesHeard(c.clip.get()) >= kLoopCopiesHeard) return false;
    int d = freeDeviceChannel();
    if (d < 0 && !c.loop) {
        // A one-shot is worth more than a loop: the farthest loop heard gives way, else the oldest one-shot.
        int victim = -1;
        for (int k = 0; k < kDeviceChannels; ++k) {
            const int v = deviceVoice_[k];
            if (v < 0 || !channels_[v].loop) continue;
            if (victim < 0 || channels_[v].listenerDistance > channels_[victim].listenerDistance) victim = v;
        }
        if (victim < 0)
            for (int k = 0; k < kDeviceChannels; ++k) {
                const int v = deviceVoice_[k];
                if (v >= 0 && (victim < 0 || channels_[v].serial < channels_[victim].serial)) victim = v;
            }
        if (victim >= 0) {
            d = channels_[victim].device;
            unhear(victim);
            // A loop that gave way lives on silently; a one-shot is ended for good.
            if (!channels_[victim].loop) release(victim);
        }
    }
    if (d < 0) return false;
    Mix_Chunk* chunk = c.loop ? loopPhase(*c.clip, c.serial) : chunkFor(*c.clip);
    if (!chunk) return false;
    c.device = d;
    deviceVoice_[d] = index;
    // A silent voice may have a volume recorded that never reached a device, and `applyVolume`
    // skips an unchanged level, so the record is cleared.
    c.appliedVolume = c.appliedAngle = c.appliedDistance = -1;
    // Set before playback, or the first buffer could sound at the channel's previous volume.
    applyVolume(index);
    const int started = Mix_PlayChannel(d, chunk, c.loop ? -1 : 0);
    if (started != d) {
        deviceVoice_[d] = -1;
        c.device = -1;
        return false;
    }
    if (c.paused) Mix_Pause(d);
    return true;
}

// The voice leaves the device before its slot is reset, because dropping the last reference to the
// clip frees its chunks. A zero serial marks the slot free and makes old handles to it stale.
void Mixer::release(int index) {
    unhear(index);
    Channel& c = channels_[index];
    if (c.serial != 0 && c.hasOwner)
        if (AudioSource* s = c.owner.get()) --s->voices_;
    c = Channel{};
}

void Mixer::applyVolume(int index) {
    Channel& c = channels_[index];
    float v = muted_ ? 0.f : master_ * c.volumeScale;
    if (c.hasOwner) {
        if (const AudioSource* s = c.owner.get()) v *= s->mute ? 0.f : unit(s->volume);
    }
    // Master 0.5, scale 0.8 and source volume 0.5 give 0.2, which is 25.6 of 128 and rounds to 26.
    const int level = static_cast<int>(std::lround(unit(v) * MIX_MAX_VOLUME));
    if (level == c.appliedVolume) return;
    c.appliedVolume = level;
    if (c.device >= 0 && deviceOpen_) Mix_Volume(c.device, level);
}

Voice Mixer::play(const std::shared_ptr<const AudioClip>& clip, const AudioSource* owner, float volumeScale, bool loop) {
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
        ++c.owner->voices_;
    }
    World* w = owner ? worldNumbered(owner->worldNumber()) : nullptr;
    if (!w) w = World::currentOrNull();
    if (w) {
        c.world = w->number();
        w->local<WorldVoices>().world = c.world;
    }
    c.serial = nextSerial_++;
    c.volumeScale = unit(volumeScale);
    c.loop = loop;
    c.startedAt = now(c);
    place(pick, nullptr);
    hear(pick);
    applyVolume(pick);
    return {pick, c.serial};
}

// A handle to channel 3 with serial 17 does nothing once that slot holds serial 42, so a stale
// handle cannot stop a newer sound.
void Mixer::stop(Voice v) {
    if (v.valid() && v.channel < kChannels && channels_[v.channel].serial == v.serial) release(v.channel);
}

// `release` counts `voices_` down, so the scan ends with the last voice and is skipped when there
// is none.
void Mixer::stopAllOf(const AudioSource& owner) {
    for (int i = 0; i < kChannels && owner.voices_ > 0; ++i) {
        const Channel& c = channels_[i];
        if (c.serial != 0 && c.hasOwner && c.owner.id() == owner.handleId()) release(i);
    }
}

void Mixer::stopWorld(WorldNumber world) {
    for (int i = 0; i < kChannels; ++i)
        if (channels_[i].serial != 0 && channels_[i].world == world) release(i);
}

void Mixer::stopSourceless(WorldNumber world) {
    for (int i = 0; i < kChannels; ++i) {
        const Channel& c = channels_[i];
        if (c.serial != 0 && c.world == world && !(c.hasOwner && c.owner)) release(i);
    }
}

int Mixer::playingCountIn(WorldNumber world) const {
    int n = 0;
    for (const Channel& c : channels_)
        if (c.world == world && sounding(c)) ++n;
    return n;
}

void Mixer::setPausedAllOf(const AudioSource& owner, bool paused) {
    for (int i = 0; i < kChannels; ++i) {
        Channel& c = channels_[i];
        if (c.serial == 0 || !c.hasOwner || c.owner.id() != owner.handleId() || c.paused == paused) continue;
        const double t = now(c);
        if (paused && !sounding(c)) continue;  // already over: nothing to hold
        c.paused = paused;
        if (c.device >= 0) {
            if (paused)
                Mix_Pause(c.device);
            else
                Mix_Resume(c.device);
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

bool Mixer::isHeard(Voice v) const {
    return isPlaying(v) && channels_[v.channel].device >= 0;
}

int Mixer::playingCountOf(const AudioSource& owner) const {
    int n = 0;
    for (const Channel& c : channels_)
        if (c.hasOwner && c.owner.id() == owner.handleId() && sounding(c)) ++n;
    return n;
}

int Mixer::heardCountOf(const AudioSource& owner) const {
    int n = 0;
    for (const Channel& c : channels_)
        if (c.device >= 0 && c.hasOwner && c.owner.id() == owner.handleId() && sounding(c)) ++n;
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
    // Slots are reused, so table order is not starting order; serials are.
    std::sort(on.begin(), on.end(), [](const Channel* a, const Channel* b) { return a->serial < b->serial; });
    std::vector<std::string> names;
    for (const Channel* c : on) names.push_back(c->clip->name());
    return names;
}

int Mixer::heardCount() const {
    int n = 0;
    for (const Channel& c : channels_)
        if (c.device >= 0 && sounding(c)) ++n;
    return n;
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

void Mixer::place(int index, const Listener* listener) {
    Channel& c = channels_[index];
    c.placement = {};
    c.listenerDistance = 0;
    const AudioSource* s = c.hasOwner ? c.owner.get() : nullptr;
    if (!s || !s->spatial || !listener) return;
    const Vec3 p = s->object().position();
    c.listenerDistance = glm::distance(p, listener->position);
    c.placement = audio::place(*listener, p, s->minDistance, s->maxDistance);
}

void Mixer::refresh(WorldNumber world, const Listener* listener) {
    for (int i = 0; i < kChannels; ++i) {
        Channel& c = channels_[i];
        if (c.serial == 0) continue;
        if ((c.hasOwner && !c.owner) || !busy(c))
            release(i);
        else if (c.world == world || c.world == 0)  // another world's voices are placed for its own ears
            place(i, listener);
    }
    if (deviceOpen_) {
        // Loops not heard take the place of farther copies of their clip, nearest first.
        std::vector<int> waiting;
        for (int i = 0; i < kChannels; ++i)
            if (channels_[i].serial != 0 && channels_[i].loop && channels_[i].device < 0 && !channels_[i].paused)
                waiting.push_back(i);
        std::sort(waiting.begin(), waiting.end(),
                  [&](int a, int b) { return channels_[a].listenerDistance < channels_[b].listenerDistance; });
        for (int i : waiting) {
            Channel& c = channels_[i];
            if (hear(i)) continue;
            int farthest = -1;
            for (int d = 0; d < kDeviceChannels; ++d) {
                const int v = deviceVoice_[d];
                if (v < 0 || !channels_[v].loop || channels_[v].clip != c.clip) continue;
                if (farthest < 0 || channels_[v].listenerDistance > channels_[farthest].listenerDistance) farthest = v;
            }
            // Only a clearly nearer copy swaps, so two at about the same distance do not take turns.
            if (farthest >= 0 && c.listenerDistance + 3 < 0.7f * channels_[farthest].listenerDistance) {
                unhear(farthest);
                hear(i);
            }
        }
    }
    for (int i = 0; i < kChannels; ++i) {
        Channel& c = channels_[i];
        if (c.serial == 0) continue;
        applyVolume(i);
        if (c.device < 0 || !deviceOpen_) continue;
        // SDL_mixer's distance runs from 0 (at the listener) to 255 (as far as it gets).
        const int angle = static_cast<int>(std::lround(c.placement.angle)) % 360;
        const int distance = std::clamp(static_cast<int>(std::lround(255 * (1 - c.placement.gain))), 0, 254);
        if (angle != c.appliedAngle || distance != c.appliedDistance) {
            c.appliedAngle = angle;
            c.appliedDistance = distance;
            Mix_SetPosition(c.device, static_cast<Sint16>(angle), static_cast<Uint8>(distance));
        }
    }
}

}  // namespace engine::audio
