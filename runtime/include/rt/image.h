// Pixel images and bitmap transfer. Pixels are 0x00RRGGBB.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace rt {

struct Image {
    Image() = default;
    Image(int w, int h, uint32_t fill = 0) : w(w), h(h), px(size_t(w) * size_t(h), fill) {}
    int w = 0;
    int h = 0;
    std::vector<uint32_t> px;

    bool empty() const { return w <= 0 || h <= 0; }
    uint32_t at(int x, int y) const { return px[size_t(y) * size_t(w) + size_t(x)]; }
    uint32_t& at(int x, int y) { return px[size_t(y) * size_t(w) + size_t(x)]; }
    uint32_t* row(int y) { return px.data() + size_t(y) * size_t(w); }
    const uint32_t* row(int y) const { return px.data() + size_t(y) * size_t(w); }
    void fill(uint32_t c) { std::fill(px.begin(), px.end(), c); }
    void fill_rect(int x, int y, int w, int h, uint32_t c);
};

// A loaded picture, shared by tables and surfaces; null = empty slot.
using Picture = std::shared_ptr<const Image>;

enum class Rop { Copy, And, Paint };  // SRCCOPY, SRCAND, SRCPAINT

// Copies a w x h block from src (sx, sy) to dst (dx, dy), clipped to both
// images. Negative sizes copy nothing.
void bitblt(Image& dst, int dx, int dy, int w, int h, const Image& src, int sx, int sy, Rop rop);

// BMP files of 1, 4, 8, 24 and 32 bits (uncompressed, RLE8/RLE4 too), up
// to 2048 x 2048 pixels (sides up to 8192); run-length data must be able to
// fill the pixels it declares. A missing file raises 53, one that may not be
// read 70, any other (no regular file, a link, too large, no picture) 481;
// `where` names the file.
Image load_bmp(const std::string& file, const std::string& where);
bool decode_bmp(const uint8_t* data, size_t size, Image& out);
// Writes a 24-bit BMP; returns false on an I/O failure.
bool save_bmp(const std::string& file, const Image& img);
std::vector<uint8_t> encode_bmp(const Image& img);

}  // namespace rt
