// The real sound back end: wave sounds through SDL_mixer and MIDI music
// rendered by FluidSynth into SDL_mixer's music hook, so that the end of a
// piece is known to the sample and reported at once.
#pragma once
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "rt/audio.h"

namespace rt {

struct AudioOptions {
    // Folder that asset paths ("kiv\y.wav") are resolved against.
    std::filesystem::path base = ".";
    // Tried in order; the first that loads is used for the music.
    std::vector<std::filesystem::path> soundfonts = {"/usr/share/sounds/sf2/TimGM6mb.sf2",
                                                     "/usr/share/sounds/sf2/default-GM.sf2"};
    int rate = 44100;
    // Frames per audio callback; bounds the silence at the seam of a loop.
    int buffer_frames = 1024;
};

// Owns the audio device. One at a time per process (SDL_mixer is global).
// Without a usable device both players exist and stay silent: the music
// device then never reports the end of a piece.
class AudioSystem {
public:
    virtual ~AudioSystem() = default;
    virtual WavePlayer& wave() = 0;
    virtual MidiDevice& midi() = 0;
    // False when no device could be opened.
    virtual bool has_device() const = 0;
    // False when no soundfont could be loaded (music then stays silent).
    virtual bool has_music() const = 0;
};

// Never fails: when SDL audio or the device cannot be opened the result is
// a silent system. Calls SDL_InitSubSystem(SDL_INIT_AUDIO) itself, so it
// works before or after the window back end has initialised SDL. The
// driver follows SDL_AUDIODRIVER (dummy and disk included).
//
// MidiDevice::notify_done is called on a thread of the audio system; set
// it before the first open, and do not call back into the device from it.
std::unique_ptr<AudioSystem> make_audio(const AudioOptions& options = {});

// A standard MIDI file flattened to one list of events on the output's
// sample clock. Exposed for the tests and the benchmark.
struct MidiSong {
    struct Event {
        int64_t frame;  // output frame at which it is sent
        uint8_t status, d1, d2;
        uint32_t sysex_at = 0, sysex_len = 0;  // into `sysex`, for status 0xF0
    };
    std::vector<Event> events;      // in sending order
    std::vector<char> sysex;        // payloads without F0 and the closing F7
    int64_t end_frame = 0;          // the end of track: the last event of the longest track
};

// Parses a type 0, 1 or 2 file for output at `rate` frames per second.
// Returns false for data that is not a standard MIDI file.
bool parse_midi(const std::vector<uint8_t>& data, int rate, MidiSong& out);

}  // namespace rt
