#include "player/frmmain.h"

namespace player {

void Frmmain::dispselect() {}
void Frmmain::lblselect1_Click() {}
void Frmmain::lblselect2_Click() {}
void Frmmain::lblselect1_MouseMove() {}
void Frmmain::lblselect2_MouseMove() {}
void Frmmain::Form_KeyUp(int16_t KeyCode, int16_t Shift) {}

}  // namespace player
