// The bundled story's own pictures, sounds and music, made by code with
// fixed seeds, and the writer that puts them into the asset folder.
#pragma once
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "art/art.h"

namespace art::story {

// ---- pictures ---------------------------------------------------------------

// Character pictures, 200 x 350: "ayuki", "usagi", "dami", "ayuki2".."ayuki6",
// "usagi2". ayuki2..ayuki6 share one silhouette (they share one mask file).
Cutout character(std::string_view name);
// Effect overlays pes0..pes7 (snow, sparkle, gift, steam, heart, ...).
Cutout effect(int k);
// Monsters 0..5, 128 x 128, opaque on a dark ground.
Image monster(int k);
// Backgrounds, 500 x 350, for the filled slots 0, 1, 3..19, 21..28.
Image background(int k);
// Pan pictures: 0 and 1 wide (900 x 350), 2 tall (500 x 700).
Image pan(int k);
// The dark slide's veil, 500 x 350.
Cutout dark_veil();
// The date plate is art::shared::date_plate.
// Message-window skins, 500 x 130: 1 = messmap, 2..4 = messmap2..messmap4.
Image skin(int k);

// ---- sounds and music -------------------------------------------------------

struct Sound {
    int rate = 22050;
    std::vector<float> samples;  // -1..1
};
// Every sound by its file stem ("y", "icons", "bang2", ...).
Sound sound(std::string_view name);
// Every piece by its file stem ("1".."14", "ending", "end2"): a format 1 SMF.
std::vector<uint8_t> music(std::string_view name);

// ---- the asset folder -------------------------------------------------------

struct AssetFile {
    std::string name;  // file name in the folder, lower case
    std::function<std::vector<uint8_t>()> make;
};
// Every file of the folder but the save file.
const std::vector<AssetFile>& catalogue();

// The erased save file.
extern const std::string kErasedSave;

struct Report {
    int written = 0;
    int kept = 0;        // already up to date
    bool save_written = false;
};
// Writes every asset into dir (created if need be). Files already written by
// this version of the generator are kept unless `force`. The save file is
// written, in its erased form, only when it does not exist.
Report generate(const std::filesystem::path& dir, bool force = false);

}  // namespace art::story
