#include "player/frmmain.h"

namespace player {

void Frmmain::savedate() {}
void Frmmain::erasedate() {}
void Frmmain::Command1_Click(int16_t Index) {}

}  // namespace player
