#pragma once
// The master limiter on the finished mix: a make-up gain, then a stereo-linked peak limiter
// that never lets a sample past its ceiling (instant attack, smooth release). The mixer
// sums channels with headroom to spare, so the sum reaching it is not clipped already.
#include <cstddef>
#include <cstdint>

namespace engine::audio {

class Limiter {
public:
    struct Stats {
        uint64_t frames = 0;
        uint64_t fullScaleIn = 0;   // samples that reached the limiter at full scale (clipped before it)
        uint64_t fullScaleOut = 0;  // samples it let out at full scale (never, with a ceiling below 1)
        uint64_t limitedFrames = 0; // frames it turned down
        float peakIn = 0;           // the loudest sample after make-up, 1 = full scale
    };

    // `ceiling` and the peaks are fractions of full scale; release in seconds.
    Limiter(int sampleRate = 44100, float makeUp = 1.f, float ceiling = 0.89f, float releaseSeconds = 0.12f);
    // Limits interleaved 16-bit stereo frames in place.
    void process(int16_t* samples, size_t frames);
    const Stats& stats() const { return stats_; }
    void resetStats() { stats_ = {}; }
    float gain() const { return gain_; }
    float makeUp() const { return makeUp_; }

private:
    float makeUp_, ceiling_, release_;
    float gain_ = 1;
    Stats stats_;
};

}  // namespace engine::audio
