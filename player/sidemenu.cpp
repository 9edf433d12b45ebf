#include "player/frmmain.h"

namespace player {

void Frmmain::Label2_Click(int16_t Index) {}
void Frmmain::Label2_MouseMove(int16_t Index) {}
void Frmmain::clear_highlight() {}
void Frmmain::Picture4_Click() {}
void Frmmain::Command3_Click(int16_t Index) {}

}  // namespace player
