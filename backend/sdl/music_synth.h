// The settings the music's synthesizer runs with, for the player and for
// anything that must render the pieces exactly as it does.
#pragma once
#include <fluidsynth.h>

namespace rt {

// New settings for a synthesizer at `rate` frames a second; nullptr when
// FluidSynth cannot make them. The caller deletes them.
fluid_settings_t* new_music_settings(int rate);

}  // namespace rt
