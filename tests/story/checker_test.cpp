// The story rules themselves, on small scripts with one fault each: a rule
// that let a broken story through would make the story tests worthless.
#include <gtest/gtest.h>

#include <algorithm>

#include "script_rules.h"

namespace {

using namespace story;

// The position in the list is the chapter number, so empty strings keep the places of chapters
// that a test does not need.
Script make(std::initializer_list<const char*> chapters) {
    Script s;
    for (const char* c : chapters) s.push_back(split_lf(c));
    return s;
}

// Looks for a part of a complaint, so the rest of the wording may change without breaking the
// cases.
bool mentions(const Problems& p, const std::string& needle) {
    return std::any_of(p.begin(), p.end(), [&](const std::string& x) { return x.find(needle) != std::string::npos; });
}

// The walker collects its complaints in a set; this copies them into a Problems list for the
// search above.
bool mentions(const std::set<std::string>& p, const std::string& needle) {
    return mentions(Problems(p.begin(), p.end()), needle);
}

// A choice block whose layout is right; cases break one part of it.
const char* kGoodChoice =
    "＿＿＿せんたくＳ\n"
    "　はい\n"
    "　いいえ\n"
    "\n"
    "　はい\n"
    "＿＿＿こうかん０５\n"
    "＜あゆき＞うん\n"
    "＿＿＿せんたく１おわり\n"
    "　いいえ\n"
    "＿＿＿こうかん０２\n"
    "＜あゆき＞そう\n"
    "＿＿＿せんたくおわり\n";

struct StaticCase {
    const char* name;
    Problems (*check)(const Script&);
    const char* chapter;
    const char* needle;  // a complaint that must (or must not) appear
    // False turns the case round: the complaint must be absent.
    bool expected;
};

void PrintTo(const StaticCase& c, std::ostream* os) { *os << c.name; }

class StaticRule : public ::testing::TestWithParam<StaticCase> {};

// Only the named complaint counts. A script this small breaks other rules too, and those
// complaints are ignored.
TEST_P(StaticRule, FindsTheFault) {
    const StaticCase& c = GetParam();
    Problems p = c.check(make({c.chapter}));
    EXPECT_EQ(mentions(p, c.needle), c.expected) << c.name;
}

// Most cases differ from a sound script in one detail, often a hard one to see: a blank after a
// copied option, a full-width blank in the filler line, ASCII digits where full-width ones are
// needed. GoodChoiceBlock looks for just "chapter 0", so no complaint about its chapter may
// appear. SoundNameFoldsCaseAndTrailingBlanks also expects silence, because asset names ignore
// case and blanks at the end.
INSTANTIATE_TEST_SUITE_P(
    Checker, StaticRule,
    ::testing::Values(
        StaticCase{"GoodChoiceBlock", check_choices, kGoodChoice, "chapter 0", false},
        StaticCase{"Option2CopyWithTrailingBlank", check_choices,
                   "＿＿＿せんたくＳ\n　はい\n　いいえ\n\n　はい\n＿＿＿せんたく１おわり\n　いいえ \n＿＿＿せんたくおわり\n",
                   "option 2's copy", true},
        StaticCase{"Option2TextInOption1Branch", check_choices,
                   "＿＿＿せんたくＳ\n　はい\n　いいえ\n\n　はい\n　いいえ\n＿＿＿せんたく１おわり\n　いいえ\n＿＿＿せんたくおわり\n",
                   "occurs before its copy", true},
        StaticCase{"NestedChoice", check_choices,
                   "＿＿＿せんたくＳ\n　はい\n　いいえ\n\n　はい\n＿＿＿せんたくＳ\n　あ\n　い\n\n　あ\n"
                   "＿＿＿せんたく１おわり\n　い\n＿＿＿せんたくおわり\n＿＿＿せんたく１おわり\n　いいえ\n＿＿＿せんたくおわり\n",
                   "before any other choice line", true},
        StaticCase{"FillerNotEmpty", check_choices,
                   "＿＿＿せんたくＳ\n　はい\n　いいえ\n　\n　はい\n＿＿＿せんたく１おわり\n　いいえ\n＿＿＿せんたくおわり\n",
                   "empty filler", true},
        StaticCase{"OptionTooWide", check_choices,
                   "＿＿＿せんたくＳ\n　これはとても長すぎる選択肢です\n　いいえ\n\n　これはとても長すぎる選択肢です\n"
                   "＿＿＿せんたく１おわり\n　いいえ\n＿＿＿せんたくおわり\n",
                   "too wide", true},
        StaticCase{"StrayEmptyLine", check_choices, "＜あゆき＞うん\n\n＜あゆき＞そう\n", "empty line", true},
        StaticCase{"FlagEndWithTrailingBlank", check_flags, "＿＿＿ふふらぐＣ１\n＜あゆき＞うん\n＿＿＿ふふらぐＥ０ \n",
                   "never closed", true},
        StaticCase{"FlagTestedNeverSet", check_flags, "＿＿＿ふふらぐＣ２\n＜あゆき＞うん\n＿＿＿ふふらぐＥ０\n",
                   "flag 2 is tested but never set", true},
        StaticCase{"FlagSetOutsideBranch", check_flags, "＿＿＿ふふらぐＵ１\n", "set outside a choice branch", true},
        StaticCase{"ChoiceInsideFlagBlock", check_flags,
                   "＿＿＿ふふらぐＣ１\n＿＿＿せんたくＳ\n　はい\n　いいえ\n\n　はい\n＿＿＿ふふらぐＵ１\n＿＿＿せんたく１おわり\n"
                   "　いいえ\n＿＿＿せんたくおわり\n＿＿＿ふふらぐＥ０\n",
                   "choice line inside the flag block", true},
        StaticCase{"GrantOutsideBranch", check_grants, "＿＿＿こうかん０５\n", "outside a choice branch", true},
        StaticCase{"GrantTooLarge", check_grants,
                   "＿＿＿せんたくＳ\n　はい\n　いいえ\n\n　はい\n＿＿＿こうかん２０\n＿＿＿せんたく１おわり\n　いいえ\n"
                   "＿＿＿せんたくおわり\n",
                   "2 to 13", true},
        StaticCase{"SingleDigitArgument", check_commands, "＿＿＿ひょうじＬ１\n", "bad argument", true},
        StaticCase{"AsciiDigitsArgument", check_commands, "＿＿＿ひょうじＢ01\n", "bad argument", true},
        StaticCase{"UnknownPictureWord", check_commands, "＿＿＿ひょうじＸ００\n", "no command word", true},
        StaticCase{"ChapterNumberMissing", check_commands, "＿＿＿ふぁいる\n＜あゆき＞うん\n", "ASCII chapter number", true},
        StaticCase{"DateOfWrongForm", check_commands, "＿＿＿せつめい12月17日\n", "bad argument", true},
        StaticCase{"AsciiLowLinesShownAsText", check_text_lines, "___おときり\n", "mistyped command", true},
        StaticCase{"SpeakerWithoutWords", check_text_lines, "＜あゆき＞\n", "speaker line", true},
        StaticCase{"PauseWithOtherCharacters", check_text_lines, "・・・あ\n", "pause line", true},
        StaticCase{"LineTooLong", check_text_lines,
                   "＜はると＞あいうえおかきくけこさしすせそたちつてとなにぬねのはひふへほまみむめもやゆよらりるれろわをん"
                   "あいうえおかきくけこさしすせそ\n",
                   "three rows", true},
        StaticCase{"SoundNameFoldsCaseAndTrailingBlanks", check_assets, "＿＿＿うえいぶ\nkiv\\NAMI.wav  \n",
                   "no such asset", false},
        StaticCase{"UnknownMusic", check_assets, "＿＿＿おんがく\nkiv\\15.mid\n", "no such asset", true},
        StaticCase{"CharacterSlotTwo", check_assets, "＿＿＿ひょうじＬ０２\n", "left character slot 2 holds no picture", true},
        StaticCase{"RightOnlyFigureAtTheLeft", check_assets, "＿＿＿ひょうじＬ０３\n", "slot 3 holds no picture", true},
        StaticCase{"EmptyBackground", check_assets, "＿＿＿ひょうじＢ２０\n", "background slot 20 holds no picture", true},
        StaticCase{"VerticalPanPictureInHorizontalPan", check_assets, "＿＿＿みわたす０２\n", "horizontal pan slot 2", true},
        StaticCase{"OverlayOutOfPlace", check_assets, "＿＿＿ひょうじＫ００\n400\n100\n", "overlay x", true},
        StaticCase{"UnusedSound", check_assets, "", "sound kiv\\tiin.wav is never played", true},
        StaticCase{"FigureNeverOnOneSide", check_assets, "＿＿＿ひょうじＬ０１\n", "right character slot 1 is never shown", true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Checker, SavePointsMustMatchLineByLine) {
    const char* save =
        "＊＊＊＊＊セーブポイントです＊＊＊＊＊\n＿＿＿せんたくＳ\n　する\n　しない\n\n　する\n＿＿＿ほぞんん\n"
        "＿＿＿せんたく１おわり\n　しない\n＿＿＿せんたくおわり\n";
    std::string ch1 = std::string(save) + "＿＿＿ひょうじＢ０９\n";
    std::string ch3 = std::string(save) + "＿＿＿ひょうじＢ１１\n";
    std::string ch6 = std::string(save) + "＿＿＿ひょうじＢ２６\n";
    std::string ch8 = std::string(save) + "＿＿＿ひょうじＢ０９\n";  // wrong slot
    Script s = make({"", ch1.c_str(), "", ch3.c_str(), "", "", ch6.c_str(), "", ch8.c_str()});
    Problems p = check_save_points(s);
    EXPECT_TRUE(mentions(p, "chapter 8 line 10")) << p.size();
    // The blank after the 1 keeps chapters 10 and up from matching. The message is evaluated only
    // when the check fails, and then the list is not empty.
    EXPECT_FALSE(mentions(p, "chapter 1 ")) << p.front();

    // The save command alone, without the block around it, in a chapter that had no save point.
    s[2].push_back(U"＿＿＿ほぞんん");
    EXPECT_TRUE(mentions(check_save_points(s), "outside a save point"));
}

TEST(Checker, ChainNeedsEveryChapterSwitchAndBothGates) {
    Script s;
    // Chapters 0 to 10 each switch to the next. Chapter 11 has a gate before its switch to 12, and
    // chapter 12 ends at the second gate.
    for (int ch = 0; ch <= 10; ++ch) s.push_back(split_lf("＜あゆき＞うん\n＿＿＿ふぁいる\n" + std::to_string(ch + 1) + "\n"));
    s.push_back(split_lf("　スタッフ\n＿＿＿かいとう\n＿＿＿さいごに\n＿＿＿ふぁいる\n12\n"));
    s.push_back(split_lf("＿＿＿ひょうじＢ１１\n＜みるく＞ただいま\n　おしまい\n＿＿＿さいごに\n"));
    // The unchanged chain must give no complaint, so that those below come from the one line
    // changed in each copy.
    EXPECT_TRUE(check_chain(s).empty());

    Script skips = s;
    // The last line of chapter 4 is the number of its next chapter, 5; with 6 the chain leaves out
    // chapter 5.
    skips[4].back() = U"6";
    EXPECT_TRUE(mentions(check_chain(skips), "chapter 4 must end"));

    Script spoken_end = s;
    spoken_end[12][2] = U"＜みるく＞おしまい";
    EXPECT_TRUE(mentions(check_chain(spoken_end), "chapter 12 must open"));
}

// The walker: every combination of options, flags that gate passages, and
// the gate that stops a low score.
TEST(Walker, TriesEveryCombinationOfOptions) {
    // Two choices with two options each give four paths. The second choice sets flag 1 in its
    // first branch only, and the flag opens the passage that adds 80.
    std::string ch0 =
        "＿＿＿せんたくＳ\n　あ\n　い\n\n　あ\n＿＿＿こうかん０５\n＿＿＿せんたく１おわり\n　い\n＿＿＿こうかん０２\n"
        "＿＿＿せんたくおわり\n＜あゆき＞うん\n"
        "＿＿＿せんたくＳ\n　う\n　え\n\n　う\n＿＿＿こうかん０７\n＿＿＿ふふらぐＵ１\n＿＿＿せんたく１おわり\n　え\n"
        "＿＿＿こうかん０３\n＿＿＿せんたくおわり\n"
        "＜あゆき＞そう\n＿＿＿ふふらぐＣ１\n＿＿＿こうかん８０\n＜みるく＞やった\n＿＿＿ふふらぐＥ０\n"
        "＿＿＿さいごに\n＿＿＿ふぁいる\n1\n";
    Script s = make({ch0.c_str(), "＜みるく＞ただいま\n＿＿＿さいごに\n"});
    WalkResult r = walk(s, {Start{}});
    // The first complaint is read only if the check fails, when the set has one.
    EXPECT_TRUE(r.problems.empty()) << *r.problems.begin();
    // 5 or 2, then 7 (with the flag's 80) or 3.
    EXPECT_EQ(r.first_gate_scores, (std::set<int>{5, 8, 89, 92}));
    // Below 90 stops at the first gate; 92 goes on and stops at the second.
    std::set<std::pair<int, int>> stops{{0, 27}, {1, 1}};
    EXPECT_EQ(r.stops, stops);
    EXPECT_TRUE(r.shown.count({1, 0}));
    EXPECT_TRUE(r.shown.count({0, 25}));
}

struct WalkCase {
    const char* name;
    const char* chapter;
    const char* needle;
};

void PrintTo(const WalkCase& c, std::ostream* os) { *os << c.name; }

class WalkerFault : public ::testing::TestWithParam<WalkCase> {};

// The added last line is a gate, where a walk with a low score may stop, so reaching the end of
// the script is not a fault of the test itself. Each chapter text must end with a line feed, or
// the gate would join its last line.
TEST_P(WalkerFault, IsReported) {
    std::string text = std::string(GetParam().chapter) + "＿＿＿さいごに\n";
    WalkResult r = walk(make({text.c_str()}), {Start{}});
    // With no complaint at all there is no first entry to print, so the message says so instead.
    EXPECT_TRUE(mentions(r.problems, GetParam().needle))
        << GetParam().name << (r.problems.empty() ? std::string(": nothing reported") : ": " + *r.problems.begin());
}

// These faults depend on what happened earlier on the path, which a check of single lines cannot
// see. In WipeRightAfterAWipe the command between the two wipes shows no text, so it does not
// separate them. In UnclosedFlagBlockWithTheFlagClear nothing sets flag 1, so the walker skips
// ahead for an end line with ０; the block ends with １, and the search runs past the gate too.
INSTANTIATE_TEST_SUITE_P(
    Checker, WalkerFault,
    ::testing::Values(
        WalkCase{"ChoiceRightAfterAWipe",
                 "＿＿＿ひょうじＢ０１\n＿＿＿せんたくＳ\n　あ\n　い\n\n　あ\n＿＿＿せんたく１おわり\n　い\n＿＿＿せんたくおわり\n",
                 "follows a black wipe"},
        WalkCase{"WipeRightAfterAWipe", "＿＿＿ひょうじＢ０１\n＿＿＿おときり\n＿＿＿ひょうじＢ０４\n＜あゆき＞うん\n",
                 "follows a black wipe"},
        WalkCase{"MusicOverMusic", "＿＿＿おんがく\nkiv\\1.mid\n＜あゆき＞うん\n＿＿＿おんがく\nkiv\\2.mid\n",
                 "music started while another piece plays"},
        WalkCase{"CharacterOverCharacter", "＿＿＿ひょうじＲ００\n＜あゆき＞うん\n＿＿＿ひょうじＲ０３\n＜あゆき＞えへ\n",
                 "drawn over"},
        WalkCase{"EraseAfterOverlay", "＿＿＿ひょうじＲ００\n＿＿＿ひょうじＫ００\n100\n100\n＜あゆき＞うん\n＿＿＿はいけいＲ\n",
                 "keeps what the snapshot took"},
        WalkCase{"EraseAfterBattle", "＿＿＿せんとうＢ００\n＜こおりだま＞ころ\n＿＿＿ひょうじＬ０１\n＿＿＿はいけいＬ\n",
                 "keeps what the snapshot took"},
        WalkCase{"DatePlateOverAFigure", "＿＿＿ひょうじＲ００\n＿＿＿せつめい１２月１７日\n＜あゆき＞うん\n",
                 "date plate"},
        WalkCase{"UnclosedFlagBlockWithTheFlagClear", "＿＿＿ふふらぐＣ１\n＜あゆき＞うん\n＿＿＿ふふらぐＥ１\n",
                 "past the end"},
        WalkCase{"Option2CopyMissing",
                 "＿＿＿せんたくＳ\n　あ\n　い\n\n　あ\n＿＿＿せんたく１おわり\n　いい\n＿＿＿せんたくおわり\n", "past the end"},
        WalkCase{"SwitchBackToAChapterAlreadyRead", "＜あゆき＞うん\n＿＿＿ふぁいる\n0\n", "entered a second time"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Walker, ContinuedGameMustStopThePieceStillPlaying) {
    // Lines 0..9 stand for the save point; the continue reads on from line 10.
    std::string ch1 = "・・\n・・\n・・\n・・\n・・\n・・\n・・\n・・\n・・\n・・\n"
                      "＿＿＿ひょうじＢ０９\n＜みるく＞おはよう\n＿＿＿おんがく\nkiv\\2.mid\n＜みるく＞うん\n＿＿＿さいごに\n";
    // Chapter 0 is empty and only puts the text at index 1, where the continued game starts.
    Script s = make({"", ch1.c_str()});
    Start cont;
    cont.chapter = 1;
    cont.cursor = 9;
    // The music from before the save is still playing, and no line from 10 to 12 stops it.
    cont.music_playing = true;
    cont.fresh = false;
    EXPECT_TRUE(mentions(walk(s, {cont}).problems, "chapter 1 line 12: music started"));
    // Shown lines count only for fresh games.
    EXPECT_TRUE(walk(s, {cont}).shown.empty());
}

}  // namespace
