// Drawing pieces that the controls share.
#pragma once
#include <cstdint>

#include "rt/controls.h"

namespace rt {

// Fills r, cut to clip and to the image.
void fill_clipped(Image& t, const Rect& r, const Rect& clip, uint32_t px);
// A control's frame: 1 a flat black line, 2 the sunken 3-D edge.
void draw_border(Image& t, const Rect& r, int border, const Rect& clip);

}  // namespace rt
