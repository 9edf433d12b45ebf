#include "player/frmmain.h"

namespace player {

void Frmmain::ReadStr(uint8_t& file, rt::ustring& mess) {}
void Frmmain::Label1_Click() {}
void Frmmain::cutwait() {}

}  // namespace player
