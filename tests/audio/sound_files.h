// Files for the audio tests and the benchmark to play, made with art's MIDI
// and wave writers, and readers for what SDL's disk driver wrote.
#pragma once
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "art/audio.h"
#include "art/midi.h"
#include "backend/sdl/audio.h"

namespace soundfiles {

// One MIDI track written byte by byte, for hand-made and damaged files:
// events at absolute ticks, written with delta times.
class Track {
public:
    Track& at(uint32_t tick, std::initializer_list<uint8_t> bytes) {
        art::midi::put_vlq(body_, tick - last_);
        last_ = tick;
        body_.insert(body_.end(), bytes.begin(), bytes.end());
        return *this;
    }
    Track& tempo(uint32_t tick, uint32_t us_per_beat) {
        return at(tick, {0xFF, 0x51, 0x03, uint8_t(us_per_beat >> 16), uint8_t(us_per_beat >> 8), uint8_t(us_per_beat)});
    }
    Track& end(uint32_t tick) { return at(tick, {0xFF, 0x2F, 0x00}); }
    // Bytes as they are, with no delta time before them (damaged events).
    Track& raw(std::initializer_list<uint8_t> bytes) {
        body_.insert(body_.end(), bytes.begin(), bytes.end());
        return *this;
    }
    const std::vector<uint8_t>& bytes() const { return body_; }

private:
    std::vector<uint8_t> body_;
    uint32_t last_ = 0;
};

inline std::vector<uint8_t> smf(int format, uint16_t division, const std::vector<Track>& tracks) {
    std::vector<std::vector<uint8_t>> bodies;
    for (const Track& t : tracks) bodies.push_back(t.bytes());
    return art::midi::file(format, division, bodies);
}

// A sustained organ line: `notes` notes of `note_s` seconds, back to back,
// ending exactly at the end of track (120 beats a minute, 480 ticks a beat).
inline std::vector<uint8_t> organ_piece(int notes, double note_s, std::initializer_list<uint8_t> keys = {69, 72, 76, 72}) {
    art::midi::Song song;
    song.tracks.resize(2);
    song.tracks[0].tempo(0, 120);
    art::midi::Track& t = song.tracks[1];
    t.program(0, 0, 16);
    const uint32_t len = uint32_t(std::lround(note_s * 960));
    const std::vector<uint8_t> k(keys);
    for (int i = 0; i < notes; ++i) t.note(uint32_t(i) * len, len, 0, k[size_t(i) % k.size()], 100);
    song.end_tick = uint32_t(notes) * len;
    return art::midi::encode(song);
}

// 16-bit mono PCM wave of a sine.
inline std::vector<uint8_t> sine_wav(double hz, double seconds, double amplitude = 0.5, int rate = 44100) {
    std::vector<float> s(size_t(seconds * rate));
    for (size_t i = 0; i < s.size(); ++i) s[i] = float(amplitude * std::sin(2 * 3.14159265358979323846 * hz * double(i) / rate));
    return art::audio::encode_wav(s, rate);
}

inline void write_file(const std::filesystem::path& p, const std::vector<uint8_t>& data) {
    std::ofstream out(p, std::ios::binary);
    out.write(reinterpret_cast<const char*>(data.data()), std::streamsize(data.size()));
}

// What the disk driver wrote: 16-bit stereo frames at the device's rate.
struct Pcm {
    std::vector<int16_t> s;
    int rate = rt::AudioOptions{}.rate;

    static Pcm load(const std::filesystem::path& p) {
        Pcm pcm;
        std::ifstream in(p, std::ios::binary);
        std::vector<char> raw((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        pcm.s.resize(raw.size() / 2);
        std::memcpy(pcm.s.data(), raw.data(), pcm.s.size() * 2);
        return pcm;
    }
    size_t frames() const { return s.size() / 2; }
    int amp(size_t f) const { return std::max(std::abs(int(s[2 * f])), std::abs(int(s[2 * f + 1]))); }
    double seconds(size_t f) const { return double(f) / rate; }
    int peak() const {
        int m = 0;
        for (size_t f = 0; f < frames(); ++f) m = std::max(m, amp(f));
        return m;
    }

    // Stretches of sound: frames above `threshold`, with dips shorter than
    // `bridge_s` (a waveform's own zero crossings) bridged.
    std::vector<std::pair<size_t, size_t>> spans(int threshold = 300, double bridge_s = 0.005) const {
        std::vector<std::pair<size_t, size_t>> out;
        size_t bridge = size_t(bridge_s * rate);
        for (size_t f = 0; f < frames(); ++f) {
            if (amp(f) <= threshold) continue;
            if (!out.empty() && f - out.back().second <= bridge) out.back().second = f + 1;
            else out.push_back({f, f + 1});
        }
        return out;
    }

    // Amplitude of the `hz` component of the left channel over [from, from+n),
    // Hann-windowed so that a loud tone elsewhere does not leak in.
    double tone(size_t from, size_t n, double hz) const {
        const double pi = 3.14159265358979323846;
        double re = 0, im = 0, wsum = 0;
        for (size_t i = 0; i < n && from + i < frames(); ++i) {
            double w = 0.5 - 0.5 * std::cos(2 * pi * double(i) / double(n));
            double x = w * s[2 * (from + i)] / 32768.0, ph = 2 * pi * hz * double(i) / rate;
            re += x * std::cos(ph);
            im -= x * std::sin(ph);
            wsum += w;
        }
        return wsum > 0 ? 2 * std::sqrt(re * re + im * im) / wsum : 0;
    }
};

// Longest silence between the first and the last sound, in seconds.
inline double longest_gap(const std::vector<std::pair<size_t, size_t>>& spans, int rate) {
    size_t gap = 0;
    for (size_t i = 1; i < spans.size(); ++i) gap = std::max(gap, spans[i].first - spans[i - 1].second);
    return double(gap) / rate;
}

}  // namespace soundfiles
