#include "player/frmmain.h"

namespace player {

void Frmmain::startbattle() {}
void Frmmain::startbattlelow() {}
void Frmmain::tmrmovedisp_Timer() {}
void Frmmain::tmrscroolback_Timer() {}
void Frmmain::tmrscroolund_Timer() {}

}  // namespace player
