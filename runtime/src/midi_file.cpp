#include "rt/midi_file.h"

#include <cstdint>
#include <cstring>

namespace rt {

namespace {

uint32_t be32(const char* p) {
    auto b = [&](int i) { return uint32_t(uint8_t(p[i])); };
    return b(0) << 24 | b(1) << 16 | b(2) << 8 | b(3);
}
int be16(const char* p) { return int(uint8_t(p[0])) << 8 | int(uint8_t(p[1])); }

// The player treats a chunk whose name is not ASCII as a corrupt file.
bool ascii_name(const char* p) {
    for (int i = 0; i < 4; ++i)
        if (uint8_t(p[i]) & 0x80) return false;
    return true;
}

}  // namespace

std::optional<MidiHeader> check_midi_file(std::string_view data) {
    if (data.size() > kMaxMidiBytes || data.size() < 14) return std::nullopt;
    const char* d = data.data();
    // The player reads exactly a six-byte header and has no SMPTE timing.
    if (std::memcmp(d, "MThd", 4) != 0 || be32(d + 4) != 6) return std::nullopt;
    MidiHeader h{be16(d + 8), be16(d + 10), be16(d + 12)};
    if (h.format > 2 || h.tracks < 1 || h.tracks > kMaxMidiTracks) return std::nullopt;
    if (h.division == 0 || (h.division & 0x8000)) return std::nullopt;
    size_t pos = 14;
    int found = 0;
    while (found < h.tracks) {
        if (data.size() - pos < 8 || !ascii_name(d + pos)) return std::nullopt;
        const uint32_t len = be32(d + pos + 4);
        const bool track = std::memcmp(d + pos, "MTrk", 4) == 0;
        pos += 8;
        if (len > data.size() - pos) return std::nullopt;
        pos += len;
        if (track) ++found;
    }
    return h;
}

}  // namespace rt
