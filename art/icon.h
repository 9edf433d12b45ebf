// The program's icon, drawn by code like the other pictures.
#pragma once
#include "rt/image.h"

namespace art {

// A snow rabbit (a mound of snow with leaf ears and berry eyes) on a round
// night-blue badge, `size` x `size` pixels of 0xAARRGGBB: straight (not
// premultiplied) colour with its opacity in the top byte, 0 outside the badge.
rt::Image program_icon(int size = 64);

}  // namespace art
