// The story's two heroines as standing figures, 200 x 350 on black:
// みるく (short pale hair, red scarf) and あゆき (long dark hair, blue coat).
#include <cmath>
#include <stdexcept>
#include <string>

#include "art/story.h"

namespace art::story {

namespace {

// Draws a standing figure from a Spec, a plain record of colours, clothes, pose and expression.
// The base functions fill in a Spec for each heroine, the indoor variants copy one and change what
// differs, and girl paints it on a Layer and cuts it out. The helpers use absolute coordinates on
// the same 200 x 350 canvas, symmetric about x = 100, so moving one part usually means moving its
// neighbours. They paint over one another, and the order of calls in girl decides what ends up in
// front. The public function character maps a name to a finished figure.
enum class Face { Smile, Grin, Calm, Surprised, Sad, Happy, Pout };
// Sides and Behind are finished before the body is painted. Front needs a second pass over the
// clothes and hands of its own, which girl takes care of.
enum class Arms { Sides, Front, Behind };
// Selects the branch in body. Coat also adds a white collar in neck_and_scarf.
enum class Outfit { Coat, Duffle, Sweater, Cardigan };

// The colours without an initialiser have to be set before the Spec reaches girl, since the
// helpers read them unchecked; the two base functions do so. Some fields matter to certain outfits
// only: skirt is not read for Coat, and legs is not read for Sweater, whose skirt reaches the
// bottom of the canvas.
struct Spec {
    bool long_hair = false;
    Px hair, hair_shade, hair_light;
    Px eye, eye_light;
    Outfit outfit = Outfit::Coat;
    Px cloth, cloth_shade, cloth_light;
    Px skirt = 0, legs = rgb(60, 60, 80);
    bool scarf = false;
    // Also colours the ribbon of the Cardigan outfit, so it matters even when scarf is false.
    Px scarf_c = rgb(200, 40, 50);
    bool rabbit_clip = false;
    Arms arms = Arms::Sides;
    Face face = Face::Smile;
};

const Px kSkin = rgb(255, 232, 215);
const Px kSkinShade = rgb(240, 200, 185);
const Px kLine = rgb(70, 40, 45);
const Px kOutline = rgb(55, 35, 45);

Pt M(Pt p) { return {200 - p.x, p.y}; }  // mirror about the figure's centre line

// Walks the points backwards as well as mirroring them. The left half runs from top to bottom, so
// the mirrored half has to run from bottom to top to continue the same outline without crossing
// it.
std::vector<Pt> mirror(const std::vector<Pt>& v) {
    std::vector<Pt> out;
    for (auto it = v.rbegin(); it != v.rend(); ++it) out.push_back(M(*it));
    return out;
}

// A closed smooth outline from the left half's points (top to bottom), made
// symmetric.
Path sym_shape(const std::vector<Pt>& left) {
    std::vector<Pt> all = left;
    auto r = mirror(left);
    // For example, (100, 280), (64, 280), (56, 312) goes on with (144, 312), (136, 280), (100,
    // 280). A point on the centre line mirrors onto itself and thus appears twice, at the start
    // and at the end of the closed loop.
    all.insert(all.end(), r.begin(), r.end());
    return polygon(spline(all, true, 6));
}

// Has to be painted first: this is the mass of hair behind the neck and shoulders, and the rest of
// the figure covers its middle. The front locks come later, in hair_front.
void hair_back(Layer& l, const Spec& s) {
    if (s.long_hair) {
        Path back = sym_shape({{100, 38}, {66, 50}, {54, 80}, {50, 130}, {44, 190}, {40, 240}, {50, 272}, {70, 262}, {86, 270}});
        l.fill(back, linear({0, 40}, {0, 270}, s.hair, s.hair_shade));
    } else {
        Path back = sym_shape({{100, 40}, {70, 48}, {58, 78}, {56, 110}, {60, 138}, {72, 146}, {88, 140}});
        l.fill(back, linear({0, 40}, {0, 150}, s.hair, s.hair_shade));
    }
}

// top is where the legs begin, and it must lie above the hem so that the clothes painted
// afterwards hide the cut ends. Coat passes 310 with a hem at 322, for instance. The lower ends
// lie at 352, just past the canvas of 350, so the legs run off the picture without a closing edge.
void legs(Layer& l, const Spec& s, double top) {
    l.fill(polygon({{78, top}, {96, top}, {95, 352}, {80, 352}}), linear({78, 0}, {96, 0}, scale(s.legs, 1.2), s.legs));
    l.fill(polygon({{104, top}, {122, top}, {120, 352}, {105, 352}}), linear({104, 0}, {122, 0}, scale(s.legs, 1.2), s.legs));
}

// Sleeve and hand for one side (left; the right is mirrored).
void arm(Layer& l, const Spec& s, bool right, Px c, Px shade) {
    // The coordinates below are written for the left arm; these two helpers flip them for the
    // right one. The vector version works on its own copy.
    auto P = [&](Pt p) { return right ? M(p) : p; };
    auto Ps = [&](std::vector<Pt> v) {
        for (auto& p : v) p = P(p);
        return v;
    };
    // The gradient's ends are flipped as well, which keeps the shaded edge on the outside of both
    // sleeves.
    Paint pt = linear(P({40, 0}), P({70, 0}), shade, c);
    switch (s.arms) {
        case Arms::Sides: {
            l.fill(polygon(spline(Ps({{62, 156}, {46, 166}, {38, 200}, {35, 245}, {38, 282}, {58, 284}, {60, 245}, {63, 200}, {68, 172}}), true, 5)), pt);
            // Only x needs mirroring here, as the mirror leaves y alone: 48 becomes 152 for the
            // right hand. The cuff line is painted after the hand, so it stays visible across the
            // sleeve's end.
            l.fill(ellipse(P({48, 0}).x, 293, 8.5, 10.5), kSkin);
            l.paint(stroke(Ps({{42, 290}, {42, 298}}), 1), kSkinShade);
            l.paint(stroke(Ps({{38, 278}, {58, 280}}), 2.5), scale(c, 0.8));
            break;
        }
        case Arms::Front: {
            // The sleeve bends inward almost to the centre line. No hand is drawn in this branch;
            // hands_front adds both once the two arms are in place.
            l.fill(polygon(spline(Ps({{62, 156}, {46, 166}, {40, 200}, {40, 232}, {56, 258}, {86, 272}, {96, 258}, {70, 238}, {64, 212}, {68, 176}}), true, 5)), pt);
            l.paint(stroke(Ps({{84, 270}, {92, 257}}), 2.5), scale(c, 0.8));
            break;
        }
        case Arms::Behind: {
            // The sleeve simply ends at the hip without a hand, which reads as an arm held behind
            // the back.
            l.fill(polygon(spline(Ps({{62, 156}, {46, 166}, {40, 200}, {40, 240}, {50, 256}, {64, 248}, {66, 210}, {68, 176}}), true, 5)), pt);
            break;
        }
    }
}

// Must follow both front arms, because the hands lie over the cuffs. The two ellipses overlap
// around x = 100, and the short line there separates them.
void hands_front(Layer& l) {
    l.fill(ellipse(95, 266, 9, 8), kSkin);
    l.fill(ellipse(105, 267, 9, 8), kSkin);
    l.paint(stroke({{100, 261}, {100, 272}}, 1), kSkinShade);
}

// Each outfit is layered from the inside out: legs, where they show, then the skirt, then the
// upper garment, then seams and buttons. Moving a garment up in the sequence would let the one
// beneath it show through on top.
void body(Layer& l, const Spec& s) {
    switch (s.outfit) {
        case Outfit::Coat: {  // a long coat with a belt and two rows of buttons
            legs(l, s, 310);
            Path coat = sym_shape({{100, 146}, {86, 146}, {60, 158}, {52, 185}, {54, 240}, {48, 322}});
            l.fill(coat, linear({50, 0}, {150, 0}, s.cloth_light, s.cloth_shade));
            // A flat tone over the left half softens the gradient there. The polygon is cut
            // roughly, wider than the garment, and relies on being confined to the coat's outline.
            l.paint_in(polygon({{60, 150}, {100, 150}, {100, 330}, {47, 330}}), coat, s.cloth, 0.35);
            l.paint(stroke({{100, 160}, {100, 322}}, 1.5), s.cloth_shade);
            l.paint(rect(52, 232, 96, 9), s.cloth_shade);
            l.paint(round_rect(92, 230, 16, 13, 2), rgb(220, 190, 110));
            l.paint(round_rect(95, 233, 10, 7, 1), s.cloth_shade);
            for (int i = 0; i < 3; ++i)
                for (double x : {88.0, 112.0}) l.paint(circle(x, 180 + i * 24, 2.6), rgb(225, 195, 110));
            l.paint(stroke({{54, 318}, {146, 318}}, 2), s.cloth_shade, 0.6);
            // Lapels.
            l.paint(polygon({{86, 146}, {100, 176}, {96, 150}}), s.cloth_shade);
            l.paint(polygon({{114, 146}, {100, 176}, {104, 150}}), s.cloth_shade);
            break;
        }
        case Outfit::Duffle: {  // a short duffle coat over a plaid skirt
            legs(l, s, 300);
            Path skirt = sym_shape({{100, 280}, {64, 280}, {56, 312}});
            l.fill(skirt, s.skirt);
            // The stripes run down to y = 320, beyond the hem at 312, and are trimmed by the
            // skirt's shape. One cross stripe at 298 completes the plaid.
            for (int i = 0; i < 6; ++i) l.paint_in(rect(56 + i * 16, 280, 4, 40), skirt, scale(s.skirt, 0.75));
            l.paint_in(rect(50, 298, 100, 3), skirt, scale(s.skirt, 0.75));
            Path coat = sym_shape({{100, 146}, {84, 146}, {60, 158}, {54, 190}, {56, 250}, {52, 296}});
            l.fill(coat, linear({50, 0}, {150, 0}, s.cloth_light, s.cloth_shade));
            l.paint(stroke({{100, 165}, {100, 296}}, 1.5), s.cloth_shade);
            // Toggles at y = 190, 220 and 250, each a wooden peg with a cord drawn across it.
            for (int i = 0; i < 3; ++i) {
                double y = 190 + i * 30;
                l.paint(round_rect(93, y - 3, 14, 5, 2.5), rgb(140, 95, 60));
                l.paint(stroke({{90, y}, {110, y}}, 1), rgb(110, 80, 55));
            }
            l.paint(round_rect(62, 250, 26, 22, 3), s.cloth_shade, 0.6);
            l.paint(round_rect(112, 250, 26, 22, 3), s.cloth_shade, 0.6);
            l.paint(stroke({{55, 292}, {145, 292}}, 2), s.cloth_shade, 0.6);
            break;
        }
        case Outfit::Sweater: {  // a soft knit with a turtleneck and a long skirt
            // No call to legs here, since this skirt goes on to 352 and would hide them.
            Path skirt = sym_shape({{100, 244}, {66, 244}, {56, 300}, {50, 352}});
            l.fill(skirt, linear({50, 0}, {150, 0}, scale(s.skirt, 1.15), scale(s.skirt, 0.8)));
            // The pleats are 16 apart at the waist and 22 apart at the bottom, so they fan out
            // with the flare of the skirt. Starting from a double keeps the braces free of a
            // narrowing conversion from int.
            for (int i = 0; i < 4; ++i) l.paint_in(stroke({{76.0 + i * 16, 250}, {66.0 + i * 22, 352}}, 1.2), skirt, scale(s.skirt, 0.7));
            Path knit = sym_shape({{100, 142}, {88, 144}, {62, 158}, {56, 190}, {60, 230}, {62, 252}});
            l.fill(knit, linear({50, 0}, {150, 0}, s.cloth_light, s.cloth_shade));
            for (int i = 0; i < 6; ++i) l.paint_in(stroke({{70.0 + i * 12, 160}, {70.0 + i * 12, 252}}, 1.2), knit, s.cloth_shade, 0.5);
            l.paint(stroke({{62, 246}, {138, 246}}, 3), s.cloth_shade, 0.7);
            l.fill(round_rect(86, 134, 28, 20, 8), linear({86, 0}, {114, 0}, s.cloth_light, s.cloth_shade));
            l.paint(stroke({{88, 142}, {112, 142}}, 1), s.cloth_shade, 0.7);
            l.paint(stroke({{88, 148}, {112, 148}}, 1), s.cloth_shade, 0.7);
            break;
        }
        case Outfit::Cardigan: {  // a cardigan over a blouse, skirt and socks
            legs(l, s, 300);
            Path skirt = sym_shape({{100, 262}, {66, 262}, {56, 310}});
            l.fill(skirt, s.skirt);
            for (int i = 0; i < 5; ++i) l.paint_in(stroke({{72.0 + i * 14, 262}, {62.0 + i * 19, 312}}, 1.2), skirt, scale(s.skirt, 0.75));
            Path blouse = sym_shape({{100, 146}, {90, 146}, {80, 160}, {80, 266}});
            l.fill(blouse, rgb(250, 250, 252));
            Path card = sym_shape({{100, 146}, {88, 146}, {62, 158}, {56, 190}, {58, 240}, {60, 270}});
            l.fill(card, linear({50, 0}, {150, 0}, s.cloth_light, s.cloth_shade));
            // The cardigan was filled as one closed shape and has just covered the blouse. This
            // white strip opens its front again, and the two lines after it mark the edges of the
            // opening.
            l.paint(polygon({{90, 150}, {110, 150}, {106, 270}, {94, 270}}), rgb(250, 250, 252));
            l.paint(stroke({{90, 150}, {93, 270}}, 1.5), s.cloth_shade);
            l.paint(stroke({{110, 150}, {107, 270}}, 1.5), s.cloth_shade);
            for (int i = 0; i < 3; ++i) l.paint(circle(88, 190 + i * 24, 2.2), rgb(250, 250, 250));
            // Ribbon at the collar.
            l.paint(polygon({{100, 156}, {88, 150}, {88, 164}}), s.scarf_c);
            l.paint(polygon({{100, 156}, {112, 150}, {112, 164}}), s.scarf_c);
            l.paint(polygon({{98, 158}, {94, 176}, {100, 172}, {106, 176}, {102, 158}}), scale(s.scarf_c, 0.85));
            l.paint(circle(100, 157, 3), scale(s.scarf_c, 0.8));
            break;
        }
    }
}

// Runs after body, so that collar and scarf lie on the clothes, and before face, so that the chin,
// which reaches y = 137, covers the top of the neck at 122.
void neck_and_scarf(Layer& l, const Spec& s) {
    l.fill(rect(92, 122, 16, 30), kSkin);
    l.paint(ellipse(100, 128, 12, 8), kSkinShade, 0.8);
    if (s.outfit == Outfit::Coat) {
        // A soft white collar.
        l.fill(sym_shape({{100, 142}, {84, 140}, {74, 150}, {80, 160}, {92, 156}}), rgb(235, 236, 245));
    }
    if (s.scarf) {
        Px c = s.scarf_c, dk = scale(c, 0.75), lt = mix(c, rgb(255, 255, 255), 0.2);
        // The loop around the neck comes first, and the hanging end then overlaps it, as if it
        // came out from under the chin. The fringe starts at y = 222, exactly where that end
        // stops.
        l.fill(round_rect(76, 136, 48, 24, 11), linear({76, 0}, {124, 0}, lt, dk));
        l.fill(polygon(spline({{104, 150}, {120, 154}, {122, 190}, {118, 222}, {102, 222}, {104, 190}}, true, 5)), linear({100, 0}, {124, 0}, lt, dk));
        for (int i = 0; i < 4; ++i) l.paint(stroke({{104.0, 170.0 + i * 12}, {121.0, 171.0 + i * 12}}, 1.2), dk, 0.7);
        for (int i = 0; i < 5; ++i) l.fill(rect(103 + i * 3.5, 222, 2, 7), dk);
        l.paint(stroke({{80, 148}, {120, 148}}, 1.2), dk, 0.6);
    }
}

// One eye; cx, cy its centre; `left` for the figure's right eye on our left.
void eye(Layer& l, const Spec& s, double cx, double cy, bool left) {
    double dir = left ? -1 : 1;  // outer corner direction
    // Turns an offset into an x position, with positive values towards the outer corner. The same
    // numbers thus serve both eyes: X(10) is 74 for the eye at 84 and 126 for the one at 116.
    auto X = [&](double dx) { return cx + dx * dir; };
    // A happy eye is closed: one arched line and nothing else, so the rest of the function is
    // skipped.
    if (s.face == Face::Happy) {
        l.paint(taper(spline({{X(-9), cy + 2}, {X(-3), cy - 5}, {X(4), cy - 5}, {X(10), cy + 1}}, false), 2.2, 3.0), kLine);
        return;
    }
    double rx = 9.5, ry = 11, iris_ry = 9.5, pupil = 4.5;
    // Surprise comes from showing more white. The white grows to 12 while the iris shrinks to 8,
    // which leaves a ring around the iris; in the normal eye, 9.5 against 11, the iris nearly
    // fills the height.
    if (s.face == Face::Surprised) ry = 12, iris_ry = 8, pupil = 2.6;
    l.paint(ellipse(cx, cy, rx, ry), rgb(255, 255, 255));
    Path iris = ellipse(cx, cy + 1, 7, iris_ry);
    Path sclera = ellipse(cx, cy, rx, ry);
    // Iris, pupil and lower glow are confined to the white of the eye, so none of them can spill
    // onto the cheek when the sizes above are changed.
    l.paint_in(iris, sclera, linear({0, cy - iris_ry}, {0, cy + iris_ry}, scale(s.eye, 0.55), s.eye_light));
    l.paint_in(ellipse(cx, cy + 1, 3.2, pupil), sclera, scale(s.eye, 0.3));
    l.paint_in(ellipse(cx, cy + 6, 5, 3), sclera, s.eye_light, 0.5);
    // The highlights use cx directly instead of X, so they fall on the same side in both eyes, as
    // light from one source does.
    l.paint(circle(cx - 3, cy - 4, 2.6), rgb(255, 255, 255));
    l.paint(circle(cx + 3, cy + 4, 1.2), rgb(255, 255, 255));
    double lid = (s.face == Face::Sad || s.face == Face::Calm) ? 4.0 : 0.0;
    // A half-closed lid is a patch of skin painted over the top of the finished eye, hence its
    // place after the highlights and before the lashes. With cy = 106 it reaches down to 106 - 11
    // + 4 + 2 = 101, while the eye begins at 95. The lash line, at 99, then runs across the patch.
    if (lid > 0) l.paint(polygon({{cx - 12, cy - 15}, {cx + 12, cy - 15}, {cx + 12, cy - ry + lid + 2}, {cx - 12, cy - ry + lid + 2}}), kSkin);
    double top = cy - ry + lid;
    // Upper lash: a gentle arc, heaviest towards the outer corner, which dips a little.
    l.paint(taper(spline({{X(-10), cy - 3 + lid * 0.4}, {X(-4), top}, {X(4), top}, {X(10.5), cy - 3 + lid * 0.3}}, false), 1.8, 3.4), kLine);
    l.paint(taper({{X(10), cy - 3 + lid * 0.3}, {X(12.5), cy - 1 + lid * 0.3}}, 2.4, 1), kLine);
    l.paint(taper(spline({{X(-5), cy + ry - 0.5}, {X(1), cy + ry + 0.3}, {X(6), cy + ry - 1}}, false), 1.0, 1.4), kLine, 0.7);
}

void brows(Layer& l, const Spec& s) {
    double raise = s.face == Face::Surprised ? -4 : 0;
    // Positive values move an end down. Sad lifts the inner ends by 4 and lowers the outer ones by
    // 2, so a brow runs from y = 85 near the nose to y = 91; Pout slopes the other way for a
    // frown. The middle point takes the average of both shifts to keep the curve smooth.
    double inner = 0, outer = 0;  // vertical shifts of the inner and outer ends
    if (s.face == Face::Sad) inner = -4, outer = 2;
    if (s.face == Face::Pout) inner = 3, outer = -2;
    for (int side = 0; side < 2; ++side) {
        double cx = side ? 116 : 84, dir = side ? 1 : -1;
        // As in eye, positive dx points outward, so one set of numbers draws both brows.
        auto P = [&](double dx, double dy) { return Pt{cx + dx * dir, 88 + dy + raise}; };
        l.paint(taper(spline({P(-8, 1 + inner), P(-1, -1 + (inner + outer) / 2), P(9, 1 + outer)}, false), 2.2, 1.2), scale(s.hair_shade, 0.8), 0.75);
    }
}

// The switch covers all seven expressions and has no default. A new Face value without a case here
// would give a figure with no mouth.
void mouth(Layer& l, const Spec& s) {
    switch (s.face) {
        case Face::Smile:
        case Face::Calm:
            l.paint(taper(spline({{94, 124}, {100, 127.5}, {106, 124}}, false), 1.4, 1.4), rgb(170, 80, 80));
            break;
        case Face::Happy:
        case Face::Grin:
            // An open mouth in three steps: the dark opening, the tongue low inside it, and the
            // upper lip line last, to keep the top edge crisp.
            l.paint(polygon(spline({{93, 122}, {107, 122}, {104, 129}, {100, 131}, {96, 129}}, true, 4)), rgb(170, 60, 70));
            l.paint(ellipse(100, 128.5, 4, 2), rgb(240, 130, 140));
            l.paint(stroke({{93, 122}, {107, 122}}, 1.2), rgb(140, 50, 60));
            break;
        case Face::Surprised:
            l.paint(ellipse(100, 126, 3.2, 4), rgb(160, 60, 70));
            break;
        case Face::Sad:
            l.paint(taper(spline({{95, 127}, {100, 124.5}, {105, 127}}, false), 1.4, 1.4), rgb(170, 80, 80));
            break;
        case Face::Pout:
            l.paint(taper({{95, 126}, {98, 124.5}, {101, 126}, {104, 124.5}}, 1.4, 1.4), rgb(170, 80, 80));
            break;
    }
}

void face(Layer& l, const Spec& s) {
    // The ears go first, so that the outline of the head covers their inner halves.
    l.fill(ellipse(66, 104, 5, 9), kSkin);
    l.fill(ellipse(134, 104, 5, 9), kSkin);
    Path f = polygon(spline({{67, 70}, {66, 95}, {70, 114}, {80, 127}, {92, 135}, {100, 137}, {108, 135}, {120, 127}, {130, 114}, {134, 95}, {133, 70}, {100, 52}}, true, 6));
    l.fill(f, radial({96, 96}, 48, 48, {{0, rgb(255, 238, 225)}, {0.8, kSkin}, {1, kSkinShade}}));
    eye(l, s, 84, 106, true);
    eye(l, s, 116, 106, false);
    l.paint(stroke({{101, 116}, {100, 118.5}}, 1.2), rgb(225, 170, 160));
    mouth(l, s);
    // The cheeks are flushed for the three livelier expressions and faint for the others. Only
    // Pout and Happy also get the little slanted strokes below.
    double blush = (s.face == Face::Happy || s.face == Face::Pout || s.face == Face::Grin) ? 0.55 : 0.3;
    l.paint(ellipse(78, 120, 8, 4), rgb(255, 150, 160), blush);
    l.paint(ellipse(122, 120, 8, 4), rgb(255, 150, 160), blush);
    if (s.face == Face::Pout || s.face == Face::Happy)
        for (int i = 0; i < 3; ++i) {
            l.paint(stroke({{73.0 + i * 4, 122}, {76.0 + i * 4, 118}}, 0.9), rgb(230, 110, 120), 0.8);
            l.paint(stroke({{117.0 + i * 4, 122}, {120.0 + i * 4, 118}}, 0.9), rgb(230, 110, 120), 0.8);
        }
    // A single tear below the eye on the right of the picture.
    if (s.face == Face::Sad) l.paint(ellipse(125, 119, 1.6, 2.6), rgb(200, 230, 255), 0.9);
}

// Comes after face, because the fringe has to fall over the forehead; the head's outline goes up
// to y = 52. Lighter hair at the top fades into the base colour at y = 110.
void hair_front(Layer& l, const Spec& s) {
    Paint hp = linear({0, 40}, {0, 110}, s.hair_light, s.hair);
    // Crown.
    std::vector<Pt> crown;
    for (int i = 0; i <= 24; ++i) {
        // The angle runs from pi to 2 pi, where the sine is negative, and y grows downwards, so
        // this is the upper half of an ellipse. It starts at (60, 82), peaks at (100, 44) for i =
        // 12 and ends at (140, 82).
        double a = 3.14159265 * (1 + i / 24.0);
        crown.push_back({100 + 40 * std::cos(a), 82 + 38 * std::sin(a)});
    }
    l.fill(polygon(crown), hp);
    // Bangs: locks ending in points above the eyes.
    std::vector<Pt> bangs{{60, 76}, {63, 102}, {68, 84}, {73, 89}, {79, 74}, {86, 87}, {93, 72}, {101, 85}, {108, 72}, {115, 87},
                          {121, 74}, {127, 89}, {132, 84}, {137, 102}, {140, 76}, {120, 50}, {100, 46}, {80, 50}};
    l.fill(polygon(bangs), hp);
    if (s.long_hair) {
        // Long side locks falling over the shoulders.
        for (int side = 0; side < 2; ++side) {
            auto P = [&](Pt p) { return side ? M(p) : p; };
            // The gradient is vertical, so it needs no mirroring and serves both locks. Their tops
            // start beneath the fringe's height, where hair_back alone would leave a gap beside
            // the face.
            l.fill(polygon(spline({P({62, 78}), P({58, 110}), P({58, 150}), P({54, 200}), P({60, 236}), P({68, 206}), P({72, 160}), P({72, 110}), P({70, 84})}, true, 5)),
                   linear({0, 80}, {0, 236}, s.hair, s.hair_shade));
            l.paint(taper(spline({P({64, 120}), P({63, 170}), P({62, 210})}, false), 1.5, 0.5), s.hair_light, 0.5);
        }
    } else {
        // A bob that ends at the chin.
        for (int side = 0; side < 2; ++side) {
            auto P = [&](Pt p) { return side ? M(p) : p; };
            l.fill(polygon(spline({P({62, 76}), P({58, 104}), P({60, 128}), P({66, 142}), P({74, 136}), P({74, 112}), P({72, 88})}, true, 5)),
                   linear({0, 76}, {0, 142}, s.hair, s.hair_shade));
        }
    }
    // A sheen across the crown.
    l.paint(taper(spline({{72, 66}, {88, 58}, {104, 57}, {122, 62}}, false), 3.5, 2.0), s.hair_light, 0.75);
    for (int i = 0; i < 5; ++i) l.paint(stroke({{78.0 + i * 11, 58}, {74.0 + i * 12, 88}}, 0.9), s.hair_shade, 0.45);
    if (s.rabbit_clip) {
        // A little white rabbit clip on the left side of the fringe.
        l.fill(ellipse(72, 66, 3.2, 8), rgb(250, 250, 252));
        l.fill(ellipse(79, 65, 3.2, 8), rgb(250, 250, 252));
        l.paint(ellipse(72, 66, 1.4, 5), rgb(255, 180, 190));
        l.paint(ellipse(79, 65, 1.4, 5), rgb(255, 180, 190));
        // The head of the clip covers the lower ends of the ears, which reach y = 74, while the
        // head begins at 69.
        l.fill(circle(75.5, 75, 6), rgb(250, 250, 252));
        l.paint(circle(73.5, 74, 1), rgb(60, 40, 50));
        l.paint(circle(77.5, 74, 1), rgb(60, 40, 50));
    }
}

Cutout girl(const Spec& s) {
    // The layers go on from back to front. Hair is split in two, with the head between its halves,
    // and the arms come before the body so that the clothes cover the shoulder joints.
    Layer l(200, 350, kOutline);
    hair_back(l, s);
    arm(l, s, false, s.cloth, s.cloth_shade);
    arm(l, s, true, s.cloth, s.cloth_shade);
    body(l, s);
    if (s.arms == Arms::Front) {
        // Forearms cross in front of the body.
        arm(l, s, false, s.cloth, s.cloth_shade);
        arm(l, s, true, s.cloth, s.cloth_shade);
        hands_front(l);
    }
    neck_and_scarf(l, s);
    face(l, s);
    hair_front(l, s);
    brows(l, s);  // drawn over the fringe, as if seen through it
    return cut(l, 1);
}

// skirt is left at its default, as Coat doesn't use it. A variant that changes the outfit has to
// supply one.
Spec ayuki_base() {
    Spec s;
    s.long_hair = true;
    s.hair = rgb(52, 48, 80);
    s.hair_shade = rgb(34, 32, 56);
    s.hair_light = rgb(100, 100, 150);
    s.eye = rgb(70, 90, 170);
    s.eye_light = rgb(140, 170, 240);
    s.outfit = Outfit::Coat;
    s.cloth = rgb(60, 95, 170);
    s.cloth_shade = rgb(38, 62, 122);
    s.cloth_light = rgb(92, 130, 205);
    s.legs = rgb(50, 50, 70);
    s.arms = Arms::Sides;
    s.face = Face::Calm;
    return s;
}

// Keeps hair and eyes from the base and replaces the clothes, the pose and the expression. The
// four indoor figures thus differ only in the face passed in.
Spec ayuki_indoor(Face f) {
    Spec s = ayuki_base();
    s.outfit = Outfit::Sweater;
    s.cloth = rgb(222, 214, 236);
    s.cloth_shade = rgb(180, 168, 205);
    s.cloth_light = rgb(240, 236, 250);
    s.skirt = rgb(70, 100, 110);
    s.arms = Arms::Front;
    s.face = f;
    return s;
}

Spec milk_base() {
    Spec s;
    s.long_hair = false;
    s.hair = rgb(246, 228, 198);
    s.hair_shade = rgb(214, 184, 150);
    s.hair_light = rgb(255, 248, 232);
    s.eye = rgb(160, 100, 70);
    s.eye_light = rgb(235, 185, 125);
    s.outfit = Outfit::Duffle;
    s.cloth = rgb(236, 214, 176);
    s.cloth_shade = rgb(196, 170, 130);
    s.cloth_light = rgb(250, 236, 205);
    s.skirt = rgb(170, 50, 60);
    s.legs = rgb(70, 55, 65);
    s.scarf = true;
    s.scarf_c = rgb(205, 40, 50);
    s.rabbit_clip = true;
    s.arms = Arms::Front;
    s.face = Face::Grin;
    return s;
}

Spec milk_indoor() {
    // Starting from the outdoor figure carries over the hair, the eyes, the rabbit clip and
    // scarf_c. The scarf itself is switched off below, but its red remains in use for the ribbon
    // at the collar.
    Spec s = milk_base();
    s.outfit = Outfit::Cardigan;
    s.cloth = rgb(250, 190, 205);
    s.cloth_shade = rgb(220, 150, 170);
    s.cloth_light = rgb(255, 215, 225);
    s.skirt = rgb(80, 90, 140);
    s.legs = rgb(245, 245, 250);
    s.scarf = false;
    s.arms = Arms::Behind;
    s.face = Face::Happy;
    return s;
}

}  // namespace

// Names must match exactly, and an unknown one throws std::invalid_argument. The view is copied
// into a string first, which also lets it be appended to the error text.
Cutout character(std::string_view name) {
    const std::string n(name);
    if (n == "ayuki") return girl(ayuki_base());
    if (n == "ayuki2") return girl(ayuki_indoor(Face::Smile));
    if (n == "ayuki3") return girl(ayuki_indoor(Face::Surprised));
    if (n == "ayuki4") return girl(ayuki_indoor(Face::Sad));
    if (n == "ayuki5") return girl(ayuki_indoor(Face::Happy));
    if (n == "ayuki6") return girl(ayuki_indoor(Face::Pout));
    if (n == "usagi") return girl(milk_base());
    if (n == "usagi2") return girl(milk_indoor());
    // An empty figure of the usual size: a black picture under an all-white mask, the same
    // starting state as in dark_veil, with no pixel set.
    if (n == "dami") return Cutout{Image(200, 350, 0), Image(200, 350, 0xFFFFFF)};
    throw std::invalid_argument("no such character: " + n);
}

}  // namespace art::story
