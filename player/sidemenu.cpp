// The side menu (quit, layouts, message-window skins, hover highlight,
// contact text) and the quit dialog.
#include "player/frmmain.h"

namespace player {

namespace {
// The entry at messskin is the skin the next click loads, not the one on show; the value then
// moves on, so 3 loads messmap.bmp and wraps to 0.
const char* const kSkins[] = {"kiv\\messmap2.bmp", "kiv\\messmap3.bmp", "kiv\\messmap4.bmp", "kiv\\messmap.bmp"};
}

void Frmmain::Label2_Click(int16_t Index) {
    if (Index == 0) {
        // Must be read before the next line disables Label1: Command3_Click puts this state back
        // when the dialog is dismissed.
        savedenabled = Label1.enabled() ? -1 : 0;
        Label1.set_enabled(false);
        Picdialog.set_left(float(Picture3.left()) - (float(Picdialog.width()) + 64.0f));
        Picdialog.set_top(float(Picture2.top()) - float(Picdialog.height()));
        Picdialog.show();
        Command3[0]->set_font_bold(true);
        Command3[1]->set_font_bold(true);
    } else if (Index == 3) {
        sndPlaySoundA(std::string("kiv\\icon.wav"), rt::SND_ASYNC);
        Picture2.set_picture(load_picture(kSkins[messskin]));
        Label1.set_forecolor(kMenuHighlight);
        messskin = uint8_t((messskin + 1) % 4);
    } else if (Index == 1) {
        layout_small();
    } else if (Index == 2) {
        layout_large();
    }
}

void Frmmain::Label2_MouseMove(int16_t Index) {
    // A move within the item already lit stops here; otherwise every mouse move would play the
    // sound again, and SND_SYNC waits for it to finish.
    if (Index == menuhover) return;
    Label2[lasthover]->set_forecolor(kMenuNormal);
    sndPlaySoundA(std::string("kiv\\y.wav"), rt::SND_SYNC);
    Label2[size_t(Index)]->set_forecolor(kMenuHighlight);
    menuhover = uint8_t(Index);
    lasthover = uint8_t(Index);
}

void Frmmain::clear_highlight() {
    for (auto* item : Label2) item->set_forecolor(kMenuNormal);
    // 255 stands for no item, so coming back to the same entry lights it again. lasthover keeps
    // its old value because Label2_MouseMove uses it as an index.
    menuhover = 255;
}

void Frmmain::Picture4_Click() {
    sndPlaySoundA(std::string("kiv\\icon.wav"), rt::SND_ASYNC);
    if (mailshown == 0) {
        Text1.set_text(kContactText);
        Text1.show();
        mailshown = 1;
    } else {
        Text1.hide();
        mailshown = 0;
    }
}

void Frmmain::Command3_Click(int16_t Index) {
    if (Index == 0) {
        MMControl1.Command("close");
        sndPlaySoundA(std::string("kiv\\y.wav"), rt::SND_SYNC);
        // Does not return, so the lines below run only for the other button.
        app().end_program(0);
    }
    sndPlaySoundA(std::string("kiv\\y.wav"), rt::SND_SYNC);
    Picdialog.move(928, 376);
    Picdialog.hide();
    Label1.set_enabled(savedenabled != 0);
}

}  // namespace player
