// Drawing on the stage: characters, monsters, effect overlays, the date plate
// and the character erase. Figures are drawn masked (mask AND, then picture
// OR, one refresh after both); everything else is a plain copy.
#include <cmath>

#include "player/frmmain.h"
#include "player/numbers.h"
#include "rt/image.h"

namespace player {

namespace {

constexpr int kCharW = 200;
constexpr int kCharH = 350;
constexpr int kDayX = 300;
constexpr int kDayW = 200;
constexpr int kDayH = 64;

void masked(rt::PictureBox& stage, int x, int y, int w, int h, const rt::PictureBox& mask,
            const rt::PictureBox& pic) {
    rt::bitblt(stage.image(), x, y, w, h, mask.pixels(), 0, 0, rt::Rop::And);
    rt::bitblt(stage.image(), x, y, w, h, pic.pixels(), 0, 0, rt::Rop::Paint);
}

}  // namespace

void Frmmain::dispchar(const rt::Picture& pic, const rt::Picture& mask, int16_t x) {
    Picchar.set_picture(pic);
    Piccharm.set_picture(mask);
    // Always a character-sized block, whatever the size of the files.
    masked(Picture1, x, 0, kCharW, kCharH, Piccharm, Picchar);
    Picture1.refresh();
}

void Frmmain::dispmonster(const rt::Picture& pic) {
    Picmonster.set_picture(pic);
    const int w = int(Picmonster.width());
    const int h = int(Picmonster.height());
    // Centred on the stage's outer width; the place must fit a byte.
    const uint8_t mx = to_byte(Picture1.width() / 2.0 - Picmonster.width() / 2.0);
    const int my = int(std::nearbyint(Picture1.height() / 2.0));
    rt::bitblt(Picture1.image(), mx, my, w, h, Picmonster.pixels(), 0, 0, rt::Rop::Copy);
    Picture1.refresh();
}

void Frmmain::dispkouka(const rt::Picture& kdate, const rt::Picture& kmdate) {
    ReadStr(filen, strmess);
    const int16_t x = coordinate(strmess);
    ReadStr(filen, strmess);
    const int16_t y = coordinate(strmess);
    Pickouka.set_picture(kdate);
    Pickoukam.set_picture(kmdate);
    // A stage-sized block: the copy takes only the overlay's own pixels.
    const int w = int(Picture1.width()), h = int(Picture1.height());
    masked(Picture1, x, y, w, h, Pickoukam, Pickouka);
    Picture1.refresh();
}

void Frmmain::dispaday(const rt::ustring& comment) {
    Picday.set_picture(load_picture("kiv\\atodaym.bmp"));
    rt::bitblt(Picture1.image(), kDayX, 0, kDayW, kDayH, Picday.pixels(), 0, 0, rt::Rop::And);
    Picday.set_picture(load_picture("kiv\\atoday.bmp"));
    rt::bitblt(Picture1.image(), kDayX, 0, kDayW, kDayH, Picday.pixels(), 0, 0, rt::Rop::Paint);
    Picture1.refresh();
    Picture1.font.size_pt = 25;
    Picture1.current_x = 320;
    Picture1.current_y = 15;
    // No refresh: the text shows with the stage's next repaint.
    Picture1.print(rt::to_utf8(comment));
}

void Frmmain::disphaikei(const rt::ustring& side) {
    if (side == U"Ｌ")
        rt::bitblt(Picture1.image(), 0, 0, kCharW, kCharH, picmemdc.pixels(), 0, 0, rt::Rop::Copy);
    else
        rt::bitblt(Picture1.image(), 300, 0, kCharW, kCharH, picmemdc.pixels(), 300, 0, rt::Rop::Copy);
    Picture1.refresh();
}

void Frmmain::stage_snapshot() { picmemdc.set_picture(Picture1.snapshot()); }

}  // namespace player
