// Scenery pieces shared by the story's backgrounds, pans and designs.
#pragma once
#include "art/art.h"

namespace art::kit {

// Sky from top colour to bottom colour over rows [0, h).
void sky(Image& img, Px top, Px mid, Px bottom, int h);
void stars(Image& img, int count, uint32_t seed, int max_y, double bright = 1.0);
void moon(Image& img, double x, double y, double r, Px c = rgb(250, 246, 220));
// Soft cloud made of overlapping puffs.
void cloud(Image& img, double x, double y, double w, Px c, double opacity, uint32_t seed);
// Falling snow over the whole picture.
void snowfall(Image& img, int count, uint32_t seed, double size = 1.0, double opacity = 0.9);
// Mountains: a ridge line at about `y` with height `amp`.
void ridge(Image& img, double y, double amp, Px c, uint32_t seed, double freq = 0.01, Px snowcap = 0, double cap = 0);
// Ground of snow from row y to the bottom with a gently waving top edge.
void snow_ground(Image& img, double y, Px light, Px shade, uint32_t seed, double wave = 4);

// Buildings. base is the row of the building's foot.
struct Windows {
    int cols = 3, rows = 3;
    double lit = 0.5;  // share of windows that glow
    Px glass = rgb(70, 90, 130);
    Px light = rgb(255, 220, 150);
};
void building(Image& img, double x, double base, double w, double h, Px wall, const Windows& win, uint32_t seed,
              bool snow_roof = true);
void house(Image& img, double x, double base, double w, double h, Px wall, Px roof, const Windows& win, uint32_t seed);
void pine(Image& img, double x, double base, double h, Px c, double snow = 0.6);
void bare_tree(Image& img, double x, double base, double h, Px c, uint32_t seed, double snow = 0.0);
void lamp_post(Image& img, double x, double base, double h, bool lit, Px pole = rgb(50, 55, 70));
void fence(Image& img, double x0, double x1, double base, double h, Px c);
void bench(Image& img, double x, double base, double w, Px c, bool snowy);
// A string of little coloured bulbs along a sagging line.
void light_string(Image& img, Pt a, Pt b, double sag, int bulbs, uint32_t seed, double glow_r = 6);

// Interiors: one-point perspective box. The back wall spans [bx0, bx1] x
// [by0, by1]; the floor, ceiling and side walls run out to the picture's edges.
struct Room {
    double bx0, by0, bx1, by1;
};
void room(Image& img, const Room& r, Px back, Px side, Px floor, Px ceiling);
// Plank lines on the floor running towards the vanishing point.
void planks(Image& img, const Room& r, Px line, int count);
// A window on a wall showing a scene drawn by `view` inside it.
void window(Image& img, double x, double y, double w, double h, Px frame, void (*view)(Image&, int, int, int, int),
            int panes_x = 2, int panes_y = 2);
void bookshelf(Image& img, double x, double y, double w, double h, Px wood, uint32_t seed);
void gift(Image& img, double x, double y, double w, double h, Px box, Px ribbon);

// Light from a warm lamp spread over the picture.
void warm_light(Image& img, double x, double y, double r, Px c, double strength);
// Final touch: slight grain so flat areas do not look printed.
void finish(Image& img, uint32_t seed, int amount = 2);

// Window views (for `window`).
void view_snowy_day(Image& img, int x, int y, int w, int h);
void view_night(Image& img, int x, int y, int w, int h);
void view_evening(Image& img, int x, int y, int w, int h);

}  // namespace art::kit
