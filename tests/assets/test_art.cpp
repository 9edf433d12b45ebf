// Drawing, wave and MIDI building blocks.
#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>

#include "art/art.h"
#include "art/audio.h"
#include "art/midi.h"

using art::Image;

namespace {

// Adds up the coverage of the pixels. A half covered pixel adds one half, so the sum is the
// shape's area in pixels and can be compared with a formula.
double coverage_sum(const art::Coverage& c) {
    double s = 0;
    for (float v : c.a) s += v;
    return s;
}

}  // namespace

// rect takes a corner and a size, so 10 + 20 and 5 + 12 give the exclusive ends 30 and 17.
TEST(Raster, AlignedRectangleCoversExactlyItsPixels) {
    Image img(40, 30, 0);
    art::fill(img, art::rect(10, 5, 20, 12), 0xFFFFFF);
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 40; ++x) {
            bool inside = x >= 10 && x < 30 && y >= 5 && y < 17;
            ASSERT_EQ(img.at(x, y), inside ? 0xFFFFFFu : 0u) << x << "," << y;
        }
}

// The rectangle runs from 2.5 to 7.5, so columns 2 and 7 are half covered and 3 to 6 fully. Half
// of 255 is 127.5, hence 128 with a little room.
TEST(Raster, HalfCoveredPixelsBlendHalfway) {
    Image img(10, 4, 0);
    art::fill(img, art::rect(2.5, 0, 5, 4), 0xFFFFFF);
    EXPECT_EQ(img.at(1, 1), 0u);
    EXPECT_NEAR(int(img.at(2, 1) & 0xFF), 128, 2);
    EXPECT_EQ(img.at(4, 1), 0xFFFFFFu);
    EXPECT_NEAR(int(img.at(7, 1) & 0xFF), 128, 2);
    EXPECT_EQ(img.at(8, 1), 0u);
}

TEST(Raster, AreasMatchTheShapes) {
    struct Case {
        const char* name;
        art::Path path;
        double area;
    };
    const double pi = 3.14159265358979;
    // The rounded rectangle loses a square of side 10 less a quarter disc at each corner, (4 - pi)
    // * 100 in all. The thick line gains two half discs of radius 3 as caps, pi * 9 together.
    const Case cases[] = {
        {"circle", art::circle(50, 50, 30), pi * 900},
        {"ellipse", art::ellipse(50, 50, 40, 20), pi * 800},
        {"triangle", art::polygon({{10, 10}, {90, 10}, {10, 70}}), 80 * 60 / 2.0},
        {"rounded", art::round_rect(10, 10, 60, 40, 10), 60 * 40 - (4 - pi) * 100},
        {"thick line", art::line_path({10, 50}, {90, 50}, 6), 80 * 6 + pi * 9},
    };
    // The tolerance is 1.2 percent of the area: for the circle, about 34 pixels out of 2827.
    for (const auto& c : cases) EXPECT_NEAR(coverage_sum(art::rasterize(c.path, 100, 100)), c.area, c.area * 0.012) << c.name;
}

TEST(Raster, OverlappingPartsJoinWhateverTheirWinding) {
    art::Path p;
    p.add(art::circle(40, 40, 20));
    // Mirroring the circle about its own centre keeps the outline but reverses its direction. If
    // opposite windings cancelled out, the shared point (47, 40) would come out empty.
    p.add(art::circle(55, 40, 20).scaled(-1, 1, 55, 40));  // drawn the other way round
    art::Coverage c = art::rasterize(p, 100, 100);
    EXPECT_FLOAT_EQ(c.at(47, 40), 1.f);  // inside both
    EXPECT_FLOAT_EQ(c.at(30, 40), 1.f);
    EXPECT_FLOAT_EQ(c.at(65, 40), 1.f);
}

// The red rectangle ends at column 10 and the green circle begins at column 17, so column 12 must
// stay black on each row.
TEST(Raster, ShapesReachingPastTheEdgesAreClipped) {
    Image img(20, 20, 0);
    art::fill(img, art::rect(-15, -5, 25, 40), 0xFF0000);
    art::fill(img, art::circle(25, 10, 8), 0x00FF00);
    for (int y = 0; y < 20; ++y) {
        for (int x = 0; x < 10; ++x) ASSERT_EQ(img.at(x, y), 0xFF0000u) << x << "," << y;
        ASSERT_EQ(img.at(12, y), 0u);
    }
    EXPECT_EQ(img.at(19, 10), 0x00FF00u);
    art::fill(img, art::rect(-100, -100, 50, 50), 0x0000FF);  // wholly outside: nothing
    EXPECT_EQ(img.at(0, 0), 0xFF0000u);
}

TEST(Raster, ClippedFillStaysInsideTheClip) {
    Image img(50, 50, 0);
    // The square is the larger shape and the circle limits it: (25, 38) lies in the square but 13
    // from the circle's centre, beyond its radius of 10.
    art::fill_in(img, art::rect(0, 0, 50, 50), art::circle(25, 25, 10), 0xFFFFFF);
    EXPECT_EQ(img.at(25, 25), 0xFFFFFFu);
    EXPECT_EQ(img.at(5, 5), 0u);
    EXPECT_EQ(img.at(25, 38), 0u);
}

TEST(Cutout, SplitsTheFigureFromItsSurround) {
    art::Layer l(30, 30, 0);  // a black base: the figure's contour would be black
    l.fill(art::rect(10, 10, 10, 10), 0x000000);
    l.fill(art::rect(12, 12, 4, 4), 0x336699);
    l.paint(art::rect(0, 0, 30, 5), 0xFFFFFF);  // paint alone does not widen the figure
    art::Cutout c = art::cut(l, 1);
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 30; ++x) {
            // The square covers 10 to 19 and grows by one pixel to 9 to 20, without the four
            // corners. The mask is 0 inside and white outside, and the picture must be nonzero
            // exactly inside.
            bool in = x >= 9 && x < 21 && y >= 9 && y < 21 && !((x == 9 || x == 20) && (y == 9 || y == 20));
            ASSERT_EQ(c.mask.at(x, y), in ? 0u : 0xFFFFFFu) << x << "," << y;
            ASSERT_EQ(c.pic.at(x, y) != 0, in) << x << "," << y;  // black figure pixels are lifted
        }
    EXPECT_EQ(c.pic.at(13, 13), 0x336699u);
}

TEST(Colour, MixScaleAndRamp) {
    // Half of 255 rounds up to 0x80. Factors and positions outside the range are clamped: 2.0
    // gives the second colour, and three times 0x80 stops at 0xFF.
    EXPECT_EQ(art::mix(0x000000, 0xFFFFFF, 0.5), 0x808080u);
    EXPECT_EQ(art::mix(0x102030, 0x405060, 0.0), 0x102030u);
    EXPECT_EQ(art::mix(0x102030, 0x405060, 2.0), 0x405060u);
    EXPECT_EQ(art::scale(0x808080, 3.0), 0xFFFFFFu);
    const std::vector<art::Stop> st{{0, 0x000000}, {0.5, 0xFF0000}, {1, 0xFFFFFF}};
    EXPECT_EQ(art::ramp(st, -1), 0u);
    EXPECT_EQ(art::ramp(st, 0.5), 0xFF0000u);
    EXPECT_EQ(art::ramp(st, 0.75), 0xFF8080u);
    EXPECT_EQ(art::ramp(st, 9), 0xFFFFFFu);
}

TEST(Noise, IsRepeatableAndInRange) {
    art::Rng a(42), b(42), c(43);
    bool differs = false;
    for (int i = 0; i < 100; ++i) {
        uint64_t x = a.next();
        ASSERT_EQ(x, b.next());
        differs |= x != c.next();
        int k = a.irange(-3, 3);
        // The result is thrown away; the draw keeps b in step with a, or the next comparison of
        // the two would fail.
        b.irange(-3, 3);
        ASSERT_GE(k, -3);
        ASSERT_LE(k, 3);
    }
    EXPECT_TRUE(differs);
    for (int i = 0; i < 200; ++i) {
        double v = art::fbm(i * 0.37, i * 0.11, 7);
        ASSERT_GE(v, 0.0);
        ASSERT_LE(v, 1.0);
    }
}

TEST(Wave, HeaderAndSamples) {
    std::vector<float> s{0.f, 0.5f, -0.5f, 2.f, -2.f};
    auto b = art::audio::encode_wav(s, 22050);
    // The header takes 44 bytes and the five samples two bytes each.
    ASSERT_EQ(b.size(), 44u + 10u);
    auto le32 = [&](size_t o) { return uint32_t(b[o]) | uint32_t(b[o + 1]) << 8 | uint32_t(b[o + 2]) << 16 | uint32_t(b[o + 3]) << 24; };
    auto le16s = [&](size_t o) { return int16_t(uint16_t(b[o] | b[o + 1] << 8)); };
    EXPECT_EQ(std::string(b.begin(), b.begin() + 4), "RIFF");
    EXPECT_EQ(le32(4), b.size() - 8);
    EXPECT_EQ(std::string(b.begin() + 8, b.begin() + 16), "WAVEfmt ");
    EXPECT_EQ(le32(16), 16u);
    EXPECT_EQ(le16s(20), 1);  // PCM
    EXPECT_EQ(le16s(22), 1);  // mono
    EXPECT_EQ(le32(24), 22050u);
    EXPECT_EQ(le32(28), 44100u);
    EXPECT_EQ(le16s(32), 2);
    EXPECT_EQ(le16s(34), 16);
    EXPECT_EQ(std::string(b.begin() + 36, b.begin() + 40), "data");
    EXPECT_EQ(le32(40), 10u);
    EXPECT_EQ(le16s(44), 0);
    // Samples are scaled by 32767: 0.5 gives 16383.5, rounded away from zero. Values past 1 are
    // clamped first, so the negative limit is -32767 and not -32768.
    EXPECT_EQ(le16s(46), 16384);
    EXPECT_EQ(le16s(48), -16384);
    EXPECT_EQ(le16s(50), 32767);  // clipped
    EXPECT_EQ(le16s(52), -32767);
}

// Seven bits go into each byte, highest group first, with the top bit set on all but the last. So
// 0x80 becomes 0x81 0x00, and 0x2000, which is 64 * 128, becomes 0xC0 0x00.
TEST(Midi, VariableLengthQuantities) {
    const std::pair<uint32_t, std::vector<uint8_t>> table[] = {
        {0, {0x00}}, {0x40, {0x40}}, {0x7F, {0x7F}}, {0x80, {0x81, 0x00}}, {0x2000, {0xC0, 0x00}},
        {0x3FFF, {0xFF, 0x7F}}, {0x4000, {0x81, 0x80, 0x00}}, {0x0FFFFFFF, {0xFF, 0xFF, 0xFF, 0x7F}}};
    for (const auto& [v, want] : table) {
        std::vector<uint8_t> out;
        art::midi::put_vlq(out, v);
        EXPECT_EQ(out, want) << v;
    }
}

TEST(Midi, TracksEndWhereTheSongEndsAndNotesStopBeforeTheyRestart) {
    art::midi::Song s;
    s.division = 96;
    s.end_tick = 384;
    art::midi::Track t;
    t.program(0, 0, 40);
    t.note(0, 192, 0, 60, 100);
    t.note(192, 192, 0, 60, 100);  // the same key again, right as the first ends
    s.tracks.push_back(t);
    auto b = art::midi::encode(s);
    const std::vector<uint8_t> header{'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 1, 0, 1, 0, 96};
    ASSERT_GE(b.size(), header.size());
    EXPECT_EQ(std::vector<uint8_t>(b.begin(), b.begin() + 14), header);
    // The delta 192 is 128 + 64, written 0x81 0x40. At tick 192 the note-off must come before the
    // note-on, or it would silence the note that has just restarted.
    const std::vector<uint8_t> body{0x00, 0xC0, 40,                 // program
                                    0x00, 0x90, 60, 100,            // on
                                    0x81, 0x40, 0x80, 60, 64,       // off at 192 ...
                                    0x00, 0x90, 60, 100,            // ... before the next on
                                    0x81, 0x40, 0x80, 60, 64,       // off at 384
                                    0x00, 0xFF, 0x2F, 0x00};        // end of track at 384
    // After the 14 header bytes come the track's tag and its length, 8 bytes together. The body
    // has 25 bytes, so the length fits in the last of them, trk[7].
    std::vector<uint8_t> trk(b.begin() + 14, b.end());
    ASSERT_EQ(trk.size(), 8 + body.size());
    EXPECT_EQ(std::vector<uint8_t>(trk.begin() + 8, trk.end()), body);
    EXPECT_EQ(trk[7], body.size());

    // The second note lasts until tick 384, so an end at 300 has to be refused instead of cutting
    // the note.
    s.end_tick = 300;  // a note would sound past the end
    EXPECT_THROW(art::midi::encode(s), std::logic_error);
}
