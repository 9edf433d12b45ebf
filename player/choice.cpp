// The choice box: opening it, taking an option, the highlight, and the
// window's key handler that gives Space its two roles.
#include "player/frmmain.h"

namespace player {

namespace {

// The option labels are placed and sized in twips inside the box.
constexpr float kTwipsPerPixel = 15.0f;
double twips(float v) { return double(v) / double(kTwipsPerPixel); }

constexpr rt::Color kBlack = rt::rgb(0, 0, 0);
constexpr int16_t kSpace = 32;
constexpr int16_t kUp = 38;
constexpr int16_t kDown = 40;

}  // namespace

void Frmmain::dispselect() {
    Picselect.set_width(0);
    Picselect.set_height(0);
    // Single precision, in this order: the box's place is a fraction of the
    // stage's outer bottom-right corner, and its rounding is part of the look.
    float top = float(Picture1.top()) + float(Picture1.height());
    top = top / 10.0f;
    top = top * 9.0f;
    Picselect.set_top(double(top));
    float left = float(Picture1.left()) + float(Picture1.width());
    left = left / 10.0f;
    left = left * 7.0f;
    Picselect.set_left(double(left));
    Picselect.show();

    lblselect1.set_top(0);
    lblselect1.set_left(0);
    lblselect2.set_left(0);
    lblselect1.set_font_size(17);
    lblselect2.set_font_size(17);

    // Grows without refreshing or letting events run: the box is first
    // painted at its final size.
    while (Picselect.width() < 300) {
        float w = float(Picselect.width()) + float(selectstep);
        Picselect.set_width(double(w));
        float h = w / 6.0f;
        Picselect.set_height(double(h));
        const float label_w = w * kTwipsPerPixel;
        lblselect1.set_width(twips(label_w));
        lblselect2.set_width(twips(label_w));
        const float label_h = h / 2.0f * kTwipsPerPixel;
        lblselect1.set_height(twips(label_h));
        lblselect2.set_height(twips(label_h));
        lblselect2.set_top(lblselect1.height());
    }
    Picselect.set_width(300);
    selectmode = 1;
}

void Frmmain::lblselect1_Click() {
    sndPlaySoundA(std::string("kiv\\icons.wav"), rt::SND_ASYNC);
    lblselect1.set_forecolor(kBlack);
    Picselect.hide();
    Picselect.set_height(0);
    Picselect.set_width(0);
    Picselect.set_top(Picture3.top());
    selectmode = 0;
    // The blank filler and option 1's copy.
    ReadStr(filen, strmess);
    ReadStr(filen, strmess);
    Label1.set_enabled(true);
    Label1_Click();
}

void Frmmain::lblselect2_Click() {
    sndPlaySoundA(std::string("kiv\\icons.wav"), rt::SND_ASYNC);
    lblselect2.set_forecolor(kBlack);
    Picselect.hide();
    Picselect.set_height(0);
    Picselect.set_width(0);
    Picselect.set_top(Picture3.top());
    selectmode = 0;
    // On to option 2's copy, past option 1's branch.
    do {
        ReadStr(filen, strmess);
    } while (strmess != selectcases2);
    Label1.set_enabled(true);
    Label1_Click();
}

void Frmmain::lblselect1_MouseMove() {
    lblselect1.set_forecolor(selcolor);
    lblselect2.set_forecolor(kBlack);
}

void Frmmain::lblselect2_MouseMove() {
    lblselect2.set_forecolor(selcolor);
    lblselect1.set_forecolor(kBlack);
}

void Frmmain::Form_KeyUp(int16_t KeyCode, int16_t /*Shift*/) {
    if (selectmode == 1) {
        switch (KeyCode) {
            case kSpace:
                // The label colours are the only record of the highlight.
                if (lblselect1.forecolor() == selcolor)
                    lblselect1_Click();
                else if (lblselect2.forecolor() == selcolor)
                    lblselect2_Click();
                break;
            case kUp:
                lblselect1.set_forecolor(selcolor);
                lblselect2.set_forecolor(kBlack);
                break;
            case kDown:
                lblselect2.set_forecolor(selcolor);
                lblselect1.set_forecolor(kBlack);
                break;
            default:
                break;
        }
        return;
    }
    if (KeyCode == kSpace && Label1.enabled()) Label1_Click();
}

}  // namespace player
