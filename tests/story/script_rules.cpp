/*
 * Turns chapter text into lines of code points, checks those lines against the story's fixed
 * layout, and then walks the paths a reader can take. Command words at the start of a line drive
 * everything: roles() and blocks_of() work out what the neighbouring lines mean, and the check
 * functions build on that to return lists of problems. The checks share no mutable state and can
 * run in any order, some leaving a fault to another so that it is not reported twice. The walker
 * ignores those results and reads the lines itself, forking at choices and carrying flags,
 * affection, figures and music in a State. A change to a command's arguments therefore has to be
 * made in roles(), the checks and Walker::advance alike.
 */
#include "script_rules.h"

#include <iconv.h>

#include <algorithm>
#include <cctype>
#include <functional>
#include <map>
#include <unordered_set>

namespace story {

// ---------------------------------------------------------------- text

std::u32string u32(std::string_view s) {
    // Expects well-formed UTF-8 and does not validate it. The lead byte fixes the length and each
    // following byte adds six bits: E3 80 80 starts as 3, becomes 0xC0, then 0x3000, the
    // ideographic space.
    std::u32string out;
    for (size_t i = 0; i < s.size();) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        int n = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : 4;
        char32_t cp = n == 1 ? c : n == 2 ? (c & 0x1F) : n == 3 ? (c & 0x0F) : (c & 0x07);
        // The size test keeps a sequence cut off by the end of the input from reading past it; the
        // bits gathered so far become the code point.
        for (int k = 1; k < n && i + k < s.size(); ++k) cp = (cp << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
        out.push_back(cp);
        i += n;
    }
    return out;
}

// Inverse of u32() for valid code points; the thresholds pick the shortest encoding, so most of
// the kana and full-width signs used here take three bytes each.
std::string utf8(std::u32string_view s) {
    std::string out;
    for (char32_t c : s) {
        if (c < 0x80) {
            out.push_back(static_cast<char>(c));
        } else if (c < 0x800) {
            out.push_back(static_cast<char>(0xC0 | (c >> 6)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        } else if (c < 0x10000) {
            out.push_back(static_cast<char>(0xE0 | (c >> 12)));
            out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        } else {
            out.push_back(static_cast<char>(0xF0 | (c >> 18)));
            out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        }
    }
    return out;
}

// Strict conversion: an unavailable converter, an invalid sequence or a character cut off at the
// end gives nullopt, never a partial string. Empty input gives an empty string.
std::optional<std::string> cp932_to_utf8(std::string_view bytes) {
    iconv_t cd = iconv_open("UTF-8", "CP932");
    if (cd == reinterpret_cast<iconv_t>(-1)) return std::nullopt;
    std::string in(bytes);
    // Three output bytes for each input byte is the worst case, reached by single-byte half-width
    // katakana, so one iconv call is enough and no growing loop is needed.
    std::string out(in.size() * 3 + 16, '\0');
    char* ip = in.data();
    size_t il = in.size();
    char* op = out.data();
    size_t ol = out.size();
    size_t r = iconv(cd, &ip, &il, &op, &ol);
    bool ok = r != static_cast<size_t>(-1) && il == 0;
    // The call with null input flushes any pending conversion state into the output. It must come
    // before the resize, which relies on the final value of ol.
    if (ok) ok = iconv(cd, nullptr, nullptr, &op, &ol) != static_cast<size_t>(-1);
    iconv_close(cd);
    if (!ok) return std::nullopt;
    out.resize(out.size() - ol);
    return out;
}

// Splits on CR LF only and records just the first fault, while still returning every line so the
// caller can go on. Line numbers count from 0, as they do in where().
SplitResult split_crlf(std::u32string_view t) {
    SplitResult r;
    Line cur;
    for (size_t i = 0; i < t.size(); ++i) {
        if (t[i] == U'\r' && i + 1 < t.size() && t[i + 1] == U'\n') {
            r.lines.push_back(cur);
            cur.clear();
            ++i;
        } else if (t[i] == U'\r' || t[i] == U'\n') {
            if (r.problem.empty())
                r.problem = "line " + std::to_string(r.lines.size()) + " has a lone " + (t[i] == U'\r' ? "CR" : "LF");
            // A lone CR or LF stays in the line as an ordinary character, so the split loses
            // nothing. In CR CR LF the first CR is the lone one and the other two end the line.
            cur.push_back(t[i]);
        } else {
            cur.push_back(t[i]);
        }
    }
    if (!cur.empty()) {
        if (r.problem.empty()) r.problem = "the last line has no CR LF";
        r.lines.push_back(cur);
    }
    return r;
}

// A final LF ends the last line and does not start an empty one: "a\n" gives one line, "a\n\n"
// gives two. A CR is kept as part of its line.
Chapter split_lf(std::string_view text) {
    Chapter c;
    std::u32string t = u32(text);
    Line cur;
    for (char32_t ch : t) {
        if (ch == U'\n') {
            c.push_back(cur);
            cur.clear();
        } else {
            cur.push_back(ch);
        }
    }
    if (!cur.empty()) c.push_back(cur);
    return c;
}

// ---------------------------------------------------------------- commands

namespace {

// The prefix that makes a line a command. None of the words below is a prefix of another, so
// match_command() can take the first hit; a new word must keep that true.
const std::u32string kMark = U"＿＿＿";
const std::u32string W_L = U"＿＿＿ひょうじＬ";
const std::u32string W_R = U"＿＿＿ひょうじＲ";
const std::u32string W_D = U"＿＿＿ひょうじＤ";
const std::u32string W_K = U"＿＿＿ひょうじＫ";
const std::u32string W_B = U"＿＿＿ひょうじＢ";
const std::u32string W_ERASE = U"＿＿＿はいけい";
const std::u32string W_BATTLE = U"＿＿＿せんとうＢ";
const std::u32string W_CHOICE = U"＿＿＿せんたくＳ";
const std::u32string W_END = U"＿＿＿せんたくおわり";
const std::u32string W_END1 = U"＿＿＿せんたく１おわり";
const std::u32string W_SHAKE = U"＿＿＿ぐらぐら";
const std::u32string W_SAVE = U"＿＿＿ほぞんん";
const std::u32string W_MUSIC = U"＿＿＿おんがく";
const std::u32string W_STOP = U"＿＿＿おときり";
const std::u32string W_FLAG = U"＿＿＿ふふらぐ";
const std::u32string W_SOUND = U"＿＿＿うえいぶ";
const std::u32string W_SHOW = U"＿＿＿えをだす";
const std::u32string W_REVEAL = U"＿＿＿まじわる";
const std::u32string W_GRANT = U"＿＿＿こうかん";
const std::u32string W_DATE = U"＿＿＿せつめい";
const std::u32string W_PANH = U"＿＿＿みわたす";
const std::u32string W_PANV = U"＿＿＿みあげる";
const std::u32string W_FILE = U"＿＿＿ふぁいる";
const std::u32string W_GATE = U"＿＿＿さいごに";
const std::u32string W_SCORE = U"＿＿＿かいとう";
const std::u32string W_FAKE = U"＿＿＿うそつく";
// The whole line, not just a word: both check_flags() and the walker's skip compare it exactly.
const std::u32string kFlagEnd = U"＿＿＿ふふらぐＥ０";

std::string where(int ch, int line) {
    return "chapter " + std::to_string(ch) + " line " + std::to_string(line);
}

bool fw_digit(char32_t c) { return c >= U'０' && c <= U'９'; }

// A flag digit as the player reads it: full-width or ASCII.
std::optional<int> flag_digit(char32_t c) {
    if (fw_digit(c)) return static_cast<int>(c - U'０');
    if (c >= U'0' && c <= U'9') return static_cast<int>(c - U'0');
    return std::nullopt;
}

// Accepts one to six ASCII digits, so the value stays at or below 999999 and cannot overflow.
// Signs, blanks and full-width digits give nullopt, while leading zeros are accepted.
std::optional<int> ascii_number(const Line& l) {
    if (l.empty() || l.size() > 6) return std::nullopt;
    int v = 0;
    for (char32_t c : l) {
        if (c < U'0' || c > U'9') return std::nullopt;
        v = v * 10 + static_cast<int>(c - U'0');
    }
    return v;
}

// Asset names compare without regard to case or trailing blanks.
std::string asset_key(const Line& l) {
    // Used only for comparing. Reports and the used sets keep the listed spelling.
    std::string s = utf8(l);
    while (!s.empty() && s.back() == ' ') s.pop_back();
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}

std::vector<std::string> music_names() {
    std::vector<std::string> v;
    for (int i = 1; i <= 14; ++i) v.push_back("kiv\\" + std::to_string(i) + ".mid");
    v.push_back("kiv\\ending.mid");
    v.push_back("kiv\\end2.mid");
    return v;
}

std::vector<std::string> sound_names() {
    std::vector<std::string> v;
    for (const char* n : {"Bang", "Bang2", "bangl", "buu", "gasagasa", "moe", "monster", "nami", "nami1", "pen",
                          "pinpon", "tiin"})
        v.push_back(std::string("kiv\\") + n + ".wav");
    return v;
}

bool in(const std::set<int>& s, int v) { return s.count(v) != 0; }

// The slots that hold a picture; 2 and 20 are left out, so showing either is reported.
// check_assets() also reads each of these sets the other way round and expects every member to be
// used.
const std::set<int> kBackgrounds = [] {
    std::set<int> s{0, 1};
    for (int i = 3; i <= 19; ++i) s.insert(i);
    for (int i = 21; i <= 28; ++i) s.insert(i);
    return s;
}();
const std::set<int> kLeftChars{0, 1, 8};
const std::set<int> kRightChars{0, 1, 3, 4, 5, 6, 7};
const std::set<int> kEffects{0, 1, 2, 3, 4, 5, 6, 7};
const std::set<int> kMonsters{0, 1, 2, 3, 4, 5};

// One choice block: the line numbers of its parts, when its layout holds.
struct Block {
    int start;  // "＿＿＿せんたくＳ"
    int end1;   // "＿＿＿せんたく１おわり"
    int end;    // "＿＿＿せんたくおわり"
};

// Matches the prefix shared by the start and both ends, so a misspelt choice line also stops the
// branch scans in blocks_of().
bool is_choice_marker(const Line& l) { return starts_with(l, U"＿＿＿せんたく"); }

// Finds the choice blocks of a chapter; layout faults go to `problems`.
std::vector<Block> blocks_of(const Chapter& c, int ch, Problems* problems) {
    // With a null `problems` the same scan runs silently, which lets other checks ask for the
    // blocks without reporting layout faults again.
    std::vector<Block> out;
    auto complain = [&](int line, const std::string& what) {
        if (problems) problems->push_back(where(ch, line) + ": " + what);
    };
    const int n = static_cast<int>(c.size());
    for (int k = 0; k < n; ++k) {
        // A complete block moves k past both its ends, so an end met here is either stray or left
        // over from a block that was given up below.
        if (match_command(c[k]) == W_END1 || match_command(c[k]) == W_END) {
            bool owned = std::any_of(out.begin(), out.end(), [&](const Block& b) { return b.end1 == k || b.end == k; });
            if (!owned) complain(k, "choice end outside any choice block");
        }
        if (c[k] != W_CHOICE) continue;
        // The marker needs four more lines: two options, the filler and option 1's copy. Later
        // indexing up to k + 4 depends on this test.
        if (k + 4 >= n) {
            complain(k, "choice block cut off by the chapter's end");
            continue;
        }
        const Line& opt1 = c[k + 1];
        const Line& opt2 = c[k + 2];
        for (int o : {k + 1, k + 2}) {
            if (c[o].size() < 2 || c[o][0] != U'　') {
                complain(o, "an option line must begin with an ideographic space and say something");
            }
        }
        if (!c[k + 3].empty()) {
            complain(k + 3, "the line after the options must be the empty filler");
        }
        if (c[k + 4] != opt1) {
            complain(k + 4, "option 1's copy differs from option 1's text");
        }
        // Branches do not nest: the first choice line of any kind after the copy has to be option
        // 1's end. Otherwise the block is dropped and scanning resumes at k + 1, so its remaining
        // ends are reported too.
        int j = k + 5;
        while (j < n && !is_choice_marker(c[j])) ++j;
        if (j >= n || c[j] != W_END1) {
            complain(j < n ? j : k, j < n ? "option 1's branch must end with ＿＿＿せんたく１おわり before any other choice line"
                                          : "option 1's branch never ends");
            continue;
        }
        // Option 2 is reached by searching forward for the first line equal to its text, so an
        // earlier match would land inside option 1's part. Two identical options are caught here
        // as well, at k + 4 when option 1's copy is right.
        for (int p = k + 3; p <= j; ++p)
            if (c[p] == opt2) {
                complain(p, "option 2's text occurs before its copy, so option 2 would stop here");
            }
        if (j + 1 >= n || c[j + 1] != opt2) {
            complain(j + 1, "the line after ＿＿＿せんたく１おわり must be option 2's copy, exactly equal to its text");
        }
        // Starts on option 2's copy itself, so a choice line standing in the copy's place ends the
        // scan at once and fails the test below.
        int m = j + 1;
        while (m < n && !is_choice_marker(c[m])) ++m;
        if (m >= n || c[m] != W_END) {
            complain(m < n ? m : k, "option 2's branch must end with ＿＿＿せんたくおわり");
            continue;
        }
        // A faulty block is kept, so later rules still see its branches.
        out.push_back({k, j, m});
        // The loop's own increment then resumes on the line after the block.
        k = m;
    }
    return out;
}

bool inside_branch(const std::vector<Block>& bs, int line) {
    for (const Block& b : bs)
        if ((line > b.start + 4 && line < b.end1) || (line > b.end1 + 1 && line < b.end)) return true;
    return false;
}

}  // namespace

// The order matters only for reports. check_commands() looks each word up with forms.at(), which
// throws for a word without an entry, so additions have to be made in both places.
const std::vector<std::u32string>& command_words() {
    static const std::vector<std::u32string> words{
        W_L,     W_R,     W_D,    W_K,     W_B,     W_ERASE, W_BATTLE, W_CHOICE, W_END,
        W_END1,  W_SHAKE, W_SAVE, W_MUSIC, W_STOP,  W_FLAG,  W_SOUND,  W_SHOW,   W_REVEAL,
        W_GRANT, W_DATE,  W_PANH, W_PANV,  W_FILE,  W_GATE,  W_SCORE,  W_FAKE};
    return words;
}

bool starts_with(const Line& line, std::u32string_view p) {
    return line.size() >= p.size() && std::u32string_view(line).substr(0, p.size()) == p;
}

// The mark alone is enough: a line with the mark but an unknown word is still a command, and
// match_command() returns an empty string for it.
bool is_command(const Line& line) { return starts_with(line, kMark); }

std::u32string match_command(const Line& line) {
    for (const auto& w : command_words())
        if (starts_with(line, w)) return w;
    return {};
}

// Reads the last two characters whatever comes before them, so the caller must know that the word
// takes a number. A line ending in ２６ gives 2 * 10 + 6 = 26; ASCII digits give nullopt.
std::optional<int> two_digits(const Line& line) {
    if (line.size() < 2) return std::nullopt;
    char32_t a = line[line.size() - 2], b = line[line.size() - 1];
    if (!fw_digit(a) || !fw_digit(b)) return std::nullopt;
    return static_cast<int>((a - U'０') * 10 + (b - U'０'));
}

// One forward pass in which each command claims the lines after it by position, without looking at
// their content. Lines nobody claims stay Text, including the inside of branches.
std::vector<Role> roles(const Chapter& c) {
    const int n = static_cast<int>(c.size());
    std::vector<Role> r(n, Role::Text);
    // Ignores positions past the end, so a command near the chapter's last line can claim lines
    // that do not exist.
    auto set = [&](int i, Role role) {
        if (i < n) r[i] = role;
    };
    for (int i = 0; i < n;) {
        if (!is_command(c[i])) {
            ++i;
            continue;
        }
        // An unknown word falls through to the last branch and claims nothing, so one typo does
        // not shift the roles of the lines after it except where an argument was expected.
        r[i] = Role::Command;
        std::u32string w = match_command(c[i]);
        if (w == W_MUSIC || w == W_SOUND || w == W_FILE) {
            set(i + 1, Role::Argument);
            i += 2;
        } else if (w == W_K) {
            set(i + 1, Role::Argument);
            set(i + 2, Role::Argument);
            i += 3;
        } else if (w == W_CHOICE) {
            set(i + 1, Role::Option);
            set(i + 2, Role::Option);
            set(i + 3, Role::Filler);
            set(i + 4, Role::Copy1);
            i += 5;
        } else if (w == W_END1) {
            set(i + 1, Role::Copy2);
            i += 2;
        } else {
            ++i;
        }
    }
    return r;
}

// ---------------------------------------------------------------- static rules

Problems check_commands(const Script& s) {
    // Checks each command line alone, then the script as a whole for words that never occur.
    // Because of that second part, running it on a few chapters reports the words they lack.
    Problems p;
    std::set<std::u32string> used;
    // Argument forms: what may follow each word on its line.
    enum Form { Nothing, TwoDigits, Side, FlagArg, Date };
    const std::map<std::u32string, Form> forms{
        {W_L, TwoDigits},      {W_R, TwoDigits},     {W_D, TwoDigits},     {W_K, TwoDigits},   {W_B, TwoDigits},
        {W_ERASE, Side},       {W_BATTLE, TwoDigits}, {W_CHOICE, Nothing},  {W_END, Nothing},   {W_END1, Nothing},
        {W_SHAKE, Nothing},    {W_SAVE, Nothing},    {W_MUSIC, Nothing},   {W_STOP, Nothing},  {W_FLAG, FlagArg},
        {W_SOUND, Nothing},    {W_SHOW, TwoDigits},  {W_REVEAL, TwoDigits}, {W_GRANT, TwoDigits}, {W_DATE, Date},
        {W_PANH, TwoDigits},   {W_PANV, TwoDigits},  {W_FILE, Nothing},    {W_GATE, Nothing},  {W_SCORE, Nothing},
        {W_FAKE, Nothing}};
    for (int ch = 0; ch < static_cast<int>(s.size()); ++ch) {
        const Chapter& c = s[ch];
        std::vector<Role> r = roles(c);
        for (int i = 0; i < static_cast<int>(c.size()); ++i) {
            // Argument, option and copy lines are skipped even if they begin with the mark, since
            // the command before them has claimed them.
            if (r[i] != Role::Command) continue;
            const Line& l = c[i];
            std::u32string w = match_command(l);
            if (w.empty()) {
                p.push_back(where(ch, i) + ": no command word matches \"" + utf8(l) + "\"");
                continue;
            }
            // Counted before the argument is judged, so a malformed use does not also produce a
            // "never used" report.
            used.insert(w);
            std::u32string rest = l.substr(w.size());
            bool ok = true;
            switch (forms.at(w)) {
                case Nothing: ok = rest.empty(); break;
                case TwoDigits: ok = rest.size() == 2 && fw_digit(rest[0]) && fw_digit(rest[1]); break;
                case Side: ok = rest == U"Ｌ" || rest == U"Ｒ"; break;
                case FlagArg:
                    // Narrower than flag_digit(): an ASCII digit is reported here although
                    // check_flags() and the walker read it as a number.
                    ok = rest.size() == 2 && (rest[0] == U'Ｕ' || rest[0] == U'Ｃ' || rest[0] == U'Ｅ') && fw_digit(rest[1]);
                    break;
                case Date:
                    // Tests the shape only, six characters such as ０７月２０日; the values of month and
                    // day are not looked at.
                    ok = rest.size() == 6 && fw_digit(rest[0]) && fw_digit(rest[1]) && rest[2] == U'月' &&
                         fw_digit(rest[3]) && fw_digit(rest[4]) && rest[5] == U'日';
                    break;
            }
            if (!ok) p.push_back(where(ch, i) + ": bad argument in \"" + utf8(l) + "\"");
            if (w == W_FILE && (i + 1 >= static_cast<int>(c.size()) || !ascii_number(c[i + 1])))
                p.push_back(where(ch, i + 1) + ": a chapter switch needs an ASCII chapter number after it");
        }
    }
    for (const auto& w : command_words())
        if (!used.count(w)) p.push_back("command word \"" + utf8(w) + "\" is never used");
    return p;
}

// blocks_of() reports the layout into the same list, so this loop adds only what it does not
// cover. A filler line with text in it is reported there, not here.
Problems check_choices(const Script& s) {
    Problems p;
    for (int ch = 0; ch < static_cast<int>(s.size()); ++ch) {
        const Chapter& c = s[ch];
        std::vector<Block> bs = blocks_of(c, ch, &p);
        std::vector<Role> r = roles(c);
        for (int i = 0; i < static_cast<int>(c.size()); ++i) {
            if (c[i].empty() && r[i] != Role::Filler)
                p.push_back(where(ch, i) + ": an empty line outside a choice block's filler");
            // The count includes the leading ideographic space, leaving twelve characters for the
            // words.
            if (r[i] == Role::Option && c[i].size() > 13)
                p.push_back(where(ch, i) + ": option text too wide for the choice box (13 characters at most)");
        }
    }
    return p;
}

// Follows flag blocks in line order and compares the flags set with the flags tested across all
// chapters. The order of setting and testing is not checked, only that both occur somewhere.
Problems check_flags(const Script& s) {
    Problems p;
    std::set<int> set_somewhere, tested;
    for (int ch = 0; ch < static_cast<int>(s.size()); ++ch) {
        const Chapter& c = s[ch];
        std::vector<Block> bs = blocks_of(c, ch, nullptr);
        const int n = static_cast<int>(c.size());
        // Line of the flag block now open, or -1. One value is enough because blocks may not nest.
        int open = -1;
        for (int i = 0; i < n; ++i) {
            const Line& l = c[i];
            if (!starts_with(l, W_FLAG)) {
                // When a test fails, the walker skips straight to the end line without
                // interpreting choices, so a choice overlapping the flag block would be cut in
                // half.
                if (open >= 0 && is_choice_marker(l))
                    p.push_back(where(ch, i) + ": a choice line inside the flag block opened at line " +
                                std::to_string(open));
                continue;
            }
            char32_t letter = l.size() >= 2 ? l[l.size() - 2] : 0;
            std::optional<int> d = l.empty() ? std::nullopt : flag_digit(l.back());
            // The exact end is tested before its prefix. A line such as ＿＿＿ふふらぐＥ１ then gets its
            // own message and leaves the block open, since the skip would run past it too.
            if (l == kFlagEnd) {
                if (open < 0) p.push_back(where(ch, i) + ": flag block end with no block open");
                open = -1;
            } else if (starts_with(l, U"＿＿＿ふふらぐＥ")) {
                p.push_back(where(ch, i) + ": a flag block end must be exactly ＿＿＿ふふらぐＥ０");
            } else if (letter == U'Ｃ' && d) {
                if (open >= 0) p.push_back(where(ch, i) + ": flag block opened inside another");
                if (inside_branch(bs, i)) p.push_back(where(ch, i) + ": flag block inside a choice branch");
                // Set even after a nesting fault, so the newest block is the one later messages
                // name.
                open = i;
                tested.insert(*d);
            } else if (letter == U'Ｕ' && d) {
                if (!inside_branch(bs, i)) p.push_back(where(ch, i) + ": a flag is set outside a choice branch");
                set_somewhere.insert(*d);
            } else {
                p.push_back(where(ch, i) + ": flag command with no Ｕ, Ｃ or Ｅ and digit");
            }
        }
        if (open >= 0) p.push_back(where(ch, open) + ": flag block never closed by ＿＿＿ふふらぐＥ０");
    }
    for (int f : tested)
        if (!set_somewhere.count(f)) p.push_back("flag " + std::to_string(f) + " is tested but never set");
    for (int f : set_somewhere)
        if (!tested.count(f)) p.push_back("flag " + std::to_string(f) + " is set but never tested");
    return p;
}

// Grants are only allowed where the reader has chosen something. A grant whose last two characters
// are not full-width digits fails the range test as well.
Problems check_grants(const Script& s) {
    Problems p;
    for (int ch = 0; ch < static_cast<int>(s.size()); ++ch) {
        const Chapter& c = s[ch];
        std::vector<Block> bs = blocks_of(c, ch, nullptr);
        for (int i = 0; i < static_cast<int>(c.size()); ++i) {
            if (match_command(c[i]) != W_GRANT) continue;
            if (!inside_branch(bs, i)) p.push_back(where(ch, i) + ": affection granted outside a choice branch");
            std::optional<int> v = two_digits(c[i]);
            if (!v || *v < 2 || *v > 13) p.push_back(where(ch, i) + ": a grant must be 2 to 13");
        }
    }
    return p;
}

// Only lines that roles() leaves as Text are looked at. The tests are independent apart from the
// speaker and pause forms, so one line can give several problems.
Problems check_text_lines(const Script& s) {
    Problems p;
    for (int ch = 0; ch < static_cast<int>(s.size()); ++ch) {
        const Chapter& c = s[ch];
        std::vector<Role> r = roles(c);
        for (int i = 0; i < static_cast<int>(c.size()); ++i) {
            if (r[i] != Role::Text) continue;
            const Line& l = c[i];
            auto bad = [&](const std::string& what) { p.push_back(where(ch, i) + ": " + what + ": " + utf8(l)); };
            if (l.empty()) continue;  // reported with the choice rules
            // Counts code points, not pixels, and therefore needs no font.
            if (l.size() > 60) bad("longer than the message window's three rows");
            // A proper command begins with three full-width marks, so a line with only one or two,
            // or with ASCII underscores, ends up as text and would be shown.
            if (l[0] == U'＿' || l[0] == U'_') bad("looks like a mistyped command");
            if (l.find(U"kiv\\") != Line::npos) bad("an asset path shown as text");
            if (l[0] == U'＜') {
                // A name needs at least one character: ＜＞ puts the closing bracket at index 1 and
                // fails, ＜Ａ＞あ has it at 2 with a word after it and passes.
                size_t close = l.find(U'＞');
                if (close == Line::npos || close < 2 || close + 1 >= l.size()) bad("speaker line without name or words");
            } else if (l[0] == U'・') {
                bool dots = std::all_of(l.begin(), l.end(), [](char32_t x) { return x == U'・'; });
                if (!dots || l.size() < 2 || l.size() > 25) bad("a pause line is 2 to 25 \"・\" and nothing else");
            }
        }
    }
    return p;
}

// Works in both directions: each picture or sound a command names has to exist, and each one that
// exists has to be named somewhere in the script.
Problems check_assets(const Script& s) {
    Problems p;
    const std::vector<std::string> music = music_names(), sounds = sound_names();
    std::set<std::string> music_used, sound_used;
    std::set<int> left, right, effects, backgrounds, monsters, hpans, vpans;
    for (int ch = 0; ch < static_cast<int>(s.size()); ++ch) {
        const Chapter& c = s[ch];
        std::vector<Role> r = roles(c);
        const int n = static_cast<int>(c.size());
        for (int i = 0; i < n; ++i) {
            if (r[i] != Role::Command) continue;
            std::u32string w = match_command(c[i]);
            std::optional<int> v = two_digits(c[i]);
            // A command without two digits is passed over, because check_commands() reports it.
            // Recording an unfilled slot as used does no harm, since the closing pass looks only
            // at filled ones.
            auto slot = [&](std::set<int>& used, const std::set<int>& filled, const char* what) {
                if (!v) return;
                used.insert(*v);
                if (!in(filled, *v))
                    p.push_back(where(ch, i) + ": " + what + " slot " + std::to_string(*v) + " holds no picture");
            };
            if (w == W_MUSIC || w == W_SOUND) {
                if (i + 1 >= n) continue;
                std::string key = asset_key(c[i + 1]);
                const auto& names = w == W_MUSIC ? music : sounds;
                auto it = std::find_if(names.begin(), names.end(), [&](const std::string& x) { return asset_key(u32(x)) == key; });
                if (it == names.end()) p.push_back(where(ch, i + 1) + ": no such asset " + utf8(c[i + 1]));
                else (w == W_MUSIC ? music_used : sound_used).insert(*it);
            } else if (w == W_L) {
                slot(left, kLeftChars, "left character");
            } else if (w == W_R) {
                slot(right, kRightChars, "right character");
            } else if (w == W_K) {
                slot(effects, kEffects, "effect");
                // The two lines after the command are x, then y. Both limits are inclusive and
                // each axis has its own range; an argument line beyond the chapter's end is not
                // examined here.
                for (int a = 1; a <= 2 && i + a < n; ++a) {
                    std::optional<int> xy = ascii_number(c[i + a]);
                    int lo = a == 1 ? 90 : 86, hi = a == 1 ? 320 : 240;
                    if (!xy || *xy < lo || *xy > hi)
                        p.push_back(where(ch, i + a) + ": overlay " + (a == 1 ? "x" : "y") + " must be ASCII " +
                                    std::to_string(lo) + ".." + std::to_string(hi));
                }
            } else if (w == W_B || w == W_D || w == W_SHOW || w == W_REVEAL) {
                // These four commands draw on the same slots, so a background counts as shown if
                // any one of them uses it.
                slot(backgrounds, kBackgrounds, "background");
            } else if (w == W_BATTLE) {
                slot(monsters, kMonsters, "monster");
            } else if (w == W_PANH) {
                slot(hpans, {0, 1}, "horizontal pan");
            } else if (w == W_PANV) {
                slot(vpans, {2}, "vertical pan");
            }
        }
    }
    auto all = [&](const std::set<int>& used, const std::set<int>& filled, const char* what) {
        for (int k : filled)
            if (!used.count(k)) p.push_back(std::string(what) + " slot " + std::to_string(k) + " is never shown");
    };
    all(left, kLeftChars, "left character");
    all(right, kRightChars, "right character");
    all(effects, kEffects, "effect");
    all(backgrounds, kBackgrounds, "background");
    all(monsters, kMonsters, "monster");
    all(hpans, {0, 1}, "horizontal pan");
    all(vpans, {2}, "vertical pan");
    for (const auto& m : music)
        if (!music_used.count(m)) p.push_back("music " + m + " is never played");
    for (const auto& w : sounds)
        if (!sound_used.count(w)) p.push_back("sound " + w + " is never played");
    return p;
}

// Checks how each chapter hands over to the next, by exact lines counted from its end.
Problems check_chain(const Script& s) {
    Problems p;
    // The rules below index chapters 0 to 12 directly, so a wrong count has to stop the check
    // here.
    if (static_cast<int>(s.size()) != kChapters) {
        p.push_back("expected 13 chapters, found " + std::to_string(s.size()));
        return p;
    }
    for (int ch = 0; ch < kChapters; ++ch) {
        const Chapter& c = s[ch];
        const int n = static_cast<int>(c.size());
        // Chapter 12 has no next chapter. A switch on its second-to-last line passes this loop but
        // fails the rule for its closing narration line.
        for (int i = 0; i < n; ++i)
            if (match_command(c[i]) == W_FILE && i != n - 2)
                p.push_back(where(ch, i) + ": a chapter switch anywhere but the second-to-last line");
        if (ch <= 11) {
            // Compared as text, so "01" fails here even though ascii_number() would read it as 1.
            if (n < 2 || c[n - 2] != W_FILE || c[n - 1] != u32(std::to_string(ch + 1)))
                p.push_back("chapter " + std::to_string(ch) + " must end with ＿＿＿ふぁいる and " + std::to_string(ch + 1));
        }
        if (ch == 11) {
            // Counted back from the end of the chapter: the number is n - 1, the switch n - 2, the
            // gate n - 3, the score n - 4, and the staff roll's last line n - 5.
            if (n < 5 || c[n - 4] != W_SCORE || c[n - 3] != W_GATE || is_command(c[n - 5]))
                p.push_back("chapter 11 must end with the staff roll, ＿＿＿かいとう, ＿＿＿さいごに, ＿＿＿ふぁいる, 12");
        }
        if (ch == 12) {
            // The empty test comes before the [0] access in the same condition and is what makes
            // that access valid.
            if (n < 3 || c[0] != U"＿＿＿ひょうじＢ１１" || c[n - 1] != W_GATE || c[n - 2].empty() ||
                is_command(c[n - 2]) || c[n - 2][0] == U'＜')
                p.push_back("chapter 12 must open with ＿＿＿ひょうじＢ１１ and close with a narration line and ＿＿＿さいごに");
        }
        for (int i = 0; i < n; ++i)
            if (match_command(c[i]) == W_GATE && !((ch == 11 && i == n - 3) || (ch == 12 && i == n - 1)))
                p.push_back(where(ch, i) + ": an ending gate in mid-story");
    }
    return p;
}

Problems check_save_points(const Script& s) {
    Problems p;
    const std::map<int, std::u32string> after{
        {1, U"＿＿＿ひょうじＢ０９"}, {3, U"＿＿＿ひょうじＢ１１"}, {6, U"＿＿＿ひょうじＢ２６"}, {8, U"＿＿＿ひょうじＢ０６"}};
    const Chapter* first = nullptr;
    for (const auto& [ch, line10] : after) {
        if (ch >= static_cast<int>(s.size()) || s[ch].size() < 11) {
            p.push_back("chapter " + std::to_string(ch) + " is too short for a save point");
            continue;
        }
        const Chapter& c = s[ch];
        // Options and copies are taken from the chapter itself, so this compares each copy with
        // its own option; the comparison with the first save chapter below keeps the wording equal
        // between chapters.
        const Line expect[] = {U"＊＊＊＊＊セーブポイントです＊＊＊＊＊", W_CHOICE, c[2], c[3], U"", c[2], W_SAVE, W_END1,
                               c[3], W_END, line10};
        for (int i = 0; i <= 10; ++i)
            if (c[i] != expect[i]) p.push_back(where(ch, i) + ": save point line should be \"" + utf8(expect[i]) + "\"");
        if (c[2] == c[3] || c[2].empty() || c[2][0] != U'　' || c[3].empty() || c[3][0] != U'　')
            p.push_back("chapter " + std::to_string(ch) + ": save point options must differ and begin with \"　\"");
        if (!first) first = &c;
        else if (!std::equal(c.begin(), c.begin() + 10, first->begin()))
            p.push_back("chapter " + std::to_string(ch) + ": save point lines 0 to 9 differ from chapter 1's");
    }
    for (int ch = 0; ch < static_cast<int>(s.size()); ++ch)
        for (int i = 0; i < static_cast<int>(s[ch].size()); ++i)
            if (starts_with(s[ch][i], W_SAVE) && !(after.count(ch) && i == 6))
                p.push_back(where(ch, i) + ": ＿＿＿ほぞんん outside a save point");
    return p;
}

// ---------------------------------------------------------------- path walker

namespace {

constexpr unsigned kLeft = 1, kRight = 2;

// Everything that can influence the rest of a path. Two paths that reach equal states are walked
// once from there, so anything new that later steps depend on must be a field here.
struct State {
    int chapter = 0;
    int cursor = -1;
    // Bit d stands for flag d.
    unsigned flags = 0;
    // Sum of the grants since the start or since the last gate passed.
    int affection = 0;
    unsigned occupied = 0;  // character sides drawn since the last background change or erase
    unsigned baked = 0;     // sides whose figures a snapshot has taken into the background copy
    bool music = false;     // a piece is open
    bool wipe = false;      // a black wipe's chain is running and has shown no text yet
    // Bit per chapter already entered, used to end a path that would go round in a circle.
    unsigned entered = 0;
    int gates = 0;
    // Separates paths from the story's beginning from resumed ones. Only fresh paths add to the
    // shown lines, entered chapters and first gate scores; problems and stops are recorded for
    // both.
    bool fresh = true;
    bool operator==(const State&) const = default;
};

// A new State field joins operator== by itself but has to be added here by hand. Leaving it out
// stays correct and only causes more collisions.
struct StateHash {
    size_t operator()(const State& s) const {
        size_t h = 0;
        for (long long v : {(long long)s.chapter, (long long)s.cursor, (long long)s.flags, (long long)s.affection,
                            (long long)s.occupied, (long long)s.baked, (long long)s.music, (long long)s.wipe,
                            (long long)s.entered, (long long)s.gates, (long long)s.fresh})
            h = h * 1000003u ^ std::hash<long long>()(v);
        return h;
    }
};

// Explores the script depth first. run() takes a state from the list, advance() reads one step and
// puts back each state that can follow, and a path ends when advance() returns without queueing
// anything.
class Walker {
public:
    explicit Walker(const Script& s) : s_(s) {}

    WalkResult run(const std::vector<Start>& starts) {
        for (const Start& st : starts) {
            State x;
            x.chapter = st.chapter;
            x.cursor = st.cursor;
            x.flags = st.flags;
            x.affection = st.affection;
            x.music = st.music_playing;
            x.fresh = st.fresh;
            // Marks the starting chapter as entered, so a path leading back to it is reported like
            // any other return.
            x.entered = 1u << st.chapter;
            if (x.fresh) r_.entered.insert(st.chapter);
            todo_.push_back(x);
        }
        while (!todo_.empty()) {
            State x = todo_.back();
            todo_.pop_back();
            // Joins paths that have become equal, which keeps repeated choices from doubling the
            // work each time. The walk would end without it, since the cursor only moves forward
            // and no chapter is entered twice.
            if (!seen_.insert(x).second) continue;
            advance(x);
        }
        return r_;
    }

private:
    void problem(const State& x, int line, const std::string& what) { r_.problems.insert(where(x.chapter, line) + ": " + what); }

    // Reads the next line of the current chapter; false past its end.
    bool read(State& x, Line& out) {
        // On failure the cursor stays put and the problem is recorded here, so callers simply drop
        // the path. A chapter that runs out without a switch or a stopping gate is found this way.
        if (x.chapter < 0 || x.chapter >= static_cast<int>(s_.size()) ||
            x.cursor + 1 >= static_cast<int>(s_[x.chapter].size())) {
            problem(x, x.cursor + 1, "a read past the end of the chapter");
            return false;
        }
        ++x.cursor;
        out = s_[x.chapter][x.cursor];
        return true;
    }

    void go(const State& x) { todo_.push_back(x); }

    // A command that ends the step with the message text disabled must not
    // follow a black wipe before a text line has been shown.
    void waiting(State& x, int line) {
        // Only tests the wipe and does not clear it, so several waiting commands in a row are each
        // reported until a text line or the score message appears.
        if (x.wipe) problem(x, line, "a waiting command follows a black wipe with no text line between");
    }

    // The two masks must be cleared together: a baked bit kept from the old picture would make a
    // correct erase on the new one look wrong.
    void background(State& x) {
        x.occupied = 0;
        x.baked = 0;
    }

    // Works on its own copy of the state, which go() queues again at the end. Options, arguments
    // and copies are consumed by the command they belong to, so on a well-formed script a plain
    // line met here is shown text.
    void advance(State x) {
        Line l;
        if (!read(x, l)) return;
        const int at = x.cursor;
        if (!is_command(l)) {
            if (x.fresh) r_.shown.insert({x.chapter, at});
            x.wipe = false;
            return go(x);
        }
        std::u32string w = match_command(l);
        std::optional<int> v = two_digits(l);
        Line arg;
        if (w == W_L || w == W_R) {
            unsigned side = w == W_L ? kLeft : kRight;
            // The side stays marked after the report, so the path goes on with one figure standing
            // there.
            if (x.occupied & side) problem(x, at, "a character drawn over the one already standing there");
            x.occupied |= side;
        } else if (w == W_B || w == W_D) {
            waiting(x, at);
            background(x);
            // Set after waiting() has looked at the old value. Two of these commands with no text
            // between them are therefore reported at the second.
            if (w == W_B) x.wipe = true;
        } else if (w == W_SHOW || w == W_REVEAL) {
            background(x);
        } else if (w == W_PANH || w == W_PANV) {
            waiting(x, at);
            background(x);
        } else if (w == W_K) {
            if (!read(x, arg) || !read(x, arg)) return;
            // Figures standing now become part of the copied background. Erasing one later would
            // restore it, which is why the erase below tests this mask.
            x.baked |= x.occupied;
        } else if (w == W_BATTLE) {
            // Marks both sides whether or not a figure stands there, so any erase before the next
            // background change is reported.
            x.baked = kLeft | kRight;  // the monster stands across both blocks
        } else if (w == W_ERASE) {
            unsigned side = l.back() == U'Ｌ' ? kLeft : kRight;
            if (x.baked & side) problem(x, at, "an erase after a snapshot keeps what the snapshot took");
            if (!(x.occupied & side)) problem(x, at, "an erase where no character stands");
            x.occupied &= ~side;
        } else if (w == W_DATE) {
            if (x.occupied & kRight) problem(x, at, "the date plate drawn over the right-hand character");
        } else if (w == W_SHAKE) {
            waiting(x, at);
        } else if (w == W_MUSIC) {
            // A running piece has to be stopped first, even when the new one has the same name. A
            // stop with nothing playing is accepted.
            if (x.music) problem(x, at, "music started while another piece plays");
            if (!read(x, arg)) return;
            x.music = true;
        } else if (w == W_STOP) {
            x.music = false;
        } else if (w == W_SOUND) {
            if (!read(x, arg)) return;
        } else if (w == W_GRANT) {
            // A malformed number adds nothing here; check_grants() reports it.
            x.affection += v.value_or(0);
            if (x.affection > 255) problem(x, at, "affection above 255");
        } else if (w == W_FLAG) {
            char32_t letter = l.size() >= 2 ? l[l.size() - 2] : 0;
            std::optional<int> d = flag_digit(l.back());
            if (letter == U'Ｕ' && d) {
                // Ｕ２ sets bit 2, value 4. A later Ｃ２ then finds (4 >> 2) & 1 = 1 and reads on into
                // its block, while Ｃ１ finds 0 and skips.
                x.flags |= 1u << *d;
            } else if (letter == U'Ｃ' && d && !((x.flags >> *d) & 1u)) {
                // Starts from the test line, which differs from the end line, so at least one read
                // happens. Skipped lines take no effect: text is not recorded and flags are not
                // set. An unclosed block runs into the chapter's end.
                Line skip = l;
                while (skip != kFlagEnd)
                    if (!read(x, skip)) return;
            }
        } else if (w == W_CHOICE) {
            waiting(x, at);
            Line opt1, opt2;
            if (!read(x, opt1) || !read(x, opt2)) return;
            State one = x, two = x;
            Line skip;
            if (read(one, skip) && read(one, skip)) go(one);
            do {
                if (!read(two, skip)) return;
            } while (skip != opt2);
            go(two);
            return;
        } else if (w == W_END1) {
            Line skip;
            // Option 1 is done, so option 2's copy and branch are passed over up to the block's
            // end. Another W_END1 does not begin with W_END and cannot stop the search. The option
            // 2 path meets W_END as a line with no effect.
            do {
                if (!read(x, skip)) return;
            } while (!starts_with(skip, W_END));
        } else if (w == W_FILE) {
            if (!read(x, arg)) return;
            std::optional<int> n = ascii_number(arg);
            // The range is tested before the chapter is indexed, and an empty chapter counts as no
            // target.
            if (!n || *n >= static_cast<int>(s_.size()) || s_[*n].empty()) {
                problem(x, x.cursor, "a chapter switch to no chapter");
                return;
            }
            if (x.entered & (1u << *n)) {
                problem(x, x.cursor, "chapter " + std::to_string(*n) + " entered a second time");
                return;
            }
            x.entered |= 1u << *n;
            x.chapter = *n;
            // Only the position restarts; flags, affection, figures, wipe and music all carry over
            // into the next chapter.
            x.cursor = -1;
            if (x.fresh) r_.entered.insert(*n);
        } else if (w == W_GATE) {
            // Taken before the reset below, so it holds the affection of the whole story up to the
            // first gate.
            if (x.gates == 0 && x.fresh) r_.first_gate_scores.insert(x.affection);
            // Too little affection ends the path here as a normal stop, not as a problem. A path
            // that passes starts again from 0, so a further gate counts only what was granted
            // since.
            if (x.affection < kGoodScore) {
                r_.stops.insert({x.chapter, at});
                return;
            }
            x.affection = 0;
            ++x.gates;
        } else if (w == W_SCORE) {
            x.wipe = false;  // the score message is shown like a text line
            return go(x);
        } else if (w.empty()) {
            // The path goes on after the report, so one bad word does not hide faults behind it.
            // Known words without a branch above change nothing and simply continue.
            problem(x, at, "no command word matches");
        }
        go(x);
    }

    // Held by reference, so the script has to outlive the walker.
    const Script& s_;
    WalkResult r_;
    std::vector<State> todo_;
    std::unordered_set<State, StateHash> seen_;
};

}  // namespace

// A new Walker for each call, so neither results nor visited states leak from one walk into the
// next.
WalkResult walk(const Script& s, const std::vector<Start>& starts) { return Walker(s).run(starts); }

// One start from Start's defaults plus 4 chapters times 8 flag sets, 33 in all. The affection of a
// resumed start is left at its default.
std::vector<Start> all_starts() {
    std::vector<Start> v{Start{}};
    // Steps of two leave bit 0 clear and cover bits 1 to 3: 0, 2, 4 up to 14, which is 2 + 4 + 8.
    for (int ch : {1, 3, 6, 8})
        for (unsigned flags = 0; flags < 16; flags += 2) {  // flags 1..3 in any combination
            Start st;
            st.chapter = ch;
            st.cursor = 9;
            st.flags = flags;
            // Resumed paths begin with a piece open, so a music command before any stop is
            // reported on them.
            st.music_playing = true;
            st.fresh = false;
            v.push_back(st);
        }
    return v;
}

}  // namespace story
