/*
 * Builds BMP files byte by byte in memory and checks the decoder, the packed decoder, the encoder
 * and the load and save functions against pictures worked out by hand. Pixel rows in file order
 * pass through pack and with into a Bmp, whose build gives the file bytes; same_image then
 * compares the decoded picture with one that image_of makes from rows in top-down order. The table
 * from decode_cases is used three times: for plain decoding, as the seed files for cuts and random
 * damage, and for packed against full decoding. The tests that touch the disk work in a folder of
 * their own, made before and removed after each test.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <random>

#include <sys/stat.h>
#include <unistd.h>

#include "rt/error.h"
#include "rt/image.h"

namespace {

using Bytes = std::vector<uint8_t>;
using Rows = std::vector<std::vector<uint32_t>>;  // file order, first row first

// Keeps the low 16 bits and drops the rest, which le32 relies on when it passes the whole value
// for its first half.
void le16(Bytes& v, uint32_t x) {
    v.push_back(uint8_t(x));
    v.push_back(uint8_t(x >> 8));
}
// Low half first, so 0x00563412 is stored as 12 34 56 00.
void le32(Bytes& v, uint32_t x) {
    le16(v, x);
    le16(v, x >> 16);
}

// Packs pixel values (palette indices or raw 16/32-bit values, or 0xRRGGBB
// for 24 bits) into rows padded to 4 bytes.
Bytes pack(int bpp, const Rows& rows) {
    // Each row is built apart from the output so that padding counts from the row's own start:
    // three 24-bit pixels take 9 bytes and grow to 12.
    Bytes out;
    for (const auto& r : rows) {
        Bytes row;
        if (bpp < 8) {
            // Rounds the bits up to whole bytes: five 4-bit pixels are 20 bits and take 3 bytes.
            // The zero fill matters, as the pixels are ORed in.
            row.assign((r.size() * bpp + 7) / 8, 0);
            for (size_t x = 0; x < r.size(); ++x) {
                size_t bit = x * bpp;
                // The leftmost pixel takes the highest bits. At 4 bits, pixel 0 is shifted by 4
                // and pixel 1 by 0. A value must fit its depth, or its extra bits would spill into
                // the pixel to its left.
                row[bit / 8] |= uint8_t(r[x] << (8 - bpp - bit % 8));
            }
        } else {
            for (uint32_t p : r) {
                if (bpp == 8) row.push_back(uint8_t(p));
                if (bpp == 16) le16(row, p);
                if (bpp == 24) {
                    // Blue comes first in the file, so 0x123456 is stored as 56 34 12.
                    row.push_back(uint8_t(p));
                    row.push_back(uint8_t(p >> 8));
                    row.push_back(uint8_t(p >> 16));
                }
                if (bpp == 32) le32(row, p);
            }
        }
        while (row.size() % 4) row.push_back(0);
        out.insert(out.end(), row.begin(), row.end());
    }
    return out;
}

// Describes a BMP file field by field. Nothing here checks that the fields agree, and the tests
// for refused files depend on that: they pair depths, compressions, sizes and data that do not
// belong together.
struct Bmp {
    uint32_t header = 40;  // 12 (core), 40, 108 (V4) or 124 (V5)
    // A negative height means that the rows are stored top first. A height still at 1 is taken by
    // with() as not set.
    int32_t w = 1, h = 1;
    uint16_t bpp = 24;
    uint32_t compression = 0;
    std::vector<uint32_t> palette;  // 0xRRGGBB
    // Written as it stands, apart from the palette's real length; 0 means the full palette of the
    // depth.
    uint32_t colors_used = 0;
    std::vector<uint32_t> masks;  // R, G, B
    Bytes pixels;

    // The order is file header (14 bytes), picture header, masks, palette, pixels. The file size
    // and pixel offset are known only at the end, so zeros hold their places until then.
    Bytes build() const {
        Bytes v = {'B', 'M'};
        le32(v, 0);  // file size, filled below
        le32(v, 0);
        le32(v, 0);  // pixel offset, filled below
        le32(v, header);
        // The core header has 16-bit sizes and no fields for compression, colour count or masks,
        // so those members have no effect with it.
        if (header == 12) {
            le16(v, uint32_t(w));
            le16(v, uint32_t(h));
            le16(v, 1);
            le16(v, bpp);
        } else {
            le32(v, uint32_t(w));
            le32(v, uint32_t(h));
            le16(v, 1);
            le16(v, bpp);
            le32(v, compression);
            le32(v, uint32_t(pixels.size()));
            le32(v, 2835);
            le32(v, 2835);
            le32(v, colors_used);
            le32(v, 0);
            // With a 40-byte header the vector already holds 54 bytes, so the masks land behind
            // the header and the fill loop below adds nothing. With 108 or 124 the masks are the
            // next fields of the header itself, and zeros fill up the rest.
            for (uint32_t m : masks) le32(v, m);  // after a short header, or inside a long one
            while (v.size() < 14 + header) v.push_back(0);
        }
        // Entries are stored blue, green, red and a zero byte; the core header's entries have no
        // fourth byte.
        for (uint32_t c : palette) {
            v.push_back(uint8_t(c));
            v.push_back(uint8_t(c >> 8));
            v.push_back(uint8_t(c >> 16));
            if (header != 12) v.push_back(0);
        }
        // Must be taken before the pixels are appended, since the length up to here is the pixel
        // offset.
        const uint32_t off = uint32_t(v.size());
        v.insert(v.end(), pixels.begin(), pixels.end());
        Bytes sz, of;
        le32(sz, uint32_t(v.size()));
        le32(of, off);
        // Overwrites the placeholders in place: the size at byte 2, behind the two letters, and
        // the pixel offset at byte 10.
        std::copy(sz.begin(), sz.end(), v.begin() + 2);
        std::copy(of.begin(), of.end(), v.begin() + 10);
        return v;
    }
};

// The first row sets the width. No other row may be shorter, because the copy loop indexes without
// a check; an empty list throws at at(0).
rt::Image image_of(const Rows& top_down) {
    rt::Image img(int(top_down.at(0).size()), int(top_down.size()));
    for (int y = 0; y < img.h; ++y)
        for (int x = 0; x < img.w; ++x) img.at(x, y) = top_down[y][x];
    return img;
}

// Turns bottom-up file order into the top-down order that image_of expects. It works on its own
// copy, so the same rows can serve the top-down cases too.
Rows reversed(Rows r) {
    std::reverse(r.begin(), r.end());
    return r;
}

// Replaces indices by colours. An index past the palette throws here, so the case with a short
// palette spells out its expected colours instead.
Rows map_rows(const Rows& r, const std::vector<uint32_t>& pal) {
    Rows out = r;
    for (auto& row : out)
        for (auto& p : row) p = pal.at(p);
    return out;
}

::testing::AssertionResult same_image(const rt::Image& a, const rt::Image& b) {
    // Sizes are compared first so that the loops below stay inside both pictures.
    if (a.w != b.w || a.h != b.h)
        return ::testing::AssertionFailure() << "size " << a.w << "x" << a.h << " vs " << b.w << "x" << b.h;
    // Stops at the first pixel that differs and reports its place in decimal and both colours in
    // hex.
    for (int y = 0; y < a.h; ++y)
        for (int x = 0; x < a.w; ++x)
            if (a.at(x, y) != b.at(x, y))
                return ::testing::AssertionFailure()
                       << "pixel (" << x << "," << y << ") " << std::hex << a.at(x, y) << " vs " << b.at(x, y);
    return ::testing::AssertionSuccess();
}

// Neither colour is black or white, so a decoder that ignored the stored palette could not match.
const std::vector<uint32_t> kPal2 = {0x102030, 0xF0E0D0};
const std::vector<uint32_t> kPal16 = {0x000000, 0x800000, 0x008000, 0x808000, 0x000080, 0x800080, 0x008080, 0xC0C0C0,
                                      0x808080, 0xFF0000, 0x00FF00, 0xFFFF00, 0x0000FF, 0xFF00FF, 0x00FFFF, 0xFFFFFF};
// Red alone makes each entry unique, so a wrong index shows up as a wrong colour. Entry 7, for
// example, is 0x07F831. Entry 0 is 0x00FF00 rather than black, which tells a pixel of colour 0
// from one left at zero.
std::vector<uint32_t> pal256() {
    std::vector<uint32_t> p(256);
    for (uint32_t i = 0; i < 256; ++i) p[i] = (i << 16) | ((255 - i) << 8) | (i * 7 % 256);
    return p;
}

// One file description and the picture it must decode to, top row first.
struct DecodeCase {
    const char* name;
    Bmp bmp;
    rt::Image want;
};

// Completes a description from its rows: depth, header, width and packed pixels. The height is
// filled in only while it is 1, so a caller who set -2 keeps a top-down file. The description is
// taken by value, and one base can serve several cases.
Bmp with(Bmp b, int bpp, const Rows& file_rows, uint32_t header = 40) {
    b.bpp = uint16_t(bpp);
    b.header = header;
    b.w = int32_t(file_rows.at(0).size());
    if (b.h == 1) b.h = int32_t(file_rows.size());
    b.pixels = pack(bpp, file_rows);
    return b;
}

// Widths 1 to 5 and odd sizes exercise the row padding of every depth.
std::vector<DecodeCase> decode_cases() {
    std::vector<DecodeCase> cs;
    const Rows idx1 = {{0, 1, 1}, {1, 0, 0}};
    const Rows idx4 = {{0, 15, 7, 9, 3}, {12, 1, 0, 14, 2}};
    const Rows idx8 = {{0, 255, 128}, {7, 200, 1}, {64, 65, 66}};
    const Rows rgb = {{0xFF0000, 0x00FF00, 0x0000FF}, {0x123456, 0xABCDEF, 0x000001}};
    const auto p256 = pal256();
    {
        Bmp b;
        b.palette = kPal2;
        cs.push_back({"1 bit, bottom-up", with(b, 1, idx1), image_of(map_rows(reversed(idx1), kPal2))});
        cs.push_back({"1 bit, core header", with(b, 1, idx1, 12), image_of(map_rows(reversed(idx1), kPal2))});
        // From here on the height is fixed, so this must follow the bottom-up cases. The same rows
        // are now expected without reversal.
        b.h = -2;
        cs.push_back({"1 bit, top-down", with(b, 1, idx1), image_of(map_rows(idx1, kPal2))});
    }
    {
        Bmp b;
        b.palette = kPal16;
        cs.push_back({"4 bit, odd width", with(b, 4, idx4), image_of(map_rows(reversed(idx4), kPal16))});
        cs.push_back({"4 bit, V5 header", with(b, 4, idx4, 124), image_of(map_rows(reversed(idx4), kPal16))});
        b.h = -2;
        cs.push_back({"4 bit, top-down", with(b, 4, idx4), image_of(map_rows(idx4, kPal16))});
    }
    {
        Bmp b;
        b.palette = p256;
        cs.push_back({"8 bit", with(b, 8, idx8), image_of(map_rows(reversed(idx8), p256))});
        cs.push_back({"8 bit, core header", with(b, 8, idx8, 12), image_of(map_rows(reversed(idx8), p256))});
        cs.push_back({"8 bit, V4 header", with(b, 8, idx8, 108), image_of(map_rows(reversed(idx8), p256))});
        // A short palette: indices past it are black.
        Bmp s;
        s.palette = {0x111111, 0x222222, 0x333333};
        // The count has to be stated: with 0 the format would mean 256 entries, while three are
        // stored. The pixel row then uses index 3, the first one past the palette.
        s.colors_used = 3;
        cs.push_back({"8 bit, 3-colour palette", with(s, 8, {{0, 1, 2, 3}}),
                      image_of({{0x111111, 0x222222, 0x333333, 0}})});
    }
    {
        Bmp b;
        cs.push_back({"24 bit, width 3", with(b, 24, rgb), image_of(reversed(rgb))});
        cs.push_back({"24 bit, core header", with(b, 24, rgb, 12), image_of(reversed(rgb))});
        cs.push_back({"24 bit, V5 header", with(b, 24, rgb, 124), image_of(reversed(rgb))});
        b.h = -2;
        cs.push_back({"24 bit, top-down", with(b, 24, rgb), image_of(rgb)});
    }
    {
        // The fourth byte is ignored.
        Bmp b;
        cs.push_back({"32 bit", with(b, 32, {{0xFF123456, 0x00ABCDEF}}), image_of({{0x123456, 0xABCDEF}})});
        Bmp f;
        f.compression = 3;
        // Red sits in the lowest byte here. From 0x00563412 the masks pick red 12, green 34 and
        // blue 56, which gives 0x123456.
        f.masks = {0x000000FF, 0x0000FF00, 0x00FF0000};  // stored R G B X
        cs.push_back({"32 bit, bit fields", with(f, 32, {{0x00563412, 0xFFEFCDAB}}), image_of({{0x123456, 0xABCDEF}})});
        cs.push_back(
            {"32 bit, bit fields in V4", with(f, 32, {{0x00563412, 0xFFEFCDAB}}, 108), image_of({{0x123456, 0xABCDEF}})});
    }
    {
        // 5-bit and 6-bit channels widen to 8 bits with full white kept.
        Bmp b;
        // The value 0x4210 holds 16 in each channel. Widening repeats the top bits at the bottom:
        // 16 * 8 + 16 / 4 = 132, or 0x84. A bare shift would give 0x80, and full white would end
        // at 0xF8.
        cs.push_back({"16 bit, 5-5-5 by default", with(b, 16, {{0x7C00, 0x03E0, 0x001F, 0x7FFF, 0x4210, 0x0000}}),
                      image_of({{0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF, 0x848484, 0x000000}})});
        Bmp f;
        f.compression = 3;
        f.masks = {0xF800, 0x07E0, 0x001F};
        const Rows px = {{0xF800, 0x07E0, 0x001F, 0xFFFF, 0x8410}};
        // In 0x8410 red and blue are 16 of 31 and become 0x84, while green is 32 of 63 and becomes
        // 32 * 4 + 32 / 16 = 130, or 0x82.
        const rt::Image want = image_of({{0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF, 0x848284}});
        cs.push_back({"16 bit, 5-6-5 masks after the header", with(f, 16, px), want});
        cs.push_back({"16 bit, 5-6-5 masks in V5", with(f, 16, px, 124), want});
        // Under these masks 0x7C00 is full red; under the 5-6-5 masks it would be red 15 and green
        // 32.
        f.masks = {0x7C00, 0x03E0, 0x001F};
        cs.push_back({"16 bit, 5-5-5 masks", with(f, 16, {{0x7C00, 0x4210}}), image_of({{0xFF0000, 0x848484}})});
    }
    {
        // Runs, deltas that skip pixels (they keep colour 0), ends of line,
        // an absolute run with its pad byte, a run cut at the edge.
        Bmp b;
        // The fields are set directly because the pixel bytes are a command stream, which pack()
        // cannot make. Positions in the notes below are x, y with y counted from the bottom row.
        b.bpp = 8;
        b.compression = 1;
        b.w = 4;
        b.h = 4;
        b.palette = p256;
        b.pixels = {2, 5,        // (0, 0): 5 5
                    0, 2, 1, 1,  // delta to (3, 1)
                    1, 6,        // 6
                    0, 0,        // next line: (0, 2)
                    0, 3, 7, 8, 9, 0,  // 7 8 9, padded
                    0, 0,        // (0, 3)
                    0, 2, 1, 0,  // delta to (1, 3)
                    9, 4,        // 4 4 4, cut at the edge
                    0, 1};
        // Zeros mark pixels that the stream skipped. They are mapped through the palette like the
        // others, so 0x00FF00 is expected there and not black. The run of 9 starts at x = 1 in a
        // width of 4, so 3 of its pixels fit.
        rt::Image want =
            image_of(map_rows(reversed({{5, 5, 0, 0}, {0, 0, 0, 6}, {7, 8, 9, 0}, {0, 4, 4, 4}}), p256));
        cs.push_back({"RLE8", b, want});
    }
    {
        Bmp b;
        b.bpp = 4;
        b.compression = 2;
        b.w = 5;
        b.h = 2;
        b.palette = kPal16;
        // A run's byte holds two colours that take turns, so 5 pixels of 0x1A are 1 A 1 A 1. Five
        // literal pixels fill two and a half bytes; the spare half is ignored, and a pad byte
        // makes the length even.
        b.pixels = {5, 0x1A,                   // 1 A 1 A 1
                    0, 0,                      // next line
                    0, 5, 0x23, 0x45, 0x60, 0,  // 2 3 4 5 6, padded
                    0, 1};
        rt::Image want = image_of(map_rows(reversed({{1, 10, 1, 10, 1}, {2, 3, 4, 5, 6}}), kPal16));
        cs.push_back({"RLE4", b, want});
    }
    return cs;
}

// A file that fails to decode ends the test at once, as there is no picture to compare; a wrong
// picture is recorded and the next case still runs.
TEST(BmpDecode, EveryDepthAndHeader) {
    for (const auto& c : decode_cases()) {
        SCOPED_TRACE(c.name);
        const Bytes file = c.bmp.build();
        rt::Image got;
        ASSERT_TRUE(rt::decode_bmp(file.data(), file.size(), got));
        EXPECT_TRUE(same_image(got, c.want));
    }
}

// An RLE8 picture of w x h with a full palette and the given data.
Bmp rle8(int32_t w, int32_t h, Bytes data) {
    // Size and data are independent here, so a caller can declare far more pixels than the data
    // draws.
    Bmp b;
    b.bpp = 8;
    b.compression = 1;
    b.w = w;
    b.h = h;
    b.palette = pal256();
    b.pixels = std::move(data);
    return b;
}

// The run fills the bottom row. The top row is never reached and keeps colour 0 of the palette,
// and the missing end marker is no error.
TEST(BmpDecode, RleEndsEarlyKeepsWhatWasDecoded) {
    const Bytes file = rle8(2, 2, {2, 9}).build();  // one row, then the data just stops
    rt::Image got;
    ASSERT_TRUE(rt::decode_bmp(file.data(), file.size(), got));
    const auto p = pal256();
    EXPECT_TRUE(same_image(got, image_of({{p[0], p[0]}, {p[9], p[9]}})));
}

TEST(BmpDecode, LastRowWithoutPaddingIsAccepted) {
    Bmp b;
    // Each one-pixel row is 3 colour bytes and 1 pad byte, 8 bytes for both. The test expects 7 of
    // them to be enough and 5 to be too few.
    Bytes file = with(b, 24, {{0x010203}, {0x040506}}).build();
    file.pop_back();  // the final pad byte
    rt::Image got;
    ASSERT_TRUE(rt::decode_bmp(file.data(), file.size(), got));
    EXPECT_TRUE(same_image(got, image_of({{0x040506}, {0x010203}})));
    file.pop_back();
    file.pop_back();  // now a pixel byte is missing too
    EXPECT_FALSE(rt::decode_bmp(file.data(), file.size(), got));
}

// The starting point for the damaged files: 3 x 2 pixels, two rows of 9 bytes padded to 12, 78
// bytes in all with the 54 bytes of headers.
Bytes valid24() { return with(Bmp{}, 24, {{1, 2, 3}, {4, 5, 6}}).build(); }

// Overwrites a field without changing the file's length; all four bytes must lie inside the file.
void poke32(Bytes& v, size_t at, uint32_t x) {
    for (int i = 0; i < 4; ++i) v[at + i] = uint8_t(x >> (8 * i));
}
void poke16(Bytes& v, size_t at, uint32_t x) {
    v[at] = uint8_t(x);
    v[at + 1] = uint8_t(x >> 8);
}

TEST(BmpDecode, MalformedFilesAreRejected) {
    struct Case {
        const char* name;
        std::function<void(Bytes&)> spoil;
    };
    // Byte positions follow the 40-byte header: pixel offset at 10, header size at 14, width at
    // 18, height at 22, depth at 28, compression at 30. The data checks follow from 24 pixel
    // bytes: a third row would need 36, and a width of 5 needs 16 a row, so 32. INT_MIN has a case
    // of its own because its negation does not fit in an int.
    const std::vector<Case> cases = {
        {"not BM", [](Bytes& v) { v[1] = 'A'; }},
        {"header size 0", [](Bytes& v) { poke32(v, 14, 0); }},
        {"header size 13", [](Bytes& v) { poke32(v, 14, 13); }},
        {"header size past the end", [](Bytes& v) { poke32(v, 14, 124); }},
        {"header size huge", [](Bytes& v) { poke32(v, 14, 0xFFFFFFF0); }},
        {"width 0", [](Bytes& v) { poke32(v, 18, 0); }},
        {"negative width", [](Bytes& v) { poke32(v, 18, uint32_t(-3)); }},
        {"height 0", [](Bytes& v) { poke32(v, 22, 0); }},
        {"width 16385", [](Bytes& v) { poke32(v, 18, 16385); }},
        {"height -16385", [](Bytes& v) { poke32(v, 22, uint32_t(-16385)); }},
        {"height INT_MIN", [](Bytes& v) { poke32(v, 22, 0x80000000u); }},
        {"2 bits a pixel", [](Bytes& v) { poke16(v, 28, 2); }},
        {"0 bits a pixel", [](Bytes& v) { poke16(v, 28, 0); }},
        {"24 bits with RLE8", [](Bytes& v) { poke32(v, 30, 1); }},
        {"24 bits with RLE4", [](Bytes& v) { poke32(v, 30, 2); }},
        {"24 bits with bit fields", [](Bytes& v) { poke32(v, 30, 3); }},
        {"JPEG inside", [](Bytes& v) { poke32(v, 30, 4); }},
        {"PNG inside", [](Bytes& v) { poke32(v, 30, 5); }},
        {"pixel offset past the end", [](Bytes& v) { poke32(v, 10, uint32_t(v.size())); }},
        {"pixel offset inside the header", [](Bytes& v) { poke32(v, 10, 20); }},
        {"pixel offset huge", [](Bytes& v) { poke32(v, 10, 0xFFFFFFFF); }},
        {"a row missing", [](Bytes& v) { v.erase(v.end() - 12, v.end()); }},
        {"taller than the data", [](Bytes& v) { poke32(v, 22, 3); }},
        {"wider than the data", [](Bytes& v) { poke32(v, 18, 5); }},
        {"16384 square", [](Bytes& v) { poke32(v, 18, 16384), poke32(v, 22, 16384); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh file for each case, so that one case's damage cannot cause the next one's
        // refusal.
        Bytes v = valid24();
        c.spoil(v);
        // Filled beforehand with a size and colour that the file does not contain, so that a
        // partial write by a failing call would show.
        rt::Image got(2, 2, 0xABCDEF);
        EXPECT_FALSE(rt::decode_bmp(v.data(), v.size(), got));
        EXPECT_EQ(got.w, 2);  // untouched on failure
        EXPECT_EQ(got.at(1, 1), 0xABCDEFu);
    }
}

TEST(BmpDecode, CompressionMustMatchDepth) {
    Bmp b;
    b.palette = kPal16;
    b.compression = 1;  // RLE8 on a 4-bit picture
    Bytes v = with(b, 4, {{1, 2}}).build();
    rt::Image got;
    EXPECT_FALSE(rt::decode_bmp(v.data(), v.size(), got));
    // The palette is changed along with the depth, which leaves the compression as the mismatch
    // under test.
    b.palette = pal256();
    b.compression = 2;  // RLE4 on an 8-bit picture
    v = with(b, 8, {{1, 2}}).build();
    EXPECT_FALSE(rt::decode_bmp(v.data(), v.size(), got));
    b.compression = 3;  // bit fields on an 8-bit picture
    // The masks split the 8 bits fully into 3, 3 and 2, so it is the depth that rules them out and
    // not their shape.
    b.masks = {0xE0, 0x1C, 0x03};
    v = with(b, 8, {{1, 2}}).build();
    EXPECT_FALSE(rt::decode_bmp(v.data(), v.size(), got));
}

TEST(BmpDecode, HugeRlePictureIsRefusedBeforeAllocating) {
    // The two data bytes are just the end marker, against 268,435,456 declared pixels. The test
    // itself can see the refusal but not the order of the decoder's work.
    const Bytes v = rle8(16384, 16384, {0, 1}).build();
    rt::Image got;
    EXPECT_FALSE(rt::decode_bmp(v.data(), v.size(), got));
}

// Run-length data for a w x h picture of one colour: runs of up to 255
// pixels, an end of line after each row and an end of picture.
Bytes rle8_fill(int w, int h, uint8_t colour) {
    Bytes d;
    for (int y = 0; y < h; ++y) {
        // A run length is one byte, so 500 pixels become runs of 255 and 245. The loop ends before
        // a length of 0 could be written, which would start an escape code.
        for (int left = w; left > 0; left -= 255) {
            d.push_back(uint8_t(std::min(left, 255)));
            d.push_back(colour);
        }
        // The last row gets its end of line too, so the end of picture comes when the position is
        // already past the top row. The decoder has to accept that.
        d.push_back(0);
        d.push_back(0);
    }
    d.push_back(0);
    d.push_back(1);
    return d;
}

// No picture of the game comes near a few million pixels: anything beyond
// that, or run-length data that cannot fill the pixels it declares, is
// refused before anything is allocated.
TEST(BmpDecode, SizesBeyondWhatTheGameNeedsAreRefused) {
    struct Case {
        const char* name;
        int w, h;
        uint16_t bpp;
        uint32_t compression;
        Bytes data;  // empty: plain rows of zeros, as many as the size needs
        bool accepted;
    };
    // Two jumps of 255 by 255 that draw nothing. These ten bytes are used with three sizes: 32 x
    // 40 is accepted, the larger two are refused although their pixel counts are within the limit.
    const Bytes tiny = {0, 2, 255, 255, 0, 2, 255, 255, 0, 1};  // a few moves, then the end
    // The limits are probed from both sides. 2048 x 2048 and 8192 x 512 both make 4,194,304 pixels
    // and pass; one more row, or one more column in a single-row picture, does not. The 1-bit case
    // shows that the pixel count matters and not the file size.
    const std::vector<Case> cases = {
        {"a pan picture", 900, 350, 24, 0, {}, true},
        {"2048 x 2048, the most pixels", 2048, 2048, 24, 0, {}, true},
        {"8192 x 512, the widest", 8192, 512, 24, 0, {}, true},
        {"2048 x 2049", 2048, 2049, 24, 0, {}, false},
        {"8193 x 1", 8193, 1, 24, 0, {}, false},
        {"1 bit a pixel, 4096 x 4096 in 2 MB", 4096, 4096, 1, 0, {}, false},
        {"RLE8 filled by runs, 500 x 350", 500, 350, 8, 1, rle8_fill(500, 350, 3), true},
        {"RLE8 filled by long runs, 2048 x 2048", 2048, 2048, 8, 1, rle8_fill(2048, 2048, 3), true},
        {"RLE8 of 1 080 bytes declaring 16384 x 4096", 16384, 4096, 8, 1, Bytes(1080, 0), false},
        {"RLE8 of 10 bytes declaring 2048 x 2048", 2048, 2048, 8, 1, tiny, false},
        {"RLE4 of 10 bytes declaring 1000 x 1000", 1000, 1000, 4, 2, tiny, false},
        {"RLE8 of 10 bytes declaring 32 x 40", 32, 40, 8, 1, tiny, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Bmp b;
        b.w = c.w;
        b.h = c.h;
        b.bpp = c.bpp;
        b.compression = c.compression;
        if (c.bpp <= 8) b.palette = c.bpp == 1 ? std::vector<uint32_t>{0, 0xFFFFFF} : c.bpp == 4 ? kPal16 : pal256();
        // Rows are rounded up to whole 32-bit words: 8193 pixels of 24 bits are 24,579 bytes and
        // take 24,580.
        const size_t stride = (size_t(c.w) * c.bpp + 31) / 32 * 4;
        // Plain pictures get exactly the bytes they need, so a refusal cannot come from missing
        // rows.
        b.pixels = c.data.empty() ? Bytes(stride * size_t(c.h), 0) : c.data;
        const Bytes v = b.build();
        rt::Image got;
        EXPECT_EQ(rt::decode_bmp(v.data(), v.size(), got), c.accepted);
        if (c.accepted) {
            EXPECT_EQ(got.w, c.w);
            EXPECT_EQ(got.h, c.h);
        }
    }
}

// Built anew from the table on each call; a case added to decode_cases also joins the tests on
// cuts, damage and packing.
std::vector<Bytes> all_valid_files() {
    std::vector<Bytes> files;
    for (const auto& c : decode_cases()) files.push_back(c.bmp.build());
    return files;
}

// Every prefix of every file, and many random corruptions: decoding must
// never crash or read outside the buffer (run under a sanitizer to see it),
// and whatever it accepts must be a consistent picture.
TEST(BmpDecode, TruncatedAndCorruptedInputIsSafe) {
    // A failed ASSERT leaves just this lambda, so the test records it and goes on with the next
    // input.
    auto check = [](const Bytes& v) {
        // A copy of exactly the given size so that overreads are caught.
        std::unique_ptr<uint8_t[]> buf(new uint8_t[v.size() ? v.size() : 1]);
        std::copy(v.begin(), v.end(), buf.get());
        rt::Image got;
        if (rt::decode_bmp(buf.get(), v.size(), got)) {
            ASSERT_GT(got.w, 0);
            ASSERT_GT(got.h, 0);
            ASSERT_LE(got.w, 16384);
            ASSERT_LE(got.h, 16384);
            ASSERT_EQ(got.px.size(), size_t(got.w) * size_t(got.h));
        }
    };
    rt::Image none;
    EXPECT_FALSE(rt::decode_bmp(nullptr, 0, none));
    // The fixed seed gives the same damage on each run, so a failure can be repeated. Adding or
    // reordering seed files changes what the later ones receive.
    std::mt19937 rng(12345);
    for (const Bytes& file : all_valid_files()) {
        for (size_t n = 0; n < file.size(); ++n) check(Bytes(file.begin(), file.begin() + n));
        for (int round = 0; round < 400; ++round) {
            Bytes v = file;
            int edits = 1 + int(rng() % 4);
            for (int e = 0; e < edits; ++e) {
                // Needs a file that is not empty, which is why the cut below comes after the
                // edits: it may leave zero bytes.
                size_t at = rng() % v.size();
                // A random byte, a single flipped bit, or an extreme value; the last helps to
                // reach sizes and offsets near their limits.
                switch (rng() % 3) {
                    case 0: v[at] = uint8_t(rng()); break;
                    case 1: v[at] ^= uint8_t(1u << (rng() % 8)); break;
                    case 2: v[at] = (rng() & 1) ? 0xFF : 0x00; break;
                }
            }
            if (rng() % 4 == 0) v.resize(rng() % (v.size() + 1));
            check(v);
        }
    }
}

// Held packed, a picture keeps every pixel, and a file is taken or refused
// exactly as the full decoding takes or refuses it, every prefix too; the
// 24-bit files of two colours or one go down to a bit a pixel.
TEST(BmpDecode, PackedDecodingKeepsEveryPixel) {
    std::vector<Bytes> files = all_valid_files();
    files.push_back(with(Bmp{}, 24, {{0xFFFFFF, 0, 0}, {0, 0xFFFFFF, 0xFFFFFF}}).build());
    files.push_back(with(Bmp{}, 24, {{0x102030, 0x102030}}).build());
    for (const Bytes& file : files) {
        // Unlike the test above, this one includes the full length, so the accepted case is
        // compared as well.
        for (size_t n = 1; n <= file.size(); ++n) {
            std::unique_ptr<uint8_t[]> buf(new uint8_t[n]);
            std::copy(file.begin(), file.begin() + std::ptrdiff_t(n), buf.get());
            rt::Image full, packed;
            const bool taken = rt::decode_bmp(buf.get(), n, full);
            ASSERT_EQ(rt::decode_bmp_packed(buf.get(), n, packed), taken) << n << " of " << file.size() << " bytes";
            if (!taken) continue;
            // The first check says that both ways end in the same packed form. The second is still
            // needed: if packing lost a pixel in both, the first would not notice.
            ASSERT_EQ(packed, full.packed()) << n << " of " << file.size() << " bytes";
            ASSERT_TRUE(same_image(packed.unpacked(), full));
        }
    }
    rt::Image two;
    // Picks the two-colour file by its place, second from the end; a file appended after the
    // one-colour picture would shift it.
    const Bytes& mask = files[files.size() - 2];
    ASSERT_TRUE(rt::decode_bmp_packed(mask.data(), mask.size(), two));
    EXPECT_EQ(two.packing, rt::Packing::TwoColour);
}

TEST(BmpEncode, WritesBottomUp24BitWithPaddedRows) {
    rt::Image img = image_of({{0x112233, 0x445566}, {0x778899, 0xAABBCC}});
    const Bytes v = rt::encode_bmp(img);
    const size_t stride = 8;  // 2 pixels x 3 bytes, padded to 4
    ASSERT_EQ(v.size(), 54 + 2 * stride);
    EXPECT_EQ(v[0], 'B');
    EXPECT_EQ(v[1], 'M');
    // The top byte is made unsigned before the shift, since a plain byte becomes a signed int and
    // 24 places could reach its sign bit.
    auto u32 = [&](size_t at) { return uint32_t(v[at]) | v[at + 1] << 8 | v[at + 2] << 16 | uint32_t(v[at + 3]) << 24; };
    EXPECT_EQ(u32(2), v.size());
    EXPECT_EQ(u32(10), 54u);
    EXPECT_EQ(u32(14), 40u);
    EXPECT_EQ(int32_t(u32(18)), 2);
    EXPECT_EQ(int32_t(u32(22)), 2);  // positive height: bottom-up
    EXPECT_EQ(v[28], 24);
    EXPECT_EQ(u32(30), 0u);
    // The first stored row is the picture's bottom row, in B G R order.
    const Bytes first(v.begin() + 54, v.begin() + 54 + stride);
    EXPECT_EQ(first, (Bytes{0x99, 0x88, 0x77, 0xCC, 0xBB, 0xAA, 0, 0}));
}

TEST(BmpEncode, RoundTripsEveryWidthPadding) {
    // Widths 1 to 4 need 1, 2, 3 and 0 pad bytes, so all paddings occur; 5 and 6 repeat the first
    // two.
    for (int w = 1; w <= 6; ++w) {
        for (int h : {1, 3}) {
            SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
            // The colours differ along both axes, so swapped or shifted pixels are noticed. The
            // largest red part is 5 * 0x2A = 0xD2, which keeps the top byte at zero; 24-bit
            // storage could not bring that byte back.
            rt::Image img(w, h);
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x) img.at(x, y) = uint32_t(x * 0x2A0000 + y * 0x004D00 + (x ^ y) * 0x11);
            const Bytes v = rt::encode_bmp(img);
            rt::Image back;
            ASSERT_TRUE(rt::decode_bmp(v.data(), v.size(), back));
            EXPECT_TRUE(same_image(back, img));
        }
    }
}

TEST(BmpEncode, EmptyImageGivesNothing) {
    EXPECT_TRUE(rt::encode_bmp(rt::Image()).empty());
    EXPECT_FALSE(rt::save_bmp((std::filesystem::temp_directory_path() / "rt_text_empty.bmp").string(), rt::Image()));
}

// Gives each test a folder named after the process and the test, so that runs side by side do not
// share files.
class BmpFiles : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = std::filesystem::temp_directory_path() /
               ("rt_text_bmp_" + std::to_string(getpid()) + "_" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(dir_);
    }
    // Runs after a failed assertion too. Links inside the folder are removed as links and not
    // followed, which matters for the one to a device.
    void TearDown() override { std::filesystem::remove_all(dir_); }
    std::string path(const char* leaf) const { return (dir_ / leaf).string(); }
    // Gives the number of the error that loading raises, or 0 when the file loads. Any other kind
    // of exception passes through and fails the test.
    static int error_of(const std::string& file) {
        try {
            rt::load_bmp(file, file);
        } catch (const rt::RuntimeError& e) {
            // The path is also given as the name to report, so the error must mention it.
            EXPECT_NE(e.where.find(file), std::string::npos) << e.where;
            return e.number;
        }
        return 0;
    }
    std::filesystem::path dir_;
};

TEST_F(BmpFiles, SaveThenLoad) {
    rt::Image img = image_of({{0xFF0000, 0x00FF00, 0x0000FF}, {0xFFFFFF, 0x000000, 0x808080}});
    ASSERT_TRUE(rt::save_bmp(path("a.bmp"), img));
    EXPECT_TRUE(same_image(rt::load_bmp(path("a.bmp"), "a.bmp"), img));
    // Saving over an existing file replaces it.
    rt::Image small(1, 1, 0x123456);
    ASSERT_TRUE(rt::save_bmp(path("a.bmp"), small));
    EXPECT_TRUE(same_image(rt::load_bmp(path("a.bmp"), "a.bmp"), small));
}

TEST_F(BmpFiles, SaveIntoMissingFolderFails) {
    // Saving reports failure by its result, where loading throws.
    EXPECT_FALSE(rt::save_bmp(path("no/such/dir/a.bmp"), rt::Image(1, 1)));
}

TEST_F(BmpFiles, LoadErrors) {
    EXPECT_EQ(error_of(path("missing.bmp")), rt::ERR_FILE_NOT_FOUND);
    EXPECT_EQ(error_of(path("no/such/dir/missing.bmp")), rt::ERR_FILE_NOT_FOUND);
    // The temporary stream is closed at the end of the statement, so the text is on disk before
    // the load.
    std::ofstream(path("text.bmp")) << "this is not a picture\r\n";
    EXPECT_EQ(error_of(path("text.bmp")), rt::ERR_INVALID_PICTURE);
    std::ofstream(path("empty.bmp")).close();
    EXPECT_EQ(error_of(path("empty.bmp")), rt::ERR_INVALID_PICTURE);
    Bytes cut = valid24();
    // Ends inside the 40-byte header, just before the compression field, so even the header is
    // incomplete.
    cut.resize(30);
    std::ofstream(path("cut.bmp"), std::ios::binary).write(reinterpret_cast<const char*>(cut.data()), cut.size());
    EXPECT_EQ(error_of(path("cut.bmp")), rt::ERR_INVALID_PICTURE);
    std::filesystem::create_directory(path("folder.bmp"));
    EXPECT_EQ(error_of(path("folder.bmp")), rt::ERR_INVALID_PICTURE);
}

// What is no regular file of a picture's size is refused without reading
// it: a FIFO would block, a device never ends, a link may lead anywhere.
TEST_F(BmpFiles, OnlyARegularFileOfAPicturesSizeIsRead) {
    namespace fs = std::filesystem;
    // The control: the link below points to this file, which must still load at the end, so the
    // link's refusal is not due to its target.
    ASSERT_TRUE(rt::save_bmp(path("good.bmp"), rt::Image(2, 2, 0x123456)));
    ASSERT_EQ(mkfifo(path("fifo.bmp").c_str(), 0644), 0);
    fs::create_symlink("/dev/zero", path("zero.bmp"));
    fs::create_symlink(path("good.bmp"), path("link.bmp"));
    {
        // The inner block closes the stream before the file is resized. The content starts with a
        // complete valid picture, which leaves the length of 33 MiB as the thing to refuse.
        std::ofstream big(path("big.bmp"), std::ios::binary);
        const Bytes head = valid24();
        big.write(reinterpret_cast<const char*>(head.data()), std::streamsize(head.size()));
    }
    fs::resize_file(path("big.bmp"), uintmax_t(33) << 20);  // sparse
    // The game's own case: a tiny RLE file that declares a huge picture.
    const Bytes tiny = rle8(16384, 4096, Bytes(1080 - 54 - 1024, 0)).build();
    std::ofstream(path("tiny.bmp"), std::ios::binary).write(reinterpret_cast<const char*>(tiny.data()), std::streamsize(tiny.size()));
    // Confirms the sum behind the data length: 54 bytes of headers, 1024 of palette and 2 of data.
    ASSERT_EQ(fs::file_size(path("tiny.bmp")), 1080u);

    for (const char* leaf : {"fifo.bmp", "zero.bmp", "link.bmp", "big.bmp", "tiny.bmp"}) {
        SCOPED_TRACE(leaf);
        EXPECT_EQ(error_of(path(leaf)), rt::ERR_INVALID_PICTURE);
    }
    EXPECT_EQ(error_of(path("good.bmp")), 0);
}

}  // namespace
