#include <algorithm>
#include <cstring>

#include "rt/image.h"

namespace rt {

void Image::fill_rect(int x, int y, int rw, int rh, uint32_t c) {
    int x0 = std::max(0, x), y0 = std::max(0, y);
    int x1 = std::min(w, x + rw), y1 = std::min(h, y + rh);
    for (int yy = y0; yy < y1; ++yy) std::fill(row(yy) + x0, row(yy) + x1, c);
}

namespace {

// Four pixels at a time; the compiler's vector extension keeps this portable.
using Pixels4 = uint32_t __attribute__((vector_size(16)));

// d[i] = op(d[i], s[i]) from left to right: also right for a source that lies
// to the right of the destination in the same row.
template <class Op>
void combine_forward(uint32_t* d, const uint32_t* s, int w, Op op) {
    int i = 0;
    for (; i + 8 <= w; i += 8) {
        Pixels4 a0, a1, b0, b1;
        std::memcpy(&a0, d + i, 16);
        std::memcpy(&a1, d + i + 4, 16);
        std::memcpy(&b0, s + i, 16);
        std::memcpy(&b1, s + i + 4, 16);
        a0 = op(a0, b0);
        a1 = op(a1, b1);
        std::memcpy(d + i, &a0, 16);
        std::memcpy(d + i + 4, &a1, 16);
    }
    for (; i < w; ++i) d[i] = op(d[i], s[i]);
}

// From right to left, for a source to the left of the destination in the
// same row, so that every pixel is read before it is overwritten.
template <class Op>
void combine_backward(uint32_t* d, const uint32_t* s, int w, Op op) {
    for (int i = w - 1; i >= 0; --i) d[i] = op(d[i], s[i]);
}

}  // namespace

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
    const bool backward = overlap && dy == sy && dx > sx;
    auto and_op = [](auto a, auto b) { return a & b; };
    auto or_op = [](auto a, auto b) { return a | b; };
    for (int r = 0; r < h; ++r) {
        int yr = (overlap && dy > sy) ? h - 1 - r : r;
        uint32_t* d = dst.row(dy + yr) + dx;
        const uint32_t* s = src.row(sy + yr) + sx;
        switch (rop) {
            case Rop::Copy: std::memmove(d, s, size_t(w) * sizeof(uint32_t)); break;
            case Rop::And:
                backward ? combine_backward(d, s, w, and_op) : combine_forward(d, s, w, and_op);
                break;
            case Rop::Paint:
                backward ? combine_backward(d, s, w, or_op) : combine_forward(d, s, w, or_op);
                break;
        }
    }
}

}  // namespace rt
