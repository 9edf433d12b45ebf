// The first look at a music file before the synthesizer's player gets it:
// only a standard MIDI file that the player can load, of a size and track
// count that fit a piece of music, is handed on. Anything else plays nothing.
#pragma once
#include <cstddef>
#include <optional>
#include <string_view>

namespace rt {

// Far above any piece (the story's are a few kilobytes); the player reads a
// megabyte in about 15 ms.
inline constexpr size_t kMaxMidiBytes = size_t(1) << 20;
// One track a channel and a conductor is the most a piece needs; the player
// holds no more than 128.
inline constexpr int kMaxMidiTracks = 64;

struct MidiHeader {
    int format = 0;    // 0, 1 or 2
    int tracks = 0;    // track chunks, all present in the data
    int division = 0;  // ticks per quarter note
};

// Checks the header chunk and that every track chunk the header counts lies
// whole in `data`, skipping other chunks as the player does. Time linear in
// the number of chunks; the events themselves are left to the player.
std::optional<MidiHeader> check_midi_file(std::string_view data);

}  // namespace rt
