// The script step on the headless back end: text lines, chains of
// continuing commands, waiting commands, arguments, the chapter switch,
// the choice-end skip and the music-stop pause.
#include <gtest/gtest.h>

#include "rt/error.h"
#include "script_support.h"

namespace {

using namespace script_test;

// Drives scripted chapters through clicks on Label1 in a headless Game and checks what a step
// leaves behind: message text, chapter cursor, affection count, flags, timers, music log or
// stopping error. A step reads the next line: a text line is shown and ends it, a continuing
// command goes straight on to the following line, and a waiting command ends it with the old text
// still up. Label1's enabled state is the step switch, and a click does nothing while it is off.
// The music stop runs events inside its own pause, so the PauseTest cases queue clicks at chosen
// times on the simulated clock.
TEST(ScriptStep, TextLinesAreShownWholeAndWait) {
    const Lines lines = {
        "＜みるく＞「おはよう」",
        "",                     // empties the message text
        "___three ASCII low lines",
        "＿＿",                 // two full-width low lines only
        "ab",
        "・・・・・・",
        "＿ ＿＿ひょうじＢ０１",  // not the command prefix
        "＊＊＊　だい１わ　＊＊＊",
    };
    Game g(Chapters{lines});
    for (size_t i = 0; i < lines.size(); ++i) {
        g.click(g.main->Label1);
        EXPECT_EQ(g.message(), lines[i]) << i;
        // The cursor is the index of the line read last and starts at -1, so click i leaves it at
        // i. The empty line counts like the others.
        EXPECT_EQ(g.main->Form1.cursor(0), int(i));
        EXPECT_TRUE(g.main->Label1.enabled());
    }
    EXPECT_FALSE(g.main->Timer1.enabled());
    EXPECT_EQ(g.main->backn, 0);
}

TEST(ScriptStep, AChainOfContinuingCommandsRunsToTheNextTextLine) {
    Game g(Chapters{{
        "before",
        "＿＿＿こうかん０４",
        "＿＿＿せんたくおわり",
        "＿＿＿はいけいＬ",
        "＿＿＿ふふらぐＵ２",
        "＿＿＿ふふらぐＥ０",
        "＿＿＿せつめい１２月１７日",
        "＿＿＿ひょうじＬ００",
        "＿＿＿ひょうじＲ０１",
        "＿＿＿まじわる０３",
        "＿＿＿うえいぶ",
        "kiv\\pen.wav",
        "＿＿＿おんがく",
        "kiv\\1.mid",
        "＿＿＿こうかん１０",
        "＜あゆき＞「ついた」",
        "next",
    }});
    g.click(g.main->Label1);
    g.click(g.main->Label1);
    ASSERT_FALSE(g.failed()) << where(g);
    EXPECT_EQ(g.message(), "＜あゆき＞「ついた」");
    EXPECT_EQ(g.main->Form1.cursor(0), 15);
    // Both affection commands of the chain have run: 0 + 4 + 10 = 14. The flag, backn and nowmidf
    // checked below come from ふふらぐＵ２, まじわる０３ and the line after おんがく.
    EXPECT_EQ(g.main->koukando, 14);
    EXPECT_EQ(g.main->furagu[2], 1);
    EXPECT_EQ(g.main->backn, 3);
    EXPECT_EQ(rt::to_utf8(g.main->nowmidf), "kiv\\1.mid");
    EXPECT_EQ(g.main->midloop, 1);
    EXPECT_TRUE(g.main->Label1.enabled());
    g.click(g.main->Label1);
    EXPECT_EQ(g.message(), "next");
}

TEST(ScriptStep, AChainEndsAtAWaitingCommand) {
    Game g(Chapters{{"before", "＿＿＿こうかん０１", "＿＿＿こうかん０２", "＿＿＿ぐらぐら", "after"}});
    g.click(g.main->Label1);
    g.click(g.main->Label1);
    EXPECT_EQ(g.message(), "before");
    EXPECT_EQ(g.main->Form1.cursor(0), 3);
    EXPECT_EQ(g.main->koukando, 3);
    EXPECT_TRUE(g.main->tmrmovedisp.enabled());
    EXPECT_TRUE(g.main->Label1.enabled());  // the shake leaves the switch on
}

// Every waiting row ends the step: the line shown before stays, and the
// step switch is as the row leaves it.
TEST(ScriptStep, WaitingRowsEndTheStep) {
    // A null check means the assertions shared by the rows are enough. Where switch_on is false,
    // something other than a click has to turn the switch on again, since clicks are what it
    // blocks.
    struct Case {
        const char* what;
        Lines command;  // the command line and its argument lines
        bool switch_on;
        std::function<void(Game&)> check;
    };
    // An unknown word, a bare prefix or an unknown letter is neither an error nor text. The step
    // just ends with the switch on, so such a line costs one click.
    const std::vector<Case> cases = {
        {"black wipe", {"＿＿＿ひょうじＢ０４"}, false,
         [](Game& g) {
             EXPECT_EQ(g.main->backn, 4);
             EXPECT_TRUE(g.main->Timer1.enabled());
         }},
        {"dark slide", {"＿＿＿ひょうじＤ０５"}, false, [](Game& g) { EXPECT_EQ(g.main->backn, 5); }},
        {"another letter after ひょうじ", {"＿＿＿ひょうじＸ０１"}, true,
         [](Game& g) {
             EXPECT_EQ(g.main->backn, 0);
             EXPECT_FALSE(g.main->Timer1.enabled());
         }},
        {"ASCII B is another letter", {"＿＿＿ひょうじB04"}, true,
         [](Game& g) { EXPECT_FALSE(g.main->Timer1.enabled()); }},
        {"ひょうじ alone", {"＿＿＿ひょうじ"}, true, nullptr},
        {"stage shake", {"＿＿＿ぐらぐら"}, true, [](Game& g) { EXPECT_TRUE(g.main->tmrmovedisp.enabled()); }},
        {"choice", {"＿＿＿せんたくＳ", "　いく", "　いかない"}, false,
         [](Game& g) {
             EXPECT_EQ(g.main->lblselect1.caption(), "　いく");
             EXPECT_EQ(g.main->lblselect2.caption(), "　いかない");
             EXPECT_EQ(rt::to_utf8(g.main->selectcases1), "　いく");
             EXPECT_EQ(rt::to_utf8(g.main->selectcases2), "　いかない");
             // strmess is left holding the second option, the line the choice read last.
             EXPECT_EQ(rt::to_utf8(g.main->strmess), "　いかない");
         }},
        {"horizontal pan", {"＿＿＿みわたす００"}, false,
         [](Game& g) {
             EXPECT_TRUE(g.main->tmrscroolback.enabled());
             EXPECT_FALSE(g.main->tmrscroolund.enabled());
             // The argument picks the picture as well: ００ gives srbackpic[0] here, and ０２ gives
             // srbackpic[2] in the vertical pan.
             EXPECT_EQ(g.main->picmemdc.picture(), g.main->srbackpic[0]);
         }},
        {"vertical pan", {"＿＿＿みあげる０２"}, false,
         [](Game& g) {
             EXPECT_TRUE(g.main->tmrscroolund.enabled());
             EXPECT_FALSE(g.main->tmrscroolback.enabled());
             EXPECT_EQ(g.main->picmemdc.picture(), g.main->srbackpic[2]);
         }},
        {"ending gate below 90", {"＿＿＿さいごに"}, false, nullptr},
        {"unknown command word", {"＿＿＿なにもしない"}, true, nullptr},
        {"the prefix alone", {"＿＿＿"}, true, nullptr},
        {"flag command with another letter", {"＿＿＿ふふらぐＸ１"}, true, nullptr},
        {"flag line ending in a blank", {"＿＿＿ふふらぐＵ１ "}, true,
         [](Game& g) { EXPECT_EQ(g.main->furagu[1], 0); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Lines lines = {"before"};
        lines.insert(lines.end(), c.command.begin(), c.command.end());
        lines.push_back("after");
        Game g(Chapters{lines});
        g.click(g.main->Label1);
        g.click(g.main->Label1);
        ASSERT_FALSE(g.failed()) << where(g);
        const int at = int(c.command.size());
        EXPECT_EQ(g.message(), "before");
        EXPECT_EQ(g.main->Form1.cursor(0), at);
        EXPECT_EQ(g.main->Label1.enabled(), c.switch_on);
        if (c.check) c.check(g);
        // With the switch on the next click reads on; with it off a click does nothing.
        g.click(g.main->Label1);
        EXPECT_EQ(g.message(), c.switch_on ? "after" : "before");
        EXPECT_EQ(g.main->Form1.cursor(0), c.switch_on ? at + 1 : at);
    }
}

TEST(ScriptStep, ScoreMessageWaitsWithTheSwitchOn) {
    Game g(Chapters{{"＿＿＿かいとう", "after"}});
    g.click(g.main->Label1);
    EXPECT_EQ(g.main->Form1.cursor(0), 0);
    EXPECT_TRUE(g.main->Label1.enabled());
    EXPECT_NE(g.message().find("好感度0％"), std::string::npos) << g.message();
    g.click(g.main->Label1);
    EXPECT_EQ(g.message(), "after");
}

// A command is recognised by the start of its line, so the tail after おときり has no effect, while
// こうかん takes its number from the end of the line. Both commands run in one click, and the text
// line ends the chain.
TEST(ScriptStep, CommandWordsMatchWhateverFollowsThem) {
    Game g(Chapters{{"＿＿＿おときりそしてしずかに", "＿＿＿こうかん０３ですよ０５", "after"}});
    g.click(g.main->Label1);
    ASSERT_FALSE(g.failed()) << where(g);
    EXPECT_EQ(g.message(), "after");
    EXPECT_EQ(g.main->midloop, 0);
    ASSERT_FALSE(g.backend.music().log.empty());
    EXPECT_EQ(g.backend.music().log.back(), "close");
    EXPECT_EQ(g.main->koukando, 5);  // the last two characters, not the ones after the word
}

TEST(ScriptStep, TwoDigitArgumentsThroughTheAffectionCommand) {
    struct Case {
        const char* line;
        int koukando;  // or the error number when `error`
        bool error;
    };
    // The number is the last two characters of the line. So １２３ gives 23 and "４ " still reads as
    // 4, but a line with one digit yields "ん４", which is no number and raises error 13.
    const std::vector<Case> cases = {
        {"＿＿＿こうかん０６", 6, false},   {"＿＿＿こうかん１１", 11, false},
        {"＿＿＿こうかん０４ ", 4, false},  {"＿＿＿こうかん１２３", 23, false},
        {"＿＿＿こうかん４", 13, true},     {"＿＿＿こうかんＡＢ", 13, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        Game g(Chapters{{c.line, "after"}});
        g.click(g.main->Label1);
        if (c.error) {
            EXPECT_EQ(g.error_number(), c.koukando);
            // The conversion fails before anything is added, so the count keeps its old value.
            EXPECT_EQ(g.main->koukando, 0);
        } else {
            ASSERT_FALSE(g.failed()) << where(g);
            EXPECT_EQ(g.main->koukando, c.koukando);
            EXPECT_EQ(g.message(), "after");
        }
    }
}

// The sum is tested before it goes into the 8-bit count. 249 + 6 = 255 still fits; 250 + 6 = 256
// raises the error and leaves 250, where a wrap would have left 0.
TEST(ScriptStep, AffectionAboveTwoHundredFiftyFiveIsAnOverflowNotAWrap) {
    struct Case {
        uint8_t before;
        const char* line;
        int error;  // 0: no error
        uint8_t after;
    };
    const std::vector<Case> cases = {
        {249, "＿＿＿こうかん０６", 0, 255},
        {250, "＿＿＿こうかん０６", rt::ERR_OVERFLOW, 250},
        {255, "＿＿＿こうかん０１", rt::ERR_OVERFLOW, 255},
        {255, "＿＿＿こうかん００", 0, 255},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.before) + " + " + c.line);
        Game g(Chapters{{c.line, "after"}});
        g.main->koukando = c.before;
        g.click(g.main->Label1);
        EXPECT_EQ(g.error_number(), c.error);
        EXPECT_EQ(g.main->koukando, c.after);
    }
}

// Slots count from 0, so the first number refused is the limit itself: 11, 6 or 10, with 99 as a
// value far outside. The switch tells how far the command had got, since the battle and the pans
// turn it off before the slot is tested.
TEST(ScriptStep, SlotArgumentsAreRangeTested) {
    struct Case {
        Lines lines;
        bool switch_on_after;  // the switch when the error stops the program
    };
    // Characters and effects below 11, monsters below 6, pans below 10.
    const std::vector<Case> cases = {
        {{"＿＿＿ひょうじＬ１１"}, true},
        {{"＿＿＿ひょうじＲ１１"}, true},
        {{"＿＿＿ひょうじＫ１１", "100", "100"}, true},
        {{"＿＿＿せんとうＢ０６"}, false},  // after the blackout, with the switch off
        {{"＿＿＿みわたす１０"}, false},
        {{"＿＿＿みあげる９９"}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.lines[0]);
        Game g(Chapters{c.lines});
        g.click(g.main->Label1);
        EXPECT_EQ(g.error_number(), rt::ERR_SUBSCRIPT);
        EXPECT_NE(where(g).find("scenario/00.txt, chapter 0, line 0"), std::string::npos) << where(g);
        EXPECT_EQ(g.main->Label1.enabled(), c.switch_on_after);
        // A bad slot stops a pan before either scroll timer starts, even though the switch is
        // already off by then.
        EXPECT_FALSE(g.main->tmrscroolback.enabled());
        EXPECT_FALSE(g.main->tmrscroolund.enabled());
    }
}

// The place in an error must not depend on which main window was made last. A second one is built
// and destroyed on the same app first, and the surviving window still has to supply file, chapter
// and line.
TEST(ScriptStep, ErrorsStillNameTheirPlaceAfterAnotherMainWindowHasGone) {
    Game g(Chapters{{"text", "＿＿＿ひょうじＬ１１"}});
    { player::Frmmain other(g.app, g.module); }
    g.click(g.main->Label1);
    g.click(g.main->Label1);
    EXPECT_EQ(g.error_number(), rt::ERR_SUBSCRIPT);
    EXPECT_NE(where(g).find("scenario/00.txt, chapter 0, line 1"), std::string::npos) << where(g);
}

TEST(ScriptStep, BattleTurnsTheSwitchOnAgainBeforeTheChainGoesOn) {
    // As in a chain run by the black wipe's last tick: the switch is off.
    Game g(Chapters{{"＿＿＿せんとうＢ０２", "after"}});
    // g.click would have no effect with the switch off, so the handler is called directly, as a
    // timer tick would reach it.
    g.main->Label1.set_enabled(false);
    g.run([&] { g.main->Label1_Click(); });
    ASSERT_FALSE(g.failed()) << where(g);
    EXPECT_TRUE(g.main->Label1.enabled());
    EXPECT_EQ(g.message(), "after");
}

TEST(ScriptStep, NothingOfAStepRunsAfterTheStepItHandsOnTo) {
    // The battle's switch-on comes before the next step, so a wipe that
    // the next step starts leaves the switch off.
    Game g(Chapters{{"＿＿＿せんとうＢ０２", "＿＿＿ひょうじＢ０１", "after"}});
    g.click(g.main->Label1);
    ASSERT_FALSE(g.failed()) << where(g);
    EXPECT_FALSE(g.main->Label1.enabled());
    EXPECT_TRUE(g.main->Timer1.enabled());
    EXPECT_EQ(g.main->Form1.cursor(0), 1);
}

TEST(ScriptStep, ChoiceEndSkipPassesOverCommandsWithoutRunningThem) {
    Game g(Chapters{{
        "before",
        "＿＿＿せんたく１おわり",
        "　いかない",
        "＿＿＿こうかん１０",
        "＿＿＿ひょうじＢ０１",
        "＿＿＿おんがく",
        "kiv\\2.mid",
        "＿＿＿ふふらぐＵ１",
        "＿＿＿せんたくＳ",
        "＿＿＿せんたくおわり",
        "after",
    }});
    g.click(g.main->Label1);
    g.click(g.main->Label1);
    ASSERT_FALSE(g.failed()) << where(g);
    EXPECT_EQ(g.message(), "after");
    // Each value here would have been changed by one of the skipped lines: the count by こうかん１０,
    // backn and Timer1 by ひょうじＢ０１, nowmidf and the music log by おんがく, the flag by ふふらぐＵ１, and the
    // switch by せんたくＳ.
    EXPECT_EQ(g.main->koukando, 0);
    EXPECT_EQ(g.main->backn, 0);
    EXPECT_FALSE(g.main->Timer1.enabled());
    EXPECT_TRUE(g.main->nowmidf.empty());
    EXPECT_EQ(g.main->furagu[1], 0);
    EXPECT_TRUE(g.main->Label1.enabled());
    EXPECT_TRUE(g.backend.music().log.empty());
}

TEST(ScriptStep, ChoiceEndSkipStopsAtTheFirstLineBeginningWithTheEndWord) {
    Game g(Chapters{{"＿＿＿せんたく１おわり", "x", "＿＿＿せんたくおわりです", "after", "＿＿＿せんたくおわり", "later"}});
    g.click(g.main->Label1);
    EXPECT_EQ(g.message(), "after");
    EXPECT_EQ(g.main->Form1.cursor(0), 3);
}

// The skip has no limit of its own. It passes x and y, and the next read raises the same error as
// any read past the end of a chapter.
TEST(ScriptStep, ChoiceEndSkipWithoutItsClosingLineReadsPastTheEnd) {
    Game g(Chapters{{"＿＿＿せんたく１おわり", "x", "y"}});
    g.click(g.main->Label1);
    EXPECT_EQ(g.error_number(), rt::ERR_INVALID_PROPERTY);
    EXPECT_NE(where(g).find("chapter 0"), std::string::npos) << where(g);
}

TEST(ScriptStep, ReadingPastTheEndOfAChapterStopsNamingChapterAndLine) {
    Game g(Chapters{{"only"}, {"one", "two"}});
    g.main->filen = 1;
    g.click(g.main->Label1);
    g.click(g.main->Label1);
    ASSERT_FALSE(g.failed());
    g.click(g.main->Label1);
    EXPECT_EQ(g.error_number(), rt::ERR_INVALID_PROPERTY);
    EXPECT_NE(where(g).find("scenario/01.txt, chapter 1, line 1"), std::string::npos) << where(g);
    EXPECT_EQ(g.message(), "two");
}

TEST(ScriptStep, ChapterSwitchReadsTheNumberLine) {
    struct Case {
        const char* number_line;
        const char* shown;  // null: the program stops
        int error;
    };
    // The number is rounded to the nearest whole one, halves going to the even neighbour, so both
    // 1.5 and 2.5 lead to chapter 2. Blanks around it are ignored.
    const std::vector<Case> cases = {
        {"1", "one-0", 0},
        {"2", "two-0", 0},
        {" 2 ", "two-0", 0},
        {"2.5", "two-0", 0},
        {"1.5", "two-0", 0},
        {"12", "twelve-0", 0},
        // No number: chapter 0, which goes on after its line read last.
        {"abc", "zero-2", 0},
        {"", "zero-2", 0},
        {"13", nullptr, rt::ERR_INVALID_PROPERTY},
        {"16", nullptr, rt::ERR_NO_ELEMENT},
        {"256", nullptr, rt::ERR_OVERFLOW},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.number_line);
        // Thirteen chapters fill slots 0 to 12. Slot 13 exists but has no lines, 16 lies beyond
        // the last slot, and 256 overflows the chapter number before a slot is looked up, which
        // gives three different errors.
        Chapters ch(13);
        ch[0] = {"＿＿＿ふぁいる", c.number_line, "zero-2"};
        ch[1] = {"one-0"};
        ch[2] = {"two-0"};
        ch[12] = {"twelve-0"};
        Game g(ch);
        g.click(g.main->Label1);
        if (c.shown) {
            ASSERT_FALSE(g.failed()) << where(g);
            EXPECT_EQ(g.message(), c.shown);
        } else {
            EXPECT_EQ(g.error_number(), c.error);
        }
    }
}

// The switch itself succeeds: filen is already 13 when the next read finds nothing there. The
// error therefore names chapter 13 and not chapter 0, where the command stands.
TEST(ScriptStep, ChapterSwitchIntoAnEmptySlotStopsAtTheNextRead) {
    Game g(Chapters{{"＿＿＿ふぁいる", "13"}});
    g.click(g.main->Label1);
    EXPECT_EQ(g.error_number(), rt::ERR_INVALID_PROPERTY);
    EXPECT_EQ(g.main->filen, 13);
    EXPECT_NE(where(g).find("chapter 13"), std::string::npos) << where(g);
}

TEST(ScriptStep, AChapterEnteredAgainGoesOnAfterItsLineReadLast) {
    Game g(Chapters{{"zero-0", "＿＿＿ふぁいる", "1", "zero-3"}, {"one-0", "＿＿＿ふぁいる", "0", "one-3"}});
    const std::vector<std::string> shown = {"zero-0", "one-0", "zero-3"};
    for (const auto& s : shown) {
        g.click(g.main->Label1);
        EXPECT_EQ(g.message(), s);
    }
    EXPECT_EQ(g.main->Form1.cursor(1), 2);
}

// ---- the music-stop pause ----

struct PauseTest : ::testing::Test {
    // The pause waits in the event loop, so it ends when the clock reaches
    // 0.3 s after its start, whatever a pending-events pass lets go by.
    static constexpr int64_t kPass = 7000;
    // Passes of 7 ms do not fit evenly into 300 ms: 42 end at 294 ms and 43 at 301 ms. A pause
    // that ended on a pass boundary would miss this value.
    static constexpr int64_t kPauseEnd = 300000;
};

TEST_F(PauseTest, StopsTheMusicAndPausesThenReadsOn) {
    Game g(Chapters{{"first", "＿＿＿おときり", "A", "B"}});
    g.click(g.main->Label1);
    g.backend.pass_us = kPass;
    const int64_t t0 = g.backend.now_us();
    g.click(g.main->Label1);
    // The step returns only when its pause is over, so one click both stops the music and shows A,
    // and the clock has moved by exactly 0.3 s.
    EXPECT_EQ(g.backend.now_us() - t0, kPauseEnd);
    EXPECT_EQ(g.message(), "A");
    EXPECT_EQ(g.main->midloop, 0);
    EXPECT_EQ(g.backend.music().log, std::vector<std::string>{"close"});
}

TEST_F(PauseTest, AClickInsideThePauseShowsTheNextLineThenTheLineAfterReplacesIt) {
    Game g(Chapters{{"first", "＿＿＿おときり", "A", "B", "C"}});
    // A stands from 100 ms to 300 ms and is gone when g.click returns, so the final message cannot
    // show it. The 1 ms probe can.
    CaptionProbe probe(g);
    g.click(g.main->Label1);
    g.backend.pass_us = kPass;
    const int64_t t0 = g.backend.now_us();
    // This click is taken during the pause and runs a whole step of its own, which shows A. At 300
    // ms the paused step reads on from the same cursor, so it gets B and not A again.
    g.backend.click(g.main->Label1, t0 + 100000);
    g.click(g.main->Label1);
    ASSERT_FALSE(g.failed()) << where(g);
    EXPECT_EQ(g.backend.now_us() - t0, kPauseEnd);
    EXPECT_EQ(g.message(), "B");
    EXPECT_EQ(g.main->Form1.cursor(0), 3);
    // A probe tick after the pause may catch "B" as well.
    if (!probe.seen.empty() && probe.seen.back() == "B") probe.seen.pop_back();
    EXPECT_EQ(probe.seen, (std::vector<std::string>{"first", "A"}));
}

TEST_F(PauseTest, WithTheSwitchOffAClickInsideThePauseDoesNothing) {
    // The chain runs as the black wipe's last tick runs it: switch off.
    Game g(Chapters{{"＿＿＿おときり", "A", "B"}});
    g.pass_us = kPass;
    g.main->Label1.set_enabled(false);
    g.backend.click(g.main->Label1, g.backend.now_us() + 100000);
    g.run([&] { g.main->Label1_Click(); });
    ASSERT_FALSE(g.failed()) << where(g);
    EXPECT_EQ(g.message(), "A");
    EXPECT_EQ(g.main->Form1.cursor(0), 1);
    // The click was taken during the pause and dropped because the switch was off. Had it been
    // kept, it would still be pending here and could start a step later.
    EXPECT_FALSE(g.backend.input_pending());
}

TEST_F(PauseTest, APauseInsideThePause) {
    Game g(Chapters{{"first", "＿＿＿おときり", "＿＿＿おときり", "A", "B"}});
    g.click(g.main->Label1);
    g.backend.pass_us = kPass;
    const int64_t t0 = g.backend.now_us();
    g.backend.click(g.main->Label1, t0 + 100000);  // taken when it comes, at 100 ms
    g.click(g.main->Label1);
    ASSERT_FALSE(g.failed()) << where(g);
    // The inner pause runs from 100 ms to 400 ms; the outer one is over by then.
    EXPECT_EQ(g.backend.now_us() - t0, 100000 + kPauseEnd);
    // The inner step runs on top of the outer one and shows A at 400 ms. When it returns, the
    // outer pause is 100 ms overdue and reads B at once.
    EXPECT_EQ(g.message(), "B");
    EXPECT_EQ(g.backend.music().log, (std::vector<std::string>{"close", "close"}));
}

TEST_F(PauseTest, EventsInsideThePauseRunWhenTheyComeAndThePauseEndsOnTime) {
    Game g(Chapters{{"first", "＿＿＿おときり", "A", "B", "C"}});
    g.click(g.main->Label1);
    g.backend.pass_us = kPass;
    const int64_t t0 = g.backend.now_us();
    std::vector<std::string> log;
    // Notes an event with its time in whole milliseconds since t0.
    auto at = [&](const std::string& what) {
        log.push_back(what + " " + std::to_string((g.backend.now_us() - t0) / 1000));
    };
    // A 70 ms timer; its first tick brings the end of the piece.
    rt::Timer tick(g.app, "tick", 70);
    tick.on_tick = [&] {
        at("tick");
        // The log already holds "click 0", so its size is 2 at the first tick and larger at the
        // later ones. The piece therefore ends once, at 70 ms.
        if (log.size() == 2) g.backend.music().finish_piece();
    };
    // This handler and the click handler below take the place of the window's own, so they must
    // pass the event on or nothing would happen.
    g.main->MMControl1.on_done = [&](int code) {
        at("done");
        g.main->MMControl1_Done(code);
    };
    g.main->Label1.on_click = [&] {
        at("click");
        g.main->Label1_Click();
        // Noted after the step has returned. For the outer click that is at 300 ms, which is why
        // its entry comes long after "click 0" and after everything that ran inside the pause.
        at("shows " + g.message());
    };
    tick.set_enabled(true);
    g.backend.click(g.main->Label1, t0 + 100000);  // inside the pause
    g.backend.click(g.main->Label1, t0 + 310000);  // after it: a step of its own
    g.click(g.main->Label1);                       // the music stop
    ASSERT_FALSE(g.failed()) << where(g);
    EXPECT_EQ(g.backend.now_us() - t0, kPauseEnd);
    // This moves the clock from 300 to 320 ms: enough for the click at 310 ms, and short of the
    // tick due at 350 ms.
    g.advance(20);
    ASSERT_FALSE(g.failed()) << where(g);
    EXPECT_EQ(log, (std::vector<std::string>{"click 0", "tick 70", "done 70", "click 100", "shows A 100", "tick 140",
                                             "tick 210", "tick 280", "shows B 300", "click 310", "shows C 310"}));
    // The first "close" is the music stop. The second comes from the end of the piece, which would
    // otherwise start it again.
    EXPECT_EQ(g.backend.music().log, (std::vector<std::string>{"close", "close"})) << "no restart after the stop";
}

TEST_F(PauseTest, AClickAfterThePauseWaitsForItsOwnStep) {
    Game g(Chapters{{"first", "＿＿＿おときり", "A", "B"}});
    g.click(g.main->Label1);
    g.backend.pass_us = kPass;
    const int64_t t0 = g.backend.now_us();
    // Due 1 ms after the pause ends, so it is still waiting when g.click returns with A on show.
    // Advancing the clock by 10 ms delivers it.
    g.backend.click(g.main->Label1, t0 + kPauseEnd + 1000);
    g.click(g.main->Label1);
    EXPECT_EQ(g.message(), "A");
    g.advance(10);
    EXPECT_EQ(g.message(), "B");
}

TEST_F(PauseTest, AnErrorInsideThePauseStopsTheProgram) {
    Game g(Chapters{{"first", "＿＿＿おときり", "＿＿＿こうかんＡＢ", "B"}});
    g.click(g.main->Label1);
    g.backend.pass_us = kPass;
    const int64_t t0 = g.backend.now_us();
    g.backend.click(g.main->Label1, t0 + 100000);
    g.click(g.main->Label1);
    EXPECT_EQ(g.error_number(), rt::ERR_TYPE_MISMATCH);
    EXPECT_EQ(g.main->Form1.cursor(0), 2);  // the paused step never read on
}

}  // namespace
