// The stage's drawing procedures: characters, the erase, monsters, effect
// overlays, the date plate and the snapshot.
#include <filesystem>

#include "art/design.h"
#include "rt/text.h"
#include "stage_support.h"

namespace {

namespace fs = std::filesystem;
using namespace stage_test;
using testing_support::char_color;
using testing_support::write_bmp;

// OR-ed straight onto this, the figure colour 0xC02000 would come out as 0xCF2F0F, so a missing
// mask step shows up in the pixel values.
constexpr uint32_t kBack = 0x0F0F0F;  // a background whose OR with a figure shows

rt::Image& stage(Game& g) { return g.main->Picture1.image(); }

// Fills the retained image directly and leaves the background copy as it was. The erase tests
// depend on that difference to tell restored pixels from untouched ones.
void paint_stage(Game& g, uint32_t c) { stage(g).fill(c); }

// The block covers x to x + 199, cut to columns 0..499. At x -50 that leaves 0..149, and at 450 it
// leaves 450..499; both ends are inclusive.
struct PlaceCase {
    int16_t x;
    int first, last;  // visible columns of a full-width figure
};

void PrintTo(const PlaceCase& c, std::ostream* os) { *os << "x " << c.x; }

class CharacterPlace : public ::testing::TestWithParam<PlaceCase> {};

TEST_P(CharacterPlace, BlockOf200ColumnsIsClippedToTheDrawingArea) {
    const PlaceCase& c = GetParam();
    Game g({{"line"}});
    paint_stage(g, kBack);
    // With the default arguments the figure fills the full 200 columns, so the visible part of the
    // block must be one plain colour.
    auto [pic, mask] = figure(0xC02000);
    FrameLog log(g);
    ASSERT_TRUE(g.run([&] { g.main->dispchar(pic, mask, c.x); }));
    const rt::Image& img = stage(g);
    EXPECT_BLOCK(img, c.first, 0, c.last - c.first + 1, 350, 0xC02000u);
    if (c.first > 0) EXPECT_BLOCK(img, 0, 0, c.first, 350, kBack);
    if (c.last < 499) EXPECT_BLOCK(img, c.last + 1, 0, 499 - c.last, 350, kBack);
    ASSERT_EQ(log.frames.size(), 1u);
    EXPECT_EQ(log.frames[0].px, img.px);
}

INSTANTIATE_TEST_SUITE_P(Places, CharacterPlace,
                         ::testing::Values(PlaceCase{0, 0, 199},
                                           // the right-hand place: 302..501, of which 500 and 501 fall away
                                           PlaceCase{302, 302, 499}, PlaceCase{-50, 0, 149}, PlaceCase{450, 450, 499}));

TEST(Character, MaskClearsTheFigureThenThePictureFillsIt) {
    Game g({{"line"}});
    paint_stage(g, kBack);
    auto& m = *g.main;
    // The shipped kind of pair: figure in columns 50..149, black around it.
    FrameLog log(g);
    // At place 302 the figure's columns 50..149 land on stage columns 352..451. The black margins
    // around it have a white mask and must leave the background as it was.
    ASSERT_TRUE(g.run([&] { m.dispchar(m.charpic[0], m.charmask[0], 302); }));
    const rt::Image& img = stage(g);
    EXPECT_BLOCK(img, 302, 0, 50, 350, kBack);
    EXPECT_BLOCK(img, 352, 0, 100, 350, char_color(0));  // not OR-ed into the background
    EXPECT_BLOCK(img, 452, 0, 48, 350, kBack);
    EXPECT_BLOCK(img, 0, 0, 302, 350, kBack);
    // One refresh, after both copies: the silhouette is never presented.
    ASSERT_EQ(log.frames.size(), 1u);
    EXPECT_EQ(log.frames[0].px, img.px);
    // The character surfaces hold the pair, one pixel of border around it.
    EXPECT_EQ(m.Picchar.picture(), m.charpic[0]);
    EXPECT_EQ(m.Piccharm.picture(), m.charmask[0]);
    EXPECT_DOUBLE_EQ(m.Picchar.width(), 202);
    // The right-hand place comes from outer widths: the stage's 504 less the character surface's
    // 202 (200 and two border pixels) gives 302.
    EXPECT_DOUBLE_EQ(m.Picture1.width() - m.Picchar.width(), 302);
}

// The surface grows with its picture, to 300 + 2 = 302 wide, but the copy to the stage keeps its
// fixed size.
TEST(Character, AlwaysDrawsA200By350BlockWhateverThePictureSize) {
    Game g({{"line"}});
    paint_stage(g, kBack);
    auto [big, bigmask] = figure(0x00A0A0, 0, 300, 300, 400);
    ASSERT_TRUE(g.run([&] { g.main->dispchar(big, bigmask, 0); }));
    EXPECT_BLOCK(stage(g), 0, 0, 200, 350, 0x00A0A0u);
    EXPECT_BLOCK(stage(g), 200, 0, 300, 350, kBack);
    EXPECT_DOUBLE_EQ(g.main->Picchar.width(), 302);
}

// A side equal to full-width Ｌ restores from column 0, and the other strings tried here restore
// from column 300. The right block covers 300..499 and so takes in a character drawn at 302.
struct EraseCase {
    const char32_t* side;
    int x;  // the restored block's first column
};

// Converted to UTF-8 because a plain ostream does not print char32_t strings as text.
void PrintTo(const EraseCase& c, std::ostream* os) { *os << "side " << rt::to_utf8(c.side); }

class Erase : public ::testing::TestWithParam<EraseCase> {};

TEST_P(Erase, RestoresOneBlockFromTheBackgroundCopy) {
    const EraseCase& c = GetParam();
    Game g({{"line"}});
    show(g, 7);
    // show left background 7 on the stage and in the copy; painting over the stage makes the
    // restored block distinguishable from the rest.
    paint_stage(g, kBack);
    StageWatch w(g, [](const rt::Image&, int64_t) {});
    ASSERT_TRUE(g.run([&] { g.main->disphaikei(c.side); }));
    EXPECT_EQ(w.count, 1);
    const rt::Image& img = stage(g);
    EXPECT_BLOCK(img, c.x, 0, 200, 350, back_color(7));
    if (c.x > 0) EXPECT_BLOCK(img, 0, 0, c.x, 350, kBack);
    // For the right side the width is 500 - 500 = 0, and block_mismatch passes an empty block
    // without reading a pixel.
    EXPECT_BLOCK(img, c.x + 200, 0, 500 - (c.x + 200), 350, kBack);
}

INSTANTIATE_TEST_SUITE_P(Sides, Erase,
                         ::testing::Values(EraseCase{U"Ｌ", 0}, EraseCase{U"Ｒ", 300},
                                           // exact comparison: no folding of width or case
                                           EraseCase{U"L", 300}, EraseCase{U"ｌ", 300}, EraseCase{U"あ", 300}));

// Until a background has been shown, the copy holds an 800-pixel landscape, wider than the stage.
// The erase reads from the same column it writes to, so the right side takes columns 300..499 of
// the landscape, not its right edge.
TEST(Erase, BeforeTheFirstBackgroundRestoresFromTheStoredLandscape) {
    Game g({{"line"}});
    auto& m = *g.main;
    const rt::Image landscape = art::landscape_800();
    ASSERT_EQ(landscape.w, 800);
    ASSERT_EQ(landscape.h, 350);
    ASSERT_DOUBLE_EQ(m.picmemdc.width(), 800);
    paint_stage(g, kBack);
    ASSERT_TRUE(g.run([&] { m.disphaikei(U"Ｌ"); }));
    EXPECT_EQ(diff(stage(g), 0, 0, landscape, 0, 0, 200, 350), "");
    EXPECT_BLOCK(stage(g), 200, 0, 300, 350, kBack);
    // Painted again so that the left block restored above cannot pass for a result of the
    // right-hand erase.
    paint_stage(g, kBack);
    ASSERT_TRUE(g.run([&] { m.disphaikei(U"Ｒ"); }));
    EXPECT_EQ(diff(stage(g), 300, 0, landscape, 300, 0, 200, 350), "");
    EXPECT_BLOCK(stage(g), 0, 0, 300, 350, kBack);
}

// The order matters: what is drawn before stage_snapshot becomes background, and what is drawn
// after it goes at the next erase.
TEST(Erase, KeepsWhatTheLastSnapshotTook) {
    Game g({{"line"}});
    auto& m = *g.main;
    show(g, 1);
    ASSERT_TRUE(g.run([&] { m.dispchar(m.charpic[0], m.charmask[0], 0); }));
    m.stage_snapshot();
    ASSERT_TRUE(g.run([&] { m.dispchar(m.charpic[1], m.charmask[1], 0); }));
    ASSERT_TRUE(g.run([&] { m.disphaikei(U"Ｌ"); }));
    // Slot 1 is gone; slot 0, drawn before the snapshot, is part of the copy.
    EXPECT_BLOCK(stage(g), 50, 0, 100, 350, char_color(0));
    EXPECT_BLOCK(stage(g), 0, 0, 50, 350, back_color(1));
}

TEST(Snapshot, BackgroundCopyTakesTheStagesImage) {
    Game g({{"line"}});
    auto& m = *g.main;
    show(g, 3);
    ASSERT_TRUE(g.run([&] { m.dispchar(m.charpic[0], m.charmask[0], 302); }));
    m.stage_snapshot();
    // The copy takes the size of the drawing area, 500, not the stage's outer width of 504.
    EXPECT_DOUBLE_EQ(m.picmemdc.width(), 500);
    EXPECT_DOUBLE_EQ(m.picmemdc.height(), 350);
    EXPECT_EQ(m.picmemdc.image().px, stage(g).px);
    // A copy, not the stage itself: later drawing leaves it alone.
    paint_stage(g, kBack);
    // Column 360 lies inside the figure, which covers 352..451 when drawn at 302.
    EXPECT_EQ(m.picmemdc.image().at(360, 10), char_color(0));
}

// x is (504 - w) / 2 with halves going to the even number: 127 gives 188.5 and so 188, 129 gives
// 187.5 and also 188, 131 gives 186.5 and so 186, and 505 gives -0.5 and so 0.
struct MonsterCase {
    int w;
    int x;
};

void PrintTo(const MonsterCase& c, std::ostream* os) { *os << "width " << c.w; }

class MonsterPlace : public ::testing::TestWithParam<MonsterCase> {};

TEST_P(MonsterPlace, CentredOnTheOuterWidthRoundedHalfToEven) {
    const MonsterCase& c = GetParam();
    Game g({{"line"}});
    paint_stage(g, kBack);
    const uint32_t col = 0x8040C0;
    ASSERT_TRUE(g.run([&] { g.main->dispmonster(solid(c.w, 20, col)); }));
    const rt::Image& img = stage(g);
    // Last visible column, cut at the stage's edge. Only the 505 case needs the cut, since its
    // picture would end at column 504.
    const int right = std::min(499, c.x + c.w - 1);
    EXPECT_BLOCK(img, c.x, 177, right - c.x + 1, 20, col);
    if (c.x > 0) EXPECT_BLOCK(img, 0, 177, c.x, 20, kBack);
    if (right < 499) EXPECT_BLOCK(img, right + 1, 177, 499 - right, 20, kBack);
    // The picture is 20 rows high from row 177, so rows 176 and 197 are its nearest neighbours
    // above and below and must be untouched.
    EXPECT_BLOCK(img, 0, 176, 500, 1, kBack);
    EXPECT_BLOCK(img, 0, 197, 500, 1, kBack);
}

INSTANTIATE_TEST_SUITE_P(Widths, MonsterPlace,
                         ::testing::Values(MonsterCase{127, 188}, MonsterCase{128, 188}, MonsterCase{129, 188},
                                           MonsterCase{130, 187}, MonsterCase{131, 186}, MonsterCase{505, 0},
                                           MonsterCase{1, 252}, MonsterCase{3, 250}));

TEST(Monster, OpaqueAndCutOffAtTheBottomRow) {
    Game g({{"line"}});
    paint_stage(g, kBack);
    rt::Image pic(128, 200, 0);  // black around a small square
    pic.fill_rect(10, 10, 5, 5, 0x00FF00);
    // The stage shows 350 - 177 = 173 rows of the picture, so picture row 172 is the last one
    // visible.
    pic.fill_rect(0, 172, 128, 1, 0xFF0000);  // lands on the stage's last row
    StageWatch w(g, [](const rt::Image&, int64_t) {});
    ASSERT_TRUE(g.run([&] { g.main->dispmonster(std::make_shared<const rt::Image>(pic)); }));
    EXPECT_EQ(w.count, 1);
    const rt::Image& img = stage(g);
    // Black picture pixels must replace the background, since a monster is copied without a mask.
    EXPECT_BLOCK(img, 188, 177, 128, 10, 0u);
    EXPECT_BLOCK(img, 198, 187, 5, 5, 0x00FF00u);
    EXPECT_BLOCK(img, 188, 192, 128, 157, 0u);
    EXPECT_BLOCK(img, 188, 349, 128, 1, 0xFF0000u);
    EXPECT_BLOCK(img, 0, 177, 188, 173, kBack);
    EXPECT_BLOCK(img, 316, 177, 184, 173, kBack);
    // Picmonster is as wide as its picture, without the two extra border pixels that Picchar has.
    EXPECT_DOUBLE_EQ(g.main->Picmonster.width(), 128);
    EXPECT_DOUBLE_EQ(g.main->Picmonster.height(), 200);
}

// 506 gives (504 - 506) / 2 = -1, the first whole result below zero, while 505 still rounds to 0.
// The refresh count and the untouched stage show that the error comes before any drawing.
TEST(Monster, WiderThan505StopsWithOverflowBeforeDrawing) {
    Game g({{"line"}});
    paint_stage(g, kBack);
    StageWatch w(g, [](const rt::Image&, int64_t) {});
    EXPECT_FALSE(g.run([&] { g.main->dispmonster(solid(506, 20, 0x8040C0)); }));
    EXPECT_EQ(g.error_number(), rt::ERR_OVERFLOW);
    EXPECT_EQ(w.count, 0);
    EXPECT_BLOCK(stage(g), 0, 0, 500, 350, kBack);
}

// The overlay reads its place from the next two script lines.
struct Overlay : ::testing::Test {
    Game g{{{"＿＿＿ひょうじＫ００", "320", "240", "after"}}};
    void SetUp() override {
        // A fatal failure in SetUp keeps the test body from running on a game that did not start.
        ASSERT_FALSE(g.failed());
        paint_stage(g, kBack);
        g.main->Form1.set_cursor(0, 0);  // the command line has been read
    }
};

TEST_F(Overlay, DrawnMaskedAtTheLinesPlaceAndClippedRightAndBelow) {
    auto& m = *g.main;
    // Black in the mask marks where the overlay shows and white where the stage stays visible. The
    // picture is black where the mask is white, so OR-ing it in changes nothing there.
    rt::Image pic(300, 200, 0), mask(300, 200, 0xFFFFFF);
    pic.fill_rect(0, 0, 300, 200, 0x30C030);
    mask.fill_rect(0, 0, 300, 200, 0);
    pic.fill_rect(0, 0, 4, 4, 0);  // a transparent corner
    mask.fill_rect(0, 0, 4, 4, 0xFFFFFF);
    const std::string caption = m.Label1.caption();
    StageWatch w(g, [](const rt::Image&, int64_t) {});
    ASSERT_TRUE(g.run([&] {
        m.dispkouka(std::make_shared<const rt::Image>(pic), std::make_shared<const rt::Image>(mask));
    })) << g.error->message();
    EXPECT_EQ(w.count, 1);
    const rt::Image& img = stage(g);
    // From 320,240 there is room for 180 columns and 110 rows of the 300 by 200 picture. The 4 by
    // 4 corner is transparent, so the solid part is checked in two blocks around it.
    EXPECT_BLOCK(img, 324, 240, 176, 110, 0x30C030u);
    EXPECT_BLOCK(img, 320, 244, 4, 106, 0x30C030u);
    EXPECT_BLOCK(img, 320, 240, 4, 4, kBack);
    EXPECT_BLOCK(img, 0, 0, 500, 240, kBack);
    EXPECT_BLOCK(img, 0, 240, 320, 110, kBack);
    // Both place lines were read and neither was shown.
    EXPECT_EQ(m.Form1.cursor(0), 2);
    EXPECT_EQ(m.Label1.caption(), caption);
    EXPECT_EQ(m.Pickouka.picture()->w, 300);
}

TEST_F(Overlay, OnlyTheOverlaysOwnPixelsReachTheStage) {
    auto& m = *g.main;
    ASSERT_TRUE(g.run([&] { m.dispkouka(m.koukapic[2], m.koukamask[2]); })) << g.error->message();
    EXPECT_BLOCK(stage(g), 320, 240, 60, 40, testing_support::kouka_color(2));
    EXPECT_BLOCK(stage(g), 380, 240, 120, 110, kBack);
    EXPECT_BLOCK(stage(g), 320, 280, 60, 70, kBack);
}

// The first place line is a valid number, so the failure comes from the second one, "below".
TEST(OverlayLines, NonNumberPlaceStopsWithTypeMismatch) {
    Game g({{"＿＿＿ひょうじＫ００", "320", "below"}});
    g.main->Form1.set_cursor(0, 0);
    auto& m = *g.main;
    EXPECT_FALSE(g.run([&] { m.dispkouka(m.koukapic[0], m.koukamask[0]); }));
    EXPECT_EQ(g.error_number(), rt::ERR_TYPE_MISMATCH);
}

class DatePlate : public ::testing::Test {
protected:
    Game g{{{"line"}}};
    // The plate's area as it must look: the plate, then the text over it.
    rt::Image expected(const rt::Image& before, const std::string& text, uint32_t plate) {
        // Starts from the stage as it was before any plate. A leftover of an earlier date
        // therefore shows up as a difference.
        rt::Image e = before;
        e.fill_rect(300, 0, 200, 64, plate);
        // Drawn with rt::draw_text itself, so the comparison covers the text's place, size and
        // colour without spelling out glyph pixels.
        rt::draw_text(e, 320, 15, text, rt::TextStyle{25, false}, 0xFFFFFF);
        return e;
    }
};

TEST_F(DatePlate, SecondPlateCoversTheFirstAndItsText) {
    auto& m = *g.main;
    show(g, 5);
    const rt::Image before = stage(g);
    FrameLog log(g);
    ASSERT_TRUE(g.run([&] { m.dispaday(U"１２月１７日"); }));
    ASSERT_TRUE(g.run([&] { m.dispaday(U"１２月２４日"); }));
    const rt::Image want = expected(before, "１２月２４日", 0x203040);
    EXPECT_EQ(diff(stage(g), 0, 0, want, 0, 0, 500, 350), "");
    // The text did show: some plate pixels are no longer the plate's colour.
    EXPECT_NE(block_mismatch(stage(g), 300, 0, 200, 64, 0x203040), "");
    // One refresh each, before the text: each shows the bare plate.
    ASSERT_EQ(log.frames.size(), 2u);
    for (const auto& f : log.frames) {
        EXPECT_BLOCK(f, 300, 0, 200, 64, 0x203040u);
        // Rows 64..349 lie below the plate and must equal the earlier stage in both frames.
        EXPECT_EQ(diff(f, 0, 64, before, 0, 64, 500, 286), "");
    }
    EXPECT_EQ(m.Picture1.font.size_pt, 25);
    EXPECT_EQ(m.Picday.picture()->at(0, 0), 0x203040u);  // ends holding the picture, not the mask
    EXPECT_DOUBLE_EQ(m.Picday.width(), 200);
    EXPECT_DOUBLE_EQ(m.Picday.height(), 64);
}

TEST_F(DatePlate, FilesAreReadAgainAtEachUse) {
    auto& m = *g.main;
    show(g, 5);
    const rt::Image before = stage(g);
    ASSERT_TRUE(g.run([&] { m.dispaday(U"１２月１７日"); }));
    // Both files are replaced between two calls in the same game, so the second call shows the new
    // plate only if nothing was kept from the first.
    write_bmp(g.scratch.path() / "kiv" / "atoday.bmp", rt::Image(200, 64, 0x402010));
    rt::Image halfmask(200, 64, 0);
    halfmask.fill_rect(0, 32, 200, 32, 0xFFFFFF);  // only the top half is plate
    write_bmp(g.scratch.path() / "kiv" / "atodaym.bmp", halfmask);
    ASSERT_TRUE(g.run([&] { m.dispaday(U"１２月１８日"); }));
    const rt::Image& img = stage(g);
    // The text starts at row 15, so rows 0..13 hold bare plate.
    EXPECT_BLOCK(img, 300, 0, 200, 14, 0x402010u);  // above the text
    // The lower half keeps the first plate's colour OR-ed with the new picture.
    EXPECT_EQ(img.at(300, 63), 0x203040u | 0x402010u);
}

TEST(DatePlateFiles, MissingPlateFileStopsNamingIt) {
    for (const char* file : {"atodaym.bmp", "atoday.bmp"}) {
        Game g({{"line"}});
        // Removed after the game has been built, so the error must come from dispaday itself and
        // not from start-up.
        fs::remove(g.scratch.path() / "kiv" / file);
        EXPECT_FALSE(g.run([&] { g.main->dispaday(U"１２月１７日"); })) << file;
        // Fatal, because the next line dereferences the optional.
        ASSERT_TRUE(g.error.has_value());
        EXPECT_EQ(g.error->number, rt::ERR_FILE_NOT_FOUND);
        EXPECT_TRUE(stage_test::names(g.error, std::string("kiv\\") + file));
    }
}

}  // namespace
