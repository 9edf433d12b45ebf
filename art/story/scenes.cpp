// The story's backgrounds (500 x 350) and pan pictures.
#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>
#include <tuple>
#include <utility>

#include "art/kit.h"
#include "art/shared.h"
#include "art/story.h"

namespace art::story {

namespace {

using namespace art::kit;
// Paints every background and pan picture from code: one function per place fills an image back to
// front, so what is painted later covers what came earlier, and ends by passing the image to
// finish. The small helpers at the top (figures, tree, snowman, snowflake, footprints) draw into
// an image the caller owns and hold no state of their own. Random-looking detail comes from fixed
// seeds and from index arithmetic. Callers reach the scenes through background and pan, which pick
// a function by number. W and H are the background size; the pan functions give their own sizes.
constexpr int W = 500, H = 350;
// Shared by sills, roofs, wall tops and grounds across the scenes, so a change here shifts them
// all together. christmas_tree writes the same value out as a literal for its boughs and would not
// follow.
const Px kSnow = rgb(240, 244, 252);
const Px kPineGreen = rgb(50, 100, 80);

// ---- shared pieces ----------------------------------------------------------

// A person seen from afar, as a dark shape.
void passer_by(Image& img, double x, double base, double h, Px c, double opacity = 1.0) {
    // Head, coat and legs are gathered in one path and filled once, so an opacity below 1 is
    // applied to the figure as a whole and not once for each part.
    Path p;
    // The head spans 0.79h to 0.97h above the feet and the coat stops at 0.72h, which leaves a
    // small gap for a neck: about 4 px on a figure of 60.
    p.add(circle(x, base - h * 0.88, h * 0.09));
    p.add(polygon({{x - h * 0.13, base - h * 0.2}, {x - h * 0.1, base - h * 0.72}, {x + h * 0.1, base - h * 0.72}, {x + h * 0.14, base - h * 0.2}}));
    // The legs start 0.22h up while the coat ends at 0.2h, so the two overlap by 0.02h and no slit
    // can open between them at small sizes.
    p.add(rect(x - h * 0.08, base - h * 0.22, h * 0.06, h * 0.22));
    p.add(rect(x + h * 0.02, base - h * 0.22, h * 0.06, h * 0.22));
    fill(img, p, c, opacity);
}

// Everything is measured in s from the ground point (x, base), up to the hat's top at 2.95s; with
// the park's s of 22 that is about 65 px. The order matters: balls first, then face, scarf and hat
// on top of them.
void snowman(Image& img, double x, double base, double s) {
    // One gradient serves both balls. It is centred up and to the left of the joint between them,
    // so the shading runs on from the lower ball to the head as if from a single light.
    Paint body = radial({x - s * 0.3, base - s * 1.5}, s * 2.2, rgb(255, 255, 255), rgb(190, 200, 225));
    fill(img, ellipse(x, base - s * 0.1, s * 1.2, s * 0.2), rgb(180, 190, 215), 0.5);
    fill(img, circle(x, base - s * 0.75, s * 0.8), body);
    fill(img, circle(x, base - s * 1.9, s * 0.55), body);
    fill(img, circle(x - s * 0.18, base - s * 2.0, s * 0.06), rgb(40, 40, 50));
    fill(img, circle(x + s * 0.18, base - s * 2.0, s * 0.06), rgb(40, 40, 50));
    fill(img, polygon({{x, base - s * 1.9}, {x + s * 0.4, base - s * 1.82}, {x, base - s * 1.8}}), rgb(240, 130, 50));
    // The scarf covers 1.34s to 1.5s, where the head (bottom at 1.35s) sinks into the body (top at
    // 1.55s), and so hides the seam.
    fill(img, round_rect(x - s * 0.55, base - s * 1.5, s * 1.1, s * 0.16, s * 0.08), rgb(200, 50, 60));
    fill(img, rect(x + s * 0.2, base - s * 1.45, s * 0.16, s * 0.4), rgb(200, 50, 60));
    fill(img, rect(x - s * 0.4, base - s * 2.55, s * 0.8, s * 0.12), rgb(40, 40, 55));
    fill(img, rect(x - s * 0.28, base - s * 2.95, s * 0.56, s * 0.42), rgb(40, 40, 55));
    fill(img, stroke({{x - s * 0.7, base - s * 1.0}, {x - s * 1.3, base - s * 1.4}}, s * 0.06), rgb(100, 70, 50));
    fill(img, stroke({{x + s * 0.7, base - s * 1.0}, {x + s * 1.3, base - s * 1.35}}, s * 0.06), rgb(100, 70, 50));
}

// h is the height the whole tree is scaled by, with the star centred at 0.97h; the pot reaches
// 0.02h below base. The lights flag switches between lamps that glow and snow on the boughs. No
// random draw depends on it, so the same seed and height put the same balls in the same places
// either way, which tree_square relies on for its day and night pictures.
void christmas_tree(Image& img, double x, double base, double h, uint32_t seed, bool lights) {
    fill(img, rect(x - h * 0.05, base - h * 0.12, h * 0.1, h * 0.12), rgb(90, 60, 40));
    fill(img, round_rect(x - h * 0.1, base - h * 0.06, h * 0.2, h * 0.08, 2), rgb(170, 40, 40));
    // Four tiers from the bottom up, each narrower and each covering the tip of the one before.
    // Tier 0 starts at 0.1h with a half width of 0.36h and rises to 0.46h; tier 1 already starts
    // at 0.29h. The last tier starts at 0.67h, is 0.135h to each side, and ends at 1.03h.
    for (int k = 0; k < 4; ++k) {
        double t0 = 0.1 + k * 0.19, wid = h * (0.36 - k * 0.075);
        double yb = base - h * t0, yt = yb - h * 0.36;
        // The gradient is tied to this tier's own width, so each tier goes from light on its left
        // tip to dark on its right one, however narrow it is.
        fill(img, polygon({{x - wid, yb}, {x - wid * 0.5, yb - h * 0.02}, {x, yt}, {x + wid * 0.5, yb - h * 0.02}, {x + wid, yb}}),
             linear({x - wid, 0}, {x + wid, 0}, rgb(50, 120, 70), rgb(25, 75, 50)));
        if (!lights)  // by day the snow on the boughs shows
            fill(img, polygon({{x - wid * 0.9, yb - 1}, {x - wid * 0.4, yb - h * 0.05}, {x, yb - h * 0.02}, {x + wid * 0.45, yb - h * 0.06},
                               {x + wid * 0.9, yb - 1}, {x + wid * 0.5, yb + 1}, {x - wid * 0.5, yb + 1}}),
                 rgb(240, 244, 252), 0.85);
    }
    // The calls on r below form one fixed sequence per seed: height, sideways shift, colour.
    // Adding or reordering a call moves each ball that follows.
    Rng r(seed);
    const Px balls[] = {rgb(230, 50, 60), rgb(250, 210, 80), rgb(90, 150, 240), rgb(240, 240, 250)};
    // The number of balls grows with the tree but stops at 90: h 70 gives 23, h 150 gives 50, and
    // both 270 and 520 give 90.
    for (int i = 0; i < std::min(90, int(h / 3)); ++i) {
        double t = r.range(0.15, 0.85);
        double yy = base - h * t;
        // A signed offset from the trunk. The cone is 0.34h wide to each side at t 0.1 and closes
        // to nothing at t 1, and the factor of 0.9 keeps balls off the very edge. With h 270 and t
        // 0.55 the cone is 45.9, so a ball lands within about 41 px of the middle.
        double half = h * 0.34 * (1 - (t - 0.1) / 0.9) * r.range(-0.9, 0.9);
        // The bound 3 goes with the four entries of balls; change the two together, or the index
        // can run past the array.
        Px c = balls[r.irange(0, 3)];
        // The halo comes before the ball so that the ball stays crisp on top. Its size stops
        // growing at 9, which a tree of 150 just reaches.
        if (lights) glow(img, x + half, yy, std::min(h * 0.06, 9.0), scale(c, 0.5), 1.0);
        // The clamp keeps balls visible on small trees and modest on large ones: h 70 gives 1.26,
        // while h 520 would give 9.36 and is held at 6.
        fill(img, circle(x + half, yy, std::clamp(h * 0.018, 1.2, 6.0)), c);
    }
    double ty = base - h * 0.97;
    if (lights) glow(img, x, ty, h * 0.2, rgb(130, 110, 40), 1.0);
    fill(img, star(x, ty, h * 0.06, h * 0.025, 5), rgb(255, 225, 90));
}

// At s 1 the chair is 26 wide and 44 high, standing on base. The two thin posts run from 34 down
// to 23, reaching into both the back rest (bottom at 32) and the seat (top at 24), so the parts
// join without gaps.
void chair(Image& img, double x, double base, double s, Px c) {
    fill(img, rect(x - 12 * s, base - 22 * s, 2.5 * s, 22 * s), rgb(80, 80, 90));
    fill(img, rect(x + 10 * s, base - 22 * s, 2.5 * s, 22 * s), rgb(80, 80, 90));
    fill(img, rect(x - 13 * s, base - 24 * s, 26 * s, 4 * s), c);
    fill(img, round_rect(x - 12 * s, base - 44 * s, 24 * s, 12 * s, 2 * s), c);
    fill(img, rect(x - 11 * s, base - 34 * s, 2 * s, 11 * s), rgb(80, 80, 90));
    fill(img, rect(x + 9 * s, base - 34 * s, 2 * s, 11 * s), rgb(80, 80, 90));
}

// Copies src into img where p covers it: views through windows.
void paste_through(Image& img, const Image& src, const Path& p) {
    // The coverage holds only a box of the picture, whose corner is (x0, y0). The loops run in box
    // coordinates, and the offset is added back for both images, so src must be at least as large
    // as the area p covers. The callers here pass a view of the same W by H as img.
    Coverage cov = rasterize(p, img.w, img.h);
    for (int y = 0; y < cov.h; ++y)
        for (int x = 0; x < cov.w; ++x) {
            float a = cov.a[size_t(y) * size_t(cov.w) + size_t(x)];
            // Pixels outside the shape have zero coverage and are left as they were. Partial
            // coverage along the rim mixes the view with what is already there, which keeps
            // slanted window edges smooth.
            if (a > 0) blend(img, cov.x0 + x, cov.y0 + y, src.at(cov.x0 + x, cov.y0 + y), a);
        }
}

// A six-armed snowflake as lines (the café's window drawings, the dream).
Path flake(double cx, double cy, double r, double w) {
    constexpr double kPi = 3.14159265358979323846;
    Path p;
    for (int k = 0; k < 6; ++k) {
        // The arms stand 60 degrees apart, the first pointing right.
        double a = k * kPi / 3;
        Pt c{cx, cy}, tip{cx + r * std::cos(a), cy + r * std::sin(a)};
        p.add(stroke({c, tip}, w));
        // Side twigs sprout 60 percent of the way along each arm, 0.3r long and turned 0.8 radians
        // to either side. For r 10 around the origin the first arm ends at (10, 0), its twigs
        // start at (6, 0), and one of them ends near (8.1, 2.2).
        Pt b = lerp(c, tip, 0.6);
        for (double s : {-1.0, 1.0}) p.add(stroke({b, {b.x + r * 0.3 * std::cos(a + s * 0.8), b.y + r * 0.3 * std::sin(a + s * 0.8)}}, w * 0.8));
    }
    return p;
}

// Footprints in the snow along a line, left and right in turn.
void footprints(Image& img, Pt from, Pt to, int steps, double size, Px c) {
    for (int i = 0; i < steps; ++i) {
        // The half step centres the prints in their intervals, so none falls on either end point:
        // with 14 steps t runs from about 0.04 to 0.96. With zero steps the loop does not run, so
        // there is no division by zero.
        double t = (i + 0.5) / steps;
        Pt p = lerp(from, to, t);
        // Prints grow from half size at `from` to full size at `to`. The park gives its near point
        // last, so its size of 3.2 goes from about 1.7 far away to 3.1 close by.
        double s = size * (0.5 + 0.5 * t);
        // Odd prints go right and even ones left, by 1.2 times the print's own size, so the stride
        // narrows with distance too. The shift is along x only.
        double side = (i % 2 ? 1 : -1) * s * 1.2;
        fill(img, ellipse(p.x + side, p.y, s, s * 0.45), c, 0.55);
    }
}

// ---- the backgrounds --------------------------------------------------------

// The view from はると's window, by night (snow falling) or on a white morning.
void sky_view(Image& v, bool morning) {
    // Paints the full W by H area although window_view shows only the part behind the glass. Both
    // branches have to cover it completely, since nothing is painted in v before them.
    if (morning) {
        vgradient(v, 0, 0, W, H, {{0, rgb(110, 160, 225)}, {0.6, rgb(185, 212, 245)}, {1, rgb(236, 240, 250)}});
        glow(v, 370, 75, 170, rgb(90, 80, 50), 1.0);
        fill(v, circle(370, 75, 17), rgb(255, 250, 230));
        cloud(v, 110, 85, 150, rgb(255, 255, 255), 0.75, 2801);
    } else {
        vgradient(v, 0, 0, W, H, {{0, rgb(10, 14, 40)}, {0.55, rgb(34, 40, 86)}, {1, rgb(78, 72, 112)}});
        glow(v, 355, 78, 120, rgb(55, 55, 75), 1.0);
        fill(v, circle(355, 78, 15), rgb(215, 218, 232), 0.5);
        cloud(v, 210, 92, 230, rgb(62, 66, 108), 0.55, 2802);
        cloud(v, 40, 58, 150, rgb(55, 60, 100), 0.5, 2803);
    }
    Windows win{2, 1, morning ? 0.15 : 0.7, morning ? rgb(120, 150, 190) : rgb(35, 40, 70), rgb(255, 215, 140)};
    for (int i = 0; i < 9; ++i) {
        // The house heights come from the index and not from a generator: 40, 63, 60, 57 and so
        // on, never more than 65. Day and night share this loop, so the skyline is identical and
        // just the colours and windows change.
        double x = -20 + i * 62, h = 40 + (i * 23) % 26;
        // The remainder divided by 2.0 gives 0, 0.5 and 1 in turn, so the walls cycle through one
        // colour, the halfway blend and the other colour.
        Px wall = morning ? mix(rgb(220, 205, 190), rgb(195, 200, 220), (i % 3) / 2.0) : mix(rgb(62, 60, 88), rgb(50, 55, 85), (i % 3) / 2.0);
        Px roof = morning ? (i % 2 ? rgb(150, 70, 60) : rgb(80, 100, 130)) : (i % 2 ? rgb(70, 45, 55) : rgb(40, 50, 75));
        house(v, x, 236 + (i % 2) * 8, 50, h, wall, roof, win, 2810 + uint32_t(i));
    }
    if (morning) {
        for (int i = 0; i < 6; ++i) pine(v, 30 + i * 90, 262, 60 + (i % 3) * 12, kPineGreen, 0.9);
        // The night branch passes the same height, seed and last value, and the pines stand at the
        // same places, so the ground keeps its shape from night to morning. Change them in both
        // branches or the two views stop matching.
        snow_ground(v, 248, rgb(250, 250, 255), rgb(215, 222, 240), 2820, 5);
        Rng r(2821);
        for (int i = 0; i < 40; ++i) {
            double x = r.range(70, 430), y = r.range(250, 262);
            fill(v, star(x, y, 2.5, 0.6, 4), rgb(255, 255, 255), 0.9);
        }
    } else {
        for (int i = 0; i < 6; ++i) pine(v, 30 + i * 90, 262, 60 + (i % 3) * 12, rgb(30, 50, 60), 0.8);
        snow_ground(v, 248, rgb(150, 158, 196), rgb(110, 118, 160), 2820, 5);
        snowfall(v, 420, 2822, 1.3, 0.9);
    }
}

// 0 and 28: snow seen from the window of はると's room.
Image window_view(bool morning) {
    Image img(W, H);
    Px wall = morning ? rgb(226, 214, 196) : rgb(40, 42, 72);
    vgradient(img, 0, 0, W, H, {{0, scale(wall, 0.85)}, {0.5, wall}, {1, scale(wall, 0.8)}});
    // The glass area. The pasted view, the heaped snow, the frost, the frame and the sill are
    // derived from these four values, but the curtains and the crossbar at y 120 use fixed
    // positions and must be moved by hand.
    const double x0 = 80, y0 = 26, x1 = 420, y1 = 256;
    Image view(W, H);
    // The view goes into an image of its own and only the glass area is carried over, so houses
    // and flakes cannot spill onto the wall.
    sky_view(view, morning);
    paste_through(img, view, rect(x0, y0, x1 - x0, y1 - y0));
    // Snow heaped on the outer sill, frost in the corners of the glass.
    std::vector<Pt> heap{{x0, y1}};
    // Points every 17 px form the uneven top of the heap, at least 9 px above the glass edge
    // wherever the noise is not negative. The points pushed before and after the loop close the
    // outline on the sill.
    for (int i = 0; i <= 20; ++i) heap.push_back({x0 + (x1 - x0) * i / 20.0, y1 - 9 - 5 * value_noise(i * 0.7, 0.5, 2830)});
    heap.push_back({x1, y1});
    fill(img, polygon(heap), linear({0, y1 - 14}, {0, y1}, rgb(255, 255, 255), morning ? rgb(215, 222, 240) : rgb(150, 160, 200)));
    for (Pt c : {Pt{x0, y0}, Pt{x1, y0}, Pt{x0, y1}, Pt{x1, y1}})
        fill_in(img, circle(c.x, c.y, 60), rect(x0, y0, x1 - x0, y1 - y0),
                radial(c, 60, 60, {{0, rgb(255, 255, 255)}, {1, morning ? rgb(236, 240, 250) : rgb(120, 130, 180)}}), 0.35);
    // Frame: two casements and a crossbar.
    Px frame = morning ? rgb(245, 242, 235) : rgb(150, 148, 175);
    // The frame is painted after the view, the heap and the frost, so its thick line covers their
    // cut edges.
    fill(img, stroke({{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}}, 10, true), frame);
    fill(img, rect((x0 + x1) / 2 - 5, y0, 10, y1 - y0), frame);
    fill(img, rect(x0, 120, x1 - x0, 6), frame);
    fill(img, stroke({{x0 + 5, y0 + 5}, {x1 - 5, y0 + 5}}, 1.5), scale(frame, 0.7), 0.6);
    fill(img, rect(x0 - 24, y1 + 4, x1 - x0 + 48, 14), linear({0, y1 + 4}, {0, y1 + 18}, scale(frame, 1.05), scale(frame, 0.75)));
    fill(img, rect(x0 - 24, y1 + 18, x1 - x0 + 48, 4), scale(frame, 0.5), 0.6);
    // Light from outside on the wall below.
    if (morning) {
        fill(img, polygon({{x0, y1 + 22}, {x1, y1 + 22}, {x1 + 60, H}, {x0 - 60, H}}), rgb(255, 250, 235), 0.18);
        glow(img, 250, 140, 300, rgb(40, 36, 20), 1.0);
    } else {
        fill(img, polygon({{x0, y1 + 22}, {x1, y1 + 22}, {x1 + 40, H}, {x0 - 40, H}}), rgb(140, 150, 220), 0.12);
    }
    // Curtains gathered at the sides, on a rail.
    Px cur = morning ? rgb(236, 200, 150) : rgb(75, 70, 120);
    for (int side = 0; side < 2; ++side) {
        double s = side ? -1 : 1, ex = side ? W : 0;
        // Mirrors the curtain: on the left X(112) is 112, on the right it is 388. With the glass
        // running from 80 to 420, both curtains reach 32 px over it at the top. Each curtain shape
        // uses X, so an edit to one side appears on the other.
        auto X = [&](double d) { return ex + s * d; };
        std::vector<Pt> pts{{X(0), 8}, {X(112), 8}, {X(96), 120}, {X(86), 200}, {X(100), 300}, {X(64), 318}, {X(0), 320}};
        // The gradient runs through X as well, so the darker end lies at the picture's edge on
        // both sides instead of always on the left.
        fill(img, polygon(spline(pts, true, 6)), linear({X(0), 0}, {X(110), 0}, scale(cur, 0.75), cur));
        for (int k = 0; k < 4; ++k)
            fill(img, stroke(spline({{X(18.0 + k * 20), 12}, {X(14.0 + k * 18), 150}, {X(16.0 + k * 19), 310}}, false), 2), scale(cur, 0.65), 0.6);
        fill(img, stroke(spline({{X(4), 196}, {X(60), 206}, {X(96), 198}}, false), 4), morning ? rgb(190, 140, 90) : rgb(140, 120, 160));
    }
    // The rail spans y 4 to 10 and is painted last, hiding the curtains' top edge at y 8.
    fill(img, rect(0, 4, W, 6), morning ? rgb(150, 110, 80) : rgb(90, 85, 110));
    finish(img, morning ? 2840 : 2841);
    return img;
}

// 1: the classroom after the closing ceremony, a grey sky outside.
Image classroom() {
    Image img(W, H);
    // The back wall as left, top, right and bottom in picture pixels. Side walls and floor run
    // from it out to the edges of the picture, as the window formula below assumes, so the board,
    // desks and windows all depend on these numbers.
    Room r{100, 40, 420, 228};
    room(img, r, rgb(232, 226, 205), rgb(215, 205, 180), rgb(170, 130, 90), rgb(240, 238, 230));
    planks(img, r, rgb(120, 85, 55), 12);
    // A skirting strip that ends exactly at the foot of the back wall.
    fill(img, rect(r.bx0, r.by1 - 14, r.bx1 - r.bx0, 14), rgb(190, 175, 150));
    fill(img, rect(160, 72, 200, 92), rgb(120, 90, 60));
    fill(img, rect(165, 77, 190, 82), linear({165, 77}, {355, 160}, rgb(45, 85, 65), rgb(35, 70, 55)));
    fill(img, rect(160, 162, 200, 5), rgb(150, 120, 90));
    fill(img, stroke(spline({{185, 98}, {215, 93}, {245, 102}, {275, 96}}, false), 1.4), rgb(230, 235, 230), 0.8);
    fill(img, stroke({{185, 118}, {255, 118}}, 1.3), rgb(230, 235, 230), 0.7);
    fill(img, stroke({{185, 133}, {230, 133}}, 1.3), rgb(250, 200, 200), 0.7);
    fill(img, stroke({{300, 110}, {330, 110}, {315, 135}}, 1.3, true), rgb(240, 240, 200), 0.7);
    fill(img, circle(390, 70, 13), rgb(250, 250, 245));
    // The clock's rim is the first contour of the same ellipse as its face, stroked as a closed
    // line. The centre and radius are repeated here and have to match the circle before it.
    fill(img, stroke(ellipse(390, 70, 13, 13).contours()[0], 2, true), rgb(90, 80, 70));
    fill(img, stroke({{390, 70}, {390, 61}}, 1.6), rgb(40, 40, 40));
    fill(img, stroke({{390, 70}, {397, 73}}, 1.6), rgb(40, 40, 40));
    // Tall windows along the left wall.
    for (int i = 0; i < 3; ++i) {
        // The windows span 6 to 30, 38 to 62 and 70 to 94, all short of x 100, where the left wall
        // meets the back wall.
        double x0 = 6 + i * 32, x1 = x0 + 24;
        // Gives the height on the slanting left wall at column x, with v 0 at the ceiling and 1 at
        // the floor. t is 0 at the picture's edge and 1 at the back wall. At x 50, t is 0.5: the
        // ceiling is at 20, the floor at 289, and v 0.12 comes out at about 52.
        auto Y = [&](double x, double v) { double t = x / r.bx0; return (0 + (r.by0 - 0) * t) + ((H - 0) + (r.by1 - H) * t - (r.by0 * t)) * v; };
        std::vector<Pt> pane{{x0, Y(x0, 0.12)}, {x1, Y(x1, 0.12)}, {x1, Y(x1, 0.62)}, {x0, Y(x0, 0.62)}};
        fill(img, polygon(pane), linear({0, 40}, {0, 200}, rgb(175, 182, 198), rgb(222, 225, 232)));
        fill(img, stroke(pane, 3, true), rgb(200, 195, 180));
        fill(img, polygon({{x1 + 70 + i * 40, 262}, {x1 + 100 + i * 45, 262}, {x1 + 150 + i * 60, 350}, {x1 + 100 + i * 55, 350}}), rgb(240, 242, 250), 0.08);
    }
    // Draws a desk with its chair behind it: the chair is painted first, with its feet 34 s below
    // the desk top, and the desk then covers part of it. s scales all the measures, so the same
    // code serves near and far rows.
    auto desk = [&](double x, double y, double s) {
        chair(img, x, y + 34 * s, s, rgb(170, 130, 90));
        fill(img, rect(x - 22 * s, y, 3 * s, 30 * s), rgb(90, 90, 100));
        fill(img, rect(x + 19 * s, y, 3 * s, 30 * s), rgb(90, 90, 100));
        fill(img, polygon({{x - 26 * s, y}, {x + 26 * s, y}, {x + 24 * s, y - 8 * s}, {x - 24 * s, y - 8 * s}}), rgb(205, 165, 115));
        fill(img, rect(x - 26 * s, y, 52 * s, 3 * s), rgb(150, 115, 80));
        fill(img, rect(x - 20 * s, y + 3 * s, 40 * s, 8 * s), rgb(120, 95, 70));
    };
    // Rows go from far to near so that nearer desks cover farther ones.
    for (int row = 0; row < 3; ++row)
        for (int c = 0; c < 4; ++c) {
            // Scale, spacing and height grow together to give depth. Row 0 has scale 0.62 and
            // desks 92 px apart, at x 120, 212, 304 and 396 on y 236; row 2 has scale 1.22 and 184
            // px between desks on y 308, so its outer positions, -18 and 534, lie beyond the
            // picture's edges.
            double s = 0.62 + row * 0.3;
            desk(258 + (c - 1.5) * (92 + row * 46), 236 + row * 36, s);
        }
    // School bags left on two desks: the last day of term.
    fill(img, round_rect(150, 238, 26, 18, 4), rgb(60, 50, 45));
    // Set by fixed pixels to go with the desk at x 327 in the middle row; it does not move if the
    // desk grid changes.
    fill(img, round_rect(330, 272, 30, 20, 4), rgb(150, 40, 45));
    glow(img, 40, 120, 220, rgb(30, 30, 30), 1.0);
    finish(img, 11);
    return img;
}

// 3: the road outside the school gate as the first snow begins to fall.
Image school_gate() {
    Image img(W, H);
    sky(img, rgb(140, 150, 172), rgb(190, 195, 208), rgb(218, 220, 228), 220);
    cloud(img, 20, 50, 200, rgb(175, 180, 196), 0.7, 261);
    cloud(img, 300, 40, 190, rgb(185, 188, 202), 0.7, 262);
    building(img, 110, 220, 290, 120, rgb(226, 222, 212), {8, 3, 0.1, rgb(150, 165, 190), rgb(255, 240, 200)}, 263, false);
    fill(img, rect(230, 70, 50, 40), rgb(226, 222, 212));
    fill(img, circle(255, 88, 12), rgb(250, 250, 245));
    fill(img, stroke(ellipse(255, 88, 12, 12).contours()[0], 2, true), rgb(100, 100, 110));
    fill(img, stroke({{255, 88}, {255, 80}}, 1.5), rgb(40, 40, 40));
    fill(img, stroke({{255, 88}, {261, 88}}, 1.5), rgb(40, 40, 40));
    // Grounds behind the gate, the road in front: only a first dusting of white.
    fill(img, rect(0, 218, W, H - 218), linear({0, 218}, {0, 350}, rgb(170, 168, 170), rgb(140, 140, 148)));
    // The road covers the lower part of the ground painted just before, leaving the ground visible
    // only from 218 to 250, behind the kerb.
    fill(img, rect(0, 250, W, 100), linear({0, 250}, {0, 350}, rgb(150, 150, 158), rgb(120, 122, 132)));
    fill(img, rect(0, 250, W, 3), rgb(200, 200, 205));
    for (int x = 0; x < W; x += 60) fill(img, rect(x + 10, 300, 34, 3), rgb(225, 225, 220), 0.7);
    // Gate posts and wall, with a thin line of new snow on top.
    fill(img, rect(0, 215, 140, 40), rgb(180, 175, 170));
    // The two walls leave the opening from x 140 to 360. The posts painted after them overlap
    // their inner ends, and the snow strips sit 2 px above the wall tops and reach 1 px into them.
    fill(img, rect(360, 215, 140, 40), rgb(180, 175, 170));
    fill(img, rect(0, 213, 140, 3), kSnow, 0.8);
    fill(img, rect(360, 213, 140, 3), kSnow, 0.8);
    fill(img, rect(130, 180, 30, 80), rgb(170, 165, 160));
    fill(img, rect(340, 180, 30, 80), rgb(170, 165, 160));
    fill(img, rect(128, 177, 34, 4), kSnow, 0.85);
    fill(img, rect(338, 177, 34, 4), kSnow, 0.85);
    fill(img, rect(135, 195, 20, 40), rgb(230, 225, 210));
    text(img, 138, 198, "学", {10, false, rgb(40, 40, 40)});
    text(img, 138, 214, "園", {10, false, rgb(40, 40, 40)});
    fill(img, polygon({{160, 218}, {340, 218}, {360, 250}, {140, 250}}), rgb(165, 162, 165));
    bare_tree(img, 50, 230, 140, rgb(90, 70, 70), 264, 0.2);
    bare_tree(img, 450, 232, 150, rgb(90, 70, 70), 265, 0.2);
    // The first flakes settle along the kerb and melt on the road.
    for (int x = -4; x < W; x += 8)
        fill(img, ellipse(x + 4 * hash01(x, 0, 266), 252 + 2 * hash01(x, 1, 266), 6, 1.6), rgb(235, 238, 245), 0.6);
    snowfall(img, 70, 267, 1.5, 0.95);
    finish(img, 268);
    return img;
}

// Colours of the shopping street by day, and the same at dusk.
Px at_dusk(Px c) { return mix(rgb(red(c) * 170 / 255, green(c) * 140 / 255, blue(c) * 185 / 255), rgb(60, 40, 80), 0.15); }

// 4 and 18: the shopping street, by day or at dusk.
Image shopping_street(bool dusk) {
    Image img(W, H);
    // Passes colours of unlit surfaces through at_dusk in the evening and leaves them alone by
    // day. The ground colour (225, 230, 242) comes out near (136, 113, 161). Shop interiors, lamps
    // and glows skip P on purpose of staying bright against the darkened street.
    auto P = [&](Px c) { return dusk ? at_dusk(c) : c; };
    if (dusk) {
        sky(img, rgb(60, 60, 130), rgb(205, 120, 140), rgb(250, 180, 130), 220);
        cloud(img, 30, 55, 160, rgb(240, 150, 150), 0.55, 1);
        cloud(img, 300, 40, 170, rgb(230, 140, 165), 0.5, 2);
    } else {
        sky(img, rgb(120, 150, 200), rgb(180, 198, 228), rgb(222, 228, 240), 220);
        cloud(img, 30, 55, 160, rgb(245, 248, 255), 0.8, 1);
        cloud(img, 300, 40, 170, rgb(240, 244, 252), 0.7, 2);
    }
    fill(img, rect(0, 200, W, H - 200), P(rgb(225, 230, 242)));
    const Px glass = dusk ? rgb(60, 55, 90) : rgb(70, 90, 130);
    for (int i = 0; i < 9; ++i)
        building(img, -10 + i * 58, 208, 54, 50 + (i * 37) % 40, P(mix(rgb(160, 160, 185), rgb(200, 190, 200), (i % 3) / 2.0)),
                 {3, 3, dusk ? 0.6 : 0.15, glass}, 10 + uint32_t(i));
    // Used for both near shop buildings, which stand over the far row because they are painted
    // after it.
    Windows shopw{2, 2, dusk ? 0.9 : 0.7, dusk ? rgb(60, 55, 90) : rgb(90, 110, 150), rgb(255, 225, 160)};
    building(img, -20, 262, 150, 190, P(rgb(180, 120, 100)), shopw, 20);
    building(img, 370, 262, 150, 200, P(rgb(130, 150, 170)), shopw, 21);
    // Paints one shop front 150 px wide starting at x; the two calls use the same x, -20 and 370,
    // as the buildings behind them. Frame, awning and snow go through P, but the window's warm
    // colour does not, so it stands out at dusk.
    auto front = [&](double x, Px frame, Px awning) {
        fill(img, rect(x, 215, 150, 47), P(frame));
        fill(img, rect(x + 22, 222, 106, 40), rgb(255, 222, 160));
        glow(img, x + 75, 242, dusk ? 110 : 80, rgb(90, 70, 30), 1.0);
        // Six scallops of 25 px make up the 150 px width. Each hangs to y 213 at its sides and 219
        // in the middle, with cream and awning colour in turn.
        for (int i = 0; i < 6; ++i)
            fill(img, polygon({{x + i * 25, 200}, {x + 25 + i * 25, 200}, {x + 25 + i * 25, 213}, {x + 12.5 + i * 25, 219}, {x + i * 25, 213}}),
                 P(i % 2 ? awning : rgb(245, 240, 235)));
        fill(img, rect(x, 197, 150, 4), P(kSnow));
    };
    front(-20, rgb(90, 60, 50), rgb(200, 60, 60));
    front(370, rgb(60, 70, 90), rgb(60, 120, 90));
    // Pavements and the street running away.
    fill(img, polygon({{0, 262}, {130, 262}, {0, 350}}), P(rgb(236, 239, 248)));
    fill(img, polygon({{500, 262}, {370, 262}, {500, 350}}), P(rgb(236, 239, 248)));
    // The street is 100 px wide at the far end (y 208), 240 px at the shop corners (y 262) and the
    // full picture at the bottom. The lines from (130, 262) to (0, 350) and from (370, 262) to
    // (500, 350) are also the pavement edges, so both shapes must change together.
    fill(img, polygon({{200, 208}, {300, 208}, {370, 262}, {500, 350}, {0, 350}, {130, 262}}),
         linear({0, 208}, {0, 350}, P(rgb(200, 205, 222)), P(rgb(228, 232, 244))));
    for (int i = 0; i < 4; ++i) {
        // Marks along the middle of the street, with t 0 at its far end and 1 at the bottom; 142
        // is the distance from 208 to 350. The first runs from y 219 to 235 with a half width of
        // about 4 to 6, the last from 322 to 337 with 14 to 16, so they widen as they come closer.
        double t0 = 0.08 + i * 0.24, t1 = t0 + 0.11;
        auto X = [](double t) { return 3 + 14 * t; };
        fill(img, polygon({{250 - X(t0), 208 + 142 * t0}, {250 + X(t0), 208 + 142 * t0}, {250 + X(t1), 208 + 142 * t1}, {250 - X(t1), 208 + 142 * t1}}),
             P(rgb(175, 180, 198)), 0.6);
    }
    // Garlands across the street for the season.
    light_string(img, {130, 150}, {370, 150}, 26, 16, 24, dusk ? 8 : 4);
    light_string(img, {170, 185}, {330, 185}, 12, 11, 25, dusk ? 6 : 3);
    lamp_post(img, 150, 264, 90, true);
    lamp_post(img, 352, 264, 90, true);
    lamp_post(img, 214, 215, 36, true);
    lamp_post(img, 288, 215, 36, true);
    if (dusk) {
        for (double x : {150.0, 352.0}) fill(img, ellipse(x, 268, 46, 9), rgb(255, 220, 160), 0.25);
        // Faint warm shapes in front of each shop stand for light falling out onto the pavement;
        // they come after the lamps' ground ellipses and before the passers-by, who stay dark on
        // top.
        fill(img, polygon({{2, 262}, {128, 262}, {160, 350}, {0, 350}}), rgb(255, 215, 150), 0.12);
        fill(img, polygon({{372, 262}, {498, 262}, {500, 350}, {340, 350}}), rgb(255, 215, 150), 0.12);
    }
    // The farther figure is smaller and stands higher up the picture, 22 px on y 232 against 26 px
    // on y 236.
    passer_by(img, 228, 236, 26, dusk ? rgb(50, 45, 75) : rgb(80, 80, 110), 0.8);
    passer_by(img, 276, 232, 22, dusk ? rgb(70, 50, 70) : rgb(110, 80, 90), 0.7);
    pine(img, 110, 318, 80, P(kPineGreen));
    pine(img, 395, 322, 84, P(kPineGreen));
    snowfall(img, dusk ? 120 : 220, 3, 1.0, dusk ? 0.7 : 0.85);
    finish(img, dusk ? 5 : 4);
    return img;
}

// 5: inside café こもれび.
Image cafe() {
    Image img(W, H);
    Room r{70, 30, 430, 240};
    room(img, r, rgb(150, 100, 70), rgb(125, 82, 58), rgb(110, 70, 45), rgb(90, 60, 45));
    planks(img, r, rgb(70, 45, 30), 14);
    // Brick wall and shelves of cups behind the counter.
    for (int y = 40; y < 150; y += 10)
        for (int x = 80 + ((y / 10) % 2) * 10; x < 420; x += 20)
            fill(img, rect(x, y, 18, 8), mix(rgb(165, 100, 75), rgb(140, 85, 60), hash01(x, y, 5)), 0.7);
    // The cupboard covers the right half of the brickwork, so the bricks can be laid over the
    // whole wall without stepping round it.
    fill(img, rect(250, 40, 170, 110), rgb(70, 45, 32));
    for (int s = 0; s < 3; ++s) {
        fill(img, rect(254, 70 + s * 30, 162, 4), rgb(150, 110, 70));
        for (int i = 0; i < 8; ++i) {
            // Cups are placed from their centres, 8 px above the shelf line, so their bottoms end
            // 1 px above the board. Eight of them 19 px apart reach x 409 with the last handle,
            // inside the cupboard that ends at 420.
            double cx = 266 + i * 19, cy = 62 + s * 30;
            fill(img, round_rect(cx - 6, cy - 6, 12, 13, 3), i % 3 ? rgb(240, 235, 225) : rgb(150, 190, 200));
            fill(img, stroke(spline({{cx + 6, cy - 3}, {cx + 10, cy}, {cx + 6, cy + 4}}, false), 1.6), rgb(220, 215, 205));
        }
    }
    // Chalk menu board: cocoa first, the house's pride.
    fill(img, rect(95, 50, 110, 80), rgb(95, 70, 50));
    fill(img, rect(100, 55, 100, 70), rgb(40, 45, 42));
    text(img, 118, 58, "MENU", {11, true, rgb(240, 235, 220)});
    text(img, 110, 78, "ココア", {9, false, rgb(250, 220, 200)});
    for (int i = 0; i < 3; ++i) fill(img, stroke({{110, 100.0 + i * 8}, {188, 100.0 + i * 8}}, 1.2), rgb(230, 225, 200), 0.5);
    // A garland along the beam.
    light_string(img, {72, 34}, {250, 34}, 12, 10, 33, 5);
    light_string(img, {250, 34}, {428, 34}, 12, 10, 34, 5);
    // Counter.
    fill(img, rect(70, 165, 360, 75), linear({0, 165}, {0, 240}, rgb(120, 75, 45), rgb(80, 50, 32)));
    // The top is 6 px wider than the counter's front on each side and overlaps it by 3 px, which
    // makes it look like a projecting board.
    fill(img, rect(64, 158, 372, 10), rgb(170, 120, 80));
    fill(img, round_rect(300, 128, 40, 32, 4), rgb(150, 150, 160));
    fill(img, rect(305, 133, 30, 12), rgb(70, 70, 80));
    fill(img, round_rect(140, 140, 18, 18, 3), rgb(240, 238, 230));
    for (int i = 0; i < 3; ++i) {
        double lx = 140 + i * 110;
        fill(img, stroke({{lx, 0}, {lx, 22}}, 1.2), rgb(40, 30, 25));
        fill(img, polygon({{lx - 12, 34}, {lx - 5, 22}, {lx + 5, 22}, {lx + 12, 34}}), rgb(60, 90, 70));
        // The glow is laid down before the small bright ellipse, so the opening of the shade
        // remains the brightest spot.
        glow(img, lx, 40, 120, rgb(120, 80, 30), 1.0);
        fill(img, ellipse(lx, 34, 8, 3), rgb(255, 230, 170));
    }
    // A small table and chairs in front.
    auto table = [&](double x, double base, double s) {
        fill(img, ellipse(x, base, 26 * s, 5 * s), rgb(40, 25, 20), 0.4);
        fill(img, rect(x - 2 * s, base - 40 * s, 4 * s, 40 * s), rgb(50, 40, 35));
        fill(img, ellipse(x, base - 40 * s, 34 * s, 8 * s), rgb(200, 160, 110));
        fill(img, round_rect(x - 8 * s, base - 52 * s, 12 * s, 11 * s, 2 * s), rgb(250, 248, 240));
        fill(img, ellipse(x - 2 * s, base - 51 * s, 5 * s, 1.6 * s), rgb(120, 70, 40));
    };
    table(110, 330, 1.3);
    table(400, 320, 1.1);
    christmas_tree(img, 250, 236, 70, 35, true);
    // Comes after all the furniture so that it can act on the whole room, with only finish after
    // it.
    warm_light(img, 250, 120, 300, rgb(50, 30, 10), 1.0);
    finish(img, 31);
    return img;
}

// 6: in front of あゆき's house: a gate in a block wall, a warm two-storey house.
Image ayuki_house() {
    Image img(W, H);
    sky(img, rgb(135, 160, 210), rgb(210, 200, 220), rgb(248, 218, 196), 240);
    cloud(img, 330, 60, 150, rgb(255, 236, 228), 0.6, 61);
    cloud(img, 20, 90, 120, rgb(250, 240, 240), 0.5, 62);
    // The neighbours are painted first, so that the main house, its garden trees and the wall can
    // overlap them.
    house(img, -30, 214, 96, 62, rgb(200, 196, 208), rgb(90, 100, 130), {2, 1, 0.5}, 63);
    house(img, 430, 214, 100, 66, rgb(214, 200, 186), rgb(120, 80, 70), {2, 1, 0.5}, 64);
    // The house: cream walls, a brown gabled roof under snow.
    const double x0 = 150, x1 = 360, base = 236, top = base - 140;
    fill(img, rect(x0, top, x1 - x0, base - top), linear({x0, 0}, {x1, 0}, rgb(246, 236, 216), rgb(214, 200, 178)));
    fill(img, rect(x0, top + 66, x1 - x0, 5), rgb(190, 175, 150));
    // Painted before the roof, which then hides the chimney's foot. The stack goes down to y 88,
    // while the roof's slope passes its middle at about y 72.
    fill(img, rect(320, top - 44, 16, 36), rgb(150, 110, 90));
    fill(img, round_rect(317, top - 50, 22, 8, 3), kSnow);
    fill(img, polygon({{x0 - 22, top + 2}, {(x0 + x1) / 2, top - 60}, {x1 + 22, top + 2}}), rgb(120, 70, 55));
    // The outline goes up and down the outer edge of the roof and comes back along a line inside
    // it. The snow is therefore 10 px deep at the ridge and thin at the eaves, and the brown gable
    // stays visible beneath.
    fill(img, polygon({{x0 - 22, top + 2}, {(x0 + x1) / 2, top - 60}, {x1 + 22, top + 2}, {x1 + 10, top - 4}, {(x0 + x1) / 2, top - 50}, {x0 - 10, top - 4}}),
         linear({0, top - 60}, {0, top + 2}, rgb(252, 252, 255), rgb(212, 220, 240)));
    // Paints one window; lit chooses between a warm gradient with a glow and plain cold glass. The
    // glow comes before the middle bar and the sill snow, so those remain clear on top of it.
    auto win = [&](double x, double y, double w, double h, bool lit) {
        fill(img, rect(x - 3, y - 3, w + 6, h + 6), rgb(120, 90, 70));
        // solid turns the plain colour into a paint, so that both arms of the conditional have the
        // same type.
        fill(img, rect(x, y, w, h), lit ? linear({0, y}, {0, y + h}, rgb(255, 226, 160), rgb(250, 190, 120)) : solid(rgb(130, 150, 185)));
        if (lit) glow(img, x + w / 2, y + h / 2, w, rgb(70, 50, 20), 1.0);
        fill(img, rect(x + w / 2 - 1.5, y, 3, h), rgb(120, 90, 70));
        fill(img, rect(x - 5, y + h + 2, w + 10, 4), kSnow);
    };
    win(172, top + 18, 46, 36, true);
    win(288, top + 18, 46, 36, false);
    win(168, top + 86, 70, 40, true);
    // Entrance with a little canopy and a lamp.
    fill(img, rect(284, top + 84, 50, 56), rgb(110, 75, 55));
    fill(img, rect(290, top + 90, 17, 50), rgb(140, 100, 70));
    fill(img, rect(311, top + 90, 17, 50), rgb(140, 100, 70));
    fill(img, rect(296, top + 98, 6, 20), rgb(255, 220, 160));
    fill(img, rect(316, top + 98, 6, 20), rgb(255, 220, 160));
    fill(img, polygon({{276, top + 84}, {342, top + 84}, {336, top + 74}, {282, top + 74}}), rgb(100, 70, 55));
    fill(img, round_rect(278, top + 70, 62, 6, 3), kSnow);
    fill(img, round_rect(345, top + 92, 8, 11, 2), rgb(255, 230, 170));
    glow(img, 349, top + 97, 30, rgb(110, 90, 40), 1.0);
    // Starts at about y 232, above the house's base of 236, and so buries the foot of the walls
    // and door. It has to come after the house and before the stones and the block wall.
    snow_ground(img, 232, kSnow, rgb(210, 216, 234), 65, 3);
    // Stepping stones from the gate to the door.
    for (int i = 0; i < 4; ++i) fill(img, ellipse(262 + i * 13, 248 - i * 4, 10 - i, 3.5 - i * 0.4), rgb(170, 170, 180), 0.8);
    // Garden trees behind the wall.
    bare_tree(img, 90, 240, 150, rgb(95, 75, 70), 66, 0.7);
    pine(img, 410, 240, 96, kPineGreen, 0.8);
    // Block wall with the gate, snow along its top.
    for (auto [a, b] : {std::pair{0.0, 232.0}, std::pair{300.0, 500.0}}) {
        // One stretch of wall from a to b. The two stretches leave x 232 to 300 free for the gate.
        fill(img, rect(a, 222, b - a, 36), linear({0, 222}, {0, 258}, rgb(196, 190, 182), rgb(165, 160, 155)));
        // Three courses of 12 px fill the wall's height of 36. The middle course is shifted by 14,
        // half of a 28 px block, so the upright joints are staggered.
        for (int row = 0; row < 3; ++row)
            for (double x = a + (row % 2) * 14; x < b; x += 28) fill(img, rect(x, 222 + row * 12, 1.2, 12), rgb(150, 145, 140), 0.6);
        for (int row = 1; row < 3; ++row) fill(img, rect(a, 222 + row * 12, b - a, 1.2), rgb(150, 145, 140), 0.6);
        fill(img, round_rect(a - 2, 216, b - a + 4, 8, 4), kSnow);
    }
    // Each post stands in one end of the gap, at 232 to 246 and 286 to 300, which leaves an
    // opening 40 px wide.
    for (double x : {232.0, 286.0}) {
        fill(img, rect(x, 200, 14, 58), rgb(150, 145, 140));
        fill(img, round_rect(x - 2, 195, 18, 7, 3), kSnow);
    }
    fill(img, rect(212, 228, 16, 10), rgb(230, 225, 210));
    fill(img, round_rect(310, 226, 18, 16, 2), rgb(200, 50, 50));
    fill(img, rect(313, 231, 12, 2), rgb(120, 30, 30));
    // The lane in front, with wheel tracks.
    fill(img, rect(0, 258, W, 92), linear({0, 258}, {0, 350}, rgb(226, 230, 242), rgb(240, 243, 250)));
    for (double y : {286.0, 318.0}) fill(img, stroke(spline({{0, y}, {250, y + 4}, {500, y - 2}}, false), 7), rgb(200, 204, 220), 0.8);
    snowfall(img, 60, 67, 0.8, 0.6);
    finish(img, 68);
    return img;
}

// 7 and 24: the park in the snow, by day or at night under its lamps.
Image park(bool night) {
    // The daytime park is painted in full for both versions; night is made from it afterwards by
    // tinting. A change to the trees, path or snowman therefore shows in both pictures.
    Image img(W, H);
    sky(img, rgb(135, 170, 215), rgb(190, 208, 235), rgb(230, 236, 246), 200);
    cloud(img, 280, 50, 180, rgb(250, 252, 255), 0.8, 41);
    ridge(img, 190, 40, rgb(185, 195, 220), 42, 0.008);
    for (int i = 0; i < 12; ++i) pine(img, 10 + i * 45 + (i % 3) * 7, 212, 50 + (i * 13) % 25, rgb(80, 120, 105), 0.7);
    snow_ground(img, 205, kSnow, rgb(205, 212, 232), 43, 3);
    std::vector<Pt> path_l = spline({{240, 210}, {220, 250}, {170, 300}, {120, 352}}, false);
    std::vector<Pt> path_r = spline({{262, 210}, {270, 250}, {280, 300}, {330, 352}}, false);
    std::vector<Pt> poly = path_l;
    // The left edge runs downwards and the right edge is added in reverse, so the outline goes
    // round the path. Added in its own order, the right edge would make the outline cross itself.
    poly.insert(poly.end(), path_r.rbegin(), path_r.rend());
    fill(img, polygon(poly), rgb(215, 220, 235));
    footprints(img, {250, 214}, {220, 345}, 14, 3.2, rgb(180, 188, 212));
    bare_tree(img, 70, 250, 160, rgb(80, 65, 60), 44, 0.8);
    bare_tree(img, 430, 240, 150, rgb(80, 65, 60), 45, 0.8);
    bench(img, 330, 262, 70, rgb(150, 100, 60), true);
    snowman(img, 140, 300, 22);
    if (night) {
        // Night falls over everything, then the lamps light their circles of snow.
        tint(img, rgb(62, 72, 140), 1.0);
        stars(img, 90, 48, 120, 0.9);
        moon(img, 410, 52, 14);
        // Each entry is the lamp's x, its foot and its height. The first is the same lamp that
        // stands unlit by day in the other branch, so the two have to be moved together.
        for (auto [x, base, h] : {std::tuple{310.0, 262.0, 85.0}, std::tuple{200.0, 224.0, 50.0}, std::tuple{470.0, 300.0, 120.0}}) {
            fill(img, ellipse(x, base + 2, h * 0.55, h * 0.1), rgb(255, 225, 160), 0.3);
            lamp_post(img, x, base, h, true);
            glow(img, x, base - h * 0.3, h * 0.9, rgb(60, 48, 20), 1.0);
            // Seeding from the lamp's x gives each lamp its own pattern of sparkles. The cast is
            // needed because braces do not allow an implicit change from double to an integer
            // type.
            Rng r{uint32_t(x)};
            for (int i = 0; i < 14; ++i) {
                // Picks a direction over a full turn (6.283 is about two pi) and a distance of
                // 0.11h to 0.55h, the latter being the half width of the lit ellipse. For the lamp
                // of 85 that is 9 to 47 px. The vertical part is then cut to a quarter, so the
                // ring lies flat on the ground.
                double a = r.range(0, 6.283), d = r.range(0.2, 1.0) * h * 0.55;
                fill(img, star(x + std::cos(a) * d, base + std::sin(a) * d * 0.25, 2.6, 0.6, 4), rgb(255, 245, 210), 0.9);
            }
        }
        snowfall(img, 70, 46, 0.8, 0.6);
    } else {
        lamp_post(img, 310, 262, 85, false);
        snowfall(img, 90, 46, 0.8, 0.7);
    }
    finish(img, night ? 49 : 47);
    return img;
}

// 8: the living room with the kotatsu.
Image living_room() {
    Image img(W, H);
    Room r{60, 30, 440, 240};
    room(img, r, rgb(230, 210, 180), rgb(215, 190, 160), rgb(190, 170, 120), rgb(245, 235, 220));
    // Tatami: pale mats edged in dark cloth.
    for (int i = 1; i < 6; ++i) {
        // The same share of the way along the back wall's foot and along the picture's bottom
        // edge, so the lines fan out towards the viewer. For i 1 the line goes from x 123 to x 83,
        // and for i 3 it stands upright at 250.
        double t = i / 6.0;
        fill(img, stroke({{r.bx0 + (r.bx1 - r.bx0) * t, r.by1}, {W * t, H}}, 1.6), rgb(90, 80, 50), 0.5);
    }
    fill(img, stroke({{30, 295}, {470, 295}}, 1.6), rgb(90, 80, 50), 0.5);
    // Wall stripes, laid down before the window, tree and television so that those cover them.
    for (int x = 62; x < 440; x += 14) fill(img, rect(x, 30, 6, 210), rgb(220, 195, 165), 0.5);
    window(img, 90, 60, 110, 90, rgb(240, 235, 225), view_snowy_day);
    christmas_tree(img, 390, 250, 150, 141, true);
    // The gifts follow the tree because they stand in front of its lower boughs.
    gift(img, 345, 225, 30, 26, rgb(60, 120, 200), rgb(250, 250, 250));
    gift(img, 410, 230, 26, 22, rgb(220, 60, 60), rgb(250, 220, 90));
    // A cupboard with a television.
    fill(img, rect(215, 170, 110, 50), rgb(140, 100, 70));
    fill(img, rect(219, 176, 50, 40), rgb(120, 85, 60));
    fill(img, rect(272, 176, 50, 40), rgb(120, 85, 60));
    fill(img, round_rect(228, 118, 84, 52, 3), rgb(45, 45, 50));
    fill(img, rect(233, 123, 74, 42), linear({0, 123}, {0, 165}, rgb(70, 80, 100), rgb(40, 45, 60)));
    // The kotatsu: a quilt under a square table top, and a bowl of mandarins.
    fill(img, ellipse(250, 322, 175, 22), rgb(120, 100, 60), 0.35);
    std::vector<Pt> quilt = spline({{140, 258}, {360, 258}, {392, 300}, {384, 326}, {330, 322}, {250, 330}, {170, 322}, {116, 326}, {108, 300}}, true, 6);
    fill(img, polygon(quilt), linear({0, 258}, {0, 330}, rgb(215, 95, 70), rgb(170, 60, 50)));
    for (int i = 0; i < 9; ++i)
        for (int j = 0; j < 3; ++j)
            fill_in(img, circle(132 + i * 30 + j * 10, 278 + j * 16, 3.2), polygon(quilt), rgb(250, 215, 170), 0.8);
    // The table top is painted over the quilt and hides its upper edge at y 258: the surface
    // covers 246 to 260, and the strip after it adds the front edge down to 266.
    fill(img, polygon({{126, 246}, {374, 246}, {384, 260}, {116, 260}}), rgb(190, 140, 90));
    fill(img, rect(116, 260, 268, 6), rgb(140, 100, 65));
    fill(img, ellipse(250, 244, 34, 8), rgb(150, 110, 70));
    // Three mandarins below and two above. The upper two are last in the list so that they cover
    // the lower ones; reordering the pairs would turn the heap inside out.
    for (auto [dx, dy] : {std::pair{-18.0, -4.0}, std::pair{0.0, -7.0}, std::pair{18.0, -4.0}, std::pair{-9.0, -14.0}, std::pair{9.0, -14.0}}) {
        // The gradient's centre sits 3 px left and 4 px above the fruit's centre, which puts a
        // highlight at its upper left.
        fill(img, circle(250 + dx, 244 + dy, 8), radial({247 + dx, 240 + dy}, 10, rgb(255, 170, 60), rgb(225, 110, 30)));
        fill(img, circle(250 + dx, 237 + dy, 1.5), rgb(80, 110, 50));
    }
    fill(img, round_rect(170, 236, 14, 12, 3), rgb(240, 238, 230));
    fill(img, round_rect(316, 236, 14, 12, 3), rgb(120, 170, 150));
    // A lamp hangs from the ceiling.
    fill(img, rect(249, 0, 2, 30), rgb(70, 60, 50));
    fill(img, polygon({{226, 46}, {236, 28}, {264, 28}, {274, 46}}), rgb(245, 215, 160));
    glow(img, 250, 52, 220, rgb(70, 50, 25), 1.0);
    finish(img, 142);
    return img;
}

// A round paraffin stove, glowing at its window.
void stove(Image& img, double x, double base, double s) {
    // All measures are multiples of s around the floor point (x, base). The shadow and the glow
    // come first, because the glow would otherwise wash over the casing painted on top of it.
    fill(img, ellipse(x, base, 40 * s, 8 * s), rgb(20, 15, 20), 0.5);
    glow(img, x, base - 30 * s, 150 * s, rgb(110, 50, 10), 1.0);
    fill(img, round_rect(x - 24 * s, base - 62 * s, 48 * s, 60 * s, 6 * s), linear({x - 24 * s, 0}, {x + 24 * s, 0}, rgb(110, 120, 115), rgb(55, 62, 60)));
    fill(img, ellipse(x, base - 62 * s, 24 * s, 6 * s), rgb(80, 85, 85));
    fill(img, round_rect(x - 14 * s, base - 48 * s, 28 * s, 26 * s, 4 * s), radial({x, base - 35 * s}, 20 * s, rgb(255, 230, 120), rgb(240, 90, 20)));
    // Three bars at 7, 14 and 21 s divide the window's 28 s into four equal parts.
    for (int i = 1; i < 4; ++i) fill(img, rect(x - 14 * s + i * 7 * s, base - 48 * s, 1.2 * s, 26 * s), rgb(60, 40, 30), 0.8);
    fill(img, rect(x - 26 * s, base - 6 * s, 52 * s, 6 * s), rgb(60, 65, 65));
    // A kettle on top, steaming.
    fill(img, ellipse(x, base - 74 * s, 15 * s, 11 * s), rgb(190, 190, 195));
    fill(img, stroke(spline({{x - 9 * s, base - 84 * s}, {x, base - 94 * s}, {x + 9 * s, base - 84 * s}}, false), 2 * s), rgb(60, 60, 65));
    fill(img, stroke({{x + 13 * s, base - 74 * s}, {x + 22 * s, base - 82 * s}}, 3 * s), rgb(170, 170, 175));
    // The steam starts just beyond the spout's end and tapers from 4 s to 1 s as it rises.
    fill(img, taper(spline({{x + 23 * s, base - 84 * s}, {x + 30 * s, base - 100 * s}, {x + 24 * s, base - 116 * s}}, false), 4 * s, 1 * s), rgb(230, 230, 240), 0.35);
}

// 9 and 10: はると's room, in the morning (light through the gap in the curtains) or at night by the stove.
Image bedroom(bool night) {
    Image img(W, H);
    Room r{60, 20, 440, 235};
    if (night) room(img, r, rgb(60, 66, 105), rgb(48, 52, 88), rgb(70, 60, 70), rgb(40, 44, 75));
    else room(img, r, rgb(218, 222, 236), rgb(198, 202, 222), rgb(175, 140, 110), rgb(238, 238, 242));
    planks(img, r, night ? rgb(45, 40, 50) : rgb(130, 100, 80), 10);
    // The window is complete before any curtain is drawn; both branches below then cover parts of
    // it.
    window(img, 180, 50, 140, 100, night ? rgb(200, 195, 210) : rgb(245, 242, 235), night ? view_night : view_snowy_day);
    if (night) {
        fill(img, polygon({{150, 35}, {185, 35}, {175, 170}, {140, 172}}), rgb(120, 110, 160));
        fill(img, polygon({{315, 35}, {350, 35}, {360, 172}, {325, 170}}), rgb(120, 110, 160));
        // Pale light from the window falling into the room. It is painted before the bed and desk,
        // so they cover it.
        fill(img, polygon({{180, 150}, {320, 150}, {380, 300}, {150, 300}}), rgb(170, 180, 240), 0.08);
    } else {
        // Drawn curtains with a gap of white light between them.
        fill(img, polygon({{150, 35}, {244, 35}, {240, 172}, {144, 174}}), linear({150, 0}, {244, 0}, rgb(200, 170, 120), rgb(240, 215, 160)));
        fill(img, polygon({{258, 35}, {350, 35}, {356, 174}, {262, 172}}), linear({258, 0}, {350, 0}, rgb(240, 215, 160), rgb(200, 170, 120)));
        for (int k = 0; k < 4; ++k) {
            // The .0 in these points matters: a whole-number expression with k inside a braced
            // point would be a narrowing conversion, which C++ rejects.
            fill(img, stroke({{160.0 + k * 22, 38}, {156.0 + k * 22, 170}}, 1.5), rgb(190, 155, 110), 0.6);
            fill(img, stroke({{270.0 + k * 22, 38}, {272.0 + k * 22, 170}}, 1.5), rgb(190, 155, 110), 0.6);
        }
        // Starts at the width of the curtains' gap near the top and spreads to 150 px at the
        // picture's lower edge, as light from a narrow slit would.
        fill(img, polygon({{243, 40}, {259, 40}, {330, 350}, {180, 350}}), rgb(255, 252, 235), 0.35);
        glow(img, 251, 100, 120, rgb(70, 65, 40), 1.0);
    }
    fill(img, rect(140, 30, 220, 5), night ? rgb(90, 85, 110) : rgb(150, 115, 85));
    // Bed.
    fill(img, rect(20, 190, 16, 110), rgb(110, 80, 70));
    fill(img, polygon({{30, 230}, {250, 230}, {270, 300}, {10, 300}}), rgb(230, 230, 245));
    fill(img, polygon({{25, 245}, {255, 245}, {280, 320}, {0, 320}}), linear({0, 245}, {280, 320}, rgb(120, 140, 200), rgb(80, 95, 150)));
    for (int i = 0; i < 5; ++i) fill(img, circle(40 + i * 50, 275 + (i % 2) * 12, 6), rgb(200, 210, 245), 0.5);
    fill(img, round_rect(40, 214, 70, 26, 10), rgb(240, 238, 250));
    // Covers the lower part of the quilt, which hangs to y 320, and so gives the bed a straight
    // front from y 300 down.
    fill(img, rect(0, 300, 290, 50), night ? rgb(70, 60, 80) : rgb(150, 120, 100));
    // Desk with a small lamp, books.
    fill(img, rect(360, 200, 110, 8), rgb(120, 90, 70));
    fill(img, rect(365, 208, 6, 80), rgb(90, 70, 55));
    fill(img, rect(460, 208, 6, 80), rgb(90, 70, 55));
    fill(img, rect(400, 185, 4, 16), rgb(80, 80, 90));
    fill(img, polygon({{388, 175}, {416, 175}, {410, 163}, {394, 163}}), night ? rgb(250, 220, 160) : rgb(200, 190, 170));
    bookshelf(img, 440, 90, 55, 100, rgb(110, 80, 60), 61);
    fill(img, rect(370, 188, 20, 12), rgb(240, 120, 140));
    if (night) {
        glow(img, 402, 180, 130, rgb(110, 80, 35), 1.0);
        // The bluish tint comes before the stove, so the stove's orange window and the warm patch
        // on the floor are not cooled by it. Bed, desk and lamp are.
        tint(img, rgb(170, 180, 255), 0.15);
        stove(img, 250, 318, 0.9);
        fill(img, ellipse(250, 320, 90, 16), rgb(255, 150, 60), 0.1);
    } else {
        glow(img, 250, 300, 160, rgb(40, 36, 20), 1.0);
    }
    finish(img, night ? 62 : 63);
    return img;
}

// 11: the riverside path where the snow rabbit was made: snowy banks, bare cherries, a bridge downstream.
Image riverside() {
    Image img(W, H);
    sky(img, rgb(140, 160, 200), rgb(200, 206, 226), rgb(236, 226, 224), 160);
    cloud(img, 260, 50, 180, rgb(236, 236, 246), 0.6, 161);
    cloud(img, -20, 80, 140, rgb(230, 232, 244), 0.5, 162);
    for (int i = 0; i < 12; ++i)
        house(img, i * 44 - 10, 150 + (i % 2) * 3, 34, 20 + (i * 7) % 10, mix(rgb(200, 190, 190), rgb(180, 185, 205), (i % 3) / 2.0),
              i % 2 ? rgb(130, 80, 80) : rgb(90, 100, 130), {1, 1, 0.3}, 163 + uint32_t(i));
    // A snowy strip that hides the foot of the far houses (y 150 or 153) and ends at 166, just
    // over the river's start at 165.
    fill(img, rect(0, 152, W, 14), linear({0, 152}, {0, 166}, kSnow, rgb(205, 210, 228)));
    // The river, grey-blue, a few bright ripples.
    vgradient(img, 0, 165, W, 75, {{0, rgb(150, 165, 190)}, {0.5, rgb(110, 128, 160)}, {1, rgb(90, 108, 145)}});
    // The same generator makes the ripples and, further down, the reeds. Changing the number of
    // ripples therefore moves each reed as well.
    Rng r(164);
    for (int i = 0; i < 60; ++i) {
        double y = r.range(170, 236), x = r.range(-10, W);
        // Ripples lengthen towards the viewer: about 10 px at y 170 and 33 px at y 236.
        fill(img, rect(x, y, 8 + (y - 165) * 0.35, 1.2), rgb(230, 236, 248), 0.45);
    }
    // A bridge downstream.
    fill(img, rect(300, 140, 200, 7), rgb(120, 110, 120));
    fill(img, rect(300, 133, 200, 2), rgb(120, 110, 120));
    fill(img, round_rect(298, 130, 204, 4, 2), kSnow);
    for (int i = 0; i < 12; ++i) fill(img, rect(302.0 + i * 17, 133, 1.5, 8), rgb(120, 110, 120));
    for (int i = 0; i < 3; ++i) {
        double x = 330 + i * 70;
        // The pier stands from under the deck down to y 169. The fainter piece that follows has
        // the same width and colour and carries on from there as its reflection in the water.
        fill(img, rect(x - 5, 147, 10, 22), rgb(110, 100, 112));
        fill(img, rect(x - 5, 169, 10, 12), rgb(110, 100, 112), 0.3);
    }
    // The near bank, all white, reeds poking through; the path along its top.
    std::vector<Pt> bank{{0, 232}, {120, 238}, {260, 240}, {380, 236}, {500, 240}, {500, 350}, {0, 350}};
    fill(img, polygon(spline(bank, true, 6)), linear({0, 232}, {0, 350}, rgb(246, 248, 254), rgb(214, 220, 238)));
    for (int i = 0; i < 90; ++i) {
        double x = r.range(0, W), y = r.range(238, 262);
        // Values in a braced list are evaluated from left to right, so the sideways lean is always
        // drawn from r before the length.
        fill(img, stroke({{x, y}, {x + r.range(-3, 3), y - r.range(6, 14)}}, 1.0), rgb(170, 145, 105), 0.7);
    }
    // The trodden path lies on the bank in front of the reeds, whose roots stay above y 262. It
    // must precede the footprints and the fence.
    fill(img, polygon({{0, 280}, {500, 272}, {500, 330}, {0, 340}}), rgb(226, 230, 244));
    footprints(img, {0, 300}, {500, 292}, 22, 3.4, rgb(188, 196, 220));
    fence(img, 0, 500, 272, 22, rgb(130, 100, 80));
    bare_tree(img, 60, 330, 200, rgb(90, 70, 72), 165, 0.8);
    bare_tree(img, 445, 324, 190, rgb(90, 70, 72), 166, 0.8);
    snowfall(img, 60, 167, 0.8, 0.6);
    finish(img, 168);
    return img;
}

// 12: a shrine in the snow.
Image shrine() {
    Image img(W, H);
    sky(img, rgb(150, 165, 200), rgb(200, 205, 222), rgb(230, 232, 240), 220);
    for (int i = 0; i < 14; ++i) pine(img, i * 38 + 10, 215, 90 + (i * 17) % 40, rgb(60, 95, 85), 0.6);
    snow_ground(img, 212, kSnow, rgb(210, 215, 232), 151, 2);
    for (int i = 0; i < 6; ++i) {
        // Six steps of 20 px take up y 230 to 350. Their half width grows from 40 to 150, so the
        // flight widens towards the viewer; each step has its first 6 px in snow.
        double y = 230 + i * 20, hw = 40 + i * 22;
        fill(img, rect(250 - hw, y, 2 * hw, 20), rgb(170, 170, 180));
        fill(img, rect(250 - hw, y, 2 * hw, 6), kSnow);
    }
    Px red_c = rgb(200, 50, 40);
    fill(img, rect(180, 110, 14, 122), red_c);
    fill(img, rect(306, 110, 14, 122), red_c);
    fill(img, rect(176, 222, 22, 10), rgb(40, 40, 40));
    fill(img, rect(302, 222, 22, 10), rgb(40, 40, 40));
    // The lower crossbeam comes after the pillars and passes over them, sticking out 15 px on each
    // side.
    fill(img, rect(165, 124, 170, 10), red_c);
    fill(img, polygon({{148, 96}, {352, 96}, {342, 108}, {158, 108}}), rgb(40, 35, 35));
    // The snow's lower edge repeats the upper edge of the dark lintel, from (148, 96) to (352,
    // 96), so the two meet without a gap.
    fill(img, polygon({{152, 88}, {348, 88}, {352, 96}, {148, 96}}), kSnow);
    fill(img, rect(244, 108, 12, 18), red_c);
    for (double x : {100.0, 400.0}) {
        // The lanterns stand at 100 and 400, the same distance from the middle at 250. Each is
        // built from post to roof, and since the roof follows the glow, it stays dark against the
        // light.
        fill(img, rect(x - 6, 200, 12, 40), rgb(150, 150, 160));
        fill(img, rect(x - 14, 236, 28, 8), rgb(140, 140, 150));
        fill(img, rect(x - 11, 180, 22, 20), rgb(160, 160, 170));
        fill(img, rect(x - 6, 185, 12, 10), rgb(255, 210, 130));
        glow(img, x, 190, 30, rgb(90, 60, 20), 1.0);
        fill(img, polygon({{x - 18, 182}, {x, 166}, {x + 18, 182}}), rgb(140, 140, 150));
        // The outline follows the roof's slopes and dips back to a point 10 px below the peak, so
        // snow lies along the slopes and the middle of the roof stays bare.
        fill(img, polygon({{x - 18, 182}, {x, 166}, {x + 18, 182}, {x, 176}}), kSnow);
    }
    snowfall(img, 160, 152, 0.9, 0.8);
    finish(img, 153);
    return img;
}

// 14: the station platform on a grey winter day.
Image station() {
    Image img(W, H);
    sky(img, rgb(150, 162, 190), rgb(196, 202, 218), rgb(224, 226, 234), 220);
    for (int i = 0; i < 8; ++i)
        building(img, i * 66 - 10, 200, 60, 40 + (i * 23) % 50, rgb(165, 165, 182), {3, 3, 0.25}, 50 + uint32_t(i), true);
    fill(img, rect(0, 200, W, 60), rgb(140, 135, 142));
    // Sleepers first, then the two rails across them.
    for (int x = -10; x < W; x += 18) fill(img, rect(x, 222, 10, 30), rgb(105, 92, 90));
    fill(img, rect(0, 226, W, 3), rgb(200, 200, 210));
    fill(img, rect(0, 246, W, 3), rgb(200, 200, 210));
    fill(img, rect(0, 200, W, 8), rgb(236, 238, 245));
    // The patches are scattered by hashing x, with separate second arguments for the two
    // directions so that the shifts are not tied to each other.
    for (int x = 0; x < W; x += 9) fill(img, ellipse(x + hash01(x, 1, 53) * 6, 238 + hash01(x, 2, 53) * 14, 4, 1.5), kSnow, 0.7);
    fill(img, polygon({{0, 262}, {W, 262}, {W, H}, {0, H}}), linear({0, 262}, {0, 350}, rgb(170, 165, 172), rgb(205, 200, 205)));
    // Laid over the line where the track bed (down to 260) and the platform (from 262) meet, so no
    // gap shows there.
    fill(img, rect(0, 258, W, 8), rgb(235, 215, 90));
    for (int x = 0; x < W; x += 16) fill(img, rect(x + 2, 260, 10, 3), rgb(200, 180, 70));
    fill(img, polygon({{0, 20}, {W, 20}, {W, 50}, {0, 62}}), rgb(80, 82, 96));
    fill(img, rect(0, 14, W, 8), kSnow);
    for (int i = 0; i < 3; ++i) {
        double x = 70 + i * 180;
        // The pillars stand at x 70, 250 and 430. The middle one runs right behind the station
        // sign, which is why the sign has to be painted after this loop.
        fill(img, rect(x - 4, 50, 8, 215), rgb(95, 95, 110));
        fill(img, rect(x - 30, 62, 60, 4), rgb(70, 70, 80));
        fill(img, rect(x - 22, 64, 44, 6), rgb(255, 245, 220));
        glow(img, x, 70, 60, rgb(70, 65, 45), 1.0);
    }
    fill(img, rect(190, 95, 120, 44), rgb(60, 60, 70));
    fill(img, rect(193, 98, 114, 38), rgb(245, 245, 240));
    fill(img, rect(193, 123, 114, 3), rgb(40, 120, 200));
    text_centered(img, 250, 100, "しろの", {14, true, rgb(30, 30, 40)});
    text(img, 197, 126, "ゆきみ", {7, false, rgb(60, 60, 70)});
    text(img, 280, 126, "みなと", {7, false, rgb(60, 60, 70)});
    fill(img, stroke({{220, 95}, {220, 62}}, 2), rgb(60, 60, 70));
    fill(img, stroke({{280, 95}, {280, 62}}, 2), rgb(60, 60, 70));
    bench(img, 360, 320, 80, rgb(60, 110, 160), true);
    passer_by(img, 120, 300, 60, rgb(70, 65, 85), 0.85);
    snowfall(img, 150, 51, 0.9, 0.8);
    finish(img, 52);
    return img;
}

// The winter sea under a pale sky, the sun low and weak; a beach with patches of snow.
void winter_sea(Image& img, double sun_x, uint32_t seed) {
    // The width is taken from the image, so the same code serves the 500 px background and the 900
    // px pan. The height is not: the sea and the beach are laid out for H, and both callers pass
    // images 350 high.
    const int w = img.w;
    const double horizon = 190;
    vgradient(img, 0, 0, w, int(horizon), {{0, rgb(105, 125, 165)}, {0.55, rgb(170, 180, 202)}, {1, rgb(232, 222, 210)}});
    cloud(img, sun_x - 260, 60, 200, rgb(200, 205, 222), 0.6, seed);
    // The function uses seed up to seed + 4 for clouds, glints, waves and shore.
    cloud(img, sun_x + 80, 45, 220, rgb(205, 210, 225), 0.55, seed + 1);
    glow(img, sun_x, horizon - 30, 160, rgb(80, 65, 40), 1.0);
    fill(img, circle(sun_x, horizon - 30, 15), rgb(255, 244, 220), 0.9);
    vgradient(img, 0, int(horizon), w, int(H - horizon), {{0, rgb(140, 155, 180)}, {0.35, rgb(85, 108, 140)}, {1, rgb(50, 75, 110)}});
    Rng r(seed + 2);
    // One glint for every 5 px of width keeps the density the same: 100 on the background and 180
    // on the pan.
    for (int i = 0; i < w / 5; ++i) {
        // Raising the draw to the power 1.5 crowds the glints towards the horizon. A draw of 0.25
        // becomes 0.125, so y is 204.5 and not 217.
        double y = horizon + 2 + std::pow(r.uni(), 1.5) * 100;
        // The streak under the sun opens towards the viewer: at y 204.5 it reaches about 36 px to
        // each side, at the lower limit of 292 about 159.
        double spread = 16 + (y - horizon) * 1.4;
        double x = sun_x + r.range(-spread, spread);
        double len = 5 + (y - horizon) * 0.22;
        // Glints fade from 0.55 straight under the sun to almost nothing at the side of the
        // streak. The 1 added to the spread keeps the opacity just above zero even at the very
        // edge.
        fill(img, rect(x - len / 2, y, len, 1.3), rgb(250, 235, 200), 0.55 * (1 - std::abs(x - sun_x) / (spread + 1)));
    }
    // Rolling waves: white crests growing towards the shore.
    for (int k = 0; k < 6; ++k) {
        // The gaps between waves widen as they approach: k 0 to 5 give 214, 222.6, 236.4, 255.4,
        // 279.6 and 309. Line width and opacity rise with k too. The beach painted afterwards
        // covers what runs up onto it.
        double y = 214 + k * k * 2.6 + k * 6;
        std::vector<Pt> crest;
        for (int x = -10; x <= w + 10; x += 14) crest.push_back({double(x), y + 2.5 * std::sin(x * 0.035 + k * 1.7) + 2 * value_noise(x * 0.03, k, seed + 3)});
        fill(img, stroke(crest, 0.8 + k * 0.45), rgb(225, 235, 245), 0.25 + k * 0.08);
    }
    std::vector<Pt> shore{{0, 300}};
    // Points every 20 px; both widths in use are multiples of 20, so the last one lies exactly on
    // the right edge.
    for (int x = 0; x <= w; x += 20) shore.push_back({double(x), 300 - 10 * std::sin(x * 0.011) - 6 * value_noise(x * 0.05, 2, seed + 4)});
    // w is read from the image at run time, so it needs the explicit cast inside braces. H is a
    // constant whose value fits, so it may be written as it is.
    shore.push_back({double(w), H});
    shore.push_back({0, H});
    fill(img, polygon(shore), linear({0, 290}, {0, 350}, rgb(196, 188, 180), rgb(160, 152, 150)));
    // Takes only the waterline: the first point and the two bottom corners are left out, otherwise
    // the foam would also run round the edges of the beach. If more corner points are added to
    // shore, these offsets have to change.
    std::vector<Pt> foam(shore.begin() + 1, shore.end() - 2);
    fill(img, stroke(foam, 3.5), rgb(245, 248, 252), 0.8);
    for (int i = 0; i < w / 35; ++i) {
        double x = r.range(0, w), y = r.range(312, 345);
        fill(img, ellipse(x, y, r.range(16, 40), r.range(3, 6)), rgb(238, 240, 248), 0.85);
    }
}

// 15: the winter sea from the beach.
Image sea() {
    Image img(W, H);
    // Paints the whole sky, sea and beach, so it has to come first; the rocks and gulls go on top.
    winter_sea(img, 330, 81);
    fill(img, polygon({{385, 304}, {415, 268}, {452, 262}, {488, 292}, {500, 308}}), rgb(70, 65, 80));
    // The snow shares the rock's two upper corners, (415, 268) and (452, 262), so it lies flush
    // with the outline.
    fill(img, polygon({{415, 268}, {452, 262}, {458, 270}, {420, 272}}), rgb(236, 236, 244));
    fill(img, polygon({{20, 322}, {40, 300}, {70, 304}, {82, 324}}), rgb(80, 70, 85));
    Rng r(86);
    for (int i = 0; i < 3; ++i) {
        // Gulls are 60 px apart and shifted by at most 20, so these shapes 14 px wide cannot
        // overlap. Each is two strokes that meet at (x, y).
        double x = 110 + i * 60 + r.range(0, 20), y = 70 + r.range(0, 30);
        fill(img, stroke(spline({{x - 7, y - 2}, {x - 3, y - 3}, {x, y}}, false), 1.3), rgb(70, 75, 90));
        fill(img, stroke(spline({{x, y}, {x + 3, y - 3}, {x + 7, y - 2}}, false), 1.3), rgb(70, 75, 90));
    }
    finish(img, 85);
    return img;
}

// A lighthouse: white tower, red bands, a lit lantern.
void lighthouse(Image& img, double x, double base, double h) {
    // Half widths at the foot and at the top of the tower; for h 110 they are 14.3 and 9.35. h
    // counts the tower alone: lantern and roof take the whole to 1.22h, or about 134 px.
    double wb = h * 0.13, wt = h * 0.085;
    fill(img, polygon({{x - wb, base}, {x - wt, base - h}, {x + wt, base - h}, {x + wb, base}}), linear({x - wb, 0}, {x + wb, 0}, rgb(250, 248, 246), rgb(200, 198, 205)));
    for (int k = 0; k < 3; ++k) {
        double y0 = base - h * (0.18 + k * 0.28), y1 = y0 - h * 0.1;
        // The tower's half width at height y, in a straight line from wb at the foot to wt at the
        // top, so the slanting ends of each band lie on the tower's sides. With h 110 the lowest
        // band starts 19.8 px up, where the half width is about 13.4.
        auto half = [&](double y) { return wb + (wt - wb) * (base - y) / h; };
        fill(img, polygon({{x - half(y0), y0}, {x + half(y0), y0}, {x + half(y1), y1}, {x - half(y1), y1}}), rgb(200, 55, 55));
    }
    fill(img, rect(x - wt - 3, base - h - 3, 2 * wt + 6, 3), rgb(60, 60, 70));
    fill(img, rect(x - wt * 0.8, base - h - h * 0.12, wt * 1.6, h * 0.12), rgb(255, 236, 170));
    // After the lit lantern but before its bars and roof, which therefore stay dark against the
    // light.
    glow(img, x, base - h - h * 0.06, h * 0.5, rgb(110, 90, 40), 1.0);
    for (int k = -1; k <= 1; ++k) fill(img, rect(x + k * wt * 0.5 - 0.6, base - h - h * 0.12, 1.2, h * 0.12), rgb(60, 60, 70));
    fill(img, polygon({{x - wt - 2, base - h - h * 0.12}, {x, base - h - h * 0.22}, {x + wt + 2, base - h - h * 0.12}}), rgb(180, 50, 50));
    fill(img, polygon({{x - wt - 2, base - h - h * 0.12}, {x, base - h - h * 0.22}, {x + wt * 0.2, base - h - h * 0.19}, {x - wt, base - h - h * 0.12}}), kSnow, 0.9);
}

// A fishing boat on the water; frozen white when `iced`.
void boat(Image& img, double x, double water, double s, Px hull, bool iced) {
    // When iced is set, the pale colour replaces hull, so the colour the caller passes has no
    // effect.
    Px h = iced ? rgb(225, 238, 248) : hull;
    // water is the line the boat floats on. The hull reaches 2 s below it, and the shadow painted
    // last lies over that lower edge.
    fill(img, polygon({{x - 40 * s, water - 14 * s}, {x + 46 * s, water - 16 * s}, {x + 34 * s, water + 2 * s}, {x - 34 * s, water + 2 * s}}),
         linear({0, water - 16 * s}, {0, water + 2 * s}, scale(h, 1.05), scale(h, 0.8)));
    fill(img, rect(x - 40 * s, water - 15 * s, 86 * s, 3 * s), iced ? rgb(250, 252, 255) : rgb(240, 240, 240));
    fill(img, rect(x - 14 * s, water - 32 * s, 26 * s, 18 * s), iced ? rgb(235, 245, 252) : rgb(240, 240, 235));
    fill(img, rect(x - 10 * s, water - 28 * s, 8 * s, 6 * s), rgb(90, 120, 160));
    fill(img, rect(x + 2 * s, water - 28 * s, 8 * s, 6 * s), rgb(90, 120, 160));
    fill(img, rect(x + 24 * s, water - 52 * s, 2 * s, 38 * s), rgb(90, 90, 100));
    fill(img, stroke({{x + 25 * s, water - 52 * s}, {x - 36 * s, water - 15 * s}}, 0.8 * s), rgb(80, 80, 90), 0.7);
    if (iced) {
        for (int i = 0; i < 7; ++i) {
            double ix = x - 30 * s + i * 10 * s;
            // Seven icicles 10 s apart from bow to stern, with lengths of 6, 9 and 12 s in turn.
            fill(img, polygon({{ix - 2 * s, water + 1 * s}, {ix + 2 * s, water + 1 * s}, {ix, water + (6 + (i % 3) * 3) * s}}), rgb(200, 230, 250));
        }
        glow(img, x, water - 16 * s, 50 * s, rgb(30, 45, 60), 1.0);
    }
    fill(img, ellipse(x, water + 3 * s, 44 * s, 3 * s), rgb(40, 60, 90), 0.35);
}

// 16: the lighthouse on the cape and the harbour below it, its boats white with frost.
Image harbour() {
    Image img(W, H);
    sky(img, rgb(110, 140, 190), rgb(185, 200, 224), rgb(226, 228, 236), 190);
    cloud(img, 40, 60, 170, rgb(245, 246, 252), 0.75, 1601);
    cloud(img, 250, 35, 150, rgb(240, 242, 250), 0.6, 1602);
    ridge(img, 182, 14, rgb(150, 165, 195), 1603, 0.01);
    vgradient(img, 0, 180, W, 170, {{0, rgb(110, 135, 170)}, {0.5, rgb(70, 100, 140)}, {1, rgb(45, 75, 115)}});
    // Serves the ripples first and the gulls near the end, so a different number of ripples would
    // also move the gulls.
    Rng r(1604);
    for (int i = 0; i < 70; ++i) {
        double y = r.range(184, 340), x = r.range(-10, W);
        fill(img, rect(x, y, 6 + (y - 180) * 0.15, 1.2), rgb(220, 232, 245), 0.35);
    }
    // The cape: a rocky headland with snow on top, the lighthouse and its keeper's hut.
    std::vector<Pt> cape{{300, 350}, {312, 300}, {330, 250}, {352, 196}, {380, 176}, {430, 166}, {500, 162}, {500, 350}};
    // Covers the ripples that were scattered over the full width of the sea.
    fill(img, polygon(spline(cape, true, 6)), linear({300, 0}, {500, 0}, rgb(95, 85, 90), rgb(60, 55, 65)));
    // The upper edge goes through the headland's own points at (380, 176), (430, 166) and (500,
    // 162), then returns lower down, which leaves a cap of snow on the rock.
    fill(img, polygon(spline({{350, 200}, {380, 176}, {430, 166}, {500, 162}, {500, 178}, {440, 180}, {392, 190}, {360, 208}}, true, 6)), kSnow);
    for (int i = 0; i < 6; ++i) fill(img, stroke({{318.0 + i * 8, 300.0 - i * 18}, {330.0 + i * 10, 280.0 - i * 16}}, 1.2), rgb(130, 120, 125), 0.6);
    // The foot at y 168 lies within the snow cap, and the tower with its roof reaches up to about
    // y 34.
    lighthouse(img, 432, 168, 110);
    house(img, 462, 172, 30, 18, rgb(235, 232, 226), rgb(60, 90, 130), {1, 1, 1.0}, 1605);
    // The harbour: a concrete quay, bollards, boats tied up along it.
    fill(img, polygon({{0, 282}, {250, 282}, {262, 292}, {262, 304}, {0, 304}}), linear({0, 282}, {0, 304}, rgb(190, 190, 196), rgb(140, 140, 150)));
    fill(img, rect(0, 279, 252, 4), kSnow);
    for (int i = 0; i < 5; ++i) {
        fill(img, round_rect(20 + i * 50, 272, 8, 10, 3), rgb(70, 70, 80));
        fill(img, round_rect(19 + i * 50, 270, 10, 3, 1.5), kSnow);
    }
    // Repaints the area below the quay as darker water, hiding ripples there; the third boat,
    // lying in front of the quay, must therefore come later.
    fill(img, rect(0, 304, 262, 46), linear({0, 304}, {0, 350}, rgb(60, 88, 125), rgb(40, 65, 100)));
    // The two frosted boats lie behind the quay: their hulls end at about y 264 and 268, above the
    // snow on its edge at 279. The green one floats at 330, on the near side.
    boat(img, 70, 262, 0.9, rgb(70, 110, 170), true);
    boat(img, 200, 266, 1.05, rgb(200, 70, 60), true);
    boat(img, 130, 330, 1.2, rgb(60, 130, 110), false);
    for (int i = 0; i < 4; ++i) {
        double x = 180 + i * 40 + r.range(0, 15), y = 70 + r.range(0, 40);
        fill(img, stroke(spline({{x - 6, y - 2}, {x - 3, y - 3}, {x, y}}, false), 1.2), rgb(70, 75, 90));
        fill(img, stroke(spline({{x, y}, {x + 3, y - 3}, {x + 6, y - 2}}, false), 1.2), rgb(70, 75, 90));
    }
    snowfall(img, 40, 1606, 0.7, 0.6);
    finish(img, 1607);
    return img;
}

// 17: the kitchen at night.
Image kitchen() {
    Image img(W, H);
    Room r{60, 30, 440, 250};
    room(img, r, rgb(240, 238, 228), rgb(225, 222, 210), rgb(190, 180, 170), rgb(250, 250, 245));
    for (int y = 130; y < 200; y += 12)
        for (int x = 62; x < 440; x += 12) fill(img, rect(x, y, 11, 11), (x / 12 + y / 12) % 2 ? rgb(200, 225, 230) : rgb(235, 245, 245));
    for (int i = 0; i < 3; ++i) {
        fill(img, rect(70 + i * 70, 40, 66, 80), rgb(210, 180, 140));
        fill(img, stroke({{103.0 + i * 70, 44}, {103.0 + i * 70, 116}}, 1.2), rgb(160, 130, 95));
        fill(img, circle(98 + i * 70, 100, 2), rgb(120, 100, 80));
        fill(img, circle(108 + i * 70, 100, 2), rgb(120, 100, 80));
    }
    window(img, 300, 55, 110, 70, rgb(245, 245, 240), view_night);
    // The worktop covers the lower end of the last row of tiles, which reaches y 201.
    fill(img, rect(60, 200, 380, 10), rgb(200, 200, 205));
    fill(img, rect(60, 210, 380, 40), rgb(210, 180, 140));
    for (int i = 0; i < 5; ++i) fill(img, stroke({{60.0 + i * 76, 212}, {60.0 + i * 76, 248}}, 1.2), rgb(160, 130, 95));
    fill(img, rect(120, 196, 70, 6), rgb(60, 60, 65));
    fill(img, round_rect(130, 170, 46, 28, 4), rgb(200, 70, 60));
    fill(img, rect(125, 168, 56, 5), rgb(170, 55, 50));
    fill(img, circle(153, 164, 4), rgb(60, 50, 50));
    for (int k = 0; k < 3; ++k)
        fill(img, stroke(spline({{145.0 + k * 8, 160}, {140.0 + k * 8, 148}, {150.0 + k * 8, 136}, {144.0 + k * 8, 124}}, false), 3), rgb(255, 255, 255), 0.3);
    // Milk, cocoa and three glasses on the counter.
    fill(img, round_rect(250, 176, 18, 26, 3), rgb(245, 245, 240));
    fill(img, rect(250, 186, 18, 8), rgb(80, 140, 200));
    fill(img, round_rect(275, 186, 22, 16, 3), rgb(120, 75, 50));
    for (int i = 0; i < 3; ++i) {
        // The glass is translucent and the cocoa is filled in after it, leaving a narrow rim of
        // glass at the sides and an empty part at the top.
        fill(img, round_rect(310 + i * 20, 182, 13, 20, 2), rgb(220, 235, 245), 0.7);
        fill(img, rect(311 + i * 20, 190, 11, 11), rgb(150, 95, 65), 0.8);
    }
    // The table stands in front of the cupboards: a surface that widens towards the viewer, its
    // front edge as the next strip, then the dishes.
    fill(img, polygon({{100, 290}, {400, 290}, {440, 330}, {60, 330}}), rgb(180, 140, 95));
    fill(img, rect(60, 330, 380, 8), rgb(140, 105, 70));
    fill(img, ellipse(200, 305, 30, 8), rgb(250, 250, 250));
    fill(img, ellipse(300, 310, 30, 8), rgb(250, 250, 250));
    fill(img, ellipse(200, 304, 18, 4), rgb(240, 200, 120));
    fill(img, rect(245, 0, 10, 8), rgb(90, 90, 95));
    glow(img, 250, 20, 240, rgb(45, 40, 25), 1.0);
    finish(img, 211);
    return img;
}

// 19: the hill above the town, the snowy roofs spread out below.
Image hill_view() {
    Image img(W, H);
    vgradient(img, 0, 0, W, 230, {{0, rgb(95, 140, 210)}, {0.6, rgb(175, 202, 238)}, {1, rgb(232, 238, 248)}});
    glow(img, 400, 60, 160, rgb(80, 75, 50), 1.0);
    fill(img, circle(400, 60, 16), rgb(255, 250, 230));
    cloud(img, 40, 80, 150, rgb(255, 255, 255), 0.75, 281);
    cloud(img, 250, 110, 120, rgb(250, 252, 255), 0.6, 282);
    ridge(img, 210, 50, rgb(170, 185, 215), 283, 0.006, rgb(245, 248, 255), 20);
    // Height, level and colours repeat with periods of 2, 3 and 4, so the same combination returns
    // only after 12 houses. (i % 2) goes straight into mix as 0 or 1 and picks one of the two wall
    // colours.
    for (int i = 0; i < 20; ++i)
        house(img, i * 27 - 10, 252 + (i % 3) * 4, 22, 14 + (i % 4) * 3, mix(rgb(220, 205, 195), rgb(195, 200, 220), (i % 2)),
              i % 3 ? rgb(150, 80, 80) : rgb(80, 100, 140), {1, 1, 0.2}, 284 + uint32_t(i));
    for (int i = 0; i < 3; ++i) building(img, 120 + i * 120, 252, 26, 40 + i * 8, rgb(200, 200, 214), {2, 4, 0.1}, 305 + uint32_t(i));
    // Painted after the houses and blocks, it closes off the town below; the tree and fence then
    // stand on this nearer snow.
    snow_ground(img, 270, kSnow, rgb(212, 218, 236), 286, 5);
    bare_tree(img, 440, 300, 150, rgb(90, 72, 70), 287, 0.8);
    fence(img, 0, 500, 330, 30, rgb(140, 110, 90));
    finish(img, 288);
    return img;
}

// 21 and 22: the town square and its great tree, by day or lit at night.
Image tree_square(bool night) {
    Image img(W, H);
    if (night) {
        sky(img, rgb(8, 10, 40), rgb(25, 30, 80), rgb(60, 55, 100), 250);
        stars(img, 90, 271, 160);
    } else {
        sky(img, rgb(110, 150, 210), rgb(180, 202, 235), rgb(228, 234, 246), 250);
        cloud(img, 30, 60, 160, rgb(255, 255, 255), 0.75, 270);
        cloud(img, 330, 40, 150, rgb(250, 252, 255), 0.7, 271);
    }
    // Shared by all seven buildings, which also get the same sizes and seeds by day and by night,
    // so the two pictures show the same square.
    Windows win{3, 4, night ? 0.6 : 0.1, night ? rgb(40, 45, 75) : rgb(110, 135, 175), rgb(255, 215, 140)};
    for (int i = 0; i < 7; ++i)
        building(img, i * 75 - 20, 250, 70, 90 + (i * 37) % 70, night ? rgb(50, 50, 80) : mix(rgb(200, 185, 175), rgb(175, 185, 205), (i % 3) / 2.0), win,
                 272 + uint32_t(i));
    // Both arms are gradients over the same span; only the colours differ.
    fill(img, rect(0, 248, W, 102), night ? linear({0, 248}, {0, 350}, rgb(130, 125, 165), rgb(210, 205, 225)) : linear({0, 248}, {0, 350}, rgb(225, 230, 242), rgb(246, 248, 252)));
    if (night) glow(img, 250, 200, 230, rgb(60, 45, 15), 1.0);
    // The same place, size and seed for both versions, with night passed as the lights flag: lamps
    // glow after dark and snow lies on the boughs by day.
    christmas_tree(img, 250, 300, 270, 279, night);
    fill(img, ellipse(250, 305, 90, 12), night ? rgb(255, 230, 170) : rgb(190, 196, 216), 0.25);
    for (int i = 0; i < 8; ++i) {
        // The skipped figures would stand at x 216 and 278, right in front of the tree's foot at
        // 250. The others fall on 30, 92, 154, 340, 402 and 464.
        if (i == 3 || i == 4) continue;
        Px c = night ? rgb(30, 25, 50) : (i % 3 == 0 ? rgb(160, 60, 70) : i % 3 == 1 ? rgb(60, 80, 130) : rgb(90, 110, 80));
        passer_by(img, 30 + i * 62, 335 + (i % 2) * 8, 55 + (i % 3) * 6, c, 0.9);
    }
    if (night) snowfall(img, 160, 280, 0.9, 0.8);
    finish(img, night ? 281 : 282);
    return img;
}

// 23: café こもれび from the street: the sign, the door, the windows drawn on in white.
Image cafe_front() {
    Image img(W, H);
    sky(img, rgb(140, 165, 210), rgb(196, 208, 232), rgb(226, 230, 242), 120);
    building(img, -40, 300, 130, 290, rgb(175, 180, 195), {2, 6, 0.1}, 2301);
    building(img, 410, 300, 130, 300, rgb(200, 185, 170), {2, 6, 0.1}, 2302);
    // The café's wooden front.
    fill(img, rect(90, 40, 320, 260), linear({90, 0}, {410, 0}, rgb(150, 100, 65), rgb(115, 75, 50)));
    for (int x = 94; x < 410; x += 10) fill(img, rect(x, 40, 1.2, 260), rgb(100, 65, 42), 0.5);
    fill(img, rect(84, 34, 332, 10), rgb(90, 60, 40));
    fill(img, round_rect(82, 27, 336, 9, 4), kSnow);
    fill(img, round_rect(150, 52, 200, 42, 6), rgb(245, 236, 214));
    // Repeats the sign board's measures from the fill before it; the two must stay equal or the
    // border comes away from the board.
    fill(img, stroke(round_rect(150, 52, 200, 42, 6).contours()[0], 2, true), rgb(110, 75, 50));
    text_centered(img, 250, 56, "こもれび", {20, true, rgb(100, 60, 40)});
    text_centered(img, 250, 81, "COFFEE & COCOA", {7, false, rgb(120, 85, 60)});
    // Awning.
    for (int i = 0; i < 12; ++i)
        fill(img, polygon({{96.0 + i * 26.5, 108}, {122.5 + i * 26.5, 108}, {122.5 + i * 26.5, 126}, {109.25 + i * 26.5, 133}, {96.0 + i * 26.5, 126}}),
             i % 2 ? rgb(60, 120, 90) : rgb(245, 242, 232));
    fill(img, round_rect(93, 102, 314, 8, 4), kSnow);
    // The windows, warm inside, with white drawings on the glass.
    auto pane = [&](double x, double y, double w, double h) {
        // A border 5 px wide all round. The panes at x 110 and 278 are both 112 wide, so they lie
        // mirrored about the middle of the front at 250.
        fill(img, rect(x - 5, y - 5, w + 10, h + 10), rgb(80, 52, 35));
        fill(img, rect(x, y, w, h), linear({0, y}, {0, y + h}, rgb(255, 220, 150), rgb(225, 160, 100)));
        glow(img, x + w / 2, y + h / 2, w * 0.8, rgb(60, 40, 15), 1.0);
        for (int i = 0; i < 2; ++i) fill(img, rect(x + 18 + i * 50, y + 8, 22, 4), rgb(120, 80, 50), 0.5);
        // The darker lower part of the view, taking up the bottom 28 percent of the pane.
        fill(img, rect(x, y + h * 0.72, w, h * 0.28), rgb(150, 100, 65), 0.5);
    };
    pane(110, 150, 112, 110);
    pane(278, 150, 112, 110);
    Px chalk = rgb(252, 252, 255);
    // Left window: a snow rabbit with long ears and red eyes, and snowflakes.
    fill(img, stroke(ellipse(160, 226, 24, 17).contours()[0], 2.2, true), chalk);
    // The head's ellipse overlaps the body's, and the two tilted ears overlap the head, so the
    // separate outlines read as one animal.
    fill(img, stroke(ellipse(183, 208, 13, 11).contours()[0], 2.2, true), chalk);
    fill(img, stroke(ellipse_rot(178, 184, 4.5, 15, -0.2).contours()[0], 2, true), chalk);
    fill(img, stroke(ellipse_rot(190, 186, 4.5, 15, 0.3).contours()[0], 2, true), chalk);
    fill(img, circle(187, 206, 2.5), rgb(220, 40, 50));
    for (auto [x, y, s] : {std::tuple{128.0, 168.0, 9.0}, std::tuple{205.0, 166.0, 7.0}, std::tuple{130.0, 200.0, 6.0}})
        fill(img, flake(x, y, s, 1.4), chalk);
    // Right window: a tree with a star, and a greeting.
    fill(img, stroke({{334, 164}, {358, 206}, {346, 206}, {366, 238}, {302, 238}, {322, 206}, {310, 206}}, 2.2, true), chalk);
    fill(img, stroke(star(334, 160, 8, 3.5, 5).contours()[0], 1.8, true), rgb(255, 230, 120));
    for (auto [x, y] : {std::pair{330.0, 196.0}, std::pair{342.0, 222.0}, std::pair{318.0, 226.0}}) fill(img, circle(x, y, 2.2), chalk);
    text(img, 290, 240, "Merry Christmas", {8, false, chalk});
    // The door with a wreath and a bell.
    fill(img, rect(232, 150, 46, 150), rgb(95, 62, 40));
    fill(img, rect(237, 156, 36, 140), rgb(130, 88, 58));
    fill(img, rect(242, 164, 26, 40), linear({0, 164}, {0, 204}, rgb(255, 220, 150), rgb(230, 170, 110)));
    fill(img, circle(268, 232, 2.5), rgb(220, 190, 100));
    fill(img, stroke(ellipse(255, 184, 14, 14).contours()[0], 5, true), rgb(50, 120, 70));
    // The two triangles share the point (255, 196), which forms the knot of the bow at the
    // wreath's lower edge.
    fill(img, polygon({{255, 196}, {248, 192}, {248, 202}}), rgb(210, 40, 50));
    fill(img, polygon({{255, 196}, {262, 192}, {262, 202}}), rgb(210, 40, 50));
    fill(img, polygon({{250, 142}, {260, 142}, {262, 150}, {248, 150}}), rgb(220, 190, 90));
    // Lamps either side of the door.
    for (double x : {226.0, 284.0}) {
        fill(img, round_rect(x - 4, 150, 8, 12, 2), rgb(255, 230, 170));
        glow(img, x, 156, 26, rgb(100, 80, 30), 1.0);
    }
    // Window boxes, the pavement, a sign-board on its feet.
    for (double x : {106.0, 274.0}) {
        // Each box is 120 wide and starts 4 px left of its pane, so it sticks out by 4 px on both
        // sides.
        fill(img, rect(x, 266, 120, 14), rgb(90, 60, 40));
        for (int i = 0; i < 6; ++i) pine(img, x + 12 + i * 19, 268, 16, kPineGreen, 0.6);
        // Painted after the little pines to bury their feet, which stand at y 268.
        fill(img, round_rect(x - 2, 262, 124, 6, 3), kSnow);
    }
    fill(img, rect(0, 300, W, 50), linear({0, 300}, {0, 350}, rgb(226, 230, 242), rgb(244, 246, 252)));
    fill(img, rect(0, 298, W, 4), rgb(190, 195, 210));
    footprints(img, {60, 346}, {250, 304}, 10, 3.0, rgb(190, 196, 218));
    fill(img, polygon({{420, 340}, {432, 284}, {462, 284}, {474, 340}}), rgb(110, 80, 55));
    fill(img, rect(432, 290, 30, 34), rgb(45, 50, 48));
    text(img, 434, 294, "ココア", {7, false, rgb(250, 240, 220)});
    fill(img, round_rect(430, 280, 34, 5, 2.5), kSnow);
    snowfall(img, 60, 2303, 0.8, 0.6);
    finish(img, 2304);
    return img;
}

// 25: a snowfield before dawn, the ice castle of the blizzard king shining on it.
Image ice_castle() {
    Image img(W, H);
    vgradient(img, 0, 0, W, 230, {{0, rgb(12, 14, 45)}, {0.45, rgb(42, 44, 102)}, {0.78, rgb(120, 100, 160)}, {0.93, rgb(226, 170, 182)}, {1, rgb(248, 212, 200)}});
    stars(img, 120, 2501, 150, 0.8);
    ridge(img, 214, 34, rgb(70, 74, 128), 2502, 0.007, rgb(170, 170, 210), 12);
    const double base = 236;
    glow(img, 250, 170, 170, rgb(30, 60, 90), 1.0);
    // One tower of the castle: the middle x, the full width and the height of the body above base.
    // The spire comes on top of h.
    struct Tower {
        double x, w, h;
    };
    // Two mirrored pairs around x 250, at 80 and 45 px from it, and the keep in the middle. The
    // star at the top is placed with the keep's height of 154 written out, so the two have to
    // change together.
    const Tower towers[] = {{170, 18, 70}, {330, 18, 70}, {205, 24, 104}, {295, 24, 104}, {250, 34, 154}};
    fill(img, rect(160, base - 46, 180, 46), linear({0, base - 46}, {0, base}, rgb(150, 205, 240), rgb(90, 140, 200)));
    // The battlements go 1 px down into the wall so that they join it without a seam.
    for (int i = 0; i < 9; ++i) fill(img, rect(162 + i * 20, base - 54, 12, 9), rgb(160, 212, 244));
    for (const auto& t : towers) {
        double top = base - t.h;
        fill(img, rect(t.x - t.w / 2, top, t.w, t.h), linear({t.x - t.w / 2, 0}, {t.x + t.w / 2, 0}, rgb(200, 240, 255), rgb(90, 145, 205)));
        // The spire is 1.6 times as high as the tower is wide and overhangs by 4 px at each side.
        // On the keep that makes 54.4 px.
        fill(img, polygon({{t.x - t.w / 2 - 4, top}, {t.x, top - t.w * 1.6}, {t.x + t.w / 2 + 4, top}}),
             linear({t.x - t.w, 0}, {t.x + t.w, 0}, rgb(230, 250, 255), rgb(120, 170, 225)));
        fill(img, stroke({{t.x - t.w / 2 + 2, top + 2}, {t.x - t.w / 2 + 2, base - 2}}, 1.2), rgb(240, 252, 255), 0.8);
        fill(img, round_rect(t.x - 3, top + t.h * 0.25, 6, 12, 3), rgb(210, 250, 255));
        glow(img, t.x, top + t.h * 0.25 + 6, 16, rgb(40, 90, 110), 1.0);
    }
    fill(img, round_rect(236, base - 30, 28, 30, 12), rgb(40, 60, 110));
    // 154 is the keep's height and 58 a little more than its spire of 54.4, so the star hangs just
    // above the tip.
    fill(img, star(250, base - 154 - 58, 6, 1.5, 4), rgb(230, 250, 255));
    glow(img, 250, base - 154 - 58, 22, rgb(60, 90, 110), 1.0);
    // The snowfield in blue shadow, lit pink at the far edge.
    std::vector<Pt> field{{0, 232}};
    // A gentle swell with some noise. At x 250 the sine is about -0.96, which puts the snow near y
    // 228 before noise, above the castle's base at 236, so the field covers the foot of the walls.
    for (int x = 0; x <= W; x += 20) field.push_back({double(x), 232 + 4 * std::sin(x * 0.02) + 3 * value_noise(x * 0.04, 0, 2503)});
    field.push_back({W, H});
    field.push_back({0, H});
    fill(img, polygon(field), linear({0, 228}, {0, 350}, rgb(200, 180, 210), rgb(110, 120, 180)));
    for (int i = 0; i < 5; ++i) {
        double y = 262 + i * 18;
        fill(img, stroke(spline({{0, y}, {150, y - 8 + i * 3}, {330, y + 6}, {500, y - 4}}, false), 2), rgb(225, 220, 240), 0.4);
    }
    // Its upper edge, x 236 to 264, is exactly the width of the gate, so the light seems to fall
    // out of it.
    fill(img, polygon({{236, base}, {264, base}, {300, 350}, {200, 350}}), rgb(170, 220, 245), 0.12);
    Rng r(2504);
    for (int i = 0; i < 40; ++i) fill(img, star(r.range(0, W), r.range(245, 345), r.range(1.5, 3.2), 0.5, 4), rgb(230, 245, 255), r.range(0.5, 0.9));
    snowfall(img, 50, 2505, 0.7, 0.5);
    finish(img, 2506);
    return img;
}

// 26: inside the train home at dusk: long seats, straps, the sky going dark in the windows.
Image train() {
    Image img(W, H);
    // A small back wall far from the picture's edges gives the deep view down the carriage. wall
    // and across take their perspective from these four values.
    const Room r{178, 96, 322, 214};
    room(img, r, rgb(150, 140, 120), rgb(205, 200, 180), rgb(120, 110, 105), rgb(232, 230, 218));
    // Depth d (0 near, 9 at the far end) to the share of the way to the back wall.
    auto T = [](double d) { return (1 - 1 / (1 + 0.6 * d)) / (1 - 1 / (1 + 0.6 * 9)); };
    // Turns a place on a side wall into a picture point. Every window, seat, strap and lamp goes
    // through this or through across, so they all share one perspective.
    auto wall = [&](bool right, double d, double v) {  // v: 0 floor, 1 ceiling
        // Equal steps in depth shrink with distance: T(0) is 0, T(1) is already about 0.44, T(3)
        // about 0.76 and T(9) is 1, the back wall.
        double t = T(d);
        double x = right ? W + (r.bx1 - W) * t : r.bx0 * t;
        // Ceiling and floor at this depth, between which v is measured from the floor up. At depth
        // 1 the left wall is at x 79, with the ceiling at 42.7 and the floor at 289.6, so v 0.44
        // lies near y 181.
        double top = r.by0 * t, bot = H + (r.by1 - H) * t;
        return Pt{x, bot + (top - bot) * v};
    };
    auto across = [&](double d, double u, double v) {  // u: 0 left wall .. 1 right wall
        // Both points have the same depth and height, and so the same y, and the blend between
        // them moves straight across the carriage.
        Pt a = wall(false, d, v), b = wall(true, d, v);
        return lerp(a, b, u);
    };
    // One evening sky for the whole picture. Each window cuts its own piece out at the same
    // coordinates, so the horizon runs on from pane to pane.
    Image dusk(W, H);
    vgradient(dusk, 0, 0, W, H, {{0, rgb(50, 50, 110)}, {0.35, rgb(150, 100, 150)}, {0.6, rgb(240, 150, 120)}, {0.75, rgb(120, 80, 100)}, {1, rgb(40, 30, 50)}});
    Rng lights(2601);
    for (int i = 0; i < 260; ++i) {
        double x = lights.range(0, W), y = lights.range(H * 0.66, H * 0.95);
        fill(dusk, circle(x, y, lights.range(0.6, 1.6)), lights.chance(0.7) ? rgb(255, 220, 150) : rgb(200, 220, 255));
    }
    for (bool right : {false, true}) {
        for (int k = 0; k < 5; ++k) {
            // Windows 1.3 deep with gaps of 0.4 between them. The last one goes from 7.1 to 8.4,
            // which keeps it clear of the back wall at 9.
            double d0 = 0.3 + k * 1.7, d1 = d0 + 1.3;
            // The order is lower near, lower far, upper far, upper near. The strip filled after
            // the view depends on it: it takes the lower edge and goes 18 percent of the way up.
            std::vector<Pt> win{wall(right, d0, 0.44), wall(right, d1, 0.44), wall(right, d1, 0.8), wall(right, d0, 0.8)};
            // The frame gets thinner with depth, from about 5.6 px on the nearest window to 1.7 on
            // the last. It is stroked before the view, which then covers its inner part.
            fill(img, stroke(win, 5 * (1 - T(d0)) + 1.5, true), rgb(160, 160, 165));
            paste_through(img, dusk, polygon(win));
            fill(img, polygon({win[0], win[1], lerp(win[1], win[2], 0.18), lerp(win[0], win[3], 0.18)}), rgb(90, 90, 100), 0.6);
        }
        // The long seat: back on the wall, cushion out into the aisle.
        double u = right ? 0.84 : 0.16;
        Pt nb = wall(right, 0, 0.16), fb = wall(right, 9, 0.16);
        Pt nf = across(0, u, 0.0), ff = across(9, u, 0.0);
        // Lifts the front edge from the floor by as much as the seat's height at the wall, at the
        // same depth: 56 px near and about 19 px far. That keeps the cushion level from back to
        // front.
        Pt nf_up = {nf.x, nf.y - (wall(right, 0, 0).y - nb.y)}, ff_up = {ff.x, ff.y - (wall(right, 9, 0).y - fb.y)};
        fill(img, polygon({wall(right, 0, 0.16), wall(right, 0, 0.4), wall(right, 9, 0.4), wall(right, 9, 0.16)}), linear({0, 120}, {0, 350}, rgb(70, 110, 100), rgb(50, 85, 78)));
        fill(img, polygon({nb, fb, ff_up, nf_up}), rgb(80, 125, 112));
        fill(img, polygon({nf_up, ff_up, ff, nf}), rgb(45, 70, 66));
        fill(img, stroke({nf_up, ff_up}, 1.5), rgb(110, 150, 138), 0.8);
        // Straps on a rail above the seat.
        double ur = right ? 0.74 : 0.26;
        fill(img, stroke({across(0, ur, 0.96), across(9, ur, 0.96)}, 2), rgb(170, 170, 175));
        for (int k = 0; k < 9; ++k) {
            double d = 0.6 + k * 1.0;
            Pt top = across(d, ur, 0.96);
            // The size of a strap at its depth. The factor 0.85 leaves 0.15 even at the far wall,
            // so the last straps do not vanish: the first is about 25 px long, the last about 5.
            double sc = 1 - T(d) * 0.85;
            Pt bot{top.x, top.y + 34 * sc};
            fill(img, stroke({top, bot}, 3 * sc + 0.5), rgb(240, 240, 235));
            // The centre is one radius below the strap's end, so the ring hangs with its top
            // exactly on it.
            fill(img, stroke(ellipse(bot.x, bot.y + 6 * sc, 6 * sc, 6 * sc).contours()[0], 2.2 * sc + 0.4, true), rgb(245, 245, 240));
        }
    }
    // Lights along the ceiling.
    for (int k = 0; k < 6; ++k) {
        double d0 = 0.2 + k * 1.5, d1 = d0 + 0.9;
        // The lamps lie on the ceiling (v 1) between shares 0.44 and 0.56, narrow and centred over
        // the aisle.
        fill(img, polygon({across(d0, 0.44, 1), across(d0, 0.56, 1), across(d1, 0.56, 1), across(d1, 0.44, 1)}), rgb(255, 250, 230));
        Pt c = across(d0 + 0.4, 0.5, 1);
        glow(img, c.x, c.y + 6, 90 * (1 - T(d0) * 0.8), rgb(40, 38, 25), 1.0);
    }
    // The door to the next car at the far end.
    fill(img, rect(226, 114, 48, 100), rgb(175, 170, 160));
    fill(img, rect(236, 126, 28, 36), linear({0, 126}, {0, 162}, rgb(150, 100, 140), rgb(230, 140, 120)));
    fill(img, rect(249, 114, 2, 100), rgb(120, 115, 110));
    // Evening light from the windows on the floor.
    fill(img, polygon({across(0, 0.0, 0), across(0, 0.3, 0), across(4, 0.3, 0), across(4, 0.0, 0)}), rgb(255, 170, 120), 0.12);
    fill(img, polygon({across(0, 0.7, 0), across(0, 1.0, 0), across(4, 1.0, 0), across(4, 0.7, 0)}), rgb(255, 170, 120), 0.12);
    finish(img, 2602);
    return img;
}

// 27: a white dream world: soft light, a far horizon, two children making a snow rabbit.
Image dream_world() {
    Image img(W, H);
    vgradient(img, 0, 0, W, H, {{0, rgb(226, 232, 248)}, {0.45, rgb(246, 244, 250)}, {0.62, rgb(250, 244, 242)}, {1, rgb(232, 234, 246)}});
    for (int i = 0; i < 5; ++i) {
        double x = 60 + i * 95;
        fill(img, polygon({{x - 10, 0}, {x + 30, 0}, {x + 80, 350}, {x - 10, 350}}), rgb(255, 250, 235), 0.12);
    }
    Rng r(2701);
    const Px pastel[] = {rgb(250, 215, 225), rgb(210, 225, 250), rgb(250, 236, 200), rgb(220, 245, 235)};
    for (int i = 0; i < 14; ++i) {
        double x = r.range(0, W), y = r.range(20, 200), rad = r.range(14, 40);
        // The outer colour equals the background's own at 0.45 of its height, so the discs melt
        // away at the rim instead of showing an edge.
        fill(img, circle(x, y, rad), radial({x, y}, rad, pastel[i % 4], rgb(246, 244, 250)), 0.6);
    }
    std::vector<Pt> hill{{0, 236}, {120, 226}, {250, 232}, {380, 224}, {500, 232}};
    // The curve is copied out before the corners are added for filling. The stroke below builds it
    // again from hill alone, so the line follows the ridge and not the picture's edges.
    auto top = spline(hill, false);
    top.push_back({W, H});
    top.push_back({0, H});
    fill(img, polygon(top), linear({0, 224}, {0, 350}, rgb(240, 242, 250), rgb(222, 226, 242)));
    fill(img, stroke(spline(hill, false), 1.2), rgb(215, 220, 240), 0.8);
    // Far away, two small children and their snow rabbit.
    passer_by(img, 232, 246, 30, rgb(150, 165, 200), 0.55);
    passer_by(img, 270, 248, 24, rgb(200, 160, 180), 0.55);
    fill(img, ellipse(252, 245, 7, 4.5), rgb(252, 252, 255));
    fill(img, stroke(ellipse(252, 245, 7, 4.5).contours()[0], 0.8, true), rgb(190, 195, 215));
    fill(img, ellipse(249, 238, 1.3, 4), rgb(90, 140, 90));
    fill(img, ellipse(254, 238, 1.3, 4), rgb(90, 140, 90));
    fill(img, circle(255, 244, 0.9), rgb(220, 40, 50));
    fill(img, ellipse(252, 250, 40, 3), rgb(205, 210, 230), 0.5);
    for (int i = 0; i < 26; ++i) {
        double x = r.range(0, W), y = r.range(0, H), s = r.range(4, 14);
        // Line width is an eighth of the flake's size but never under 0.8. Flakes smaller than 6.4
        // get the minimum; one of 14 gets 1.75.
        fill(img, flake(x, y, s, std::max(0.8, s / 8)), rgb(175, 190, 225), r.range(0.25, 0.6));
    }
    for (int i = 0; i < 30; ++i) fill(img, star(r.range(0, W), r.range(0, 230), r.range(2, 4), 0.6, 4), rgb(240, 210, 140), r.range(0.3, 0.7));
    finish(img, 2702);
    return img;
}

// Pan 0: a wide view across the town's snowy roofs.
Image pan_town() {
    // 900 px wide, so widths here are written out instead of using W, which belongs to the
    // backgrounds.
    Image img(900, 350);
    vgradient(img, 0, 0, 900, 250, {{0, rgb(110, 150, 210)}, {1, rgb(225, 232, 246)}});
    cloud(img, 60, 60, 200, rgb(255, 255, 255), 0.8, 301);
    cloud(img, 420, 45, 230, rgb(250, 252, 255), 0.75, 302);
    cloud(img, 720, 70, 170, rgb(255, 255, 255), 0.8, 303);
    ridge(img, 190, 70, rgb(160, 175, 210), 304, 0.004, rgb(240, 244, 252), 25);
    for (int i = 0; i < 32; ++i)
        house(img, i * 29 - 10, 232 + (i % 3) * 3, 24, 18 + (i % 4) * 4, mix(rgb(210, 190, 180), rgb(180, 190, 210), (i % 3) / 2.0),
              i % 2 ? rgb(150, 70, 60) : rgb(80, 100, 130), {1, 1, 0.2}, 305 + uint32_t(i));
    // Buries the foot of the far row before the nearer row is painted on y 320.
    snow_ground(img, 240, kSnow, rgb(210, 216, 234), 306, 4);
    for (int i = 0; i < 9; ++i) {
        // Houses are set every 100 px, each followed by a pine 88 px further on, so the row runs
        // past the right edge of the picture.
        double x = 40 + i * 100;
        house(img, x, 320, 70, 50, mix(rgb(230, 200, 170), rgb(190, 200, 220), (i % 2)), i % 3 ? rgb(160, 60, 50) : rgb(60, 90, 130), {2, 1, 0.3}, 320 + uint32_t(i));
        pine(img, x + 88, 330, 70, kPineGreen);
    }
    snowfall(img, 380, 307, 1.0, 0.85);
    finish(img, 308);
    return img;
}

// Pan 1: the winter sea, a long way along the shore to the lighthouse on the cape.
Image pan_sea() {
    Image img(900, 350);
    // Reads the width of 900 from img, so waves, beach and glints extend over the whole pan
    // without further arguments.
    winter_sea(img, 560, 311);
    fill(img, polygon({{120, 304}, {150, 252}, {190, 246}, {230, 286}, {240, 306}}), rgb(70, 65, 80));
    fill(img, polygon({{150, 252}, {190, 246}, {196, 256}, {156, 258}}), rgb(236, 236, 244));
    std::vector<Pt> cape{{760, 300}, {790, 230}, {830, 205}, {900, 200}, {900, 300}};
    fill(img, polygon(spline(cape, true, 6)), linear({760, 0}, {900, 0}, rgb(90, 82, 92), rgb(60, 55, 66)));
    fill(img, polygon(spline({{800, 222}, {830, 205}, {900, 200}, {900, 210}, {836, 214}}, true, 6)), kSnow);
    lighthouse(img, 850, 206, 70);
    finish(img, 315);
    return img;
}

// Pan 2: the great tree by day, from its foot up to the star against the sky.
Image pan_tree() {
    // Twice the height of a background and the same width. winter_sea and the scenes built on H do
    // not fit this format, so the sky and ground are laid out here with numbers of their own.
    Image img(500, 700);
    vgradient(img, 0, 0, 500, 700, {{0, rgb(60, 110, 195)}, {0.55, rgb(140, 180, 232)}, {1, rgb(222, 230, 246)}});
    cloud(img, 20, 120, 200, rgb(255, 255, 255), 0.8, 321);
    cloud(img, 310, 60, 180, rgb(250, 252, 255), 0.75, 322);
    cloud(img, 330, 330, 150, rgb(255, 255, 255), 0.6, 323);
    Windows dayw{3, 5, 0.1, rgb(110, 135, 175), rgb(255, 215, 140)};
    building(img, -20, 640, 120, 260, rgb(200, 185, 175), dayw, 324);
    building(img, 400, 640, 120, 300, rgb(180, 190, 208), dayw, 325);
    fill(img, rect(0, 630, 500, 70), linear({0, 630}, {0, 700}, rgb(225, 230, 242), rgb(246, 248, 252)));
    // At this size the ball limits of christmas_tree apply: 90 balls of radius 6. The star is
    // centred at about y 176, well below the top of the picture.
    christmas_tree(img, 250, 680, 520, 326, false);
    // Garlands wound round the tree.
    for (int k = 0; k < 4; ++k) {
        // Repeats the tier formulas of christmas_tree with its arguments 680 and 520, so each
        // garland sits on its own tier. For k 0 the tier's lower edge is y 628, and the garland
        // reaches about 116 px to the left, 62 percent of the tier's half width. Change one and
        // the other must follow.
        double yb = 680 - 520 * (0.1 + k * 0.19), half = 520 * (0.36 - k * 0.075) * 0.62;
        fill(img, stroke(spline({{250 - half, yb - 70}, {250, yb - 46}, {250 + half * 0.8, yb - 80}}, false), 3.5), rgb(250, 210, 80), 0.9);
    }
    for (int i = 0; i < 6; ++i) {
        Px c = i % 3 == 0 ? rgb(160, 60, 70) : i % 3 == 1 ? rgb(60, 80, 130) : rgb(90, 110, 80);
        // The figures stand on y 690, in front of the tree's base at 680, and are painted after
        // it.
        passer_by(img, 40 + i * 85, 690, 60, c, 0.9);
    }
    finish(img, 327);
    return img;
}

}  // namespace

// Paints the chosen picture anew on every call; nothing is kept between calls. Some numbers share
// a function and differ only in its flag: 0 and 28, 4 and 18, 7 and 24, 9 and 10, 21 and 22. An
// edit to one of those functions can therefore change two pictures.
Image background(int k) {
    switch (k) {
        case 0: return window_view(false);
        case 1: return classroom();
        case 3: return school_gate();
        case 4: return shopping_street(false);
        case 5: return cafe();
        case 6: return ayuki_house();
        case 7: return park(false);
        case 8: return living_room();
        case 9: return bedroom(false);
        case 10: return bedroom(true);
        case 11: return riverside();
        case 12: return shrine();
        case 13: return shared::white_forest();
        case 14: return station();
        case 15: return sea();
        case 16: return harbour();
        case 17: return kitchen();
        case 18: return shopping_street(true);
        case 19: return hill_view();
        case 21: return tree_square(false);
        case 22: return tree_square(true);
        case 23: return cafe_front();
        case 24: return park(true);
        case 25: return ice_castle();
        case 26: return train();
        case 27: return dream_world();
        case 28: return window_view(true);
        default: break;
    }
    // Any number without a case ends up here, 2 and 20 included, as well as negative ones, so a
    // caller gets an exception naming the number and never an empty picture.
    throw std::invalid_argument("no such background: " + std::to_string(k));
}

// Has its own numbering, apart from that of background: 0 here is the town and not the window. The
// pictures differ in size, 900 by 350 for the first two and 500 by 700 for the tree, so callers
// should read the size from the image.
Image pan(int k) {
    switch (k) {
        case 0: return pan_town();
        case 1: return pan_sea();
        case 2: return pan_tree();
        default: break;
    }
    throw std::invalid_argument("no such pan picture: " + std::to_string(k));
}

}  // namespace art::story
