// Scenery pieces.
#include "art/kit.h"

#include <algorithm>
#include <cmath>

namespace art::kit {

namespace {
constexpr double kPi = 3.14159265358979323846;
}

void sky(Image& img, Px top, Px mid, Px bottom, int h) {
    // The stops are fractions of h, not of the image: with h = 200 the middle colour sits at row
    // 110. Rows from h down are left as they were.
    vgradient(img, 0, 0, img.w, h, {{0, top}, {0.55, mid}, {1, bottom}});
}

void stars(Image& img, int count, uint32_t seed, int max_y, double bright) {
    Rng r(seed);
    for (int i = 0; i < count; ++i) {
        double x = r.range(0, img.w), y = r.range(0, max_y);
        // Stars fade towards the horizon: the factor falls from 1 at the top to 0.4 at max_y, and
        // is 0.7 halfway. The max() keeps a max_y of 0 from dividing by zero.
        double b = r.range(0.3, 1.0) * bright * (1.0 - 0.6 * y / std::max(1, max_y));
        Px c = mix(rgb(255, 255, 255), r.chance(0.3) ? rgb(255, 230, 180) : rgb(190, 210, 255), 0.3);
        // About one star in fourteen becomes a four-pointed sparkle with a halo. Only the plain
        // stars draw a radius, so changing this chance also shifts the positions of the stars that
        // follow.
        if (r.chance(0.07)) {
            glow(img, x, y, 6, scale(c, 0.5 * b), 1.0);
            fill(img, star(x, y, 3.5, 0.8, 4), c, b);
        } else {
            fill(img, circle(x, y, r.range(0.5, 1.1)), c, b);
        }
    }
}

void moon(Image& img, double x, double y, double r, Px c) {
    // The halo adds light, so it goes under the disc, which then covers its bright centre.
    glow(img, x, y, r * 4, scale(c, 0.25), 1.0);
    // The gradient's centre lies 0.42 r up and left of the middle, so the far rim is 1.42 r away
    // from it and just reaches the darker end of the ramp at 1.4 r.
    fill(img, circle(x, y, r), radial({x - r * 0.3, y - r * 0.3}, r * 1.4, c, mix(c, rgb(200, 200, 190), 0.5)));
    fill(img, circle(x + r * 0.3, y + r * 0.1, r * 0.22), mix(c, rgb(200, 200, 180), 0.4), 0.5);
    fill(img, circle(x - r * 0.25, y + r * 0.35, r * 0.14), mix(c, rgb(200, 200, 180), 0.4), 0.45);
}

void cloud(Image& img, double x, double y, double w, Px c, double opacity, uint32_t seed) {
    Rng r(seed);
    // A width of 90 gives 8 puffs. There are at least five for any width from zero up, so n - 1
    // below is not zero.
    int n = 5 + int(w / 30);
    std::vector<Pt> centres;
    std::vector<double> radii;
    for (int i = 0; i < n; ++i) {
        double t = double(i) / (n - 1);
        // The sine swells the middle: puffs are 0.1 w at the ends and 0.19 w at the centre, before
        // a random change of up to a fifth either way.
        double rr = w * (0.1 + 0.09 * std::sin(t * kPi)) * r.range(0.8, 1.2);
        centres.push_back({x + w * t, y - rr * 0.35 * std::sin(t * kPi)});
        radii.push_back(rr);
    }
    // Soft rim, then the body, then a lit top: reads as a fluffy cloud.
    for (int pass = 0; pass < 3; ++pass) {
        // All puffs of a pass go into one path and are filled once. Filled one by one, the
        // translucent ellipses would darken wherever they overlap.
        Path p;
        // The passes share centres and radii: first 1.25 times the size and faint, then full size,
        // then 0.7 times the size, raised by a quarter radius and mixed towards white.
        double grow = pass == 0 ? 1.25 : pass == 1 ? 1.0 : 0.7;
        double lift = pass == 2 ? -0.25 : 0.0;
        for (size_t i = 0; i < centres.size(); ++i)
            p.add(ellipse(centres[i].x, centres[i].y + radii[i] * lift, radii[i] * 1.3 * grow, radii[i] * 0.75 * grow));
        Px col = pass == 2 ? mix(c, rgb(255, 255, 255), 0.6) : c;
        double op = pass == 0 ? 0.35 : pass == 1 ? 0.85 : 0.5;
        fill(img, p, linear({0, y - w * 0.2}, {0, y + w * 0.12}, col, mix(col, rgb(170, 180, 205), pass == 2 ? 0.1 : 0.35)),
             opacity * op);
    }
}

void snowfall(Image& img, int count, uint32_t seed, double size, double opacity) {
    Rng r(seed);
    for (int i = 0; i < count; ++i) {
        double x = r.range(0, img.w), y = r.range(0, img.h);
        double s = r.range(0.6, 2.2) * size;
        double a = r.range(0.45, 1.0) * opacity;
        // A wider circle at a quarter of the opacity goes under each flake to soften its edge.
        fill(img, circle(x, y, s * 1.6), rgb(255, 255, 255), a * 0.25);
        fill(img, circle(x, y, s), rgb(255, 255, 255), a);
    }
}

void ridge(Image& img, double y, double amp, Px c, uint32_t seed, double freq, Px cap_c, double cap) {
    std::vector<Pt> top;
    // Samples start left of the image and run past its right side, so the polygon's slanting
    // closing edges stay out of sight.
    for (int x = -4; x <= img.w + 4; x += 4) {
        double n = fbm(x * freq, 0.5, seed, 4);
        // The noise lies in 0..1 and is subtracted, so the crest stays between y - amp and y. The
        // freq value sets how quickly it varies along x.
        top.push_back({double(x), y - amp * n});
    }
    std::vector<Pt> poly = top;
    poly.push_back({double(img.w + 4), double(img.h + 2)});
    poly.push_back({-4.0, double(img.h + 2)});
    fill(img, polygon(poly), c);
    if (cap > 0) {
        // The cap is a band: along the crest from left to right, then back again, lowered by 0.4
        // to 1.0 times cap, with noise making its lower edge ragged.
        std::vector<Pt> capp = top;
        for (auto it = top.rbegin(); it != top.rend(); ++it)
            capp.push_back({it->x, it->y + cap * (0.4 + 0.6 * fbm(it->x * 0.05, 3.0, seed + 9, 2))});
        Path pc = polygon(capp);
        // The band is rasterized here instead of being filled directly, because its coverage has
        // to be thinned pixel by pixel first.
        Coverage cov = rasterize(pc, img.w, img.h);
        // Snow only on the higher parts of the ridge.
        for (int yy = 0; yy < cov.h; ++yy)
            for (int xx = 0; xx < cov.w; ++xx) {
                float& a = cov.a[size_t(yy) * size_t(cov.w) + size_t(xx)];
                // Depth below the highest possible crest; the coverage box has its own origin,
                // hence y0. With amp = 80 the snow is full down to a depth of 12 and gone from 72
                // on.
                double hy = (cov.y0 + yy) - (y - amp);
                a *= float(std::clamp(1.2 - hy / (amp * 0.75), 0.0, 1.0));
            }
        fill(img, cov, cap_c);
    }
}

void snow_ground(Image& img, double y, Px light, Px shade, uint32_t seed, double wave) {
    std::vector<Pt> poly;
    // Noise is recentred from 0..1 to -1..1, so the edge swings by up to wave on either side of y,
    // over cells of about 67 pixels.
    for (int x = -4; x <= img.w + 4; x += 6) poly.push_back({double(x), y + wave * (value_noise(x * 0.015, 1.3, seed) - 0.5) * 2});
    poly.push_back({double(img.w + 4), double(img.h + 2)});
    poly.push_back({-4.0, double(img.h + 2)});
    fill(img, polygon(poly), linear({0, y - wave}, {0, double(img.h)}, light, shade));
    // Soft drifts.
    Rng r(seed);
    for (int i = 0; i < 6; ++i) {
        double cx = r.range(0, img.w), cy = r.range(y + 10, img.h), rx = r.range(40, 120);
        fill(img, ellipse(cx, cy, rx, rx * 0.12), mix(shade, rgb(150, 160, 200), 0.3), 0.25);
    }
}

void building(Image& img, double x, double base, double w, double h, Px wall, const Windows& win, uint32_t seed,
              bool snow_roof) {
    fill(img, rect(x, base - h, w, h), linear({x, 0}, {x + w, 0}, scale(wall, 1.08), scale(wall, 0.85)));
    Rng r(seed);
    double mx = w * 0.12, my = h * 0.08;
    // Windows sit in a grid inside margins of 12% and 8%. A wall 100 wide with 4 columns has cells
    // of 19 and windows 12.16 wide, each 18% into its cell.
    double cw = (w - 2 * mx) / win.cols, ch = (h - 2 * my) / win.rows;
    for (int j = 0; j < win.rows; ++j)
        for (int i = 0; i < win.cols; ++i) {
            double wx = x + mx + i * cw + cw * 0.18, wy = base - h + my + j * ch + ch * 0.18;
            double ww = cw * 0.64, wh = ch * 0.6;
            // Every window takes exactly one draw, lit or not. Raising win.lit therefore lights
            // more windows while those already lit stay lit.
            bool lit = r.chance(win.lit);
            fill(img, rect(wx, wy, ww, wh), lit ? win.light : win.glass);
            // The glow spills onto the wall around the window. Windows painted later cover
            // whatever light falls on them.
            if (lit) glow(img, wx + ww / 2, wy + wh / 2, std::max(ww, wh) * 1.4, scale(win.light, 0.18), 1.0);
            fill(img, rect(wx, wy + wh - 1.5, ww, 1.5), scale(wall, 0.7), 0.8);
        }
    fill(img, rect(x - 2, base - h - 3, w + 4, 4), scale(wall, 0.75));
    // The snow covers the upper three pixels of the ledge and leaves its last row showing.
    if (snow_roof) fill(img, round_rect(x - 3, base - h - 6, w + 6, 6, 3), rgb(240, 244, 252));
}

void house(Image& img, double x, double base, double w, double h, Px wall, Px roof, const Windows& win, uint32_t seed) {
    fill(img, rect(x, base - h, w, h), linear({x, 0}, {x + w, 0}, scale(wall, 1.05), scale(wall, 0.88)));
    // The roof adds 0.55 h above the walls, so the house is 1.55 h tall, and its eaves overhang by
    // a tenth of the width on each side.
    double rh = h * 0.55;
    fill(img, polygon({{x - w * 0.1, base - h}, {x + w / 2, base - h - rh}, {x + w * 1.1, base - h}}), roof);
    // Snow on the left slope, 6 pixels thick at the ridge and 1 at the eaves. The right slope
    // below gets the same shape in a darker shade, as if lit from the left.
    fill(img, polygon({{x - w * 0.1, base - h}, {x + w / 2, base - h - rh}, {x + w * 0.5, base - h - rh + 6}, {x - w * 0.02, base - h + 1}}),
         rgb(242, 246, 252));
    fill(img, polygon({{x + w * 0.5, base - h - rh}, {x + w * 1.1, base - h}, {x + w * 1.02, base - h + 1}, {x + w * 0.5, base - h - rh + 6}}),
         rgb(215, 222, 240));
    Rng r(seed);
    for (int i = 0; i < win.cols; ++i) {
        // Only one row of windows is drawn, and win.rows is not read. Two columns centre at 0.325
        // w and 0.675 w. From four columns on, the windows, each 0.18 w wide, begin to overlap.
        double wx = x + w * (0.15 + 0.7 * (i + 0.5) / win.cols) - w * 0.09, wy = base - h * 0.72;
        bool lit = r.chance(win.lit);
        fill(img, rect(wx, wy, w * 0.18, h * 0.3), lit ? win.light : win.glass);
        if (lit) glow(img, wx + w * 0.09, wy + h * 0.15, w * 0.35, scale(win.light, 0.2), 1.0);
        fill(img, rect(wx + w * 0.085, wy, 1.2, h * 0.3), scale(wall, 0.6));
    }
}

void pine(Image& img, double x, double base, double h, Px c, double snow) {
    fill(img, rect(x - h * 0.03, base - h * 0.15, h * 0.06, h * 0.15), scale(mix(rgb(80, 55, 40), c, 0.4), 0.8));
    // Four tiers from the bottom up, each narrower and painted over the tip of the one below: the
    // first ends at 0.5 h, the second starts at 0.32 h. The last tip comes out at 1.1 h.
    for (int k = 0; k < 4; ++k) {
        double t0 = 0.12 + k * 0.2, wid = h * (0.34 - k * 0.065);
        double yb = base - h * t0, yt = yb - h * 0.38;
        fill(img, polygon({{x - wid, yb}, {x, yt}, {x + wid, yb}}), linear({x - wid, 0}, {x + wid, 0}, scale(c, 1.15), scale(c, 0.8)));
        if (snow > 0)
            fill(img, polygon({{x - wid * 0.95, yb - 1}, {x - wid * 0.45, yb - h * 0.08}, {x, yb - h * 0.04}, {x + wid * 0.5, yb - h * 0.09}, {x + wid * 0.95, yb - 1},
                               {x + wid * 0.5, yb + 1.5}, {x - wid * 0.5, yb + 1.5}}),
                 rgb(238, 242, 252), snow);
    }
    if (snow > 0) fill(img, polygon({{x - h * 0.05, base - h * 0.86}, {x, base - h * 0.98}, {x + h * 0.05, base - h * 0.86}}), rgb(240, 244, 252), snow);
}

namespace {
// Draws one limb, then calls itself for two or three thinner ones until depth reaches 0. The
// generator is passed by reference, so the whole tree uses one stream of numbers. Angles are in
// radians, counter-clockwise from the right; the sine is subtracted because y grows downwards.
void branch(Image& img, Pt a, double ang, double len, double wid, int depth, Rng& r, Px c, double snow) {
    Pt b{a.x + std::cos(ang) * len, a.y - std::sin(ang) * len};
    fill(img, taper({a, lerp(a, b, 0.5) + Pt{r.range(-2, 2), r.range(-2, 2)}, b}, wid, wid * 0.6), c);
    // The snow strip is shifted up by part of the limb's width to lie on its upper side. Twigs of
    // 1.5 pixels or less get none.
    if (snow > 0 && wid > 1.5) fill(img, taper({a + Pt{0, -wid * 0.4}, b + Pt{0, -wid * 0.3}}, wid * 0.5, wid * 0.3), rgb(240, 244, 252), snow);
    if (depth == 0) return;
    int n = 2 + (r.chance(0.4) ? 1 : 0);
    for (int i = 0; i < n; ++i)
        branch(img, lerp(a, b, r.range(0.55, 1.0)), ang + r.range(-0.7, 0.7), len * r.range(0.55, 0.75), wid * 0.62, depth - 1, r, c, snow);
}
}  // namespace

void bare_tree(Image& img, double x, double base, double h, Px c, uint32_t seed, double snow) {
    Rng r(seed);
    // Depth 4 means five generations, 31 to 121 limbs in all. For h = 100 the widths run 6, 3.72,
    // 2.31, 1.43, so snow stops after the third generation.
    branch(img, {x, base}, kPi / 2 + r.range(-0.05, 0.05), h * 0.45, h * 0.06, 4, r, c, snow);
}

void lamp_post(Image& img, double x, double base, double h, bool lit, Px pole) {
    // Here h is the height of the pole alone; the lantern and its cap rise another 18 pixels above
    // it.
    fill(img, rect(x - 1.8, base - h, 3.6, h), pole);
    fill(img, rect(x - 4, base - 4, 8, 4), pole);
    fill(img, round_rect(x - 6, base - h - 12, 12, 14, 3), pole);
    Px bulb = lit ? rgb(255, 236, 170) : rgb(150, 160, 180);
    fill(img, rect(x - 4, base - h - 9, 8, 9), bulb);
    fill(img, polygon({{x - 8, base - h - 12}, {x, base - h - 18}, {x + 8, base - h - 12}}), pole);
    if (lit) {
        glow(img, x, base - h - 5, 34, rgb(120, 95, 40), 1.0);
        // A faint cone of light, 10 pixels wide at the lantern and 60 at the ground.
        fill(img, polygon({{x - 5, base - h}, {x + 5, base - h}, {x + 30, base}, {x - 30, base}}), rgb(255, 230, 160), 0.08);
    }
}

void fence(Image& img, double x0, double x1, double base, double h, Px c) {
    fill(img, rect(x0, base - h * 0.75, x1 - x0, 3), c);
    fill(img, rect(x0, base - h * 0.35, x1 - x0, 3), c);
    // Positions come from the index, not from a running sum. The last picket may stand past x1:
    // from 0 to 100 there are eight, the last covering 98 to 103.
    for (int i = 0; x0 + 14.0 * i <= x1; ++i) {
        const double x = x0 + 14.0 * i;
        fill(img, polygon({{x, base}, {x, base - h}, {x + 2.5, base - h - 3}, {x + 5, base - h}, {x + 5, base}}), scale(c, 1.1));
        fill(img, round_rect(x - 1, base - h - 4, 7, 3, 1.5), rgb(240, 244, 252), 0.9);
    }
}

void bench(Image& img, double x, double base, double w, Px c, bool snowy) {
    Px dark = scale(c, 0.7);
    fill(img, rect(x + 4, base - 16, 3, 16), rgb(60, 60, 70));
    fill(img, rect(x + w - 7, base - 16, 3, 16), rgb(60, 60, 70));
    fill(img, rect(x, base - 18, w, 4), c);
    fill(img, rect(x, base - 30, w, 3.5), c);
    fill(img, rect(x, base - 24, w, 3.5), dark);
    // The posts follow the back rails, so they pass in front of them.
    fill(img, rect(x + 4, base - 32, 3, 14), rgb(60, 60, 70));
    fill(img, rect(x + w - 7, base - 32, 3, 14), rgb(60, 60, 70));
    if (snowy) {
        fill(img, round_rect(x - 1, base - 21, w + 2, 4, 2), rgb(242, 246, 252));
        fill(img, round_rect(x - 1, base - 33, w + 2, 3, 1.5), rgb(242, 246, 252));
    }
}

void light_string(Image& img, Pt a, Pt b, double sag, int bulbs, uint32_t seed, double glow_r) {
    // This is the curve's control point, not a point on it: the wire hangs only half as far, so a
    // sag of 40 drops it by 20 in the middle.
    Pt mid = lerp(a, b, 0.5) + Pt{0, sag};
    auto pts = bezier(a, mid, b, 24);
    fill(img, stroke(pts, 1.0), rgb(40, 40, 45), 0.8);
    const Px colours[] = {rgb(255, 90, 90), rgb(255, 220, 90), rgb(120, 230, 120), rgb(110, 170, 255), rgb(255, 150, 220)};
    Rng r(seed);
    for (int i = 0; i < bulbs; ++i) {
        double t = (i + 0.5) / bulbs, u = 1 - t;
        // The same quadratic curve worked out at t, so the bulbs lie on the wire. With five bulbs
        // t runs 0.1, 0.3 up to 0.9, which leaves both ends free. Changing mid for one means
        // changing it for both.
        Pt p{u * u * a.x + 2 * u * t * mid.x + t * t * b.x, u * u * a.y + 2 * u * t * mid.y + t * t * b.y};
        // The upper bound has to match the number of entries in colours.
        Px c = colours[r.irange(0, 4)];
        glow(img, p.x, p.y + 2, glow_r, scale(c, 0.45), 1.0);
        fill(img, circle(p.x, p.y + 2, 1.8), mix(c, rgb(255, 255, 255), 0.4));
    }
}

void room(Image& img, const Room& r, Px back, Px side, Px floor_c, Px ceiling) {
    const double W = img.w, H = img.h;
    // The back wall is the rectangle in r; ceiling, walls and floor are trapezoids from its
    // corners to the corners of the image. Ceiling, walls and floor all darken away from or
    // towards the viewer by their gradients, which gives the depth.
    fill(img, polygon({{0, 0}, {W, 0}, {r.bx1, r.by0}, {r.bx0, r.by0}}), linear({0, 0}, {0, r.by0}, scale(ceiling, 0.9), ceiling));
    fill(img, polygon({{0, 0}, {r.bx0, r.by0}, {r.bx0, r.by1}, {0, H}}), linear({0, 0}, {r.bx0, 0}, scale(side, 0.85), side));
    fill(img, polygon({{W, 0}, {W, H}, {r.bx1, r.by1}, {r.bx1, r.by0}}), linear({W, 0}, {r.bx1, 0}, scale(side, 0.85), side));
    fill(img, polygon({{r.bx0, r.by1}, {r.bx1, r.by1}, {W, H}, {0, H}}), linear({0, r.by1}, {0, H}, scale(floor_c, 0.9), scale(floor_c, 1.1)));
    fill(img, rect(r.bx0, r.by0, r.bx1 - r.bx0, r.by1 - r.by0), back);
    // Edges of the box, softly.
    Px edge = scale(back, 0.75);
    fill(img, stroke({{0, 0}, {r.bx0, r.by0}, {r.bx0, r.by1}, {0, H}}, 1.2), edge, 0.5);
    fill(img, stroke({{W, 0}, {r.bx1, r.by0}, {r.bx1, r.by1}, {W, H}}, 1.2), edge, 0.5);
    fill(img, stroke({{r.bx0, r.by0}, {r.bx1, r.by0}}, 1.2), edge, 0.5);
    fill(img, stroke({{r.bx0, r.by1}, {r.bx1, r.by1}}, 1.5), scale(floor_c, 0.6), 0.7);
}

void planks(Image& img, const Room& r, Px line, int count) {
    const double W = img.w, H = img.h;
    for (int i = 1; i < count; ++i) {
        double t = double(i) / count;
        // Each line joins the same fraction of the back wall's foot and of the image's bottom
        // edge, so the boards spread towards the viewer. Call this after room(), whose floor would
        // cover them.
        Pt a{r.bx0 + (r.bx1 - r.bx0) * t, r.by1}, b{W * t, H};
        fill(img, stroke({a, b}, 1.0), line, 0.5);
    }
    for (int j = 1; j < 6; ++j) {
        // The power bunches the cross lines near the back wall: the first lies 4% of the way down
        // the floor, the fifth 72%. Their ends follow the slanting edges of the floor.
        double t = std::pow(double(j) / 6, 1.8);
        double y = r.by1 + (H - r.by1) * t;
        double x0 = r.bx0 * (1 - t), x1 = r.bx1 + (W - r.bx1) * t;
        fill(img, stroke({{x0, y}, {x1, y}}, 0.8), line, 0.25);
    }
}

void window(Image& img, double x, double y, double w, double h, Px frame, void (*view)(Image&, int, int, int, int),
            int px, int py) {
    // Order matters: the frame is a solid block, the view is painted over its middle, and the bars
    // and the sheen go on top of the view.
    fill(img, rect(x - 5, y - 5, w + 10, h + 10), frame);
    fill(img, rect(x - 5, y + h + 3, w + 10, 5), scale(frame, 0.8));
    view(img, int(x), int(y), int(w), int(h));
    // Bars stand only between panes, so px = 2 gives one in the middle and px = 1 gives none.
    for (int i = 1; i < px; ++i) fill(img, rect(x + w * i / px - 2, y, 4, h), frame);
    for (int j = 1; j < py; ++j) fill(img, rect(x, y + h * j / py - 2, w, 4), frame);
    fill(img, polygon({{x + w * 0.1, y}, {x + w * 0.3, y}, {x + w * 0.05, y + h}, {x - w * 0.15 + 0.1, y + h}}), rgb(255, 255, 255), 0.08);
}

namespace {
template <class F>
void sub(Image& img, int x, int y, int w, int h, F draw) {
    // The scene is drawn on an image of its own because the scenery functions measure by the
    // image's width and height. It also clips whatever would run past the pane.
    Image s(w, h, 0);
    draw(s);
    rt::bitblt(img, x, y, w, h, s, 0, 0, rt::Rop::Copy);
}
}  // namespace

void view_snowy_day(Image& img, int x, int y, int w, int h) {
    sub(img, x, y, w, h, [](Image& s) {
        vgradient(s, 0, 0, s.w, s.h, {{0, rgb(150, 180, 220)}, {1, rgb(225, 232, 245)}});
        ridge(s, s.h * 0.75, s.h * 0.25, rgb(180, 190, 215), 77, 0.02);
        for (int i = 0; i < 4; ++i) pine(s, s.w * (0.15 + 0.25 * i), s.h * 0.95, s.h * 0.45, rgb(70, 110, 95), 0.8);
        // The snow starts at 0.9 of the height, above the trees' base at 0.95, so the trunks look
        // sunk into it.
        fill(s, rect(0, s.h * 0.9, s.w, s.h * 0.1), rgb(240, 244, 250));
        // One flake for every 400 pixels: a pane of 100 x 80 gets 20, and one smaller than 400
        // pixels gets none.
        snowfall(s, s.w * s.h / 400, 78, 0.7);
    });
}

void view_night(Image& img, int x, int y, int w, int h) {
    sub(img, x, y, w, h, [](Image& s) {
        vgradient(s, 0, 0, s.w, s.h, {{0, rgb(10, 14, 40)}, {1, rgb(40, 50, 95)}});
        stars(s, s.w * s.h / 250, 88, s.h);
        moon(s, s.w * 0.7, s.h * 0.3, std::min(s.w, s.h) * 0.12);
        for (int i = 0; i < 5; ++i)
            building(s, s.w * (i * 0.22 - 0.05), s.h + 2, s.w * 0.2, s.h * (0.25 + 0.1 * (i % 3)), rgb(25, 30, 55), {2, 3, 0.5}, 90 + uint32_t(i));
    });
}

void view_evening(Image& img, int x, int y, int w, int h) {
    sub(img, x, y, w, h, [](Image& s) {
        vgradient(s, 0, 0, s.w, s.h, {{0, rgb(70, 80, 150)}, {0.6, rgb(230, 140, 120)}, {1, rgb(250, 200, 140)}});
        for (int i = 0; i < 5; ++i)
            building(s, s.w * (i * 0.22 - 0.05), s.h + 2, s.w * 0.2, s.h * (0.2 + 0.1 * (i % 3)), rgb(70, 60, 90), {2, 3, 0.4}, 95 + uint32_t(i));
    });
}

void bookshelf(Image& img, double x, double y, double w, double h, Px wood, uint32_t seed) {
    fill(img, rect(x, y, w, h), scale(wood, 0.8));
    fill(img, rect(x + 4, y + 4, w - 8, h - 8), scale(wood, 0.45));
    Rng r(seed);
    // Shelves are about 42 pixels high, and there are never fewer than two.
    int shelves = std::max(2, int(h / 42));
    double sh = (h - 8) / shelves;
    const Px spines[] = {rgb(150, 50, 50), rgb(50, 80, 140), rgb(60, 120, 80), rgb(170, 140, 60), rgb(110, 70, 120), rgb(200, 190, 170)};
    for (int s = 0; s < shelves; ++s) {
        double sy = y + 4 + s * sh;
        double bx = x + 5;
        while (bx < x + w - 10) {
            // Books take at most 0.88 of the shelf height, so they stay clear of the board above.
            double bw = r.range(4, 9), bh = sh * r.range(0.6, 0.88);
            // A book that would run into the side ends the row, so the gap at the right varies
            // from shelf to shelf.
            if (bx + bw > x + w - 5) break;
            Px c = spines[r.irange(0, 5)];
            fill(img, rect(bx, sy + sh - 3 - bh, bw, bh), linear({bx, 0}, {bx + bw, 0}, scale(c, 1.15), scale(c, 0.8)));
            fill(img, rect(bx, sy + sh - 3 - bh * 0.8, bw, 1.5), rgb(230, 210, 140), 0.5);
            bx += bw + r.range(0.3, 1.5);
        }
        fill(img, rect(x + 2, sy + sh - 3, w - 4, 4), wood);
    }
}

void gift(Image& img, double x, double y, double w, double h, Px box, Px ribbon) {
    fill(img, rect(x, y + h * 0.2, w, h * 0.8), linear({x, 0}, {x + w, 0}, scale(box, 1.1), scale(box, 0.8)));
    // The lid is a tenth wider than the box and overlaps its top edge; the ribbon follows so that
    // it crosses both.
    fill(img, rect(x - w * 0.05, y + h * 0.08, w * 1.1, h * 0.16), scale(box, 1.2));
    fill(img, rect(x + w * 0.43, y + h * 0.08, w * 0.14, h * 0.92), ribbon);
    // The two loops mirror each other through opposite angles, and they rise slightly above y.
    fill(img, ellipse_rot(x + w * 0.36, y + h * 0.04, w * 0.16, h * 0.08, 0.4), ribbon);
    fill(img, ellipse_rot(x + w * 0.64, y + h * 0.04, w * 0.16, h * 0.08, -0.4), ribbon);
    fill(img, circle(x + w * 0.5, y + h * 0.08, w * 0.06), scale(ribbon, 0.85));
}

void warm_light(Image& img, double x, double y, double r, Px c, double strength) { glow(img, x, y, r, c, strength); }

// Grain covers the whole image, so anything drawn afterwards would stand out as too smooth.
void finish(Image& img, uint32_t seed, int amount) { grain(img, 0, 0, img.w, img.h, amount, seed); }

}  // namespace art::kit
