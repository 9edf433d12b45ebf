/*
 * Resolves a story path one component at a time against real folder listings, starting at the base
 * folder. lookup_asset() does the walk and reports how far it got; the two public helpers below it
 * turn that into a path for reading or for writing.
 */
#include "rt/assets.h"

#include <system_error>
#include <vector>

#include "rt/error.h"

namespace fs = std::filesystem;

namespace rt {

namespace {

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

// The entry of `dir` whose listed name matches, or nothing.
std::optional<fs::path> find_entry(const fs::path& dir, std::string_view name, bool want_dir) {
    std::error_code ec;
    fs::directory_iterator it(dir, ec), end;
    if (ec) return std::nullopt;
    std::optional<fs::path> folded;
    for (; it != end; it.increment(ec)) {
        if (ec) break;
        std::string listed = it->path().filename().string();
        std::string listed_trim = trim_right(listed);
        bool is_dir = it->is_directory(ec);
        if (is_dir != want_dir) continue;
        // An exact spelling wins wherever it is listed; otherwise the first match that differs in
        // case or trailing blanks is returned.
        if (listed == name) return it->path();  // exact match first
        if (!folded && same_name(listed_trim, name)) folded = it->path();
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
    std::vector<std::string> parts = split(path);
    if (parts.empty()) return out;
    fs::path dir = base;
    for (size_t i = 0; i + 1 < parts.size(); ++i) {
        std::string name = trim_right(parts[i]);
        if (name.empty() || name == "." || name == "..") return out;
        auto found = find_entry(dir, name, true);
        if (!found) return out;
        dir = *found;
    }
    // Set before the leaf is examined, so a caller can tell a missing file (dir set) from a
    // missing folder (dir empty).
    out.dir = dir;
    out.leaf = trim_right(parts.back());
    if (out.leaf.empty() || out.leaf == "." || out.leaf == "..") return out;
    out.file = find_entry(dir, out.leaf, false);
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
