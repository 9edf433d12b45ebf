// Asset paths as the story and the program write them ("kiv\back0.bmp"):
// the folder kiv of the working directory and a file name in it, found by
// listing the folder and comparing names without regard to ASCII case,
// trailing blanks ignored. A name stands only for a regular file directly in
// kiv, or a link to one; no path reaches a subfolder, another folder, or
// through a link anywhere outside kiv.
#pragma once
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace rt {

struct AssetLookup {
    std::optional<std::filesystem::path> file;  // the file, when found (a link's target)
    std::optional<std::filesystem::path> dir;   // its folder, when found
    std::string leaf;                           // the last component, trailing blanks removed
};

AssetLookup lookup_asset(std::string_view path, const std::filesystem::path& base = ".");
std::optional<std::filesystem::path> resolve_asset(std::string_view path, const std::filesystem::path& base = ".");

// For writing: the existing file if any, else a new file of that name in the
// found folder; raises 76 (path not found) when the folder is missing.
std::filesystem::path asset_path_for_write(std::string_view path, const std::filesystem::path& base = ".");

}  // namespace rt
