// Bitmap transfer: the three raster operations, clipping at every edge of
// source and destination, and copies within one image; filled rectangles.
#include <gtest/gtest.h>

#include "rt/image.h"

namespace {

using rt::Image;
using rt::Rop;

// Every pixel different, and different between the two images.
Image numbered(int w, int h, uint32_t base) {
    Image img(w, h);
    // The remainder is taken before base is added, so base only moves the whole pattern: pixel (1,
    // 0) is base + 13 * 0x010305 = base + 0x0D2741. A sum may pass 0xFFFFFF, as at (0, 2) with
    // base 0x654321, which gives 0x01298CEB, so the transfers compared here must carry all 32
    // bits.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) img.at(x, y) = base + uint32_t(y * 97 + x * 13) * 0x010305u % 0xFFFFFF;
    return img;
}

// Every pixel its own colour, none of them near its neighbours'.
Image speckled(int w, int h) {
    Image img(w, h);
    // The mask keeps the top byte zero, which the packing test relies on to get Rgb24 from these
    // images. Neighbours in a row lie 104729 = 0x019919 apart before masking, so a transfer that
    // is off by one column shows at once.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) img.at(x, y) = uint32_t(y * 7919 + x * 104729) & 0xFFFFFF;
    return img;
}

// The reference for a single pixel. AND with 0xFFFFFF and OR with 0 both leave a 24-bit
// destination as it was, which is what the mask and picture pair further down depends on.
uint32_t apply(Rop rop, uint32_t d, uint32_t s) {
    switch (rop) {
        case Rop::Copy: return s;
        case Rop::And: return d & s;
        case Rop::Paint: return d | s;
    }
    // Reached only for a value outside the three operations; the destination then stays as it is.
    return d;
}

// What the transfer must do: each pixel of the block whose source and
// destination both lie inside their images is combined; nothing else moves.
Image model(Image dst, int dx, int dy, int w, int h, const Image& src, int sx, int sy, Rop rop) {
    // dst is passed by value and its old pixels are read from this second copy, so every result
    // depends only on the images as they were at the start.
    Image before = dst;
    // A zero or negative w or h runs no step at all, so the model then expects an unchanged
    // destination.
    for (int j = 0; j < h; ++j)
        for (int i = 0; i < w; ++i) {
            // Source and destination step together, so a column clipped on one side is dropped on
            // the other and does not shift the rest. With sx = -1 and dx = 0, i = 0 is skipped and
            // i = 1 puts source column 0 into destination column 1.
            int x = sx + i, y = sy + j, tx = dx + i, ty = dy + j;
            // Both range tests must come before the at() calls below, which would otherwise be
            // given places outside the images.
            if (x < 0 || y < 0 || x >= src.w || y >= src.h) continue;
            if (tx < 0 || ty < 0 || tx >= dst.w || ty >= dst.h) continue;
            dst.at(tx, ty) = apply(rop, before.at(tx, ty), src.at(x, y));
        }
    return dst;
}

// Whatever is neither Copy nor And prints as Paint, so a further operation would need its own
// branch here.
const char* name(Rop r) { return r == Rop::Copy ? "Copy" : r == Rop::And ? "And" : "Paint"; }

// Goes through 3 operations * 6 widths * 5 heights * 9^4 places = 590,490 transfers and compares
// each with the model. The images are kept small so that this stays affordable.
TEST(Bitblt, EveryPlaceAndSizeAroundTheEdges) {
    // Odd sizes; places from well before the left/top edge to beyond the
    // right/bottom edge of both images.
    const Image src = numbered(7, 5, 0x123456);
    const Image dst0 = numbered(9, 6, 0x654321);
    // Together with the widths these lie on both sides of each edge: from -8 a width of 7 ends at
    // -1, still outside, while a width of 12 reaches column 3. Place 8 is the last column of the
    // destination and already past the source; 9 is past both.
    const int places[] = {-8, -3, -1, 0, 1, 4, 6, 8, 9};
    const int widths[] = {-1, 0, 1, 3, 7, 12};
    const int heights[] = {-2, 0, 1, 5, 9};
    for (Rop rop : {Rop::Copy, Rop::And, Rop::Paint})
        for (int w : widths)
            for (int h : heights)
                for (int dx : places)
                    for (int dy : places)
                        for (int sx : places)
                            for (int sy : places) {
                                Image got = dst0;
                                rt::bitblt(got, dx, dy, w, h, src, sx, sy, rop);
                                Image want = model(dst0, dx, dy, w, h, src, sx, sy, rop);
                                // Comparing whole images also catches a write outside the block.
                                // FAIL leaves the test at the first mismatch, so one fault does
                                // not print thousands of messages.
                                if (got.px != want.px) {
                                    FAIL() << name(rop) << " dst(" << dx << "," << dy << ") size " << w << "x" << h
                                           << " src(" << sx << "," << sy << ")";
                                }
                            }
}

// A filled rectangle: the pixels it and the image share take the colour;
// an empty or negative size, or one wholly outside, changes nothing.
TEST(FillRect, EveryPlaceAndSizeAroundTheEdges) {
    const Image img0 = numbered(9, 6, 0x654321);
    const int places[] = {-8, -3, -1, 0, 1, 4, 8, 9, 12};
    // The negative sizes would touch the image if they were taken as reaching back from the start:
    // x = 4 with w = -4 would then cover columns 0 to 3. Here they must change nothing.
    const int sizes[] = {-9, -4, -1, 0, 1, 3, 9, 20};
    for (int x : places)
        for (int y : places)
            for (int w : sizes)
                for (int h : sizes) {
                    Image got = img0;
                    got.fill_rect(x, y, w, h, 0xFFFFFF);
                    Image want = img0;
                    // The expected image is built pixel by pixel from the plain rule, without any
                    // clipping arithmetic that fill_rect might get wrong in the same way.
                    for (int j = 0; j < h; ++j)
                        for (int i = 0; i < w; ++i)
                            if (x + i >= 0 && y + j >= 0 && x + i < want.w && y + j < want.h) want.at(x + i, y + j) = 0xFFFFFF;
                    if (got.px != want.px) FAIL() << "at (" << x << "," << y << ") size " << w << "x" << h;
                }
}

TEST(Bitblt, NamedClippingCases) {
    // A 4 x 3 source of distinct pixels onto a 6 x 5 black image.
    Image src(4, 3);
    // Each value holds row and column counted from one, so (2, 1) is 0x23. Counting from one also
    // keeps every source pixel non-zero, which lets zero stand for an untouched pixel.
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 4; ++x) src.at(x, y) = uint32_t(0x10 * (y + 1) + x + 1);
    struct Case {
        const char* what;
        int dx, dy, w, h, sx, sy;
        std::vector<std::string> rows;  // '.' = untouched, else the source pixel's low nibble pair "yx"
    };
    // Turns each pixel into two characters and a blank, so the expected rows need their trailing
    // blank too. Adding a nibble to '0' gives a digit only up to 9; the source here stays within
    // 4.
    auto render = [](const Image& img) {
        std::vector<std::string> rows;
        for (int y = 0; y < img.h; ++y) {
            std::string r;
            for (int x = 0; x < img.w; ++x) {
                uint32_t p = img.at(x, y);
                r += p ? char('0' + (p >> 4)) : '.';
                r += p ? char('0' + (p & 0xF)) : '.';
                r += ' ';
            }
            rows.push_back(r);
        }
        return rows;
    };
    // In "left of the destination" dx = -2 drops source columns 0 and 1, so 13 comes first. In
    // "both clipped at once" source and destination both start at -1, so source (0, 0) still lands
    // on (0, 0).
    const Case cases[] = {
        {"whole block inside", 1, 1, 4, 3, 0, 0, {".. .. .. .. .. .. ", ".. 11 12 13 14 .. ", ".. 21 22 23 24 .. ", ".. 31 32 33 34 .. ", ".. .. .. .. .. .. "}},
        {"left of the destination", -2, 0, 4, 3, 0, 0, {"13 14 .. .. .. .. ", "23 24 .. .. .. .. ", "33 34 .. .. .. .. ", ".. .. .. .. .. .. ", ".. .. .. .. .. .. "}},
        {"above the destination", 0, -2, 4, 3, 0, 0, {"31 32 33 34 .. .. ", ".. .. .. .. .. .. ", ".. .. .. .. .. .. ", ".. .. .. .. .. .. ", ".. .. .. .. .. .. "}},
        {"past the right and bottom", 4, 3, 4, 3, 0, 0, {".. .. .. .. .. .. ", ".. .. .. .. .. .. ", ".. .. .. .. .. .. ", ".. .. .. .. 11 12 ", ".. .. .. .. 21 22 "}},
        {"source starts left of its image", 0, 0, 3, 1, -1, 0, {".. 11 12 .. .. .. ", ".. .. .. .. .. .. ", ".. .. .. .. .. .. ", ".. .. .. .. .. .. ", ".. .. .. .. .. .. "}},
        {"source starts above its image", 0, 0, 1, 3, 0, -2, {".. .. .. .. .. .. ", ".. .. .. .. .. .. ", "11 .. .. .. .. .. ", ".. .. .. .. .. .. ", ".. .. .. .. .. .. "}},
        {"source runs past its right edge", 0, 0, 6, 1, 2, 1, {"23 24 .. .. .. .. ", ".. .. .. .. .. .. ", ".. .. .. .. .. .. ", ".. .. .. .. .. .. ", ".. .. .. .. .. .. "}},
        {"both clipped at once", -1, -1, 9, 9, -1, -1, {"11 12 13 14 .. .. ", "21 22 23 24 .. .. ", "31 32 33 34 .. .. ", ".. .. .. .. .. .. ", ".. .. .. .. .. .. "}},
        {"source wholly outside", 0, 0, 2, 2, 4, 0, {".. .. .. .. .. .. ", ".. .. .. .. .. .. ", ".. .. .. .. .. .. ", ".. .. .. .. .. .. ", ".. .. .. .. .. .. "}},
        {"negative size", 0, 0, -4, 3, 0, 0, {".. .. .. .. .. .. ", ".. .. .. .. .. .. ", ".. .. .. .. .. .. ", ".. .. .. .. .. .. ", ".. .. .. .. .. .. "}},
    };
    for (const Case& c : cases) {
        Image dst(6, 5, 0);
        rt::bitblt(dst, c.dx, c.dy, c.w, c.h, src, c.sx, c.sy, Rop::Copy);
        EXPECT_EQ(render(dst), c.rows) << c.what;
    }
}

TEST(Bitblt, MaskThenPictureDrawsTheFigureOverTheBackground) {
    // The mask is black on the figure and white elsewhere; the picture is
    // the figure on black. AND then OR leaves the background round it.
    Image back(8, 4, 0x336699);
    Image mask(4, 4, 0xFFFFFF), pic(4, 4, 0);
    // The figure takes columns 1 and 2 of the 4-wide block. Drawn at x = 3 it lands on columns 4
    // and 5, while columns 3 and 6 lie inside the block but must keep the background.
    mask.fill_rect(1, 0, 2, 4, 0);
    pic.fill_rect(1, 0, 2, 4, 0xC08040);
    // AND has to come first: it blackens the figure's place so that OR can put in the exact
    // colour. In the other order the mask's zeros would wipe out the figure just drawn.
    rt::bitblt(back, 3, 0, 4, 4, mask, 0, 0, Rop::And);
    rt::bitblt(back, 3, 0, 4, 4, pic, 0, 0, Rop::Paint);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 8; ++x) EXPECT_EQ(back.at(x, y), (x == 4 || x == 5) ? 0xC08040u : 0x336699u) << x << "," << y;
}

TEST(Bitblt, WithinOneImageActsAsIfFromACopy) {
    struct Shift {
        int dx, dy;
    };
    // Each shift is smaller than the 6 x 5 block, so source and destination overlap in every case.
    // With {1, 0}, a plain left-to-right copy would read pixels it had already overwritten and
    // repeat the first column. {3, 2} also runs past the right and bottom edges.
    const Shift shifts[] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}, {3, 2}, {-2, -3}, {2, -1}, {-3, 1}};
    for (Rop rop : {Rop::Copy, Rop::And, Rop::Paint})
        for (Shift s : shifts) {
            Image img = numbered(11, 9, 0x0F0F0F);
            Image copy = img;
            Image want = img;
            // The expected image reads from a separate copy, where no overlap can arise; the next
            // call has the same image on both sides.
            rt::bitblt(want, 3 + s.dx, 3 + s.dy, 6, 5, copy, 3, 3, rop);
            rt::bitblt(img, 3 + s.dx, 3 + s.dy, 6, 5, img, 3, 3, rop);
            EXPECT_EQ(img.px, want.px) << name(rop) << " shift " << s.dx << "," << s.dy;
        }
}

TEST(Bitblt, PackedPicturesDrawExactlyAsTheirFullPixels) {
    // A figure's two-colour mask, a one-colour picture, a many-colour one,
    // and one wider than a widened piece of a row (256 pixels).
    auto two = [](int w, int h) {
        // The band starts at w / 3, is w / 3 + 1 wide and leaves the first and last row white. For
        // 13 x 5 that is columns 4 to 8 in rows 1 to 3.
        Image img(w, h, 0xFFFFFF);
        img.fill_rect(w / 3, 1, w / 3 + 1, h - 2, 0x000000);
        return img;
    };
    struct Case {
        const char* what;
        Image full;
        rt::Packing packing;
    };
    // A single colour still counts as TwoColour. The last picture has its top byte set and must
    // stay Full, since three bytes a pixel could not hold it.
    Case cases[] = {
        {"mask", two(13, 5), rt::Packing::TwoColour},
        {"one colour", Image(9, 4, 0x102030), rt::Packing::TwoColour},
        {"many colours", speckled(11, 6), rt::Packing::Rgb24},
        {"wide mask", two(300, 3), rt::Packing::TwoColour},
        {"wide picture", speckled(301, 3), rt::Packing::Rgb24},
        {"not plain colours", Image(5, 5, 0xFF000001), rt::Packing::Full},
    };
    const int places[] = {-4, -1, 0, 2, 7};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Image packed = c.full.packed();
        EXPECT_EQ(packed.packing, c.packing);
        EXPECT_EQ(packed.unpacked().px, c.full.px);
        for (int y = 0; y < c.full.h; ++y)
            for (int x = 0; x < c.full.w; ++x) ASSERT_EQ(packed.at(x, y), c.full.at(x, y)) << x << "," << y;
        // Six columns wider than the picture, so dx = 7 cuts one column at the right and dx = -4
        // cuts four at the left. Rows 0 and 7 lie outside the six rows drawn and must stay as they
        // were.
        const Image dst0 = speckled(c.full.w + 6, 8);
        for (Rop rop : {Rop::Copy, Rop::And, Rop::Paint})
            for (int dx : places)
                for (int sx : places)
                    for (int sy : places) {
                        // The unpacked picture drawn with the same arguments is the reference, so
                        // this checks that packing makes no difference; the clipping itself is
                        // checked against the model above.
                        Image got = dst0, want = dst0;
                        rt::bitblt(got, dx, 1, c.full.w, 6, packed, sx, sy, rop);
                        rt::bitblt(want, dx, 1, c.full.w, 6, c.full, sx, sy, rop);
                        if (got.px != want.px)
                            FAIL() << name(rop) << " dst(" << dx << ",1) src(" << sx << "," << sy << ")";
                    }
    }
    // The same pixels pack alike; the same bits in other colours do not.
    EXPECT_EQ(two(13, 5).packed(), two(13, 5).packed());
    // The XOR swaps black and white and leaves the shape alone, so only the colours can tell the
    // two pictures apart.
    Image inverted = two(13, 5);
    for (uint32_t& v : inverted.px) v ^= 0xFFFFFF;
    EXPECT_FALSE(inverted.packed() == two(13, 5).packed());
}

TEST(Bitblt, WideAndPortableCodeDrawTheSamePixels) {
    // Rows that start anywhere within a packed byte and end anywhere within
    // a vector, up to the source's right edge; then rows moved within one
    // image, long enough for the wide code, the source either side.
    auto mask = [](int w, int h) {
        // Mixes an irregular pattern with a solid black run from x = 41 to 119. In row 0, x = 1
        // gives 7 and stays white, x = 2 gives 14 % 11 = 3 and turns black.
        Image img(w, h, 0xFFFFFF);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                if ((x * 7 + y * 3) % 11 < 5 || (x > 40 && x < 120)) img.at(x, y) = 0;
        return img;
    };
    // Recoloured so that neither colour is all zeros or all ones. AND and OR then have to use the
    // real colours and cannot pass by treating a pixel as keep or clear.
    Image coloured = mask(300, 2);
    for (uint32_t& v : coloured.px) v = v ? 0x13579B : 0xA0C0E0;
    struct Source {
        const char* what;
        Image img;
    };
    const Source sources[] = {
        {"mask", mask(300, 2).packed()},
        {"two other colours", coloured.packed()},
        {"many colours", speckled(300, 2).packed()},
        {"full", speckled(300, 2)},
    };
    // Lengths just below, at and just above 8, 16 and 32, then 257 to pass a 256-pixel piece, and
    // 400, which is wider than both images and must be clipped.
    const int widths[] = {1, 7, 8, 9, 15, 16, 17, 31, 32, 33, 40, 64, 95, 257, 400};
    const int sxs[] = {0, 1, 3, 7, 8, 9, 31, 33};
    const int dxs[] = {0, 1, 3};
    const Image dst0 = speckled(310, 3);
    for (bool wide : {true, false}) {
        // This setting stays in force until it is set again, so every way out of the test has to
        // put it back to true.
        rt::use_wide_vectors(wide);
        for (const Source& s : sources)
            for (Rop rop : {Rop::Copy, Rop::And, Rop::Paint})
                for (int w : widths)
                    for (int sx : sxs)
                        for (int dx : dxs) {
                            Image got = dst0;
                            rt::bitblt(got, dx, 1, w, 2, s.img, sx, 0, rop);
                            // Both settings are compared with the model and not with each other,
                            // so a mistake they share is found as well.
                            if (got.px != model(dst0, dx, 1, w, 2, s.img.unpacked(), sx, 0, rop).px) {
                                // FAIL returns at once and would skip the reset at the end of the
                                // test, so the setting is restored before it.
                                rt::use_wide_vectors(true);
                                FAIL() << (wide ? "wide " : "portable ") << s.what << " " << name(rop) << " width "
                                       << w << " src x " << sx << " dst x " << dx;
                            }
                        }
        for (Rop rop : {Rop::And, Rop::Paint})
            for (int shift : {-17, -5, -1, 1, 3, 16, 33}) {
                Image img = speckled(120, 2), want = img;
                const Image copy = img;
                rt::bitblt(want, 40 + shift, 0, 70, 2, copy, 40, 0, rop);
                rt::bitblt(img, 40 + shift, 0, 70, 2, img, 40, 0, rop);
                EXPECT_EQ(img.px, want.px) << (wide ? "wide " : "portable ") << name(rop) << " shift " << shift;
            }
    }
    rt::use_wide_vectors(true);
}

}  // namespace
