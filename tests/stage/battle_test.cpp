// The battle blackout, the stage shake and the two pans.
#include "stage_support.h"

namespace {

using namespace stage_test;

// Hands out a reference to the stage's retained image, not a copy, so checks through it read the
// live pixels.
rt::Image& stage(Game& g) { return g.main->Picture1.image(); }

// Expected figures for one speed of the blackout. Refreshes beyond row_passes belong to the band:
// fine has 246 - 175 = 71 for the 142 rows 177..318, two rows a refresh; coarse has 95 - 59 = 36
// for the 144 rows 177..320, four rows a refresh.
struct BlackoutCase {
    const char* name;
    bool fine;
    int row_passes;
    int refreshes;
    int band_last;  // last row of the solid band
};

class Blackout : public ::testing::TestWithParam<BlackoutCase> {};

TEST_P(Blackout, EvenRowsThenASolidBandFromRow177) {
    const BlackoutCase& c = GetParam();
    Game g({{"line"}}, c.fine ? 1 : 0);
    auto& m = *g.main;
    show(g, 9);
    const uint32_t old = back_color(9);
    int first_band_frame = -1;
    StageWatch w(g, [&](const rt::Image& img, int64_t) {
        // Row 177 is odd, so the passes over the even rows leave it alone and its turning black
        // marks the first refresh of the band. StageWatch raises count before calling this, so the
        // number is 1-based: 176 for fine, 60 for coarse.
        if (first_band_frame < 0 && row_is(img, 177, 0)) first_band_frame = w.count;
    });
    ASSERT_TRUE(g.run([&] { c.fine ? m.startbattle() : m.startbattlelow(); }));
    EXPECT_EQ(w.count, c.refreshes);
    EXPECT_EQ(first_band_frame, c.row_passes + 1);
    const rt::Image& img = stage(g);
    for (int y = 0; y < 350; ++y) {
        const bool black = y % 2 == 0 || (y >= 177 && y <= c.band_last);
        EXPECT_TRUE(row_is(img, y, black ? 0u : old)) << "row " << y;
    }
    // The row after the band is odd in both cases (319 and 321), so it must still show the old
    // background.
    EXPECT_TRUE(row_is(img, c.band_last + 1, old));
}

INSTANTIATE_TEST_SUITE_P(Versions, Blackout,
                         ::testing::Values(BlackoutCase{"fine", true, 175, 246, 318},
                                           BlackoutCase{"coarse", false, 59, 95, 320}),
                         [](const auto& info) { return std::string(info.param.name); });

// The shake's timer asks for 1 ms; ticks come at the platform's resolution.
constexpr double kShakeTickMs = 15.625;

// Odd ticks put the stage 60 to the right and even ticks bring it back, so ten ticks end at home.
// shakecount runs from 1 to 9 and is 0 again after the tenth, when the timer is also switched off.
TEST(Shake, TenTicksOf60PixelsEndingWhereItBegan) {
    Game g({{"line"}});
    auto& m = *g.main;
    const double home = m.Picture1.left();
    const double message_left = m.Picture2.left();
    StageWatch w(g, [](const rt::Image&, int64_t) {});
    m.tmrmovedisp.set_enabled(true);
    for (int k = 1; k <= 10; ++k) {
        // 15.625 and its multiples are exact in binary, so repeated advances land on the ticks
        // without rounding drift.
        g.advance(kShakeTickMs);
        EXPECT_DOUBLE_EQ(m.Picture1.left(), k % 2 ? home + 60 : home) << "tick " << k;
        EXPECT_EQ(m.shakecount, k % 10);
    }
    EXPECT_FALSE(m.tmrmovedisp.enabled());
    EXPECT_EQ(w.count, 0);  // only the box moves
    EXPECT_DOUBLE_EQ(m.Picture2.left(), message_left);
    EXPECT_TRUE(m.Label1.enabled());
    g.advance(100);
    EXPECT_DOUBLE_EQ(m.Picture1.left(), home);
}

// The moves are relative to wherever the stage stands. Tick 1 adds 60, the layout then sets 2,
// tick 2 takes 60 off (-58), tick 3 adds it again (2), and so on to tick 10, which leaves -58.
TEST(Shake, LayoutPlacedMidShakeShiftsTheEndBy60) {
    Game g({{"line"}});
    auto& m = *g.main;
    m.tmrmovedisp.set_enabled(true);
    g.advance(kShakeTickMs);
    m.layout_small();  // places the stage at x 2 while it stands 60 right
    g.advance(9 * kShakeTickMs);
    EXPECT_FALSE(m.tmrmovedisp.enabled());
    EXPECT_DOUBLE_EQ(m.Picture1.left(), 2 - 60);
}

// Three ticks, a second enable and seven more make ten. Had the second enable reset the counter,
// it would stand at 7 here with the timer still running.
TEST(Shake, SecondStartAddsNoTicks) {
    Game g({{"line"}});
    auto& m = *g.main;
    const double home = m.Picture1.left();
    m.tmrmovedisp.set_enabled(true);
    g.advance(3 * kShakeTickMs);
    m.tmrmovedisp.set_enabled(true);
    g.advance(7 * kShakeTickMs);
    EXPECT_FALSE(m.tmrmovedisp.enabled());
    EXPECT_EQ(m.shakecount, 0);
    EXPECT_DOUBLE_EQ(m.Picture1.left(), home);
}

// A horizontal pan picture whose pixels tell their column.
rt::Picture columns(int w) {
    // The column number is the pixel value itself; the pan test compares its low 16 bits, which is
    // ample for these widths.
    rt::Image img(w, 350);
    for (int y = 0; y < img.h; ++y)
        for (int x = 0; x < img.w; ++x) img.at(x, y) = uint32_t(x);
    return std::make_shared<const rt::Image>(std::move(img));
}
// A vertical one whose pixels tell their row.
rt::Picture rows(int h) {
    // The row number sits above the low byte, so the vertical tests read it back with a shift
    // right by 8.
    rt::Image img(500, h);
    for (int y = 0; y < img.h; ++y)
        for (int x = 0; x < img.w; ++x) img.at(x, y) = uint32_t(y) << 8;
    return std::make_shared<const rt::Image>(std::move(img));
}

// Both directions follow ticks = (size - 504) / 5 + 1 horizontally and (size - 354) / 5 + 1
// vertically, in whole numbers. Width 508 gives 1, 509 gives 2, and height 700 gives 346 / 5 + 1 =
// 70.
struct PanCase {
    int size;  // width (horizontal) or height (vertical)
    int ticks;
};

// The way the pan command leaves things: message text off, the pan picture
// in the background copy, the timer on.
void start_pan(Game& g, bool horizontal, const rt::Picture& pic) {
    auto& m = *g.main;
    // Switched off here so that finding it enabled after the pan shows that the pan's end turned
    // it on.
    m.Label1.set_enabled(false);
    m.picmemdc.set_picture(pic);
    (horizontal ? m.tmrscroolback : m.tmrscroolund).set_enabled(true);
}

// GoogleTest finds PrintTo by argument-dependent lookup, so it has to stay in the namespace of
// PanCase.
void PrintTo(const PanCase& c, std::ostream* os) { *os << c.size << " px, " << c.ticks << " ticks"; }

class HorizontalPan : public ::testing::TestWithParam<PanCase> {};

TEST_P(HorizontalPan, SlidesFiveColumnsATickUntilTheRightEdgeWouldPass) {
    const PanCase& c = GetParam();
    Game g({{"after the pan"}});
    auto& m = *g.main;
    show(g, 1);
    start_pan(g, true, c.size == 800 ? m.srbackpic[0] : columns(c.size));
    std::vector<uint32_t> left_column;  // the stage's column 0 at each refresh
    std::vector<std::string> mismatch;
    StageWatch w(g, [&](const rt::Image& img, int64_t) {
        const uint32_t x0 = img.at(0, 0) & 0xFFFF;
        left_column.push_back(x0);
        // Top, middle and bottom rows stand for the whole frame. The return below leaves at the
        // first wrong pixel, so a bad frame adds one entry to mismatch.
        for (int y : {0, 175, 349})
            for (int x = 0; x < 500; ++x)
                if ((img.at(x, y) & 0xFFFF) != x0 + uint32_t(x)) {
                    mismatch.push_back(std::to_string(x) + "," + std::to_string(y));
                    return;
                }
    });
    g.advance(99);
    EXPECT_EQ(w.count, 0);  // the first copy comes one interval later
    EXPECT_BLOCK(stage(g), 0, 0, 500, 350, back_color(1));
    // Together with the 99 ms above this reaches 100 * ticks ms, exactly the last expected tick.
    g.advance(1 + 100.0 * (c.ticks - 1));
    // Fatal on purpose of the loop below, which indexes left_column up to ticks - 1.
    ASSERT_EQ(w.count, c.ticks);
    // The streamed part is evaluated only when the check fails, so front() is not called on an
    // empty vector.
    EXPECT_TRUE(mismatch.empty()) << mismatch.front();
    for (int k = 0; k < c.ticks; ++k) EXPECT_EQ(left_column[size_t(k)], uint32_t(5 * k)) << k;
    EXPECT_FALSE(m.tmrscroolback.enabled());
    EXPECT_EQ(m.panx, 0);
    EXPECT_TRUE(m.Label1.enabled());
    EXPECT_EQ(g.message(), "after the pan");
    // The background copy holds the last frame.
    EXPECT_DOUBLE_EQ(m.picmemdc.width(), 500);
    EXPECT_EQ(m.picmemdc.image().px, stage(g).px);
    g.advance(500);
    EXPECT_EQ(w.count, c.ticks);
}

INSTANTIATE_TEST_SUITE_P(Widths, HorizontalPan,
                         ::testing::Values(PanCase{504, 1}, PanCase{508, 1}, PanCase{509, 2}, PanCase{514, 3},
                                           PanCase{800, 60}));

// The 60th copy starts at column 5 * 59 = 295 and ends at 794. Another step would start at 300,
// and 300 + 504 is past 800.
TEST(HorizontalPan, Landscape800EndsHoldingColumns295To794) {
    Game g({{"line"}});
    auto& m = *g.main;
    start_pan(g, true, m.srbackpic[0]);
    g.advance(100 * 60);
    ASSERT_FALSE(m.tmrscroolback.enabled());
    for (int x = 0; x < 500; ++x) ASSERT_EQ(m.picmemdc.image().at(x, 100), uint32_t(295 + x)) << x;
}

class VerticalPan : public ::testing::TestWithParam<PanCase> {};

TEST_P(VerticalPan, ClimbsFiveRowsATickFromTheBottom) {
    const PanCase& c = GetParam();
    Game g({{"after the climb"}});
    auto& m = *g.main;
    start_pan(g, false, c.size == 700 ? m.srbackpic[2] : rows(c.size));
    std::vector<uint32_t> top_row;
    std::vector<std::string> mismatch;
    StageWatch w(g, [&](const rt::Image& img, int64_t) {
        const uint32_t y0 = img.at(0, 0) >> 8;
        top_row.push_back(y0);
        for (int y = 0; y < 350; ++y)
            for (int x : {0, 499})
                if ((img.at(x, y) >> 8) != y0 + uint32_t(y)) {
                    mismatch.push_back(std::to_string(x) + "," + std::to_string(y));
                    return;
                }
    });
    g.advance(100.0 * c.ticks);
    ASSERT_EQ(w.count, c.ticks);
    EXPECT_TRUE(mismatch.empty()) << mismatch.front();
    // The first frame starts at row size - 354, not size - 350, so the lowest four rows are not
    // shown. For 359 the top rows are 5 and then 0, so the unsigned conversion gets no negative
    // value.
    for (int k = 0; k < c.ticks; ++k) EXPECT_EQ(top_row[size_t(k)], uint32_t(c.size - 354 - 5 * k)) << k;
    EXPECT_FALSE(m.tmrscroolund.enabled());
    EXPECT_EQ(m.pany, 0);
    EXPECT_TRUE(m.Label1.enabled());
    EXPECT_EQ(g.message(), "after the climb");
    EXPECT_EQ(m.picmemdc.image().px, stage(g).px);
}

INSTANTIATE_TEST_SUITE_P(Heights, VerticalPan,
                         ::testing::Values(PanCase{354, 1}, PanCase{358, 1}, PanCase{359, 2}, PanCase{700, 70}));

TEST(VerticalPan, Tall700GoesFromRow346ToRow1) {
    Game g({{"line"}});
    auto& m = *g.main;
    std::vector<uint32_t> top_row;
    StageWatch w(g, [&](const rt::Image& img, int64_t) { top_row.push_back(img.at(250, 0) >> 8); });
    start_pan(g, false, m.srbackpic[2]);
    g.advance(100 * 70);
    ASSERT_EQ(top_row.size(), 70u);
    EXPECT_EQ(top_row.front(), 346u);
    EXPECT_EQ(top_row.back(), 1u);
}

// A tick adds 5 to a signed 16-bit counter: 32762 + 5 = 32767 still fits, while 32763 + 5 = 32768
// does not.
struct OverflowCase {
    bool horizontal;
    int16_t start;
    bool overflows;
};

void PrintTo(const OverflowCase& c, std::ostream* os) {
    *os << (c.horizontal ? "panx " : "pany ") << c.start;
}

class PanCounter : public ::testing::TestWithParam<OverflowCase> {};

TEST_P(PanCounter, LeavingThe16BitRangeStopsWithOverflow) {
    const OverflowCase& c = GetParam();
    Game g({{"line", "line", "line"}});
    auto& m = *g.main;
    start_pan(g, c.horizontal, c.horizontal ? m.srbackpic[0] : m.srbackpic[2]);
    (c.horizontal ? m.panx : m.pany) = c.start;
    g.advance(100);
    EXPECT_EQ(g.failed(), c.overflows);
    if (c.overflows) {
        EXPECT_EQ(g.error_number(), rt::ERR_OVERFLOW);
    }
}

INSTANTIATE_TEST_SUITE_P(Counters, PanCounter,
                         ::testing::Values(OverflowCase{true, 32762, false}, OverflowCase{true, 32763, true},
                                           OverflowCase{false, 32762, false}, OverflowCase{false, 32767, true}));

}  // namespace
