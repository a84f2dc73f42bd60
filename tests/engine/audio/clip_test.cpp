// Loading sound clips from content: their length without a device, and broken files.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/content/content.h"
#include "tests/engine/audio/audio_test_support.h"
#include "tests/support/temp_dir.h"

using namespace engine;
using testing_support::tone;
namespace fs = std::filesystem;

namespace {

// Written by hand here so the loader is checked against the file format, not against
// the engine's own writer.
std::string wavBytes(int rate, int channels, int bits, int frames) {
    // WAV numbers are little-endian, so the low byte goes first: 8000 is 0x1F40 and becomes 40 1F
    // 00 00.
    auto u32 = [](uint32_t v) { return std::string{char(v), char(v >> 8), char(v >> 16), char(v >> 24)}; };
    auto u16 = [](uint16_t v) { return std::string{char(v), char(v >> 8)}; };
    // Size of the sound data in bytes: 4000 mono frames of 16 bits give 4000 * 1 * 16 / 8 = 8000.
    const uint32_t data = static_cast<uint32_t>(frames * channels * bits / 8);
    // The 36 counts what follows the RIFF size field besides the samples: 4 for "WAVE", 24 for the
    // "fmt " chunk with its header, and 8 for the "data" header. The whole header is thus 44
    // bytes.
    std::string w = "RIFF" + u32(36 + data) + "WAVE" + "fmt " + u32(16) + u16(1) + u16(channels) + u32(rate) +
                    u32(rate * channels * bits / 8) + u16(channels * bits / 8) + u16(bits) + "data" + u32(data);
    // The mask keeps each byte between 0 and 63, a repeating pattern that is the same on each run.
    for (uint32_t i = 0; i < data; ++i) w += char((i * 7) & 0x3f);
    return w;
}

class ClipTest : public testing_support::AudioTest {
protected:
    testing_support::TempDir dir;
    void write(const std::string& name, const std::string& bytes) {
        fs::create_directories(dir.path / "resources" / "Sounds");
        std::ofstream(dir.path / "resources" / "Sounds" / name, std::ios::binary) << bytes;
    }
    // A failed ASSERT leaves only this helper, not the test that called it, so the test would run
    // on and fail again at its loads. The tests write their files before calling it.
    void index() { ASSERT_TRUE(content().setRoot(dir.str())); }
};

struct WavShape {
    int rate, channels, bits, frames;
    float seconds;
};

TEST_F(ClipTest, WavLengthFollowsRateChannelsAndSampleSize) {
    const WavShape cases[] = {
        {8000, 1, 16, 4000, 0.5f},     // mono 16-bit
        {22050, 2, 16, 11025, 0.5f},   // stereo: frames, not samples, make the length
        {11025, 1, 8, 22050, 2.0f},    // 8-bit
        {44100, 1, 16, 441, 0.01f},    // very short
    };
    // The space in the name is deliberate test input: the loads below must find "tiny 0.wav" by
    // the path "Sounds/tiny 0", without its extension.
    for (size_t i = 0; i < std::size(cases); ++i) write("tiny " + std::to_string(i) + ".wav",
                                                        wavBytes(cases[i].rate, cases[i].channels, cases[i].bits, cases[i].frames));
    index();
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(i);
        auto clip = content().load<AudioClip>("Sounds/tiny " + std::to_string(i));
        ASSERT_TRUE(clip);
        EXPECT_NEAR(clip->length(), cases[i].seconds, 1e-6);
        EXPECT_EQ(clip->sampleRate(), cases[i].rate);
        EXPECT_EQ(clip->channels(), cases[i].channels);
        EXPECT_EQ(clip->name(), "tiny " + std::to_string(i));
        EXPECT_EQ(clip->contentPath(), "Sounds/tiny " + std::to_string(i));
    }
    EXPECT_TRUE(logs.lines.empty());
}

TEST_F(ClipTest, OggLengthIsKnownWithoutDevice) {
    fs::create_directories(dir.path / "resources" / "Sounds");
    // The fixture is found through this source file's path as given at compile time, so the source
    // tree must still be there when the test runs.
    fs::copy_file(fs::path(__FILE__).parent_path() / "fixtures" / "tone.ogg", dir.path / "resources" / "Sounds" / "tone.ogg");
    index();
    auto clip = content().load<AudioClip>("Sounds/tone");
    ASSERT_TRUE(clip);
    EXPECT_EQ(clip->encoding(), AudioClip::Encoding::Ogg);
    EXPECT_EQ(clip->sampleRate(), 22050);
    EXPECT_EQ(clip->channels(), 1);
    EXPECT_NEAR(clip->length(), 0.75, 0.001);
}

TEST_F(ClipTest, BrokenFileGivesOneErrorLineNamingItAndNoClip) {
    // The first 30 bytes of this file end inside the "fmt " chunk, which runs to byte 36. The same
    // bytes in full, under an .ogg name, must fail too, so valid WAV content does not make up for
    // the wrong extension.
    const std::string good = wavBytes(8000, 1, 16, 800);
    const struct {
        const char* file;
        std::string bytes;
    } cases[] = {
        {"empty.wav", ""},
        {"garbage.wav", "this is not a sound at all, only some text in a file"},
        {"cut header.wav", good.substr(0, 30)},
        {"not vorbis.ogg", "OggS but nothing that follows makes a stream"},
        {"wav named ogg.ogg", good},
    };
    for (auto& c : cases) write(c.file, c.bytes);
    index();
    for (auto& c : cases) {
        SCOPED_TRACE(c.file);
        // Cleared for each file, so the counts below cover this file's two loads and nothing
        // earlier.
        logs.lines.clear();
        const std::string path = "Sounds/" + fs::path(c.file).stem().string();
        EXPECT_FALSE(content().load<AudioClip>(path));
        ASSERT_EQ(logs.lines.size(), 1u);
        EXPECT_EQ(logs.lines[0].level, log::Level::Error);
        EXPECT_NE(logs.lines[0].text.find(std::string("resources/Sounds/") + c.file), std::string::npos) << logs.lines[0].text;
        // Asked again: still nothing, and no second report.
        EXPECT_FALSE(content().load<AudioClip>(path));
        EXPECT_EQ(logs.lines.size(), 1u);
    }
}

TEST_F(ClipTest, ClipMadeFromSamplesKnowsItsLengthAndName) {
    // Samples are interleaved, so 6000 values over two channels are 3000 frames, and at 6000 Hz
    // that lasts 0.5 s.
    std::vector<int16_t> stereo(2 * 3000, 100);
    auto clip = AudioClip::fromSamples("made", stereo, 6000, 2);
    EXPECT_FLOAT_EQ(clip->length(), 0.5f);
    EXPECT_EQ(clip->name(), "made");
    // What it holds is a real WAV file: reading it back gives the same shape.
    std::string error;
    auto again = AudioClip::fromEncoded(clip->encoded(), AudioClip::Encoding::Wav, error);
    ASSERT_TRUE(again) << error;
    EXPECT_EQ(again->frames(), 3000u);
    EXPECT_EQ(again->channels(), 2);
}

}  // namespace
