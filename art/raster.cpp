// Coverage rasteriser (signed-area accumulation) and the fills built on it.
#include <algorithm>
#include <cmath>
#include <memory>

#include "art/art.h"

namespace art {

namespace {

// Accumulates the signed area of one edge into a row-major buffer of
// (w + 2) columns; x must already lie within [0, w].
struct Acc {
    // Size in pixels of the clipped box, not of the image. The two spare columns take what edges
    // at x == w write to row[w] and row[w + 1].
    int w, h;
    double ox, oy;  // image position of the buffer's (0, 0)
    std::vector<float> a;

    // For each row it crosses, the edge deposits its signed height, split so that a running sum
    // from the left gives the covered area of each pixel. A full-height vertical edge at x = 2.25
    // puts 0.75 in column 2 and 0.25 in column 3, so the sums read 0.75 and then 1 until an
    // opposite edge cancels them.
    void edge(Pt p0, Pt p1, double sign) {
        p0.x -= ox;
        p1.x -= ox;
        p0.y -= oy;
        p1.y -= oy;
        // A horizontal edge adds no height, and the slope below would divide by zero.
        if (p0.y == p1.y) return;
        double dir = sign;
        // The walk goes from top to bottom; the flipped sign remembers the original direction, so
        // the two sides of a shape cancel.
        if (p0.y > p1.y) {
            std::swap(p0, p1);
            dir = -dir;
        }
        double dxdy = (p1.x - p0.x) / (p1.y - p0.y);
        double x = p0.x;
        int ystart = std::max(0, int(std::floor(p0.y)));
        int yend = std::min(h, int(std::ceil(p1.y)));
        // Applies only when the edge starts above the buffer: moves x along the slope to where it
        // enters row 0.
        if (p0.y < ystart) x += (ystart - p0.y) * dxdy;
        const int stride = w + 2;
        for (int y = ystart; y < yend; ++y) {
            float* row = a.data() + size_t(y) * size_t(stride);
            double dy = std::min(double(y + 1), p1.y) - std::max(double(y), p0.y);
            double xnext = x + dxdy * dy;
            double d = dy * dir;
            double x0 = std::min(x, xnext), x1 = std::max(x, xnext);
            // Parts left of the box collapse onto column 0 and still count for the pixels to their
            // right. Parts beyond the right side land in the spare columns, which are not read
            // back.
            x0 = std::clamp(x0, 0.0, double(w));
            x1 = std::clamp(x1, 0.0, double(w));
            double x0f = std::floor(x0);
            int x0i = int(x0f);
            int x1i = int(std::ceil(x1));
            // The edge stays within one pixel column in this row, so its mean x alone decides the
            // split between this column and the next.
            if (x1i <= x0i + 1) {
                double xmf = 0.5 * (x0 + x1) - x0f;
                row[x0i] += float(d - d * xmf);
                row[x0i + 1] += float(d * xmf);
            } else {
                // The edge crosses several columns: s is the share of height per column, a0 the
                // area in the first pixel and am the remainder spilling past the last. From x =
                // 0.5 to 2.5 with d = 1, s is 0.5 and the deposits are 0.0625, 0.4375, 0.4375,
                // 0.0625, which sum to 1.
                double s = 1.0 / (x1 - x0);
                double fx0 = x0 - x0f;
                double a0 = 0.5 * s * (1 - fx0) * (1 - fx0);
                double fx1 = x1 - x1i + 1;
                double am = 0.5 * s * fx1 * fx1;
                row[x0i] += float(d * a0);
                if (x1i == x0i + 2) {
                    row[x0i + 1] += float(d * (1 - a0 - am));
                } else {
                    double a1 = s * (1.5 - fx0);
                    row[x0i + 1] += float(d * (a1 - a0));
                    for (int xi = x0i + 2; xi < x1i - 1; ++xi) row[xi] += float(d * s);
                    double a2 = a1 + (x1i - x0i - 3) * s;
                    row[x1i - 1] += float(d * (1 - a2 - am));
                }
                row[x1i] += float(d * am);
            }
            // The unclamped x is carried on, so an edge that leaves the box sideways re-enters at
            // the right place.
            x = xnext;
        }
    }
};

// Mixes in steps of 1/256: from 100 to 200 at a = 0.5, ia is 128 and the result 150. Nearly full
// coverage returns s directly, which avoids rounding loss inside shapes. a must not be negative.
inline Px blend_px(Px d, Px s, float a) {
    if (a >= 0.999f) return s;
    int ia = int(std::lround(a * 256.f));
    int dr = red(d), dg = green(d), db = blue(d);
    int r = dr + (((red(s) - dr) * ia) >> 8);
    int g = dg + (((green(s) - dg) * ia) >> 8);
    int b = db + (((blue(s) - db) * ia) >> 8);
    return (Px(r) << 16) | (Px(g) << 8) | Px(b);
}

// Writes without bounds checks, so the coverage must lie inside img; rasterize ensures this when
// given the same image size. The colour function gets image coordinates, not box coordinates, and
// is skipped where coverage is negligible.
template <class F>
void fill_cov_impl(Image& img, const Coverage& cov, F&& colour, double opacity) {
    for (int y = 0; y < cov.h; ++y) {
        int iy = cov.y0 + y;
        uint32_t* row = img.row(iy);
        const float* cr = cov.a.data() + size_t(y) * size_t(cov.w);
        for (int x = 0; x < cov.w; ++x) {
            float a = cr[x] * float(opacity);
            if (a <= 0.002f) continue;
            int ix = cov.x0 + x;
            row[ix] = blend_px(row[ix], colour(ix, iy), a);
        }
    }
}

}  // namespace

// Works in three steps: clip the path's bounding box to the image, let Acc collect the edges, then
// sum each row into coverage from 0 to 1. The result covers just that box, with x0 and y0 as its
// place in the image.
Coverage rasterize(const Path& p, int img_w, int img_h) {
    Coverage cov;
    double minx = 1e18, miny = 1e18, maxx = -1e18, maxy = -1e18;
    for (const auto& c : p.contours())
        for (const auto& q : c) {
            minx = std::min(minx, q.x);
            miny = std::min(miny, q.y);
            maxx = std::max(maxx, q.x);
            maxy = std::max(maxy, q.y);
        }
    // Without any points the limits keep their start values, and the empty coverage makes later
    // fills do nothing.
    if (minx > maxx) return cov;
    // Everything left of the image still counts for the running sum, so the
    // box starts at column 0 at the latest but may not start left of it.
    int bx0 = std::clamp(int(std::floor(minx)), 0, img_w);
    int by0 = std::clamp(int(std::floor(miny)), 0, img_h);
    int bx1 = std::clamp(int(std::ceil(maxx)) + 1, 0, img_w);
    int by1 = std::clamp(int(std::ceil(maxy)) + 1, 0, img_h);
    if (bx1 <= bx0 || by1 <= by0) return cov;
    Acc acc{bx1 - bx0, by1 - by0, double(bx0), double(by0), {}};
    acc.a.assign(size_t(acc.w + 2) * size_t(acc.h), 0.f);
    for (const auto& c : p.contours()) {
        if (c.size() < 3) continue;
        // Each contour is normalised by its own winding, so contours add up instead of cancelling.
        // Overlaps form a union whatever the drawing direction, and an inner contour does not cut
        // a hole.
        double sign = signed_area(c) >= 0 ? 1.0 : -1.0;
        for (size_t i = 0, n = c.size(); i < n; ++i) acc.edge(c[i], c[(i + 1) % n], sign);
    }
    cov.x0 = bx0;
    cov.y0 = by0;
    cov.w = acc.w;
    cov.h = acc.h;
    cov.a.resize(size_t(cov.w) * size_t(cov.h));
    const int stride = acc.w + 2;
    for (int y = 0; y < cov.h; ++y) {
        // The sum restarts on each row. Overlapping contours can push it to 2 or more, hence the
        // cap at 1.
        float s = 0;
        const float* src = acc.a.data() + size_t(y) * size_t(stride);
        float* dst = cov.a.data() + size_t(y) * size_t(cov.w);
        for (int x = 0; x < cov.w; ++x) {
            s += src[x];
            dst[x] = std::min(1.f, std::fabs(s));
        }
    }
    return cov;
}

// Multiplies coverage over the shared box: columns 10..30 and 20..50 leave 20..30, and two
// half-covered pixels give 0.25. Boxes that do not meet give an empty coverage.
Coverage intersect(const Coverage& a, const Coverage& b) {
    Coverage c;
    int x0 = std::max(a.x0, b.x0), y0 = std::max(a.y0, b.y0);
    int x1 = std::min(a.x0 + a.w, b.x0 + b.w), y1 = std::min(a.y0 + a.h, b.y0 + b.h);
    if (x1 <= x0 || y1 <= y0) return c;
    c.x0 = x0;
    c.y0 = y0;
    c.w = x1 - x0;
    c.h = y1 - y0;
    c.a.resize(size_t(c.w) * size_t(c.h));
    for (int y = 0; y < c.h; ++y)
        for (int x = 0; x < c.w; ++x) c.a[size_t(y) * size_t(c.w) + size_t(x)] = a.at(x0 + x, y0 + y) * b.at(x0 + x, y0 + y);
    return c;
}

Paint solid(Px c) {
    return [c](int, int) { return c; };
}

namespace {
// Gradients look colours up in a table of 1024 steps over t in [0, 1].
std::shared_ptr<std::vector<Px>> ramp_table(const std::vector<Stop>& stops) {
    // Dividing by 1023 puts t = 0 and t = 1 exactly on the first and last entries. The shared
    // pointer lets a paint keep the table after the function returns, and copies of the paint use
    // the same one.
    auto t = std::make_shared<std::vector<Px>>(1024);
    for (int i = 0; i < 1024; ++i) (*t)[size_t(i)] = ramp(stops, i / 1023.0);
    return t;
}
// Values outside [0, 1] take the nearest end colour, so gradients extend flat beyond their ends.
inline Px lookup(const std::vector<Px>& t, double v) {
    int i = int(std::lround(v * 1023.0));
    return t[size_t(std::clamp(i, 0, 1023))];
}
}  // namespace

Paint linear(Pt a, Pt b, const std::vector<Stop>& stops) {
    double dx = b.x - a.x, dy = b.y - a.y;
    // The floor avoids dividing by zero when a and b coincide; t is then 0 everywhere, which gives
    // the first table entry.
    double l2 = std::max(dx * dx + dy * dy, 1e-9);
    auto table = ramp_table(stops);
    // Projects the pixel's centre onto the line from a to b. For a = (0, 0) and b = (100, 0),
    // pixel x = 24 gives 24.5 * 100 / 10000 = 0.245.
    return [=](int x, int y) { return lookup(*table, ((x + 0.5 - a.x) * dx + (y + 0.5 - a.y) * dy) / l2); };
}

Paint linear(Pt a, Pt b, Px c0, Px c1) { return linear(a, b, {{0, c0}, {1, c1}}); }

// t is the distance from c scaled by each radius, so it reaches 1 on the ellipse and keeps the
// last colour outside. Neither radius may be zero.
Paint radial(Pt c, double rx, double ry, const std::vector<Stop>& stops) {
    auto table = ramp_table(stops);
    return [=](int x, int y) {
        double u = (x + 0.5 - c.x) / rx, v = (y + 0.5 - c.y) / ry;
        return lookup(*table, std::sqrt(u * u + v * v));
    };
}

Paint radial(Pt c, double r, Px c0, Px c1) { return radial(c, r, r, {{0, c0}, {1, c1}}); }

void fill(Image& img, const Coverage& cov, Px c, double opacity) {
    fill_cov_impl(img, cov, [c](int, int) { return c; }, opacity);
}

void fill(Image& img, const Coverage& cov, const Paint& paint, double opacity) {
    fill_cov_impl(img, cov, paint, opacity);
}

void fill(Image& img, const Path& p, Px c, double opacity) { fill(img, rasterize(p, img.w, img.h), c, opacity); }

void fill(Image& img, const Path& p, const Paint& paint, double opacity) {
    fill(img, rasterize(p, img.w, img.h), paint, opacity);
}

// The clip is a soft mask: its edge coverage multiplies that of p, so clipped borders stay smooth.
void fill_in(Image& img, const Path& p, const Path& clip, Px c, double opacity) {
    fill(img, intersect(rasterize(p, img.w, img.h), rasterize(clip, img.w, img.h)), c, opacity);
}

void fill_in(Image& img, const Path& p, const Path& clip, const Paint& paint, double opacity) {
    fill(img, intersect(rasterize(p, img.w, img.h), rasterize(clip, img.w, img.h)), paint, opacity);
}

void blend(Image& img, int x, int y, Px c, double a) {
    if (x < 0 || y < 0 || x >= img.w || y >= img.h || a <= 0) return;
    img.at(x, y) = blend_px(img.at(x, y), c, float(std::min(a, 1.0)));
}

void vgradient(Image& img, int x, int y, int w, int h, const std::vector<Stop>& stops) {
    int x0 = std::max(0, x), x1 = std::min(img.w, x + w);
    for (int yy = std::max(0, y); yy < std::min(img.h, y + h); ++yy) {
        // t counts from the unclipped y, so a gradient starting above the image keeps its slope.
        // Dividing by h - 1 gives the last row exactly 1, and a single row uses 0.
        Px c = ramp(stops, h > 1 ? double(yy - y) / (h - 1) : 0.0);
        std::fill(img.row(yy) + x0, img.row(yy) + x1, c);
    }
}

// Adds light instead of mixing, so it only brightens for a positive strength, and channels stop at
// 255. The falloff is (1 - distance / r) squared: with red 200, strength 0.5 and half the radius,
// 100 * 0.25 adds 25. r must be above zero.
void glow(Image& img, double cx, double cy, double r, Px c, double strength) {
    int x0 = std::max(0, int(cx - r)), x1 = std::min(img.w, int(cx + r) + 1);
    int y0 = std::max(0, int(cy - r)), y1 = std::min(img.h, int(cy + r) + 1);
    const float inv = float(1.0 / r), cr = float(red(c) * strength), cg = float(green(c) * strength),
                cb = float(blue(c) * strength);
    for (int y = y0; y < y1; ++y) {
        float dy = (float(y) + 0.5f - float(cy)) * inv;
        uint32_t* row = img.row(y);
        for (int x = x0; x < x1; ++x) {
            float dx = (float(x) + 0.5f - float(cx)) * inv;
            float d2 = dx * dx + dy * dy;
            if (d2 >= 1.f) continue;
            float k = 1.f - std::sqrt(d2);
            k *= k;
            Px p = row[x];
            int r2 = std::min(255, red(p) + int(cr * k)), g2 = std::min(255, green(p) + int(cg * k)),
                b2 = std::min(255, blue(p) + int(cb * k));
            row[x] = (Px(r2) << 16) | (Px(g2) << 8) | Px(b2);
        }
    }
}

void grain(Image& img, int x, int y, int w, int h, int amount, uint32_t seed) {
    for (int yy = std::max(0, y); yy < std::min(img.h, y + h); ++yy)
        for (int xx = std::max(0, x); xx < std::min(img.w, x + w); ++xx) {
            // Amount 2 gives the offsets -2 to 2. One offset serves all three channels, so the
            // grain shifts brightness rather than hue.
            int d = int(hash2(xx, yy, seed) % uint32_t(2 * amount + 1)) - amount;
            Px& p = img.at(xx, yy);
            p = rgb(red(p) + d, green(p) + d, blue(p) + d);
        }
}

// Box blur over rows, then columns, which together average a square of side 2r + 1. Repeated
// passes bring the result closer to a Gaussian.
void blur(Image& img, int r, int passes) {
    if (r <= 0) return;
    std::vector<int> buf;
    auto pass1d = [&](auto get, auto set, int n) {
        // The line is copied first because set overwrites pixels that later windows still have to
        // subtract.
        buf.resize(size_t(n) * 3);
        for (int i = 0; i < n; ++i) {
            Px p = get(i);
            buf[size_t(i) * 3] = red(p);
            buf[size_t(i) * 3 + 1] = green(p);
            buf[size_t(i) * 3 + 2] = blue(p);
        }
        int sr = 0, sg = 0, sb = 0;
        // Positions past either end repeat the border pixel, so edges do not darken.
        auto at = [&](int i, int ch) { return buf[size_t(std::clamp(i, 0, n - 1)) * 3 + size_t(ch)]; };
        for (int i = -r; i <= r; ++i) sr += at(i, 0), sg += at(i, 1), sb += at(i, 2);
        int win = 2 * r + 1;
        for (int i = 0; i < n; ++i) {
            set(i, rgb(sr / win, sg / win, sb / win));
            // Slides the window by one pixel, so the cost per pixel does not grow with r. With r =
            // 1, moving on from pixel 5 adds pixel 7 and drops pixel 4.
            sr += at(i + r + 1, 0) - at(i - r, 0);
            sg += at(i + r + 1, 1) - at(i - r, 1);
            sb += at(i + r + 1, 2) - at(i - r, 2);
        }
    };
    for (int p = 0; p < passes; ++p) {
        for (int y = 0; y < img.h; ++y)
            pass1d([&](int i) { return img.at(i, y); }, [&](int i, Px c) { img.at(i, y) = c; }, img.w);
        for (int x = 0; x < img.w; ++x)
            pass1d([&](int i) { return img.at(x, i); }, [&](int i, Px c) { img.at(x, i) = c; }, img.h);
    }
}

void tint(Image& img, Px c, double t) {
    for (auto& p : img.px) {
        // Multiplying by the tint leaves a pixel unchanged for white and otherwise can only darken
        // it: 200 under a channel of 128 becomes 100.
        Px m = rgb(red(p) * red(c) / 255, green(p) * green(c) / 255, blue(p) * blue(c) / 255);
        p = mix(p, m, t);
    }
}

// ---- layers -----------------------------------------------------------------

Layer::Layer(int w, int h, Px base) : img(w, h, base), alpha(size_t(w) * size_t(h), 0.f) {}

void Layer::fill(const Path& p, Px c, double opacity) { fill(p, solid(c), opacity); }

// Paints the colour and also extends the layer's alpha, which cut later uses to decide what
// belongs to the figure.
void Layer::fill(const Path& p, const Paint& paint, double opacity) {
    Coverage cov = rasterize(p, img.w, img.h);
    art::fill(img, cov, paint, opacity);
    for (int y = 0; y < cov.h; ++y)
        for (int x = 0; x < cov.w; ++x) {
            float a = cov.a[size_t(y) * size_t(cov.w) + size_t(x)] * float(opacity);
            float& d = alpha[size_t(cov.y0 + y) * size_t(img.w) + size_t(cov.x0 + x)];
            // Combines as stacked translucent sheets: 0.5 over 0.5 gives 0.75, and the value never
            // passes 1.
            d = a + d * (1 - a);
        }
}

void Layer::paint(const Path& p, Px c, double opacity) { paint(p, solid(c), opacity); }

// Leaves alpha alone, so this adds detail without widening the figure; colour that falls outside
// it is dropped by cut unless the outline reaches it.
void Layer::paint(const Path& p, const Paint& pt, double opacity) { art::fill(img, p, pt, opacity); }

void Layer::paint_in(const Path& p, const Path& clip, Px c, double opacity) { paint_in(p, clip, solid(c), opacity); }

void Layer::paint_in(const Path& p, const Path& clip, const Paint& pt, double opacity) {
    art::fill_in(img, p, clip, pt, opacity);
}

// Makes a hard-edged figure from the layer: pixels with alpha of at least 0.5 count as inside,
// then the shape grows by `outline` pixels. Outline pixels take whatever colour the layer image
// has there, so the base colour shows where nothing was painted.
Cutout cut(const Layer& l, int outline) {
    const int w = l.img.w, h = l.img.h;
    std::vector<uint8_t> in(size_t(w) * size_t(h), 0);
    for (size_t i = 0; i < in.size(); ++i) in[i] = l.alpha[i] >= 0.5f;
    for (int k = 0; k < outline; ++k) {
        // Growth goes into a copy; writing into `in` would let new pixels spread further within
        // the same round. Just the four direct neighbours count, so a single pixel grows into a
        // diamond.
        std::vector<uint8_t> grown = in;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                if (in[size_t(y) * size_t(w) + size_t(x)]) continue;
                bool n = (x > 0 && in[size_t(y) * size_t(w) + size_t(x - 1)]) ||
                         (x + 1 < w && in[size_t(y) * size_t(w) + size_t(x + 1)]) ||
                         (y > 0 && in[size_t(y - 1) * size_t(w) + size_t(x)]) ||
                         (y + 1 < h && in[size_t(y + 1) * size_t(w) + size_t(x)]);
                if (n) grown[size_t(y) * size_t(w) + size_t(x)] = 1;
            }
        in.swap(grown);
    }
    // Both images start as pure background: black in the picture, white in the mask. Figure pixels
    // then get their colour in one and 0 in the other.
    Cutout c{Image(w, h, 0), Image(w, h, 0xFFFFFF)};
    for (size_t i = 0; i < in.size(); ++i) {
        if (!in[i]) continue;
        Px p = l.img.px[i];
        if (p == 0) p = 0x010101;  // black would read as "no figure"
        c.pic.px[i] = p;
        c.mask.px[i] = 0;
    }
    return c;
}

// Rebuilds a mask from the picture alone, taking exact black as background. This matches the
// output of cut, which lifts black figure pixels to 0x010101.
Image mask_of(const Image& pic) {
    Image m(pic.w, pic.h, 0xFFFFFF);
    for (size_t i = 0; i < pic.px.size(); ++i)
        if (pic.px[i] != 0) m.px[i] = 0;
    return m;
}

}  // namespace art
