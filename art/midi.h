// Standard MIDI files, format 1: a conductor track (tempo, metre, end) and
// one track per part, with General MIDI program changes.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace art::midi {

struct Event {
    uint32_t tick = 0;
    std::vector<uint8_t> bytes;  // status and data, or FF type len data for meta events
    int order = 0;               // at equal ticks: note-offs (0) before set-up (1) before note-ons (2)
};

class Track {
public:
    explicit Track(std::string name = {}) : name(std::move(name)) {}
    std::string name;
    std::vector<Event> events;

    void program(uint32_t tick, int ch, int program);
    void control(uint32_t tick, int ch, int controller, int value);
    // A note of `dur` ticks; velocity 1..127.
    void note(uint32_t tick, uint32_t dur, int ch, int key, int velocity);
    void tempo(uint32_t tick, double bpm);
    void time_signature(uint32_t tick, int num, int den_pow2);
    void meta(uint32_t tick, uint8_t type, const std::vector<uint8_t>& data, int order = 1);
};

struct Song {
    int division = 480;  // ticks per quarter note
    std::vector<Track> tracks;
    // Every track ends with its end-of-track event at this tick, which must
    // not lie before any of the track's events.
    uint32_t end_tick = 0;
};

// Throws std::logic_error when an event lies past end_tick.
std::vector<uint8_t> encode(const Song& song);

// The file around finished track bodies (events with their delta times):
// the header chunk, then one track chunk per body, written as they are.
std::vector<uint8_t> file(int format, uint16_t division, const std::vector<std::vector<uint8_t>>& bodies);

// Variable-length quantity as the file format writes delta times.
void put_vlq(std::vector<uint8_t>& out, uint32_t v);

}  // namespace art::midi
