#include "player/frmmain.h"

namespace player {

void Frmmain::fill_tables() {}
rt::Picture Frmmain::load_picture(const std::string& path) { return nullptr; }

}  // namespace player
