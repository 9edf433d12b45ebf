// Pictures decoded before the load that reads them, each kept with the
// identity of the file it came from. The load still opens its file and takes
// the picture decoded ahead only while that file is the same file, unchanged;
// anything else it reads itself, with the errors that reading raises.
#pragma once
#include <filesystem>
#include <string>
#include <vector>

#include "rt/image.h"

namespace rt {

class DecodedAhead {
public:
    // Decodes the BMP `file` now, once; a file that cannot be read or
    // decoded is left to the load, which fails on it in its turn.
    void decode(const std::filesystem::path& file, bool packed = true);
    // The picture decoded from `file`, when the file opened now is the one
    // it came from, unchanged, in the form asked for; else null.
    Picture find(const std::filesystem::path& file, bool packed = true) const;
    void clear() { entries_.clear(); }
    bool empty() const { return entries_.empty(); }

    // What tells one state of a file from another.
    struct FileId {
        unsigned long long dev = 0, ino = 0;
        long long size = 0, mtime_ns = 0, ctime_ns = 0;
        bool operator==(const FileId&) const = default;
    };

private:
    struct Entry {
        std::string file;
        FileId id;
        bool packed;
        Picture pic;
    };
    std::vector<Entry> entries_;
};

}  // namespace rt
