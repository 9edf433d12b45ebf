// Asset paths as the story and the program write them ("kiv\back0.bmp"):
// found below the working directory by listing each folder and comparing
// names without regard to ASCII case, trailing blanks ignored. Only names
// actually listed match, so no path can reach outside the folder.
#pragma once
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace rt {

struct AssetLookup {
    std::optional<std::filesystem::path> file;  // the file, when found
    std::optional<std::filesystem::path> dir;   // its folder, when found
    std::string leaf;                           // the last component, trailing blanks removed
};

AssetLookup lookup_asset(std::string_view path, const std::filesystem::path& base = ".");
std::optional<std::filesystem::path> resolve_asset(std::string_view path, const std::filesystem::path& base = ".");

// For writing: the existing file if any, else a new file of that name in the
// found folder; raises 76 (path not found) when the folder is missing.
std::filesystem::path asset_path_for_write(std::string_view path, const std::filesystem::path& base = ".");

}  // namespace rt
