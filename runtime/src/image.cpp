#include <sys/mman.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>
#include <stdexcept>

#include "rt/image.h"

namespace rt {

namespace {

// Large images get pages of their own: they start on a page, so that
// copies from there to the screen's buffer (which starts on one) run at full
// speed, and their memory goes back to the system as soon as they go.
constexpr size_t kPagedBytes = 64 * 1024;

size_t whole_pages(size_t bytes) { return (bytes + 4095) / 4096 * 4096; }

bool paged_size(size_t n, bool paged) { return paged || n * 4 >= kPagedBytes; }

uint32_t* allocate(size_t n, bool paged) {
    if (n == 0) return nullptr;
    const size_t bytes = n * 4;
    void* p;
    if (paged_size(n, paged)) {
        p = mmap(nullptr, whole_pages(bytes), PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (p == MAP_FAILED) p = nullptr;
    } else {
        p = std::malloc(bytes);
    }
    if (!p) throw std::bad_alloc();
    return static_cast<uint32_t*>(p);
}

void deallocate(uint32_t* p, size_t n, bool paged) {
    if (!p) return;
    if (paged_size(n, paged))
        munmap(p, whole_pages(n * 4));
    else
        std::free(p);
}

}  // namespace

Pixels::Pixels(size_t n, uint32_t fill, bool paged) : p_(allocate(n, paged)), n_(n), paged_(paged) {
    // Pages of our own come zeroed.
    if (fill != 0 || !paged_size(n_, paged_)) std::fill(p_, p_ + n_, fill);
}

Pixels::Pixels(const Pixels& o) : p_(allocate(o.n_, o.paged_)), n_(o.n_), paged_(o.paged_) {
    if (n_) std::memcpy(p_, o.p_, n_ * 4);
}

Pixels::Pixels(Pixels&& o) noexcept : p_(o.p_), n_(o.n_), lent_(o.lent_), paged_(o.paged_) {
    o.p_ = nullptr;
    o.n_ = 0;
    o.lent_ = false;
}

Pixels& Pixels::operator=(const Pixels& o) {
    if (this != &o) *this = Pixels(o);
    return *this;
}

Pixels& Pixels::operator=(Pixels&& o) noexcept {
    if (this != &o) {
        release();
        p_ = o.p_;
        n_ = o.n_;
        lent_ = o.lent_;
        paged_ = o.paged_;
        o.p_ = nullptr;
        o.n_ = 0;
        o.lent_ = false;
    }
    return *this;
}

Pixels::~Pixels() { release(); }

void Pixels::release() {
    if (!lent_) deallocate(p_, n_, paged_);
    p_ = nullptr;
    n_ = 0;
    lent_ = false;
}

uint32_t& Pixels::at(size_t i) {
    if (i >= n_) throw std::out_of_range("pixel index");
    return p_[i];
}

const uint32_t& Pixels::at(size_t i) const {
    if (i >= n_) throw std::out_of_range("pixel index");
    return p_[i];
}

void Pixels::resize(size_t n) {
    if (n == n_) return;
    Pixels grown(n, 0);
    if (n_) std::memcpy(grown.p_, p_, std::min(n, n_) * 4);
    *this = std::move(grown);
}

bool operator==(const Pixels& a, const Pixels& b) {
    return a.n_ == b.n_ && (a.n_ == 0 || std::memcmp(a.p_, b.p_, a.n_ * 4) == 0);
}

void Pixels::lend_to(uint32_t* buffer, bool with_pixels) {
    if (buffer == p_) return;
    if (n_ && with_pixels) std::memcpy(buffer, p_, n_ * 4);
    if (!lent_) deallocate(p_, n_, paged_);
    p_ = buffer;
    lent_ = true;
}

void Pixels::keep() {
    if (!lent_) return;
    uint32_t* own = allocate(n_, paged_);
    if (n_) std::memcpy(own, p_, n_ * 4);
    p_ = own;
    lent_ = false;
}

void Image::fill_rect(int x, int y, int rw, int rh, uint32_t c) {
    int x0 = std::max(0, x), y0 = std::max(0, y);
    int x1 = std::min(w, x + rw), y1 = std::min(h, y + rh);
    if (x1 <= x0) return;  // a negative width fills nothing
    for (int yy = y0; yy < y1; ++yy) std::fill(row(yy) + x0, row(yy) + x1, c);
}

namespace {

// Four pixels at a time; the compiler's vector extension keeps this portable.
using Pixels4 = uint32_t __attribute__((vector_size(16)));

// Bytes a packed row takes.
size_t packed_stride(Packing p, int w) { return p == Packing::Rgb24 ? size_t(w) * 3 : (size_t(w) + 7) / 8; }

const uint8_t* packed_row(const Image& img, int y) {
    return reinterpret_cast<const uint8_t*>(img.px.data()) + size_t(y) * packed_stride(img.packing, img.w);
}

// Room for the rows and one word more: a pixel of three bytes is read as a
// word, the last one too.
Image packed_image(int w, int h, Packing p) {
    Image out;
    out.w = w;
    out.h = h;
    out.packing = p;
    // Pages of its own, like a large picture: loaded pictures stay out of
    // the heap, whatever their size.
    out.px = Pixels((packed_stride(p, w) * size_t(h) + 3) / 4 + 1, 0, true);
    return out;
}

using Bytes16 = uint8_t __attribute__((vector_size(16)));

// d[i] = op(d[i], pixel i of the packed row s from x on). Three-byte pixels
// go four from each 16 bytes read, through one byte shuffle where the
// processor has it (nearly every one does); bit pixels go eight from a byte.
template <class Op>
__attribute__((target("ssse3"))) int combine_rgb24_shuffled(uint32_t* d, const uint8_t* s, int n, Op op) {
    // Pixel k's bytes to 4k..4k+2; the fourth byte is masked off.
    const Pixels4 low = {0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF};
    int i = 0;
    for (; i + 4 <= n; i += 4) {
        Bytes16 b;
        Pixels4 a;
        std::memcpy(&b, s + 3 * size_t(i), 16);
        std::memcpy(&a, d + i, 16);
        op(a, Pixels4(__builtin_shufflevector(b, b, 0, 1, 2, 3, 3, 4, 5, 6, 6, 7, 8, 9, 9, 10, 11, 12)) & low);
        std::memcpy(d + i, &a, 16);
    }
    return i;
}

// What the processor has beyond the portable code, and what is used of it.
struct Vectors {
    bool shuffle = false;  // SSSE3
    bool avx2 = false;
};
const Vectors kProcessor = {__builtin_cpu_supports("ssse3") != 0, __builtin_cpu_supports("avx2") != 0};
Vectors vectors = kProcessor;

using Pixels8 = uint32_t __attribute__((vector_size(32)));
// Eight pixels at any place a pixel may be: read and written through this,
// one unaligned move each (memcpy into a vector would be expanded for the
// portable target).
struct __attribute__((packed, may_alias)) Pixels8At {
    Pixels8 v;
};

// op(d[0..8], b).
template <class Op>
__attribute__((target("avx2"), always_inline)) inline void combine8(uint32_t* d, Pixels8 b, Op op) {
    auto* at = reinterpret_cast<Pixels8At*>(d);
    Pixels8 a = at->v;
    op(a, b);
    at->v = a;
}

__attribute__((target("avx2"), always_inline)) inline Pixels8 load8(const uint32_t* s) {
    return reinterpret_cast<const Pixels8At*>(s)->v;
}

// Lane k: c0, or c0 ^ flip where bits has bit which[k].
__attribute__((target("avx2"), always_inline)) inline Pixels8 bit_pixels(Pixels8 bits, Pixels8 which, Pixels8 c0,
                                                                         Pixels8 flip) {
    return c0 ^ (flip & Pixels8((bits & which) == which));
}

// Bit pixels from a byte boundary, 32 from each four bytes: every lane
// tests its own bit, so no table is read. Returns the pixels done.
template <class Op>
__attribute__((target("avx2"))) int combine_bits_avx2(uint32_t* d, const uint8_t* s, int n, uint32_t c0, uint32_t flip,
                                                      Op op) {
    const Pixels8 bit = {1, 2, 4, 8, 16, 32, 64, 128};
    const Pixels8 zero = {}, lo = zero + c0, fl = zero + flip;
    int i = 0;
    for (; i + 32 <= n; i += 32) {
        uint32_t v;
        std::memcpy(&v, s + (i >> 3), 4);
        const Pixels8 bits = zero + v;
        for (int k = 0; k < 4; ++k) combine8(d + i + 8 * k, bit_pixels(bits, bit << (8 * k), lo, fl), op);
    }
    for (; i + 8 <= n; i += 8) combine8(d + i, bit_pixels(zero + s[i >> 3], bit, lo, fl), op);
    return i;
}

// d[i] = op(d[i], s[i]), 16 pixels a turn, left to right (see combine_forward).
template <class Op>
__attribute__((target("avx2"))) int combine_forward_avx2(uint32_t* d, const uint32_t* s, int w, Op op) {
    int i = 0;
    // From a 32-byte boundary on, so that no store straddles cache lines.
    for (; i < w && (reinterpret_cast<uintptr_t>(d + i) & 31); ++i) op(d[i], s[i]);
    for (; i + 16 <= w; i += 16) {
        // Both read before either is written: s may be d further on.
        const Pixels8 b0 = load8(s + i), b1 = load8(s + i + 8);
        combine8(d + i, b0, op);
        combine8(d + i + 8, b1, op);
    }
    return i;
}

template <class Op>
void combine_packed(uint32_t* d, const Image& src, int x, int y, int n, Op op) {
    const uint8_t* s = packed_row(src, y);
    int i = 0;
    if (src.packing == Packing::Rgb24) {
        s += size_t(x) * 3;
        if (vectors.shuffle) i = combine_rgb24_shuffled(d, s, n, op);
        for (; i < n; ++i) {
            uint32_t v;
            std::memcpy(&v, s + 3 * size_t(i), 4);
            op(d[i], v & 0xFFFFFF);
        }
        return;
    }
    const uint32_t c0 = src.colours[0], flip = src.colours[0] ^ src.colours[1];
    auto one = [&](int k) {
        const int xk = x + k;
        op(d[k], c0 ^ (flip & (0u - ((s[xk >> 3] >> (xk & 7)) & 1))));
    };
    for (; i < n && ((x + i) & 7); ++i) one(i);
    if (vectors.avx2)
        i += combine_bits_avx2(d + i, s + ((x + i) >> 3), n - i, c0, flip, op);
    else if (i + 8 <= n) {
        // The eight pixels of every byte value, looked up a byte at a time.
        static thread_local uint32_t table[256][8];
        static thread_local uint32_t table_c0 = 0, table_c1 = 0;
        static thread_local bool table_made = false;
        if (!table_made || table_c0 != c0 || table_c1 != src.colours[1]) {
            for (int v = 0; v < 256; ++v)
                for (int k = 0; k < 8; ++k) table[v][k] = c0 ^ (flip & (0u - ((uint32_t(v) >> k) & 1)));
            table_c0 = c0;
            table_c1 = src.colours[1];
            table_made = true;
        }
        for (; i + 8 <= n; i += 8) {
            const uint32_t* t = table[s[(x + i) >> 3]];
            Pixels4 a0, a1, b0, b1;
            std::memcpy(&a0, d + i, 16);
            std::memcpy(&a1, d + i + 4, 16);
            std::memcpy(&b0, t, 16);
            std::memcpy(&b1, t + 4, 16);
            op(a0, b0);
            op(a1, b1);
            std::memcpy(d + i, &a0, 16);
            std::memcpy(d + i + 4, &a1, 16);
        }
    }
    for (; i < n; ++i) one(i);
}

// a = a op b, in place: by reference, so that no vector is passed by value
// to or from code built for another vector width.
constexpr auto kTake = [](auto& a, const auto& b) { a = b; };
constexpr auto kAnd = [](auto& a, const auto& b) { a &= b; };
constexpr auto kOr = [](auto& a, const auto& b) { a |= b; };

}  // namespace

void use_wide_vectors(bool on) { vectors = on ? kProcessor : Vectors{}; }

uint32_t Image::at(int x, int y) const {
    uint32_t v;
    read_row(x, y, 1, &v);
    return v;
}

void Image::read_row(int x, int y, int n, uint32_t* out) const {
    if (packing == Packing::Full)
        std::memcpy(out, row(y) + x, size_t(n) * 4);
    else
        combine_packed(out, *this, x, y, n, kTake);
}

Image Image::packed() const {
    if (packing != Packing::Full || empty()) return *this;
    const uint32_t* p = px.data();
    const size_t n = px.size();
    uint32_t first = p[0], second = p[0], high = 0;
    size_t i = 0;
    // The first two colours, then whether a third comes.
    for (; i < n && p[i] == first; ++i) high |= p[i];
    if (i < n) second = p[i];
    bool more = false;
    for (; i < n; ++i) {
        high |= p[i];
        more |= p[i] != first && p[i] != second;
    }
    if (high >> 24) return *this;  // not plain colours: kept as they are
    Image out = packed_image(w, h, more ? Packing::Rgb24 : Packing::TwoColour);
    uint8_t* bytes = reinterpret_cast<uint8_t*>(out.px.data());
    if (more) {
        // Each word's top byte is overwritten by the next pixel; the slack
        // word at the end takes the last one.
        for (size_t k = 0; k < n; ++k) std::memcpy(bytes + 3 * k, p + k, 4);
        return out;
    }
    out.colours[0] = first;
    out.colours[1] = second;
    const size_t stride = packed_stride(Packing::TwoColour, w);
    for (int y = 0; y < h; ++y) {
        const uint32_t* r = row(y);
        uint8_t* d = bytes + size_t(y) * stride;
        for (int x = 0; x < w; x += 8) {
            uint32_t b = 0;
            for (int k = 0; k < 8 && x + k < w; ++k) b |= uint32_t(r[x + k] != first) << k;
            d[x >> 3] = uint8_t(b);
        }
    }
    return out;
}

Image Image::unpacked() const {
    if (packing == Packing::Full) return *this;
    Image out(w, h);
    for (int y = 0; y < h; ++y) read_row(0, y, w, out.row(y));
    return out;
}

bool operator==(const Image& a, const Image& b) {
    if (a.w != b.w || a.h != b.h || a.packing != b.packing || a.px != b.px) return false;
    return a.packing != Packing::TwoColour || (a.colours[0] == b.colours[0] && a.colours[1] == b.colours[1]);
}

namespace {


// d[i] = op(d[i], s[i]) from left to right: also right for a source that lies
// to the right of the destination in the same row.
template <class Op>
void combine_forward(uint32_t* d, const uint32_t* s, int w, Op op) {
    int i = vectors.avx2 ? combine_forward_avx2(d, s, w, op) : 0;
    for (; i + 8 <= w; i += 8) {
        Pixels4 a0, a1, b0, b1;
        std::memcpy(&a0, d + i, 16);
        std::memcpy(&a1, d + i + 4, 16);
        std::memcpy(&b0, s + i, 16);
        std::memcpy(&b1, s + i + 4, 16);
        op(a0, b0);
        op(a1, b1);
        std::memcpy(d + i, &a0, 16);
        std::memcpy(d + i + 4, &a1, 16);
    }
    for (; i < w; ++i) op(d[i], s[i]);
}

// From right to left, for a source to the left of the destination in the
// same row, so that every pixel is read before it is overwritten.
template <class Op>
void combine_backward(uint32_t* d, const uint32_t* s, int w, Op op) {
    for (int i = w - 1; i >= 0; --i) op(d[i], s[i]);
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
    if (src.packing != Packing::Full) {
        // Widened as it is read, straight into place.
        for (int r = 0; r < h; ++r) {
            uint32_t* d = dst.row(dy + r) + dx;
            switch (rop) {
                case Rop::Copy: combine_packed(d, src, sx, sy + r, w, kTake); break;
                case Rop::And: combine_packed(d, src, sx, sy + r, w, kAnd); break;
                case Rop::Paint: combine_packed(d, src, sx, sy + r, w, kOr); break;
            }
        }
        return;
    }
    const bool overlap = &dst == &src;
    const bool backward = overlap && dy == sy && dx > sx;
    for (int r = 0; r < h; ++r) {
        int yr = (overlap && dy > sy) ? h - 1 - r : r;
        uint32_t* d = dst.row(dy + yr) + dx;
        const uint32_t* s = src.row(sy + yr) + sx;
        switch (rop) {
            case Rop::Copy: std::memmove(d, s, size_t(w) * sizeof(uint32_t)); break;
            case Rop::And:
                backward ? combine_backward(d, s, w, kAnd) : combine_forward(d, s, w, kAnd);
                break;
            case Rop::Paint:
                backward ? combine_backward(d, s, w, kOr) : combine_forward(d, s, w, kOr);
                break;
        }
    }
}

}  // namespace rt
