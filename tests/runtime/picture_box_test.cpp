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

}  // namespace
