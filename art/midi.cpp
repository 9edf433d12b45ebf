// Standard MIDI file writer.
#include "art/midi.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <utility>

namespace art::midi {

namespace {

uint8_t clamp7(int v) { return uint8_t(std::clamp(v, 0, 127)); }

// MIDI integers are stored most significant byte first, so the shifts run 24, 16, 8, 0.
void put32(std::vector<uint8_t>& o, uint32_t v) {
    for (int s = 24; s >= 0; s -= 8) o.push_back(uint8_t(v >> s));
}

void put16(std::vector<uint8_t>& o, uint32_t v) {
    o.push_back(uint8_t(v >> 8));
    o.push_back(uint8_t(v));
}

}  // namespace

// Splits v into 7-bit groups, lowest first, then emits them reversed. Every byte except the last
// carries the top bit as a "more follows" mark: 200 is stored as 0x48, 0x81 and comes out as 81
// 48. Five bytes hold all 32 bits, and zero still yields one byte.
void put_vlq(std::vector<uint8_t>& out, uint32_t v) {
    uint8_t buf[5];
    int n = 0;
    buf[n++] = uint8_t(v & 0x7F);
    while (v >>= 7) buf[n++] = uint8_t(0x80 | (v & 0x7F));
    while (n) out.push_back(buf[--n]);
}

void Track::program(uint32_t tick, int ch, int prog) {
    events.push_back({tick, {uint8_t(0xC0 | (ch & 15)), clamp7(prog)}, 1});
}

void Track::control(uint32_t tick, int ch, int c, int v) {
    events.push_back({tick, {uint8_t(0xB0 | (ch & 15)), clamp7(c), clamp7(v)}, 1});
}

void Track::note(uint32_t tick, uint32_t dur, int ch, int key, int vel) {
    // A zero-length note would have its note-off sorted before its own note-on at the same tick,
    // leaving the note sounding.
    if (dur == 0) return;
    // Velocity stops at 1 because MIDI reads a note-on with velocity 0 as a note-off.
    events.push_back({tick, {uint8_t(0x90 | (ch & 15)), clamp7(key), uint8_t(std::clamp(vel, 1, 127))}, 2});
    events.push_back({tick + dur, {uint8_t(0x80 | (ch & 15)), clamp7(key), 64}, 0});
}

void Track::tempo(uint32_t tick, double bpm) {
    // Microseconds per quarter note: 120 bpm gives 500000, written as 07 A1 20. Three bytes are
    // kept, so the value must fit in 24 bits.
    uint32_t us = uint32_t(std::lround(60000000.0 / bpm));
    meta(tick, 0x51, {uint8_t(us >> 16), uint8_t(us >> 8), uint8_t(us)});
}

// The denominator is passed as a power of two, so 6/8 is num 6 and den_pow2 3.
void Track::time_signature(uint32_t tick, int num, int den_pow2) {
    meta(tick, 0x58, {uint8_t(num), uint8_t(den_pow2), 24, 8});
}

void Track::meta(uint32_t tick, uint8_t type, const std::vector<uint8_t>& data, int order) {
    Event e{tick, {0xFF, type}, order};
    std::vector<uint8_t> len;
    put_vlq(len, uint32_t(data.size()));
    e.bytes.insert(e.bytes.end(), len.begin(), len.end());
    e.bytes.insert(e.bytes.end(), data.begin(), data.end());
    events.push_back(std::move(e));
}

std::vector<uint8_t> file(int format, uint16_t division, const std::vector<std::vector<uint8_t>>& bodies) {
    std::vector<uint8_t> out{'M', 'T', 'h', 'd'};
    // Length of the three 16-bit header fields that follow.
    put32(out, 6);
    put16(out, uint32_t(format));
    put16(out, uint32_t(bodies.size()));
    put16(out, division);
    for (const std::vector<uint8_t>& body : bodies) {
        out.insert(out.end(), {'M', 'T', 'r', 'k'});
        put32(out, uint32_t(body.size()));
        out.insert(out.end(), body.begin(), body.end());
    }
    return out;
}

std::vector<uint8_t> encode(const Song& song) {
    std::vector<std::vector<uint8_t>> bodies;
    for (const Track& t : song.tracks) {
        std::vector<Event> ev = t.events;
        // Stable, so events with equal tick and order, such as two controllers, keep the sequence
        // in which they were added.
        std::stable_sort(ev.begin(), ev.end(), [](const Event& a, const Event& b) {
            return a.tick != b.tick ? a.tick < b.tick : a.order < b.order;
        });
        std::vector<uint8_t> body;
        uint32_t now = 0;
        // Turns absolute ticks into the deltas the format stores. The subtraction is unsigned, so
        // calls must come in ascending tick order.
        auto put_event = [&](uint32_t tick, const std::vector<uint8_t>& bytes) {
            put_vlq(body, tick - now);
            now = tick;
            body.insert(body.end(), bytes.begin(), bytes.end());
        };
        if (!t.name.empty()) {
            std::vector<uint8_t> m{0xFF, 0x03};
            put_vlq(m, uint32_t(t.name.size()));
            m.insert(m.end(), t.name.begin(), t.name.end());
            put_event(0, m);
        }
        for (const Event& e : ev) {
            // Past this point the delta of the closing event would wrap around to a huge number.
            if (e.tick > song.end_tick) throw std::logic_error("MIDI event after the end of the song");
            put_event(e.tick, e.bytes);
        }
        put_event(song.end_tick, {0xFF, 0x2F, 0x00});
        bodies.push_back(std::move(body));
    }
    return file(1, uint16_t(song.division), bodies);
}

}  // namespace art::midi
