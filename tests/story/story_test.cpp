// The bundled story as the player reads it: scenario/00.txt .. 12.txt.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <iostream>
#include <iterator>
#include <sstream>

#include "script_rules.h"

namespace {

using namespace story;

std::string chapter_path(int ch, bool source) {
    char name[16];
    std::snprintf(name, sizeof name, "%02d.txt", ch);
    return std::string(SOURCE_DIR) + "/scenario/" + (source ? "src/" : "") + name;
}

// Binary mode keeps CR LF as stored, which split_crlf has to see. Only a file that cannot be
// opened gives nullopt; an empty one gives an empty string.
std::optional<std::string> slurp(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    if (!f) return std::nullopt;
    return std::string(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
}

struct Loaded {
    Script script;
    Problems problems;  // decoding and line-end faults, per chapter
};

// The files are read once, on the first call. Faults are collected instead of failing here, and
// each pass of the loop adds exactly one chapter, so indexes 0 to 12 of script() stay valid even
// when a file is missing.
const Loaded& story_files() {
    static const Loaded loaded = [] {
        Loaded l;
        for (int ch = 0; ch < kChapters; ++ch) {
            std::string path = chapter_path(ch, false);
            std::optional<std::string> bytes = slurp(path);
            if (!bytes) {
                l.problems.push_back(path + ": cannot be read");
                // The empty chapter holds the slot. Without it chapter 4 would move to index 3
                // when 03.txt cannot be read.
                l.script.emplace_back();
                continue;
            }
            std::optional<std::string> text = cp932_to_utf8(*bytes);
            if (!text) {
                l.problems.push_back(path + ": does not decode as code page 932");
                l.script.emplace_back();
                continue;
            }
            SplitResult split = split_crlf(u32(*text));
            if (!split.problem.empty()) l.problems.push_back(path + ": " + split.problem);
            if (split.lines.empty()) l.problems.push_back(path + ": holds no lines");
            l.script.push_back(std::move(split.lines));
        }
        return l;
    }();
    return loaded;
}

const Script& script() { return story_files().script; }

std::string join(const Problems& p) {
    std::ostringstream o;
    for (const auto& x : p) o << "\n  " << x;
    return o.str();
}

std::string join(const std::set<std::string>& p) { return join(Problems(p.begin(), p.end())); }

// The walk runs once and the StoryPaths tests share its result.
const WalkResult& story_walk() {
    static const WalkResult r = walk(script(), all_starts());
    return r;
}

TEST(StoryFiles, EveryChapterDecodesAsCp932AndEndsEveryLineWithCrLf) {
    EXPECT_TRUE(story_files().problems.empty()) << join(story_files().problems);
}

TEST(StoryFiles, EncodedChaptersMatchTheirUtf8Sources) {
    for (int ch = 0; ch < kChapters; ++ch) {
        std::optional<std::string> src = slurp(chapter_path(ch, true));
        ASSERT_TRUE(src) << chapter_path(ch, true);
        Chapter from_source = split_lf(*src);
        const Chapter& encoded = script()[ch];
        size_t i = 0;
        while (i < from_source.size() && i < encoded.size() && from_source[i] == encoded[i]) ++i;
        // Both ends must be reached: if the source has 41 lines and the encoded chapter only the
        // first 40 of them, i stops at 40, which satisfies the second test but not the first.
        EXPECT_TRUE(i == from_source.size() && i == encoded.size())
            << "chapter " << ch << " differs from its source at line " << i << "; run scenario/encode.sh";
    }
}

// Each static rule over the whole story.
struct Rule {
    // Becomes the end of the test's name, as in Story/StoryRule.Holds/Chain, so it must be unique
    // and hold only letters, digits or underscores.
    const char* name;
    Problems (*check)(const Script&);
};

// GoogleTest finds this by argument-dependent lookup and prints the name instead of the struct's
// bytes.
void PrintTo(const Rule& r, std::ostream* os) { *os << r.name; }

class StoryRule : public ::testing::TestWithParam<Rule> {};

TEST_P(StoryRule, Holds) {
    Problems p = GetParam().check(script());
    EXPECT_TRUE(p.empty()) << join(p);
}

INSTANTIATE_TEST_SUITE_P(Story, StoryRule,
                         ::testing::Values(Rule{"Chain", check_chain}, Rule{"SavePoints", check_save_points},
                                           Rule{"Commands", check_commands}, Rule{"Choices", check_choices},
                                           Rule{"Flags", check_flags}, Rule{"Grants", check_grants},
                                           Rule{"TextLines", check_text_lines}, Rule{"Assets", check_assets}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(StoryPaths, NoWayThroughTheStoryBreaksARule) {
    // Fresh games and games continued from each save point with any flags.
    EXPECT_TRUE(story_walk().problems.empty()) << join(story_walk().problems);
}

TEST(StoryPaths, TheChoicesDecideWhetherTheEpilogueOpens) {
    const WalkResult& r = story_walk();
    ASSERT_FALSE(r.first_gate_scores.empty()) << "no path reaches the ending gate";
    // The set is sorted, so its ends are the lowest and highest score; reading them needs the
    // non-empty check above.
    int lo = *r.first_gate_scores.begin(), hi = *r.first_gate_scores.rbegin();
    std::cout << "affection at the gate: " << lo << " to " << hi << "\n";
    EXPECT_LT(lo, kGoodScore);
    EXPECT_GE(hi, kGoodScore);
    EXPECT_LE(hi, 255);

    // Every path ends at one of the two gates, and every chapter is reached.
    const int end11 = static_cast<int>(script()[11].size()) - 3;
    // The gate of chapter 12 must be its last line, that of chapter 11 the third from last: 120
    // lines would give 119 here and 117 above. Casting before subtracting makes an empty chapter
    // give a negative index instead of wrapping around.
    const int end12 = static_cast<int>(script()[12].size()) - 1;
    std::set<std::pair<int, int>> gates{{11, end11}, {12, end12}};
    // Equality works both ways: a stop anywhere else fails, and so does a gate at which no walk
    // stops.
    EXPECT_EQ(r.stops, gates);
    std::set<int> all;
    for (int ch = 0; ch < kChapters; ++ch) all.insert(ch);
    EXPECT_EQ(r.entered, all);
}

TEST(StoryPaths, EveryTextLineIsShownOnSomePathAndNothingElseIs) {
    const WalkResult& r = story_walk();
    Problems p;
    for (int ch = 0; ch < kChapters; ++ch) {
        std::vector<Role> roles_of = roles(script()[ch]);
        for (int i = 0; i < static_cast<int>(roles_of.size()); ++i) {
            bool shown = r.shown.count({ch, i}) != 0;
            bool text = roles_of[i] == Role::Text;
            if (text && !shown) p.push_back("chapter " + std::to_string(ch) + " line " + std::to_string(i) + " is never shown");
            if (!text && shown)
                p.push_back("chapter " + std::to_string(ch) + " line " + std::to_string(i) + " is shown but is no text line");
        }
    }
    EXPECT_TRUE(p.empty()) << join(p);
}

TEST(StoryMusic, SaveChaptersStopTheMusicBeforeTheirFirstPiece) {
    // A continued game still plays the piece of the run before.
    for (int ch : {1, 3, 6, 8}) {
        int stop = -1, start = -1;
        const Chapter& c = script()[ch];
        for (int i = 0; i < static_cast<int>(c.size()); ++i) {
            if (stop < 0 && c[i] == U"＿＿＿おときり") stop = i;
            if (start < 0 && c[i] == U"＿＿＿おんがく") start = i;
        }
        EXPECT_GE(stop, 10) << "chapter " << ch;
        // With no music command start stays -1 and this fails, so the chapter must also name a
        // piece.
        EXPECT_LT(stop, start) << "chapter " << ch;
    }
}

TEST(StoryMusic, EndingPiecesPlayWhereTheyBelong) {
    // Which chapters name a piece, by name as written.
    auto chapters_playing = [](const std::u32string& name) {
        std::set<int> out;
        for (int ch = 0; ch < kChapters; ++ch) {
            const Chapter& c = script()[ch];
            // Writing i + 1 < size keeps c[i + 1] in range and, unlike size() - 1, does not wrap
            // for an empty chapter.
            for (size_t i = 0; i + 1 < c.size(); ++i)
                if (c[i] == U"＿＿＿おんがく" && c[i + 1] == name) out.insert(ch);
        }
        return out;
    };
    // The whole set is compared, so the piece must play in chapter 11 and in no other.
    EXPECT_EQ(chapters_playing(U"kiv\\ending.mid"), std::set<int>{11});
    EXPECT_EQ(chapters_playing(U"kiv\\end2.mid"), std::set<int>{12});
    ASSERT_GE(script()[0].size(), 3u);
    EXPECT_EQ(script()[0][1], U"＿＿＿おんがく");
}

}  // namespace
