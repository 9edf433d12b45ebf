// BMP reading and writing. The reader takes the file as untrusted bytes:
// every read is checked against the size first, and sizes are limited
// before anything is allocated.
#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <fstream>
#include <utility>

#include "rt/error.h"
#include "rt/files.h"
#include "rt/image.h"

namespace rt {

namespace {

// The game's largest pictures are pan scenes of a few hundred thousand
// pixels; ten times that is room enough, and keeps 70 replaced pictures
// far below a gigabyte (16 MB each at most).
constexpr int64_t kMaxSide = 8192;
constexpr int64_t kMaxPixels = int64_t(2048) * 2048;
// A 32-bit picture at the pixel cap, with room for headers and slack.
constexpr size_t kMaxFileBytes = size_t(32) << 20;
// A run-length code fills at most 255 pixels from two bytes; a picture that
// declares more pixels than its data could fill that way is refused.
constexpr int64_t kMaxRlePixelsPerByte = 128;

enum Compression : uint32_t { C_RGB = 0, C_RLE8 = 1, C_RLE4 = 2, C_BITFIELDS = 3, C_ALPHABITFIELDS = 6 };

struct Bytes {
    const uint8_t* p;
    size_t n;
    // Compares len with what is left after off instead of adding the two, so a huge offset or
    // length cannot wrap around and pass. The accessors below do no check of their own: callers
    // must ask has() first.
    bool has(size_t off, size_t len) const { return off <= n && len <= n - off; }
    uint32_t u8(size_t off) const { return p[off]; }
    // Built byte by byte, low byte first, so it works at odd offsets and on a host of either byte
    // order. The bytes 34 12 give 0x1234.
    uint32_t u16(size_t off) const { return uint32_t(p[off]) | uint32_t(p[off + 1]) << 8; }
    uint32_t u32(size_t off) const { return u16(off) | u16(off + 2) << 16; }
    int32_t s32(size_t off) const { return int32_t(u32(off)); }
};

// One channel of a bit-field pixel, widened to 8 bits by repeating its bits
// (so full scale stays 255) or narrowed by dropping the low ones.
struct Channel {
    uint32_t mask = 0;
    int shift = 0;
    int bits = 0;

    explicit Channel(uint32_t m = 0) : mask(m) {
        if (!m) return;
        shift = std::countr_zero(m);
        // Counts from the lowest to the highest set bit of the mask: 0x03E0 gives shift 5 and 5
        // bits.
        bits = std::bit_width(m >> shift);
    }
    // Expects the whole pixel, not the extracted channel. A 5-bit value 16 is repeated to 10 bits
    // as 528, then shifted right by 2 to give 132. A channel without a mask yields 0.
    uint32_t get(uint32_t px) const {
        if (!bits) return 0;
        const uint32_t v = (px & mask) >> shift;
        // A 10-bit full scale of 1023 becomes 255 here. The loop below would not run for 8 bits or
        // more.
        if (bits >= 8) return v >> (bits - 8);
        uint32_t r = 0;
        int filled = 0;
        while (filled < 8) {
            r = (r << bits) | v;
            filled += bits;
        }
        return r >> (filled - 8);
    }
};

struct Header {
    int64_t width = 0;
    int64_t height = 0;  // always positive here
    bool top_down = false;
    uint32_t bpp = 0;
    uint32_t compression = C_RGB;
    uint32_t colors_used = 0;
    bool core = false;    // 3-byte palette entries
    size_t end = 0;       // first byte after the header (and any separate masks)
    std::array<uint32_t, 3> masks{};
};

// Fills h and refuses what the decoders do not handle. After a true result both sides are between
// 1 and 16384, and the bit depth fits the compression, which the palette and row code rely on
// without testing again.
bool read_header(const Bytes& b, Header& h) {
    // 18 bytes are the 14-byte file header plus the size field of the header that follows, so the
    // read at offset 14 is in range.
    if (!b.has(0, 18) || b.p[0] != 'B' || b.p[1] != 'M') return false;
    const uint32_t hsize = b.u32(14);
    // This one check covers the fixed-offset reads below: a 12-byte header reaches to offset 26, a
    // 40-byte one to 54.
    if (!b.has(14, hsize)) return false;
    if (hsize == 12) {
        h.core = true;
        h.width = b.u16(18);
        h.height = b.u16(20);
        h.bpp = b.u16(24);
        h.end = 14 + 12;
    } else if (hsize == 40 || hsize == 52 || hsize == 56 || hsize == 64 || hsize == 108 || hsize == 124) {
        h.width = b.s32(18);
        // Widened to 64 bits before the sign is changed, because the smallest 32-bit value has no
        // positive 32-bit counterpart. It then fails the side limit below.
        int64_t hh = b.s32(22);
        h.top_down = hh < 0;
        h.height = hh < 0 ? -hh : hh;
        h.bpp = b.u16(28);
        h.compression = b.u32(30);
        h.colors_used = b.u32(46);
        h.end = 14 + size_t(hsize);
        if (hsize == 64 && h.compression > C_RLE4) return false;  // OS/2 2.x's own codings
        if (h.compression == C_BITFIELDS || h.compression == C_ALPHABITFIELDS) {
            size_t at = 14 + 40;
            // Longer headers hold the masks inside themselves at the same offset 54, so only the
            // 40-byte header needs another size check and a later end. A fourth mask is skipped
            // over, not read.
            if (hsize == 40) {
                // The masks follow the short header.
                size_t len = h.compression == C_ALPHABITFIELDS ? 16 : 12;
                if (!b.has(at, len)) return false;
                h.end += len;
            }
            for (int i = 0; i < 3; ++i) h.masks[i] = b.u32(at + 4 * size_t(i));
        }
    } else {
        return false;
    }
    if (h.width <= 0 || h.height <= 0 || h.width > kMaxSide || h.height > kMaxSide) return false;
    // The sides are already limited, so this product cannot overflow.
    if (h.width * h.height > kMaxPixels) return false;
    switch (h.compression) {
        case C_RGB:
            if (h.bpp != 1 && h.bpp != 4 && h.bpp != 8 && h.bpp != 16 && h.bpp != 24 && h.bpp != 32) return false;
            // Uncompressed pixels carry no masks in the file, so the usual layouts are set here:
            // five bits a channel for 16-bit pixels, eight for 32-bit ones with the top byte
            // ignored. decode_plain can then treat them like bit-field pixels.
            if (h.bpp == 16) h.masks = {0x7C00, 0x03E0, 0x001F};
            if (h.bpp == 32) h.masks = {0xFF0000, 0x00FF00, 0x0000FF};
            break;
        case C_RLE8:
            if (h.bpp != 8) return false;
            break;
        case C_RLE4:
            if (h.bpp != 4) return false;
            break;
        case C_BITFIELDS:
        case C_ALPHABITFIELDS:
            if (h.bpp != 16 && h.bpp != 32) return false;
            break;
        default:
            return false;
    }
    return true;
}

// The table has 1 << bpp entries however few the file supplies, so an index taken from pixel data
// cannot run past it. A 4-bit picture with colors_used 5 gets five colours and eleven black
// entries. Above 8 bits per pixel the table is empty.
std::vector<uint32_t> read_palette(const Bytes& b, const Header& h) {
    std::vector<uint32_t> pal;
    if (h.bpp > 8) return pal;
    size_t n = size_t(1) << h.bpp;
    // Zero stands for a full table, and a count larger than the bit depth can address is ignored.
    if (h.colors_used && h.colors_used < n) n = h.colors_used;
    const size_t entry = h.core ? 3 : 4;
    pal.assign(size_t(1) << h.bpp, 0);
    for (size_t i = 0; i < n; ++i) {
        size_t at = h.end + i * entry;
        // Three bytes are enough even for 4-byte entries, since the fourth is not used.
        if (!b.has(at, 3)) break;  // a short palette leaves the rest black
        pal[i] = b.u8(at) | b.u8(at + 1) << 8 | b.u8(at + 2) << 16;
    }
    return pal;
}

bool decode_plain(const Bytes& b, size_t off, const Header& h, const std::vector<uint32_t>& pal, Image& img) {
    const uint64_t row_bits = uint64_t(h.width) * h.bpp;
    // Rows are padded to a multiple of four bytes. Five pixels of 24 bits are 120 bits: stride is
    // 16 bytes, used is 15. The size test below covers the whole picture at once, which lets the
    // row loops index without further checks.
    const uint64_t stride = (row_bits + 31) / 32 * 4;
    const uint64_t used = (row_bits + 7) / 8;
    // The last row may come without its padding.
    if (off > b.n || b.n - off < stride * uint64_t(h.height - 1) + used) return false;
    const Channel cr(h.masks[0]), cg(h.masks[1]), cb(h.masks[2]);
    const int w = int(h.width);
    for (int64_t r = 0; r < h.height; ++r) {
        const uint8_t* s = b.p + off + size_t(r * int64_t(stride));
        // Without top_down the first row in the file is the bottom row of the image.
        uint32_t* d = img.row(int(h.top_down ? r : h.height - 1 - r));
        switch (h.bpp) {
            case 1:
                // The leftmost pixel sits in the highest bit: x = 10 reads byte 1 shifted right by
                // 5.
                for (int x = 0; x < w; ++x) d[x] = pal[(s[x >> 3] >> (7 - (x & 7))) & 1];
                break;
            case 4:
                // Even columns take the high half of the byte, odd ones the low half.
                for (int x = 0; x < w; ++x) d[x] = pal[(s[x >> 1] >> ((x & 1) ? 0 : 4)) & 15];
                break;
            case 8:
                for (int x = 0; x < w; ++x) d[x] = pal[s[x]];
                break;
            case 16:
                for (int x = 0; x < w; ++x) {
                    uint32_t v = uint32_t(s[2 * x]) | uint32_t(s[2 * x + 1]) << 8;
                    d[x] = cr.get(v) << 16 | cg.get(v) << 8 | cb.get(v);
                }
                break;
            case 24:
                // The file stores blue, green, red, so reading them low byte first gives
                // 0x00RRGGBB directly.
                for (int x = 0; x < w; ++x)
                    d[x] = uint32_t(s[3 * x]) | uint32_t(s[3 * x + 1]) << 8 | uint32_t(s[3 * x + 2]) << 16;
                break;
            case 32:
                for (int x = 0; x < w; ++x) {
                    const uint8_t* q = s + 4 * x;
                    uint32_t v = uint32_t(q[0]) | uint32_t(q[1]) << 8 | uint32_t(q[2]) << 16 | uint32_t(q[3]) << 24;
                    d[x] = cr.get(v) << 16 | cg.get(v) << 8 | cb.get(v);
                }
                break;
        }
    }
    return true;
}

// Run-length data: pixels that no run reaches keep colour 0; runs past the
// right edge are cut off, and data that ends early ends the picture there.
void decode_rle(const Bytes& b, size_t off, const Header& h, const std::vector<uint32_t>& pal, Image& img) {
    const bool four = h.compression == C_RLE4;
    const int64_t w = h.width, hgt = h.height;
    int64_t x = 0, y = 0;  // y counts rows in file order
    // x advances even when nothing is written, so clipping does not disturb the position. The
    // index needs no check: it is at most 15 or 255, and the palette has 16 or 256 entries to
    // match.
    auto put = [&](uint32_t idx) {
        if (x < w && y < hgt) img.at(int(x), int(h.top_down ? y : hgt - 1 - y)) = pal[idx];
        ++x;
    };
    size_t i = off;
    while (y < hgt && b.has(i, 2)) {
        const uint32_t n = b.u8(i), c = b.u8(i + 1);
        i += 2;
        if (n > 0) {
            // A 4-bit run alternates the two halves of its byte, high half first: count 5 with
            // byte 0x12 gives 1 2 1 2 1.
            for (uint32_t k = 0; k < n && x < w; ++k) put(four ? ((k & 1) ? c & 15 : c >> 4) : c);
            continue;
        }
        if (c == 0) {  // end of line
            x = 0;
            ++y;
        } else if (c == 1) {  // end of picture
            break;
        } else if (c == 2) {  // move right and up
            if (!b.has(i, 2)) break;
            x += b.u8(i);
            // A move below the last row in file order ends decoding through the loop condition.
            y += b.u8(i + 1);
            i += 2;
        } else {  // c pixels given one by one, padded to a 16-bit boundary
            // Five 4-bit pixels take 3 bytes, and one byte of padding follows. Only the pixel
            // bytes must be present, so data may end without that padding.
            const size_t len = four ? (size_t(c) + 1) / 2 : size_t(c);
            if (!b.has(i, len)) break;
            for (uint32_t k = 0; k < c; ++k) {
                uint32_t v = four ? b.u8(i + k / 2) : b.u8(i + k);
                put(four ? ((k & 1) ? v & 15 : v >> 4) : v);
            }
            i += len + (len & 1);
        }
    }
}

void put16(std::vector<uint8_t>& v, size_t at, uint32_t x) {
    v[at] = uint8_t(x);
    v[at + 1] = uint8_t(x >> 8);
}
void put32(std::vector<uint8_t>& v, size_t at, uint32_t x) {
    put16(v, at, x);
    put16(v, at + 2, x >> 16);
}

}  // namespace

bool decode_bmp(const uint8_t* data, size_t size, Image& out) {
    if (!data) return false;
    const Bytes b{data, size};
    Header h;
    if (!read_header(b, h)) return false;
    const std::vector<uint32_t> pal = read_palette(b, h);
    size_t off = b.u32(10);
    if (off == 0) off = h.end + (h.bpp <= 8 ? pal.size() * (h.core ? 3 : 4) : 0);
    if (off < h.end || off >= size) return false;
    const bool rle = h.compression == C_RLE8 || h.compression == C_RLE4;
    if (rle && h.width * h.height > int64_t(size - off) * kMaxRlePixelsPerByte) return false;

    Image img(int(h.width), int(h.height), pal.empty() ? 0 : pal[0]);
    if (rle) {
        decode_rle(b, off, h, pal, img);
    } else if (!decode_plain(b, off, h, pal, img)) {
        return false;
    }
    out = std::move(img);
    return true;
}

bool decode_bmp_packed(const uint8_t* data, size_t size, Image& out) {
    Header h;
    if (!data || !read_header(Bytes{data, size}, h) || h.compression != C_RGB || h.bpp != 24) {
        if (!decode_bmp(data, size, out)) return false;
        out = out.packed();
        return true;
    }
    // Three bytes a pixel already, in the order a packed row keeps them:
    // the rows are copied as they are, never widened on the way.
    const size_t off = Bytes{data, size}.u32(10);
    const size_t used = size_t(h.width) * 3, stride = (used + 3) / 4 * 4;
    if (off < h.end || off >= size || size - off < stride * size_t(h.height - 1) + used) return false;
    Image img;
    img.w = int(h.width);
    img.h = int(h.height);
    img.packing = Packing::Rgb24;
    img.px = Pixels((used * size_t(h.height) + 3) / 4 + 1, 0, true);
    uint8_t* bytes = reinterpret_cast<uint8_t*>(img.px.data());
    for (int64_t r = 0; r < h.height; ++r)
        std::memcpy(bytes + used * size_t(h.top_down ? r : h.height - 1 - r), data + off + size_t(r) * stride, used);
    // Two colours or fewer go down to a bit a pixel.
    std::vector<uint32_t> row(size_t(img.w));
    uint32_t first = 0, second = 0;
    bool more = false;
    for (int y = 0; y < img.h && !more; ++y) {
        std::as_const(img).read_row(0, y, img.w, row.data());
        if (y == 0) first = second = row[0];
        for (uint32_t v : row) {
            if (v == first || v == second) continue;
            if (second != first) {
                more = true;
                break;
            }
            second = v;
        }
    }
    out = more ? std::move(img) : img.unpacked().packed();
    return true;
}

namespace {

std::string read_bmp_file(const std::string& file, const std::string& where) {
    // Asset files come resolved to the file itself, so a link here is one
    // put in its place since: it is not followed.
    return read_file_or_raise(file, kMaxFileBytes, where, ERR_INVALID_PICTURE, Links::Refuse);
}

}  // namespace

Image load_bmp(const std::string& file, const std::string& where) {
    const std::string data = read_bmp_file(file, where);
    Image img;
    if (!decode_bmp(reinterpret_cast<const uint8_t*>(data.data()), data.size(), img)) raise(ERR_INVALID_PICTURE, where);
    return img;
}

Image load_bmp_packed(const std::string& file, const std::string& where) {
    const std::string data = read_bmp_file(file, where);
    Image img;
    if (!decode_bmp_packed(reinterpret_cast<const uint8_t*>(data.data()), data.size(), img))
        raise(ERR_INVALID_PICTURE, where);
    return img;
}

// Writes an uncompressed 24-bit picture, dropping the top byte of each pixel. An empty image, or
// one with fewer pixels than its sides require, gives an empty vector, which save_bmp takes as
// failure.
std::vector<uint8_t> encode_bmp(const Image& img) {
    if (img.empty() || img.px.size() < size_t(img.w) * size_t(img.h)) return {};
    const size_t stride = (size_t(img.w) * 3 + 3) / 4 * 4;
    const size_t data_size = stride * size_t(img.h);
    const size_t off = 14 + 40;
    // Starting from zeros leaves the row padding and the header fields not set below at 0.
    std::vector<uint8_t> v(off + data_size, 0);
    v[0] = 'B';
    v[1] = 'M';
    put32(v, 2, uint32_t(v.size()));
    put32(v, 10, uint32_t(off));
    put32(v, 14, 40);
    put32(v, 18, uint32_t(img.w));
    put32(v, 22, uint32_t(img.h));
    put16(v, 26, 1);
    put16(v, 28, 24);
    put32(v, 30, C_RGB);
    put32(v, 34, uint32_t(data_size));
    put32(v, 38, 3780);  // 96 dpi
    put32(v, 42, 3780);
    for (int y = 0; y < img.h; ++y) {
        // The height is written as positive, which means bottom row first, so image row 0 goes
        // last.
        uint8_t* d = v.data() + off + size_t(img.h - 1 - y) * stride;
        const uint32_t* s = img.row(y);
        for (int x = 0; x < img.w; ++x) {
            d[3 * x] = uint8_t(s[x]);
            d[3 * x + 1] = uint8_t(s[x] >> 8);
            d[3 * x + 2] = uint8_t(s[x] >> 16);
        }
    }
    return v;
}

// Encoding comes before opening, so an image that cannot be encoded does not truncate an existing
// file.
bool save_bmp(const std::string& file, const Image& img) {
    const std::vector<uint8_t> v = encode_bmp(img);
    if (v.empty()) return false;
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    if (!out) return false;
    out.write(reinterpret_cast<const char*>(v.data()), std::streamsize(v.size()));
    // Closed before the result is taken, so that an error while flushing the last bytes is
    // reported too.
    out.close();
    return bool(out);
}

}  // namespace rt
