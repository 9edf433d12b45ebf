// Music on the MIDI control, looping until the script stops it, and the
// wave sounds of the script and of the window.
#include "player/frmmain.h"

namespace player {

void Frmmain::dispmid(const rt::ustring& lmidf) {
    MMControl1.FileName = rt::to_utf8(lmidf);
    MMControl1.Command("open");
    MMControl1.Command("play");
}

void Frmmain::MMControl1_Done(int /*NotifyCode*/) {
    MMControl1.Command("close");
    if (midloop == 1) dispmid(nowmidf);
}

void Frmmain::sndPlaySoundA(const std::string& path, int flags) { app().wave().play(path, flags); }

void Frmmain::sndPlaySoundA(const rt::ustring& path, int flags) { sndPlaySoundA(rt::to_utf8(path), flags); }

}  // namespace player
