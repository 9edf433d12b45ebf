// The story's two heroines as standing figures, 200 x 350 on black:
// みるく (white bob, long white rabbit ears, red eyes) and あゆき (long dark
// hair, blue coat; dressed up for Christmas in a red coat and a knitted hat).
#include <cmath>
#include <stdexcept>
#include <string>

#include "art/story.h"

namespace art::story {

namespace {

// The face steers eyes, brows, mouth and cheeks. A new value needs its own case in mouth, which
// would otherwise draw nothing; eye and brows fall back to open eyes and level brows.
enum class Face { Smile, Grin, Sad, Happy, Pout, Blush };
enum class Arms { Sides, Front, Behind };
// DressCoat covers exactly the outline of Coat, so that the pictures that share
// one mask can show either.
enum class Outfit { Coat, DressCoat, Duffle, Cardigan };

// A complete description of one picture, which the drawing functions only read. The hair, eye and
// cloth colours have no defaults, so a new base look has to set all eight; the remaining fields
// can be left alone.
struct Look {
    // Chooses the back hair, the length of its gradient, and side locks or a bob in front.
    bool long_hair = false;
    Px hair, hair_shade, hair_light;
    Px eye, eye_light;
    Outfit outfit = Outfit::Coat;
    Px cloth, cloth_shade, cloth_light;
    Px skirt = 0, legs = rgb(60, 60, 80);
    bool scarf = false;
    // Also the colour of the cardigan's collar ribbon, so it matters even when scarf is false.
    Px scarf_c = rgb(200, 40, 50);
    // Besides adding the ears, this makes girl lower the whole figure by kEarRoom rows.
    bool rabbit_ears = false;
    bool hat = false;  // a knitted hat, painted inside the hair's outline
    Arms arms = Arms::Sides;
    Face face = Face::Smile;
};

const Px kSkin = rgb(255, 232, 215);
const Px kSkinShade = rgb(240, 200, 185);
const Px kLine = rgb(70, 40, 45);
const Px kOutline = rgb(55, 35, 45);

Pt M(Pt p) { return {200 - p.x, p.y}; }  // mirror about the figure's centre line

// The order is reversed as well as the side. A left half listed from top to bottom is then
// followed by a right half from bottom to top, and the joined outline does not cross itself.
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
    all.insert(all.end(), r.begin(), r.end());
    return polygon(spline(all, true, 6));
}

// Used both to draw the back hair and to clip the knitted hat, so a change here moves the limits
// of the hat too.
Path hair_back_path(const Look& s) {
    if (s.long_hair) return sym_shape({{100, 38}, {66, 50}, {54, 80}, {50, 130}, {44, 190}, {40, 240}, {50, 272}, {70, 262}, {86, 270}});
    return sym_shape({{100, 40}, {70, 48}, {58, 78}, {56, 110}, {60, 138}, {72, 146}, {88, 140}});
}

void hair_back(Layer& l, const Look& s) {
    // The gradient ends near the lower tips of the hair, which reach about 272 when long and 146
    // when short, so either cut gets the full range of shades.
    l.fill(hair_back_path(s), linear({0, 40}, {0, s.long_hair ? 270.0 : 150.0}, s.hair, s.hair_shade));
}

// The angle runs from pi to 2 pi, which is the upper half of the ellipse because y grows
// downwards: (60, 82) at the left, (100, 44) at the top, (140, 82) at the right. The polygon
// closes along y = 82.
Path crown_path() {
    std::vector<Pt> crown;
    for (int i = 0; i <= 24; ++i) {
        double a = 3.14159265 * (1 + i / 24.0);
        crown.push_back({100 + 40 * std::cos(a), 82 + 38 * std::sin(a)});
    }
    return polygon(crown);
}

// The caller passes a top that lies above the hem of the garment it fills afterwards, so the upper
// ends are covered: 310 for the long coat, whose hem is at 322. The lower ends run past the
// canvas, which is 350 high.
void legs(Layer& l, const Look& s, double top) {
    l.fill(polygon({{78, top}, {96, top}, {95, 352}, {80, 352}}), linear({78, 0}, {96, 0}, scale(s.legs, 1.2), s.legs));
    l.fill(polygon({{104, top}, {122, top}, {120, 352}, {105, 352}}), linear({104, 0}, {122, 0}, scale(s.legs, 1.2), s.legs));
}

// Sleeve and hand for one side (left; the right is mirrored).
void arm(Layer& l, const Look& s, bool right, Px c, Px shade) {
    auto P = [&](Pt p) { return right ? M(p) : p; };
    auto Ps = [&](std::vector<Pt> v) {
        for (auto& p : v) p = P(p);
        return v;
    };
    // The ends of the gradient are mirrored as well, which puts the shaded edge on the outside of
    // either sleeve.
    Paint pt = linear(P({40, 0}), P({70, 0}), shade, c);
    switch (s.arms) {
        case Arms::Sides: {
            Path sleeve = polygon(spline(Ps({{62, 156}, {46, 166}, {38, 200}, {35, 245}, {38, 282}, {58, 284}, {60, 245}, {63, 200}, {68, 172}}), true, 5));
            l.fill(sleeve, pt);
            l.fill(ellipse(P({48, 0}).x, 293, 8.5, 10.5), kSkin);
            l.paint(stroke(Ps({{42, 290}, {42, 298}}), 1), kSkinShade);
            // The fur cuff is clipped to the sleeve and adds nothing to the outline, which the
            // dress coat has to share with the plain one. It exists only for hanging arms.
            if (s.outfit == Outfit::DressCoat)
                l.paint_in(polygon(Ps({{30, 268}, {66, 270}, {66, 290}, {30, 290}})), sleeve, linear({0, 268}, {0, 286}, rgb(255, 255, 255), rgb(220, 222, 234)));
            else
                l.paint(stroke(Ps({{38, 278}, {58, 280}}), 2.5), scale(c, 0.8));
            break;
        }
        // The sleeves reach in to x = 96, across the front of the body. No hands are drawn here;
        // hands_front adds them once both sleeves are in place.
        case Arms::Front: {
            l.fill(polygon(spline(Ps({{62, 156}, {46, 166}, {40, 200}, {40, 232}, {56, 258}, {86, 272}, {96, 258}, {70, 238}, {64, 212}, {68, 176}}), true, 5)), pt);
            l.paint(stroke(Ps({{84, 270}, {92, 257}}), 2.5), scale(c, 0.8));
            break;
        }
        // The sleeve ends behind the back, so this pose has no hand.
        case Arms::Behind: {
            l.fill(polygon(spline(Ps({{62, 156}, {46, 166}, {40, 200}, {40, 240}, {50, 256}, {64, 248}, {66, 210}, {68, 176}}), true, 5)), pt);
            break;
        }
    }
}

void hands_front(Layer& l) {
    l.fill(ellipse(95, 266, 9, 8), kSkin);
    l.fill(ellipse(105, 267, 9, 8), kSkin);
    l.paint(stroke({{100, 261}, {100, 272}}, 1), kSkinShade);
}

// Each outfit works from the inside out: legs, then any skirt, then the upper garment, whose hem
// covers the top of what is below it.
void body(Layer& l, const Look& s) {
    switch (s.outfit) {
        case Outfit::DressCoat:
        case Outfit::Coat: {  // a long coat with a belt and two rows of buttons
            legs(l, s, 310);
            // One outline serves both long coats. The dress coat's fur and folds are clipped to it
            // and its other trimmings lie well inside, so the two coats keep the same silhouette.
            Path coat = sym_shape({{100, 146}, {86, 146}, {60, 158}, {52, 185}, {54, 240}, {48, 322}});
            l.fill(coat, linear({50, 0}, {150, 0}, s.cloth_light, s.cloth_shade));
            if (s.outfit == Outfit::DressCoat) {
                // Flared red wool with white fur at the hem, gold buttons and a bow at the waist.
                l.paint_in(polygon({{60, 150}, {100, 150}, {100, 330}, {47, 330}}), coat, s.cloth, 0.3);
                l.paint_in(rect(40, 300, 120, 30), coat, linear({0, 300}, {0, 324}, rgb(255, 255, 255), rgb(222, 224, 236)));
                // The overlapping circles, every second one 1.5 pixels lower, give the fur a bumpy
                // upper edge. The clip trims those that stick out at the sides.
                for (int i = 0; i < 10; ++i) l.paint_in(circle(50 + i * 11, 301 + (i % 2) * 1.5, 4), coat, rgb(250, 250, 252));
                l.paint(stroke({{100, 176}, {100, 300}}, 1.2), s.cloth_shade, 0.8);
                for (int i = 0; i < 3; ++i) l.paint(circle(92, 186 + i * 22, 2.8), rgb(235, 200, 100));
                // The folds are 20 pixels apart at the waist and 25 at the hem, so they spread
                // with the skirt of the coat.
                for (int i = 0; i < 4; ++i) l.paint_in(stroke({{70.0 + i * 20, 246}, {62.0 + i * 25, 298}}, 1.2), coat, s.cloth_shade, 0.5);
                l.paint(rect(54, 232, 92, 7), s.cloth_shade);
                l.paint(polygon({{100, 236}, {86, 228}, {86, 244}}), rgb(250, 246, 240));
                l.paint(polygon({{100, 236}, {114, 228}, {114, 244}}), rgb(250, 246, 240));
                l.paint(polygon({{98, 238}, {92, 256}, {100, 250}, {108, 256}, {102, 238}}), rgb(235, 232, 226));
                l.paint(circle(100, 236, 3.2), rgb(230, 226, 220));
                // The dress coat is finished here; the buckle, double row of buttons and lapels
                // below belong to the plain coat alone.
                break;
            }
            // Only the half left of x = 100 is tinted with the middle tone, which sets the two
            // fronts of the coat apart.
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
            // The skirt reaches y = 312 and the coat filled after it about 296, so some 16 rows of
            // plaid remain in sight.
            Path skirt = sym_shape({{100, 280}, {64, 280}, {56, 312}});
            l.fill(skirt, s.skirt);
            for (int i = 0; i < 6; ++i) l.paint_in(rect(56 + i * 16, 280, 4, 40), skirt, scale(s.skirt, 0.75));
            l.paint_in(rect(50, 298, 100, 3), skirt, scale(s.skirt, 0.75));
            Path coat = sym_shape({{100, 146}, {84, 146}, {60, 158}, {54, 190}, {56, 250}, {52, 296}});
            l.fill(coat, linear({50, 0}, {150, 0}, s.cloth_light, s.cloth_shade));
            l.paint(stroke({{100, 165}, {100, 296}}, 1.5), s.cloth_shade);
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
        case Outfit::Cardigan: {  // a cardigan over a blouse, skirt and socks
            legs(l, s, 300);
            Path skirt = sym_shape({{100, 262}, {66, 262}, {56, 310}});
            l.fill(skirt, s.skirt);
            // The pleats fan out from 14 pixels apart at the waistband to 19 at the hem.
            for (int i = 0; i < 5; ++i) l.paint_in(stroke({{72.0 + i * 14, 262}, {62.0 + i * 19, 312}}, 1.2), skirt, scale(s.skirt, 0.75));
            Path blouse = sym_shape({{100, 146}, {90, 146}, {80, 160}, {80, 266}});
            l.fill(blouse, rgb(250, 250, 252));
            Path card = sym_shape({{100, 146}, {88, 146}, {62, 158}, {56, 190}, {58, 240}, {60, 270}});
            l.fill(card, linear({50, 0}, {150, 0}, s.cloth_light, s.cloth_shade));
            // The cardigan was filled as one closed shape and hides the blouse, so its open front
            // is painted back in white. The two strokes that follow mark its edges.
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

// This runs after body and before face: scarf and collar lie over the coat, while the chin, which
// reaches y = 137, covers the top of the neck at 122.
void neck_and_scarf(Layer& l, const Look& s) {
    l.fill(rect(92, 122, 16, 30), kSkin);
    l.paint(ellipse(100, 128, 12, 8), kSkinShade, 0.8);
    if (s.outfit == Outfit::Coat || s.outfit == Outfit::DressCoat) {
        // A soft white collar.
        l.fill(sym_shape({{100, 142}, {84, 140}, {74, 150}, {80, 160}, {92, 156}}), rgb(235, 236, 245));
    }
    if (s.scarf) {
        Px c = s.scarf_c, dk = scale(c, 0.75), lt = mix(c, rgb(255, 255, 255), 0.2);
        l.fill(round_rect(76, 136, 48, 24, 11), linear({76, 0}, {124, 0}, lt, dk));
        l.fill(polygon(spline({{104, 150}, {120, 154}, {122, 190}, {118, 222}, {102, 222}, {104, 190}}, true, 5)), linear({100, 0}, {124, 0}, lt, dk));
        for (int i = 0; i < 4; ++i) l.paint(stroke({{104.0, 170.0 + i * 12}, {121.0, 171.0 + i * 12}}, 1.2), dk, 0.7);
        // Five short strands hang from y = 222, where the tail of the scarf ends, and have to move
        // with it.
        for (int i = 0; i < 5; ++i) l.fill(rect(103 + i * 3.5, 222, 2, 7), dk);
        l.paint(stroke({{80, 148}, {120, 148}}, 1.2), dk, 0.6);
    }
}

// One eye; cx, cy its centre; `left` for the figure's right eye on our left.
void eye(Layer& l, const Look& s, double cx, double cy, bool left) {
    double dir = left ? -1 : 1;  // outer corner direction
    auto X = [&](double dx) { return cx + dx * dir; };
    // Happy eyes are shut, so a single upward arc replaces the eye and the rest of the function is
    // skipped.
    if (s.face == Face::Happy) {
        l.paint(taper(spline({{X(-9), cy + 2}, {X(-3), cy - 5}, {X(4), cy - 5}, {X(10), cy + 1}}, false), 2.2, 3.0), kLine);
        return;
    }
    const double rx = 9.5, ry = 11, iris_ry = 9.5, pupil = 4.5;
    // The shift is added to cx directly instead of going through X, so both eyes glance to the
    // same side; mirrored, they would squint. The highlights below are left unmirrored too, as if
    // lit from one place.
    double look = s.face == Face::Blush ? -2.5 : 0.0;  // a shy glance aside
    l.paint(ellipse(cx, cy, rx, ry), rgb(255, 255, 255));
    Path iris = ellipse(cx + look, cy + 1, 7, iris_ry);
    Path sclera = ellipse(cx, cy, rx, ry);
    // Iris and pupil are clipped to the white of the eye, since the sideways glance pushes the
    // iris up to its rim.
    l.paint_in(iris, sclera, linear({0, cy - iris_ry}, {0, cy + iris_ry}, scale(s.eye, 0.55), s.eye_light));
    l.paint_in(ellipse(cx + look, cy + 1, 3.2, pupil), sclera, scale(s.eye, 0.3));
    l.paint_in(ellipse(cx + look, cy + 6, 5, 3), sclera, s.eye_light, 0.5);
    l.paint(circle(cx - 3 + look, cy - 4, 2.6), rgb(255, 255, 255));
    l.paint(circle(cx + 3 + look, cy + 4, 1.2), rgb(255, 255, 255));
    double lid = s.face == Face::Sad ? 4.0 : s.face == Face::Blush ? 2.5 : 0.0;
    // A drooping lid is a patch of skin over the top of the finished eye, so it has to follow the
    // iris and highlights and precede the lash. For Sad, lid is 4 and the patch ends at cy - 11 +
    // 4 + 2 = cy - 5; the lash then peaks at cy - 7 instead of cy - 11.
    if (lid > 0) l.paint(polygon({{cx - 12, cy - 15}, {cx + 12, cy - 15}, {cx + 12, cy - ry + lid + 2}, {cx - 12, cy - ry + lid + 2}}), kSkin);
    double top = cy - ry + lid;
    // Upper lash: a gentle arc, heaviest towards the outer corner, which dips a little.
    l.paint(taper(spline({{X(-10), cy - 3 + lid * 0.4}, {X(-4), top}, {X(4), top}, {X(10.5), cy - 3 + lid * 0.3}}, false), 1.8, 3.4), kLine);
    l.paint(taper({{X(10), cy - 3 + lid * 0.3}, {X(12.5), cy - 1 + lid * 0.3}}, 2.4, 1), kLine);
    l.paint(taper(spline({{X(-5), cy + ry - 0.5}, {X(1), cy + ry + 0.3}, {X(6), cy + ry - 1}}, false), 1.0, 1.4), kLine, 0.7);
}

void brows(Layer& l, const Look& s) {
    // Negative values raise an end. Sad lifts the inner end from y = 89 to 85 and lowers the outer
    // one to 91; Pout does the opposite and gives a frown. The midpoint moves by the mean of the
    // two, which keeps the line even.
    double inner = 0, outer = 0;  // vertical shifts of the inner and outer ends
    if (s.face == Face::Sad) inner = -4, outer = 2;
    if (s.face == Face::Pout) inner = 3, outer = -2;
    if (s.face == Face::Blush) inner = -2.5, outer = 0.5;
    for (int side = 0; side < 2; ++side) {
        double cx = side ? 116 : 84, dir = side ? 1 : -1;
        auto P = [&](double dx, double dy) { return Pt{cx + dx * dir, 88 + dy }; };
        l.paint(taper(spline({P(-8, 1 + inner), P(-1, -1 + (inner + outer) / 2), P(9, 1 + outer)}, false), 2.2, 1.2), scale(s.hair_shade, 0.8), 0.75);
    }
}

// Since y grows downwards, a middle point with a larger y than the ends makes a smile (124, 127.5,
// 124) and a smaller one a sad mouth (127, 124.5, 127).
void mouth(Layer& l, const Look& s) {
    switch (s.face) {
        case Face::Smile:
            l.paint(taper(spline({{94, 124}, {100, 127.5}, {106, 124}}, false), 1.4, 1.4), rgb(170, 80, 80));
            break;
        case Face::Happy:
        case Face::Grin:
            l.paint(polygon(spline({{93, 122}, {107, 122}, {104, 129}, {100, 131}, {96, 129}}, true, 4)), rgb(170, 60, 70));
            l.paint(ellipse(100, 128.5, 4, 2), rgb(240, 130, 140));
            l.paint(stroke({{93, 122}, {107, 122}}, 1.2), rgb(140, 50, 60));
            break;
        case Face::Sad:
            l.paint(taper(spline({{95, 127}, {100, 124.5}, {105, 127}}, false), 1.4, 1.4), rgb(170, 80, 80));
            break;
        case Face::Pout:
            l.paint(taper({{95, 126}, {98, 124.5}, {101, 126}, {104, 124.5}}, 1.4, 1.4), rgb(170, 80, 80));
            break;
        case Face::Blush:
            l.paint(taper(spline({{95, 125}, {98, 126.5}, {101, 125.5}, {104, 126.5}, {106, 125}}, false), 1.3, 1.3), rgb(175, 80, 85));
            break;
    }
}

void face(Layer& l, const Look& s) {
    // The ears come before the face, which covers their inner halves.
    l.fill(ellipse(66, 104, 5, 9), kSkin);
    l.fill(ellipse(134, 104, 5, 9), kSkin);
    Path f = polygon(spline({{67, 70}, {66, 95}, {70, 114}, {80, 127}, {92, 135}, {100, 137}, {108, 135}, {120, 127}, {130, 114}, {134, 95}, {133, 70}, {100, 52}}, true, 6));
    l.fill(f, radial({96, 96}, 48, 48, {{0, rgb(255, 238, 225)}, {0.8, kSkin}, {1, kSkinShade}}));
    eye(l, s, 84, 106, true);
    eye(l, s, 116, 106, false);
    l.paint(stroke({{101, 116}, {100, 118.5}}, 1.2), rgb(225, 170, 160));
    mouth(l, s);
    // Blush gets the strongest cheeks at 0.8, Happy, Pout and Grin 0.55, and Smile and Sad a faint
    // 0.3.
    double blush = s.face == Face::Blush ? 0.8 : (s.face == Face::Happy || s.face == Face::Pout || s.face == Face::Grin) ? 0.55 : 0.3;
    double bw = s.face == Face::Blush ? 12 : 8;
    l.paint(ellipse(78, 120, bw, 4.5), rgb(255, 140, 155), blush);
    l.paint(ellipse(122, 120, bw, 4.5), rgb(255, 140, 155), blush);
    // Grin shares the stronger cheeks but not these slanted marks.
    if (s.face == Face::Pout || s.face == Face::Happy || s.face == Face::Blush)
        for (int i = 0; i < 3; ++i) {
            l.paint(stroke({{73.0 + i * 4, 122}, {76.0 + i * 4, 118}}, 0.9), rgb(230, 110, 120), 0.8);
            l.paint(stroke({{117.0 + i * 4, 122}, {120.0 + i * 4, 118}}, 0.9), rgb(230, 110, 120), 0.8);
        }
    // A tear at the outer side of the right eye, just below its lower edge at y = 117. It comes
    // after the cheeks so that their pink does not cover it.
    if (s.face == Face::Sad) l.paint(ellipse(125, 119, 1.6, 2.6), rgb(200, 230, 255), 0.9);
}

void hair_front(Layer& l, const Look& s) {
    // Crown and bangs share this paint, and its gradient is fixed to the picture, so no seam shows
    // where the two overlap.
    Paint hp = linear({0, 40}, {0, 110}, s.hair_light, s.hair);
    l.fill(crown_path(), hp);
    // Bangs: locks ending in points above the eyes.
    std::vector<Pt> bangs{{60, 76}, {63, 102}, {68, 84}, {73, 89}, {79, 74}, {86, 87}, {93, 72}, {101, 85}, {108, 72}, {115, 87},
                          {121, 74}, {127, 89}, {132, 84}, {137, 102}, {140, 76}, {120, 50}, {100, 46}, {80, 50}};
    // The bangs are left as a plain polygon because a spline would round off the tips. The inner
    // tips end between y = 85 and 89, above the open eyes, which start at 95; the two outermost
    // hang down to 102 beside them.
    l.fill(polygon(bangs), hp);
    if (s.long_hair) {
        // Long side locks falling over the shoulders.
        for (int side = 0; side < 2; ++side) {
            auto P = [&](Pt p) { return side ? M(p) : p; };
            // These locks are filled after body and face, which is what brings them in front of
            // the shoulders.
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
}

// A knitted hat with a red band and a bow. It is painted only where the hair
// already is, so the figure keeps the outline it has bare-headed.
void knitted_hat(Layer& l, const Look& s) {
    // Back hair and crown together stand for the hair the hat may cover. The cap is drawn wider,
    // from x = 52 to 148, and the clip cuts it back to them.
    Path head = hair_back_path(s);
    head.add(crown_path());
    Path cap = polygon(spline({{52, 74}, {56, 52}, {74, 38}, {100, 32}, {126, 38}, {144, 52}, {148, 74}, {126, 64}, {100, 61}, {74, 64}}, true, 6));
    l.paint_in(cap, head, linear({0, 34}, {0, 70}, rgb(252, 250, 246), rgb(218, 212, 206)));
    // The ribs spread from 8 pixels apart near the top to 11 at the band, following the bulge of
    // the cap.
    for (int i = -4; i <= 4; ++i) l.paint_in(stroke({{100.0 + i * 8, 37}, {100.0 + i * 11, 62}}, 1.1), head, rgb(200, 194, 188), 0.7);
    l.paint_in(stroke(spline({{52, 70}, {76, 61}, {100, 58}, {124, 61}, {148, 70}}, false), 7), head, rgb(200, 45, 60));
    l.paint(polygon({{72, 60}, {62, 53}, {62, 67}}), rgb(215, 50, 65));
    l.paint(polygon({{72, 60}, {82, 53}, {82, 67}}), rgb(215, 50, 65));
    l.paint(circle(72, 60, 3), rgb(170, 35, 50));
}

// Long rabbit ears in the figure's own coordinates, tipped outwards.
void rabbit_ears(Layer& l, const Look& s) {
    // The shapes are mirrored first and tilted afterwards, each about a pivot at its base.
    // Negative tilt belongs to the left ear and positive to the right; the angles differ, so the
    // pair is not quite symmetric.
    auto ear = [&](double tilt, double pivot_x, bool right) {
        std::vector<Pt> outer{{72, 84}, {62, 48}, {60, 20}, {67, 5}, {77, 7}, {85, 32}, {90, 62}, {94, 86}};
        std::vector<Pt> inner{{73, 74}, {67, 46}, {67, 22}, {71, 14}, {77, 22}, {81, 46}, {85, 74}};
        if (right) outer = mirror(outer), inner = mirror(inner);
        Path o = polygon(spline(outer, true, 6)).rotated(tilt, pivot_x, 84);
        // The lining has to use the same tilt and pivot as the ear, or it would slide out of
        // place.
        Path in = polygon(spline(inner, true, 6)).rotated(tilt, pivot_x, 84);
        l.fill(o, linear({0, 0}, {0, 84}, s.hair_light, s.hair_shade));
        l.paint(in, linear({0, 12}, {0, 78}, rgb(255, 205, 214), rgb(240, 160, 180)));
    };
    ear(-0.12, 84, false);
    ear(0.2, 116, true);
}

// みるく stands this many rows lower than あゆき: she is the smaller of the
// two, and her ears need the room above her head.
constexpr int kEarRoom = 22;

// Each call paints over the ones before it, so the order is the depth of the figure, from the hair
// at the back to the brows in front. It holds for all outfits; the rabbit ears are left to girl
// because they belong behind all of this.
void draw(Layer& l, const Look& s) {
    hair_back(l, s);
    arm(l, s, false, s.cloth, s.cloth_shade);
    arm(l, s, true, s.cloth, s.cloth_shade);
    body(l, s);
    // The coat has just covered the sleeves of the first pass, so crossed arms are drawn a second
    // time. Only then can the hands go on top.
    if (s.arms == Arms::Front) {
        // Forearms cross in front of the body.
        arm(l, s, false, s.cloth, s.cloth_shade);
        arm(l, s, true, s.cloth, s.cloth_shade);
        hands_front(l);
    }
    neck_and_scarf(l, s);
    face(l, s);
    hair_front(l, s);
    if (s.hat) knitted_hat(l, s);
    brows(l, s);  // drawn over the fringe, as if seen through it
}

Cutout girl(const Look& s) {
    // The local layer hides the function body inside girl; the clothes are still drawn, through
    // draw.
    Layer body(200, 350, kOutline);
    draw(body, s);
    if (!s.rabbit_ears) return cut(body, 1);
    // The ears go behind the head: draw them, then lay the lowered figure over them.
    Layer l(200, 350, kOutline);
    rabbit_ears(l, s);
    // Row y of the result takes row y - kEarRoom of the figure: pixel (0, 22) has i = 4400 and j =
    // 0. The lowest 22 rows of the figure have no place left and are dropped, so nothing but the
    // legs should reach down there.
    for (int y = kEarRoom; y < 350; ++y)
        for (int x = 0; x < 200; ++x) {
            size_t i = size_t(y) * 200 + size_t(x), j = size_t(y - kEarRoom) * 200 + size_t(x);
            float a = body.alpha[j];
            // Where the figure is empty the layer keeps what it has, which lets the ears show
            // above and beside the head.
            if (a <= 0.f) continue;
            l.img.px[i] = mix(l.img.px[i], body.img.px[j], a);
            // Coverage adds up as for one sheet laid over another: 0.5 over 0.5 gives 0.75, and
            // anything over 1 stays 1. Soft edges of the head therefore leave no holes in the ears
            // behind it.
            l.alpha[i] = a + l.alpha[i] * (1 - a);
        }
    return cut(l, 1);
}

// The starting point of all six ayuki pictures, so a change here shows in each of them. The skirt
// colour stays unset because neither long coat draws a skirt.
Look ayuki_base() {
    Look s;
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
    s.face = Face::Smile;
    return s;
}

// Only the expression may differ here. The steps that read it use paint or paint_in and leave fill
// to the parts common to all faces, as befits pictures that share one mask.
Look ayuki_face(Face f) {
    Look s = ayuki_base();
    s.face = f;
    return s;
}

// Dressed up for Christmas Eve: the same figure in a red coat and a hat.
Look ayuki_dressed() {
    Look s = ayuki_base();
    s.outfit = Outfit::DressCoat;
    s.cloth = rgb(190, 45, 60);
    s.cloth_shade = rgb(130, 28, 42);
    s.cloth_light = rgb(225, 80, 90);
    s.hat = true;
    s.face = Face::Grin;
    return s;
}

Look milk_base() {
    Look s;
    s.long_hair = false;
    s.hair = rgb(246, 247, 252);
    s.hair_shade = rgb(196, 202, 224);
    s.hair_light = rgb(255, 255, 255);
    s.eye = rgb(215, 35, 55);
    s.eye_light = rgb(255, 135, 145);
    s.outfit = Outfit::Duffle;
    s.cloth = rgb(150, 190, 235);
    s.cloth_shade = rgb(100, 140, 195);
    s.cloth_light = rgb(185, 215, 248);
    s.skirt = rgb(170, 50, 60);
    s.legs = rgb(70, 55, 65);
    s.scarf = true;
    s.scarf_c = rgb(205, 40, 50);
    s.rabbit_ears = true;
    s.arms = Arms::Front;
    s.face = Face::Grin;
    return s;
}

// Hair, eyes and ears come from the base look. The scarf is switched off but its colour is kept,
// because the ribbon on the blouse is painted with it.
Look milk_indoor() {
    Look s = milk_base();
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

// Names are matched exactly, including case, and an unknown or empty one throws
// std::invalid_argument. The string copy is there for the comparisons and for building that
// message.
Cutout character(std::string_view name) {
    const std::string n(name);
    if (n == "ayuki") return girl(ayuki_base());
    if (n == "ayuki2") return girl(ayuki_face(Face::Happy));
    if (n == "ayuki3") return girl(ayuki_face(Face::Pout));
    if (n == "ayuki4") return girl(ayuki_face(Face::Blush));
    if (n == "ayuki5") return girl(ayuki_face(Face::Sad));
    if (n == "ayuki6") return girl(ayuki_dressed());
    if (n == "usagi") return girl(milk_base());
    if (n == "usagi2") return girl(milk_indoor());
    // An empty figure: a black picture under a wholly white mask, the value dark_veil also leaves
    // where it draws nothing.
    if (n == "dami") return Cutout{Image(200, 350, 0), Image(200, 350, 0xFFFFFF)};
    throw std::invalid_argument("no such character: " + n);
}

}  // namespace art::story
