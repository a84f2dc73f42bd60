#pragma once
// 16-bit PCM WAV files in memory: what code-made clips and the sound generator write.
#include <cstdint>
#include <span>
#include <vector>

namespace engine::audio {

// A complete RIFF/WAVE file of interleaved 16-bit samples.
std::vector<uint8_t> encodeWav16(std::span<const int16_t> samples, int sampleRate, int channels);

}  // namespace engine::audio
