#include "player/frmmain.h"

namespace player {

void Frmmain::show_background() {}
void Frmmain::Timer1_Timer() {}
void Frmmain::dankuro() {}
void Frmmain::Timer2_Timer() {}
void Frmmain::dispbitp() {}
void Frmmain::dispbchange() {}
void Frmmain::dispbchangel() {}

}  // namespace player
