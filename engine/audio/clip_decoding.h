#pragma once
// Reads the shape of an encoded sound (rate, channels, length) without a sound device.
#include <cstdint>
#include <span>
#include <string>

namespace engine::audio {

struct SoundShape {
    int sampleRate = 0;
    int channels = 0;
    uint64_t frames = 0;  // samples per channel
};

// WAV in any form SDL reads (PCM, float, ADPCM). False with a reason when it is broken.
bool readWavShape(std::span<const uint8_t> bytes, SoundShape& out, std::string& error);
// Ogg Vorbis: opens the stream and takes its length from the last page.
bool readOggShape(std::span<const uint8_t> bytes, SoundShape& out, std::string& error);

}  // namespace engine::audio
