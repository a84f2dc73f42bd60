#include "engine/audio/audio_clip.h"

#include <filesystem>
#include <iterator>

#include "engine/audio/clip_decoding.h"
#include "engine/audio/mixer.h"
#include "engine/audio/wav_encoding.h"
#include "engine/core/files.h"

namespace engine {

// The mixer caches device chunks under the clip's address, so they must go before another clip can
// reuse that address.
AudioClip::~AudioClip() { audio::Mixer::forgetClip(this); }

std::string AudioClip::name() const {
    if (!name_.empty()) return name_;
    const std::string& p = contentPath();
    // "Sounds/click" gives "click"; a path without a slash is returned whole.
    const size_t slash = p.rfind('/');
    return slash == std::string::npos ? p : p.substr(slash + 1);
}

std::shared_ptr<AudioClip> AudioClip::fromEncoded(std::vector<uint8_t> bytes, Encoding encoding, std::string& error) {
    audio::SoundShape shape;
    const bool ok = encoding == Encoding::Ogg ? audio::readOggShape(bytes, shape, error)
                                              : audio::readWavShape(bytes, shape, error);
    if (!ok) return nullptr;
    auto clip = std::make_shared<AudioClip>();
    clip->encoded_ = std::move(bytes);
    clip->encoding_ = encoding;
    clip->sampleRate_ = shape.sampleRate;
    clip->channels_ = shape.channels;
    clip->frames_ = shape.frames;
    return clip;
}

std::shared_ptr<AudioClip> AudioClip::fromFile(const std::string& file, std::string& error) {
    const std::string ext = std::filesystem::path(file).extension().string();
    Encoding encoding;
    if (ext == ".wav")
        encoding = Encoding::Wav;
    else if (ext == ".ogg")
        encoding = Encoding::Ogg;
    else {
        error = "a sound file must end in .wav or .ogg";
        return nullptr;
    }
    std::string text, why;
    if (!files::readRegular(file, files::kMediaLimit, text, why)) {
        error = "cannot be opened (it " + why + ")";
        return nullptr;
    }
    auto clip = fromEncoded(std::vector<uint8_t>(text.begin(), text.end()), encoding, error);
    if (clip) clip->name_ = std::filesystem::path(file).stem().string();
    return clip;
}

std::shared_ptr<AudioClip> AudioClip::fromSamples(std::string name, std::span<const int16_t> samples, int sampleRate,
                                                  int channels) {
    auto clip = std::make_shared<AudioClip>();
    clip->name_ = std::move(name);
    clip->encoded_ = audio::encodeWav16(samples, sampleRate, channels);
    clip->encoding_ = Encoding::Wav;
    clip->sampleRate_ = sampleRate;
    clip->channels_ = channels;
    // 88200 interleaved stereo samples make 44100 frames; a channel count of 0 gives 0 frames
    // instead of dividing by zero.
    clip->frames_ = channels > 0 ? samples.size() / static_cast<size_t>(channels) : 0;
    return clip;
}

}  // namespace engine
