/*
 * Measures encoded sounds held in memory through SDL and stb_vorbis, writing `out` only after the
 * checks have passed, so on failure it keeps its old values and `error` says why.
 */
#include "engine/audio/clip_decoding.h"

#include <SDL.h>
#include <fmt/format.h>

#define STB_VORBIS_HEADER_ONLY
#include <stb_vorbis.h>

namespace engine::audio {

bool readWavShape(std::span<const uint8_t> bytes, SoundShape& out, std::string& error) {
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    if (!rw) {
        error = fmt::format("cannot be read ({})", SDL_GetError());
        return false;
    }
    SDL_AudioSpec spec{};
    Uint8* buffer = nullptr;
    Uint32 length = 0;
    // Decodes the whole file just to learn its size; the 1 hands `rw` to SDL, which closes it on
    // failure too.
    if (!SDL_LoadWAV_RW(rw, 1, &spec, &buffer, &length)) {
        error = fmt::format("not a readable WAV file ({})", SDL_GetError());
        return false;
    }
    SDL_FreeWAV(buffer);
    // 16-bit stereo takes 16 / 8 * 2 = 4 bytes per frame, so 176400 decoded bytes are 44100
    // frames.
    const int frameBytes = static_cast<int>(SDL_AUDIO_BITSIZE(spec.format) / 8) * spec.channels;
    if (spec.freq <= 0 || frameBytes <= 0) {
        error = "a WAV file without a sample rate or channels";
        return false;
    }
    out.sampleRate = spec.freq;
    out.channels = spec.channels;
    out.frames = length / static_cast<Uint32>(frameBytes);
    return true;
}

bool readOggShape(std::span<const uint8_t> bytes, SoundShape& out, std::string& error) {
    int code = 0;
    stb_vorbis* v = stb_vorbis_open_memory(bytes.data(), static_cast<int>(bytes.size()), &code, nullptr);
    if (!v) {
        error = fmt::format("not a readable Ogg Vorbis file (decoder error {})", code);
        return false;
    }
    const stb_vorbis_info info = stb_vorbis_get_info(v);
    // Already counted per channel, so it is not divided; it must be read before the decoder is
    // closed.
    const unsigned frames = stb_vorbis_stream_length_in_samples(v);
    stb_vorbis_close(v);
    if (info.sample_rate == 0 || info.channels <= 0) {
        error = "an Ogg Vorbis file without a sample rate or channels";
        return false;
    }
    out.sampleRate = static_cast<int>(info.sample_rate);
    out.channels = info.channels;
    out.frames = frames;
    return true;
}

}  // namespace engine::audio
