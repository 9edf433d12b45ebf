// Pixel images and bitmap transfer. Pixels are 0x00RRGGBB.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace rt {

// The pixels of an image, in memory of its own (page-aligned when large, so
// that copies to the screen run at full speed) or, for a window's frame,
// lent by the screen's buffer, so that what is composed there needs no
// further copy. Copies always own their memory.
class Pixels {
public:
    using value_type = uint32_t;
    using size_type = size_t;
    using reference = uint32_t&;
    using const_reference = const uint32_t&;
    using iterator = uint32_t*;
    using const_iterator = const uint32_t*;

    Pixels() = default;
    // `paged`: pages of its own whatever the size.
    Pixels(size_t n, uint32_t fill, bool paged = false);
    Pixels(const Pixels& o);
    Pixels(Pixels&& o) noexcept;
    Pixels& operator=(const Pixels& o);
    Pixels& operator=(Pixels&& o) noexcept;
    ~Pixels();

    uint32_t* data() { return p_; }
    const uint32_t* data() const { return p_; }
    size_t size() const { return n_; }
    bool empty() const { return n_ == 0; }
    iterator begin() { return p_; }
    iterator end() { return p_ + n_; }
    const_iterator begin() const { return p_; }
    const_iterator end() const { return p_ + n_; }
    uint32_t& operator[](size_t i) { return p_[i]; }
    const uint32_t& operator[](size_t i) const { return p_[i]; }
    uint32_t& at(size_t i);
    const uint32_t& at(size_t i) const;
    // New pixels are 0.
    void resize(size_t n);
    operator std::vector<uint32_t>() const { return {begin(), end()}; }
    friend bool operator==(const Pixels& a, const Pixels& b);
    friend bool operator!=(const Pixels& a, const Pixels& b) { return !(a == b); }

    // Moves the pixels into `buffer` (room for size() pixels, owned by the
    // caller), which holds them from now on; take them back with keep()
    // before the buffer goes. Without `with_pixels` the buffer keeps what
    // it holds (for an image about to be drawn anew all over).
    void lend_to(uint32_t* buffer, bool with_pixels = true);
    // Back into memory of its own; the lender's buffer is no longer used.
    void keep();
    bool lent() const { return lent_; }

private:
    void release();
    uint32_t* p_ = nullptr;
    size_t n_ = 0;
    bool lent_ = false;
    bool paged_ = false;
};

// How an image holds its pixels: a 32-bit word each, or packed, for
// pictures that are only ever read (the loaded pictures): three bytes each,
// or one bit each choosing one of two colours. Packed images are read
// through at() const, read_row() and bitblt(); drawing needs a full one.
enum class Packing : uint8_t { Full, Rgb24, TwoColour };

struct Image {
    Image() = default;
    Image(int w, int h, uint32_t fill = 0) : w(w), h(h), px(size_t(w) * size_t(h), fill) {}
    int w = 0;
    int h = 0;
    Pixels px;  // a packed image's bytes, rows one after another
    Packing packing = Packing::Full;
    uint32_t colours[2] = {0, 0};  // TwoColour: the colours of bit 0 and bit 1

    bool empty() const { return w <= 0 || h <= 0; }
    uint32_t at(int x, int y) const;
    uint32_t& at(int x, int y) { return px[size_t(y) * size_t(w) + size_t(x)]; }
    uint32_t* row(int y) { return px.data() + size_t(y) * size_t(w); }
    const uint32_t* row(int y) const { return px.data() + size_t(y) * size_t(w); }
    void fill(uint32_t c) { std::fill(px.begin(), px.end(), c); }
    void fill_rect(int x, int y, int w, int h, uint32_t c);

    // n pixels of row y from x on, as 32-bit pixels, whatever the packing.
    void read_row(int x, int y, int n, uint32_t* out) const;
    // The same picture held as compactly as it can be without losing a
    // pixel: two colours at a bit a pixel, else three bytes a pixel.
    Image packed() const;
    // The same picture at a word a pixel.
    Image unpacked() const;
    friend bool operator==(const Image& a, const Image& b);
};

// A loaded picture, shared by tables and surfaces; null = empty slot.
using Picture = std::shared_ptr<const Image>;

enum class Rop { Copy, And, Paint };  // SRCCOPY, SRCAND, SRCPAINT

// Copies a w x h block from src (sx, sy) to dst (dx, dy), clipped to both
// images. Negative sizes copy nothing.
void bitblt(Image& dst, int dx, int dy, int w, int h, const Image& src, int sx, int sy, Rop rop);
// Transfers use the wider vector instructions the processor has (SSSE3,
// AVX2) unless turned off here; then they run the portable code, as on a
// processor without them, so that tests can hold the two to the same pixels.
void use_wide_vectors(bool on);

// BMP files of 1, 4, 8, 24 and 32 bits (uncompressed, RLE8/RLE4 too), up
// to 2048 x 2048 pixels (sides up to 8192); run-length data must be able to
// fill the pixels it declares. A missing file raises 53, one that may not be
// read 70, any other (no regular file, a link, too large, no picture) 481;
// `where` names the file.
Image load_bmp(const std::string& file, const std::string& where);
bool decode_bmp(const uint8_t* data, size_t size, Image& out);
// The same, held packed (Image::packed()).
Image load_bmp_packed(const std::string& file, const std::string& where);
bool decode_bmp_packed(const uint8_t* data, size_t size, Image& out);
// Writes a 24-bit BMP; returns false on an I/O failure.
bool save_bmp(const std::string& file, const Image& img);
std::vector<uint8_t> encode_bmp(const Image& img);

}  // namespace rt
