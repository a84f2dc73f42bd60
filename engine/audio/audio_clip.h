#pragma once
// Sound clips: the encoded file (WAV or Ogg Vorbis) and its shape. Loaded from content
// ("Sounds/click") or made in code from samples. The length is known without a device;
// the mixer makes its own playable copy when a device is open.
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "engine/content/registry.h"

namespace engine {

class AudioClip : public Asset {
public:
    enum class Encoding { Wav, Ogg };

    AudioClip() = default;
    ~AudioClip() override;

    // The file name without folder and extension ("slap 1"), or the name given in code.
    std::string name() const;
    void setName(std::string n) { name_ = std::move(n); }

    float length() const { return sampleRate_ > 0 ? static_cast<float>(static_cast<double>(frames_) / sampleRate_) : 0.f; }
    int sampleRate() const { return sampleRate_; }
    int channels() const { return channels_; }
    uint64_t frames() const { return frames_; }
    Encoding encoding() const { return encoding_; }
    const std::vector<uint8_t>& encoded() const { return encoded_; }

    // Null (with the reason in `error`) when the data is not a readable sound.
    static std::shared_ptr<AudioClip> fromEncoded(std::vector<uint8_t> bytes, Encoding encoding, std::string& error);
    // Reads a .wav or .ogg file; the content loaders for both extensions.
    static std::shared_ptr<AudioClip> fromFile(const std::string& file, std::string& error);
    // Interleaved 16-bit samples made in code.
    static std::shared_ptr<AudioClip> fromSamples(std::string name, std::span<const int16_t> samples, int sampleRate,
                                                  int channels = 1);

private:
    std::string name_;
    std::vector<uint8_t> encoded_;
    Encoding encoding_ = Encoding::Wav;
    int sampleRate_ = 0;
    int channels_ = 0;
    uint64_t frames_ = 0;
};

}  // namespace engine
