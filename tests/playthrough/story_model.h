// A small, separate model of how the bundled story is read: the chapter
// chain, choices, flag blocks, affection and the ending gates. It knows
// nothing of pictures, sounds or timing; it only says which lines a player
// sees, in which order, where the choices come, what a save stores and
// where the story stops. Playthroughs of the real player are checked
// against it, and it finds the choice sequences with the highest and the
// lowest affection.
#pragma once
#include <array>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "rt/text.h"

namespace story_model {

namespace fs = std::filesystem;

constexpr int kSlots = 16;
constexpr int kChapters = 13;
constexpr int kGoodScore = 90;

struct Story {
    std::array<std::vector<rt::ustring>, kSlots> lines;
};

// Reads scenario/00.txt .. 12.txt: code page 932, lines ended by CR LF.
inline Story load_story(const fs::path& dir) {
    Story s;
    for (int slot = 0; slot < kChapters; ++slot) {
        char name[16];
        std::snprintf(name, sizeof name, "%02d.txt", slot);
        std::ifstream in(dir / name, std::ios::binary);
        if (!in) throw std::runtime_error("no chapter file " + (dir / name).string());
        std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        size_t start = 0;
        while (start < bytes.size()) {
            size_t end = bytes.find("\r\n", start);
            if (end == std::string::npos) throw std::runtime_error(std::string(name) + ": last line without CR LF");
            auto text = rt::cp932_decode(std::string_view(bytes).substr(start, end - start));
            if (!text) throw std::runtime_error(std::string(name) + ": bytes that do not decode");
            s.lines[size_t(slot)].push_back(*text);
            start = end + 2;
        }
    }
    return s;
}

inline bool begins(const rt::ustring& line, std::u32string_view word) {
    return line.size() >= word.size() && std::u32string_view(line).substr(0, word.size()) == word;
}

inline int digit(char32_t c) {
    if (c >= U'0' && c <= U'9') return int(c - U'0');
    if (c >= U'０' && c <= U'９') return int(c - U'０');
    return -1;
}

// Where the model stops reading for the player.
enum class Stop {
    Text,    // a text line is shown
    Choice,  // the choice box is open
    Score,   // the score message is shown
    Gate,    // the ending gate stopped the story
    Quiet,   // a line that does nothing ended the step
};

struct Position {
    int chapter = 0;
    int line = 0;
    bool operator==(const Position&) const = default;
};

struct Save {
    int affection = 0;
    int chapter = 0;
    std::array<int, 10> flags{};
};

// The reading state the player keeps: a cursor per chapter slot, the
// chapter, the affection and the flags.
struct State {
    std::array<int, kSlots> cursor;
    int chapter = 0;
    int affection = 0;
    std::array<int, 10> flags{};
    // Option texts of the open choice.
    rt::ustring option1, option2;
    Position choice_at;
    bool epilogue_opened = false;
    // Affection when the first ending gate was met.
    std::optional<int> gate_affection;
    // Commands to the music device ("open kiv\1.mid", "play", "close") and
    // wave sounds ("kiv\Bang.wav" with its flag), in order.
    std::vector<std::string> music;
    std::vector<std::pair<std::string, int>> sounds;

    State() { cursor.fill(-1); }

    // What continuing from a save sets.
    static State resumed(const Save& s) {
        State st;
        st.chapter = s.chapter;
        st.affection = s.affection;
        for (int i = 1; i <= 9; ++i) st.flags[size_t(i)] = s.flags[size_t(i)];
        st.cursor[size_t(s.chapter)] = 9;
        return st;
    }
};

// The save file's bytes for a saved game: the notice in code page 932
// between double quotes, then affection, chapter and flags 1 to 9, each
// line ended by CR LF.
inline std::string saved_game_bytes(const Save& s) {
    std::string out =
        "\"\x83\x5A\x81\x5B\x83\x75\x97\x70\x82\xCC\x83\x74\x83\x40\x83\x43\x83\x8B\x82\xC5\x82\xB7\x8F\x91\x82\xAB"
        "\x8A\xB7\x82\xA6\x82\xC8\x82\xA2\x82\xC5\x82\xAD\x82\xBE\x82\xB3\x82\xA2\"\r\n";
    out += std::to_string(s.affection) + "\r\n" + std::to_string(s.chapter) + "\r\n";
    for (int i = 1; i <= 9; ++i) out += std::to_string(s.flags[size_t(i)]) + "\r\n";
    return out;
}

class Reader {
public:
    explicit Reader(const Story& story) : story_(story) {}

    // Runs steps from the state until the reading stops for the player.
    // `on_save` sees every save the story makes.
    Stop step(State& st, const std::function<void(const Save&)>& on_save = {}) {
        for (int guard = 0; guard < 100000; ++guard) {
            const rt::ustring line = read(st);
            if (!begins(line, U"＿＿＿")) return Stop::Text;
            if (begins(line, U"＿＿＿せんたくＳ")) {
                st.choice_at = here(st);
                st.option1 = read(st);
                st.option2 = read(st);
                return Stop::Choice;
            }
            if (begins(line, U"＿＿＿せんたくおわり")) continue;
            if (begins(line, U"＿＿＿せんたく１おわり")) {
                while (!begins(read(st), U"＿＿＿せんたくおわり")) {
                }
                continue;
            }
            if (begins(line, U"＿＿＿ふふらぐ")) {
                if (line.size() < 2) return Stop::Quiet;
                const char32_t letter = line[line.size() - 2];
                const int n = digit(line.back());
                if (n < 0) throw std::runtime_error("flag without digit at " + where(st));
                int& flag = st.flags[size_t(n)];
                if (letter == U'Ｕ') {
                    flag = 1;
                    continue;
                }
                if (letter == U'Ｃ') {
                    if (flag != 1)
                        while (read(st) != U"＿＿＿ふふらぐＥ０") {
                        }
                    continue;
                }
                if (letter == U'Ｅ') continue;
                return Stop::Quiet;
            }
            if (begins(line, U"＿＿＿こうかん")) {
                st.affection += argument(line);
                if (st.affection > 255) throw std::runtime_error("affection beyond a byte at " + where(st));
                continue;
            }
            if (begins(line, U"＿＿＿ほぞんん")) {
                if (on_save) on_save(Save{st.affection, st.chapter, st.flags});
                continue;
            }
            if (begins(line, U"＿＿＿ふぁいる")) {
                st.chapter = chapter_number(read(st));
                continue;
            }
            if (begins(line, U"＿＿＿おんがく")) {
                st.music.push_back("open " + rt::to_utf8(read(st)));
                st.music.push_back("play");
                continue;
            }
            if (begins(line, U"＿＿＿おときり")) {
                st.music.push_back("close");
                continue;
            }
            if (begins(line, U"＿＿＿うえいぶ")) {
                st.sounds.emplace_back(rt::to_utf8(read(st)), 1);  // played without waiting
                continue;
            }
            if (begins(line, U"＿＿＿さいごに")) {
                if (!st.gate_affection) st.gate_affection = st.affection;
                if (st.affection < kGoodScore) return Stop::Gate;
                st.affection = 0;
                st.epilogue_opened = true;
                continue;
            }
            if (begins(line, U"＿＿＿かいとう")) return Stop::Score;
            if (begins(line, U"＿＿＿ひょうじ")) {
                // L and R draw and go on; K reads its x and y lines first;
                // D and B go on after their animation.
                const char32_t k = line.size() > 7 ? line[7] : U'\0';
                if (k == U'Ｋ') {
                    read(st);
                    read(st);
                    continue;
                }
                if (k == U'Ｌ' || k == U'Ｒ' || k == U'Ｄ' || k == U'Ｂ') continue;
                return Stop::Quiet;
            }
            // Pictures, motion, sounds: the story goes on after them.
            static constexpr std::u32string_view kGoOn[] = {U"＿＿＿はいけい", U"＿＿＿せんとうＢ", U"＿＿＿ぐらぐら",
                                                           U"＿＿＿えをだす", U"＿＿＿まじわる",
                                                           U"＿＿＿せつめい", U"＿＿＿みわたす", U"＿＿＿みあげる",
                                                           U"＿＿＿うそつく"};
            bool goes_on = false;
            for (auto w : kGoOn) goes_on = goes_on || begins(line, w);
            if (goes_on) continue;
            return Stop::Quiet;
        }
        throw std::runtime_error("the reading runs in a circle at " + where(st));
    }

    // Takes option 1 or 2 of the open choice (reading stops again after).
    void take(State& st, int option) {
        st.sounds.emplace_back("kiv\\icons.wav", 1);
        if (option == 1) {
            read(st);  // blank filler
            read(st);  // option 1's copy
        } else {
            while (read(st) != st.option2) {
            }
        }
    }

    const rt::ustring& line_at(const Position& p) const { return story_.lines[size_t(p.chapter)][size_t(p.line)]; }
    static Position here(const State& st) { return {st.chapter, st.cursor[size_t(st.chapter)]}; }
    std::string where(const State& st) const {
        return "chapter " + std::to_string(st.chapter) + ", line " + std::to_string(st.cursor[size_t(st.chapter)]);
    }

private:
    rt::ustring read(State& st) {
        if (st.chapter < 0 || st.chapter >= kSlots) throw std::runtime_error("no chapter " + std::to_string(st.chapter));
        const auto& lines = story_.lines[size_t(st.chapter)];
        int& c = st.cursor[size_t(st.chapter)];
        if (size_t(c + 1) >= lines.size()) throw std::runtime_error("reading past the end at " + where(st));
        ++c;
        return lines[size_t(c)];
    }
    static int argument(const rt::ustring& line) {
        if (line.size() < 2) throw std::runtime_error("command without argument");
        const int a = digit(line[line.size() - 2]), b = digit(line.back());
        if (a < 0 || b < 0) throw std::runtime_error("argument is not two digits");
        return a * 10 + b;
    }
    static int chapter_number(const rt::ustring& line) {
        int n = 0;
        size_t i = 0;
        while (i < line.size() && line[i] == U' ') ++i;
        while (i < line.size() && line[i] >= U'0' && line[i] <= U'9') n = n * 10 + int(line[i++] - U'0');
        return n;
    }

    const Story& story_;
};

// How the options are taken: the k-th choice met (from 0) gets option
// choose(k, position, option texts).
using Policy = std::function<int(int k, const Position& at, const State& st)>;

inline Policy always(int option) {
    return [option](int, const Position&, const State&) { return option; };
}
// The given options in order, then `then` for every later choice.
inline Policy sequence(std::vector<int> options, int then = 1) {
    return [options = std::move(options), then](int k, const Position&, const State&) {
        return size_t(k) < options.size() ? options[size_t(k)] : then;
    };
}

struct Choice {
    Position at;       // the choice command
    int option = 0;    // taken
    bool save_point = false;
};

// What a player sees going through the story with a policy until it stops
// for good (a gate that stops it).
struct Walk {
    std::vector<Position> shown;  // text lines, in order
    std::vector<Choice> choices;
    std::vector<Save> saves;
    std::vector<int> scores;      // affection shown by each score message
    std::optional<int> gate_affection;  // at the first gate met
    bool epilogue = false;
    Position stopped_at;          // the gate that stopped the story
    int affection_at_end = 0;
    std::vector<std::string> music;
    std::vector<std::pair<std::string, int>> sounds;
    int quiet_steps = 0;
};

inline bool is_save_point(const Story& story, const Position& at) {
    // The save point block: the choice's option 1 branch is the save command.
    const auto& l = story.lines[size_t(at.chapter)];
    return size_t(at.line + 5) < l.size() && begins(l[size_t(at.line + 5)], U"＿＿＿ほぞんん");
}

inline Walk walk(const Story& story, const Policy& policy, State st = State()) {
    Reader r(story);
    Walk w;
    for (int guard = 0; guard < 100000; ++guard) {
        Stop s = r.step(st, [&](const Save& sv) { w.saves.push_back(sv); });
        w.gate_affection = st.gate_affection;
        switch (s) {
            case Stop::Text: w.shown.push_back(Reader::here(st)); break;
            case Stop::Choice: {
                Choice c{st.choice_at, 0, is_save_point(story, st.choice_at)};
                c.option = policy(int(w.choices.size()), c.at, st);
                w.choices.push_back(c);
                r.take(st, c.option);
                break;
            }
            case Stop::Score: w.scores.push_back(st.affection); break;
            case Stop::Quiet: ++w.quiet_steps; break;
            case Stop::Gate:
                w.epilogue = st.epilogue_opened;
                w.stopped_at = Reader::here(st);
                w.affection_at_end = st.affection;
                w.music = st.music;
                w.sounds = st.sounds;
                return w;
        }
    }
    throw std::runtime_error("the story never stops");
}

// The choice sequences (save points included) that reach the first gate
// with the highest and with the lowest affection; ties go to option 1.
// Affection only adds up, so the best way on from a choice depends only on
// where the reading stands and on the flags: each such place is solved once.
struct Extremes {
    std::vector<int> highest, lowest;
    int high = -1, low = -1;
};

inline Extremes search(const Story& story) {
    Reader r(story);
    struct Best {
        int high = 0, low = 0;
        std::vector<int> high_seq, low_seq;
    };
    std::map<std::string, Best> solved;
    auto key = [](const State& st) {
        std::string k;
        for (int c : st.cursor) k += std::to_string(c) + ",";
        k += std::to_string(st.chapter) + ":";
        for (int f : st.flags) k += char('0' + f);
        return k;
    };
    // From a state with affection counted from 0: the gain to the first gate.
    std::function<Best(State)> explore = [&](State st) -> Best {
        for (;;) {
            const Stop s = r.step(st);
            if (st.gate_affection) {
                const int g = *st.gate_affection;
                return Best{g, g, {}, {}};
            }
            if (s == Stop::Choice) break;
        }
        const int gained = st.affection;
        const std::string k = key(st);
        auto it = solved.find(k);
        if (it == solved.end()) {
            Best b;
            bool first = true;
            for (int option : {1, 2}) {
                State next = st;
                next.affection = 0;
                r.take(next, option);
                Best sub = explore(next);
                sub.high_seq.insert(sub.high_seq.begin(), option);
                sub.low_seq.insert(sub.low_seq.begin(), option);
                if (first || sub.high > b.high) b.high = sub.high, b.high_seq = sub.high_seq;
                if (first || sub.low < b.low) b.low = sub.low, b.low_seq = sub.low_seq;
                first = false;
            }
            it = solved.emplace(k, b).first;
        }
        Best out = it->second;
        out.high += gained;
        out.low += gained;
        return out;
    };
    const Best b = explore(State());
    return Extremes{b.high_seq, b.low_seq, b.high, b.low};
}

}  // namespace story_model
