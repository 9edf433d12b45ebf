#include "art/icon.h"

#include <algorithm>

#include "art/art.h"

namespace art {

rt::Image program_icon(int size) {
    size = std::max(1, size);
    // Drawn on a 64-unit square.
    const double k = size / 64.0;
    auto S = [k](const Path& p) { return p.scaled(k, k); };
    Layer l(size, size);

    // The badge, lit from the upper left, with a thin pale rim.
    l.fill(S(circle(32, 32, 31)), rgb(170, 190, 225));
    l.paint(S(circle(32, 32, 29.5)), radial({22 * k, 18 * k}, 44 * k, rgb(58, 92, 168), rgb(16, 26, 64)));
    // A few flakes in the sky behind the rabbit.
    const Pt flakes[] = {{14, 22}, {20, 12}, {31, 8}, {44, 12}, {52, 23}, {11, 34}, {54, 36}};
    for (const Pt& f : flakes) l.paint(S(circle(f.x, f.y, 1.1)), rgb(230, 238, 255), 0.9);
    // Snow on the ground, cut to the badge.
    l.paint_in(S(ellipse(32, 61, 34, 11)), S(circle(32, 32, 29.5)), rgb(150, 172, 214));
    l.paint_in(S(ellipse(33, 55, 22, 4.5)), S(circle(32, 32, 29.5)), rgb(70, 92, 150), 0.6);

    // Leaf ears, leaning out, with a darker middle vein.
    for (int side : {-1, 1}) {
        const double cx = 32 + side * 7.5, angle = side * 0.38;
        l.paint(S(ellipse_rot(cx, 21, 4.8, 12, angle)), linear({cx * k, 9 * k}, {cx * k, 33 * k}, rgb(92, 196, 96),
                                                               rgb(34, 120, 52)));
        l.paint(S(line_path({cx + side * 3.6, 11.5}, {cx - side * 1.4, 30}, 0.9)), rgb(24, 86, 38));
    }
    // The body: a mound of snow, shaded towards the ground.
    const Path body = S(ellipse(32, 42, 21, 14));
    l.paint(body, linear({0, 28 * k}, {0, 56 * k}, rgb(255, 255, 255), rgb(196, 212, 238)));
    l.paint_in(S(ellipse(35, 49, 19, 7)), body, rgb(170, 190, 226), 0.35);
    // Berry eyes with a glint.
    for (int side : {-1, 1}) {
        const double ex = 32 + side * 7;
        l.paint(S(circle(ex, 39, 2.9)), rgb(214, 28, 40));
        l.paint(S(circle(ex - 0.9, 38.1, 0.9)), rgb(255, 220, 220));
    }

    rt::Image out(size, size, 0);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const double a = std::clamp(double(l.a(x, y)), 0.0, 1.0);
            const int ai = int(a * 255 + 0.5);
            if (ai == 0) continue;
            // The layer's colours are laid over black: take the black back out
            // of the badge's soft edge.
            const Px c = l.img.at(x, y);
            auto straight = [a](int v) { return std::min(255, int(v / a + 0.5)); };
            out.at(x, y) = uint32_t(ai) << 24 | uint32_t(straight(red(c))) << 16 | uint32_t(straight(green(c))) << 8 |
                           uint32_t(straight(blue(c)));
        }
    return out;
}

}  // namespace art
