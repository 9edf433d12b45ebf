// Pictures that the window design stores and that the story's asset folder
// holds as well (the first message-window skin, background 13, the first
// monster, the date plate), with the pieces the story's other skins and
// monsters are built from. The player needs only these of the story's art.
#pragma once
#include "art/art.h"

namespace art::shared {

// ---- message-window skins, 500 x 130 ----

// A framed panel: frame colours from outside in, then the panel's gradient.
Image panel(Px frame_light, Px frame_dark, Px inner_top, Px inner_bottom, int frame = 8);
// The first skin (messmap): blue glass in a steel frame.
Image metal_skin();

// ---- monsters, 128 x 128 ----

// The dark ground with a glow of the monster's colour behind it.
Image monster_ground(Px glow_c);
// A pair of cartoon eyes at x0 and x1, radius r; angry ones get brows.
void eyes(Image& img, double x0, double x1, double y, double r, Px iris, bool angry);
Image ice_balls();

// ---- the rest ----

// A six-armed snowflake with two pairs of side branches per arm.
Path snowflake(double cx, double cy, double r, double w);
// The date plate, 200 x 64, dark enough for white 25 pt text at (20, 15).
Cutout date_plate();
// Background 13, 500 x 350: the white forest in the north.
Image white_forest();

}  // namespace art::shared
