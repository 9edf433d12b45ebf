// Background changes: the black wipe (Timer1), the dark slide (Timer2), show
// at once and the interlaced reveal.
#include "player/frmmain.h"
#include "rt/error.h"
#include "rt/image.h"

namespace player {

namespace {

constexpr int kStageW = 500;
constexpr int kStageH = 350;

// The table entry may be empty (slots without a file): the surface then
// holds no picture and shows black.
void put_picture(rt::PictureBox& box, const rt::Picture& pic) {
    box.set_picture(pic);
    if (!pic) box.image().fill(0);
}

void copy_row(rt::PictureBox& stage, const rt::PictureBox& src, int row) {
    rt::bitblt(stage.image(), 0, row, kStageW, 1, src.pixels(), 0, row, rt::Rop::Copy);
}

}  // namespace

void Frmmain::show_background() {
    if (backn >= backpic.size()) rt::raise(rt::ERR_SUBSCRIPT, "backpic(" + std::to_string(backn) + ")");
    put_picture(Picture1, backpic[backn]);
    put_picture(picmemdc, backpic[backn]);
    dispchar(charpic[2], charmask[2], 0);
}

void Frmmain::Timer1_Timer() {
    const rt::Image& strip = Picbrack.pixels();
    rt::bitblt(Picture1.image(), 0, wipey, strip.w, strip.h, strip, 0, 0, rt::Rop::Copy);
    Picture1.refresh();
    wipey = int16_t(wipey + 20);
    // The end is measured on the stage's outer height: 354 + 150.
    if (wipey >= Picture1.height() + 150) {
        Timer1.set_enabled(false);
        show_background();
        wipey = 0;
        Label1_Click();
        Label1.set_enabled(true);
    }
}

void Frmmain::dankuro() {
    Pickouka.set_picture(load_picture("kiv\\dankuro.bmp"));
    Pickoukam.set_picture(load_picture("kiv\\dankurom.bmp"));
    Timer2.set_enabled(true);
}

void Frmmain::Timer2_Timer() {
    const int w = int(Picture1.width()), h = int(Picture1.height());
    // No restore between draws: each lands on what the earlier ones left.
    rt::bitblt(Picture1.image(), darkx, 0, w, h, Pickoukam.pixels(), 0, 0, rt::Rop::And);
    rt::bitblt(Picture1.image(), darkx, 0, w, h, Pickouka.pixels(), 0, 0, rt::Rop::Paint);
    Picture1.refresh();
    if (darkx <= 100) {
        darkx = int16_t(darkx + 10);
        return;
    }
    Timer2.set_enabled(false);
    darkx = 0;
    show_background();
    Label1.set_enabled(true);
    Label1_Click();
}

void Frmmain::dispbitp() {
    show_background();
    Label1_Click();
}

void Frmmain::dispbchange() {
    if (backn >= backpic.size()) rt::raise(rt::ERR_SUBSCRIPT, "backpic(" + std::to_string(backn) + ")");
    put_picture(picmemdc, backpic[backn]);
    put_picture(picmemchar, backpic[backn]);
    dispchar(charpic[2], charmask[2], 0);
    // Even rows fill from the top, odd rows from the bottom.
    for (int i = 0; i <= kStageH - 2; i += 2) {
        copy_row(Picture1, picmemchar, i);
        copy_row(Picture1, picmemchar, kStageH - 1 - i);
        Picture1.refresh();
    }
}

void Frmmain::dispbchangel() {
    if (backn >= backpic.size()) rt::raise(rt::ERR_SUBSCRIPT, "backpic(" + std::to_string(backn) + ")");
    put_picture(picmemdc, backpic[backn]);
    put_picture(picmemchar, backpic[backn]);
    dispchar(charpic[2], charmask[2], 0);
    // Two rows from each end per refresh; the last pass's extra rows fall
    // outside the stage and are clipped away.
    for (int i = 0; i <= kStageH - 2; i += 4) {
        copy_row(Picture1, picmemchar, i);
        copy_row(Picture1, picmemchar, kStageH - 1 - i);
        copy_row(Picture1, picmemchar, i + 2);
        copy_row(Picture1, picmemchar, kStageH - 3 - i);
        Picture1.refresh();
    }
}

}  // namespace player
