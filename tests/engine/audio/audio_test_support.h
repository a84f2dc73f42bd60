#pragma once
// A fresh world with the audio types registered, clips of known length made in code and
// the mixer's global state put back afterwards.
#include <cmath>
#include <memory>
#include <vector>

#include "engine/audio/types.h"
#include "engine/modules/installers.h"
#include "engine/modules/modules.h"
#include "engine/audio/audio.h"
#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "tests/support/test_world.h"

namespace testing_support {

// A 440 Hz tone of `seconds` at 8000 Hz.
inline std::shared_ptr<const engine::AudioClip> tone(float seconds, const char* name = "tone") {
    std::vector<int16_t> s(static_cast<size_t>(std::lround(seconds * 8000)));
    for (size_t i = 0; i < s.size(); ++i) s[i] = static_cast<int16_t>(8000 * std::sin(i * 2 * M_PI * 440 / 8000));
    return engine::AudioClip::fromSamples(name, s, 8000);
}

class AudioTest : public WorldTest {
protected:
    AudioTest() {
        engine::audio::registerTypes();
        engine::Audio::setVolume(1);
        engine::Audio::setMuted(false);
    }
    ~AudioTest() override {
        engine::Audio::setVolume(1);
        engine::Audio::setMuted(false);
    }

    engine::AudioSource& source(const std::shared_ptr<const engine::AudioClip>& clip = nullptr, bool loop = false) {
        engine::Object& o = world.createObject("Speaker");
        auto& s = o.addComponent<engine::AudioSource>();
        s.clip = clip;
        s.loop = loop;
        return s;
    }
};

}  // namespace testing_support
