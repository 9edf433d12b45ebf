// Reading a whole file that the program did not make: only a regular file of
// a sane size is read, so a FIFO, a device or a huge file cannot hang the UI
// thread or exhaust memory.
#pragma once
#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>

namespace rt {

enum class ReadFailure { None, NotFound, Denied, NotRegular, TooLarge, IoError };

// Whether a symbolic link as the last component is followed. Refuse makes a
// link read as NotRegular.
enum class Links { Follow, Refuse };

// The file's bytes, or nullopt with the reason in `why`. The file is opened
// without blocking and checked with fstat before a byte is read.
std::optional<std::string> read_regular_file(const std::filesystem::path& p, size_t max_bytes,
                                             ReadFailure* why = nullptr, Links links = Links::Follow);

// The same, with a failure raised as the classic error naming `where`:
// 53 for a missing file, 70 when permission is denied, and `unreadable` for
// anything that is no regular file of at most max_bytes, or fails to read.
std::string read_file_or_raise(const std::filesystem::path& p, size_t max_bytes, const std::string& where,
                               int unreadable, Links links = Links::Follow);

}  // namespace rt
