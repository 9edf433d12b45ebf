#include <gtest/gtest.h>

#include "rt/assets.h"
#include "support/fixture.h"

using testing_support::Game;

namespace {

using Log = std::vector<std::string>;

struct Music : ::testing::Test {
    Game g{{{"＿＿＿おんがく", "kiv\\1.mid", "playing", "＿＿＿おときり", "stopped", "＿＿＿おときり", "again",
             "＿＿＿おんがく", "kiv\\2.mid", "second", "third", "fourth"}}};
    player::Frmmain& m = *g.main;
    rt::HeadlessMidi& midi = g.backend.music();

    void step() {
        g.click(m.Label1);
        g.advance(400);  // past any pause
    }
    void done() {
        midi.finish_piece();
        g.app.run_for(0);
    }
};

TEST_F(Music, StartOpensAndPlaysThenEachDoneClosesAndRestarts) {
    step();
    EXPECT_EQ(g.message(), "playing");
    EXPECT_EQ(midi.log, (Log{"open kiv\\1.mid", "play"}));
    EXPECT_EQ(m.nowmidf, U"kiv\\1.mid");
    EXPECT_EQ(m.midloop, 1);
    done();
    done();
    EXPECT_EQ(midi.log, (Log{"open kiv\\1.mid", "play", "close", "open kiv\\1.mid", "play", "close",
                             "open kiv\\1.mid", "play"}));
}

TEST_F(Music, StopClosesAndALaterDoneOnlyClosesAgain) {
    step();
    step();
    EXPECT_EQ(g.message(), "stopped");
    EXPECT_EQ(m.midloop, 0);
    EXPECT_EQ(midi.log.back(), "close");
    done();
    EXPECT_EQ(midi.log, (Log{"open kiv\\1.mid", "play", "close", "close"}));
    // A second stop with no start between sends "close" to a closed device.
    step();
    EXPECT_EQ(g.message(), "again");
    EXPECT_EQ(midi.log, (Log{"open kiv\\1.mid", "play", "close", "close", "close"}));
}

TEST_F(Music, DoneOfAnOlderPieceRestartsTheNewOne) {
    step();
    step();
    step();
    step();
    EXPECT_EQ(g.message(), "second");
    // The first piece's done arrives only now.
    done();
    Log tail(midi.log.end() - 3, midi.log.end());
    EXPECT_EQ(tail, (Log{"close", "open kiv\\2.mid", "play"}));
}

TEST_F(Music, StopPausesAThirdOfASecondWithPendingEventsRunning) {
    step();  // music on
    int64_t before = g.backend.now_us();
    // A done event that comes during the pause finds looping off.
    g.click(m.Label1);
    // The click above ran the whole pause inside the step.
    int64_t after = g.backend.now_us();
    EXPECT_GE(after - before, 300000);
    EXPECT_LT(after - before, 320000);
}

TEST(SoundNames, ATrailingBlankStillFindsTheFile) {
    testing_support::ScratchDir dir;
    std::filesystem::create_directories("kiv");
    std::ofstream("kiv/nami.wav") << "x";
    auto f = rt::resolve_asset("kiv\\nami.wav ");
    ASSERT_TRUE(f);
    EXPECT_EQ(f->filename(), "nami.wav");
    // The script's "kiv\Bang2.wav" and the program's "kiv\bang2.wav" are one file.
    std::ofstream("kiv/bang2.wav") << "x";
    auto g = rt::resolve_asset("KIV\\Bang2.WAV");
    ASSERT_TRUE(g);
    EXPECT_EQ(g->filename(), "bang2.wav");
}

TEST(SoundCommand, PlaysTheNextLineWithoutWaiting) {
    Game g({{"＿＿＿うえいぶ", "kiv\\nami.wav ", "splash"}});
    g.click(g.main->Label1);
    EXPECT_EQ(g.message(), "splash");
    ASSERT_EQ(g.backend.waves().calls.size(), 1u);
    EXPECT_EQ(g.backend.waves().calls[0].path, "kiv\\nami.wav ");
    EXPECT_EQ(g.backend.waves().calls[0].flags, rt::SND_ASYNC);
}

}  // namespace
