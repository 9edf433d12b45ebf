// Wave files and a few synthesis building blocks for short sound effects.
#pragma once
#include <cstdint>
#include <vector>

#include "art/art.h"

namespace art::audio {

// RIFF/WAVE, PCM 16-bit mono; samples -1..1 are clipped.
std::vector<uint8_t> encode_wav(const std::vector<float>& samples, int rate);

enum class Wave { Sine, Triangle, Square, Saw };
// One cycle of a waveform, phase in cycles (any real number).
double osc(Wave w, double phase);

// Attack then exponential decay with time constant tau (seconds).
double env_ad(double t, double attack, double tau);
// Linear attack, hold, linear release over [0, dur].
double env_ahr(double t, double attack, double dur, double release);

// Phase that follows a changing frequency.
struct Phase {
    double p = 0;
    double step(double freq, int rate) {
        p += freq / rate;
        return p;
    }
};

// One-pole low-pass filter; cutoff in Hz may change per sample.
struct OnePole {
    double y = 0;
    double lowpass(double x, double cutoff, int rate);
};

// Biquad (audio-EQ cookbook) band-pass, low-pass and high-pass; set() may
// be called per sample to sweep.
struct Biquad {
    double b0 = 1, b1 = 0, b2 = 0, a1 = 0, a2 = 0;
    double x1 = 0, x2 = 0, y1 = 0, y2 = 0;
    void bandpass(double freq, double q, int rate);
    void lowpass(double freq, double q, int rate);
    void highpass(double freq, double q, int rate);
    double run(double x);
};

// Deterministic white noise in -1..1.
struct Noise {
    explicit Noise(uint64_t seed) : rng(seed) {}
    Rng rng;
    double next() { return rng.uni() * 2 - 1; }
};

// A mono buffer to mix voices into.
struct Buffer {
    Buffer(int rate, double seconds);
    int rate;
    std::vector<float> s;
    // Adds f(t) for t in [start, start + dur) seconds, scaled by gain.
    template <class F>
    void add(double start, double dur, double gain, F&& f) {
        size_t i0 = size_t(start * rate), n = size_t(dur * rate);
        for (size_t i = 0; i < n && i0 + i < s.size(); ++i) s[i0 + i] += float(gain * f(double(i) / rate));
    }
    // Scales so that the loudest sample is `peak`.
    void normalize(double peak);
    // Short fades at both ends so the sound starts and stops without a click.
    void fade(double in_sec, double out_sec);
};

}  // namespace art::audio
