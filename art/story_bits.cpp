// Effect overlays, monsters, the date plate, the dark veil and the
// message-window skins.
#include <cmath>
#include <stdexcept>
#include <string>

#include "art/kit.h"
#include "art/story.h"

namespace art::story {

namespace {

// Builds the story's pictures in code, from paths, gradients and fixed coordinates. The overlays
// and the date plate are drawn on a Layer and turned by cut into a Cutout, which pairs a picture
// with a mask, while the monsters and window skins are painted straight onto an Image. Drawing
// runs from back to front, so the order of the statements decides what covers what. Three of the
// public functions pick a picture by number and throw std::invalid_argument for a number they
// don't know. Nothing is kept between calls; a picture is painted anew on request.
constexpr double kPi = 3.14159265358979323846;
const Px kInk = rgb(60, 40, 60);  // contour of the overlays

// Collects the whole flake in one path, so a caller can fill it with a single gradient. Six arms
// leave the centre 60 degrees apart, and each carries two pairs of barbs. r is the arm length and
// w the stroke width; the barbs are a fifth thinner than the arms.
Path snowflake(double cx, double cy, double r, double w) {
    Path p;
    for (int k = 0; k < 6; ++k) {
        double a = k * kPi / 3;
        Pt c{cx, cy}, tip{cx + r * std::cos(a), cy + r * std::sin(a)};
        p.add(stroke({c, tip}, w));
        for (double t : {0.45, 0.7}) {
            Pt b = lerp(c, tip, t);
            // The barbs nearer the tip are shorter, which gives the arm its pointed look. For r =
            // 28 the pair at 0.45 is 8.4 long and the pair at 0.7 about 6.2.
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

Cutout fx_snow() {
    Layer l(170, 120, kInk);
    // Rows are centre x, centre y and radius. The stroke width is a seventh of the radius but at
    // least 2, so the small flakes stay legible: radius 28 gives 4, while radius 10 would give 1.4
    // and is raised to 2.
    const double f[][3] = {{40, 45, 28}, {112, 34, 20}, {140, 88, 16}, {82, 92, 14}, {18, 98, 10}};
    for (auto& s : f) l.fill(snowflake(s[0], s[1], s[2], std::max(2.0, s[2] / 7)), linear({0, s[1] - s[2]}, {0, s[1] + s[2]}, rgb(255, 255, 255), rgb(170, 210, 250)));
    return cut(l, 1);
}

Cutout fx_sparkle() {
    Layer l(170, 120, rgb(120, 90, 20));
    auto twinkle = [&](double x, double y, double r, Px c) {
        // Four points with an inner radius of only 22% of the outer one make a thin, sharp glint
        // instead of a full star.
        Path p = star(x, y, r, r * 0.22, 4);
        l.fill(p, radial({x, y}, r, rgb(255, 255, 240), c));
    };
    twinkle(60, 55, 40, rgb(255, 220, 90));
    twinkle(125, 32, 22, rgb(255, 240, 150));
    twinkle(130, 90, 16, rgb(255, 210, 120));
    twinkle(22, 100, 12, rgb(255, 235, 160));
    // i is used directly as an angle in radians and also widens the swing, so the dots look
    // scattered yet land in the same places each time. The first is at (95, 60), the last near
    // (112, 80).
    for (int i = 0; i < 6; ++i) l.fill(circle(95 + i * 12 * std::cos(i), 60 + 25 * std::sin(i * 1.7), 2.2), rgb(255, 250, 210));
    return cut(l, 0);
}

Cutout fx_gift() {
    Layer l(150, 120, kInk);
    l.fill(rect(25, 48, 100, 68), linear({25, 0}, {125, 0}, rgb(235, 70, 80), rgb(170, 30, 45)));
    l.fill(rect(18, 34, 114, 20), linear({18, 0}, {132, 0}, rgb(250, 95, 105), rgb(190, 40, 55)));
    // The ribbon comes after both the box and its lid, since it has to run unbroken over the two,
    // from y = 34 at the top of the lid to y = 116 at the foot of the box. The bow follows, and
    // its knot goes on last to hide where the loops meet.
    l.paint(rect(67, 34, 16, 82), rgb(250, 215, 90));
    l.paint(rect(18, 40, 114, 8), rgb(250, 215, 90), 0.0);
    l.fill(ellipse_rot(56, 24, 20, 10, 0.45), rgb(250, 215, 90));
    l.fill(ellipse_rot(94, 24, 20, 10, -0.45), rgb(250, 215, 90));
    l.paint(ellipse_rot(56, 24, 10, 4, 0.45), rgb(200, 150, 40));
    l.paint(ellipse_rot(94, 24, 10, 4, -0.45), rgb(200, 150, 40));
    l.fill(circle(75, 31, 8), rgb(240, 190, 60));
    l.paint(rect(30, 60, 8, 50), rgb(255, 255, 255), 0.25);
    return cut(l, 1);
}

Cutout fx_steam() {
    Layer l(130, 120, rgb(150, 150, 165));
    for (int k = 0; k < 3; ++k) {
        double x = 35 + k * 30;
        // The points run from the bottom up, so the taper's 10 is the wide foot of the wisp and 3
        // its thin upper end. Reversing the points would turn the wisp upside down.
        auto pts = spline({{x, 115}, {x - 10, 90}, {x + 8, 65}, {x - 8, 40}, {x + 4, 12}}, false);
        l.fill(taper(pts, 10, 3), linear({0, 115}, {0, 10}, rgb(250, 250, 252), rgb(215, 220, 235)));
    }
    return cut(l, 0);
}

Cutout fx_heart() {
    Layer l(150, 120, rgb(120, 30, 60));
    l.fill(heart(70, 62, 46), radial({55, 45}, 70, 70, {{0, rgb(255, 160, 185)}, {0.6, rgb(240, 70, 110)}, {1, rgb(190, 30, 70)}}));
    l.paint(ellipse_rot(50, 42, 10, 6, -0.6), rgb(255, 230, 240), 0.9);
    l.fill(heart(128, 26, 14), rgb(255, 130, 160));
    l.fill(heart(20, 100, 10), rgb(255, 150, 175));
    return cut(l, 1);
}

Cutout fx_notes() {
    Layer l(160, 120, kInk);
    // (x, y) is the centre of the first note head and s scales every offset, so a note keeps its
    // proportions at any size. The stem rises from the right side of the head. A pair gets a
    // second head, 32 s to the right and 6 s higher, and a beam; a single note gets a curved flag
    // instead.
    auto note = [&](double x, double y, double s, Px c, bool pair) {
        l.fill(ellipse_rot(x, y, 9 * s, 6.5 * s, -0.4), c);
        l.fill(rect(x + 6.5 * s, y - 42 * s, 3.2 * s, 42 * s), c);
        if (pair) {
            l.fill(ellipse_rot(x + 32 * s, y - 6 * s, 9 * s, 6.5 * s, -0.4), c);
            l.fill(rect(x + 38.5 * s, y - 48 * s, 3.2 * s, 42 * s), c);
            // The beam reaches from the left edge of the first stem, at 6.5 s, to the right edge
            // of the second, at 38.5 s + 3.2 s = 41.7 s. Change the stem offsets or width and
            // these corners must follow.
            l.fill(polygon({{x + 6.5 * s, y - 42 * s}, {x + 41.7 * s, y - 48 * s}, {x + 41.7 * s, y - 39 * s}, {x + 6.5 * s, y - 33 * s}}), c);
        } else {
            l.fill(taper(spline({{x + 8 * s, y - 42 * s}, {x + 20 * s, y - 32 * s}, {x + 22 * s, y - 18 * s}}, false), 4 * s, 1.5 * s), c);
        }
    };
    note(30, 95, 1.2, rgb(255, 200, 80), true);
    note(115, 70, 1.0, rgb(120, 200, 255), false);
    note(100, 112, 0.6, rgb(255, 150, 200), false);
    return cut(l, 1);
}

Cutout fx_surprise() {
    Layer l(120, 120, rgb(140, 40, 20));
    l.fill(star(60, 60, 56, 34, 12), radial({60, 60}, 56, 56, {{0, rgb(255, 250, 200)}, {1, rgb(255, 190, 60)}}));
    l.paint(round_rect(52, 22, 16, 52, 7), rgb(220, 50, 40));
    l.paint(circle(60, 88, 8), rgb(220, 50, 40));
    return cut(l, 1);
}

Cutout fx_falling_star() {
    Layer l(180, 110, rgb(90, 80, 140));
    // The trail widens from 2 to 16 along its points, so it is broadest where it meets the star.
    // The star is drawn next and covers that blunt end.
    l.fill(taper(spline({{10, 100}, {60, 80}, {110, 55}, {140, 35}}, false), 2, 16), linear({10, 100}, {140, 35}, rgb(120, 140, 230), rgb(250, 245, 220)));
    l.fill(star(145, 32, 26, 11, 5, 0.3), radial({145, 32}, 26, rgb(255, 255, 235), rgb(255, 215, 90)));
    for (int i = 0; i < 5; ++i) l.fill(star(40 + i * 22, 60 + (i % 2) * 28, 5, 1.6, 4), rgb(255, 250, 210));
    return cut(l, 1);
}

// ---- monsters ----------------------------------------------------------------

Image monster_ground(Px glow_c) {
    // The common backdrop, 128 x 128, on which the six monsters start. It must come first because
    // the gradient covers the whole image. The dark ellipse at y = 116 is a shadow that makes the
    // figure stand on something.
    Image img(128, 128);
    vgradient(img, 0, 0, 128, 128, {{0, rgb(22, 18, 40)}, {1, rgb(10, 8, 20)}});
    glow(img, 64, 70, 62, glow_c, 1.0);
    fill(img, ellipse(64, 116, 40, 7), rgb(0, 0, 0), 0.5);
    return img;
}

// Draws both eyes at height y with radius r. x0 has to be the left eye and x1 the right one, or
// the angry brows slope the wrong way. Iris and highlight are shifted in the same direction in
// both eyes, not mirrored, so that the two look the same way and catch the same light.
void eyes(Image& img, double x0, double x1, double y, double r, Px iris, bool angry) {
    for (double x : {x0, x1}) {
        fill(img, ellipse(x, y, r, r * 1.15), rgb(255, 255, 255));
        fill(img, circle(x + r * 0.15, y + r * 0.2, r * 0.55), iris);
        fill(img, circle(x - r * 0.1, y - r * 0.15, r * 0.22), rgb(255, 255, 255));
    }
    if (angry) {
        // Each brow is higher at its outer end than at its inner one, which makes the frown. For r
        // = 7 and y = 80 it falls from 69.5 on the outside to 74.4 near the nose.
        fill(img, stroke({{x0 - r * 1.2, y - r * 1.5}, {x0 + r, y - r * 0.8}}, r * 0.4), rgb(30, 20, 40));
        fill(img, stroke({{x1 + r * 1.2, y - r * 1.5}, {x1 - r, y - r * 0.8}}, r * 0.4), rgb(30, 20, 40));
    }
}

Image mon_slime() {
    Image img = monster_ground(rgb(20, 40, 70));
    Path body = polygon(spline({{20, 112}, {24, 80}, {44, 52}, {64, 40}, {84, 52}, {104, 80}, {108, 112}}, true, 8));
    fill(img, body, radial({52, 60}, 70, 70, {{0, rgb(200, 235, 255)}, {0.5, rgb(110, 180, 240)}, {1, rgb(50, 100, 190)}}));
    fill(img, ellipse(46, 58, 10, 6), rgb(255, 255, 255), 0.7);
    eyes(img, 50, 78, 80, 7, rgb(30, 40, 80), true);
    fill(img, stroke(spline({{54, 98}, {64, 94}, {74, 98}}, false), 2.5), rgb(30, 40, 80));
    fill(img, polygon({{44, 44}, {52, 30}, {58, 44}}), rgb(230, 245, 255));
    return img;
}

Image mon_wisp() {
    Image img = monster_ground(rgb(50, 30, 70));
    Path body = polygon(spline({{64, 18}, {92, 34}, {100, 62}, {94, 92}, {104, 112}, {84, 104}, {72, 116}, {60, 102}, {44, 114}, {38, 94}, {28, 62}, {36, 34}}, true, 8));
    fill(img, body, radial({58, 46}, 70, 70, {{0, rgb(250, 235, 255)}, {0.6, rgb(200, 160, 240)}, {1, rgb(120, 80, 190)}}));
    eyes(img, 52, 78, 58, 6.5, rgb(90, 20, 90), false);
    fill(img, ellipse(65, 78, 7, 9), rgb(70, 20, 70));
    for (double x : {18.0, 110.0}) {
        glow(img, x, 40, 16, rgb(80, 60, 130), 1.0);
        fill(img, circle(x, 40, 4), rgb(220, 200, 255));
    }
    return img;
}

Image mon_bat() {
    Image img = monster_ground(rgb(50, 20, 40));
    Px wing = rgb(90, 50, 110);
    for (int side = 0; side < 2; ++side) {
        double s = side ? -1 : 1;
        // Mirrors x about the middle of the image for the second wing: 20 stays 20 on the first
        // pass and becomes 108 on the second. The gradient's ends go through it too, so both wings
        // are darker at the tip.
        auto X = [&](double x) { return 64 + s * (x - 64); };
        fill(img, polygon({{X(60), 60}, {X(20), 34}, {X(6), 70}, {X(18), 66}, {X(24), 86}, {X(36), 76}, {X(46), 92}, {X(60), 76}}),
             linear({X(10), 0}, {X(60), 0}, scale(wing, 0.7), wing));
    }
    // The body follows the wings to cover their roots, which reach in to x = 60 and x = 68.
    fill(img, ellipse(64, 70, 24, 26), radial({58, 62}, 30, rgb(160, 110, 170), rgb(80, 45, 100)));
    fill(img, polygon({{46, 52}, {48, 28}, {60, 48}}), rgb(110, 70, 130));
    fill(img, polygon({{82, 52}, {80, 28}, {68, 48}}), rgb(110, 70, 130));
    eyes(img, 55, 73, 66, 5.5, rgb(200, 30, 40), true);
    fill(img, polygon({{58, 80}, {70, 80}, {64, 84}}), rgb(255, 255, 255));
    fill(img, polygon({{60, 80}, {62, 86}, {64, 80}}), rgb(255, 255, 255));
    return img;
}

Image mon_golem() {
    Image img = monster_ground(rgb(20, 50, 70));
    Px ice = rgb(150, 210, 240);
    fill(img, polygon({{34, 112}, {28, 70}, {40, 40}, {64, 24}, {88, 40}, {100, 70}, {94, 112}}), linear({28, 0}, {100, 0}, rgb(210, 240, 255), rgb(80, 140, 200)));
    // A paler top facet and two edge lines over the plain body turn the flat outline into a block
    // of ice. They share the corners (40, 40), (64, 60) and (88, 40), so those points have to be
    // moved together.
    fill(img, polygon({{64, 24}, {88, 40}, {64, 60}, {40, 40}}), rgb(230, 248, 255), 0.6);
    fill(img, stroke({{64, 60}, {64, 112}}, 1.5), rgb(90, 150, 200));
    fill(img, stroke({{40, 40}, {64, 60}, {88, 40}}, 1.5), rgb(90, 150, 200));
    fill(img, polygon({{28, 70}, {10, 92}, {22, 100}, {34, 86}}), ice);
    fill(img, polygon({{100, 70}, {118, 92}, {106, 100}, {94, 86}}), ice);
    eyes(img, 52, 76, 64, 5, rgb(20, 60, 120), true);
    fill(img, rect(54, 82, 20, 4), rgb(40, 80, 130));
    return img;
}

Image mon_mushroom() {
    Image img = monster_ground(rgb(60, 30, 20));
    fill(img, round_rect(44, 64, 40, 50, 14), linear({44, 0}, {84, 0}, rgb(250, 235, 210), rgb(200, 175, 150)));
    // The cap is drawn after the stalk, so that it overlaps the stalk's upper end; the spots and
    // the face then go on top.
    fill(img, polygon(spline({{14, 70}, {30, 34}, {64, 20}, {98, 34}, {114, 70}, {64, 64}}, true, 8)),
         radial({50, 34}, 70, 70, {{0, rgb(255, 120, 100)}, {1, rgb(180, 30, 40)}}));
    for (auto c : {Pt{40, 42}, Pt{70, 32}, Pt{92, 52}, Pt{28, 60}}) fill(img, circle(c.x, c.y, 6), rgb(255, 245, 235));
    eyes(img, 56, 72, 84, 4.5, rgb(60, 30, 20), false);
    fill(img, stroke(spline({{58, 98}, {64, 102}, {70, 98}}, false), 2), rgb(60, 30, 20));
    return img;
}

Image mon_shadow() {
    Image img = monster_ground(rgb(70, 20, 30));
    Path body = polygon(spline({{64, 30}, {96, 46}, {112, 80}, {104, 114}, {84, 104}, {64, 116}, {44, 104}, {24, 114}, {16, 80}, {32, 46}}, true, 8));
    fill(img, body, radial({60, 60}, 70, 70, {{0, rgb(110, 60, 120)}, {1, rgb(40, 20, 60)}}));
    fill(img, polygon({{40, 44}, {26, 8}, {54, 36}}), rgb(210, 200, 190));
    fill(img, polygon({{88, 44}, {102, 8}, {74, 36}}), rgb(210, 200, 190));
    for (double x : {50.0, 78.0}) {
        // The glow has to come before the eye, or it would wash over the bright ellipse and its
        // dark slit.
        glow(img, x, 66, 16, rgb(140, 40, 20), 1.0);
        fill(img, ellipse(x, 66, 8, 5), rgb(255, 200, 80));
        fill(img, ellipse(x, 66, 2, 4), rgb(80, 20, 10));
    }
    fill(img, polygon({{44, 88}, {84, 88}, {78, 100}, {50, 100}}), rgb(30, 10, 30));
    // Five teeth, 6 wide with a gap of 1, run from x = 47 to x = 81 and so fit the mouth, which is
    // 44 to 84 wide at the top. The constants are written as doubles because a plain int
    // expression in i would be a narrowing conversion inside the braces and would not compile.
    for (int i = 0; i < 5; ++i) fill(img, polygon({{47.0 + i * 7, 88}, {53.0 + i * 7, 88}, {50.0 + i * 7, 95}}), rgb(240, 235, 230));
    return img;
}

// ---- skins ----------------------------------------------------------------------

// A framed panel: frame colours from outside in, then the panel's gradient.
Image panel(Px frame_light, Px frame_dark, Px inner_top, Px inner_bottom, int frame = 8) {
    Image img(500, 130);
    vgradient(img, 0, 0, 500, 130, {{0, frame_light}, {0.5, frame_dark}, {1, scale(frame_dark, 0.8)}});
    fill(img, stroke(round_rect(1.5, 1.5, 497, 127, 6).contours()[0], 2, true), mix(frame_light, rgb(255, 255, 255), 0.5));
    // Three nested layers make the border. With frame = 8 this dark rectangle covers x 8 to 492,
    // and the panel proper, inset by 2 more, covers 10 to 490; the 2 pixels left showing between
    // them read as a groove. A wider frame shrinks the panel by the same amount on all four sides.
    fill(img, round_rect(frame, frame, 500 - 2 * frame, 130 - 2 * frame, 5), scale(frame_dark, 0.6));
    fill(img, round_rect(frame + 2, frame + 2, 500 - 2 * frame - 4, 130 - 2 * frame - 4, 4), linear({0, double(frame)}, {0, 130.0 - frame}, inner_top, inner_bottom));
    return img;
}

Image skin_metal() {
    Image img = panel(rgb(200, 205, 215), rgb(110, 115, 130), rgb(40, 70, 150), rgb(15, 30, 90));
    // Four rivets, one near each corner. The small white dot sits up and to the left of the
    // centre, as if lit from there.
    for (double x : {14.0, 486.0})
        for (double y : {14.0, 116.0}) {
            fill(img, circle(x, y, 3.5), rgb(220, 225, 235));
            fill(img, circle(x - 0.8, y - 0.8, 1.5), rgb(255, 255, 255));
        }
    fill(img, rect(18, 16, 464, 3), rgb(255, 255, 255), 0.12);
    return img;
}

Image skin_wood() {
    Image img = panel(rgb(170, 120, 70), rgb(100, 62, 35), rgb(70, 45, 32), rgb(40, 25, 18), 9);
    for (int y = 0; y < 130; y += 3) {
        // Grain goes on the frame only. With steps of 3, the rows drawn are 0, 3 and 6 at the top
        // and 123, 126 and 129 at the bottom; 9 to 120 are skipped, which leaves the panel clear.
        if (y > 8 && y < 121) continue;
        // The noise is sampled ten times more coarsely along y than along x, which stretches it
        // into long horizontal streaks like wood grain.
        for (int x = 0; x < 500; ++x) blend(img, x, y, rgb(60, 35, 20), 0.25 * value_noise(x * 0.05, y * 0.5, 501));
    }
    // The brass corners are 24 square, so 476 and 106 put them flush with the right and bottom
    // edges of the 500 x 130 image.
    for (double x : {0.0, 476.0})
        for (double y : {0.0, 106.0}) {
            fill(img, rect(x, y, 24, 24), linear({x, y}, {x + 24, y + 24}, rgb(240, 210, 120), rgb(160, 120, 50)));
            fill(img, circle(x + 12, y + 12, 3), rgb(120, 90, 40));
        }
    return img;
}

Image skin_night() {
    Image img = panel(rgb(220, 220, 240), rgb(120, 110, 160), rgb(45, 30, 90), rgb(15, 10, 40));
    Rng r(511);
    for (int i = 0; i < 70; ++i) {
        // These ranges keep the star centres inside the panel, which spans 10 to 490 by 10 to 120,
        // so the frame stays plain.
        double x = r.range(14, 486), y = r.range(14, 116);
        fill(img, circle(x, y, r.range(0.4, 1.1)), rgb(220, 220, 255), r.range(0.2, 0.6));
    }
    fill(img, star(470, 26, 8, 3, 5), rgb(255, 240, 170), 0.8);
    fill(img, circle(30, 104, 7), rgb(240, 235, 200), 0.5);
    // A dark disc, slightly smaller and moved 3 right and 2 up, covers most of the pale one and
    // leaves a crescent open to the upper right.
    fill(img, circle(33, 102, 6), rgb(35, 25, 75));
    return img;
}

Image skin_holly() {
    Image img = panel(rgb(200, 60, 60), rgb(120, 25, 35), rgb(20, 70, 50), rgb(8, 35, 25), 9);
    for (int x = 0; x < 500; x += 20) {
        fill(img, rect(x, 0, 10, 3), rgb(255, 255, 255), 0.5);
        // The dashes on the bottom edge are shifted by half a period against those on top. The
        // last pair, at x = 480, ends exactly at the right edge.
        fill(img, rect(x + 10, 127, 10, 3), rgb(255, 255, 255), 0.5);
    }
    auto holly = [&](double x, double y) {
        fill(img, ellipse_rot(x - 8, y, 9, 4, 0.5), rgb(40, 140, 70));
        fill(img, ellipse_rot(x + 8, y, 9, 4, -0.5), rgb(40, 140, 70));
        for (int i = 0; i < 3; ++i) fill(img, circle(x - 3 + i * 3, y - 3 + (i % 2) * 3, 2.6), rgb(230, 40, 40));
    };
    // The two sprigs lie opposite each other through the centre of the image: 500 - 26 = 474 and
    // 130 - 24 = 106.
    holly(26, 24);
    holly(474, 106);
    Rng r(521);
    for (int i = 0; i < 40; ++i) fill(img, circle(r.range(14, 486), r.range(14, 116), r.range(0.5, 1.3)), rgb(255, 255, 255), r.range(0.2, 0.5));
    return img;
}

}  // namespace

// Accepts 0 to 7. Any other number, negative ones included, leaves the switch by default and
// reaches the throw.
Cutout effect(int k) {
    switch (k) {
        case 0: return fx_snow();
        case 1: return fx_sparkle();
        case 2: return fx_gift();
        case 3: return fx_steam();
        case 4: return fx_heart();
        case 5: return fx_notes();
        case 6: return fx_surprise();
        case 7: return fx_falling_star();
        default: break;
    }
    throw std::invalid_argument("no such effect: " + std::to_string(k));
}

// Accepts 0 to 5; as with effect, anything else throws.
Image monster(int k) {
    switch (k) {
        case 0: return mon_slime();
        case 1: return mon_wisp();
        case 2: return mon_bat();
        case 3: return mon_golem();
        case 4: return mon_mushroom();
        case 5: return mon_shadow();
        default: break;
    }
    throw std::invalid_argument("no such monster: " + std::to_string(k));
}

Cutout dark_veil() {
    // Scattered dark pixels, denser at the left edge: each of the slide's
    // twelve shifted draws covers a fresh share of the stage, so the scene
    // sinks into the dark step by step.
    Cutout c{Image(500, 350, 0), Image(500, 350, 0xFFFFFF)};
    for (int y = 0; y < 350; ++y)
        for (int x = 0; x < 500; ++x) {
            // The chance of a dark pixel is 0.65 at x = 0, 0.425 at x = 30 and 0.2 from x = 60 on.
            // The max stops it from falling further to the right, where 1 - x / 60 turns negative.
            double p = 0.2 + 0.45 * std::max(0.0, 1.0 - x / 60.0);
            if (hash01(x, y, 901) < p) {
                c.pic.at(x, y) = rgb(10, 10, 26);
                c.mask.at(x, y) = 0;
            }
        }
    return c;
}

Cutout date_plate() {
    Layer l(200, 64, rgb(150, 160, 200));
    // The shapes are wider than the layer: this one ends at x = 231 on a layer of 200. The rounded
    // corners therefore show on the left, while the right end runs off the edge.
    l.fill(round_rect(1, 3, 230, 58, 12), linear({0, 3}, {0, 61}, rgb(40, 50, 100), rgb(18, 22, 55)));
    l.paint(round_rect(5, 7, 222, 50, 9), rgb(28, 34, 78));
    l.paint(round_rect(6, 8, 220, 48, 8), linear({0, 8}, {0, 56}, rgb(36, 44, 96), rgb(20, 24, 60)));
    l.paint(stroke(round_rect(5, 7, 222, 50, 9).contours()[0], 1.2, true), rgb(160, 175, 230), 0.7);
    // Tiny snowflakes along the edges, clear of the date text's rows.
    for (int i = 0; i < 6; ++i) l.paint(snowflake(28 + i * 30, i % 2 ? 53 : 11, 3, 0.9), rgb(150, 170, 230), 0.5);
    return cut(l, 1);
}

// Numbering starts at 1 here, so 0 throws, unlike in effect and monster.
Image skin(int k) {
    switch (k) {
        case 1: return skin_metal();
        case 2: return skin_wood();
        case 3: return skin_night();
        case 4: return skin_holly();
        default: break;
    }
    throw std::invalid_argument("no such skin: " + std::to_string(k));
}

}  // namespace art::story
