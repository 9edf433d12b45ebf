// Transitions and stage motion driven by script lines: how their last ticks
// hand the story on, and what a command met while one runs does.
#include "stage_support.h"

namespace {

using namespace stage_test;

rt::Image& stage(Game& g) { return g.main->Picture1.image(); }

TEST(WipeChain, SecondWipeCommandDuringAWipeChangesOnlyTheSlot) {
    // The shake's tenth tick runs a step while the wipe is under way.
    Game g({{"＿＿＿ぐらぐら", "＿＿＿ひょうじＢ０４", "＿＿＿ひょうじＢ０５", "after"}});
    auto& m = *g.main;
    g.click(m.Label1);  // the shake starts
    ASSERT_TRUE(m.tmrmovedisp.enabled());
    g.click(m.Label1);  // the wipe to slot 4 starts
    ASSERT_TRUE(m.Timer1.enabled());
    ASSERT_FALSE(m.Label1.enabled());
    FrameLog log(g);
    g.advance(160);  // ten shake ticks: the step reads the second wipe command
    EXPECT_FALSE(m.tmrmovedisp.enabled());
    EXPECT_EQ(m.backn, 5);
    EXPECT_TRUE(m.Timer1.enabled());
    EXPECT_EQ(m.wipey, 60);  // not restarted
    g.advance(1300 - 160 - 1);
    EXPECT_TRUE(m.Timer1.enabled());
    EXPECT_EQ(log.frames.size(), 25u);
    g.advance(1);
    // The 26th tick of the one wipe shows the slot named last.
    EXPECT_FALSE(m.Timer1.enabled());
    EXPECT_EQ(log.frames.size(), 27u);
    EXPECT_BLOCK(stage(g), 0, 0, 500, 350, back_color(5));
    EXPECT_EQ(g.message(), "after");
    EXPECT_TRUE(m.Label1.enabled());
}

TEST(WipeChain, WipeStartedByTheEndingStepRunsWithTheMessageTextEnabled) {
    Game g({{"＿＿＿ひょうじＢ０４", "＿＿＿ひょうじＢ０５", "clicked meanwhile", "after both"}});
    auto& m = *g.main;
    g.click(m.Label1);
    ASSERT_FALSE(m.Label1.enabled());
    g.advance(50 * 26);
    // The first wipe has ended; its step started the second from y 0.
    EXPECT_BLOCK(stage(g), 0, 0, 500, 350, back_color(4));
    EXPECT_TRUE(m.Timer1.enabled());
    EXPECT_EQ(m.wipey, 0);
    EXPECT_EQ(m.backn, 5);
    EXPECT_TRUE(m.Label1.enabled());
    g.advance(50);
    EXPECT_BLOCK(stage(g), 0, 0, 500, 21, 0u);
    EXPECT_BLOCK(stage(g), 0, 21, 500, 329, back_color(4));
    // So a click runs a step while the second wipe runs.
    g.click(m.Label1);
    EXPECT_EQ(g.message(), "clicked meanwhile");
    g.advance(50 * 25);
    EXPECT_FALSE(m.Timer1.enabled());
    EXPECT_BLOCK(stage(g), 0, 0, 500, 350, back_color(5));
    EXPECT_EQ(g.message(), "after both");
}

// Whether the message text is on while the step run by a last tick draws.
struct HandOverCase {
    const char* name;
    const char* command;
    int ms;
    bool enabled_during_step;
};

class HandOver : public ::testing::TestWithParam<HandOverCase> {};

TEST_P(HandOver, MessageTextDuringTheStepThatTheLastTickRuns) {
    const HandOverCase& c = GetParam();
    Game g({{c.command, "＿＿＿ひょうじＬ００", "next"}});
    auto& m = *g.main;
    g.click(m.Label1);
    ASSERT_FALSE(m.Label1.enabled());
    std::vector<bool> enabled;
    std::vector<int> counters;
    StageWatch w(g, [&](const rt::Image&, int64_t) {
        enabled.push_back(m.Label1.enabled());
        counters.push_back(m.panx + m.pany);
    });
    g.advance(c.ms);
    ASSERT_EQ(g.message(), "next");
    ASSERT_GE(enabled.size(), 2u);
    // The last refresh is the character drawn by the step.
    EXPECT_EQ(enabled.back(), c.enabled_during_step);
    EXPECT_TRUE(m.Label1.enabled());
    if (std::string(c.name) == "pan") {
        EXPECT_EQ(counters.back(), 300);  // still the final value during the step
        EXPECT_EQ(m.panx, 0);
    }
}

INSTANTIATE_TEST_SUITE_P(Animations, HandOver,
                         ::testing::Values(HandOverCase{"wipe", "＿＿＿ひょうじＢ０４", 50 * 26, false},
                                           HandOverCase{"slide", "＿＿＿ひょうじＤ０３", 300 * 12, true},
                                           HandOverCase{"pan", "＿＿＿みわたす００", 100 * 60, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ShakeChain, TenthTickRunsTheStepWhateverTheSwitch) {
    Game g({{"＿＿＿ぐらぐら", "during", "＿＿＿ひょうじＢ０４", "never clicked"}});
    auto& m = *g.main;
    g.click(m.Label1);
    ASSERT_TRUE(m.tmrmovedisp.enabled());
    EXPECT_TRUE(m.Label1.enabled());
    g.advance(2 * 15.625);
    g.click(m.Label1);  // steps run between shake ticks
    EXPECT_EQ(g.message(), "during");
    g.click(m.Label1);  // a wipe: the message text goes off
    ASSERT_FALSE(m.Label1.enabled());
    g.advance(8 * 15.625);
    EXPECT_FALSE(m.tmrmovedisp.enabled());
    EXPECT_EQ(g.message(), "never clicked");
}

TEST(BattleChain, BlackoutMonsterAndSnapshotInOneStep) {
    for (uint8_t fast : {1, 0}) {
        Game g({{"＿＿＿せんとうＢ０２", "fight", "more"}}, fast);
        auto& m = *g.main;
        show(g, 1);
        StageWatch w(g, [](const rt::Image&, int64_t) {});
        g.click(m.Label1);
        EXPECT_EQ(w.count, (fast ? 246 : 95) + 1);
        EXPECT_EQ(g.message(), "fight");
        EXPECT_TRUE(m.Label1.enabled());
        EXPECT_BLOCK(stage(g), 188, 177, 128, 128, testing_support::monster_color(2));
        EXPECT_EQ(m.picmemdc.image().px, stage(g).px);
    }
}

TEST(BattleChain, MonsterSlot6StopsAfterTheBlackout) {
    Game g({{"＿＿＿せんとうＢ０６", "fight", "more"}});
    StageWatch w(g, [](const rt::Image&, int64_t) {});
    g.click(g.main->Label1);
    EXPECT_TRUE(g.failed());
    EXPECT_EQ(g.error_number(), rt::ERR_SUBSCRIPT);
    EXPECT_EQ(w.count, 246);
}

TEST(RevealChain, ScriptGoesOnAfterTheReveal) {
    Game g({{"＿＿＿まじわる１３", "revealed", "more"}}, 0);
    auto& m = *g.main;
    StageWatch w(g, [](const rt::Image&, int64_t) {});
    g.click(m.Label1);
    EXPECT_EQ(w.count, 1 + 88);
    EXPECT_BLOCK(stage(g), 0, 0, 500, 350, back_color(13));
    EXPECT_EQ(g.message(), "revealed");
}

}  // namespace
