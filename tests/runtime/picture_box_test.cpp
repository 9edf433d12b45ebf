// A picture box with a sunken edge is composed the same whatever part of
// it is asked for: each pixel of the part as in the whole, nothing outside.
#include <gtest/gtest.h>

#include <algorithm>

#include "backend/headless/headless.h"

namespace {

constexpr uint32_t kFormPx = 0x102030, kBackPx = 0x00C000, kMarkPx = 0xABCDEF;
constexpr rt::Color color_of(uint32_t px) { return rt::rgb(int(px >> 16 & 255), int(px >> 8 & 255), int(px & 255)); }

// The box: (13, 7) 64 x 41 with a 2-pixel edge, so its inside is 60 x 37;
// its picture is 50 x 30, a pixel each of its own.
constexpr rt::Rect kBox{13, 7, 64, 41};
constexpr int kPicW = 50, kPicH = 30;
constexpr uint32_t pic_px(int x, int y) { return uint32_t(x * 4099 + y * 77) & 0xFFFFFF; }

struct Stage : rt::Form {
    explicit Stage(rt::App& app) : Form(app, "Stage"), box(add<rt::PictureBox>(nullptr, "box")) {
        resize(100, 60);
        set_backcolor(color_of(kFormPx));
        box.move(kBox.x, kBox.y, kBox.w, kBox.h);
        box.set_border(2);
        box.set_backcolor(color_of(kBackPx));
        auto pic = std::make_shared<rt::Image>(kPicW, kPicH, 0u);
        for (int y = 0; y < kPicH; ++y)
            for (int x = 0; x < kPicW; ++x) pic->at(x, y) = pic_px(x, y);
        box.set_picture(pic);
    }
    rt::PictureBox& box;
};

// What the whole box looks like: the outer ring dark on the top and left
// and light on the bottom and right (which take the corners they share),
// the inner ring likewise, then the picture over the background.
uint32_t expected(int x, int y) {
    const int bx = x - kBox.x, by = y - kBox.y, w = kBox.w, h = kBox.h;
    if (bx < 0 || by < 0 || bx >= w || by >= h) return kFormPx;
    if (bx == 0 || by == 0 || bx == w - 1 || by == h - 1)
        return bx == w - 1 || by == h - 1 ? rt::scheme::highlight : rt::scheme::shadow;
    if (bx == 1 || by == 1 || bx == w - 2 || by == h - 2)
        return bx == w - 2 || by == h - 2 ? rt::scheme::light : rt::scheme::dark_shadow;
    const int px = bx - 2, py = by - 2;
    return px < kPicW && py < kPicH ? pic_px(px, py) : kBackPx;
}

TEST(PictureBoxCompose, EveryPartAsInTheWholeAndNothingOutside) {
    const rt::Rect parts[] = {
        {0, 0, 100, 60},   // the whole form
        kBox,              // the box, as a refresh asks for it
        {20, 9, 31, 1},    // one row of the edge's inner ring
        {0, 30, 100, 17},  // rows across the picture's end and the bottom edge
        {70, 0, 30, 60},   // the right edge and the background beside the picture
        {14, 8, 3, 39},    // the left edges and a sliver of the picture
        {kBox.x, kBox.y + kBox.h - 1, kBox.w, 1},  // the last row alone
    };
    for (const rt::Rect& part : parts) {
        SCOPED_TRACE(testing::Message() << "part " << part.x << "," << part.y << " " << part.w << "x" << part.h);
        rt::HeadlessBackend backend;
        rt::App app{backend};
        Stage& f = app.create_form<Stage>();
        f.show();
        f.compose();
        std::fill(f.frame_pixels().begin(), f.frame_pixels().end(), kMarkPx);
        f.compose(part);
        const rt::Image& fb = f.framebuffer();
        for (int y = 0; y < fb.h; ++y)
            for (int x = 0; x < fb.w; ++x) {
                const bool inside = x >= part.x && y >= part.y && x < part.x + part.w && y < part.y + part.h;
                ASSERT_EQ(fb.at(x, y), inside ? expected(x, y) : kMarkPx) << "at " << x << "," << y;
            }
    }
}

// The sunken edge as its eight lines, drawn one after another over the
// box's rectangle: later lines take the pixels they share with earlier ones,
// whatever the box's size.
void sunken_edge(rt::Image& t, const rt::Rect& r) {
    t.fill_rect(r.x, r.y, r.w, 1, rt::scheme::shadow);
    t.fill_rect(r.x, r.y, 1, r.h, rt::scheme::shadow);
    t.fill_rect(r.x, r.y + r.h - 1, r.w, 1, rt::scheme::highlight);
    t.fill_rect(r.x + r.w - 1, r.y, 1, r.h, rt::scheme::highlight);
    t.fill_rect(r.x + 1, r.y + 1, r.w - 2, 1, rt::scheme::dark_shadow);
    t.fill_rect(r.x + 1, r.y + 1, 1, r.h - 2, rt::scheme::dark_shadow);
    t.fill_rect(r.x + 1, r.y + r.h - 2, r.w - 2, 1, rt::scheme::light);
    t.fill_rect(r.x + r.w - 2, r.y + 1, 1, r.h - 2, rt::scheme::light);
}

struct SizedBox : rt::Form {
    SizedBox(rt::App& app, const rt::Rect& at) : Form(app, "Sized"), box(add<rt::PictureBox>(nullptr, "box")) {
        resize(40, 30);
        set_backcolor(color_of(kFormPx));
        box.move(at.x, at.y, at.w, at.h);
        box.set_border(2);
        box.set_backcolor(color_of(kBackPx));
    }
    rt::PictureBox& box;
};

TEST(PictureBoxCompose, SunkenEdgeOfEverySizeAsItsLinesInOrder) {
    // Boxes too small for an inside, one just large enough, others with
    // rows between the edge lines; some partly off the form.
    const rt::Rect boxes[] = {
        {5, 5, 1, 1}, {5, 5, 2, 7},  {5, 5, 3, 3},  {5, 5, 4, 4},  {5, 5, 4, 5},  {5, 5, 5, 6},
        {5, 5, 7, 9}, {3, 2, 30, 20}, {-2, 4, 9, 8}, {33, 24, 12, 10}, {4, -3, 8, 12},
    };
    // What is composed of each: the whole form, a band of its rows, one
    // column, and a corner.
    const rt::Rect parts[] = {{0, 0, 40, 30}, {0, 7, 40, 3}, {6, 0, 1, 30}, {8, 8, 32, 22}};
    for (const rt::Rect& at : boxes)
        for (const rt::Rect& part : parts) {
            SCOPED_TRACE(testing::Message() << "box " << at.x << "," << at.y << " " << at.w << "x" << at.h << ", part "
                                            << part.x << "," << part.y << " " << part.w << "x" << part.h);
            rt::HeadlessBackend backend;
            rt::App app{backend};
            SizedBox& f = app.create_form<SizedBox>(at);
            f.show();
            f.compose();
            std::fill(f.frame_pixels().begin(), f.frame_pixels().end(), kMarkPx);
            f.compose(part);
            // The box's inside is its background (it holds no picture).
            rt::Image want(40, 30, kFormPx);
            want.fill_rect(at.x + 2, at.y + 2, at.w - 4, at.h - 4, kBackPx);
            sunken_edge(want, at);
            const rt::Image& fb = f.framebuffer();
            for (int y = 0; y < fb.h; ++y)
                for (int x = 0; x < fb.w; ++x) {
                    const bool inside = x >= part.x && y >= part.y && x < part.x + part.w && y < part.y + part.h;
                    ASSERT_EQ(fb.at(x, y), inside ? want.at(x, y) : kMarkPx) << "at " << x << "," << y;
                }
        }
}

}  // namespace
