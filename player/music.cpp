#include "player/frmmain.h"

namespace player {

void Frmmain::dispmid(const rt::ustring& lmidf) {}
void Frmmain::MMControl1_Done(int NotifyCode) {}
void Frmmain::sndPlaySoundA(const std::string& path, int flags) {}
void Frmmain::sndPlaySoundA(const rt::ustring& path, int flags) {}

}  // namespace player
