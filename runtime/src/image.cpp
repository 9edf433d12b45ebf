#include <algorithm>
#include <cstring>

#include "rt/image.h"

namespace rt {

void Image::fill_rect(int x, int y, int rw, int rh, uint32_t c) {
    int x0 = std::max(0, x), y0 = std::max(0, y);
    int x1 = std::min(w, x + rw), y1 = std::min(h, y + rh);
    for (int yy = y0; yy < y1; ++yy) std::fill(row(yy) + x0, row(yy) + x1, c);
}

void bitblt(Image& dst, int dx, int dy, int w, int h, const Image& src, int sx, int sy, Rop rop) {
    if (w <= 0 || h <= 0) return;
    // Clip against the source picture, then against the destination.
    if (sx < 0) { dx -= sx; w += sx; sx = 0; }
    if (sy < 0) { dy -= sy; h += sy; sy = 0; }
    w = std::min(w, src.w - sx);
    h = std::min(h, src.h - sy);
    if (dx < 0) { sx -= dx; w += dx; dx = 0; }
    if (dy < 0) { sy -= dy; h += dy; dy = 0; }
    w = std::min(w, dst.w - dx);
    h = std::min(h, dst.h - dy);
    if (w <= 0 || h <= 0) return;
    const bool overlap = &dst == &src;
    for (int r = 0; r < h; ++r) {
        int yr = (overlap && dy > sy) ? h - 1 - r : r;
        uint32_t* d = dst.row(dy + yr) + dx;
        const uint32_t* s = src.row(sy + yr) + sx;
        switch (rop) {
            case Rop::Copy: std::memmove(d, s, size_t(w) * sizeof(uint32_t)); break;
            case Rop::And:
                for (int i = 0; i < w; ++i) d[i] &= s[i];
                break;
            case Rop::Paint:
                for (int i = 0; i < w; ++i) d[i] |= s[i];
                break;
        }
    }
}

}  // namespace rt
