// Background changes on the virtual clock: the black wipe, the dark slide,
// show at once and the interlaced reveal, tick by tick and row by row.
#include <set>

#include "stage_support.h"

namespace {

using namespace stage_test;

constexpr uint32_t kFigure = 0xE0C000;

// Hands back the live image, which later draws change. A test that compares with an earlier state
// must take its own rt::Image first.
rt::Image& stage(Game& g) { return g.main->Picture1.image(); }

// Gives character slot 2 a visible figure in columns 0..99, so that the
// tests see where it is drawn.
void visible_slot2(Game& g) {
    // Picture and mask are replaced together, and only after the tables are loaded, since the load
    // fills both entries of slot 2 itself.
    auto [pic, mask] = figure(kFigure, 0, 100);
    g.main->charpic[2] = pic;
    g.main->charmask[2] = mask;
}

// Checks the full 500 by 350 area for background k. The ASSERT leaves only this helper, so the
// calling test goes on after a failure.
void expect_plain(const rt::PictureBox& box, int k) {
    ASSERT_FALSE(box.image().empty());
    EXPECT_BLOCK(box.image(), 0, 0, 500, 350, back_color(k));
}

// Leaves each test at the moment before tick 1: background 1 on the stage, background 4 waiting in
// backn, Timer1 running. No tick comes until the test advances the virtual clock.
class BlackWipe : public ::testing::Test {
protected:
    Game g{{{"after the wipe"}}};
    void SetUp() override {
        ASSERT_FALSE(g.failed());
        show(g, 1);
        // As the script step leaves it: message text off, slot set, timer on.
        g.main->Label1.set_enabled(false);
        // backn is used only when the wipe ends, but it must hold the new slot by then.
        g.main->backn = 4;
        g.main->Timer1.set_enabled(true);
    }
};

// Each tick draws a black strip 21 rows high at wipey and then moves wipey down by 20, so strips
// overlap by one row. The frame log takes one frame per stage refresh.
TEST_F(BlackWipe, StripsEvery50msBlackByTick18NewBackgroundOnTick26) {
    auto& m = *g.main;
    FrameLog log(g);
    const int64_t t0 = g.backend.now_us();
    for (int k = 1; k <= 25; ++k) {
        SCOPED_TRACE("tick " + std::to_string(k));
        g.advance(50);
        ASSERT_EQ(log.frames.size(), size_t(k));
        // The clock counts microseconds, so 50 ms is 50000; each frame must fall exactly on its
        // tick.
        EXPECT_EQ(log.times.back(), t0 + 50000 * k);
        const rt::Image& f = log.frames.back();
        // Tick k draws at 20 * (k - 1). Tick 1 blackens rows 0 to 20, tick 17 reaches 341 rows,
        // and tick 18 would reach 361, so the count is held at the stage height.
        const int black = std::min(350, 20 * (k - 1) + 21);
        EXPECT_BLOCK(f, 0, 0, 500, black, 0u);
        if (black < 350) EXPECT_BLOCK(f, 0, black, 500, 350 - black, back_color(1));
        if (k >= 18) EXPECT_BLOCK(f, 0, 0, 500, 350, 0u);
        EXPECT_TRUE(m.Timer1.enabled());
        EXPECT_EQ(m.wipey, 20 * k);
        EXPECT_FALSE(m.Label1.enabled());
    }
    g.advance(50);
    // Tick 26: its strip at y 500 changes nothing, then the background.
    ASSERT_EQ(log.frames.size(), 27u);
    EXPECT_BLOCK(log.frames[25], 0, 0, 500, 350, 0u);
    expect_plain(m.Picture1, 4);
    // The last logged frame equals the stage, so nothing was drawn after the final refresh.
    EXPECT_EQ(log.frames[26].px, stage(g).px);
    EXPECT_EQ(log.times[26], t0 + 50000 * 26);
    expect_plain(m.picmemdc, 4);
    EXPECT_FALSE(m.Timer1.enabled());
    // Back at 0, so the next wipe starts from the top again.
    EXPECT_EQ(m.wipey, 0);
    EXPECT_TRUE(m.Label1.enabled());
    // The next script line is already shown inside tick 26, without any further time passing.
    EXPECT_EQ(g.message(), "after the wipe");
    // Ten more intervals without a refresh show that the timer really stopped.
    g.advance(500);
    EXPECT_EQ(log.frames.size(), 27u);
}

// picmemdc must keep the bare background: the figure of slot 2 belongs to the stage only.
TEST_F(BlackWipe, BackgroundChangeDrawsSlot2OnTheStageButNotIntoTheCopy) {
    visible_slot2(g);
    g.advance(50 * 26);
    auto& m = *g.main;
    EXPECT_BLOCK(stage(g), 0, 0, 100, 350, kFigure);
    EXPECT_BLOCK(stage(g), 100, 0, 400, 350, back_color(4));
    expect_plain(m.picmemdc, 4);
    EXPECT_EQ(m.Picchar.picture(), m.charpic[2]);
    EXPECT_EQ(m.Piccharm.picture(), m.charmask[2]);
}

// Tick k draws the overlay at x 10 * (k - 1). Nothing is restored between draws, so the black
// grows to 10 * k columns. Tick 12 draws at x 110 and shows the background in the same tick, which
// makes 11 + 2 = 13 frames.
TEST(DarkSlide, TwelveDrawsWithoutRestoreThenTheBackground) {
    Game g({{"after the slide"}});
    auto& m = *g.main;
    show(g, 1);
    m.Label1.set_enabled(false);
    m.backn = 3;
    // dankuro() reads the overlay files and starts Timer2. The log is made after it, so frame 1
    // belongs to tick 1.
    ASSERT_TRUE(g.run([&] { m.dankuro(); }));
    EXPECT_TRUE(m.Timer2.enabled());
    EXPECT_EQ(m.darkx, 0);
    FrameLog log(g);
    // The fixture's overlay blackens ten columns at its place per draw.
    for (int k = 1; k <= 11; ++k) {
        SCOPED_TRACE("tick " + std::to_string(k));
        g.advance(300);
        ASSERT_EQ(log.frames.size(), size_t(k));
        EXPECT_BLOCK(log.frames.back(), 0, 0, 10 * k, 350, 0u);
        EXPECT_BLOCK(log.frames.back(), 10 * k, 0, 500 - 10 * k, 350, back_color(1));
        EXPECT_EQ(m.darkx, 10 * k);
        EXPECT_TRUE(m.Timer2.enabled());
    }
    g.advance(300);
    ASSERT_EQ(log.frames.size(), 13u);
    EXPECT_BLOCK(log.frames[11], 0, 0, 120, 350, 0u);  // the draw at x 110
    EXPECT_BLOCK(log.frames[11], 120, 0, 380, 350, back_color(1));
    expect_plain(m.Picture1, 3);
    expect_plain(m.picmemdc, 3);
    EXPECT_FALSE(m.Timer2.enabled());
    EXPECT_EQ(m.darkx, 0);
    EXPECT_TRUE(m.Label1.enabled());
    EXPECT_EQ(g.message(), "after the slide");
}

// The load step does not read these two files, so the game starts normally and the fault appears
// only in dankuro(). Each file gets a fresh game, so the other one is present.
TEST(DarkSlide, MissingOverlayFileStopsBeforeTheTimerStarts) {
    for (const char* file : {"dankuro.bmp", "dankurom.bmp"}) {
        Game g({{"line"}});
        std::filesystem::remove(g.scratch.path() / "kiv" / file);
        EXPECT_FALSE(g.run([&] { g.main->dankuro(); })) << file;
        ASSERT_TRUE(g.error.has_value());
        EXPECT_EQ(g.error->number, rt::ERR_FILE_NOT_FOUND);
        EXPECT_TRUE(stage_test::names(g.error, std::string("kiv\\") + file));
        EXPECT_FALSE(g.main->Timer2.enabled());
    }
}

struct OutOfBoundsCase {
    const char* name;
    int interval_ms;
    // Ticks of one whole change, the last being the one that sets the background.
    int ticks;
};

class TimedChangeOutOfBounds : public ::testing::TestWithParam<OutOfBoundsCase> {};

// Slot 29 is empty but accepted, as EmptySlot shows; 30 is the first number refused. The slot is
// looked up only after the last strip or overlay is drawn, so the old background stays in
// picmemdc.
TEST_P(TimedChangeOutOfBounds, RunsEveryTickThenStopsWithSubscriptError) {
    const OutOfBoundsCase& c = GetParam();
    Game g({{"line"}});
    auto& m = *g.main;
    show(g, 1);
    m.backn = 30;
    const bool wipe = std::string(c.name) == "wipe";
    if (wipe)
        m.Timer1.set_enabled(true);
    else
        ASSERT_TRUE(g.run([&] { m.dankuro(); }));
    StageWatch w(g, [](const rt::Image&, int64_t) {});
    // Stops one tick short: 25 * 50 = 1250 ms for the wipe, 11 * 300 = 3300 ms for the slide.
    g.advance(double(c.interval_ms) * (c.ticks - 1));
    EXPECT_FALSE(g.failed());
    EXPECT_EQ(w.count, c.ticks - 1);
    g.advance(c.interval_ms);
    ASSERT_TRUE(g.failed());
    EXPECT_EQ(g.error_number(), rt::ERR_SUBSCRIPT);
    // The last tick still refreshes once for its own draw; the second refresh, for the background,
    // never comes.
    EXPECT_EQ(w.count, c.ticks);
    EXPECT_FALSE((wipe ? m.Timer1 : m.Timer2).enabled());
    expect_plain(m.picmemdc, 1);
}

INSTANTIATE_TEST_SUITE_P(Changes, TimedChangeOutOfBounds,
                         ::testing::Values(OutOfBoundsCase{"wipe", 50, 26}, OutOfBoundsCase{"slide", 300, 12}),
                         [](const auto& info) { return std::string(info.param.name); });

// dispbitp() does everything within the call: one refresh with the figure already on it, then the
// next script line. The clock is not advanced here.
TEST(ShowAtOnce, ShowsTheBackgroundWithSlot2AndRunsTheStep) {
    Game g({{"shown at once"}});
    auto& m = *g.main;
    visible_slot2(g);
    m.Label1.set_enabled(false);
    m.backn = 8;
    StageWatch w(g, [](const rt::Image&, int64_t) {});
    ASSERT_TRUE(g.run([&] { m.dispbitp(); }));
    EXPECT_EQ(w.count, 1);
    EXPECT_BLOCK(stage(g), 0, 0, 100, 350, kFigure);
    EXPECT_BLOCK(stage(g), 100, 0, 400, 350, back_color(8));
    expect_plain(m.picmemdc, 8);
    EXPECT_FALSE(m.Label1.enabled());  // not its business
    EXPECT_EQ(g.message(), "shown at once");
}

// Unlike the timed changes, dispbitp() meets the bad slot first, so neither the stage nor picmemdc
// is touched.
TEST(ShowAtOnce, OutOfBoundsStopsBeforeDrawing) {
    Game g({{"line"}});
    auto& m = *g.main;
    show(g, 1);
    const rt::Image before = stage(g);
    m.backn = 30;
    StageWatch w(g, [](const rt::Image&, int64_t) {});
    EXPECT_FALSE(g.run([&] { m.dispbitp(); }));
    EXPECT_EQ(g.error_number(), rt::ERR_SUBSCRIPT);
    EXPECT_EQ(w.count, 0);
    EXPECT_EQ(stage(g).px, before.px);
    expect_plain(m.picmemdc, 1);
}

struct RevealCase {
    const char* name;
    bool fine;
    // Refreshes after the first one, which shows only the figure.
    int passes;
    std::vector<int> first;  // rows of the first pass
};

class Reveal : public ::testing::TestWithParam<RevealCase> {};

TEST_P(Reveal, CopiesRowsFromBothEndsOneRefreshPerPass) {
    const RevealCase& c = GetParam();
    Game g({{"line"}}, c.fine ? 1 : 0);
    auto& m = *g.main;
    show(g, 1);
    visible_slot2(g);
    m.backn = 6;
    const uint32_t fresh = back_color(6);
    // Entry 0 is the refresh with the figure, so pass p is found at p + 1.
    std::vector<std::vector<int>> new_rows;  // per refresh
    rt::Image first_frame;
    StageWatch w(g, [&](const rt::Image& img, int64_t) {
        // Keeps the whole image of the first refresh only; for later ones the list of new rows is
        // enough.
        if (new_rows.empty() && first_frame.empty()) first_frame = img;
        new_rows.push_back(rows_of(img, fresh));
    });
    ASSERT_TRUE(g.run([&] { c.fine ? m.dispbchange() : m.dispbchangel(); }));
    ASSERT_EQ(w.count, 1 + c.passes);
    // First the figure of slot 2 over the old picture.
    EXPECT_BLOCK(first_frame, 0, 0, 100, 350, kFigure);
    EXPECT_BLOCK(first_frame, 100, 0, 400, 350, back_color(1));
    // Then each pass: even rows from the top, odd rows from the bottom.
    const int step = c.fine ? 2 : 4;
    // Grows from pass to pass, since revealed rows stay. A set keeps them sorted, for the
    // comparison with the row list.
    std::set<int> expect;
    for (int p = 0; p < c.passes; ++p) {
        const int i = step * p;
        std::vector<int> rows = {i, 349 - i};
        if (!c.fine) rows.insert(rows.end(), {i + 2, 347 - i});
        // The coarse version runs over the edge in its last pass: with i = 348, rows i + 2 = 350
        // and 347 - i = -1 do not exist and are left out.
        for (int r : rows)
            if (r >= 0 && r < 350) expect.insert(r);
        ASSERT_EQ(new_rows[size_t(p) + 1], std::vector<int>(expect.begin(), expect.end())) << "pass " << p;
    }
    EXPECT_EQ(new_rows[1], c.first);
    // The last pass adds rows 348 and 1 only.
    std::vector<int> before_last = new_rows[size_t(c.passes) - 1];
    std::vector<int> last = new_rows[size_t(c.passes)];
    std::vector<int> added;
    // Both row lists must be in rising order for set_difference.
    std::set_difference(last.begin(), last.end(), before_last.begin(), before_last.end(), std::back_inserter(added));
    EXPECT_EQ(added, (std::vector<int>{1, 348}));
    // The whole stage shows the new background, slot 2's figure covered.
    expect_plain(m.Picture1, 6);
    expect_plain(m.picmemdc, 6);
    expect_plain(m.picmemchar, 6);
    EXPECT_EQ(m.Picture1.picture(), m.backpic[1]);  // only the image changed
    EXPECT_EQ(m.Picchar.picture(), m.charpic[2]);
}

// The fine version reveals 2 rows a pass, so 350 rows take 175 passes. The coarse one reveals 4,
// so 87 passes leave two rows over for pass 88.
INSTANTIATE_TEST_SUITE_P(Versions, Reveal,
                         ::testing::Values(RevealCase{"fine", true, 175, {0, 349}},
                                           RevealCase{"coarse", false, 88, {0, 2, 347, 349}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Reveal, OutOfBoundsStopsBeforeAnythingIsLoadedOrDrawn) {
    for (bool fine : {true, false}) {
        Game g({{"line"}}, fine ? 1 : 0);
        auto& m = *g.main;
        show(g, 1);
        const rt::Image before = stage(g);
        // picmemchar receives the incoming background, so its unchanged pixels prove that the slot
        // was refused before loading.
        const rt::Image incoming = m.picmemchar.image();
        m.backn = 30;
        StageWatch w(g, [](const rt::Image&, int64_t) {});
        EXPECT_FALSE(g.run([&] { fine ? m.dispbchange() : m.dispbchangel(); }));
        EXPECT_EQ(g.error_number(), rt::ERR_SUBSCRIPT);
        EXPECT_EQ(w.count, 0);
        EXPECT_EQ(stage(g).px, before.px);
        expect_plain(m.picmemdc, 1);
        EXPECT_EQ(m.picmemchar.image().px, incoming.px);
    }
}

class EmptySlot : public ::testing::TestWithParam<int> {};

// A null background is a valid choice: it clears the picture and gives a black image instead of an
// error. Shown at once and revealed row by row, it must end the same way.
TEST_P(EmptySlot, IsNotRefusedAndShowsBlack) {
    const int k = GetParam();
    {
        Game g({{"line"}});
        auto& m = *g.main;
        show(g, 1);
        m.backn = uint8_t(k);
        ASSERT_TRUE(g.run([&] { m.dispbitp(); })) << g.error->message();
        EXPECT_EQ(m.Picture1.picture(), nullptr);
        EXPECT_EQ(m.picmemdc.picture(), nullptr);
        EXPECT_BLOCK(stage(g), 0, 0, 500, 350, 0u);
        EXPECT_BLOCK(m.picmemdc.image(), 0, 0, 500, 350, 0u);
    }
    {
        Game g({{"line"}});
        auto& m = *g.main;
        show(g, 1);
        m.backn = uint8_t(k);
        ASSERT_TRUE(g.run([&] { m.dispbchange(); })) << g.error->message();
        EXPECT_BLOCK(stage(g), 0, 0, 500, 350, 0u);
        EXPECT_EQ(m.picmemchar.picture(), nullptr);
    }
}

// The background slots that hold null after a full load.
INSTANTIATE_TEST_SUITE_P(Slots, EmptySlot, ::testing::Values(2, 20, 29));

}  // namespace
