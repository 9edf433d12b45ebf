// The settings the music's synthesizer runs with, for the player and for
// anything that must render the pieces exactly as it does.
#pragma once
#include <fluidsynth.h>

#include <cstdint>
#include <vector>

namespace rt {

// New settings for a synthesizer at `rate` frames a second; nullptr when
// FluidSynth cannot make them. The caller deletes them.
fluid_settings_t* new_music_settings(int rate);

// Ends each released voice once its release has taken it 60 dB under the
// level it was released from. The synthesizer's release falls linearly in
// decibels, 96 dB over the release time, and it keeps a voice until close
// to the end of that: with the long releases of the strings, most voices
// it renders are tails far under the music. Call after() after each render
// of the synthesizer; clear() when its voices are reset.
class QuietTails {
public:
    explicit QuietTails(int rate) : rate_(rate) {}
    void after(fluid_synth_t* synth, int frames);
    void clear();

private:
    struct Released {
        fluid_voice_t* voice;
        unsigned id;      // the note it sounds; a voice object is reused
        int64_t since;    // frame its release was first seen at
    };
    int rate_;
    int64_t now_ = 0;  // frames rendered
    std::vector<Released> released_, next_;
    std::vector<fluid_voice_t*> voices_;
};

}  // namespace rt
