// Pictures shared by the window design and the story's asset folder.
#include "art/shared.h"

#include <cmath>

#include "art/kit.h"

namespace art::shared {

namespace {
constexpr double kPi = 3.14159265358979323846;
}  // namespace

// The gradient covers the whole canvas and each later shape is laid over it, so the order runs
// from the outside in. With frame 8 the dark plate is 484 x 114 at (8, 8) and the glass 480 x 110
// at (10, 10), which leaves a dark rim 2 pixels wide. The frame has to stay below 63, where 130 -
// 2 * 63 - 4 leaves the glass no height.
Image panel(Px frame_light, Px frame_dark, Px inner_top, Px inner_bottom, int frame) {
    Image img(500, 130);
    vgradient(img, 0, 0, 500, 130, {{0, frame_light}, {0.5, frame_dark}, {1, scale(frame_dark, 0.8)}});
    fill(img, stroke(round_rect(1.5, 1.5, 497, 127, 6).contours()[0], 2, true), mix(frame_light, rgb(255, 255, 255), 0.5));
    fill(img, round_rect(frame, frame, 500 - 2 * frame, 130 - 2 * frame, 5), scale(frame_dark, 0.6));
    fill(img, round_rect(frame + 2, frame + 2, 500 - 2 * frame - 4, 130 - 2 * frame - 4, 4), linear({0, double(frame)}, {0, 130.0 - frame}, inner_top, inner_bottom));
    return img;
}

Image metal_skin() {
    Image img = panel(rgb(200, 205, 215), rgb(110, 115, 130), rgb(40, 70, 150), rgb(15, 30, 90));
    // Each rivet lies 10.5 to 17.5 pixels from its two nearest edges, just inside the glass, which
    // starts at 10.
    for (double x : {14.0, 486.0})
        for (double y : {14.0, 116.0}) {
            fill(img, circle(x, y, 3.5), rgb(220, 225, 235));
            fill(img, circle(x - 0.8, y - 0.8, 1.5), rgb(255, 255, 255));
        }
    fill(img, rect(18, 16, 464, 3), rgb(255, 255, 255), 0.12);
    return img;
}

Image monster_ground(Px glow_c) {
    Image img(128, 128);
    vgradient(img, 0, 0, 128, 128, {{0, rgb(22, 18, 40)}, {1, rgb(10, 8, 20)}});
    glow(img, 64, 70, 62, glow_c, 1.0);
    fill(img, ellipse(64, 116, 40, 7), rgb(0, 0, 0), 0.5);
    return img;
}

// x0 has to be the left eye and x1 the right one, because the brows slope down towards the space
// between them. With x0 = 57, y = 43 and r = 4 the left brow runs from (52.2, 37) to (61, 39.8).
void eyes(Image& img, double x0, double x1, double y, double r, Px iris, bool angry) {
    for (double x : {x0, x1}) {
        fill(img, ellipse(x, y, r, r * 1.15), rgb(255, 255, 255));
        // The iris is shifted the same way in both eyes, not mirrored, so the pair looks in one
        // direction.
        fill(img, circle(x + r * 0.15, y + r * 0.2, r * 0.55), iris);
        fill(img, circle(x - r * 0.1, y - r * 0.15, r * 0.22), rgb(255, 255, 255));
    }
    if (angry) {
        fill(img, stroke({{x0 - r * 1.2, y - r * 1.5}, {x0 + r, y - r * 0.8}}, r * 0.4), rgb(30, 20, 40));
        fill(img, stroke({{x1 + r * 1.2, y - r * 1.5}, {x1 - r, y - r * 0.8}}, r * 0.4), rgb(30, 20, 40));
    }
}

// The first monster, こおりだま: a band of ice balls rolling at you.
Image ice_balls() {
    Image img = monster_ground(rgb(20, 45, 75));
    for (int k = 0; k < 4; ++k) fill(img, stroke({{6.0 + k * 3, 56.0 + k * 16}, {24.0 + k * 2, 56.0 + k * 16}}, 2), rgb(150, 200, 240), 0.5);
    auto ball = [&](double x, double y, double r, uint32_t seed, bool grin) {
        fill(img, ellipse(x, y + r * 0.95, r * 0.9, r * 0.18), rgb(0, 0, 0), 0.4);
        fill(img, circle(x, y, r), radial({x - r * 0.35, y - r * 0.4}, r * 1.5, r * 1.5, {{0, rgb(245, 252, 255)}, {0.45, rgb(160, 215, 245)}, {1, rgb(60, 120, 200)}}));
        // A generator of its own for each ball keeps its chips the same when another ball is
        // added, dropped or moved in the order.
        Rng rr(seed);
        for (int i = 0; i < 5; ++i) {
            // A chip's centre lies at most 0.8 r out and the chip reaches 0.2 r further, so it
            // stays within the ball.
            double a = rr.range(0, 6.28), d = rr.range(0.3, 0.8) * r;
            Pt c{x + std::cos(a) * d, y + std::sin(a) * d};
            fill(img, polygon({{c.x - r * 0.12, c.y}, {c.x, c.y - r * 0.2}, {c.x + r * 0.12, c.y}, {c.x, c.y + r * 0.16}}), rgb(230, 246, 255), 0.5);
        }
        fill(img, ellipse_rot(x - r * 0.38, y - r * 0.45, r * 0.25, r * 0.13, -0.6), rgb(255, 255, 255), 0.9);
        eyes(img, x - r * 0.3, x + r * 0.3, y + r * 0.05, r * 0.2, rgb(20, 50, 100), true);
        if (grin) {
            fill(img, polygon(spline({{x - r * 0.3, y + r * 0.42}, {x + r * 0.3, y + r * 0.42}, {x, y + r * 0.7}}, true, 4)), rgb(30, 50, 100));
            fill(img, rect(x - r * 0.12, y + r * 0.42, r * 0.24, r * 0.1), rgb(255, 255, 255));
        } else {
            fill(img, stroke(spline({{x - r * 0.22, y + r * 0.5}, {x, y + r * 0.42}, {x + r * 0.22, y + r * 0.5}}, false), r * 0.08), rgb(30, 50, 100));
        }
    };
    // The two small balls come first because the big one in front overlaps both.
    ball(32, 96, 15, 71, false);
    ball(100, 94, 17, 72, false);
    ball(66, 72, 30, 73, true);
    return img;
}

// Branches leave an arm at 45% and 70% of its length, 45 degrees to either side. For r = 28 they
// are 8.4 long at 12.6 from the centre and 6.16 long at 19.6. All strokes and the hub go into one
// path, so a caller can give the whole flake a single paint.
Path snowflake(double cx, double cy, double r, double w) {
    Path p;
    for (int k = 0; k < 6; ++k) {
        double a = k * kPi / 3;
        Pt c{cx, cy}, tip{cx + r * std::cos(a), cy + r * std::sin(a)};
        p.add(stroke({c, tip}, w));
        for (double t : {0.45, 0.7}) {
            Pt b = lerp(c, tip, t);
            double len = r * (t < 0.5 ? 0.3 : 0.22);
            for (double s : {-1.0, 1.0}) {
                double a2 = a + s * kPi / 4;
                p.add(stroke({b, {b.x + len * std::cos(a2), b.y + len * std::sin(a2)}}, w * 0.8));
            }
        }
    }
    p.add(circle(cx, cy, w * 1.2));
    return p;
}

Cutout date_plate() {
    Layer l(200, 64, rgb(150, 160, 200));
    l.fill(round_rect(1, 3, 230, 58, 12), linear({0, 3}, {0, 61}, rgb(40, 50, 100), rgb(18, 22, 55)));
    l.paint(round_rect(5, 7, 222, 50, 9), rgb(28, 34, 78));
    l.paint(round_rect(6, 8, 220, 48, 8), linear({0, 8}, {0, 56}, rgb(36, 44, 96), rgb(20, 24, 60)));
    l.paint(stroke(round_rect(5, 7, 222, 50, 9).contours()[0], 1.2, true), rgb(160, 175, 230), 0.7);
    // Tiny snowflakes along the edges, clear of the date text's rows.
    for (int i = 0; i < 6; ++i) l.paint(snowflake(28 + i * 30, i % 2 ? 53 : 11, 3, 0.9), rgb(150, 170, 230), 0.5);
    return cut(l, 1);
}

// White trees, white sky, white ground.
Image white_forest() {
    using namespace art::kit;
    Image img(500, 350);
    sky(img, rgb(214, 222, 238), rgb(234, 238, 246), rgb(244, 246, 250), 260);
    for (int layer = 0; layer < 3; ++layer) {
        // The snow is laid after the two far rows and before the near one, so it covers what they
        // left below its edge and the nearest trees stand on it.
        if (layer == 2) snow_ground(img, 250, rgb(248, 250, 254), rgb(218, 224, 238), 183, 6);
        // The divisor is a double so that the rows get 0, 0.5 and 1; integer division would give
        // the middle row the colour of the farthest.
        Px c = mix(rgb(215, 222, 232), rgb(120, 150, 150), layer / 2.0);
        for (int i = 0; i < 9 - layer * 2; ++i) {
            double x = hash01(i, layer, 181) * 500, h = 110 + layer * 70 + hash01(i, layer, 182) * 40;
            pine(img, x, 210 + layer * 40, h, c, 0.95);
            fill(img, ellipse(x, 210 + layer * 40 - h * 0.04, h * 0.17, h * 0.1), rgb(244, 246, 251));  // snow banked round the foot
        }
        // Mist hides the feet of each row of trees.
        double y = 170 + layer * 40;
        fill(img, rect(0, y, 500, 50), linear({0, y}, {0, y + 50}, rgb(242, 245, 250), rgb(246, 248, 252)), 0.55);
    }
    // These two stand below the bottom edge at 350, so the picture cuts them off and they frame
    // the scene as its nearest trees.
    pine(img, 40, 380, 330, rgb(110, 140, 138), 0.95);
    pine(img, 470, 384, 350, rgb(110, 140, 138), 0.95);
    fill(img, ellipse(40, 350, 60, 14), rgb(246, 248, 252));
    fill(img, ellipse(470, 350, 60, 14), rgb(246, 248, 252));
    for (int i = 0; i < 5; ++i) fill(img, ellipse(hash01(i, 5, 184) * 500, 260 + i * 16, 140, 10), rgb(255, 255, 255), 0.3);
    snowfall(img, 200, 184, 1.0, 0.9);
    finish(img, 185);
    return img;
}

}  // namespace art::shared
