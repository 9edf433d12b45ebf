// A SoundFont 2 file cut down to the presets some MIDI files can sound,
// and in them to the zones of the keys they play, with their instruments
// and samples, so that the synthesizer holds those tables only. Samples and
// every generator and modulator are copied as they are, so each note played
// sounds exactly as with the source.
#pragma once
#include <bitset>
#include <compare>
#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace sf2 {

// The installed General MIDI soundfonts, in the order the player tries them.
inline const std::vector<std::filesystem::path> kInstalled = {"/usr/share/sounds/sf2/TimGM6mb.sf2",
                                                              "/usr/share/sounds/sf2/default-GM.sf2"};
// The cut soundfont in the asset folder, relative to the story's base.
inline const std::filesystem::path kCut = "kiv/music.sf2";

inline constexpr int kDrumBank = 128;

struct PresetId {
    int bank = 0;
    int program = 0;
    auto operator<=>(const PresetId&) const = default;
};

using Keys = std::bitset<128>;
// Presets with the keys they play.
using Played = std::map<PresetId, Keys>;

// Every preset a channel of these standard MIDI files can sound with, each
// with every key the channel plays: for each channel that plays a note, its
// preset at reset (0:0, or 128:0 on the drum channel) and every one a bank
// select (controller 0, on melodic channels) and program change make.
// Malformed files add what was read of them before the fault.
Played presets_played(const std::vector<std::string_view>& midi_files);

// The presets of an SF2 file, or nothing when it is not one we can cut.
std::optional<std::vector<PresetId>> presets_of(std::string_view sf2);

// The SF2 file with only the presets `wanted` resolves to (as the
// synthesizer falls back for one the file lacks: a drum kit to 128:0, a
// melodic preset to 0:program, then 0:0), in them and their instruments
// only the zones whose key range holds a key wanted, and the samples of
// those. Nothing when the file is malformed, uses ROM samples, or would
// keep no preset.
std::optional<std::string> cut(std::string_view sf2, const Played& wanted);

}  // namespace sf2
