// Effect overlays, monsters, the dark veil and the message-window skins.
#include <cmath>
#include <stdexcept>
#include <string>

#include "art/kit.h"
#include "art/shared.h"
#include "art/story.h"

namespace art::story {

namespace {

using namespace art::shared;
const Px kInk = rgb(60, 40, 60);  // contour of the overlays

Cutout fx_snow() {
    Layer l(170, 120, kInk);
    const double f[][3] = {{40, 45, 28}, {112, 34, 20}, {140, 88, 16}, {82, 92, 14}, {18, 98, 10}};
    // Arm width is a seventh of the radius but at least 2, so that small flakes keep visible arms:
    // radius 28 gives 4, while radius 10 would give 1.4 and gets 2. The gradient spans each
    // flake's own height.
    for (auto& s : f) l.fill(snowflake(s[0], s[1], s[2], std::max(2.0, s[2] / 7)), linear({0, s[1] - s[2]}, {0, s[1] + s[2]}, rgb(255, 255, 255), rgb(170, 210, 250)));
    return cut(l, 1);
}

Cutout fx_sparkle() {
    Layer l(170, 120, rgb(120, 90, 20));
    auto twinkle = [&](double x, double y, double r, Px c) {
        Path p = star(x, y, r, r * 0.22, 4);
        l.fill(p, radial({x, y}, r, rgb(255, 255, 240), c));
    };
    twinkle(60, 55, 40, rgb(255, 220, 90));
    twinkle(125, 32, 22, rgb(255, 240, 150));
    twinkle(130, 90, 16, rgb(255, 210, 120));
    twinkle(22, 100, 12, rgb(255, 235, 160));
    // The dots are scattered by formula instead of a generator. The index is used as an angle in
    // radians and the sideways swing grows with it: dot 0 lies at (95, 60), dot 3 at about (59,
    // 37).
    for (int i = 0; i < 6; ++i) l.fill(circle(95 + i * 12 * std::cos(i), 60 + 25 * std::sin(i * 1.7), 2.2), rgb(255, 250, 210));
    return cut(l, 0);
}

Cutout fx_gift() {
    Layer l(150, 120, kInk);
    l.fill(rect(25, 48, 100, 68), linear({25, 0}, {125, 0}, rgb(235, 70, 80), rgb(170, 30, 45)));
    l.fill(rect(18, 34, 114, 20), linear({18, 0}, {132, 0}, rgb(250, 95, 105), rgb(190, 40, 55)));
    // One strip crosses both lid and box, so it has to come after the two of them. The bow below
    // is mirrored about its centre line, x = 75, and the knot goes on last to hide where the loops
    // meet.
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

// A cup of cocoa with steam curling up from it.
Cutout fx_cup() {
    Layer l(130, 120, rgb(110, 80, 70));
    // The steam is drawn before the mug, whose rim then covers the thick lower ends at y = 66. The
    // three wisps start at x = 40, 62 and 84, all within the rim, which spans 30 to 94.
    for (int k = 0; k < 3; ++k) {
        double x = 40 + k * 22;
        auto pts = spline({{x, 66}, {x - 8, 50}, {x + 6, 34}, {x - 6, 18}, {x + 3, 4}}, false);
        l.fill(taper(pts, 7, 2), linear({0, 66}, {0, 4}, rgb(250, 250, 252), rgb(210, 216, 232)));
    }
    l.fill(ellipse(62, 112, 46, 7), linear({16, 0}, {108, 0}, rgb(250, 248, 244), rgb(205, 200, 196)));
    // Both ends of the handle lie inside the mug's side, so the mug has to be filled after it to
    // hide them.
    l.fill(stroke(spline({{88, 78}, {106, 80}, {106, 96}, {86, 100}}, false), 6), rgb(236, 120, 110));
    Path mug = polygon(spline({{30, 70}, {94, 70}, {90, 100}, {80, 110}, {44, 110}, {34, 100}}, true, 5));
    l.fill(mug, linear({30, 0}, {94, 0}, rgb(245, 130, 120), rgb(200, 70, 70)));
    // The band is wider than the mug and is trimmed by the mug's own path, so it follows the sides
    // if that outline changes.
    l.paint_in(rect(26, 84, 72, 6), mug, rgb(255, 240, 235), 0.9);
    l.fill(ellipse(62, 70, 32, 7), rgb(230, 110, 100));
    // The cocoa is smaller than the rim and one pixel lower, which leaves the rim showing as a
    // ring.
    l.paint(ellipse(62, 71, 28, 5), linear({0, 66}, {0, 76}, rgb(150, 95, 60), rgb(110, 65, 40)));
    l.paint(ellipse(54, 70, 8, 1.6), rgb(200, 150, 110), 0.8);
    l.paint(rect(38, 76, 5, 26), rgb(255, 255, 255), 0.3);
    return cut(l, 1);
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
    // Measures are multiples of s, taken from the centre of the first head, so a note scales as a
    // whole. In a pair the second head sits 32 s to the right and 6 s higher; the beam has the
    // same rise, which makes it meet the tops of both stems.
    auto note = [&](double x, double y, double s, Px c, bool pair) {
        l.fill(ellipse_rot(x, y, 9 * s, 6.5 * s, -0.4), c);
        l.fill(rect(x + 6.5 * s, y - 42 * s, 3.2 * s, 42 * s), c);
        if (pair) {
            l.fill(ellipse_rot(x + 32 * s, y - 6 * s, 9 * s, 6.5 * s, -0.4), c);
            l.fill(rect(x + 38.5 * s, y - 48 * s, 3.2 * s, 42 * s), c);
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

// A snowball strikes: a white flash in a burst of rays, chips of snow flying.
Cutout fx_hit() {
    Layer l(120, 120, rgb(150, 90, 40));
    l.fill(star(60, 60, 58, 24, 10, 0.2), radial({60, 60}, 58, 58, {{0, rgb(255, 255, 255)}, {0.45, rgb(255, 245, 170)}, {1, rgb(255, 170, 60)}}));
    l.paint(star(60, 60, 40, 18, 10, 0.5), rgb(255, 255, 240), 0.8);
    l.fill(circle(60, 60, 15), rgb(255, 255, 255));
    Rng r(603);
    for (int i = 0; i < 9; ++i) {
        // The angle step of 0.7 is larger than the jitter of at most 0.3, so the chips keep their
        // order round the centre and no two share a direction. The farthest chip reaches 50 + 5 =
        // 55 pixels out, within the 60 from the centre to the edge.
        double a = i * 0.7 + r.range(0, 0.3), d = r.range(30, 50);
        l.fill(circle(60 + std::cos(a) * d, 60 + std::sin(a) * d, r.range(2.5, 5)), rgb(235, 245, 255));
    }
    return cut(l, 1);
}

// A big drop of sweat with two little lines of embarrassment.
Cutout fx_sweat() {
    Layer l(60, 80, rgb(60, 90, 140));
    Path drop;
    // The control points on either side of the right, bottom and left joints lie on one line
    // through the joint, so the curve is smooth there. Only the tip at (38, 8), where the path
    // starts and closes, is a point.
    drop.move(38, 8).cubic(42, 26, 56, 40, 56, 54).cubic(56, 66, 48, 74, 38, 74).cubic(28, 74, 20, 66, 20, 54).cubic(20, 40, 34, 26, 38, 8).close();
    l.fill(drop, radial({32, 50}, 30, 30, {{0, rgb(235, 248, 255)}, {0.6, rgb(150, 205, 245)}, {1, rgb(90, 150, 215)}}));
    l.paint(ellipse_rot(30, 52, 4, 9, 0.3), rgb(255, 255, 255), 0.9);
    l.paint(circle(46, 64, 2.2), rgb(255, 255, 255), 0.8);
    l.fill(stroke({{6, 20}, {14, 30}}, 2.6), rgb(150, 200, 240));
    l.fill(stroke({{4, 38}, {14, 42}}, 2.6), rgb(150, 200, 240));
    return cut(l, 1);
}

// ---- monsters ----------------------------------------------------------------

// 1: 北風こぞう, an imp riding its own whirlwind, cheeks full of wind.
Image mon_wind_imp() {
    Image img = monster_ground(rgb(30, 50, 70));
    Px skin = rgb(150, 205, 240);
    fill(img, ellipse(64, 74, 13, 11), skin);
    fill(img, stroke({{54, 70}, {40, 56}}, 4.5), skin);
    fill(img, stroke({{74, 70}, {90, 60}}, 4.5), skin);
    fill(img, circle(40, 55, 4), skin);
    fill(img, circle(90, 59, 4), skin);
    // The whirlwind: bands that narrow to a point on the ground.
    for (int k = 0; k < 7; ++k) {
        double y = 78 + k * 6.2, half = 34 - k * 4.2;
        auto pts = spline({{64 - half, y}, {64 - half * 0.2, y + 4}, {64 + half, y}, {64 + half * 0.4, y - 3}}, false);
        fill(img, taper(pts, 4.2 - k * 0.35, 1.2), rgb(205, 232, 250), 0.9);
    }
    fill(img, stroke({{64, 116}, {60, 120}}, 2), rgb(205, 232, 250), 0.7);
    fill(img, circle(64, 42, 24), radial({56, 34}, 30, 30, {{0, rgb(215, 240, 255)}, {1, skin}}));
    // The hair spikes lean right and their tips alternate between y = 6 and y = 11. Their bases at
    // y = 26 lie below the top of the head at 18, so no gap shows between them.
    for (int i = 0; i < 5; ++i) {
        double x = 44 + i * 10;
        fill(img, polygon({{x - 6, 26}, {x + 2, 6 + (i % 2) * 5.0}, {x + 6, 26}}), rgb(235, 248, 255));
    }
    fill(img, ellipse(47, 50, 9, 8), rgb(255, 190, 210), 0.85);
    fill(img, ellipse(81, 50, 9, 8), rgb(255, 190, 210), 0.85);
    // Asking for calm eyes leaves the brows out, and the two strokes that follow supply a gentler
    // pair in another colour.
    eyes(img, 55, 73, 38, 5, rgb(30, 60, 110), false);
    fill(img, stroke({{47, 29}, {58, 32}}, 2), rgb(30, 40, 70));
    fill(img, stroke({{81, 29}, {70, 32}}, 2), rgb(30, 40, 70));
    fill(img, ellipse(68, 55, 4, 3.5), rgb(40, 60, 100));
    // The three streams of breath start 2 pixels apart beside the mouth and end 9 apart at the
    // right, so the breath fans out.
    for (int k = 0; k < 3; ++k)
        fill(img, taper(spline({{72, 54.0 + k * 2}, {90, 48.0 + k * 6}, {104, 54.0 + k * 8}, {118, 48.0 + k * 9}}, false), 2.5, 0.8), rgb(230, 245, 255), 0.8);
    return img;
}

// 2: こおりくらげ, a jellyfish of ice that freezes what it touches.
Image mon_jellyfish() {
    Image img = monster_ground(rgb(30, 60, 90));
    // The tentacles come before the bell so that its scalloped hem, between y = 66 and 72, covers
    // their upper ends. An icicle tip closes off each lower end.
    for (int k = 0; k < 6; ++k) {
        double x = 34 + k * 12;
        auto pts = spline({{x, 66}, {x + 6, 82}, {x - 4, 96}, {x + 4, 108}, {x, 118}}, false);
        fill(img, taper(pts, 4, 1.2), rgb(170, 220, 250), 0.8);
        fill(img, polygon({{x - 2.5, 112}, {x + 2.5, 112}, {x, 120}}), rgb(240, 250, 255));
    }
    // The last eight points run back along the hem, alternating between y = 66 and 72. That makes
    // the scallops, and the closed spline rounds them.
    Path bell = polygon(spline({{20, 70}, {24, 40}, {44, 20}, {64, 16}, {84, 20}, {104, 40}, {108, 70}, {96, 66}, {86, 72}, {76, 66}, {64, 72}, {52, 66}, {42, 72}, {32, 66}}, true, 6));
    fill(img, bell, radial({54, 34}, 60, 50, {{0, rgb(245, 252, 255)}, {0.5, rgb(170, 220, 250)}, {1, rgb(90, 150, 220)}}), 0.95);
    fill(img, ellipse(48, 30, 12, 6), rgb(255, 255, 255), 0.8);
    fill(img, stroke(spline({{30, 58}, {64, 50}, {98, 58}}, false), 1.5), rgb(230, 248, 255), 0.7);
    eyes(img, 52, 76, 46, 5, rgb(40, 70, 140), false);
    fill(img, stroke(spline({{58, 58}, {64, 61}, {70, 58}}, false), 1.8), rgb(40, 70, 140));
    fill(img, ellipse(44, 54, 5, 3), rgb(255, 200, 220), 0.6);
    fill(img, ellipse(84, 54, 5, 3), rgb(255, 200, 220), 0.6);
    for (auto c : {Pt{16, 30}, Pt{112, 26}, Pt{110, 96}, Pt{18, 100}}) {
        // The glow has to go down before its star, or it would wash over the star's edges.
        glow(img, c.x, c.y, 10, rgb(60, 90, 120), 1.0);
        fill(img, star(c.x, c.y, 4, 1, 4), rgb(230, 250, 255));
    }
    return img;
}

// 3: つららがらす, a crow with icicles hanging from its wings.
Image mon_icicle_crow() {
    Image img = monster_ground(rgb(60, 80, 120));
    Px feather = rgb(70, 78, 130);
    // Both wings use the left wing's coordinates. X leaves them alone on the first pass and
    // mirrors them about x = 64 on the second, so 8 becomes 120. Numbers outside X, such as the
    // half width of an icicle, are symmetric and need no mirroring.
    for (int side = 0; side < 2; ++side) {
        double s = side ? -1 : 1;
        auto X = [&](double x) { return 64 + s * (x - 64); };
        fill(img, polygon({{X(58), 58}, {X(30), 36}, {X(8), 40}, {X(14), 52}, {X(6), 62}, {X(18), 70}, {X(12), 80}, {X(32), 80}, {X(56), 78}}),
             linear({X(8), 0}, {X(58), 0}, scale(feather, 0.8), scale(feather, 1.4)));
        for (int i = 0; i < 3; ++i) fill(img, stroke({{X(52), 62.0 + i * 5}, {X(20.0 + i * 4), 46.0 + i * 10}}, 1.2), rgb(150, 165, 220), 0.7);
        for (int i = 0; i < 5; ++i) {
            double x = X(14 + i * 9), y = 76 - i * 1;
            // Icicles are 12 or 18 pixels long in turn. The gradient is laid out for 18, so a
            // short one ends before the darkest blue.
            fill(img, polygon({{x - 3, y}, {x + 3, y}, {x, y + 12 + (i % 2) * 6}}), linear({0, y}, {0, y + 18}, rgb(230, 248, 255), rgb(140, 200, 240)));
        }
    }
    // Body and head come after the wings in order to cover the wing roots, which reach in to x =
    // 58 and 70.
    fill(img, ellipse(64, 78, 20, 26), radial({58, 70}, 28, rgb(120, 128, 180), rgb(45, 48, 85)));
    fill(img, circle(64, 46, 17), radial({58, 40}, 20, rgb(125, 132, 185), rgb(45, 48, 85)));
    fill(img, polygon({{56, 52}, {72, 52}, {64, 66}}), rgb(250, 200, 60));
    fill(img, stroke({{56, 52}, {72, 52}}, 1), rgb(200, 140, 30));
    eyes(img, 57, 71, 43, 4, rgb(60, 170, 230), true);
    fill(img, polygon({{54, 100}, {58, 112}, {62, 100}}), rgb(250, 200, 60));
    fill(img, polygon({{66, 100}, {70, 112}, {74, 100}}), rgb(250, 200, 60));
    // The middle tuft of the crest stands 4 pixels higher than its neighbours, with its tip at y =
    // 12 instead of 16.
    for (int i = 0; i < 3; ++i) fill(img, polygon({{56.0 + i * 8, 30}, {60.0 + i * 8, 16 + (i == 1 ? -4.0 : 0)}, {64.0 + i * 8, 30}}), rgb(200, 235, 255));
    return img;
}

// 4: ゆきだるま大将, the giant snowman in a general's cap, guarding the castle.
Image mon_snowman() {
    Image img = monster_ground(rgb(40, 50, 80));
    // One paint serves both balls. Its coordinates belong to the picture, not to a shape, so the
    // light falls across head and body as on a single figure, brightest at the upper left of the
    // head.
    Paint snow = radial({48, 50}, 90, 90, {{0, rgb(255, 255, 255)}, {0.7, rgb(215, 225, 245)}, {1, rgb(160, 175, 215)}});
    fill(img, ellipse(64, 92, 44, 26), snow);
    fill(img, circle(64, 52, 30), snow);
    fill(img, stroke({{22, 82}, {8, 62}, {4, 54}}, 3), rgb(110, 75, 50));
    fill(img, stroke({{106, 82}, {120, 64}, {124, 56}}, 3), rgb(110, 75, 50));
    fill(img, polygon({{30, 30}, {98, 30}, {92, 12}, {36, 12}}), rgb(60, 80, 60));
    fill(img, rect(26, 28, 76, 6), rgb(40, 55, 40));
    fill(img, star(64, 21, 6, 2.5, 5), rgb(250, 210, 80));
    fill(img, stroke({{44, 44}, {58, 49}}, 3), rgb(40, 40, 55));
    fill(img, stroke({{84, 44}, {70, 49}}, 3), rgb(40, 40, 55));
    fill(img, circle(52, 53, 4), rgb(30, 30, 40));
    fill(img, circle(76, 53, 4), rgb(30, 30, 40));
    fill(img, polygon({{62, 58}, {84, 62}, {62, 64}}), rgb(240, 130, 50));
    // The end pebbles sit 2 pixels higher than the three between them. As y grows downwards, that
    // bends the row into a smile.
    for (int i = 0; i < 5; ++i) fill(img, circle(52 + i * 6, 72 - (i == 0 || i == 4 ? 2 : 0), 1.8), rgb(40, 40, 50));
    fill(img, polygon({{24, 82}, {32, 74}, {104, 104}, {96, 112}}), rgb(200, 50, 60));
    fill(img, circle(48, 94, 5), rgb(250, 210, 80));
    // The buttons follow the sash so that they stay visible where it crosses the belly.
    for (int i = 0; i < 3; ++i) fill(img, circle(64, 88 + i * 10, 3), rgb(60, 60, 70));
    return img;
}

// 5: ふぶきのおう, the blizzard king: ice crown, white beard, a cloak of storm.
Image mon_blizzard_king() {
    Image img = monster_ground(rgb(40, 50, 90));
    // The king is built from back to front: cloak, streaks of storm, face, beard, moustache,
    // brows, eyes, crown. The beard starts at y = 56 and hides the lower face, and the crown
    // covers the top of the head, so neither can move ahead of the face.
    Path cloak = polygon(spline({{64, 40}, {94, 52}, {112, 84}, {116, 114}, {64, 118}, {12, 114}, {16, 84}, {34, 52}}, true, 8));
    fill(img, cloak, linear({0, 40}, {0, 118}, rgb(120, 140, 200), rgb(50, 60, 110)));
    for (int k = 0; k < 5; ++k) {
        double y = 70 + k * 9;
        fill(img, taper(spline({{18.0 + k * 2, y}, {50, y - 8}, {80, y + 4}, {110.0 - k * 2, y - 6}}, false), 2.2, 0.8), rgb(225, 235, 255), 0.5);
    }
    fill(img, ellipse(64, 50, 20, 22), rgb(215, 225, 245));
    fill(img, polygon(spline({{42, 56}, {86, 56}, {82, 82}, {72, 100}, {64, 108}, {56, 100}, {46, 82}}, true, 6)),
         linear({0, 56}, {0, 108}, rgb(255, 255, 255), rgb(200, 210, 235)));
    fill(img, stroke(spline({{50, 62}, {58, 58}, {64, 62}, {70, 58}, {78, 62}}, false), 4), rgb(245, 248, 255));
    fill(img, stroke({{44, 40}, {58, 45}}, 4), rgb(250, 252, 255));
    fill(img, stroke({{84, 40}, {70, 45}}, 4), rgb(250, 252, 255));
    for (double x : {55.0, 73.0}) {
        glow(img, x, 48, 12, rgb(40, 110, 150), 1.0);
        fill(img, ellipse(x, 48, 4.5, 3), rgb(150, 240, 255));
        fill(img, circle(x, 48, 1.5), rgb(20, 60, 100));
    }
    fill(img, polygon({{40, 32}, {44, 10}, {52, 26}, {58, 4}, {64, 22}, {70, 4}, {76, 26}, {84, 10}, {88, 32}}),
         linear({0, 4}, {0, 32}, rgb(230, 250, 255), rgb(100, 170, 230)));
    fill(img, rect(40, 28, 48, 6), rgb(90, 150, 210));
    fill(img, circle(64, 31, 3), rgb(200, 80, 200));
    // The flakes are painted last and drift across the king as well as the ground.
    Rng r(605);
    for (int i = 0; i < 24; ++i) fill(img, circle(r.range(8, 120), r.range(8, 110), r.range(0.8, 2)), rgb(240, 245, 255), r.range(0.4, 0.9));
    return img;
}

// ---- skins ----------------------------------------------------------------------

Image skin_wood() {
    Image img = panel(rgb(170, 120, 70), rgb(100, 62, 35), rgb(70, 45, 32), rgb(40, 25, 18), 9);
    for (int y = 0; y < 130; y += 3) {
        // Grain goes only on the top and bottom bars of the frame. It matches the frame width of 9
        // passed to panel, whose plate fills rows 9 to 120, so change the two together. With steps
        // of 3 the painted rows are 0, 3, 6, 123, 126 and 129.
        if (y > 8 && y < 121) continue;
        // Noise is sampled ten times more finely down than across, which stretches it into long
        // streaks along the wood.
        for (int x = 0; x < 500; ++x) blend(img, x, y, rgb(60, 35, 20), 0.25 * value_noise(x * 0.05, y * 0.5, 501));
    }
    // The brass corners are 24 pixels square and end flush with the canvas, 476 + 24 = 500 and 106
    // + 24 = 130. They are laid over the grain.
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
        // The margin of 14 keeps the stars on the glass, which starts at 10 for the default frame;
        // the largest radius is 1.1.
        double x = r.range(14, 486), y = r.range(14, 116);
        fill(img, circle(x, y, r.range(0.4, 1.1)), rgb(220, 220, 255), r.range(0.2, 0.6));
    }
    fill(img, star(470, 26, 8, 3, 5), rgb(255, 240, 170), 0.8);
    // Two discs make the crescent: the second, in a night colour, is slightly smaller and shifted
    // right and up, so it leaves a lit edge at the lower left.
    fill(img, circle(30, 104, 7), rgb(240, 235, 200), 0.5);
    fill(img, circle(33, 102, 6), rgb(35, 25, 75));
    return img;
}

Image skin_holly() {
    Image img = panel(rgb(200, 60, 60), rgb(120, 25, 35), rgb(20, 70, 50), rgb(8, 35, 25), 9);
    // The white dashes at the top and bottom are half a period apart: the top has them at 0 to 10,
    // the bottom at 10 to 20, and so on every 20 pixels.
    for (int x = 0; x < 500; x += 20) {
        fill(img, rect(x, 0, 10, 3), rgb(255, 255, 255), 0.5);
        fill(img, rect(x + 10, 127, 10, 3), rgb(255, 255, 255), 0.5);
    }
    auto holly = [&](double x, double y) {
        fill(img, ellipse_rot(x - 8, y, 9, 4, 0.5), rgb(40, 140, 70));
        fill(img, ellipse_rot(x + 8, y, 9, 4, -0.5), rgb(40, 140, 70));
        for (int i = 0; i < 3; ++i) fill(img, circle(x - 3 + i * 3, y - 3 + (i % 2) * 3, 2.6), rgb(230, 40, 40));
    };
    holly(26, 24);
    // The second sprig is the first one's place turned half way round the centre of the skin: 500
    // - 26 and 130 - 24.
    holly(474, 106);
    Rng r(521);
    for (int i = 0; i < 40; ++i) fill(img, circle(r.range(14, 486), r.range(14, 116), r.range(0.5, 1.3)), rgb(255, 255, 255), r.range(0.2, 0.5));
    return img;
}

}  // namespace

// The numbers do not follow the order of the functions above: 5 is the hit and 6 the notes. A
// number outside 0 to 7 leaves the switch and throws std::invalid_argument.
Cutout effect(int k) {
    switch (k) {
        case 0: return fx_snow();
        case 1: return fx_sparkle();
        case 2: return fx_gift();
        case 3: return fx_cup();
        case 4: return fx_heart();
        case 5: return fx_hit();
        case 6: return fx_notes();
        case 7: return fx_sweat();
        default: break;
    }
    throw std::invalid_argument("no such effect: " + std::to_string(k));
}

// Picture 0 comes from art::shared, where the window design can use it too; the other five are
// private to this file. Any other number throws.
Image monster(int k) {
    switch (k) {
        case 0: return ice_balls();
        case 1: return mon_wind_imp();
        case 2: return mon_jellyfish();
        case 3: return mon_icicle_crow();
        case 4: return mon_snowman();
        case 5: return mon_blizzard_king();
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
            // The chance of a dark pixel is 0.65 at the left edge, 0.425 at x = 30 and 0.2 from x
            // = 60 onwards, where the max stops it falling further.
            double p = 0.2 + 0.45 * std::max(0.0, 1.0 - x / 60.0);
            // The hash depends on nothing but the pixel's place and a constant, so the pattern
            // comes out the same on each call.
            if (hash01(x, y, 901) < p) {
                // Picture and mask have to change together: a mask value of 0 marks a pixel that
                // belongs to the veil, and the rest keep the white they started with.
                c.pic.at(x, y) = rgb(10, 10, 26);
                c.mask.at(x, y) = 0;
            }
        }
    return c;
}

// Skins count from 1, unlike effects and monsters, so 0 throws here.
Image skin(int k) {
    switch (k) {
        case 1: return metal_skin();
        case 2: return skin_wood();
        case 3: return skin_night();
        case 4: return skin_holly();
        default: break;
    }
    throw std::invalid_argument("no such skin: " + std::to_string(k));
}

}  // namespace art::story
