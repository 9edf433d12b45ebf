// Small writers for the files the audio tests and the benchmark play, and
// readers for what SDL's disk driver wrote.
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

#include "backend/sdl/audio.h"

namespace soundfiles {

// One MIDI track: events at absolute ticks, written with delta times.
class Track {
public:
    Track& at(uint32_t tick, std::initializer_list<uint8_t> bytes) {
        vlq(tick - last_);
        last_ = tick;
        body_.insert(body_.end(), bytes.begin(), bytes.end());
        return *this;
    }
    Track& tempo(uint32_t tick, uint32_t us_per_beat) {
        return at(tick, {0xFF, 0x51, 0x03, uint8_t(us_per_beat >> 16), uint8_t(us_per_beat >> 8), uint8_t(us_per_beat)});
    }
    Track& note(uint32_t tick, uint32_t len, uint8_t key, uint8_t vel = 100, uint8_t ch = 0) {
        pending_.push_back({tick, {uint8_t(0x90 | ch), key, vel}});
        pending_.push_back({tick + len, {uint8_t(0x80 | ch), key, 0}});
        return *this;
    }
    // Writes the notes queued by note() in time order (note-offs first at a
    // tie), then the end of track at `tick`.
    Track& end(uint32_t tick) {
        flush();
        return at(tick, {0xFF, 0x2F, 0x00});
    }
    Track& flush() {
        std::stable_sort(pending_.begin(), pending_.end(), [](const Pending& a, const Pending& b) {
            if (a.tick != b.tick) return a.tick < b.tick;
            return (a.bytes[0] & 0xF0) == 0x80 && (b.bytes[0] & 0xF0) == 0x90;
        });
        for (auto& p : pending_) {
            vlq(p.tick - last_);
            last_ = p.tick;
            body_.insert(body_.end(), p.bytes.begin(), p.bytes.end());
        }
        pending_.clear();
        return *this;
    }
    // Raw bytes (for damaged or hand-made tracks).
    Track& raw(std::initializer_list<uint8_t> bytes) {
        body_.insert(body_.end(), bytes.begin(), bytes.end());
        return *this;
    }
    const std::vector<uint8_t>& bytes() const { return body_; }

private:
    struct Pending {
        uint32_t tick;
        std::vector<uint8_t> bytes;
    };
    void vlq(uint32_t v) {
        uint8_t tmp[5];
        int n = 0;
        tmp[n++] = v & 0x7F;
        while (v >>= 7) tmp[n++] = uint8_t(0x80 | (v & 0x7F));
        while (n) body_.push_back(tmp[--n]);
    }
    std::vector<uint8_t> body_;
    std::vector<Pending> pending_;
    uint32_t last_ = 0;
};

inline void put32(std::vector<uint8_t>& v, uint32_t x) {
    for (int s = 24; s >= 0; s -= 8) v.push_back(uint8_t(x >> s));
}

inline std::vector<uint8_t> smf(int format, uint16_t division, const std::vector<Track>& tracks) {
    std::vector<uint8_t> out = {'M', 'T', 'h', 'd'};
    put32(out, 6);
    out.insert(out.end(), {0, uint8_t(format), uint8_t(tracks.size() >> 8), uint8_t(tracks.size()), uint8_t(division >> 8),
                           uint8_t(division)});
    for (const Track& t : tracks) {
        out.insert(out.end(), {'M', 'T', 'r', 'k'});
        put32(out, uint32_t(t.bytes().size()));
        out.insert(out.end(), t.bytes().begin(), t.bytes().end());
    }
    return out;
}

// A sustained organ line: `notes` notes of `note_s` seconds, back to back,
// ending exactly at the end of track (120 beats a minute, 480 ticks a beat).
inline std::vector<uint8_t> organ_piece(int notes, double note_s, std::initializer_list<uint8_t> keys = {69, 72, 76, 72}) {
    Track t;
    t.at(0, {0xC0, 16});
    uint32_t len = uint32_t(std::lround(note_s * 960));
    std::vector<uint8_t> k(keys);
    for (int i = 0; i < notes; ++i) t.note(uint32_t(i) * len, len, k[size_t(i) % k.size()]);
    t.end(uint32_t(notes) * len);
    Track tempo;
    tempo.tempo(0, 500000).end(0);
    return smf(1, 480, {tempo, t});
}

// 16-bit mono PCM wave of a sine.
inline std::vector<uint8_t> sine_wav(double hz, double seconds, double amplitude = 0.5, int rate = 44100) {
    auto le = [](std::vector<uint8_t>& v, uint32_t x, int n) {
        for (int i = 0; i < n; ++i) v.push_back(uint8_t(x >> (8 * i)));
    };
    uint32_t frames = uint32_t(seconds * rate);
    std::vector<uint8_t> w = {'R', 'I', 'F', 'F'};
    le(w, 36 + frames * 2, 4);
    w.insert(w.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
    le(w, 16, 4);
    le(w, 1, 2);
    le(w, 1, 2);
    le(w, uint32_t(rate), 4);
    le(w, uint32_t(rate) * 2, 4);
    le(w, 2, 2);
    le(w, 16, 2);
    w.insert(w.end(), {'d', 'a', 't', 'a'});
    le(w, frames * 2, 4);
    for (uint32_t i = 0; i < frames; ++i) {
        double s = amplitude * std::sin(2 * 3.14159265358979323846 * hz * i / rate);
        le(w, uint32_t(uint16_t(int16_t(std::lround(s * 32767)))), 2);
    }
    return w;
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
