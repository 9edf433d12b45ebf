#include "rt/assets.h"

#include <system_error>
#include <vector>

#include "rt/error.h"

namespace fs = std::filesystem;

namespace rt {

namespace {

constexpr std::string_view kAssetFolder = "kiv";

std::string trim_right(std::string_view s) {
    size_t n = s.size();
    while (n > 0 && s[n - 1] == ' ') --n;
    return std::string(s.substr(0, n));
}

// Folds A to Z only; other bytes, including those of non-ASCII names, must be identical.
bool same_name(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        char x = a[i], y = b[i];
        if (x >= 'A' && x <= 'Z') x = char(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z') y = char(y - 'A' + 'a');
        if (x != y) return false;
    }
    return true;
}

// What a listed entry of the asset folder stands for: the regular file it
// is, or the one a link leads to when that lies directly in the folder too.
// Folders, devices, FIFOs and links that lead anywhere else stand for nothing.
std::optional<fs::path> usable_file(const fs::directory_entry& e, const fs::path& real_dir) {
    std::error_code ec;
    const fs::file_status st = e.symlink_status(ec);
    if (ec) return std::nullopt;
    if (fs::is_regular_file(st)) return e.path();
    if (!fs::is_symlink(st)) return std::nullopt;
    const fs::path target = fs::canonical(e.path(), ec);
    if (ec || target.parent_path() != real_dir || !fs::is_regular_file(fs::symlink_status(target, ec)))
        return std::nullopt;
    return target;
}

// The asset folder in `base`: a folder (or a link to one) named like `name`.
std::optional<fs::path> find_folder(const fs::path& base, std::string_view name) {
    std::error_code ec;
    fs::directory_iterator it(base, ec), end;
    if (ec) return std::nullopt;
    std::optional<fs::path> folded;
    for (; it != end; it.increment(ec)) {
        if (ec) break;
        if (!it->is_directory(ec)) continue;
        const std::string listed = it->path().filename().string();
        if (listed == name) return it->path();  // exact match first
        if (!folded && same_name(trim_right(listed), name)) folded = it->path();
    }
    return folded;
}

// The file of the asset folder `dir` whose listed name matches `name`.
std::optional<fs::path> find_file(const fs::path& dir, std::string_view name) {
    std::error_code ec;
    const fs::path real_dir = fs::canonical(dir, ec);
    if (ec) return std::nullopt;
    fs::directory_iterator it(dir, ec), end;
    if (ec) return std::nullopt;
    std::optional<fs::path> folded;
    for (; it != end; it.increment(ec)) {
        if (ec) break;
        const std::string listed = it->path().filename().string();
        const bool exact = listed == name;
        if (!exact && (folded || !same_name(trim_right(listed), name))) continue;
        auto file = usable_file(*it, real_dir);
        if (!file) continue;
        if (exact) return file;
        folded = file;
    }
    return folded;
}

// Empty components are kept: "a\\\\b" with two separators gives "a", "", "b", which the lookup
// then refuses, as it does a leading separator.
std::vector<std::string> split(std::string_view path) {
    std::vector<std::string> parts;
    size_t start = 0;
    for (size_t i = 0; i <= path.size(); ++i) {
        if (i == path.size() || path[i] == '\\' || path[i] == '/') {
            parts.emplace_back(path.substr(start, i - start));
            start = i + 1;
        }
    }
    return parts;
}

}  // namespace

AssetLookup lookup_asset(std::string_view path, const fs::path& base) {
    AssetLookup out;
    // The folder and a file name, nothing more: no asset lies deeper.
    std::vector<std::string> parts = split(path);
    if (parts.size() != 2 || !same_name(trim_right(parts[0]), kAssetFolder)) return out;
    auto dir = find_folder(base, kAssetFolder);
    if (!dir) return out;
    out.dir = *dir;
    out.leaf = trim_right(parts[1]);
    if (out.leaf.empty() || out.leaf == "." || out.leaf == "..") return out;
    out.file = find_file(*dir, out.leaf);
    return out;
}

std::optional<fs::path> resolve_asset(std::string_view path, const fs::path& base) {
    return lookup_asset(path, base).file;
}

fs::path asset_path_for_write(std::string_view path, const fs::path& base) {
    AssetLookup l = lookup_asset(path, base);
    if (l.file) return *l.file;
    if (!l.dir || l.leaf.empty() || l.leaf == "." || l.leaf == "..") raise(ERR_PATH_NOT_FOUND, std::string(path));
    // A new file takes the caller's spelling of the leaf, while the folder part keeps the spelling
    // found on disk.
    return *l.dir / l.leaf;
}

}  // namespace rt
