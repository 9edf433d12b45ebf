// The story's backgrounds (500 x 350) and pan pictures.
#include <cmath>
#include <stdexcept>
#include <string>

#include "art/kit.h"
#include "art/story.h"

namespace art::story {

namespace {

using namespace art::kit;
// W and H size the canvas of the backgrounds, and gradients and ground strips run to them. Many
// shapes still spell out 500 and 350 as literals, so changing these two alone would leave pieces
// behind. The pan pictures do not follow them: they give their own sizes, 900 x 350 and 500 x 700.
constexpr int W = 500, H = 350;
// Shared by the outdoor scenes for ground, roofs and ledges, so that a snowy ledge matches the
// ground below it. A change here recolours many pictures at once.
const Px kSnow = rgb(240, 244, 252);
const Px kPineGreen = rgb(50, 100, 80);

// A person seen from afar, as a dark shape.
void passer_by(Image& img, double x, double base, double h, Px c, double opacity = 1.0) {
    // The parts go into one path and are filled in a single call. Coat and legs overlap between
    // 0.2 h and 0.22 h above base, and separate fills at an opacity below 1 would blend that strip
    // twice and leave a darker band.
    Path p;
    // The head's centre is 0.88 h above base and its radius 0.09 h, so the figure ends at 0.97 h.
    // With h = 60 and base = 300, as in station, it reaches up to y = 241.8.
    p.add(circle(x, base - h * 0.88, h * 0.09));
    p.add(polygon({{x - h * 0.13, base - h * 0.2}, {x - h * 0.1, base - h * 0.72}, {x + h * 0.1, base - h * 0.72}, {x + h * 0.14, base - h * 0.2}}));
    p.add(rect(x - h * 0.08, base - h * 0.22, h * 0.06, h * 0.22));
    p.add(rect(x + h * 0.02, base - h * 0.22, h * 0.06, h * 0.22));
    fill(img, p, c, opacity);
}

// Builds the figure upwards from base, with s as the unit for its sizes and offsets. The hat's top
// lies 2.95 s above base, so s = 22 gives a figure about 65 pixels tall. Later parts cover earlier
// ones, so the order of the fills matters.
void snowman(Image& img, double x, double base, double s) {
    // The gradient is placed in picture coordinates and used for both balls, so the shading
    // carries on from the lower ball into the upper one instead of starting afresh.
    Paint body = radial({x - s * 0.3, base - s * 1.5}, s * 2.2, rgb(255, 255, 255), rgb(190, 200, 225));
    fill(img, ellipse(x, base - s * 0.1, s * 1.2, s * 0.2), rgb(180, 190, 215), 0.5);
    fill(img, circle(x, base - s * 0.75, s * 0.8), body);
    fill(img, circle(x, base - s * 1.9, s * 0.55), body);
    fill(img, circle(x - s * 0.18, base - s * 2.0, s * 0.06), rgb(40, 40, 50));
    fill(img, circle(x + s * 0.18, base - s * 2.0, s * 0.06), rgb(40, 40, 50));
    fill(img, polygon({{x, base - s * 1.9}, {x + s * 0.4, base - s * 1.82}, {x, base - s * 1.8}}), rgb(240, 130, 50));
    // The balls overlap between 1.35 s and 1.55 s above base. The scarf lies from 1.34 s to 1.5 s,
    // over most of that seam, and so has to be painted after both of them.
    fill(img, round_rect(x - s * 0.55, base - s * 1.5, s * 1.1, s * 0.16, s * 0.08), rgb(200, 50, 60));
    fill(img, rect(x + s * 0.2, base - s * 1.45, s * 0.16, s * 0.4), rgb(200, 50, 60));
    // The brim spans 2.43 s to 2.55 s and hides the top of the head, which ends at 2.45 s. The
    // crown below starts at 2.53 s, inside the brim, so no gap opens between the two.
    fill(img, rect(x - s * 0.4, base - s * 2.55, s * 0.8, s * 0.12), rgb(40, 40, 55));
    fill(img, rect(x - s * 0.28, base - s * 2.95, s * 0.56, s * 0.42), rgb(40, 40, 55));
    fill(img, stroke({{x - s * 0.7, base - s * 1.0}, {x - s * 1.3, base - s * 1.4}}, s * 0.06), rgb(100, 70, 50));
    fill(img, stroke({{x + s * 0.7, base - s * 1.0}, {x + s * 1.3, base - s * 1.35}}, s * 0.06), rgb(100, 70, 50));
}

// Stands the tree on base at height h: trunk and tub first, then four tiers from the bottom up,
// then seeded baubles, and the star last. The lights flag switches the glows on or off, while
// baubles and star are drawn either way, so the same seed places the baubles alike in both cases.
void christmas_tree(Image& img, double x, double base, double h, uint32_t seed, bool lights) {
    fill(img, rect(x - h * 0.05, base - h * 0.12, h * 0.1, h * 0.12), rgb(90, 60, 40));
    fill(img, round_rect(x - h * 0.1, base - h * 0.06, h * 0.2, h * 0.08, 2), rgb(170, 40, 40));
    for (int k = 0; k < 4; ++k) {
        // The tiers start at 0.1, 0.29, 0.48 and 0.67 of h, with half widths from 0.36 h down to
        // 0.135 h. Each is 0.36 h tall but starts just 0.19 h above the one before, so it overlaps
        // that tier's tip. The last tip comes to 1.03 h.
        double t0 = 0.1 + k * 0.19, wid = h * (0.36 - k * 0.075);
        double yb = base - h * t0, yt = yb - h * 0.36;
        fill(img, polygon({{x - wid, yb}, {x - wid * 0.5, yb - h * 0.02}, {x, yt}, {x + wid * 0.5, yb - h * 0.02}, {x + wid, yb}}),
             linear({x - wid, 0}, {x + wid, 0}, rgb(50, 120, 70), rgb(25, 75, 50)));
    }
    Rng r(seed);
    const Px balls[] = {rgb(230, 50, 60), rgb(250, 210, 80), rgb(90, 150, 240), rgb(240, 240, 250)};
    // The number of baubles grows with the height: 40 for h = 120, 173 for h = 520. Each round
    // draws height, sideways place and colour from r in this order, so adding or moving a draw
    // changes the baubles that follow.
    for (int i = 0; i < int(h / 3); ++i) {
        double t = r.range(0.15, 0.85);
        double yy = base - h * t;
        // Narrows the spread towards the top so that the baubles stay on the tree. At t = 0.15 a
        // bauble may sit up to about 0.29 h from the trunk, at t = 0.85 just 0.05 h.
        double half = h * 0.34 * (1 - (t - 0.1) / 0.9) * r.range(-0.9, 0.9);
        // The bounds 0 and 3 match the four entries of balls and must change with that array.
        Px c = balls[r.irange(0, 3)];
        // The glow comes before its bauble so that the disc stays crisp on top. Its radius stops
        // growing at 9, reached at h = 150, so lights on a large tree do not run together.
        if (lights) glow(img, x + half, yy, std::min(h * 0.06, 9.0), scale(c, 0.5), 1.0);
        // The radius is 0.018 h, about 2.2 for h = 120, and does not fall below 1.2, so baubles on
        // a tree under some 67 pixels tall can still be seen.
        fill(img, circle(x + half, yy, std::max(1.2, h * 0.018)), c);
    }
    // The star's centre lies at 0.97 h and its outer radius is 0.06 h, so its upper point meets
    // the tip of the top tier at 1.03 h.
    double ty = base - h * 0.97;
    if (lights) glow(img, x, ty, h * 0.2, rgb(130, 110, 40), 1.0);
    fill(img, star(x, ty, h * 0.06, h * 0.025, 5), rgb(255, 225, 90));
}

// Draws a chair seen from behind or in front, with its feet on base and x near its middle. The
// lengths are pixels at s = 1, where it stands 44 high. classroom calls this before it paints a
// desk, so that the desk hides part of the chair.
void chair(Image& img, double x, double base, double s, Px c) {
    fill(img, rect(x - 12 * s, base - 22 * s, 2.5 * s, 22 * s), rgb(80, 80, 90));
    fill(img, rect(x + 10 * s, base - 22 * s, 2.5 * s, 22 * s), rgb(80, 80, 90));
    fill(img, rect(x - 13 * s, base - 24 * s, 26 * s, 4 * s), c);
    fill(img, round_rect(x - 12 * s, base - 44 * s, 24 * s, 12 * s, 2 * s), c);
    fill(img, rect(x - 11 * s, base - 34 * s, 2 * s, 11 * s), rgb(80, 80, 90));
    fill(img, rect(x + 9 * s, base - 34 * s, 2 * s, 11 * s), rgb(80, 80, 90));
}

// 0: the town's main street on a snowy day.
Image town_street() {
    Image img(W, H);
    sky(img, rgb(120, 150, 200), rgb(180, 198, 228), rgb(222, 228, 240), 220);
    cloud(img, 30, 55, 160, rgb(245, 248, 255), 0.8, 1);
    cloud(img, 300, 40, 170, rgb(240, 244, 252), 0.7, 2);
    fill(img, rect(0, 200, W, H - 200), rgb(225, 230, 242));
    // The remainder gives uneven heights without a random source: 50, 87, 84, 81 and so on,
    // staying from 50 to 89. Houses 54 wide at steps of 58 leave narrow gaps, and i also offsets
    // the seed so that neighbours get different ones.
    for (int i = 0; i < 9; ++i)
        building(img, -10 + i * 58, 208, 54, 50 + (i * 37) % 40, mix(rgb(160, 160, 185), rgb(200, 190, 200), (i % 3) / 2.0),
                 {3, 3, 0.15}, 10 + uint32_t(i));
    Windows shopw{2, 2, 0.7, rgb(90, 110, 150), rgb(255, 225, 160)};
    // The two near shops are 150 wide, and front paints over their lowest part. The x values here,
    // -20 and 370, must match those in the calls to front, or the shop windows slide off their
    // houses.
    building(img, -20, 262, 150, 190, rgb(180, 120, 100), shopw, 20);
    building(img, 370, 262, 150, 200, rgb(130, 150, 170), shopw, 21);
    auto front = [&](double x, Px frame, Px awning) {
        fill(img, rect(x, 215, 150, 47), frame);
        fill(img, rect(x + 22, 222, 106, 40), rgb(255, 222, 160));
        glow(img, x + 75, 242, 80, rgb(90, 70, 30), 1.0);
        // Six stripes of 25 fill the 150 pixels of the shop front. Even stripes are off-white and
        // odd ones take the awning colour, and the extra point at x + 12.5 gives each stripe its
        // pointed lower edge.
        for (int i = 0; i < 6; ++i)
            fill(img, polygon({{x + i * 25, 200}, {x + 25 + i * 25, 200}, {x + 25 + i * 25, 213}, {x + 12.5 + i * 25, 219}, {x + i * 25, 213}}),
                 i % 2 ? awning : rgb(245, 240, 235));
        fill(img, rect(x, 197, 150, 4), kSnow);
    };
    front(-20, rgb(90, 60, 50), rgb(200, 60, 60));
    front(370, rgb(60, 70, 90), rgb(60, 120, 90));
    // Pavements and the street running away.
    fill(img, polygon({{0, 262}, {130, 262}, {0, 350}}), rgb(236, 239, 248));
    // The slanted edge from (370, 262) to (500, 350) is also an edge of the street painted next,
    // as is the left pavement's from (130, 262) to (0, 350). Move such a corner in both shapes, or
    // a wedge of the layer behind shows.
    fill(img, polygon({{500, 262}, {370, 262}, {500, 350}}), rgb(236, 239, 248));
    fill(img, polygon({{200, 208}, {300, 208}, {370, 262}, {500, 350}, {0, 350}, {130, 262}}),
         linear({0, 208}, {0, 350}, rgb(200, 205, 222), rgb(228, 232, 244)));
    for (int i = 0; i < 4; ++i) {
        // t runs down the street, from 0 at y = 208 to 1 at y = 350. The marks cover 0.08 to 0.19,
        // 0.32 to 0.43, 0.56 to 0.67 and 0.8 to 0.91, so they stop short of both ends.
        double t0 = 0.08 + i * 0.24, t1 = t0 + 0.11;
        // Half the width of a mark at depth t, which makes the marks broaden towards the viewer:
        // about 4 pixels at t = 0.08 and nearly 16 at t = 0.91. Using it for both ends of a mark
        // gives slanted sides that fit the perspective.
        auto X = [](double t) { return 3 + 14 * t; };
        fill(img, polygon({{250 - X(t0), 208 + 142 * t0}, {250 + X(t0), 208 + 142 * t0}, {250 + X(t1), 208 + 142 * t1}, {250 - X(t1), 208 + 142 * t1}}),
             rgb(175, 180, 198), 0.6);
    }
    lamp_post(img, 150, 264, 90, true);
    lamp_post(img, 352, 264, 90, true);
    lamp_post(img, 214, 215, 36, true);
    lamp_post(img, 288, 215, 36, true);
    passer_by(img, 228, 236, 26, rgb(80, 80, 110), 0.8);
    passer_by(img, 276, 232, 22, rgb(110, 80, 90), 0.7);
    pine(img, 110, 318, 80, kPineGreen);
    pine(img, 395, 322, 84, kPineGreen);
    // Falling snow goes on after houses, lamps and people so that flakes pass in front of them.
    // finish comes last in every scene here, once nothing more is to be painted.
    snowfall(img, 220, 3, 1.0, 0.85);
    finish(img, 4);
    return img;
}

// 1: a classroom by day, snow outside the windows.
Image classroom() {
    Image img(W, H);
    // These are the corners of the back wall: x from 100 to 420, y from 40 to 228. The skirting
    // board and the slanted windows are worked out from r, but blackboard and clock use plain
    // numbers and have to be moved by hand if the wall changes.
    Room r{100, 40, 420, 228};
    room(img, r, rgb(232, 226, 205), rgb(215, 205, 180), rgb(170, 130, 90), rgb(240, 238, 230));
    planks(img, r, rgb(120, 85, 55), 12);
    fill(img, rect(r.bx0, r.by1 - 14, r.bx1 - r.bx0, 14), rgb(190, 175, 150));
    fill(img, rect(160, 72, 200, 92), rgb(120, 90, 60));
    fill(img, rect(165, 77, 190, 82), linear({165, 77}, {355, 160}, rgb(45, 85, 65), rgb(35, 70, 55)));
    fill(img, rect(160, 162, 200, 5), rgb(150, 120, 90));
    fill(img, stroke(spline({{185, 98}, {215, 93}, {245, 102}, {275, 96}}, false), 1.4), rgb(230, 235, 230), 0.8);
    fill(img, stroke({{185, 118}, {255, 118}}, 1.3), rgb(230, 235, 230), 0.7);
    fill(img, stroke({{185, 133}, {230, 133}}, 1.3), rgb(250, 200, 200), 0.7);
    fill(img, stroke({{300, 110}, {330, 110}, {315, 135}}, 1.3, true), rgb(240, 240, 200), 0.7);
    fill(img, circle(390, 70, 13), rgb(250, 250, 245));
    // stroke needs a list of points, not a filled shape, so the outline is taken from the ellipse
    // as its first contour. The last argument closes the line, without which the rim would have a
    // gap.
    fill(img, stroke(ellipse(390, 70, 13, 13).contours()[0], 2, true), rgb(90, 80, 70));
    fill(img, stroke({{390, 70}, {390, 61}}, 1.6), rgb(40, 40, 40));
    fill(img, stroke({{390, 70}, {397, 73}}, 1.6), rgb(40, 40, 40));
    // Tall windows along the left wall, light falling in.
    for (int i = 0; i < 3; ++i) {
        double x0 = 6 + i * 32, x1 = x0 + 24;
        // Gives the y of a point on the left wall, where v is 0 at the ceiling and 1 at the floor.
        // Both edges slant: the ceiling from y = 0 at x = 0 to 40 at x = 100, the floor from 350
        // to 228. For x = 6 they lie at 2.4 and 342.7, so v = 0.12 gives about 43.
        auto Y = [&](double x, double v) { double t = x / r.bx0; return (0 + (r.by0 - 0) * t) + ((H - 0) + (r.by1 - H) * t - (r.by0 * t)) * v; };
        std::vector<Pt> pane{{x0, Y(x0, 0.12)}, {x1, Y(x1, 0.12)}, {x1, Y(x1, 0.62)}, {x0, Y(x0, 0.62)}};
        fill(img, polygon(pane), linear({0, 40}, {0, 200}, rgb(170, 200, 235), rgb(235, 240, 250)));
        fill(img, stroke(pane, 3, true), rgb(200, 195, 180));
        // A patch of light for the window just drawn. Its offsets grow with i, so the patches fan
        // out: the first runs from x = 100 to 130 at its upper edge, the third from 244 to 284. At
        // opacity 0.1 the floor boards still show through.
        fill(img, polygon({{x1 + 70 + i * 40, 262}, {x1 + 100 + i * 45, 262}, {x1 + 150 + i * 60, 350}, {x1 + 100 + i * 55, 350}}), rgb(255, 250, 225), 0.1);
    }
    auto desk = [&](double x, double y, double s) {
        // The chair is painted first, with its feet at y + 34 s, so its back reaches up to y - 10
        // s. The desk top then covers from y - 8 s down, and a strip of the back 2 s high stays
        // visible beyond the desk.
        chair(img, x, y + 34 * s, s, rgb(170, 130, 90));
        fill(img, rect(x - 22 * s, y, 3 * s, 30 * s), rgb(90, 90, 100));
        fill(img, rect(x + 19 * s, y, 3 * s, 30 * s), rgb(90, 90, 100));
        fill(img, polygon({{x - 26 * s, y}, {x + 26 * s, y}, {x + 24 * s, y - 8 * s}, {x - 24 * s, y - 8 * s}}), rgb(205, 165, 115));
        fill(img, rect(x - 26 * s, y, 52 * s, 3 * s), rgb(150, 115, 80));
        fill(img, rect(x - 20 * s, y + 3 * s, 40 * s, 8 * s), rgb(120, 95, 70));
    };
    // Rows go from far to near so that nearer desks cover those behind. From row 0 to row 2 the
    // scale grows from 0.62 to 1.22, the spacing from 92 to 184 and y from 236 to 308, and the
    // outer desks of the front row run past the edges of the picture.
    for (int row = 0; row < 3; ++row)
        for (int c = 0; c < 4; ++c) {
            double s = 0.62 + row * 0.3;
            // Subtracting 1.5 centres four columns on x = 258. In the back row, with spacing 92,
            // they stand at 120, 212, 304 and 396.
            desk(258 + (c - 1.5) * (92 + row * 46), 236 + row * 36, s);
        }
    glow(img, 40, 120, 220, rgb(40, 40, 30), 1.0);
    finish(img, 11);
    return img;
}

// 3: a warm cafe.
Image cafe() {
    Image img(W, H);
    Room r{70, 30, 430, 240};
    room(img, r, rgb(150, 100, 70), rgb(125, 82, 58), rgb(110, 70, 45), rgb(90, 60, 45));
    planks(img, r, rgb(70, 45, 30), 14);
    // Brick wall and shelves of cups behind the counter.
    for (int y = 40; y < 150; y += 10)
        for (int x = 80 + ((y / 10) % 2) * 10; x < 420; x += 20)
            fill(img, rect(x, y, 18, 8), mix(rgb(165, 100, 75), rgb(140, 85, 60), hash01(x, y, 5)), 0.7);
    // The shelf unit covers bricks that were already laid across the whole wall, which spares the
    // brick loop a test for the hole. Its fill has to come after that loop.
    fill(img, rect(250, 40, 170, 110), rgb(70, 45, 32));
    for (int s = 0; s < 3; ++s) {
        fill(img, rect(254, 70 + s * 30, 162, 4), rgb(150, 110, 70));
        for (int i = 0; i < 8; ++i) {
            // The shelf boards lie at y = 70, 100 and 130, and a cup reaches from cy - 6 to cy +
            // 7. On the first shelf that is 56 to 69, so it stands right on the board.
            double cx = 266 + i * 19, cy = 62 + s * 30;
            fill(img, round_rect(cx - 6, cy - 6, 12, 13, 3), i % 3 ? rgb(240, 235, 225) : rgb(150, 190, 200));
            fill(img, stroke(spline({{cx + 6, cy - 3}, {cx + 10, cy}, {cx + 6, cy + 4}}, false), 1.6), rgb(220, 215, 205));
        }
    }
    // Chalk menu board.
    fill(img, rect(95, 50, 110, 80), rgb(95, 70, 50));
    fill(img, rect(100, 55, 100, 70), rgb(40, 45, 42));
    text(img, 118, 60, "MENU", {11, true, rgb(240, 235, 220)});
    // The .0 matters: i is an int, and C++ rejects narrowing a variable int to double inside
    // braces. With 82.0 the sum is already a double. The same is done in many point lists below.
    for (int i = 0; i < 4; ++i) fill(img, stroke({{110, 82.0 + i * 10}, {188, 82.0 + i * 10}}, 1.2), rgb(230, 225, 200), 0.5);
    // Counter.
    fill(img, rect(70, 165, 360, 75), linear({0, 165}, {0, 240}, rgb(120, 75, 45), rgb(80, 50, 32)));
    // The counter top overhangs the front by 6 pixels on both sides. It is painted before the
    // things that stand on it, whose lower edges lie at y = 158 to 160, at or just inside its
    // upper edge.
    fill(img, rect(64, 158, 372, 10), rgb(170, 120, 80));
    fill(img, round_rect(300, 128, 40, 32, 4), rgb(150, 150, 160));
    fill(img, rect(305, 133, 30, 12), rgb(70, 70, 80));
    fill(img, round_rect(140, 140, 18, 18, 3), rgb(240, 238, 230));
    for (int i = 0; i < 3; ++i) {
        double lx = 140 + i * 110;
        fill(img, stroke({{lx, 0}, {lx, 22}}, 1.2), rgb(40, 30, 25));
        fill(img, polygon({{lx - 12, 34}, {lx - 5, 22}, {lx + 5, 22}, {lx + 12, 34}}), rgb(60, 90, 70));
        // The glow goes between shade and bulb, so the light falls on the shade and the wall while
        // the bright ellipse under the shade keeps a sharp edge.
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
    warm_light(img, 250, 120, 300, rgb(50, 30, 10), 1.0);
    finish(img, 31);
    return img;
}

// 4: a park in the snow.
Image park() {
    Image img(W, H);
    sky(img, rgb(135, 170, 215), rgb(190, 208, 235), rgb(230, 236, 246), 200);
    cloud(img, 280, 50, 180, rgb(250, 252, 255), 0.8, 41);
    ridge(img, 190, 40, rgb(185, 195, 220), 42, 0.008);
    // The pines stand at y = 212 with heights from 50 to 74 made by remainder. The snow ground,
    // painted next from about y = 205, covers their feet, so this order keeps them from seeming to
    // float.
    for (int i = 0; i < 12; ++i) pine(img, 10 + i * 45 + (i % 3) * 7, 212, 50 + (i * 13) % 25, rgb(80, 120, 105), 0.7);
    snow_ground(img, 205, kSnow, rgb(205, 212, 232), 43, 3);
    // A path winding towards us.
    std::vector<Pt> path_l = spline({{240, 210}, {220, 250}, {170, 300}, {120, 352}}, false);
    std::vector<Pt> path_r = spline({{262, 210}, {270, 250}, {280, 300}, {330, 352}}, false);
    // The left edge runs from far to near and the right edge is added backwards, from near to far.
    // That makes one outline around the path. Added in its own order, the right edge would make
    // the outline cross itself.
    std::vector<Pt> poly = path_l;
    poly.insert(poly.end(), path_r.rbegin(), path_r.rend());
    fill(img, polygon(poly), rgb(215, 220, 235));
    bare_tree(img, 70, 250, 160, rgb(80, 65, 60), 44, 0.8);
    bare_tree(img, 430, 240, 150, rgb(80, 65, 60), 45, 0.8);
    bench(img, 330, 262, 70, rgb(150, 100, 60), true);
    lamp_post(img, 310, 262, 85, false);
    snowman(img, 140, 300, 22);
    snowfall(img, 90, 46, 0.8, 0.7);
    finish(img, 47);
    return img;
}

// 5: a station platform at dusk.
Image station() {
    Image img(W, H);
    sky(img, rgb(60, 70, 130), rgb(200, 130, 130), rgb(245, 190, 140), 220);
    for (int i = 0; i < 8; ++i)
        building(img, i * 66 - 10, 200, 60, 40 + (i * 23) % 50, rgb(90, 75, 100), {3, 3, 0.4}, 50 + uint32_t(i), false);
    // Tracks.
    fill(img, rect(0, 200, W, 60), rgb(110, 100, 110));
    for (int x = -10; x < W; x += 18) fill(img, rect(x, 222, 10, 30), rgb(85, 70, 70));
    // Rails come after the sleepers they rest on. The sleepers span y = 222 to 252, which takes in
    // both rails, at 226 and 246.
    fill(img, rect(0, 226, W, 3), rgb(190, 190, 200));
    fill(img, rect(0, 246, W, 3), rgb(190, 190, 200));
    fill(img, rect(0, 200, W, 8), rgb(230, 232, 240));
    // Platform.
    fill(img, polygon({{0, 262}, {W, 262}, {W, H}, {0, H}}), linear({0, 262}, {0, 350}, rgb(160, 150, 160), rgb(200, 190, 195)));
    fill(img, rect(0, 258, W, 8), rgb(235, 215, 90));
    for (int x = 0; x < W; x += 16) fill(img, rect(x + 2, 260, 10, 3), rgb(200, 180, 70));
    // Canopy on pillars.
    fill(img, polygon({{0, 20}, {W, 20}, {W, 50}, {0, 62}}), rgb(70, 70, 85));
    fill(img, rect(0, 14, W, 8), kSnow);
    for (int i = 0; i < 3; ++i) {
        double x = 70 + i * 180;
        fill(img, rect(x - 4, 50, 8, 215), rgb(90, 90, 105));
        fill(img, rect(x - 30, 62, 60, 4), rgb(70, 70, 80));
        fill(img, rect(x - 22, 64, 44, 6), rgb(255, 245, 220));
        glow(img, x, 70, 60, rgb(90, 80, 50), 1.0);
    }
    // Station name board.
    fill(img, rect(190, 95, 120, 44), rgb(60, 60, 70));
    fill(img, rect(193, 98, 114, 38), rgb(245, 245, 240));
    fill(img, rect(193, 123, 114, 3), rgb(40, 120, 200));
    text_centered(img, 250, 100, "ゆきみ", {14, true, rgb(30, 30, 40)});
    // The two small names sit at y = 126, level with the lower edge of the blue stripe, one near
    // each end of the board. The large name is centred on x = 250 above the stripe, the middle of
    // a board that runs from 190 to 310.
    text(img, 197, 126, "はるの", {7, false, rgb(60, 60, 70)});
    text(img, 280, 126, "ふゆき", {7, false, rgb(60, 60, 70)});
    fill(img, stroke({{220, 95}, {220, 62}}, 2), rgb(60, 60, 70));
    fill(img, stroke({{280, 95}, {280, 62}}, 2), rgb(60, 60, 70));
    bench(img, 360, 320, 80, rgb(60, 110, 160), false);
    passer_by(img, 120, 300, 60, rgb(60, 55, 75), 0.85);
    snowfall(img, 60, 51, 0.8, 0.6);
    finish(img, 52);
    return img;
}

// 6: a bedroom at night, moonlight through the window.
Image bedroom_night() {
    Image img(W, H);
    Room r{60, 20, 440, 235};
    room(img, r, rgb(60, 66, 105), rgb(48, 52, 88), rgb(70, 60, 70), rgb(40, 44, 75));
    planks(img, r, rgb(45, 40, 50), 10);
    window(img, 180, 50, 140, 100, rgb(200, 195, 210), view_night);
    // The curtains come after the window so that they overlap its sides, which lie at x = 180 and
    // 320. At the top they reach in to 185 and 315.
    fill(img, polygon({{150, 35}, {185, 35}, {175, 170}, {140, 172}}), rgb(120, 110, 160));
    fill(img, polygon({{315, 35}, {350, 35}, {360, 172}, {325, 170}}), rgb(120, 110, 160));
    // The moonlight begins at the window's lower edge, y = 150, at its full width and broadens to
    // 150 to 380 at y = 300. The bed is painted afterwards, so this patch falls on wall and floor,
    // not on the blanket.
    fill(img, polygon({{180, 150}, {320, 150}, {380, 300}, {150, 300}}), rgb(170, 180, 240), 0.08);
    // Bed.
    fill(img, rect(20, 190, 16, 110), rgb(110, 80, 70));
    fill(img, polygon({{30, 230}, {250, 230}, {270, 300}, {10, 300}}), rgb(230, 230, 245));
    fill(img, polygon({{25, 245}, {255, 245}, {280, 320}, {0, 320}}), linear({0, 245}, {280, 320}, rgb(120, 140, 200), rgb(80, 95, 150)));
    for (int i = 0; i < 5; ++i) fill(img, circle(40 + i * 50, 275 + (i % 2) * 12, 6), rgb(200, 210, 245), 0.5);
    fill(img, round_rect(40, 214, 70, 26, 10), rgb(240, 238, 250));
    fill(img, rect(0, 300, 290, 50), rgb(70, 60, 80));
    // Desk with a small lamp.
    fill(img, rect(360, 200, 110, 8), rgb(120, 90, 70));
    fill(img, rect(365, 208, 6, 80), rgb(90, 70, 55));
    fill(img, rect(460, 208, 6, 80), rgb(90, 70, 55));
    fill(img, rect(400, 185, 4, 16), rgb(80, 80, 90));
    fill(img, polygon({{388, 175}, {416, 175}, {410, 163}, {394, 163}}), rgb(250, 220, 160));
    // This glow reaches 130 pixels around the lamp and lights what is painted by now. The
    // bookshelf and the small pink box come after it and are not brightened by it.
    glow(img, 402, 180, 130, rgb(110, 80, 35), 1.0);
    bookshelf(img, 440, 90, 55, 100, rgb(110, 80, 60), 61);
    fill(img, rect(370, 188, 20, 12), rgb(240, 120, 140));
    // The bluish tint acts on the whole picture and so must follow the last object. Anything
    // painted after it would keep its full colours and stand out from the night.
    tint(img, rgb(170, 180, 255), 0.15);
    finish(img, 62);
    return img;
}

// 7: a little gift shop.
Image gift_shop() {
    Image img(W, H);
    Room r{80, 30, 420, 235};
    room(img, r, rgb(245, 225, 200), rgb(230, 205, 180), rgb(150, 110, 80), rgb(250, 240, 225));
    planks(img, r, rgb(110, 80, 55), 12);
    const Px boxes[] = {rgb(220, 60, 60), rgb(60, 140, 90), rgb(70, 110, 200), rgb(240, 190, 60), rgb(200, 110, 190)};
    // The ribbon is picked with the same index as its box, so the two arrays must keep the same
    // length and order. Both have five entries, to which the draw from 0 to 4 is matched.
    const Px ribbons[] = {rgb(250, 220, 90), rgb(230, 50, 60), rgb(250, 250, 250), rgb(200, 50, 60), rgb(250, 240, 200)};
    Rng rr(71);
    for (int s = 0; s < 3; ++s) {
        double sy = 80 + s * 50;
        fill(img, rect(95, sy, 310, 6), rgb(150, 105, 70));
        fill(img, rect(95, sy + 6, 310, 3), rgb(110, 75, 50));
        double x = 100;
        // Each step moves x on by 22 to 44 pixels, the gift's width plus a gap, so the loop ends
        // after 7 to 14 gifts. The three shelves share rr, so a change to the draws for the first
        // shelf also alters those below.
        while (x < 390) {
            double w = rr.range(18, 34), h = rr.range(18, 36);
            int k = rr.irange(0, 4);
            // Passing sy - h as the top puts the gift's bottom on the board. Shelves are 50 apart
            // and 9 thick, which leaves 41 pixels, enough for the greatest height of 36.
            gift(img, x, sy - h, w, h, boxes[k], ribbons[k]);
            x += w + rr.range(4, 10);
        }
    }
    // Garland across the top.
    for (int i = 0; i < 4; ++i) light_string(img, {80.0 + i * 85, 36}, {165.0 + i * 85, 36}, 14, 6, 72 + uint32_t(i));
    // Counter with a till and a big parcel.
    fill(img, rect(300, 250, 200, 100), linear({0, 250}, {0, 350}, rgb(170, 120, 80), rgb(120, 80, 55)));
    fill(img, rect(295, 244, 210, 10), rgb(200, 150, 100));
    fill(img, round_rect(420, 216, 46, 30, 4), rgb(80, 80, 90));
    // The parcel's bottom is 196 + 50 = 246, and so is the till's. Both reach 2 pixels into the
    // counter top, which starts at 244, and therefore have to be painted after it.
    gift(img, 320, 196, 60, 50, rgb(200, 40, 50), rgb(250, 215, 90));
    christmas_tree(img, 90, 340, 120, 73, true);
    warm_light(img, 250, 60, 260, rgb(40, 30, 10), 1.0);
    finish(img, 74);
    return img;
}

// 8: the sea at dusk.
Image sea_dusk() {
    Image img(W, H);
    vgradient(img, 0, 0, W, 200, {{0, rgb(50, 50, 110)}, {0.45, rgb(180, 100, 130)}, {0.8, rgb(250, 160, 110)}, {1, rgb(255, 210, 140)}});
    cloud(img, 40, 70, 170, rgb(240, 150, 150), 0.55, 81);
    cloud(img, 320, 55, 150, rgb(230, 140, 160), 0.5, 82);
    glow(img, 250, 200, 170, rgb(120, 70, 20), 1.0);
    // The sun is a full disc centred on the horizon at y = 200. The sea painted next starts at
    // exactly that height and hides the lower half, so the order of these two makes the sunset.
    fill(img, circle(250, 200, 26), rgb(255, 220, 150));
    vgradient(img, 0, 200, W, 110, {{0, rgb(200, 120, 120)}, {0.4, rgb(110, 80, 130)}, {1, rgb(50, 50, 100)}});
    Rng r(83);
    for (int i = 0; i < 70; ++i) {
        // The power pulls the glints towards the horizon. A draw of 0.5 becomes about 0.33 and
        // lands at y = 236.6, not at the middle of the range, 254.5.
        double y = 202 + std::pow(r.uni(), 1.6) * 105;
        // The band of glints widens and the glints lengthen towards the viewer. At y = 236.6 they
        // spread about 79 pixels to either side of the sun and are some 15 long.
        double spread = 20 + (y - 200) * 1.6;
        double x = 250 + r.range(-spread, spread);
        double len = 6 + (y - 200) * 0.25;
        // The opacity falls from 0.6 below the sun to nearly nothing at the edge of the band.
        // Since x lies within spread of 250, the + 1 in the divisor keeps the factor above zero.
        fill(img, rect(x - len / 2, y, len, 1.4), rgb(255, 210, 150), 0.6 * (1 - std::abs(x - 250) / (spread + 1)));
    }
    for (int i = 0; i < 6; ++i)
        fill(img, stroke(spline({{0, 240.0 + i * 12}, {120, 238.0 + i * 12}, {260, 242.0 + i * 12}, {500, 239.0 + i * 12}}, false), 0.8),
             rgb(230, 170, 170), 0.25);
    // Beach with a dusting of snow, and rocks.
    std::vector<Pt> shore{{0, 300}};
    // Samples the beach line every 20 pixels, as a slow sine wave with some noise on top. The two
    // corners pushed afterwards, right then left, close the outline along the bottom in the same
    // turning direction.
    for (int x = 0; x <= W; x += 20) shore.push_back({double(x), 300 - 12 * std::sin(x * 0.012) - 6 * value_noise(x * 0.05, 2, 84)});
    shore.push_back({W, H});
    shore.push_back({0, H});
    fill(img, polygon(shore), linear({0, 290}, {0, 350}, rgb(200, 170, 170), rgb(150, 130, 150)));
    fill(img, stroke(spline({{0, 302}, {150, 292}, {300, 298}, {500, 290}}, false), 3), rgb(255, 235, 230), 0.6);
    fill(img, polygon({{390, 300}, {420, 262}, {455, 258}, {490, 290}, {500, 305}}), rgb(60, 50, 70));
    // The snow cap uses the rock's own top corners, (420, 262) and (455, 258), so it sits flush.
    // Moving the rock means moving the cap.
    fill(img, polygon({{420, 262}, {455, 258}, {460, 266}, {425, 268}}), rgb(230, 220, 235));
    fill(img, polygon({{20, 318}, {40, 296}, {70, 300}, {80, 320}}), rgb(70, 55, 75));
    finish(img, 85);
    return img;
}

// 9: a snowy road between fields.
Image snowy_road() {
    Image img(W, H);
    sky(img, rgb(170, 180, 200), rgb(205, 210, 222), rgb(228, 230, 238), 170);
    ridge(img, 160, 45, rgb(175, 182, 200), 91, 0.007, rgb(235, 238, 245), 20);
    for (int i = 0; i < 20; ++i) pine(img, 250 + i * 13, 176, 22 + (i * 7) % 10, rgb(95, 110, 110), 0.5);
    snow_ground(img, 170, kSnow, rgb(210, 215, 232), 92, 2);
    fill(img, polygon({{240, 172}, {262, 172}, {390, 350}, {110, 350}}), linear({0, 172}, {0, 350}, rgb(205, 208, 220), rgb(180, 185, 200)));
    fill(img, polygon({{247, 172}, {250, 172}, {200, 350}, {185, 350}}), rgb(160, 165, 180), 0.5);
    fill(img, polygon({{256, 172}, {259, 172}, {320, 350}, {305, 350}}), rgb(160, 165, 180), 0.5);
    for (int i = 0; i < 5; ++i) {
        // Places the poles in perspective: t comes to 0.09, 0.25, 0.46, 0.72 and 1, so the far
        // ones stand close together. From first to last, x goes from about 218 to 45, the foot
        // from 190 to 350 and the height from 32 to 150.
        double t = std::pow((i + 1) / 5.0, 1.5);
        double x = 235 - 190 * t, base = 174 + 176 * t, h = 20 + 130 * t;
        fill(img, rect(x - 1 - 2 * t, base - h, 2 + 4 * t, h), rgb(90, 80, 75));
        fill(img, rect(x - 10 - 14 * t, base - h + 6 * t, 20 + 28 * t, 2 + 2 * t), rgb(90, 80, 75));
        // A wire needs the next pole, so the last one gets none. The values ending in 2 repeat the
        // formulas above for i + 1 and must change along with them, or the wires miss the
        // crossbars.
        if (i < 4) {
            double t2 = std::pow((i + 2) / 5.0, 1.5);
            double x2 = 235 - 190 * t2, b2 = 174 + 176 * t2, h2 = 20 + 130 * t2;
            // The middle control point lies 8 pixels below the midpoint of the two ends. A
            // quadratic curve goes half of the way to it, so the wire hangs about 4 pixels at its
            // middle.
            fill(img, stroke(bezier({x, base - h + 1}, {(x + x2) / 2, (base - h + b2 - h2) / 2 + 8}, {x2, b2 - h2 + 1}, 12), 0.8), rgb(70, 70, 75));
        }
    }
    fence(img, 300, 500, 250, 26, rgb(130, 100, 80));
    bare_tree(img, 420, 200, 110, rgb(90, 80, 80), 93, 0.7);
    snowfall(img, 260, 94, 1.0, 0.9);
    finish(img, 95);
    return img;
}

// 10: the winter market at night.
Image festival() {
    Image img(W, H);
    sky(img, rgb(10, 12, 40), rgb(30, 30, 70), rgb(60, 45, 80), 250);
    stars(img, 60, 101, 120);
    fill(img, rect(0, 240, W, 110), linear({0, 240}, {0, 350}, rgb(120, 110, 140), rgb(200, 190, 205)));
    for (int i = 0; i < 3; ++i) {
        // The stalls start at x = 10, 175 and 340. With a width of 150 and roofs that overhang by
        // 8, neighbouring roofs just meet, at 168 and 167.
        double x = 10 + i * 165, w = 150;
        fill(img, polygon({{x - 8, 150}, {x + w / 2, 110}, {x + w + 8, 150}}), rgb(120, 45, 40));
        fill(img, polygon({{x - 8, 150}, {x + w / 2, 110}, {x + w / 2, 116}, {x, 152}}), kSnow);
        fill(img, polygon({{x + w / 2, 110}, {x + w + 8, 150}, {x + w, 152}, {x + w / 2, 116}}), rgb(220, 225, 240));
        fill(img, rect(x, 150, w, 100), rgb(110, 75, 50));
        fill(img, rect(x + 10, 165, w - 20, 50), rgb(255, 215, 140));
        glow(img, x + w / 2, 190, 120, rgb(110, 70, 20), 1.0);
        // The counter front comes after the glow and so stays darker than the opening above it.
        // The round goods, with centre 208 and radius 7, then rest exactly on its upper edge at y
        // = 215.
        fill(img, rect(x + 5, 215, w - 10, 35), rgb(140, 95, 60));
        for (int k = 0; k < 5; ++k) fill(img, circle(x + 25 + k * 25, 208, 7), k % 2 ? rgb(220, 70, 60) : rgb(250, 200, 90));
        light_string(img, {x - 4, 152}, {x + w + 4, 152}, 10, 9, 102 + uint32_t(i));
    }
    light_string(img, {0, 40}, {250, 60}, 25, 14, 105, 8);
    light_string(img, {250, 60}, {500, 35}, 25, 14, 106, 8);
    for (int i = 0; i < 7; ++i) passer_by(img, 30 + i * 72, 330 + (i % 2) * 12, 70 + (i % 3) * 8, rgb(35, 30, 50), 0.9);
    snowfall(img, 120, 107, 0.9, 0.7);
    finish(img, 108);
    return img;
}

// 11: the church on the hill at evening.
Image church() {
    Image img(W, H);
    sky(img, rgb(40, 50, 100), rgb(110, 100, 150), rgb(220, 160, 150), 260);
    stars(img, 40, 111, 120, 0.8);
    moon(img, 420, 60, 16);
    snow_ground(img, 262, kSnow, rgb(190, 195, 225), 112, 5);
    double cx = 250;
    fill(img, rect(cx - 90, 150, 180, 115), rgb(215, 205, 195));
    fill(img, polygon({{cx - 100, 152}, {cx, 95}, {cx + 100, 152}}), rgb(90, 70, 80));
    fill(img, polygon({{cx - 100, 152}, {cx, 95}, {cx, 102}, {cx - 88, 153}}), kSnow);
    // The tower is painted after the nave roof and covers its peak at (250, 95). The spire's lower
    // edge at y = 62 in turn overlaps the top of the tower at 60.
    fill(img, rect(cx - 22, 60, 44, 95), rgb(225, 215, 205));
    fill(img, polygon({{cx - 28, 62}, {cx, 10}, {cx + 28, 62}}), rgb(90, 70, 80));
    fill(img, polygon({{cx - 28, 62}, {cx, 10}, {cx - 2, 20}, {cx - 20, 62}}), kSnow, 0.8);
    fill(img, rect(cx - 1.5, 0, 3, 14), rgb(230, 210, 150));
    fill(img, rect(cx - 6, 4, 12, 3), rgb(230, 210, 150));
    fill(img, circle(cx, 90, 9), rgb(250, 220, 150));
    glow(img, cx, 90, 30, rgb(100, 80, 30), 1.0);
    for (int i = 0; i < 4; ++i) {
        // Puts the windows at x = 175, 215, 285 and 325. The extra 30 from the third on leaves
        // room for the door, which spans 234 to 266. Without it, the third window would start at
        // 255, inside the door.
        double x = cx - 75 + i * 40 + (i >= 2 ? 30 : 0);
        fill(img, round_rect(x, 175, 18, 40, 9), rgb(255, 205, 120));
        fill(img, rect(x, 195, 18, 2), rgb(200, 120, 80));
        fill(img, rect(x + 8, 175, 2, 40), rgb(200, 120, 80));
        glow(img, x + 9, 195, 40, rgb(100, 70, 20), 1.0);
    }
    fill(img, round_rect(cx - 16, 205, 32, 60, 16), rgb(110, 70, 50));
    fill(img, rect(cx - 1, 210, 2, 55), rgb(80, 50, 35));
    // Light spilling from the doorway. It starts at the door's width and foot, y = 265, and widens
    // to 120 pixels at the lower edge, faint enough for the snow to show through.
    fill(img, polygon({{cx - 16, 265}, {cx + 16, 265}, {cx + 60, 350}, {cx - 60, 350}}), rgb(255, 230, 180), 0.15);
    pine(img, 70, 280, 130, kPineGreen, 0.7);
    pine(img, 430, 285, 140, kPineGreen, 0.7);
    pine(img, 130, 275, 80, kPineGreen, 0.7);
    snowfall(img, 100, 113, 0.8, 0.7);
    finish(img, 114);
    return img;
}

// 12: the school corridor.
Image corridor() {
    Image img(W, H);
    Room r{200, 110, 300, 200};
    room(img, r, rgb(220, 215, 200), rgb(230, 225, 210), rgb(150, 160, 150), rgb(235, 235, 228));
    // Floor shine and lines.
    for (int i = 1; i < 8; ++i) {
        // Squaring puts the floor lines close together near the back wall and further apart
        // towards the viewer: the first lies at y = 202.3, the last at 314.8. i runs from 1 to 7
        // because 0 and 8 would fall on the wall's foot and on the picture's edge.
        double t = std::pow(i / 8.0, 2.0);
        double y = r.by1 + (H - r.by1) * t;
        double x0 = r.bx0 * (1 - t), x1 = r.bx1 + (W - r.bx1) * t;
        fill(img, stroke({{x0, y}, {x1, y}}, 1), rgb(120, 130, 120), 0.4);
    }
    // Windows down the left wall, doors down the right.
    for (int i = 0; i < 4; ++i) {
        double t0 = 0.1 + i * 0.22, t1 = t0 + 0.15;
        auto L = [&](double t, double v) {  // point on the left wall: t along depth (0 = near), v up the wall
            double x = r.bx0 * (1 - t) + 0 * t;
            x = r.bx0 * t;
            double top = r.by0 * t, bot = H + (r.by1 - H) * t;
            return Pt{x, bot + (top - bot) * v};
        };
        // Windows are placed by 1 - t, so the first one is the farthest, with x from 180 to 150,
        // and the fourth the nearest, from 48 to 18. The doors use t directly and run the other
        // way, from near to far.
        std::vector<Pt> pane{L(1 - t0, 0.35), L(1 - t1, 0.35), L(1 - t1, 0.8), L(1 - t0, 0.8)};
        fill(img, polygon(pane), linear({0, 50}, {0, 200}, rgb(160, 195, 235), rgb(230, 238, 248)));
        fill(img, stroke(pane, 2, true), rgb(190, 190, 180));
        // Gives a point on the right wall: t = 0 is the picture's edge, t = 1 the back wall, and v
        // rises from floor to ceiling. For t = 0.15, x is 470 and the wall runs from y = 327.5 up
        // to 16.5, so a door top at v = 0.62 lies near y = 135.
        auto R = [&](double t, double v) {
            double x = r.bx1 + (W - r.bx1) * (1 - t);
            double top = r.by0 * t, bot = H + (r.by1 - H) * t;
            return Pt{x, bot + (top - bot) * v};
        };
        std::vector<Pt> door{R(t0 + 0.05, 0.0), R(t1, 0.0), R(t1, 0.62), R(t0 + 0.05, 0.62)};
        fill(img, polygon(door), rgb(180, 150, 110));
        fill(img, stroke(door, 2, true), rgb(130, 100, 70));
        // The glass pane is inset by 0.02 from both sides of the door in depth, not in pixels, so
        // it narrows with distance just as the door does.
        std::vector<Pt> glass{R(t0 + 0.07, 0.38), R(t1 - 0.02, 0.38), R(t1 - 0.02, 0.55), R(t0 + 0.07, 0.55)};
        fill(img, polygon(glass), rgb(200, 220, 235));
        fill(img, polygon({L(1 - t0, 0.35), L(1 - t1, 0.35), {L(1 - t1, 0.35).x + 160 * (1 - t1), H}, {L(1 - t0, 0.35).x + 160 * (1 - t0), H}}),
             rgb(255, 250, 230), 0.07);
    }
    for (int i = 0; i < 4; ++i) {
        double t = 0.2 + i * 0.2;
        // x0 and x1 are the ceiling's edges at this depth, drawn in by up to 30 pixels, and the
        // lamp takes the middle 30 percent. At t = 0.2 it is about 112 wide and 5 high, at t = 0.8
        // about 50 wide and 3 high.
        double y = r.by0 * t, x0 = r.bx0 * t + 30 * (1 - t), x1 = r.bx1 + (W - r.bx1) * (1 - t) - 30 * (1 - t);
        fill(img, rect(x0 + (x1 - x0) * 0.35, y + 2, (x1 - x0) * 0.3, 4 * (1 - t) + 2), rgb(255, 255, 245));
    }
    finish(img, 121);
    return img;
}

// 13: a starry sky over the hill.
Image starry_hill() {
    Image img(W, H);
    sky(img, rgb(5, 8, 30), rgb(20, 30, 75), rgb(60, 70, 120), H);
    // Milky way: a faint band of fine stars.
    Rng r(131);
    for (int i = 0; i < 1600; ++i) {
        double t = r.uni();
        // The band falls from y = 40 at the left to 200 at the right. Multiplying two draws
        // gathers the stars around its middle line: offsets up to 45 can occur, but small ones are
        // far more common.
        double x = t * W, y = 40 + t * 160 + r.range(-1, 1) * r.range(0, 45);
        blend(img, int(x), int(y), rgb(200, 210, 255), r.range(0.1, 0.5));
    }
    // Eight soft glows follow the same slant, 22 down for 70 across against the band's 160 for
    // 500, and so give the fine stars a hazy background.
    for (int i = 0; i < 8; ++i) glow(img, i * 70.0, 50 + i * 22.0, 70, rgb(25, 25, 45), 1.0);
    stars(img, 220, 132, 280);
    std::vector<Pt> hill{{0, 300}, {120, 270}, {250, 262}, {380, 280}, {500, 300}};
    auto top = spline(hill, false);
    // The spline gives just the hill's upper line. The lower right and then the lower left corner
    // turn it into a closed area. In the other order the sides would cross.
    top.push_back({W, H});
    top.push_back({0, H});
    fill(img, polygon(top), linear({0, 260}, {0, 350}, rgb(180, 190, 230), rgb(110, 120, 170)));
    bare_tree(img, 330, 272, 110, rgb(30, 30, 50), 133, 0.6);
    finish(img, 134);
    return img;
}

// 14: the living room at home on a winter evening.
Image living_room() {
    Image img(W, H);
    Room r{60, 30, 440, 240};
    room(img, r, rgb(230, 210, 180), rgb(215, 190, 160), rgb(160, 115, 80), rgb(245, 235, 220));
    planks(img, r, rgb(120, 85, 55), 12);
    // The wallpaper stripes fit the room's back wall, x = 60 to 440 and y = 30 to 240. They come
    // before window, tree and lamp because they would otherwise run across them.
    for (int x = 62; x < 440; x += 14) fill(img, rect(x, 30, 6, 210), rgb(220, 195, 165), 0.5);
    window(img, 90, 60, 110, 90, rgb(240, 235, 225), view_night);
    christmas_tree(img, 380, 250, 150, 141, true);
    gift(img, 335, 225, 30, 26, rgb(60, 120, 200), rgb(250, 250, 250));
    gift(img, 400, 230, 26, 22, rgb(220, 60, 60), rgb(250, 220, 90));
    // Rug and low table.
    fill(img, ellipse(230, 300, 190, 40), rgb(170, 70, 70));
    fill(img, ellipse(230, 300, 170, 32), rgb(200, 100, 90));
    fill(img, rect(160, 262, 8, 30), rgb(110, 75, 50));
    fill(img, rect(292, 262, 8, 30), rgb(110, 75, 50));
    fill(img, rect(150, 252, 160, 12), rgb(150, 105, 70));
    fill(img, round_rect(200, 240, 16, 13, 3), rgb(250, 248, 240));
    fill(img, circle(250, 246, 8), rgb(240, 140, 60));
    // Sofa at the left.
    fill(img, round_rect(0, 200, 120, 60, 12), rgb(120, 150, 120));
    fill(img, round_rect(-10, 230, 150, 60, 14), rgb(140, 170, 135));
    fill(img, round_rect(100, 220, 30, 60, 12), rgb(125, 155, 120));
    fill(img, round_rect(20, 215, 40, 30, 10), rgb(240, 210, 120));
    // Floor lamp.
    fill(img, rect(260, 110, 3, 130), rgb(80, 70, 60));
    fill(img, polygon({{245, 110}, {278, 110}, {270, 85}, {253, 85}}), rgb(235, 190, 120));
    fill(img, rect(250, 238, 22, 4), rgb(80, 70, 60));
    // The lamp's light is added after the furniture, so it also falls on whatever lies within its
    // radius of 150, such as the window, the sofa and part of the table.
    glow(img, 262, 105, 150, rgb(100, 70, 30), 1.0);
    finish(img, 142);
    return img;
}

// 15: a shrine in the snow.
Image shrine() {
    Image img(W, H);
    sky(img, rgb(150, 165, 200), rgb(200, 205, 222), rgb(230, 232, 240), 220);
    for (int i = 0; i < 14; ++i) pine(img, i * 38 + 10, 215, 90 + (i * 17) % 40, rgb(60, 95, 85), 0.6);
    snow_ground(img, 212, kSnow, rgb(210, 215, 232), 151, 2);
    // Stone steps.
    for (int i = 0; i < 6; ++i) {
        // Each step is 20 lower than the last and 22 wider on either side. The first spans x = 210
        // to 290, the sixth 100 to 400, and its lower edge is 330 + 20 = 350, the bottom of the
        // picture.
        double y = 230 + i * 20, hw = 40 + i * 22;
        fill(img, rect(250 - hw, y, 2 * hw, 20), rgb(170, 170, 180));
        fill(img, rect(250 - hw, y, 2 * hw, 6), kSnow);
    }
    // The gate.
    Px red_c = rgb(200, 50, 40);
    // The two posts mirror each other around x = 250, 180 to 194 against 306 to 320, as do the
    // beams and the dark feet. The gate comes after the steps because its feet, down to y = 232,
    // overlap the first one by 2 pixels.
    fill(img, rect(180, 110, 14, 122), red_c);
    fill(img, rect(306, 110, 14, 122), red_c);
    fill(img, rect(176, 222, 22, 10), rgb(40, 40, 40));
    fill(img, rect(302, 222, 22, 10), rgb(40, 40, 40));
    fill(img, rect(165, 124, 170, 10), red_c);
    fill(img, polygon({{148, 96}, {352, 96}, {342, 108}, {158, 108}}), rgb(40, 35, 35));
    fill(img, polygon({{152, 88}, {348, 88}, {352, 96}, {148, 96}}), kSnow);
    fill(img, rect(244, 108, 12, 18), red_c);
    // Stone lanterns.
    for (double x : {100.0, 400.0}) {
        fill(img, rect(x - 6, 200, 12, 40), rgb(150, 150, 160));
        fill(img, rect(x - 14, 236, 28, 8), rgb(140, 140, 150));
        fill(img, rect(x - 11, 180, 22, 20), rgb(160, 160, 170));
        fill(img, rect(x - 6, 185, 12, 10), rgb(255, 210, 130));
        glow(img, x, 190, 30, rgb(90, 60, 20), 1.0);
        // The roof is painted after the glow, so it stays dark above the lit opening. The snow on
        // it has a fourth point at (x, 176), which cuts a notch out of the triangle and leaves the
        // stone visible under the eaves.
        fill(img, polygon({{x - 18, 182}, {x, 166}, {x + 18, 182}}), rgb(140, 140, 150));
        fill(img, polygon({{x - 18, 182}, {x, 166}, {x + 18, 182}, {x, 176}}), kSnow);
    }
    snowfall(img, 160, 152, 0.9, 0.8);
    finish(img, 153);
    return img;
}

// 16: the riverbank at sunset.
Image riverbank() {
    Image img(W, H);
    sky(img, rgb(90, 100, 170), rgb(230, 150, 140), rgb(250, 200, 150), 170);
    cloud(img, 300, 60, 160, rgb(250, 180, 170), 0.5, 161);
    for (int i = 0; i < 10; ++i)
        building(img, i * 52 - 6, 170, 48, 25 + (i * 29) % 35, rgb(120, 95, 120), {3, 2, 0.3}, 160 + uint32_t(i), true);
    // This pale strip from y = 168 to 180 covers the feet of the houses at 170 and ends exactly
    // where the water begins.
    fill(img, rect(0, 168, W, 12), rgb(230, 225, 235));
    vgradient(img, 0, 180, W, 170, {{0, rgb(240, 180, 150)}, {0.5, rgb(120, 110, 160)}, {1, rgb(90, 90, 140)}});
    for (int i = 0; i < 40; ++i) {
        // The ten rows lie at y = 185 to 248, four glints to a row, and stop just above the bank,
        // which starts at 250. A hash of i sets the x place, and the length grows from 22.5 at the
        // top row to 54 at the lowest.
        double y = 185 + (i % 10) * 7.0, x = hash01(i, 3, 162) * W;
        fill(img, rect(x, y, 20 + (y - 180) * 0.5, 1.2), rgb(255, 220, 190), 0.4);
    }
    // The bridge.
    fill(img, rect(300, 150, 200, 7), rgb(110, 90, 100));
    fill(img, rect(300, 143, 200, 2), rgb(110, 90, 100));
    for (int i = 0; i < 12; ++i) fill(img, rect(302.0 + i * 17, 143, 1.5, 8), rgb(110, 90, 100));
    for (int i = 0; i < 3; ++i) {
        double x = 330 + i * 70;
        fill(img, rect(x - 5, 157, 10, 30), rgb(100, 85, 95));
        // Continues the pillar below its foot at y = 187 with the same colour at 0.35, which reads
        // as a reflection. It must start where the pillar ends.
        fill(img, rect(x - 5, 187, 10, 14), rgb(100, 85, 95), 0.35);
    }
    // Near bank, sloping, with snow and dry grass.
    std::vector<Pt> bank{{0, 250}, {150, 262}, {300, 282}, {500, 300}, {500, 350}, {0, 350}};
    fill(img, polygon(bank), linear({0, 250}, {0, 350}, rgb(235, 230, 240), rgb(200, 195, 215)));
    Rng r(163);
    for (int i = 0; i < 120; ++i) {
        // The roots start a little below the sloping edge of the bank, at y = 262 on the left and
        // 302 on the right, where the edge itself lies at 250 and 300. A random 0 to 50 is added,
        // so the grass grows out of the bank and not out of the water.
        double x = r.range(0, W), y = 262 + (x / W) * 40 + r.range(0, 50);
        fill(img, stroke({{x, y}, {x + r.range(-3, 3), y - r.range(6, 14)}}, 1.0), rgb(170, 140, 100), 0.7);
    }
    passer_by(img, 90, 268, 40, rgb(70, 60, 80), 0.8);
    finish(img, 164);
    return img;
}

// 17: the school rooftop.
Image rooftop() {
    Image img(W, H);
    sky(img, rgb(90, 140, 210), rgb(160, 195, 235), rgb(220, 232, 246), 250);
    cloud(img, 40, 80, 200, rgb(255, 255, 255), 0.85, 171);
    cloud(img, 300, 130, 160, rgb(250, 252, 255), 0.75, 172);
    ridge(img, 230, 40, rgb(170, 185, 215), 173, 0.006, rgb(235, 240, 250), 15);
    for (int i = 0; i < 16; ++i)
        building(img, i * 33 - 5, 262, 28, 18 + (i * 13) % 30, mix(rgb(180, 180, 200), rgb(200, 180, 170), (i % 4) / 3.0), {2, 2, 0.1}, 174 + uint32_t(i));
    fill(img, rect(0, 262, W, 88), linear({0, 262}, {0, 350}, rgb(190, 190, 200), rgb(160, 160, 170)));
    fill(img, rect(0, 262, W, 5), kSnow);
    // Tall fence of wire mesh.
    for (int x = -40; x < W + 40; x += 12) {
        // Two slanting wires per step, one leaning each way, cross to form the mesh. The loop
        // begins 40 pixels before the picture and runs past its right side, so that wires also
        // slant in from beyond the edges.
        fill(img, stroke({{double(x), 140}, {double(x + 60), 270}}, 0.8), rgb(90, 100, 110), 0.6);
        fill(img, stroke({{double(x + 60), 140}, {double(x), 270}}, 0.8), rgb(90, 100, 110), 0.6);
    }
    // The rails come after the mesh and cover the ends of the wires: these lie at y = 140 and 270,
    // within the rails at 136 to 142 and 268 to 273.
    fill(img, rect(0, 136, W, 6), rgb(100, 110, 120));
    fill(img, rect(0, 268, W, 5), rgb(100, 110, 120));
    for (int x = 20; x < W; x += 120) fill(img, rect(x, 136, 5, 134), rgb(100, 110, 120));
    fill(img, rect(0, 300, W, 6), rgb(170, 170, 180), 0.6);
    finish(img, 175);
    return img;
}

// 18: deep in a snowy forest by day.
Image snowy_forest() {
    Image img(W, H);
    sky(img, rgb(175, 200, 230), rgb(215, 225, 240), rgb(235, 240, 248), 200);
    for (int layer = 0; layer < 3; ++layer) {
        // Three layers go from far to near: colours from pale to dark green, 9, then 7, then 5
        // trees, heights from 110 to 290. The far layer must be painted first for the nearer trees
        // to stand in front of it.
        Px c = mix(rgb(170, 190, 200), rgb(40, 85, 70), layer / 2.0);
        for (int i = 0; i < 9 - layer * 2; ++i) {
            // The place and the height use different last arguments to hash01, 181 and 182, so
            // that a tree's height is not tied to where it stands. No generator is involved, so
            // adding a tree to a layer leaves the others where they are.
            double x = hash01(i, layer, 181) * W, h = 110 + layer * 70 + hash01(i, layer, 182) * 40;
            pine(img, x, 210 + layer * 40, h, c, 0.7);
        }
    }
    snow_ground(img, 250, kSnow, rgb(205, 212, 232), 183, 6);
    // Four faint beams, 35 wide at the top and 60 at the bottom, that spread out as they fall
    // because their tops are 60 apart and their feet 90. The two large pines come later and stand
    // in front of them.
    for (int i = 0; i < 4; ++i)
        fill(img, polygon({{150.0 + i * 60, 0}, {185.0 + i * 60, 0}, {120.0 + i * 90, 350}, {60.0 + i * 90, 350}}), rgb(255, 255, 240), 0.07);
    pine(img, 40, 350, 300, rgb(35, 75, 60), 0.8);
    pine(img, 470, 350, 320, rgb(35, 75, 60), 0.8);
    snowfall(img, 120, 184, 0.8, 0.7);
    finish(img, 185);
    return img;
}

// 19: the library.
Image library() {
    Image img(W, H);
    Room r{70, 30, 430, 240};
    room(img, r, rgb(200, 180, 150), rgb(180, 160, 130), rgb(130, 95, 70), rgb(225, 215, 195));
    planks(img, r, rgb(100, 70, 50), 12);
    bookshelf(img, 80, 50, 105, 190, rgb(120, 85, 55), 191);
    bookshelf(img, 315, 50, 105, 190, rgb(120, 85, 55), 192);
    // The window stands in the gap between the wall shelves, which end at x = 185 and go on at
    // 315. The two cases that follow reach to the lower edge, y = 350, and frame the picture as
    // the nearest objects.
    window(img, 205, 60, 90, 110, rgb(230, 225, 210), view_snowy_day);
    bookshelf(img, 0, 20, 60, 330, rgb(110, 78, 50), 193);
    bookshelf(img, 440, 20, 60, 330, rgb(110, 78, 50), 194);
    // Reading table with lamps.
    fill(img, polygon({{120, 270}, {380, 270}, {420, 300}, {80, 300}}), rgb(150, 105, 70));
    fill(img, rect(80, 300, 340, 8), rgb(110, 75, 50));
    fill(img, rect(95, 308, 8, 42), rgb(100, 70, 45));
    fill(img, rect(397, 308, 8, 42), rgb(100, 70, 45));
    for (double x : {170.0, 330.0}) {
        fill(img, rect(x - 1.5, 250, 3, 22), rgb(180, 150, 60));
        fill(img, ellipse(x, 250, 16, 6), rgb(60, 130, 80));
        // The lamps light the table, which is already painted. The open pages come after the glows
        // and keep their own colour.
        glow(img, x, 262, 60, rgb(90, 80, 40), 1.0);
    }
    fill(img, polygon({{230, 280}, {262, 276}, {268, 286}, {236, 290}}), rgb(245, 240, 225));
    finish(img, 195);
    return img;
}

// 21: the kitchen.
Image kitchen() {
    Image img(W, H);
    Room r{60, 30, 440, 250};
    room(img, r, rgb(240, 238, 228), rgb(225, 222, 210), rgb(190, 180, 170), rgb(250, 250, 245));
    for (int y = 130; y < 200; y += 12)
        for (int x = 62; x < 440; x += 12) fill(img, rect(x, y, 11, 11), (x / 12 + y / 12) % 2 ? rgb(200, 225, 230) : rgb(235, 245, 245));
    // Wall cupboards.
    for (int i = 0; i < 3; ++i) {
        fill(img, rect(70 + i * 70, 40, 66, 80), rgb(210, 180, 140));
        // The door line runs down the middle of a cupboard: 70 + 66 / 2 = 103. The knobs at 98 and
        // 108 sit 5 pixels to either side of it.
        fill(img, stroke({{103.0 + i * 70, 44}, {103.0 + i * 70, 116}}, 1.2), rgb(160, 130, 95));
        fill(img, circle(98 + i * 70, 100, 2), rgb(120, 100, 80));
        fill(img, circle(108 + i * 70, 100, 2), rgb(120, 100, 80));
    }
    window(img, 300, 55, 110, 70, rgb(245, 245, 240), view_snowy_day);
    // Counter, hob and a pot.
    fill(img, rect(60, 200, 380, 10), rgb(200, 200, 205));
    fill(img, rect(60, 210, 380, 40), rgb(210, 180, 140));
    for (int i = 0; i < 5; ++i) fill(img, stroke({{60.0 + i * 76, 212}, {60.0 + i * 76, 248}}, 1.2), rgb(160, 130, 95));
    fill(img, rect(120, 196, 70, 6), rgb(60, 60, 65));
    fill(img, round_rect(130, 170, 46, 28, 4), rgb(200, 70, 60));
    fill(img, rect(125, 168, 56, 5), rgb(170, 55, 50));
    fill(img, circle(153, 164, 4), rgb(60, 50, 50));
    for (int k = 0; k < 3; ++k)
        fill(img, stroke(spline({{145.0 + k * 8, 160}, {140.0 + k * 8, 148}, {150.0 + k * 8, 136}, {144.0 + k * 8, 124}}, false), 3), rgb(255, 255, 255), 0.3);
    fill(img, round_rect(250, 182, 20, 18, 3), rgb(245, 245, 240));
    fill(img, round_rect(275, 186, 34, 14, 3), rgb(120, 180, 120));
    // Table in front.
    fill(img, polygon({{100, 290}, {400, 290}, {440, 330}, {60, 330}}), rgb(180, 140, 95));
    fill(img, rect(60, 330, 380, 8), rgb(140, 105, 70));
    fill(img, ellipse(200, 305, 30, 8), rgb(250, 250, 250));
    fill(img, ellipse(300, 310, 30, 8), rgb(250, 250, 250));
    fill(img, ellipse(200, 304, 18, 4), rgb(240, 200, 120));
    finish(img, 211);
    return img;
}

// 22: the shopping street at night, lit for the season.
Image lit_street() {
    Image img(W, H);
    sky(img, rgb(8, 10, 35), rgb(25, 25, 65), rgb(55, 45, 85), 200);
    stars(img, 50, 221, 100);
    Windows nightw{3, 5, 0.75, rgb(40, 45, 75), rgb(255, 215, 140)};
    building(img, -10, 280, 130, 250, rgb(70, 60, 80), nightw, 222, true);
    building(img, 380, 280, 130, 240, rgb(60, 65, 90), nightw, 223, true);
    // The five far houses fill the gap between the two tall ones, which end at x = 120 and go on
    // at 380: the first starts at 120 and the last ends at 378. Their heights, 60 plus a
    // remainder, stay below those of the near houses.
    for (int i = 0; i < 5; ++i)
        building(img, 120 + i * 52, 230, 50, 60 + (i * 31) % 60, rgb(55, 50, 75), {3, 4, 0.6, rgb(40, 45, 75), rgb(255, 215, 140)}, 224 + uint32_t(i));
    fill(img, polygon({{120, 230}, {380, 230}, {500, 350}, {0, 350}}), linear({0, 230}, {0, 350}, rgb(70, 65, 95), rgb(140, 130, 160)));
    fill(img, polygon({{0, 280}, {120, 230}, {0, 350}}), rgb(100, 95, 125));
    fill(img, polygon({{500, 280}, {380, 230}, {500, 350}}), rgb(100, 95, 125));
    // Six strings cross the street one below the other, 25 pixels apart, with the right end 10
    // lower than the left. They come before trees and people, which therefore stand in front of
    // them.
    for (int i = 0; i < 6; ++i) light_string(img, {0, 60.0 + i * 25}, {500, 70.0 + i * 25}, 20 + i * 4, 24, 230 + uint32_t(i), 7);
    // Trees wrapped in lights.
    for (double x : {90.0, 410.0}) {
        fill(img, rect(x - 3, 220, 6, 90), rgb(50, 40, 40));
        // Seeding from the tree's own x gives the trees at 90 and 410 different patterns that stay
        // the same on each run.
        Rng r{uint32_t(x)};
        for (int k = 0; k < 70; ++k) {
            // An angle and a distance pick a point in an oval crown 90 wide and 76 high, centred
            // at y = 200. The distance is drawn evenly and not corrected for area, so the lights
            // lie denser towards the middle.
            double a = r.range(0, 6.283), d = r.range(0, 1);
            double px = x + std::cos(a) * 45 * d, py = 200 + std::sin(a) * 38 * d;
            glow(img, px, py, 7, rgb(110, 95, 40), 1.0);
            fill(img, circle(px, py, 1.4), rgb(255, 240, 180));
        }
    }
    for (int i = 0; i < 6; ++i) passer_by(img, 140 + i * 45, 300 + (i % 2) * 14, 50 + (i % 3) * 6, rgb(30, 25, 45), 0.9);
    snowfall(img, 80, 236, 0.8, 0.6);
    finish(img, 237);
    return img;
}

// 23: snowy hills under a morning sky.
Image snowy_hills() {
    Image img(W, H);
    sky(img, rgb(120, 160, 220), rgb(200, 210, 235), rgb(250, 225, 200), 200);
    // The morning glow lies behind the hills: both ridges and the ground are painted over it and
    // hide its lower part.
    glow(img, 120, 170, 200, rgb(90, 60, 20), 1.0);
    ridge(img, 170, 90, rgb(150, 160, 200), 231, 0.006, rgb(245, 248, 255), 40);
    ridge(img, 215, 50, rgb(200, 205, 228), 232, 0.01, rgb(250, 250, 255), 30);
    snow_ground(img, 255, kSnow, rgb(215, 220, 238), 233, 8);
    for (int i = 0; i < 6; ++i) pine(img, 300 + i * 30, 262 + (i % 2) * 6, 40 + (i * 11) % 20, kPineGreen, 0.7);
    house(img, 80, 280, 60, 40, rgb(200, 170, 140), rgb(150, 60, 50), {2, 1, 1.0}, 234);
    // The path leads from the lower edge up to (110, 280), the middle of the house's foot, since
    // the house starts at x = 80 and is 60 wide. It is painted after the ground on which it lies.
    fill(img, stroke(spline({{140, 350}, {180, 310}, {150, 285}, {110, 280}}, false), 5), rgb(205, 210, 228));
    finish(img, 235);
    return img;
}

// 24: a dark forest at night, where something stirs.
Image dark_forest() {
    Image img(W, H);
    sky(img, rgb(10, 8, 25), rgb(30, 25, 60), rgb(50, 40, 80), H);
    moon(img, 380, 60, 20, rgb(230, 225, 255));
    for (int layer = 0; layer < 3; ++layer) {
        Px c = mix(rgb(45, 40, 75), rgb(8, 8, 18), layer / 2.0);
        for (int i = 0; i < 10 - layer * 2; ++i) {
            double x = hash01(i, layer, 241) * W, h = 140 + layer * 80 + hash01(i, layer, 242) * 50;
            // The nearest layer uses bare trees instead of pines. Their feet at y = 352 lie just
            // below the picture, and with 360 to 420 pixels they are taller than it, so they run
            // from edge to edge as dark bars.
            if (layer == 2)
                bare_tree(img, x, 352, h * 1.2, c, 243 + uint32_t(i), 0.0);
            else
                pine(img, x, 250 + layer * 40, h, c, 0.0);
        }
    }
    fill(img, rect(0, 290, W, 60), linear({0, 290}, {0, 350}, rgb(40, 40, 70), rgb(20, 20, 40)));
    // Mist along the ground.
    for (int i = 0; i < 10; ++i)
        fill(img, ellipse(hash01(i, 0, 244) * W, 285 + hash01(i, 1, 244) * 50, 80, 12), rgb(120, 110, 170), 0.12);
    // Eyes in the dark.
    for (int i = 0; i < 3; ++i) {
        // The pairs keep to separate parts of the picture: x starts at 90, 240 and 390 and shifts
        // by up to 40. The loop below then sets two eyes 12 pixels apart at the same height.
        double x = 90 + i * 150 + hash01(i, 2, 245) * 40, y = 200 + hash01(i, 3, 245) * 60;
        for (double dx : {-6.0, 6.0}) {
            glow(img, x + dx, y, 10, rgb(120, 100, 10), 1.0);
            fill(img, ellipse(x + dx, y, 3, 1.8), rgb(255, 240, 120));
        }
    }
    finish(img, 246);
    return img;
}

// 25: the bus stop at evening.
Image bus_stop() {
    Image img(W, H);
    sky(img, rgb(70, 80, 150), rgb(200, 140, 150), rgb(250, 195, 150), 230);
    for (int i = 0; i < 6; ++i)
        house(img, 20 + i * 85, 230, 55, 35, mix(rgb(190, 170, 160), rgb(170, 170, 190), (i % 2)), rgb(110, 70, 80), {2, 1, 0.6}, 250 + uint32_t(i));
    fill(img, rect(0, 230, W, 120), rgb(215, 215, 230));
    fill(img, polygon({{0, 260}, {W, 250}, {W, 310}, {0, 320}}), rgb(120, 115, 130));
    // The road's edges rise by 10 pixels over 500, which is 0.02 per pixel. The dashes follow that
    // slope: at x = 0 a dash goes from 286 down to 285.6 in y over its length of 20, at x = 400 it
    // starts at 278.
    for (int x = 0; x < W; x += 40) fill(img, polygon({{double(x), 286 - x * 0.02}, {x + 20.0, 285.6 - x * 0.02}, {x + 20.0, 288.6 - x * 0.02}, {double(x), 289 - x * 0.02}}), rgb(240, 240, 240));
    // Shelter and sign.
    fill(img, rect(300, 150, 150, 8), rgb(80, 90, 110));
    fill(img, rect(300, 144, 150, 7), kSnow);
    fill(img, rect(305, 158, 4, 95), rgb(80, 90, 110));
    fill(img, rect(441, 158, 4, 95), rgb(80, 90, 110));
    // The pane is see-through at 0.35 and comes before the bench, so the bench stands clear in
    // front of the glass instead of being veiled by it.
    fill(img, rect(309, 170, 132, 70), rgb(190, 210, 230), 0.35);
    bench(img, 330, 252, 90, rgb(90, 120, 160), false);
    fill(img, rect(250, 140, 4, 112), rgb(90, 90, 100));
    // The disc reaches down to y = 153 and hides the top of its pole, which begins at 140. Rim and
    // lettering follow, as they lie on the disc.
    fill(img, circle(252, 135, 18), rgb(240, 240, 240));
    fill(img, stroke(ellipse(252, 135, 18, 18).contours()[0], 3, true), rgb(200, 60, 60));
    text_centered(img, 252, 127, "バス", {9, true, rgb(40, 40, 60)});
    lamp_post(img, 470, 252, 100, true);
    snowfall(img, 70, 251, 0.8, 0.6);
    finish(img, 252);
    return img;
}

// 26: the school gate on a winter morning.
Image school_gate() {
    Image img(W, H);
    sky(img, rgb(120, 165, 225), rgb(185, 210, 240), rgb(230, 238, 248), 220);
    cloud(img, 340, 45, 150, rgb(255, 255, 255), 0.8, 261);
    // School building.
    building(img, 110, 220, 290, 120, rgb(230, 225, 215), {8, 3, 0.1, rgb(140, 170, 210), rgb(255, 240, 200)}, 262);
    // The clock tower starts at y = 70 and ends at 110, 10 pixels below the top of the school at
    // 220 - 120 = 100, so no sky shows between them.
    fill(img, rect(230, 70, 50, 40), rgb(230, 225, 215));
    fill(img, circle(255, 88, 12), rgb(250, 250, 245));
    fill(img, stroke(ellipse(255, 88, 12, 12).contours()[0], 2, true), rgb(100, 100, 110));
    fill(img, stroke({{255, 88}, {255, 80}}, 1.5), rgb(40, 40, 40));
    fill(img, stroke({{255, 88}, {261, 88}}, 1.5), rgb(40, 40, 40));
    snow_ground(img, 218, kSnow, rgb(210, 216, 234), 263, 2);
    // Gate posts and wall.
    fill(img, rect(0, 215, 140, 40), rgb(180, 175, 170));
    fill(img, rect(360, 215, 140, 40), rgb(180, 175, 170));
    fill(img, rect(0, 212, 140, 5), kSnow);
    fill(img, rect(360, 212, 140, 5), kSnow);
    // The posts overlap the ends of the walls by 10 pixels and are painted after them. Left and
    // right mirror each other around x = 250, and the path between them begins at their foot, y =
    // 260.
    fill(img, rect(130, 180, 30, 80), rgb(170, 165, 160));
    fill(img, rect(340, 180, 30, 80), rgb(170, 165, 160));
    fill(img, rect(128, 175, 34, 7), kSnow);
    fill(img, rect(338, 175, 34, 7), kSnow);
    fill(img, rect(135, 195, 20, 40), rgb(230, 225, 210));
    text(img, 138, 198, "学", {10, false, rgb(40, 40, 40)});
    text(img, 138, 214, "園", {10, false, rgb(40, 40, 40)});
    fill(img, polygon({{160, 260}, {340, 260}, {420, 350}, {80, 350}}), rgb(215, 218, 232));
    bare_tree(img, 50, 230, 140, rgb(90, 70, 70), 264, 0.7);
    bare_tree(img, 450, 232, 150, rgb(90, 70, 70), 265, 0.7);
    finish(img, 266);
    return img;
}

// 27: the great tree in the square on Christmas Eve.
Image tree_plaza() {
    Image img(W, H);
    sky(img, rgb(8, 10, 40), rgb(25, 30, 80), rgb(60, 55, 100), 250);
    stars(img, 90, 271, 160);
    Windows nightw{3, 4, 0.6, rgb(40, 45, 75), rgb(255, 215, 140)};
    // Houses 70 wide at steps of 75 run from x = -20 past the right edge. The ground strip comes
    // next, starts at y = 248 and covers their feet at 250.
    for (int i = 0; i < 7; ++i)
        building(img, i * 75 - 20, 250, 70, 90 + (i * 37) % 70, rgb(50, 50, 80), nightw, 272 + uint32_t(i));
    fill(img, rect(0, 248, W, 102), linear({0, 248}, {0, 350}, rgb(130, 125, 165), rgb(210, 205, 225)));
    glow(img, 250, 200, 230, rgb(60, 45, 15), 1.0);
    // With base 300 and height 270 the star sits near y = 38. The tree gets 90 baubles and comes
    // after the wide glow, which therefore lights the houses behind it and not the tree itself.
    christmas_tree(img, 250, 300, 270, 279, true);
    fill(img, ellipse(250, 305, 90, 12), rgb(255, 230, 170), 0.25);
    for (int i = 0; i < 8; ++i)
        if (i != 3 && i != 4) passer_by(img, 30 + i * 62, 335 + (i % 2) * 8, 55 + (i % 3) * 6, rgb(30, 25, 50), 0.9);
    snowfall(img, 160, 280, 0.9, 0.8);
    finish(img, 281);
    return img;
}

// 28: sunrise over the town seen from the hill.
Image sunrise_town() {
    Image img(W, H);
    vgradient(img, 0, 0, W, 230, {{0, rgb(70, 100, 170)}, {0.5, rgb(220, 160, 170)}, {0.85, rgb(255, 200, 150)}, {1, rgb(255, 235, 190)}});
    glow(img, 330, 185, 220, rgb(130, 90, 30), 1.0);
    fill(img, circle(330, 182, 22), rgb(255, 240, 200));
    cloud(img, 60, 90, 150, rgb(255, 200, 190), 0.6, 281);
    ridge(img, 220, 40, rgb(170, 150, 190), 282, 0.006, rgb(250, 230, 235), 14);
    // Remainders of 3, 4 and 2 set foot, height and colour. Height and colour repeat after 4
    // houses, all three together after 12, so the row of 20 looks varied without random draws.
    for (int i = 0; i < 20; ++i)
        house(img, i * 27 - 10, 262 + (i % 3) * 4, 22, 14 + (i % 4) * 3, mix(rgb(220, 200, 200), rgb(200, 190, 220), (i % 2)), rgb(150, 90, 100), {1, 1, 0.3}, 283 + uint32_t(i));
    snow_ground(img, 275, rgb(250, 240, 240), rgb(220, 210, 230), 284, 5);
    fence(img, 0, 500, 330, 30, rgb(140, 110, 90));
    finish(img, 285);
    return img;
}

// Pan 0: a wide view across the town's snowy roofs.
Image pan_town() {
    Image img(900, 350);
    // The pan pictures use 900 directly, as W would stop the sky at 500. The same holds for the
    // shore's points further down.
    vgradient(img, 0, 0, 900, 250, {{0, rgb(110, 150, 210)}, {1, rgb(225, 232, 246)}});
    cloud(img, 60, 60, 200, rgb(255, 255, 255), 0.8, 301);
    cloud(img, 420, 45, 230, rgb(250, 252, 255), 0.75, 302);
    cloud(img, 720, 70, 170, rgb(255, 255, 255), 0.8, 303);
    ridge(img, 190, 70, rgb(160, 175, 210), 304, 0.004, rgb(240, 244, 252), 25);
    for (int i = 0; i < 32; ++i)
        house(img, i * 29 - 10, 232 + (i % 3) * 3, 24, 18 + (i % 4) * 4, mix(rgb(210, 190, 180), rgb(180, 190, 210), (i % 3) / 2.0),
              i % 2 ? rgb(150, 70, 60) : rgb(80, 100, 130), {1, 1, 0.2}, 305 + uint32_t(i));
    snow_ground(img, 240, kSnow, rgb(210, 216, 234), 306, 4);
    for (int i = 0; i < 9; ++i) {
        double x = 40 + i * 100;
        // The near row has nine houses 70 wide at steps of 100. The pine at x + 88 stands in the
        // gap of 30 before the next house. Wall colours alternate by 2 and roofs by 3, so a
        // pairing returns after six houses.
        house(img, x, 320, 70, 50, mix(rgb(230, 200, 170), rgb(190, 200, 220), (i % 2)), i % 3 ? rgb(160, 60, 50) : rgb(60, 90, 130), {2, 1, 0.3}, 320 + uint32_t(i));
        pine(img, x + 88, 330, 70, kPineGreen);
    }
    snowfall(img, 380, 307, 1.0, 0.85);
    finish(img, 308);
    return img;
}

// Pan 1: the shore at dusk, a long way along the water.
Image pan_shore() {
    Image img(900, 350);
    vgradient(img, 0, 0, 900, 200, {{0, rgb(50, 50, 110)}, {0.5, rgb(180, 100, 130)}, {1, rgb(255, 205, 140)}});
    cloud(img, 100, 70, 180, rgb(240, 150, 150), 0.5, 311);
    cloud(img, 520, 60, 200, rgb(230, 140, 160), 0.5, 312);
    glow(img, 650, 200, 200, rgb(120, 70, 20), 1.0);
    fill(img, circle(650, 200, 26), rgb(255, 220, 150));
    vgradient(img, 0, 200, 900, 110, {{0, rgb(200, 120, 120)}, {0.4, rgb(110, 80, 130)}, {1, rgb(50, 50, 100)}});
    Rng r(313);
    for (int i = 0; i < 120; ++i) {
        double y = 202 + std::pow(r.uni(), 1.6) * 105;
        // The band of light under the sun widens faster than in sea_dusk, by 2 pixels per pixel of
        // depth instead of 1.6, up to 244 to either side at y = 307. The opacity stays at 0.5 here
        // and does not fade sideways.
        double spread = 30 + (y - 200) * 2;
        double x = 650 + r.range(-spread, spread);
        fill(img, rect(x - 5, y, 10 + (y - 200) * 0.2, 1.4), rgb(255, 210, 150), 0.5);
    }
    std::vector<Pt> shore{{0, 300}};
    for (int x = 0; x <= 900; x += 20) shore.push_back({double(x), 300 - 14 * std::sin(x * 0.009) - 6 * value_noise(x * 0.05, 2, 314)});
    shore.push_back({900, 350});
    shore.push_back({0, 350});
    fill(img, polygon(shore), linear({0, 290}, {0, 350}, rgb(200, 170, 170), rgb(150, 130, 150)));
    fill(img, polygon({{120, 300}, {150, 250}, {190, 244}, {230, 285}, {240, 305}}), rgb(60, 50, 70));
    fill(img, polygon({{150, 250}, {190, 244}, {196, 254}, {156, 256}}), rgb(230, 220, 235));
    // A lighthouse far along the shore.
    fill(img, polygon({{820, 290}, {826, 200}, {840, 200}, {846, 290}}), rgb(235, 230, 235));
    for (int k = 0; k < 3; ++k) fill(img, polygon({{822.0 + k * 0.7, 270.0 - k * 30}, {844.0 - k * 0.7, 270.0 - k * 30}, {843.5 - k * 0.7, 258.0 - k * 30}, {822.5 + k * 0.7, 258.0 - k * 30}}), rgb(200, 60, 60));
    fill(img, rect(824, 188, 18, 12), rgb(255, 230, 150));
    glow(img, 833, 194, 50, rgb(120, 100, 40), 1.0);
    finish(img, 315);
    return img;
}

// Pan 2: from the square up the great tree to the night sky.
Image pan_up() {
    Image img(500, 700);
    // The sky runs over the whole 700 pixels, darkest at the top. The ground from y = 630 down is
    // painted over it later and also covers the feet of the two houses at 640.
    vgradient(img, 0, 0, 500, 700, {{0, rgb(3, 5, 25)}, {0.5, rgb(15, 20, 60)}, {1, rgb(60, 55, 100)}});
    stars(img, 300, 321, 560);
    moon(img, 120, 90, 24);
    Windows nightw{3, 5, 0.6, rgb(40, 45, 75), rgb(255, 215, 140)};
    building(img, -20, 640, 120, 260, rgb(45, 45, 75), nightw, 322);
    building(img, 400, 640, 120, 300, rgb(50, 50, 80), nightw, 323);
    fill(img, rect(0, 630, 500, 70), linear({0, 630}, {0, 700}, rgb(130, 125, 165), rgb(210, 205, 225)));
    glow(img, 250, 480, 300, rgb(60, 45, 15), 1.0);
    // At 520 pixels this is the largest tree here: the star lies near y = 176 with a glow of
    // radius 104. The moon at y = 90 stands well to the left of it, so the two lights stay apart.
    christmas_tree(img, 250, 680, 520, 324, true);
    for (int i = 0; i < 6; ++i) passer_by(img, 40 + i * 85, 690, 60, rgb(30, 25, 50), 0.9);
    snowfall(img, 300, 325, 1.0, 0.8);
    finish(img, 326);
    return img;
}

}  // namespace

// Paints the picture for k anew on each call and keeps nothing for later, so a caller who needs it
// often should hold on to the result. The numbers have gaps: 2 and 20 have no case and are refused
// like -1 or 29.
Image background(int k) {
    switch (k) {
        case 0: return town_street();
        case 1: return classroom();
        case 3: return cafe();
        case 4: return park();
        case 5: return station();
        case 6: return bedroom_night();
        case 7: return gift_shop();
        case 8: return sea_dusk();
        case 9: return snowy_road();
        case 10: return festival();
        case 11: return church();
        case 12: return corridor();
        case 13: return starry_hill();
        case 14: return living_room();
        case 15: return shrine();
        case 16: return riverbank();
        case 17: return rooftop();
        case 18: return snowy_forest();
        case 19: return library();
        case 21: return kitchen();
        case 22: return lit_street();
        case 23: return snowy_hills();
        case 24: return dark_forest();
        case 25: return bus_stop();
        case 26: return school_gate();
        case 27: return tree_plaza();
        case 28: return sunrise_town();
        default: break;
    }
    // Reached through the default case alone, as the other cases return. The message carries the
    // number, for instance "no such background: 2". Throwing means a wrong number does not pass as
    // an empty picture.
    throw std::invalid_argument("no such background: " + std::to_string(k));
}

// Works like background but with a numbering of its own: 0 and 1 are 900 x 350, for a move
// sideways, and 2 is 500 x 700, for a move upwards. Callers must take the size from the picture
// and not assume 500 x 350. Other numbers throw std::invalid_argument.
Image pan(int k) {
    switch (k) {
        case 0: return pan_town();
        case 1: return pan_shore();
        case 2: return pan_up();
        default: break;
    }
    throw std::invalid_argument("no such pan picture: " + std::to_string(k));
}

}  // namespace art::story
