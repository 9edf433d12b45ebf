/*
 * Reads the story's chapter files into per-slot lists of decoded lines and hands them out one at a
 * time. Loading splits the raw bytes at line ends first and decodes each piece afterwards, then
 * resets the cursors that sequential reading advances. Reading and cursor setting check their
 * arguments before changing anything, so a raised error leaves the reading position as it was.
 */
#include "player/store.h"

#include <cstdio>
#include <limits>

#include "rt/error.h"
#include "rt/files.h"

namespace player {

namespace {

// The longest chapter is a few kilobytes; a file far beyond that is no chapter.
constexpr size_t kMaxChapterBytes = size_t(16) << 20;

std::string chapter_file(int slot) {
    char name[16];
    std::snprintf(name, sizeof name, "%02d.txt", slot);
    return name;
}

}  // namespace

void ScenarioStore::load(const std::filesystem::path& dir) {
    // Set before the loop because file_name() builds the names used in error messages from it.
    dir_ = dir;
    // Filled aside, so an error in any chapter leaves the old lines and cursors in place. Slots 13
    // to 15 stay empty here and so are emptied by a successful load.
    std::array<std::vector<rt::ustring>, kSlots> fresh{};
    for (int slot = 0; slot < kChapters; ++slot) {
        const std::string name = file_name(slot);
        const std::string bytes =
            rt::read_file_or_raise(dir / chapter_file(slot), kMaxChapterBytes, name, rt::ERR_FILE_ACCESS);

        // CR LF ends a line, and so does a lone CR or LF; a last line without
        // one still counts. CR and LF cannot occur inside a double-byte
        // character, so the split is safe.
        auto& lines = fresh[size_t(slot)];
        // "a\r\n\r\nb" gives "a", an empty line and "b": blank lines keep their index. A line end
        // at the very end of the file adds no further line.
        size_t start = 0;
        while (start < bytes.size()) {
            const size_t end = bytes.find_first_of("\r\n", start);
            const size_t stop = end == std::string::npos ? bytes.size() : end;
            size_t bad = 0;
            // The line number in the error below counts from 0, like the cursors.
            auto text = rt::cp932_decode(std::string_view(bytes).substr(start, stop - start), &bad);
            // The store is being filled, so no reading position belongs here.
            if (!text)
                throw rt::RuntimeError(rt::ERR_TYPE_MISMATCH, name + ", line " + std::to_string(lines.size()) +
                                                                  ": bytes that do not decode at column " +
                                                                  std::to_string(bad));
            lines.push_back(std::move(*text));
            if (end == std::string::npos) break;
            start = end + (bytes[end] == '\r' && end + 1 < bytes.size() && bytes[end + 1] == '\n' ? 2 : 1);
        }
    }
    lines_ = std::move(fresh);
    cursor_.fill(-1);
}

// The slot's cursor is not touched; reading from the top again needs set_cursor(slot, -1) as well.
void ScenarioStore::set_lines(int slot, std::vector<rt::ustring> lines) {
    if (slot < 0 || slot >= kSlots) rt::raise(rt::ERR_NO_ELEMENT, "chapter slot " + std::to_string(slot));
    lines_[size_t(slot)] = std::move(lines);
}

void ScenarioStore::ReadStr(uint8_t filen, rt::ustring& mess) {
    if (filen >= kSlots) rt::raise(rt::ERR_NO_ELEMENT, "chapter slot " + std::to_string(filen) + " does not exist");
    const int16_t cur = cursor_[filen];
    // Checked before the step, since the new index must fit the int16_t cursor.
    if (cur == std::numeric_limits<int16_t>::max()) rt::raise(rt::ERR_OVERFLOW, "read cursor beyond 32767");
    const int next = cur + 1;
    const auto& lines = lines_[filen];
    // With 3 lines and the cursor at 2, next is 3 and this raises; the cursor stays at 2 and mess
    // keeps its text.
    if (size_t(next) >= lines.size())
        rt::raise(rt::ERR_INVALID_PROPERTY, "no line " + std::to_string(next) + " to read in chapter " +
                                                std::to_string(filen) + " (" + std::to_string(lines.size()) +
                                                " lines)");
    cursor_[filen] = int16_t(next);
    mess = lines[size_t(next)];
}

void ScenarioStore::set_cursor(int slot, int value) {
    if (slot < 0 || slot >= kSlots) rt::raise(rt::ERR_NO_ELEMENT, "chapter slot " + std::to_string(slot) + " does not exist");
    if (value < std::numeric_limits<int16_t>::min() || value > std::numeric_limits<int16_t>::max())
        rt::raise(rt::ERR_OVERFLOW, "read cursor " + std::to_string(value));
    // -1 is accepted even for an empty slot. After a value of 5, ReadStr returns the line at index
    // 6.
    if (value < -1 || value >= int(lines_[size_t(slot)].size()))
        rt::raise(rt::ERR_INVALID_PROPERTY, "read cursor " + std::to_string(value) + " in chapter " +
                                                std::to_string(slot) + " (" +
                                                std::to_string(lines_[size_t(slot)].size()) + " lines)");
    cursor_[size_t(slot)] = int16_t(value);
}

int16_t ScenarioStore::cursor(int slot) const { return cursor_[size_t(slot)]; }

// Refers to the slot itself, so a later load or set_lines changes what the caller sees.
const std::vector<rt::ustring>& ScenarioStore::lines(int slot) const { return lines_[size_t(slot)]; }

std::string ScenarioStore::file_name(int slot) const {
    if (slot < 0 || slot >= kChapters) return "empty slot";
    return (dir_ / chapter_file(slot)).generic_string();
}

}  // namespace player
