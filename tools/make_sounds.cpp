// Makes the game's sound clips by synthesis: oscillators, noise, envelopes and filters,
// all from fixed seeds, so the same program always writes the same files.
//
//   make_sounds [OUTPUT_FOLDER]     (default: content/resources/Sounds)
//
// Each clip is written as 22050 Hz mono 16-bit PCM WAV, read back through the engine's
// own loader, and reported with its length, RMS and peak. The program fails when a clip
// has the wrong length, is silent or clips, or when a loop does not join smoothly.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/audio/wav_encoding.h"

namespace fs = std::filesystem;

namespace {

constexpr int kRate = 22050;
constexpr double kPi = 3.14159265358979323846;
constexpr double kTau = 2 * kPi;

using Buffer = std::vector<float>;

Buffer silence(double seconds) { return Buffer(static_cast<size_t>(std::lround(seconds * kRate)), 0.f); }
double timeOf(size_t i) { return static_cast<double>(i) / kRate; }
size_t sampleAt(double t) { return static_cast<size_t>(std::lround(t * kRate)); }

// ---------------------------------------------------------------- sources

// xorshift64*: the same numbers on every machine, unlike the standard distributions.
class Noise {
public:
    explicit Noise(uint64_t seed) : s_(seed * 0x9E3779B97F4A7C15ull + 1) {}
    float white() {  // -1..1
        s_ ^= s_ >> 12;
        s_ ^= s_ << 25;
        s_ ^= s_ >> 27;
        return static_cast<float>(((s_ * 0x2545F4914F6CDD1Dull) >> 40) / double(1 << 23) - 1.0);
    }
    float uniform(float a, float b) { return a + (b - a) * (white() * 0.5f + 0.5f); }

private:
    uint64_t s_;
};

// Band-limited step correction for saw and pulse waves.
double polyBlep(double t, double dt) {
    if (t < dt) {
        t /= dt;
        return t + t - t * t - 1;
    }
    if (t > 1 - dt) {
        t = (t - 1) / dt;
        return t * t + t + t + 1;
    }
    return 0;
}

enum class Wave { Sine, Saw, Pulse, Triangle };

// A phase-accumulating oscillator; the frequency may change every sample.
class Osc {
public:
    explicit Osc(Wave w, double width = 0.5, double phase = 0) : wave_(w), width_(width), phase_(phase) {}
    float next(double freq) {
        const double dt = std::min(freq / kRate, 0.49);
        const double p = phase_;
        double v = 0;
        switch (wave_) {
            case Wave::Sine: v = std::sin(kTau * p); break;
            case Wave::Saw: v = 2 * p - 1 - polyBlep(p, dt); break;
            case Wave::Pulse: {
                v = (p < width_ ? 1 : -1) + polyBlep(p, dt) - polyBlep(std::fmod(p + 1 - width_, 1.0), dt);
                break;
            }
            case Wave::Triangle: v = 1 - 4 * std::abs(p - 0.5); break;
        }
        phase_ += dt;
        if (phase_ >= 1) phase_ -= 1;
        return static_cast<float>(v);
    }

private:
    Wave wave_;
    double width_;
    double phase_;
};

// ---------------------------------------------------------------- filters

// Biquads after the well-known audio-EQ formulas; coefficients may be set every sample.
class Biquad {
public:
    enum Kind { Low, High, Band };
    Biquad(Kind k, double freq, double q) : kind_(k) { set(freq, q); }
    void set(double freq, double q) {
        freq = std::clamp(freq, 10.0, kRate * 0.45);
        const double w = kTau * freq / kRate, c = std::cos(w), a = std::sin(w) / (2 * q);
        double b0, b1, b2;
        switch (kind_) {
            case Low: b0 = (1 - c) / 2, b1 = 1 - c, b2 = (1 - c) / 2; break;
            case High: b0 = (1 + c) / 2, b1 = -(1 + c), b2 = (1 + c) / 2; break;
            default: b0 = a, b1 = 0, b2 = -a; break;
        }
        const double a0 = 1 + a;
        b0_ = b0 / a0, b1_ = b1 / a0, b2_ = b2 / a0, a1_ = -2 * c / a0, a2_ = (1 - a) / a0;
    }
    float operator()(float x) {
        const double y = b0_ * x + b1_ * x1_ + b2_ * x2_ - a1_ * y1_ - a2_ * y2_;
        x2_ = x1_, x1_ = x, y2_ = y1_, y1_ = y;
        return static_cast<float>(y);
    }

private:
    Kind kind_;
    double b0_ = 1, b1_ = 0, b2_ = 0, a1_ = 0, a2_ = 0;
    double x1_ = 0, x2_ = 0, y1_ = 0, y2_ = 0;
};

// ---------------------------------------------------------------- envelopes

// Linear attack, then exponential decay with time constant `decay`.
float hit(double t, double attack, double decay) {
    if (t < 0) return 0;
    if (t < attack) return static_cast<float>(t / attack);
    return static_cast<float>(std::exp(-(t - attack) / decay));
}

// Attack, hold at full, release; zero outside [0, length].
float gate(double t, double length, double attack, double release) {
    if (t < 0 || t > length) return 0;
    double a = attack > 0 ? std::min(1.0, t / attack) : 1.0;
    double r = release > 0 ? std::min(1.0, (length - t) / release) : 1.0;
    return static_cast<float>(std::min(a, r));
}

double lerp(double a, double b, double f) { return a + (b - a) * std::clamp(f, 0.0, 1.0); }
double noteHz(int midi) { return 440.0 * std::pow(2.0, (midi - 69) / 12.0); }

// Adds `voice(t)` for t in [0, length) at `start`; past the end it wraps when `wrap`
// (seamless loops), or is cut.
void mix(Buffer& out, double start, double length, const std::function<float(double)>& voice, bool wrap = false) {
    const size_t first = sampleAt(start), n = sampleAt(length);
    for (size_t i = 0; i < n; ++i) {
        size_t at = first + i;
        if (at >= out.size()) {
            if (!wrap) break;
            at %= out.size();
        }
        out[at] += voice(timeOf(i));
    }
}

// ---------------------------------------------------------------- instruments

// A plucked string (Karplus-Strong): noise in a delay line that loses its highs.
Buffer pluck(double freq, double seconds, double damping, uint64_t seed) {
    Noise n(seed);
    std::vector<float> line(static_cast<size_t>(kRate / freq));
    for (float& s : line) s = n.white();
    Buffer out = silence(seconds);
    size_t p = 0;
    for (float& s : out) {
        const size_t q = (p + 1) % line.size();
        s = line[p];
        line[p] = static_cast<float>(damping * 0.5 * (line[p] + line[q]));
        p = q;
    }
    return out;
}

// A drum: a sine that falls in pitch, with some noise for the skin.
std::function<float(double)> drum(double fromHz, double toHz, double drop, double decay, float noise, uint64_t seed) {
    auto osc = std::make_shared<Osc>(Wave::Sine);
    auto n = std::make_shared<Noise>(seed);
    auto lp = std::make_shared<Biquad>(Biquad::Low, 3000, 0.7);
    return [=](double t) {
        const double f = toHz + (fromHz - toHz) * std::exp(-t / drop);
        return (osc->next(f) + noise * (*lp)(n->white()) * hit(t, 0.001, decay * 0.3)) * hit(t, 0.002, decay);
    };
}

std::function<float(double)> snare(double decay, uint64_t seed) {
    auto n = std::make_shared<Noise>(seed);
    auto hp = std::make_shared<Biquad>(Biquad::High, 1200, 0.7);
    auto body = std::make_shared<Osc>(Wave::Triangle);
    return [=](double t) {
        return 0.8f * (*hp)(n->white()) * hit(t, 0.001, decay) + 0.5f * body->next(190 - 40 * t) * hit(t, 0.001, 0.05);
    };
}

std::function<float(double)> hat(double decay, uint64_t seed) {
    auto n = std::make_shared<Noise>(seed);
    auto hp = std::make_shared<Biquad>(Biquad::High, 7000, 0.9);
    return [=](double t) { return (*hp)(n->white()) * hit(t, 0.0005, decay); };
}

// A brass-like tone: a saw whose filter opens with the note, with a little vibrato.
std::function<float(double)> brass(double freq, double length, double brightness) {
    auto a = std::make_shared<Osc>(Wave::Saw), b = std::make_shared<Osc>(Wave::Saw, 0.5, 0.3);
    auto lp = std::make_shared<Biquad>(Biquad::Low, 500, 1.2);
    return [=](double t) {
        const double vib = 1 + 0.004 * std::sin(kTau * 5.5 * t) * std::min(1.0, t / 0.25);
        lp->set(freq * (1.5 + brightness * hit(t, 0.04, 0.35) + 1.5), 1.2);
        return (*lp)(0.5f * (a->next(freq * vib) + b->next(freq * vib * 1.004))) * gate(t, length, 0.02, 0.08);
    };
}

// A shouted vowel by additive synthesis: harmonics of the voice pitch shaped by three
// formants that glide from one vowel to the next, with breath at the start.
struct Vowel {
    double f1, f2, f3;
};
Buffer shout(double seconds, const std::function<double(double)>& pitch, Vowel from, Vowel to, double glideAt,
             double roughness, uint64_t seed) {
    Noise n(seed);
    Buffer out = silence(seconds);
    std::vector<double> phase(60, 0.0);
    Biquad breath(Biquad::Band, 1800, 1.5);
    double jitter = 0;
    for (size_t i = 0; i < out.size(); ++i) {
        const double t = timeOf(i);
        const double g = std::clamp((t - glideAt) / 0.12, 0.0, 1.0);
        const double f1 = lerp(from.f1, to.f1, g), f2 = lerp(from.f2, to.f2, g), f3 = lerp(from.f3, to.f3, g);
        jitter = 0.995 * jitter + 0.005 * n.white();
        const double f0 = pitch(t) * (1 + roughness * 6 * jitter);
        double v = 0;
        for (int k = 1; k < 60 && k * f0 < 5000; ++k) {
            const double fk = k * f0;
            auto peak = [fk](double f, double bw) { return 1.0 / (1.0 + std::pow((fk - f) / bw, 2)); };
            const double amp = (peak(f1, 90) + 0.7 * peak(f2, 110) + 0.4 * peak(f3, 160)) / std::pow(k, 0.6);
            phase[k] += fk / kRate;
            phase[k] -= std::floor(phase[k]);
            v += amp * std::sin(kTau * phase[k]);
        }
        // A growl: every other period a little louder.
        v *= 1 + roughness * std::sin(kTau * 0.5 * f0 * t);
        const float env = gate(t, seconds, 0.03, 0.18);
        const float air = breath(n.white()) * hit(t, 0.01, 0.06);
        out[i] = static_cast<float>(v) * env + 0.6f * air;
    }
    return out;
}

// ---------------------------------------------------------------- the clips

Buffer click(double pitch = 1) {
    Buffer b = silence(0.06);
    Noise n(11);
    Biquad bp(Biquad::Band, 3000 * pitch, 2);
    Osc s(Wave::Sine);
    for (size_t i = 0; i < b.size(); ++i) {
        const double t = timeOf(i);
        b[i] = bp(n.white()) * hit(t, 0.0005, 0.006) * 2 + s.next(1800 * pitch) * hit(t, 0.001, 0.012);
    }
    return b;
}

Buffer doubleClick() {
    Buffer b = silence(0.2);
    Buffer a = click(1), c = click(1.25);
    for (size_t i = 0; i < a.size(); ++i) b[i] += a[i];
    const size_t at = sampleAt(0.085);
    for (size_t i = 0; i < c.size(); ++i) b[at + i] += c[i];
    return b;
}

// A coin's ding: two bell strikes with the inharmonic partials of a small bell.
Buffer hitBlue() {
    Buffer b = silence(0.9);
    for (auto [start, f] : {std::pair{0.0, 1318.5}, std::pair{0.075, 1975.5}}) {
        for (auto [ratio, amp, decay] : {std::tuple{1.0, 1.0, 0.25}, std::tuple{2.76, 0.35, 0.09}, std::tuple{5.4, 0.15, 0.04}}) {
            auto o = std::make_shared<Osc>(Wave::Sine);
            mix(b, start, 0.9 - start, [=](double t) { return float(amp) * o->next(f * ratio) * hit(t, 0.001, decay); });
        }
    }
    return b;
}

Buffer victory() {
    Buffer b = silence(2.6);
    const int notes[] = {60, 64, 67, 72};  // C E G C
    for (int i = 0; i < 4; ++i) mix(b, i * 0.14, 0.16, brass(noteHz(notes[i]), 0.14, 2));
    for (int n : {60, 64, 67, 72, 76}) mix(b, 0.6, 1.9, brass(noteHz(n), 1.8, 2.5));
    mix(b, 0.6, 1.5, drum(120, 55, 0.05, 0.4, 0.3, 3));
    for (int i = 0; i < 4; ++i) mix(b, i * 0.14, 0.2, snare(0.08, 20 + i));
    mix(b, 0.6, 1.9, hat(0.6, 9));
    return b;
}

Buffer lose() {
    Buffer b = silence(2.3);
    const int notes[] = {67, 66, 65};
    for (int i = 0; i < 3; ++i) mix(b, i * 0.38, 0.4, brass(noteHz(notes[i] - 12), 0.34, 1));
    // The last one sinks and wobbles.
    auto a = std::make_shared<Osc>(Wave::Saw);
    auto lp = std::make_shared<Biquad>(Biquad::Low, 900, 1.5);
    mix(b, 1.14, 1.15, [=](double t) {
        const double f = noteHz(64 - 12) * (1 - 0.03 * t) * (1 + 0.02 * std::sin(kTau * 6 * t));
        lp->set(700 + 500 * std::sin(kTau * 1.5 * t), 1.5);
        return (*lp)(a->next(f)) * gate(t, 1.1, 0.02, 0.5);
    });
    return b;
}

Buffer tada() {
    Buffer b = silence(1.8);
    for (int n : {55, 60, 64}) mix(b, 0, 0.12, brass(noteHz(n), 0.1, 3));
    for (int n : {48, 55, 60, 64, 67, 72}) mix(b, 0.16, 1.6, brass(noteHz(n), 1.3, 3));
    mix(b, 0.16, 1.6, drum(100, 45, 0.04, 0.5, 0.4, 4));
    Noise n(5);
    auto hp = std::make_shared<Biquad>(Biquad::High, 4000, 0.7);
    mix(b, 0.16, 1.6, [&n, hp](double t) { return 0.5f * (*hp)(n.white()) * hit(t, 0.002, 0.45); });
    return b;
}

Buffer notEnoughCoin() {
    Buffer b = silence(0.45);
    for (auto [start, f] : {std::pair{0.0, 196.0}, std::pair{0.2, 147.0}}) {
        auto o = std::make_shared<Osc>(Wave::Pulse, 0.3);
        auto lp = std::make_shared<Biquad>(Biquad::Low, 1500, 0.9);
        mix(b, start, 0.2, [=](double t) { return (*lp)(o->next(f)) * gate(t, 0.17, 0.005, 0.03); });
    }
    return b;
}

Buffer menuBeep() {
    Buffer b = silence(0.12);
    Osc o(Wave::Triangle);
    for (size_t i = 0; i < b.size(); ++i) {
        const double t = timeOf(i);
        b[i] = o.next(t < 0.045 ? 880 : 1318.5) * gate(t, 0.11, 0.003, 0.03);
    }
    return b;
}

// A soft whoosh with a wet bend: a panel sliding in or out.
Buffer squish() {
    Buffer b = silence(0.35);
    Noise n(7);
    Biquad bp(Biquad::Band, 500, 2.5);
    Osc o(Wave::Sine);
    for (size_t i = 0; i < b.size(); ++i) {
        const double t = timeOf(i);
        bp.set(500 + 2500 * (t / 0.35), 2.5);
        const float whoosh = bp(n.white()) * 2.5f * gate(t, 0.34, 0.12, 0.15);
        const float bend = 0.5f * o.next(180 + 420 * t) * gate(t, 0.16, 0.005, 0.08);
        b[i] = whoosh + bend;
    }
    return b;
}

// A blade striking: a crack, a short metallic ring and the thump of the blow.
Buffer slap(int variant) {
    const double ring[3][3] = {{2350, 3410, 5170}, {2780, 3920, 6040}, {1980, 3170, 4730}};
    Buffer b = silence(0.3 + 0.04 * variant);
    Noise n(100 + variant);
    Biquad hp(Biquad::High, 2500, 0.7);
    Biquad body(Biquad::Low, 600, 1);
    Osc thump(Wave::Sine);
    std::vector<Osc> partials(3, Osc(Wave::Sine));
    for (size_t i = 0; i < b.size(); ++i) {
        const double t = timeOf(i);
        float v = hp(n.white()) * hit(t, 0.0003, 0.012 + 0.004 * variant) * 1.5f;
        v += body(n.white()) * hit(t, 0.001, 0.045) * 1.8f;
        v += thump.next(140 - 60 * std::min(1.0, t / 0.05)) * hit(t, 0.001, 0.05) * 0.8f;
        for (int k = 0; k < 3; ++k) v += partials[k].next(ring[variant][k]) * hit(t, 0.0005, 0.09 / (k + 1)) * 0.4f;
        b[i] = v;
    }
    return b;
}

// A body hit: a low thud with a crunch on top.
Buffer impact(int variant) {
    Buffer b = silence(0.35 + 0.03 * variant);
    Noise n(200 + variant);
    Biquad lp(Biquad::Low, 900 + 300 * variant, 0.8);
    Osc o(Wave::Sine);
    const double from = 160 + 25 * variant, to = 45 + 8 * variant;
    for (size_t i = 0; i < b.size(); ++i) {
        const double t = timeOf(i);
        float v = o.next(to + (from - to) * std::exp(-t / 0.03)) * hit(t, 0.001, 0.09);
        v += lp(n.white()) * hit(t, 0.0005, 0.035) * 1.3f;
        b[i] = std::tanh(2.2f * v);
    }
    return b;
}

Buffer bowShot() {
    Buffer b = silence(0.55);
    Buffer string = pluck(98, 0.55, 0.996, 300);
    Noise n(301);
    Biquad bp(Biquad::Band, 2500, 1.2);
    for (size_t i = 0; i < b.size(); ++i) {
        const double t = timeOf(i);
        bp.set(3000 - 2200 * std::min(1.0, t / 0.3), 1.2);
        b[i] = string[i] * hit(t, 0.001, 0.12) * 0.9f + bp(n.white()) * gate(t, 0.35, 0.01, 0.25) * 1.2f;
    }
    return b;
}

Buffer arrowImpact() {
    Buffer b = silence(0.32);
    Noise n(400);
    Biquad knock(Biquad::Band, 850, 4);
    Osc thump(Wave::Sine);
    Buffer shaft = pluck(330, 0.32, 0.985, 401);
    for (size_t i = 0; i < b.size(); ++i) {
        const double t = timeOf(i);
        float v = knock(n.white()) * hit(t, 0.0005, 0.025) * 5;
        v += thump.next(110 - 40 * std::min(1.0, t / 0.04)) * hit(t, 0.001, 0.04);
        v += shaft[i] * hit(t, 0.005, 0.07) * 0.35f;
        b[i] = v;
    }
    return b;
}

// Four running steps, heel and toe, with a rattle of gear; loops seamlessly.
Buffer runLoop() {
    Buffer b = silence(1.2);
    for (int step = 0; step < 4; ++step) {
        const double at = step * 0.3;
        const double tone = step % 2 ? 0.9 : 1.1;
        auto n = std::make_shared<Noise>(500 + step);
        auto lp = std::make_shared<Biquad>(Biquad::Low, 450 * tone, 0.9);
        auto hp = std::make_shared<Biquad>(Biquad::High, 5000, 0.8);
        auto thud = std::make_shared<Osc>(Wave::Sine);
        mix(b, at, 0.28, [=](double t) {
            float v = (*lp)(n->white()) * (hit(t, 0.002, 0.03) + 0.6f * hit(t - 0.045, 0.004, 0.035)) * 1.8f;
            v += thud->next(75 * tone) * hit(t, 0.002, 0.04) * 0.5f;
            v += (*hp)(n->white()) * hit(t - 0.02, 0.001, 0.02) * 0.25f;
            return v;
        }, true);
    }
    return b;
}

Buffer helloKnight() {
    auto pitch = [](double t) { return t < 0.22 ? 190 + 140 * t : 225 - 60 * (t - 0.22); };
    return shout(0.8, pitch, {530, 1840, 2480}, {760, 1150, 2500}, 0.2, 0.05, 600);  // "hey-yah"
}

Buffer helloEnemy() {
    auto pitch = [](double t) { return t < 0.25 ? 105 + 80 * t : 125 - 40 * (t - 0.25); };
    return shout(0.85, pitch, {330, 800, 2250}, {720, 1100, 2450}, 0.24, 0.35, 601);  // "hoo-rah"
}

Buffer fireWhoosh() {
    Buffer b = silence(1.3);
    Noise n(700), crackle(701);
    Biquad lp(Biquad::Low, 300, 0.8);
    Biquad rumble(Biquad::Low, 120, 0.9);
    Biquad pop(Biquad::Band, 2500, 3);
    for (size_t i = 0; i < b.size(); ++i) {
        const double t = timeOf(i);
        const float swell = gate(t, 1.28, 0.25, 0.8);
        lp.set(300 + 2200 * swell, 0.8);
        float v = lp(n.white()) * swell * 1.6f + rumble(n.white()) * swell * 2.5f;
        if (crackle.white() > 0.985f) v += pop(crackle.white() * 6) * swell;
        else v += pop(0) * swell;
        b[i] = v;
    }
    return b;
}

// Twelve bars at 120 beats a minute in D minor: drums, bass, chords and a lead, with a
// fill at the end that leads back to the start. Everything that rings past the end of
// the loop sounds again at its start, so the loop joins without a seam.
Buffer battleMusic() {
    constexpr double beat = 0.5, bar = 4 * beat;
    constexpr int bars = 12;
    Buffer b = silence(bars * bar);
    // Chord roots (MIDI) per bar: i i VI VII | i i iv V | VI VII i V
    const int roots[bars] = {50, 50, 46, 48, 50, 50, 43, 45, 46, 48, 50, 45};
    const bool minor[bars] = {true, true, false, false, true, true, true, false, false, false, true, false};

    for (int m = 0; m < bars; ++m) {
        const double t0 = m * bar;
        // Drums: kick on 1 and 3 with a push before 3, snare on 2 and 4, eighth hats.
        for (double k : {0.0, 2.0, 1.75}) mix(b, t0 + k * beat, 0.5, drum(130, 48, 0.035, 0.22, 0.25, 800 + m), true);
        for (double s : {1.0, 3.0}) mix(b, t0 + s * beat, 0.35, snare(0.12, 900 + m), true);
        for (int h = 0; h < 8; ++h)
            if (!(m == bars - 1 && h >= 4))
                mix(b, t0 + h * beat / 2, 0.15, hat(h % 2 ? 0.025 : 0.045, 1000 + m * 8 + h), true);
        // Bass: driving eighths on the root, up a fifth and an octave at the bar's end.
        const int bassNotes[8] = {0, 0, 12, 0, 0, 7, 12, 7};
        for (int e = 0; e < 8; ++e) {
            const double f = noteHz(roots[m] - 12 + bassNotes[e]);
            auto o = std::make_shared<Osc>(Wave::Saw);
            auto lp = std::make_shared<Biquad>(Biquad::Low, 400, 1.1);
            mix(b, t0 + e * beat / 2, 0.25, [=](double t) {
                lp->set(250 + 900 * hit(t, 0.003, 0.06), 1.1);
                return 0.9f * (*lp)(o->next(f)) * gate(t, 0.22, 0.004, 0.05);
            }, true);
        }
        // Chords: a soft brass pad, one per bar.
        const int third = minor[m] ? 3 : 4;
        for (int iv : {0, third, 7}) {
            auto pad = brass(noteHz(roots[m] + 12 + iv), bar * 0.95, 0.3);
            mix(b, t0, bar, [pad](double t) { return 0.18f * pad(t); }, true);
        }
    }
    // The fill of the last bar's second half: toms falling in pitch.
    for (int i = 0; i < 4; ++i) {
        const double at = (bars - 1) * bar + 2 * beat + i * beat / 2;
        mix(b, at, 0.4, drum(220 - 30 * i, 110 - 15 * i, 0.05, 0.18, 0.2, 1100 + i), true);
    }
    // The lead: a call in bars 5-8 and its answer in bars 9-12 (MIDI note, start beat, beats).
    struct Note {
        int midi;
        double at, len;
    };
    const Note lead[] = {
        {62, 16, 1.5}, {65, 17.5, 0.5}, {69, 18, 1},   {67, 19, 1},   {65, 20, 1.5}, {64, 21.5, 0.5}, {62, 22, 2},
        {67, 24, 1.5}, {65, 25.5, 0.5}, {64, 26, 1},   {62, 27, 1},   {61, 28, 3},   {64, 31, 1},
        {65, 32, 1.5}, {67, 33.5, 0.5}, {69, 34, 1},   {70, 35, 1},   {72, 36, 1.5}, {70, 37.5, 0.5}, {69, 38, 2},
        {74, 40, 1.5}, {72, 41.5, 0.5}, {69, 42, 1},   {65, 43, 1},   {64, 44, 2},   {61, 46, 2},
    };
    for (const Note& n : lead) {
        const double f = noteHz(n.midi);
        const double len = n.len * beat;
        auto a = std::make_shared<Osc>(Wave::Pulse, 0.3), c = std::make_shared<Osc>(Wave::Saw, 0.5, 0.5);
        auto lp = std::make_shared<Biquad>(Biquad::Low, 2400, 0.9);
        mix(b, n.at * beat, len + 0.1, [=](double t) {
            const double vib = 1 + 0.005 * std::sin(kTau * 5.8 * t) * std::min(1.0, t / 0.3);
            return 0.32f * (*lp)(0.6f * a->next(f * vib) + 0.4f * c->next(f * vib * 1.003)) * gate(t, len, 0.01, 0.07);
        }, true);
    }
    return b;
}

// ---------------------------------------------------------------- output and checks

struct Clip {
    const char* file;
    std::function<Buffer()> make;
    double seconds;
    bool loop;
};

struct Stats {
    double rms = 0, peak = 0, seam = 0;
};

// Takes out any offset from zero (for a loop, with the filter run round the loop once
// first so its start matches its end) and fades a one-off clip's last 5 ms out.
void finish(Buffer& b, bool loop) {
    const double r = 1 - kTau * 15.0 / kRate;  // a 15 Hz high-pass
    double x1 = 0, y1 = 0;
    for (int pass = loop ? 0 : 1; pass < 2; ++pass) {
        for (float& s : b) {
            const double y = s - x1 + r * y1;
            x1 = s, y1 = y;
            if (pass == 1) s = static_cast<float>(y);
        }
    }
    if (loop) return;
    const size_t fade = std::min(b.size(), sampleAt(0.005));
    for (size_t i = 0; i < fade; ++i) b[b.size() - 1 - i] *= static_cast<float>(i) / fade;
}

// Brings a clip to a common loudness (RMS near -15 dBFS) unless its peak would then
// pass `peakTarget`: short blows stay peak-limited and quieter on average.
std::vector<int16_t> toPcm(Buffer b, double peakTarget) {
    double peak = 0, sum = 0;
    for (float s : b) peak = std::max(peak, double(std::abs(s))), sum += double(s) * s;
    const double rms = b.empty() ? 0 : std::sqrt(sum / b.size());
    const double gain = peak > 0 ? std::min(peakTarget / peak, 0.178 / rms) : 0;
    std::vector<int16_t> out(b.size());
    for (size_t i = 0; i < b.size(); ++i)
        out[i] = static_cast<int16_t>(std::lround(std::clamp(b[i] * gain, -1.0, 1.0) * 32767));
    return out;
}

Stats measure(const std::vector<int16_t>& pcm) {
    Stats s;
    double sum = 0;
    for (int16_t v : pcm) {
        const double x = v / 32768.0;
        sum += x * x;
        s.peak = std::max(s.peak, std::abs(x));
    }
    s.rms = pcm.empty() ? 0 : std::sqrt(sum / pcm.size());
    if (pcm.size() > 1) s.seam = std::abs(pcm.back() - pcm.front()) / 32768.0;
    return s;
}

double dB(double v) { return v > 0 ? 20 * std::log10(v) : -999; }

}  // namespace

int main(int argc, char** argv) {
    const fs::path outDir = argc > 1 ? fs::path(argv[1]) : fs::path("content/resources/Sounds");
    std::error_code ec;
    fs::create_directories(outDir, ec);
    if (ec) {
        std::fprintf(stderr, "make_sounds: cannot make the folder %s: %s\n", outDir.c_str(), ec.message().c_str());
        return 1;
    }
    const Clip clips[] = {
        {"hit blue.wav", hitBlue, 0.9, false},
        {"click.wav", [] { return click(); }, 0.06, false},
        {"double click.wav", doubleClick, 0.2, false},
        {"victory.wav", victory, 2.6, false},
        {"lose.wav", lose, 2.3, false},
        {"tada.wav", tada, 1.8, false},
        {"not enough coin.wav", notEnoughCoin, 0.45, false},
        {"menu beep.wav", menuBeep, 0.12, false},
        {"squish.wav", squish, 0.35, false},
        {"slap 1.wav", [] { return slap(0); }, 0.30, false},
        {"slap 2.wav", [] { return slap(1); }, 0.34, false},
        {"slap 3.wav", [] { return slap(2); }, 0.38, false},
        {"hit 1.wav", [] { return impact(0); }, 0.35, false},
        {"hit 2.wav", [] { return impact(1); }, 0.38, false},
        {"hit 3.wav", [] { return impact(2); }, 0.41, false},
        {"bow shot.wav", bowShot, 0.55, false},
        {"arrow impact.wav", arrowImpact, 0.32, false},
        {"run.wav", runLoop, 1.2, true},
        {"hello knight.wav", helloKnight, 0.8, false},
        {"hello enemy.wav", helloEnemy, 0.85, false},
        {"fire whoosh.wav", fireWhoosh, 1.3, false},
        {"music battle.wav", battleMusic, 24.0, true},
    };
    int failures = 0;
    uintmax_t total = 0;
    std::printf("%-22s %8s %9s %9s %s\n", "file", "seconds", "RMS dBFS", "peak dBFS", "notes");
    for (const Clip& c : clips) {
        const bool music = std::string(c.file).rfind("music", 0) == 0;
        Buffer raw = c.make();
        finish(raw, c.loop);
        const std::vector<int16_t> pcm = toPcm(std::move(raw), music ? 0.8 : 0.89);
        const std::vector<uint8_t> wav = engine::audio::encodeWav16(pcm, kRate, 1);
        const fs::path file = outDir / c.file;
        std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(wav.data()), static_cast<std::streamsize>(wav.size()));

        // Read back through the engine's loader: the file the game will load.
        std::string error;
        auto clip = engine::AudioClip::fromFile(file.string(), error);
        const Stats s = measure(pcm);
        std::string notes;
        bool bad = false;
        auto fault = [&](const std::string& what) { notes += " " + what, bad = true; };
        if (!clip)
            fault("UNREADABLE (" + error + ")");
        else if (std::abs(clip->length() - c.seconds) > 0.5 / kRate + 1e-6)
            fault("WRONG LENGTH");
        if (dB(s.rms) < -40) fault("SILENT");
        if (s.peak > 0.99) fault("CLIPPED");
        if (c.loop) {
            notes += " loop seam " + std::to_string(s.seam).substr(0, 5);
            if (s.seam > 0.05) fault("NOT SEAMLESS");
        }
        if (bad) ++failures;
        std::printf("%-22s %8.3f %9.1f %9.1f%s\n", c.file, clip ? clip->length() : 0.0, dB(s.rms), dB(s.peak), notes.c_str());
        total += fs::file_size(file, ec);
    }
    std::printf("%zu files, %.2f MB in %s\n", std::size(clips), total / 1e6, outDir.c_str());
    if (failures) std::fprintf(stderr, "make_sounds: %d clip(s) failed their checks\n", failures);
    return failures ? 1 : 0;
}
