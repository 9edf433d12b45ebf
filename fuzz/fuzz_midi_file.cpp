// The first look at a music file on arbitrary bytes, and what it lets
// through handed to FluidSynth's MIDI player as the program does: loaded
// from memory and played for a few blocks on a synthesizer without a
// soundfont. Besides "no crash", what passes must keep the promises the
// player relies on: a six-byte header, format 0 to 2, 1 to kMaxMidiTracks
// tracks present in the data, a non-zero division in ticks per beat, and no
// more than kMaxMidiBytes.
#include <fluidsynth.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "harness.h"
#include "rt/midi_file.h"

namespace {

fluid_synth_t* synth() {
    static fluid_synth_t* s = [] {
        for (int level : {FLUID_PANIC, FLUID_ERR, FLUID_WARN, FLUID_INFO, FLUID_DBG})
            fluid_set_log_function(level, nullptr, nullptr);
        fluid_settings_t* settings = new_fluid_settings();
        fluid_settings_setint(settings, "synth.threadsafe-api", 0);
        fluid_settings_setstr(settings, "player.timing-source", "sample");
        fluid_settings_setint(settings, "player.reset-synth", 0);
        return new_fluid_synth(settings);
    }();
    return s;
}

int tick_seen(void* seen, int) {
    *static_cast<bool*>(seen) = true;
    return FLUID_OK;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const auto h = rt::check_midi_file(bytes);
    if (!h) return 0;
    if (size > rt::kMaxMidiBytes || size < 22 || std::memcmp(data, "MThd\0\0\0\6", 8) != 0)
        fuzzh::finding("accepted a file without a six-byte header or beyond the size cap");
    if (h->format < 0 || h->format > 2 || h->tracks < 1 || h->tracks > rt::kMaxMidiTracks || h->division <= 0 ||
        h->division > 0x7FFF)
        fuzzh::finding("accepted header " + std::to_string(h->format) + "/" + std::to_string(h->tracks) + "/" +
                       std::to_string(h->division));

    fluid_synth_t* s = synth();
    fluid_player_t* player = new_fluid_player(s);
    if (!player) fuzzh::finding("no player");
    bool loaded = false;
    fluid_player_set_tick_callback(player, tick_seen, &loaded);
    if (fluid_player_add_mem(player, data, size) != FLUID_OK) fuzzh::finding("add_mem failed");
    fluid_player_play(player);
    int16_t out[2 * 1024];
    for (int i = 0; i < 4; ++i) fluid_synth_write_s16(s, 1024, out, 0, 2, out, 1, 2);
    // The end the render hook compares with.
    if (loaded && fluid_player_get_total_ticks(player) < 0) fuzzh::finding("negative length");
    delete_fluid_player(player);
    fluid_synth_system_reset(s);
    return 0;
}
