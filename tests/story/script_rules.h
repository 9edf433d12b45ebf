// Rules that the bundled story's chapter files must keep, as checks that
// return readable complaints ("chapter 3 line 41: ..."); an empty list means
// the rule holds. The path walker follows every way a reader can take through
// the chapters and reports what goes wrong on any of them.
#pragma once
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace story {

using Line = std::u32string;
using Chapter = std::vector<Line>;
using Script = std::vector<Chapter>;  // index = chapter slot
using Problems = std::vector<std::string>;

constexpr int kChapters = 13;
constexpr int kGoodScore = 90;

std::u32string u32(std::string_view utf8);
std::string utf8(std::u32string_view s);

// Code page 932 to UTF-8 through iconv; nullopt when some bytes do not decode.
std::optional<std::string> cp932_to_utf8(std::string_view bytes);

// Lines of a decoded chapter file. Every line, the last one included, must end
// with CR LF; a lone CR or LF, or a missing end, is a problem.
struct SplitResult {
    Chapter lines;
    std::string problem;  // empty when the file is well formed
};
SplitResult split_crlf(std::u32string_view text);

// Chapter built from UTF-8 text with LF line ends (for sources and fixtures).
Chapter split_lf(std::string_view utf8text);

// Command words in the order the player tries them.
const std::vector<std::u32string>& command_words();
bool is_command(const Line& line);
// The command word the line starts with; empty when none matches.
std::u32string match_command(const Line& line);

bool starts_with(const Line& line, std::u32string_view prefix);
// Value of the line's last two characters when both are full-width digits.
std::optional<int> two_digits(const Line& line);

// What each line of a chapter is, from the commands that consume lines.
enum class Role { Text, Command, Argument, Option, Filler, Copy1, Copy2 };
std::vector<Role> roles(const Chapter& chapter);

// Static rules.
Problems check_commands(const Script& s);     // every command line is a known word with its argument form
Problems check_choices(const Script& s);      // choice block layout
Problems check_flags(const Script& s);        // flag blocks and flag commands
Problems check_grants(const Script& s);       // affection grants only inside choice branches, 2..13
Problems check_text_lines(const Script& s);   // kinds and length of the lines that are shown
Problems check_assets(const Script& s);       // every named picture slot, sound and piece exists
Problems check_chain(const Script& s);        // 0 -> 1 -> ... -> 11, gate, epilogue 12
Problems check_save_points(const Script& s);  // lines 0..10 of chapters 1, 3, 6, 8

// Where a walk begins: a fresh game (chapter 0, nothing read) or a game
// continued from a save (cursor 9 of a save chapter, music still playing).
struct Start {
    int chapter = 0;
    int cursor = -1;
    unsigned flags = 0;
    int affection = 0;
    bool music_playing = false;
    bool fresh = true;  // only fresh walks count for shown lines and the gate
};

struct WalkResult {
    std::set<std::string> problems;
    std::set<std::pair<int, int>> shown;  // (chapter, line) shown as text, fresh walks
    std::set<int> first_gate_scores;      // affection at the first gate, fresh walks
    std::set<std::pair<int, int>> stops;  // gates at which some walk stopped
    std::set<int> entered;                // chapters some fresh walk entered
};
WalkResult walk(const Script& s, const std::vector<Start>& starts);

// Starts for a fresh game and for every continue from the four save points.
std::vector<Start> all_starts();

}  // namespace story
