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

// The file's bytes, or nullopt with the reason in `why`. The file is opened
// without blocking and checked with fstat before a byte is read.
std::optional<std::string> read_regular_file(const std::filesystem::path& p, size_t max_bytes,
                                             ReadFailure* why = nullptr);

}  // namespace rt
