// The real sound back end: wave sounds through SDL_mixer and MIDI music
// played by FluidSynth's MIDI player and rendered into SDL_mixer's music
// hook, so that the end of a piece is known to the buffer and reported at
// once.
#pragma once
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "rt/audio.h"
#include "tools/sf2/sf2.h"

namespace rt {

inline std::vector<std::filesystem::path> soundfonts_to_try() {
    std::vector<std::filesystem::path> v{sf2::kCut};
    v.insert(v.end(), sf2::kInstalled.begin(), sf2::kInstalled.end());
    return v;
}

struct AudioOptions {
    // Folder that asset paths ("kiv\y.wav") are resolved against.
    std::filesystem::path base = ".";
    // Tried in order; the first that loads is used for the music. A
    // relative path is resolved against `base`. The asset folder's cut
    // soundfont holds only the tables of the presets the pieces play.
    std::vector<std::filesystem::path> soundfonts = soundfonts_to_try();
    // 32 kHz keeps all that is heard of the pieces (they carry 44 dB and
    // more less energy above 16 kHz than in all) and of the sounds (made at
    // 22.05 kHz), for three quarters of the synthesizer's work at 44.1 kHz.
    int rate = 32000;
    // Frames per audio callback (32 ms); bounds how late the end of a piece
    // is reported and the silence at the seam of a loop.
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

}  // namespace rt
