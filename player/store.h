// The scenario store: one list of script lines per chapter slot, each with
// its own read cursor (the index of the line read last, -1 before the first).
#pragma once
#include <array>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "rt/text.h"

namespace player {

class ScenarioStore {
public:
    static constexpr int kSlots = 16;
    static constexpr int kChapters = 13;  // slots 0..12 hold the story

    // Fills slots 0..12 from dir/00.txt .. dir/12.txt (code page 932, CR LF;
    // a lone CR or LF ends a line too); every cursor back to -1. A missing
    // file raises 53, an unreadable one 70 or 75 (no regular file of a sane
    // size), bytes that do not decode 13; each names the file.
    void load(const std::filesystem::path& dir);
    // Tests: put lines straight into a slot.
    void set_lines(int slot, std::vector<rt::ustring> lines);

    // Moves slot `filen`'s cursor one line on and hands back that line.
    void ReadStr(uint8_t filen, rt::ustring& mess);
    // Writes a cursor directly (-1 or the index of an existing line).
    void set_cursor(int slot, int value);
    int16_t cursor(int slot) const;
    const std::vector<rt::ustring>& lines(int slot) const;
    std::string file_name(int slot) const;

private:
    std::array<std::vector<rt::ustring>, kSlots> lines_{};
    std::array<int16_t, kSlots> cursor_{-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1};
    std::filesystem::path dir_;
};

}  // namespace player
