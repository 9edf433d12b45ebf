#include "player/frmmain.h"

namespace player {

void Frmmain::dofuragu(const rt::ustring& fdate) {}
void Frmmain::howend() {}
void Frmmain::endans() {}
void Frmmain::dispuso() {}

}  // namespace player
