// Text over pictures: rt::draw_text, with an optional outline and drop
// shadow made from one rendering of the letters (not one per offset).
#include <algorithm>

#include "art/art.h"
#include "rt/text.h"

namespace art {

namespace {

// Draws a string directly when it has neither outline nor shadow. Otherwise the letters are
// rendered once into a coverage mask, the mask is widened if an outline is wanted, and the layers
// are blended back to front: shadow, outline, letters. Centring measures with the same size and
// weight that the drawing uses.
rt::TextStyle style(const TextOpts& o) { return rt::TextStyle{o.pt, o.bold}; }

// Letters' coverage 0..255 in a block with `pad` free pixels on each side.
struct Glyphs {
    int w = 0, h = 0, pad = 0;
    std::vector<uint8_t> a;
};

Glyphs render(std::string_view s, const TextOpts& o, int pad) {
    Glyphs g;
    rt::TextExtent e = rt::measure_text(s, style(o));
    if (e.w <= 0 || e.h <= 0) return g;
    g.pad = pad;
    g.w = e.w + 2 * pad;
    g.h = e.h + 2 * pad;
    Image tmp(g.w, g.h, 0);
    rt::draw_text(tmp, pad, pad, s, style(o), 0xFFFFFF);
    g.a.resize(tmp.px.size());
    // The letters were drawn in 0xFFFFFF over 0, so the low byte alone serves as coverage.
    for (size_t i = 0; i < tmp.px.size(); ++i) g.a[i] = uint8_t(tmp.px[i] & 0xFF);
    return g;
}

std::vector<uint8_t> dilate(const Glyphs& g, int r) {
    std::vector<uint8_t> out(g.a.size(), 0);
    for (int y = 0; y < g.h; ++y)
        for (int x = 0; x < g.w; ++x) {
            uint8_t m = 0;
            for (int dy = -r; dy <= r; ++dy) {
                int yy = y + dy;
                if (yy < 0 || yy >= g.h) continue;
                for (int dx = -r; dx <= r; ++dx) {
                    int xx = x + dx;
                    // The extra r in the limit rounds the disc outwards: for r = 1 the limit is 2,
                    // so diagonal neighbours count; for r = 2 it is 6, which takes in (2, 1) but
                    // not (2, 2).
                    if (xx < 0 || xx >= g.w || dx * dx + dy * dy > r * r + r) continue;
                    m = std::max(m, g.a[size_t(yy) * size_t(g.w) + size_t(xx)]);
                }
            }
            out[size_t(y) * size_t(g.w) + size_t(x)] = m;
        }
    return out;
}

void put(Image& img, int x, int y, const Glyphs& g, const std::vector<uint8_t>& a, Px c) {
    for (int yy = 0; yy < g.h; ++yy)
        for (int xx = 0; xx < g.w; ++xx) {
            uint8_t v = a[size_t(yy) * size_t(g.w) + size_t(xx)];
            if (v) blend(img, x + xx, y + yy, c, v / 255.0);
        }
}

}  // namespace

void text(Image& img, int x, int y, std::string_view s, const TextOpts& o) {
    if (!o.outline && !o.shadow) {
        rt::draw_text(img, x, y, s, style(o), o.color);
        return;
    }
    // The padding must be at least the outline radius, or the widened shape would be cut off at
    // the block's edge.
    int pad = o.outline + 1;
    Glyphs g = render(s, o, pad);
    if (g.w == 0) return;
    // With an outline the shadow is cast by the widened shape, without one by the bare letters.
    std::vector<uint8_t> ring = o.outline ? dilate(g, o.outline) : g.a;
    if (o.shadow) put(img, x - pad + o.shadow, y - pad + o.shadow, g, ring, o.shadow_color);
    if (o.outline) put(img, x - pad, y - pad, g, ring, o.outline_color);
    put(img, x - pad, y - pad, g, g.a, o.color);
}

void text_centered(Image& img, int cx, int y, std::string_view s, const TextOpts& o) {
    text(img, cx - text_width(s, o.pt, o.bold) / 2, y, s, o);
}

int text_width(std::string_view s, double pt, bool bold) { return rt::measure_text(s, rt::TextStyle{pt, bold}).w; }

}  // namespace art
