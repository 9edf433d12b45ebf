// The battle blackout (fine and coarse), the stage shake and the two pans.
#include <cmath>

#include "player/frmmain.h"
#include "rt/error.h"
#include "rt/image.h"

namespace player {

namespace {

// Paints transition effects straight into the stage image. The blackouts run to their end within
// one call and refresh after each step, while the timer handlers do one step per tick and keep
// their place in shakecount, panx or pany. On its last tick a handler turns its own timer off and
// calls Label1_Click to carry on.
constexpr int kStageW = 500;
constexpr int kStageH = 350;

// The source is the strip's top left corner whatever y is, so the same strip pixels serve at any
// height.
void black_rows(rt::PictureBox& stage, const rt::PictureBox& strip, int y, int rows) {
    rt::bitblt(stage.image(), 0, y, kStageW, rows, strip.pixels(), 0, 0, rt::Rop::Copy);
}

// The band is measured on the stage's outer height: it starts at 354 / 2
// and runs while its row is at most 354 / 10 * 9, compared in single
// precision.
int band_start(const rt::PictureBox& stage) { return int(std::nearbyint(stage.height() / 2.0)); }
float band_limit(const rt::PictureBox& stage) { return float(stage.height() / 10.0 * 9.0); }

// Adds in int and checks the range before narrowing, so 32765 + 5 raises an overflow instead of
// wrapping.
int16_t add16(int16_t v, int d, const char* what) {
    const int r = int(v) + d;
    if (r > INT16_MAX || r < INT16_MIN) rt::raise(rt::ERR_OVERFLOW, what);
    return int16_t(r);
}

}  // namespace

void Frmmain::startbattle() {
    for (int r = 0; r < kStageH; r += 2) {
        black_rows(Picture1, Picbrack, r, 1);
        Picture1.refresh();
    }
    const float limit = band_limit(Picture1);
    // With a height of 354, b runs 177, 179 and so on to 317; 319 is past the limit of 318.6.
    for (int b = band_start(Picture1); float(b) <= limit; b += 2) {
        black_rows(Picture1, Picbrack, b, 2);
        Picture1.refresh();
    }
}

void Frmmain::startbattlelow() {
    // Three alternate rows per refresh, so 59 refreshes cover what takes startbattle 175.
    for (int r = 0; r < kStageH; r += 6) {
        black_rows(Picture1, Picbrack, r, 1);
        black_rows(Picture1, Picbrack, r + 2, 1);
        black_rows(Picture1, Picbrack, r + 4, 1);
        Picture1.refresh();
    }
    const float limit = band_limit(Picture1);
    for (int b = band_start(Picture1); float(b) <= limit; b += 4) {
        black_rows(Picture1, Picbrack, b, 4);
        Picture1.refresh();
    }
}

void Frmmain::tmrmovedisp_Timer() {
    // Relative moves, so a layout placed mid-shake shifts where it ends.
    Picture1.set_left(Picture1.left() + (shakecount % 2 == 0 ? 60 : -60));
    ++shakecount;
    // Ten alternating moves cancel out, five each way.
    if (shakecount == 10) {
        tmrmovedisp.set_enabled(false);
        shakecount = 0;
        Label1_Click();
    }
}

void Frmmain::tmrscroolback_Timer() {
    const int w = int(Picture1.width()), h = int(Picture1.height());
    rt::bitblt(Picture1.image(), 0, 0, w, h, picmemdc.pixels(), panx, 0, rt::Rop::Copy);
    Picture1.refresh();
    panx = add16(panx, 5, "panx");
    // Tested after drawing and advancing: a stage 504 wide over a picture 560 wide is last drawn
    // at 55, since 60 + 504 exceeds 560.
    if (panx + Picture1.width() > picmemdc.width()) {
        tmrscroolback.set_enabled(false);
        stage_snapshot();
        Label1.set_enabled(true);
        Label1_Click();
        panx = 0;
    }
}

void Frmmain::tmrscroolund_Timer() {
    const int w = int(Picture1.width()), h = int(Picture1.height());
    // Starts at the picture's bottom edge and moves up as pany grows.
    const int sy = int(picmemdc.height()) - h - pany;
    rt::bitblt(Picture1.image(), 0, 0, w, h, picmemdc.pixels(), 0, sy, rt::Rop::Copy);
    Picture1.refresh();
    pany = add16(pany, 5, "pany");
    if (pany + Picture1.height() > picmemdc.height()) {
        tmrscroolund.set_enabled(false);
        stage_snapshot();
        Label1.set_enabled(true);
        Label1_Click();
        pany = 0;
    }
}

}  // namespace player
