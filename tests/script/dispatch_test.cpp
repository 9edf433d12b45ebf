// What the script step hands to the drawing, sound, music and save
// operations, seen through the stage's pixels, the recorded sounds and
// music commands, and the refreshes of the stage.
#include <gtest/gtest.h>

#include <filesystem>

#include "script_support.h"

namespace {

using namespace script_test;

// The first figure column of the fixture characters (columns 50..149).
constexpr int kFigure = 50;

TEST(Dispatch, CharactersStandAtTheLeftAndAtTheStageWidthLessTheCharacterBox) {
    Game g(Chapters{{"＿＿＿ひょうじＬ００", "＿＿＿ひょうじＲ０１", "shown", "＿＿＿ひょうじＲ００", "again"}});
    const rt::Image before = g.main->Picture1.image();
    g.click(g.main->Label1);
    ASSERT_FALSE(g.failed()) << where(g);
    ASSERT_EQ(g.message(), "shown");
    const rt::Image& stage = g.main->Picture1.image();
    const rt::Image& left = *g.main->charpic[0];
    const rt::Image& right = *g.main->charpic[1];
    EXPECT_EQ(stage.at(kFigure, 10), left.at(kFigure, 10));
    // 504 - 202 = 302: the figure begins at 352 and the column before is untouched.
    EXPECT_EQ(stage.at(302 + kFigure, 10), right.at(kFigure, 10));
    EXPECT_EQ(stage.at(302 + kFigure - 1, 10), before.at(302 + kFigure - 1, 10));

    // The widths are read before the drawing resizes the character surface.
    g.main->Picchar.set_width(150.4);  // 504 - 150.4 = 353.6, drawn at 354
    const rt::Image mid = stage;
    g.click(g.main->Label1);
    ASSERT_EQ(g.message(), "again");
    EXPECT_EQ(stage.at(354 + kFigure, 10), left.at(kFigure, 10));
    EXPECT_EQ(stage.at(354 + kFigure - 1, 10), mid.at(354 + kFigure - 1, 10));
    EXPECT_EQ(g.main->Picchar.width(), 202);
}

TEST(Dispatch, CharacterEraseTakesTheLinesLastCharacter) {
    Game g(Chapters{{"＿＿＿ひょうじＬ００", "＿＿＿ひょうじＲ０１", "＿＿＿はいけいＬ", "shown"}});
    g.click(g.main->Label1);
    ASSERT_EQ(g.message(), "shown");
    const rt::Image& stage = g.main->Picture1.image();
    EXPECT_EQ(stage.at(100, 10), g.main->picmemdc.image().at(100, 10));       // left block restored
    EXPECT_EQ(stage.at(302 + 100, 10), g.main->charpic[1]->at(100, 10));      // right one stays
}

TEST(Dispatch, EffectOverlayReadsItsPlaceLinesThenTheBackgroundCopyTakesTheStage) {
    Game g(Chapters{{"＿＿＿ひょうじＫ００", "100", "120", "after"}});
    g.click(g.main->Label1);
    ASSERT_FALSE(g.failed()) << where(g);
    EXPECT_EQ(g.message(), "after");
    EXPECT_EQ(g.main->Form1.cursor(0), 3);
    EXPECT_EQ(g.main->Picture1.image().at(100, 120), g.main->koukapic[0]->at(0, 0));
    EXPECT_EQ(g.main->picmemdc.image().px, g.main->Picture1.image().px);
}

TEST(Dispatch, ShowAtOnceRunsTheNextStepItself) {
    Game g(Chapters{{"＿＿＿えをだす０５", "after"}});
    g.click(g.main->Label1);
    ASSERT_FALSE(g.failed()) << where(g);
    EXPECT_EQ(g.main->backn, 5);
    EXPECT_EQ(g.message(), "after");
    EXPECT_EQ(g.main->Picture1.image().at(10, 10), g.main->backpic[5]->at(10, 10));
}

TEST(Dispatch, SoundsAndMusicGetTheirPathLinesAsWritten) {
    Game g(Chapters{{"＿＿＿うえいぶ", "kiv\\nami.wav ", "＿＿＿おんがく", "kiv\\ending.mid", "＿＿＿うえいぶ", "kiv\\Bang2.wav",
                     "after"}});
    g.click(g.main->Label1);
    ASSERT_FALSE(g.failed()) << where(g);
    EXPECT_EQ(g.message(), "after");
    const auto& calls = g.backend.waves().calls;
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].path, "kiv\\nami.wav ");
    EXPECT_EQ(calls[0].flags, rt::SND_ASYNC);
    EXPECT_EQ(calls[1].path, "kiv\\Bang2.wav");
    EXPECT_EQ(calls[1].flags, rt::SND_ASYNC);
    EXPECT_EQ(g.backend.music().log, (std::vector<std::string>{"open kiv\\ending.mid", "play"}));
    EXPECT_EQ(rt::to_utf8(g.main->nowmidf), "kiv\\ending.mid");
    EXPECT_EQ(g.main->midloop, 1);
}

TEST(Dispatch, MusicStopTurnsLoopingOffBeforeThePause) {
    Game g(Chapters{{"＿＿＿おんがく", "kiv\\3.mid", "playing", "＿＿＿おときり", "after"}});
    g.click(g.main->Label1);
    ASSERT_EQ(g.message(), "playing");
    // The piece ends while the pause runs: it is closed and not played again.
    rt::Timer ender(g.app, "ender", 50);
    ender.on_tick = [&] {
        ender.set_enabled(false);
        g.backend.music().finish_piece();
    };
    ender.set_enabled(true);
    g.click(g.main->Label1);
    EXPECT_FALSE(ender.enabled());
    EXPECT_EQ(g.message(), "after");
    EXPECT_EQ(g.main->midloop, 0);
    EXPECT_EQ(g.backend.music().log, (std::vector<std::string>{"open kiv\\3.mid", "play", "close", "close"}));
}

TEST(Dispatch, SaveCommandWritesTheSaveFileAndGoesOn) {
    Game g(Chapters{{"＿＿＿ほぞんん", "after"}});
    g.main->koukando = 42;
    g.click(g.main->Label1);
    ASSERT_FALSE(g.failed()) << where(g);
    EXPECT_EQ(g.message(), "after");
    EXPECT_TRUE(std::filesystem::exists("kiv/sd.txt"));
}

// The fine and coarse variants differ in how often they put the stage on
// the screen; the battle asks for exactly 1, the reveal for anything but 0.
int stage_refreshes(const Lines& lines, uint8_t fastpc) {
    Game g(Chapters{lines}, fastpc);
    g.click(g.main->Label1);
    EXPECT_FALSE(g.failed()) << where(g);
    EXPECT_EQ(g.message(), "after");
    EXPECT_TRUE(g.main->Label1.enabled());
    return g.backend.refresh_count(&g.main->Picture1);
}

TEST(Dispatch, FastDrawingFlagPicksTheBattleAndRevealVariants) {
    const Lines battle = {"＿＿＿せんとうＢ００", "after"};
    const Lines reveal = {"＿＿＿まじわる０３", "after"};
    const int b0 = stage_refreshes(battle, 0), b1 = stage_refreshes(battle, 1), b2 = stage_refreshes(battle, 2);
    EXPECT_NE(b0, b1);
    EXPECT_EQ(b2, b0);
    const int r0 = stage_refreshes(reveal, 0), r1 = stage_refreshes(reveal, 1), r2 = stage_refreshes(reveal, 2);
    EXPECT_NE(r0, r1);
    EXPECT_EQ(r2, r1);
}

TEST(Dispatch, BattleShowsTheMonsterThenTheBackgroundCopyTakesTheStage) {
    Game g(Chapters{{"＿＿＿せんとうＢ０３", "after"}});
    g.click(g.main->Label1);
    ASSERT_FALSE(g.failed()) << where(g);
    EXPECT_EQ(g.main->picmemdc.image().px, g.main->Picture1.image().px);
    EXPECT_EQ(g.main->Picmonster.picture(), g.main->monsterpic[3]);
}

}  // namespace
