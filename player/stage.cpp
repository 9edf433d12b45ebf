#include "player/frmmain.h"

namespace player {

void Frmmain::dispchar(const rt::Picture& pic, const rt::Picture& mask, int16_t x) {}
void Frmmain::dispmonster(const rt::Picture& pic) {}
void Frmmain::dispkouka(const rt::Picture& kdate, const rt::Picture& kmdate) {}
void Frmmain::dispaday(const rt::ustring& comment) {}
void Frmmain::disphaikei(const rt::ustring& side) {}
void Frmmain::stage_snapshot() {}

}  // namespace player
