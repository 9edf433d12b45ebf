/*
 * Drives the start-up form on a headless back end whose clock the tests move by hand, so line,
 * title and probe run without real waiting. The form works as a chain of timers: Timer2 grows the
 * line, Timer1 then raises the title, and Timer3 then loads the pictures and measures the
 * machine's speed. The measured count sets `fastpc` in the shared module, and the main window
 * takes over from the start-up form. Tests that begin later in the chain must first run off the
 * earlier timers' time, 2000 ms for the line and 1200 ms for the title.
 */
#include <gtest/gtest.h>

#include "startup/frmrogo.h"
#include "support/fixture.h"

namespace {

using testing_support::ScratchDir;

// The default screen has 15 twips per pixel, which is 96 dpi (1440 / 96). `backend` is declared
// before `app`, since the app is built on it and must be destroyed first.
struct Startup : ::testing::Test {
    explicit Startup(rt::ScreenInfo s = {800, 600, 15, 15}) : backend(s), app(backend) {
        testing_support::make_kiv(scratch.path() / "kiv");
        for (int slot = 0; slot < 13; ++slot)
            testing_support::write_chapter(scratch.path() / "scenario", slot, {"line"});
    }
    // A refusal during load arrives as ProgramEnd; it is caught and kept in `ended`. The form is
    // created outside the try block, so the reference returned is valid either way.
    startup::Frmrogo& open() {
        auto& r = app.create_form<startup::Frmrogo>(module);
        try {
            r.load();
            r.show();
        } catch (const rt::ProgramEnd&) {
            ended = true;
        }
        return r;
    }
    ScratchDir scratch;
    rt::HeadlessBackend backend;
    rt::App app;
    player::Module1 module;
    bool ended = false;
};

// The line starts as a single point, both ends at 215, and the form is centred: (800 - 502) / 2 =
// 149.
TEST_F(Startup, LoadStepSizesAndCentres) {
    auto& r = open();
    EXPECT_NEAR(r.width(), 502, 1e-9);
    EXPECT_NEAR(r.height(), 3095.0 / 15, 1e-9);
    EXPECT_DOUBLE_EQ(r.Label1.left(), 54.5);
    EXPECT_DOUBLE_EQ(r.Picture1.left(), 36);
    EXPECT_DOUBLE_EQ(r.Line1.x1, 215);
    EXPECT_DOUBLE_EQ(r.Line1.x2, 215);
    EXPECT_EQ(r.Label1.caption(), " VELTRA投稿用作品");
    EXPECT_EQ(r.Label2.caption(), "NOW  DATA  LOADING......");
    EXPECT_DOUBLE_EQ(r.left(), (800 - 502) / 2.0);
    EXPECT_TRUE(backend.boxes.empty());
}

// Each tick of 50 ms moves both ends outwards by 5 pixels: after 39 ticks x1 is 215 - 195 = 20,
// after 40 it is 15 and x2 is 415. One tick before each end the timer must still be on, which pins
// the number of ticks.
TEST_F(Startup, LineGrowsForFortyTicksThenTheTitleRisesForTwelve) {
    auto& r = open();
    app.run_for(39 * 50);
    EXPECT_DOUBLE_EQ(r.Line1.x1, 20);
    EXPECT_TRUE(r.Timer2.enabled());
    app.run_for(50);
    EXPECT_DOUBLE_EQ(r.Line1.x1, 15);
    EXPECT_DOUBLE_EQ(r.Line1.x2, 415);
    EXPECT_FALSE(r.Timer2.enabled());
    EXPECT_TRUE(r.Timer1.enabled());
    app.run_for(11 * 100);
    EXPECT_DOUBLE_EQ(r.Label1.top(), 92);
    EXPECT_TRUE(r.Timer1.enabled());
    app.run_for(100);
    EXPECT_DOUBLE_EQ(r.Label1.top(), 88);
    EXPECT_FALSE(r.Timer1.enabled());
    EXPECT_TRUE(r.Timer3.enabled());
    EXPECT_EQ(r.Label2.caption(), "ＣＰＵの処理速度を調べています・・・・");
    EXPECT_DOUBLE_EQ(r.Line1.x1, 15);  // the line stays put
}

// The picture is removed before the form opens, yet nothing may fail until the main window is
// loaded after the probe.
TEST_F(Startup, WaitDecodesTheTablesBeforeTheProbeAndAFailingFileStopsOnlyTheLoadStep) {
    std::filesystem::remove(scratch.path() / "kiv" / "back5.bmp");
    auto& r = open();
    app.run_for(2000 + 1200 + 100);
    EXPECT_FALSE(r.tables.empty());
    EXPECT_TRUE(r.Timer3.enabled());
    EXPECT_EQ(r.probecount, 0);
    EXPECT_FALSE(app.ended());
    EXPECT_TRUE(backend.boxes.empty());
    backend.pass_us = 1000;
    app.run_for(3000 + 3100);
    ASSERT_TRUE(app.error().has_value());
    EXPECT_EQ(app.error()->number, rt::ERR_FILE_NOT_FOUND);
    // Only the 13 characters of the path are compared; what follows them in `where` is left open.
    EXPECT_EQ(app.error()->where.substr(0, 13), "kiv\\back5.bmp");
    EXPECT_EQ(r.probecount, 3000);
    // The main window never showed; the start-up window is still there.
    ASSERT_NE(r.main, nullptr);
    EXPECT_FALSE(r.main->visible());
    EXPECT_EQ(app.find_form<startup::Frmrogo>(), &r);
}

// `pass_us` is the simulated time of one probe turn, and `turns` is how many of them fill three
// seconds.
struct ProbeCase {
    int64_t pass_us;
    int64_t turns;
    uint8_t fastpc;
    const char* text;
};

class Probe : public Startup, public ::testing::WithParamInterface<ProbeCase> {};

TEST_P(Probe, CountDecidesTheFastDrawingFlagAndHandsOver) {
    const ProbeCase& c = GetParam();
    auto& r = open();
    app.run_for(2000 + 1200);  // line and title
    backend.pass_us = c.pass_us;
    std::string result_text;
    int64_t count = 0;
    // The handler is wrapped because the form is gone once the tick is over; label and count have
    // to be copied inside it.
    r.Timer3.on_tick = [&] {
        r.Timer3_Timer();
        // Unloaded by now, but still there until the tick returns.
        result_text = r.Label2.caption();
        count = r.probecount;
    };
    app.run_for(3000);
    EXPECT_EQ(count, c.turns);
    EXPECT_EQ(result_text, c.text);
    auto* main = app.find_form<player::Frmmain>();
    ASSERT_NE(main, nullptr);
    EXPECT_TRUE(main->visible());
    EXPECT_EQ(app.find_form<startup::Frmrogo>(), nullptr);
    EXPECT_EQ(module.fastpc, c.fastpc);
    EXPECT_EQ(main->selectstep, c.fastpc ? 3 : 6);
}

// The two sides of the limit: 3000000 / 1250 is exactly 2400 turns, while at 1251 us the 2399th
// turn already passes three seconds (2399 * 1251 = 3001149).
INSTANTIATE_TEST_SUITE_P(Counts, Probe,
                         ::testing::Values(ProbeCase{1250, 2400, 1, " DATE LOADING....."},
                                           ProbeCase{1251, 2399, 0, " DATE LOADING WITH DRAW HIGHT"}));

// The jump of the clock leaves Timer3's due time far behind, so the probe starts at 86399.5 s and
// crosses midnight. A count of seconds that falls back to zero there must not cut it short or
// stretch it.
TEST_F(Startup, ProbeBegunJustBeforeMidnightLastsThreeSeconds) {
    auto& r = open();
    app.run_for(3200);
    // Just before midnight on the clock of elapsed seconds.
    backend.set_now(int64_t(86399.5 * 1e6));
    int64_t began = backend.now_us();
    int64_t ended_at = 0;
    backend.pass_us = 1000;
    r.Timer3.on_tick = [&] {
        r.Timer3_Timer();
        ended_at = backend.now_us();
    };
    app.run_for(3100);
    ASSERT_GT(ended_at, 0);
    double lasted = double(ended_at - began) / 1e6;
    EXPECT_GE(lasted, 3.0);
    EXPECT_LT(lasted, 3.0 + 3.1);
    EXPECT_NE(app.find_form<player::Frmmain>(), nullptr);
}

// 12 twips per pixel is 120 dpi, the large font setting.
struct LargeFonts : Startup {
    LargeFonts() : Startup({800, 600, 12, 12}) {}
};

TEST_F(LargeFonts, AreRefusedWithTheMessageAndTheProgramEnds) {
    open();
    EXPECT_TRUE(ended);
    ASSERT_EQ(backend.boxes.size(), 1u);
    EXPECT_EQ(backend.boxes[0].text,
              "windowsが大きいフォントで起動されてます\r\nコントロールパネルで\r\n小さいフォントに設定し再起動してください");
    EXPECT_EQ(app.find_form<player::Frmmain>(), nullptr);
    EXPECT_EQ(module.fastpc, 0);
}

// Load is called directly here, so a ProgramEnd would reach the test instead of being caught by
// the fixture.
TEST(StartupScreens, SmallAndOtherFontSizesPass) {
    for (double tpp : {15.0, 10.0}) {
        ScratchDir here;
        rt::HeadlessBackend b({800, 600, tpp, tpp});
        rt::App a(b);
        player::Module1 mod;
        auto& r = a.create_form<startup::Frmrogo>(mod);
        EXPECT_NO_THROW(r.load());
        EXPECT_TRUE(b.boxes.empty()) << tpp;
    }
}

}  // namespace
