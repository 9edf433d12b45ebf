// The window designs' stored pictures. They are drawn at start-up, so each
// is kept simple enough to be made in a few milliseconds.
#include "art/design.h"

#include "art/art.h"
#include "art/kit.h"
#include "art/shared.h"

namespace art {

namespace {

// A little penguin in a red scarf; (x, base) is the middle of its feet.
void penguin(Image& img, double x, double base, double s) {
    // Parts are painted back to front, and every offset is a multiple of s measured from the feet.
    // The head's top lies 58 * s above base, so s = 0.62 gives a figure about 36 pixels tall.
    fill(img, ellipse(x, base - 1 * s, 15 * s, 3 * s), rgb(40, 40, 60), 0.5);
    fill(img, ellipse(x, base - 24 * s, 17 * s, 23 * s), linear({x - 17 * s, 0}, {x + 17 * s, 0}, rgb(60, 70, 110), rgb(25, 30, 55)));
    fill(img, ellipse(x, base - 20 * s, 11 * s, 17 * s), rgb(250, 250, 252));
    fill(img, ellipse(x, base - 46 * s, 13 * s, 12 * s), rgb(45, 52, 88));
    fill(img, ellipse(x, base - 44 * s, 9 * s, 8 * s), rgb(250, 250, 252));
    fill(img, circle(x - 4 * s, base - 46 * s, 1.8 * s), rgb(20, 20, 30));
    fill(img, circle(x + 4 * s, base - 46 * s, 1.8 * s), rgb(20, 20, 30));
    fill(img, polygon({{x - 3.5 * s, base - 42 * s}, {x + 3.5 * s, base - 42 * s}, {x, base - 38 * s}}), rgb(250, 170, 50));
    fill(img, ellipse_rot(x - 16 * s, base - 24 * s, 4 * s, 12 * s, 0.3), rgb(35, 40, 70));
    fill(img, ellipse_rot(x + 16 * s, base - 24 * s, 4 * s, 12 * s, -0.3), rgb(35, 40, 70));
    fill(img, ellipse(x - 6 * s, base - 1.5 * s, 5 * s, 2.5 * s), rgb(250, 170, 50));
    fill(img, ellipse(x + 6 * s, base - 1.5 * s, 5 * s, 2.5 * s), rgb(250, 170, 50));
    // The scarf comes after head and body because it hides where they meet: the head ends at base
    // - 34 * s, inside the scarf's band from 37 to 31.
    fill(img, round_rect(x - 11 * s, base - 37 * s, 22 * s, 6 * s, 3 * s), rgb(210, 40, 50));
    fill(img, rect(x + 4 * s, base - 33 * s, 5 * s, 11 * s), rgb(190, 35, 45));
}

// Raised face: a gradient with a light top edge and a dark bottom edge.
void bevel(Image& img, double x, double y, double w, double h, double r, Px top, Px bottom) {
    // Three stacked layers make the edges. The light one is 1.5 shorter than the dark one and so
    // leaves a dark strip at the bottom; the face is inset by 1.2 and leaves a light rim at the
    // top and sides.
    fill(img, round_rect(x, y, w, h, r), scale(bottom, 0.7));
    fill(img, round_rect(x, y, w, h - 1.5, r), mix(top, rgb(255, 255, 255), 0.4));
    fill(img, round_rect(x + 1.2, y + 1.2, w - 2.4, h - 3, r - 1), linear({0, y}, {0, y + h}, top, bottom));
}

// The static is drawn on the first call and kept, so picture and mask come from one and the same
// cutout whichever is asked for first.
const Cutout& stored_snowman() {
    static const Cutout c = [] {
        Layer l(200, 350, rgb(90, 100, 130));
        Paint body = radial({80, 160}, 160, 160, {{0, rgb(255, 255, 255)}, {1, rgb(185, 195, 222)}});
        l.fill(circle(100, 270, 62), body);
        l.fill(circle(100, 168, 44), body);
        // Eyes, nose and buttons use paint, which leaves the opacity alone; only the fill calls
        // shape the mask.
        l.paint(circle(86, 160, 4), rgb(40, 40, 55));
        l.paint(circle(114, 160, 4), rgb(40, 40, 55));
        l.paint(polygon({{100, 170}, {128, 176}, {100, 180}}), rgb(240, 130, 50));
        // Head and body overlap by just 4 rows, 208 to 212. The scarf covers that narrow neck and,
        // being filled, widens the silhouette there.
        l.fill(round_rect(56, 198, 88, 14, 7), rgb(200, 50, 60));
        l.fill(rect(118, 204, 14, 40), rgb(200, 50, 60));
        l.fill(rect(66, 120, 68, 10), rgb(45, 45, 60));
        // The crown reaches down to row 122, two rows into the brim that starts at 120, so no gap
        // shows between them.
        l.fill(rect(76, 82, 48, 40), rgb(45, 45, 60));
        for (int i = 0; i < 3; ++i) l.paint(circle(100, 248 + i * 22, 4), rgb(60, 60, 80));
        return cut(l, 1);
    }();
    return c;
}

const Cutout& stored_overlay() {
    static const Cutout c = [] {
        Layer l(500, 350, rgb(150, 170, 210));
        // The fixed seed makes each start show the same flakes. Every flake takes x, y and radius
        // from the generator in that order, so an extra draw in the loop would move all the flakes
        // after it.
        Rng r(7001);
        for (int i = 0; i < 60; ++i) {
            double x = r.range(0, 500), y = r.range(0, 350), rr = r.range(2, 5);
            l.fill(circle(x, y, rr), rgb(245, 248, 255));
        }
        return cut(l, 0);
    }();
    return c;
}

}  // namespace

rt::Image notice_screen() {
    Image img(500, 350, 0);
    // The options are filled by position: size, bold, colour. The remaining fields keep their
    // defaults, which means no outline and no shadow.
    const TextOpts magenta{12, false, rgb(255, 90, 255)};
    const TextOpts sky{12, false, rgb(120, 200, 255)};
    const TextOpts green{12, false, rgb(110, 230, 120)};
    text(img, 70, 48, "画面の色数を２５６色のモードにして", magenta);
    text(img, 70, 70, "プレイしてください。", magenta);
    text(img, 70, 118, "画面の大きさは６４０×４８０か", sky);
    text(img, 70, 140, "８００×６００にしてお楽しみください。", sky);
    text(img, 70, 188, "機種によっては音楽が鳴らなかったり、", green);
    text(img, 70, 210, "曲の変わり目で止まったりすることがあります。", green);
    text(img, 70, 232, "そのときはプログラムを起動しなおしてください。", green);
    // The figure keeps to the left of the text margin at 70 and, 58 pixels tall, starts at row
    // 277, below the last line of text.
    penguin(img, 40, 335, 1.0);
    return img;
}

rt::Image message_skin_stored() { return shared::metal_skin(); }

rt::Image side_menu() {
    Image img(125, 485, rgb(120, 125, 120));
    // Mortar, then bricks of grey and green in running bond.
    for (int row = 0; row * 12 < 485; ++row) {
        int y = row * 12;
        // Odd rows start half a brick to the left, at -13 of a 26-pixel pitch, and the part
        // outside the image is clipped. Bricks of 24 x 10 on a 26 x 12 pitch leave 2 pixels of
        // mortar.
        for (int x = (row % 2) ? -13 : 0; x < 125; x += 26) {
            // The hash of the brick's own position picks its colour: below 0.55 grey, up to 0.85
            // green, otherwise light green. A second seed sets the brightness, 0.92 to 1.08, so
            // that shade and colour are independent.
            double n = hash01(x, y, 3301);
            Px base = n < 0.55 ? rgb(150, 152, 150) : n < 0.85 ? rgb(120, 150, 115) : rgb(135, 165, 125);
            base = scale(base, 0.92 + 0.16 * hash01(x, y, 3302));
            fill(img, rect(x + 1, y + 1, 24, 10), linear({0, double(y)}, {0, y + 11.0}, scale(base, 1.1), scale(base, 0.9)));
        }
    }
    // Grain goes on before the plaques and the ledge, which therefore stay smooth.
    grain(img, 0, 0, 125, 485, 4, 3303);
    // Smooth stone plaques behind the menu items so their captions read well.
    for (int top : {120, 168, 208, 288}) bevel(img, 3, top + 1, 115, 31, 5, rgb(168, 178, 165), rgb(132, 142, 130));
    // A darker ledge behind the two buttons.
    fill(img, round_rect(6, 370, 113, 68, 6), rgb(70, 80, 70), 0.5);
    return img;
}

rt::Image contact_picture() {
    Image img(105, 89, rgb(120, 150, 115));
    bevel(img, 1, 1, 103, 87, 10, rgb(90, 190, 100), rgb(30, 110, 50));
    // An envelope above the words.
    fill(img, rect(38, 8, 30, 20), rgb(250, 250, 245));
    fill(img, stroke({{38, 8}, {53, 20}, {68, 8}}, 1.5), rgb(120, 140, 120));
    TextOpts w{11, true, rgb(255, 255, 255), 1, rgb(20, 80, 35)};
    text_centered(img, 53, 30, "E-mail", w);
    TextOpts j{10, true, rgb(255, 255, 240), 1, rgb(20, 80, 35)};
    text_centered(img, 53, 47, "はこちら", j);
    return img;
}

rt::Image select_face() {
    Image img(300, 50);
    vgradient(img, 0, 0, 300, 50, {{0, rgb(170, 130, 60)}, {1, rgb(110, 75, 30)}});
    fill(img, rect(2, 2, 296, 46), linear({0, 2}, {0, 48}, rgb(255, 250, 235), rgb(242, 232, 205)));
    fill(img, rect(2, 24, 296, 1.5), rgb(200, 170, 110));
    // One bullet for each half of the face, above and below the dividing rule at row 24. The
    // gradient's centre sits up and left of the bullet's, which makes it look round.
    for (double cy : {13.0, 37.5}) {
        fill(img, circle(11, cy, 6.5), rgb(150, 100, 40));
        fill(img, circle(11, cy, 5), radial({9.5, cy - 1.5}, 6, rgb(255, 220, 140), rgb(220, 120, 50)));
        fill(img, circle(9.8, cy - 1.8, 1.5), rgb(255, 250, 230));
    }
    return img;
}

rt::Image quit_dialog() {
    Image img(200, 130);
    vgradient(img, 0, 0, 200, 130, {{0, rgb(120, 80, 30)}, {1, rgb(80, 50, 20)}});
    // Each rectangle is inset 3 pixels from the one before, so the dark ground and the gold stay
    // visible as nested borders.
    fill(img, round_rect(3, 3, 194, 124, 6), rgb(230, 190, 100));
    fill(img, round_rect(6, 6, 188, 118, 5), linear({0, 6}, {0, 124}, rgb(215, 165, 75), rgb(170, 115, 45)));
    fill(img, stroke(round_rect(9, 9, 182, 112, 4).contours()[0], 1, true), rgb(250, 220, 150), 0.6);
    text(img, 14, 24, "ゲームを終了しますか？", {12, true, rgb(70, 35, 10)});
    fill(img, rect(14, 48, 172, 1.5), rgb(120, 75, 25), 0.6);
    penguin(img, 172, 118, 0.62);
    return img;
}

rt::Image dialog_button_face() { return Image(57, 25, rgb(222, 172, 50)); }

rt::Image landscape_800() {
    Image img(800, 350);
    // The sky may stop at row 230 because the first ridge never dips below row 200 and is filled
    // down to the bottom edge.
    vgradient(img, 0, 0, 800, 230, {{0, rgb(120, 155, 210)}, {1, rgb(220, 228, 242)}});
    kit::ridge(img, 200, 80, rgb(165, 178, 210), 8101, 0.005);
    kit::ridge(img, 235, 40, rgb(195, 205, 228), 8102, 0.009);
    fill(img, rect(0, 240, 800, 110), linear({0, 240}, {0, 350}, rgb(240, 244, 252), rgb(210, 216, 234)));
    // Remainders of i stand in for random numbers: tree 4 gets x = 30 + 320 + 13 = 363, base 262
    // and height 50 + 68 % 30 = 58.
    for (int i = 0; i < 10; ++i) kit::pine(img, 30 + i * 80 + (i % 3) * 13, 262 + (i % 2) * 8, 50 + (i * 17) % 30, rgb(55, 100, 85));
    // The houses come last and stand lower in the picture, at 300 and 295 against 262 to 270 for
    // the trees, so they cover the trees behind them and look nearer.
    kit::house(img, 300, 300, 70, 48, rgb(220, 195, 165), rgb(160, 60, 50), {2, 1, 1.0}, 8103);
    kit::house(img, 560, 295, 60, 42, rgb(200, 205, 225), rgb(70, 100, 140), {2, 1, 0.5}, 8104);
    return img;
}

rt::Image reveal_stored() { return shared::white_forest(); }

rt::Image char_stored() { return stored_snowman().pic; }
rt::Image char_stored_mask() { return stored_snowman().mask; }
rt::Image overlay_stored() { return stored_overlay().pic; }
rt::Image overlay_stored_mask() { return stored_overlay().mask; }
rt::Image monster_stored() { return shared::ice_balls(); }
rt::Image day_plate_stored() { return shared::date_plate().pic; }

}  // namespace art
