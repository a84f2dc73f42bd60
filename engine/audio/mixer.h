#pragma once
// The voices behind every audio source. A voice is one playback; with a device open the
// voices that are heard sit on SDL_mixer channels, and the rest keep their time silently
// (as every voice does with no device: headless, no sound card, muted run), so game code
// sees the same playback either way.
//
// What is heard is kept in bounds: at most kLoopCopiesHeard copies of one looping clip at
// once (the nearest to the listener; each copy starts at its own point of the loop, so a
// crowd's footsteps do not pound in step), one-shots take a channel before any loop, the
// channels sum with headroom, and a limiter on the finished mix keeps every sample below
// full scale. Spatial sources are panned and turned down by distance from the listener.
//
// The mixer serves every world of the process (there is one device): each voice belongs to
// the world it was started for, keeps time on that world's clock and stops when that world
// goes.
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/audio/limiter.h"
#include "engine/audio/spatial.h"
#include "engine/core/handle.h"

struct Mix_Chunk;

namespace engine {
class AudioClip;
class AudioSource;
}  // namespace engine

namespace engine::audio {

// One playback on one voice; stale once the voice has moved on.
struct Voice {
    int channel = -1;
    uint64_t serial = 0;
    bool valid() const { return channel >= 0; }
};

class Mixer {
public:
    static constexpr int kChannels = 256;         // voices sounding (heard or not) at once
    static constexpr int kDeviceChannels = 32;    // voices heard at once
    static constexpr int kLoopCopiesHeard = 4;    // copies of one looping clip heard at once
    static constexpr int kLoopPhases = 4;         // start points a looping clip is heard from
    static constexpr float kHeadroom = 0.3f;      // each channel's share of full scale in the sum
    static constexpr float kMakeUp = 2.4f;        // gain of the finished mix into the limiter

    static Mixer& instance();
    // Drops the device copy of a clip that is going away.
    static void forgetClip(const AudioClip* clip);

    // Opens the sound device; false (with the reason) leaves the mixer silent and timed.
    bool openDevice(std::string& why);
    void closeDevice();
    bool deviceOpen() const { return deviceOpen_; }

    // Starts `clip` for `owner` on a free voice, or on the oldest voice that is not
    // looping when all are busy; an invalid voice when there is none to take. The voice
    // belongs to the owner's world, or without an owner to the current one.
    Voice play(const std::shared_ptr<const AudioClip>& clip, const AudioSource* owner, float volumeScale, bool loop);
    void stop(Voice v);
    void stopAllOf(const AudioSource& owner);
    // Stops every voice of world `world`, those whose source is gone too (the world going).
    void stopWorld(WorldNumber world);
    // Stops the voices of world `world` that no live source holds (its scene unloaded:
    // sources kept across scenes sound on).
    void stopSourceless(WorldNumber world);
    // The voices of world `world` sounding now.
    int playingCountIn(WorldNumber world) const;
    void setPausedAllOf(const AudioSource& owner, bool paused);
    bool isPlaying(Voice v) const;
    // The voice sits on a device channel and is heard.
    bool isHeard(Voice v) const;
    int playingCountOf(const AudioSource& owner) const;
    int heardCountOf(const AudioSource& owner) const;
    int playingCount() const;
    // The names of the clips sounding now, oldest first.
    std::vector<std::string> playingClipNames() const;
    int heardCount() const;

    // Global volume and mute, applied to every channel at once.
    void setMasterVolume(float v);
    float masterVolume() const { return master_; }
    void setMuted(bool m);
    bool muted() const { return muted_; }

    // Frees finished voices, picks the loops that are heard, follows each source's volume
    // and mute flag, and places the voices of `world` for its `listener` (none: spatial
    // sources sound as plain ones). Each world's audio system calls it every frame.
    void refresh(WorldNumber world, const Listener* listener = nullptr);

    // What the limiter saw since the device opened (or the last reset).
    Limiter::Stats limiterStats() const;
    void resetLimiterStats();

private:
    struct Channel {
        std::shared_ptr<const AudioClip> clip;  // kept alive while it sounds
        Handle<AudioSource> owner;
        bool hasOwner = false;
        WorldNumber world = 0;  // the world it was started for
        uint64_t serial = 0;  // 0: free; grows with every start, so smaller is older
        float volumeScale = 1;
        int appliedVolume = -1;
        bool loop = false;
        int device = -1;      // the device channel it is heard on, -1 when not heard
        bool paused = false;
        double startedAt = 0;  // unscaled seconds, for voices not heard
        double pausedAt = 0;
        float listenerDistance = 0;
        Placement placement;
        int appliedAngle = -1, appliedDistance = -1;
    };
    struct LoopPhases {
        std::array<Mix_Chunk*, kLoopPhases> chunks{};
        std::array<std::vector<uint8_t>, kLoopPhases> data;
    };

    Mixer() = default;
    // The unscaled time of the world of `c`, which its voices keep time by.
    static double now(const Channel& c);
    bool sounding(const Channel& c) const;
    bool busy(const Channel& c) const;
    void release(int index);
    void applyVolume(int index);
    Mix_Chunk* chunkFor(const AudioClip& clip);
    Mix_Chunk* loopPhase(const AudioClip& clip, uint64_t serial);
    // Puts voice `index` on a device channel; one-shots may take the channel of a loop.
    bool hear(int index);
    void unhear(int index);
    int freeDeviceChannel() const;
    int loopCopiesHeard(const AudioClip* clip) const;
    void place(int index, const Listener* listener);

    Channel channels_[kChannels];
    std::array<int, kDeviceChannels> deviceVoice_{};  // the voice on each device channel, -1 when free
    uint64_t nextSerial_ = 1;
    float master_ = 1;
    bool muted_ = false;
    bool deviceOpen_ = false;
    std::unordered_map<const AudioClip*, Mix_Chunk*> chunks_;
    std::unordered_map<const AudioClip*, std::unique_ptr<LoopPhases>> phases_;
    std::unique_ptr<Limiter> limiter_;
};

inline Mixer& mixer() { return Mixer::instance(); }

}  // namespace engine::audio
