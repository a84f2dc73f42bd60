/*
 * Applies make-up and one running gain to both samples of a frame, dropping the gain at once on a
 * peak and easing it back towards 1 afterwards, and carries it from one buffer to the next.
 */
#include "engine/audio/limiter.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace engine::audio {

Limiter::Limiter(int sampleRate, float makeUp, float ceiling, float releaseSeconds)
    : makeUp_(makeUp), ceiling_(std::clamp(ceiling, 0.01f, 0.999f)) {
    // Closes this share of the gap back to unity gain per frame: about 63 % per release time.
    release_ = 1.f - std::exp(-1.f / (std::max(releaseSeconds, 0.001f) * static_cast<float>(std::max(sampleRate, 1))));
}

void Limiter::process(int16_t* s, size_t frames) {
    constexpr float kFull = 32768.f;
    const float limit = ceiling_ * kFull;
    for (size_t f = 0; f < frames; ++f) {
        int16_t& l = s[2 * f];
        int16_t& r = s[2 * f + 1];
        // l and r refer into the buffer, so the input is counted before it is overwritten.
        if (l >= 32767 || l <= -32768) ++stats_.fullScaleIn;
        if (r >= 32767 || r <= -32768) ++stats_.fullScaleIn;
        const float a = static_cast<float>(l) * makeUp_, b = static_cast<float>(r) * makeUp_;
        const float peak = std::max(std::abs(a), std::abs(b));
        stats_.peakIn = std::max(stats_.peakIn, peak / kFull);
        gain_ += (1.f - gain_) * release_;
        if (peak * gain_ > limit) {
            // With a ceiling of 0.89 the limit is about 29164, so a peak of 40000 sets the gain to
            // about 0.73; silence does not get here, so peak is not 0.
            gain_ = limit / peak;
            ++stats_.limitedFrames;
        }
        const auto out = [&](float v) {
            const float w = std::clamp(v * gain_, -limit, limit);
            return static_cast<int16_t>(std::lround(w));
        };
        l = out(a);
        r = out(b);
        if (l >= 32767 || l <= -32768) ++stats_.fullScaleOut;
        if (r >= 32767 || r <= -32768) ++stats_.fullScaleOut;
    }
    stats_.frames += frames;
}

}  // namespace engine::audio
