#pragma once
// The channel pool behind every audio source. With a device open each channel is an
// SDL_mixer channel; without one (headless, no sound card, muted run) a channel sounds
// for its clip's length in unscaled time, so game code sees the same playback either way.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>
#include <unordered_map>

#include "engine/core/handle.h"

struct Mix_Chunk;

namespace engine {
class AudioClip;
class AudioSource;
}  // namespace engine

namespace engine::audio {

// One playback on one channel; stale once the channel has moved on.
struct Voice {
    int channel = -1;
    uint64_t serial = 0;
    bool valid() const { return channel >= 0; }
};

class Mixer {
public:
    static constexpr int kChannels = 64;

    static Mixer& instance();
    // Drops the device copy of a clip that is going away.
    static void forgetClip(const AudioClip* clip);

    // Opens the sound device; false (with the reason) leaves the mixer silent and timed.
    bool openDevice(std::string& why);
    void closeDevice();
    bool deviceOpen() const { return deviceOpen_; }

    // Starts `clip` for `owner` on a free channel, or on the oldest channel that is not
    // looping when all are busy; an invalid voice when there is none to take.
    Voice play(const std::shared_ptr<AudioClip>& clip, const AudioSource* owner, float volumeScale, bool loop);
    void stop(Voice v);
    void stopAllOf(const AudioSource& owner);
    void setPausedAllOf(const AudioSource& owner, bool paused);
    bool isPlaying(Voice v) const;
    int playingCountOf(const AudioSource& owner) const;
    int playingCount() const;
    // The names of the clips sounding now, oldest first.
    std::vector<std::string> playingClipNames() const;

    // Global volume and mute, applied to every channel at once.
    void setMasterVolume(float v);
    float masterVolume() const { return master_; }
    void setMuted(bool m);
    bool muted() const { return muted_; }

    // Frees finished channels and follows each source's volume and mute flag.
    void refresh();

private:
    struct Channel {
        std::shared_ptr<AudioClip> clip;  // kept alive while it sounds
        Handle<AudioSource> owner;
        bool hasOwner = false;
        uint64_t serial = 0;  // 0: free; grows with every start, so smaller is older
        float volumeScale = 1;
        int appliedVolume = -1;
        bool loop = false;
        bool onDevice = false;
        bool paused = false;
        double startedAt = 0;  // unscaled seconds, for timed channels
        double pausedAt = 0;
    };

    Mixer() = default;
    static double now();
    bool sounding(const Channel& c) const;
    bool busy(const Channel& c) const;
    void release(int index);
    void applyVolume(int index);
    Mix_Chunk* chunkFor(const AudioClip& clip);

    Channel channels_[kChannels];
    uint64_t nextSerial_ = 1;
    float master_ = 1;
    bool muted_ = false;
    bool deviceOpen_ = false;
    std::unordered_map<const AudioClip*, Mix_Chunk*> chunks_;
};

inline Mixer& mixer() { return Mixer::instance(); }

}  // namespace engine::audio
