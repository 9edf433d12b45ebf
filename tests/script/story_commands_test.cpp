// The story commands: flags and flag blocks, the ending gates, the score
// message and the made-up error box.
#include <gtest/gtest.h>

#include "rt/error.h"
#include "script_support.h"

namespace {

using namespace script_test;

const char* const kHint = "90％ 以上 だと このあとに・・・・・・・・";

// Clicks once per expected caption and checks each.
void play(Game& g, const Lines& shown) {
    // The ASSERT leaves only this helper, not the test that called it, so the caller's own checks
    // still run after a failure here.
    for (const auto& s : shown) {
        g.click(g.main->Label1);
        ASSERT_FALSE(g.failed()) << where(g);
        EXPECT_EQ(g.message(), s);
    }
}

TEST(Flags, AClearFlagsBlockIsReadSilentlyInOneClick) {
    Game g(Chapters{{
        "before",
        "＿＿＿ふふらぐＣ１",
        "block text",
        "＿＿＿こうかん０５",
        "＿＿＿ひょうじＢ０１",
        "＿＿＿ふふらぐＥ０",
        "＿＿＿こうかん０２",  // behind the block: runs in the same click
        "after",
    }});
    play(g, {"before", "after"});
    EXPECT_EQ(g.main->Form1.cursor(0), 7);
    EXPECT_EQ(g.main->koukando, 2);
    EXPECT_EQ(g.main->backn, 0);
    EXPECT_FALSE(g.main->Timer1.enabled());
    EXPECT_TRUE(g.main->Label1.enabled());
}

TEST(Flags, ASetFlagsBlockPlaysLineByLine) {
    Game g(Chapters{{
        "＿＿＿ふふらぐＵ１",
        "before",
        "＿＿＿ふふらぐＣ１",
        "block 1",
        "＿＿＿こうかん０５",
        "block 2",
        "＿＿＿ふふらぐＥ０",  // passed without a stop
        "after",
    }});
    // Four clicks are enough because commands use up none of their own: the click that shows
    // "block 2" has first added the 5 to the score.
    play(g, {"before", "block 1", "block 2", "after"});
    EXPECT_EQ(g.main->furagu[1], 1);
    EXPECT_EQ(g.main->koukando, 5);
}

TEST(Flags, OnlyTheExactEndMarkerEndsASkip) {
    // The near misses are another digit, a trailing blank and ASCII letters. If one of them ended
    // the skip, the "in" line after it would be shown instead of "after".
    Game g(Chapters{{
        "＿＿＿ふふらぐＣ２",
        "in 1",
        "＿＿＿ふふらぐＥ１",
        "in 2",
        "＿＿＿ふふらぐＥ０ ",
        "in 3",
        "＿＿＿ふふらぐE0",
        "in 4",
        "＿＿＿ふふらぐＥ０",
        "after",
    }});
    play(g, {"after"});
}

TEST(Flags, OnlyAFlagOfExactlyOneCountsAsSet) {
    struct Case {
        uint8_t value;
        const char* shown;
    };
    for (const Case c : {Case{1, "in"}, Case{0, "after"}, Case{2, "after"}, Case{255, "after"}}) {
        SCOPED_TRACE(int(c.value));
        Game g(Chapters{{"＿＿＿ふふらぐＣ９", "in", "＿＿＿ふふらぐＥ０", "after"}});
        // The value is written straight into the array because the script's own command can only
        // set a flag to 1. Flag 9 is the last of the ten.
        g.main->furagu[9] = c.value;
        play(g, {c.shown});
    }
}

TEST(Flags, SettingAndTheEndMarkerGoOn) {
    Game g(Chapters{{
        "＿＿＿ふふらぐＵ３",
        "＿＿＿ふふらぐＵ３",  // already set: stays 1
        "＿＿＿ふふらぐＵ0",   // ASCII digit reads alike
        "＿＿＿ふふらぐＥ０",  // outside a block: nothing
        "＿＿＿ふふらぐＥＸ",  // the digit is never read under Ｅ
        "after",
    }});
    // One click runs through all five commands, and only flags 3 and 0 end up set.
    play(g, {"after"});
    EXPECT_EQ(g.main->furagu, (std::array<uint8_t, 10>{1, 0, 0, 1, 0, 0, 0, 0, 0, 0}));
}

TEST(Flags, OtherLettersEndTheStepAndTheNextClickReadsOn) {
    for (const char* line : {"＿＿＿ふふらぐＸ１", "＿＿＿ふふらぐＵ１ ", "＿＿＿ふふらぐｕ１", "＿＿＿ふふらぐU1"}) {
        SCOPED_TRACE(line);
        Game g(Chapters{{"before", line, "after"}});
        // The second click ends on the odd line, so the caption stays "before"; the third reads on
        // behind it.
        play(g, {"before", "before", "after"});
        EXPECT_EQ(g.main->furagu[1], 0);
    }
}

TEST(Flags, AFlagDigitThatIsNoNumberIsATypeMismatch) {
    // The letters are valid here, so the digit is read: a full-width letter, a full-width blank
    // and a full stop all fail to convert.
    for (const char* line : {"＿＿＿ふふらぐＵＡ", "＿＿＿ふふらぐＣ　", "＿＿＿ふふらぐＵ."}) {
        SCOPED_TRACE(line);
        Game g(Chapters{{line, "after"}});
        g.click(g.main->Label1);
        EXPECT_EQ(g.error_number(), rt::ERR_TYPE_MISMATCH);
    }
}

TEST(Flags, ASkipWithoutItsEndMarkerReadsPastTheChapter) {
    Game g(Chapters{{"＿＿＿ふふらぐＣ１", "a", "＿＿＿ふふらぐＥ１"}});
    g.click(g.main->Label1);
    EXPECT_EQ(g.error_number(), rt::ERR_INVALID_PROPERTY);
    EXPECT_NE(where(g).find("chapter 0, line 2"), std::string::npos) << where(g);
}

TEST(EndingGate, StopsBelowNinetyAndPassesClearingTheScore) {
    struct Case {
        uint8_t score;
        bool passes;
    };
    // 89 and 90 are the two sides of the limit, and 255 is the most the score's byte can hold.
    for (const Case c : {Case{0, false}, Case{89, false}, Case{90, true}, Case{91, true}, Case{255, true}}) {
        SCOPED_TRACE(int(c.score));
        Game g(Chapters{{"before", "＿＿＿さいごに", "after"}});
        g.click(g.main->Label1);
        g.main->koukando = c.score;
        g.click(g.main->Label1);
        EXPECT_EQ(g.message(), c.passes ? "after" : "before");
        EXPECT_EQ(g.main->Label1.enabled(), c.passes);
        EXPECT_EQ(g.main->koukando, c.passes ? 0 : c.score);
        // Stopped: clicks and Space do nothing more.
        g.click(g.main->Label1);
        g.space();
        EXPECT_EQ(g.main->Form1.cursor(0), c.passes ? 2 : 1);
    }
}

TEST(EndingGate, TheEpiloguesGateAlwaysStops) {
    Chapters ch(13);
    // 50 + 45 = 95 passes the gate of chapter 0, which clears the score before the jump to chapter
    // 12. The gate there therefore meets 0 and stops, so the third click leaves "closing line" in
    // place.
    ch[0] = {"＿＿＿こうかん５０", "＿＿＿こうかん４５", "＿＿＿かいとう", "＿＿＿さいごに", "＿＿＿ふぁいる", "12"};
    ch[12] = {"closing line", "＿＿＿さいごに"};
    Game g(ch);
    play(g, {std::string("みるく と あゆき の 好感度95％\r\n") + kHint, "closing line", "closing line"});
    EXPECT_EQ(g.main->filen, 12);
    EXPECT_EQ(g.main->koukando, 0);
    EXPECT_FALSE(g.main->Label1.enabled());
}

TEST(ScoreMessage, ShowsTheScoreInDecimal) {
    for (const int score : {0, 7, 98, 255}) {
        SCOPED_TRACE(score);
        Game g(Chapters{{"＿＿＿かいとう"}});
        g.main->koukando = uint8_t(score);
        g.click(g.main->Label1);
        EXPECT_EQ(g.message(), "みるく と あゆき の 好感度" + std::to_string(score) + "％\r\n" + kHint);
        EXPECT_TRUE(g.main->Label1.enabled());
    }
}

TEST(MadeUpError, HidesTheWindowForTheBoxThenShowsTheNextLineAtOnce) {
    Game g(Chapters{{"before", "＿＿＿うそつく", "after"}});
    g.click(g.main->Label1);
    std::vector<bool> visible_at_box;
    // Installed after the first click. It notes the window's visibility at the moment the box
    // opens, which could not be told once the click has returned.
    g.backend.on_message_box = [&](const rt::HeadlessBackend::Box&) { visible_at_box.push_back(g.main->visible()); };
    g.click(g.main->Label1);
    ASSERT_FALSE(g.failed()) << where(g);
    ASSERT_EQ(g.backend.boxes.size(), 1u);
    EXPECT_EQ(g.backend.boxes[0].title, "アプリケーション実行時エラー");
    EXPECT_EQ(g.backend.boxes[0].text,
              "ｴﾗｰ 517\r\nビットマップの読み込みに失敗しました\r\nkiv\\back21.bmpがみつかりません");
    // Exactly one entry, false: one box, opened while the window was hidden.
    EXPECT_EQ(visible_at_box, std::vector<bool>{false});
    EXPECT_TRUE(g.main->visible());
    EXPECT_EQ(g.message(), "after");
    EXPECT_TRUE(g.main->Label1.enabled());
}

TEST(MadeUpError, GoesOnThroughAChain) {
    Game g(Chapters{{"＿＿＿うそつく", "＿＿＿こうかん０３", "＿＿＿うそつく", "after"}});
    // A single click runs both boxes and the score command between them, then shows the text line.
    g.click(g.main->Label1);
    EXPECT_EQ(g.backend.boxes.size(), 2u);
    EXPECT_EQ(g.main->koukando, 3);
    EXPECT_EQ(g.message(), "after");
}

}  // namespace
