// Drawing on rt::Image: anti-aliased shapes, gradients, noise and text.
// Pixels are 0x00RRGGBB. Everything here is deterministic: the same calls
// give the same pixels on every run.
#pragma once
#include <cmath>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "rt/image.h"

namespace art {

using rt::Image;
using Px = uint32_t;

// ---- colours ----------------------------------------------------------------

constexpr Px rgb(int r, int g, int b) {
    auto c = [](int v) { return Px(v < 0 ? 0 : v > 255 ? 255 : v); };
    return (c(r) << 16) | (c(g) << 8) | c(b);
}
constexpr int red(Px c) { return int((c >> 16) & 0xFF); }
constexpr int green(Px c) { return int((c >> 8) & 0xFF); }
constexpr int blue(Px c) { return int(c & 0xFF); }

// a at t = 0, b at t = 1.
Px mix(Px a, Px b, double t);
// Multiplies every channel (f > 1 brightens, clamped).
Px scale(Px c, double f);

struct Stop {
    double t;
    Px c;
};
// Colour at t along stops sorted by t (clamped at both ends).
Px ramp(const std::vector<Stop>& stops, double t);

// ---- randomness and noise ---------------------------------------------------

// Small fixed-seed generator (splitmix64); never std:: distributions, whose
// results differ between libraries.
class Rng {
public:
    explicit Rng(uint64_t seed) : s_(seed) {}
    uint64_t next();
    double uni();                          // [0, 1)
    double range(double lo, double hi);    // [lo, hi)
    int irange(int lo, int hi);            // [lo, hi]
    bool chance(double p) { return uni() < p; }

private:
    uint64_t s_;
};

uint32_t hash2(int x, int y, uint32_t seed);
double hash01(int x, int y, uint32_t seed);  // [0, 1)
// Smooth value noise in [0, 1], one unit per lattice cell.
double value_noise(double x, double y, uint32_t seed);
// Sum of octaves of value noise, normalised to [0, 1].
double fbm(double x, double y, uint32_t seed, int octaves = 4);

// ---- geometry ---------------------------------------------------------------

struct Pt {
    double x = 0, y = 0;
};

// Signed area of a closed contour: positive for clockwise on a y-down image.
double signed_area(const std::vector<Pt>& c);

inline Pt operator+(Pt a, Pt b) { return {a.x + b.x, a.y + b.y}; }
inline Pt operator-(Pt a, Pt b) { return {a.x - b.x, a.y - b.y}; }
inline Pt operator*(Pt a, double k) { return {a.x * k, a.y * k}; }
inline Pt lerp(Pt a, Pt b, double t) { return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t}; }

// Points of a cubic or quadratic bezier, including both end points.
std::vector<Pt> bezier(Pt p0, Pt p1, Pt p2, Pt p3, int steps = 16);
std::vector<Pt> bezier(Pt p0, Pt p1, Pt p2, int steps = 12);
// A smooth curve through the points (Catmull-Rom), for outlines of hair and cloth.
std::vector<Pt> spline(const std::vector<Pt>& pts, bool closed, int steps = 8);

// A shape: one or more closed contours, filled by the non-zero rule with
// coverage clamped at 1, so overlapping parts of one orientation simply join.
class Path {
public:
    Path() = default;
    Path& move(double x, double y);
    Path& line(double x, double y);
    Path& quad(double cx, double cy, double x, double y);
    Path& cubic(double c1x, double c1y, double c2x, double c2y, double x, double y);
    Path& close();
    // Appends a closed contour from points.
    Path& poly(const std::vector<Pt>& pts);
    Path& add(const Path& other);

    // Moves, scales (about the origin) and rotates (radians, about (cx, cy)).
    Path translated(double dx, double dy) const;
    Path scaled(double sx, double sy, double cx = 0, double cy = 0) const;
    Path rotated(double angle, double cx, double cy) const;

    const std::vector<std::vector<Pt>>& contours() const { return cs_; }
    bool empty() const { return cs_.empty(); }

private:
    std::vector<std::vector<Pt>> cs_;
};

Path rect(double x, double y, double w, double h);
Path round_rect(double x, double y, double w, double h, double r);
Path ellipse(double cx, double cy, double rx, double ry);
Path circle(double cx, double cy, double r);
// Ellipse turned by `angle` radians about its centre.
Path ellipse_rot(double cx, double cy, double rx, double ry, double angle);
Path polygon(const std::vector<Pt>& pts);
// Regular star with n points.
Path star(double cx, double cy, double r_out, double r_in, int n, double angle = 0);
Path heart(double cx, double cy, double size);
// Thick polyline: each piece a quad, round joints and caps.
Path stroke(const std::vector<Pt>& pts, double width, bool closed = false);
// Thick line whose width changes linearly from w0 to w1 (brush strokes, hair strands).
Path taper(const std::vector<Pt>& pts, double w0, double w1);
Path line_path(Pt a, Pt b, double width);

// ---- filling ----------------------------------------------------------------

// Coverage of a path, 0..1 per pixel, over a bounding box clipped to the image.
struct Coverage {
    int x0 = 0, y0 = 0, w = 0, h = 0;
    std::vector<float> a;
    float at(int x, int y) const {
        x -= x0;
        y -= y0;
        if (x < 0 || y < 0 || x >= w || y >= h) return 0.f;
        return a[size_t(y) * size_t(w) + size_t(x)];
    }
};
Coverage rasterize(const Path& p, int img_w, int img_h);
// Pixel-wise product: the part of a that lies inside b.
Coverage intersect(const Coverage& a, const Coverage& b);

using Paint = std::function<Px(int x, int y)>;
Paint solid(Px c);
// Colour ramp along the line from a to b.
Paint linear(Pt a, Pt b, const std::vector<Stop>& stops);
Paint linear(Pt a, Pt b, Px c0, Px c1);
// Colour ramp by distance from the centre, elliptical with radii rx, ry.
Paint radial(Pt c, double rx, double ry, const std::vector<Stop>& stops);
Paint radial(Pt c, double r, Px c0, Px c1);

void fill(Image& img, const Path& p, Px c, double opacity = 1.0);
void fill(Image& img, const Path& p, const Paint& paint, double opacity = 1.0);
void fill(Image& img, const Coverage& cov, Px c, double opacity = 1.0);
void fill(Image& img, const Coverage& cov, const Paint& paint, double opacity = 1.0);
// Fills p only where it lies inside clip.
void fill_in(Image& img, const Path& p, const Path& clip, Px c, double opacity = 1.0);
void fill_in(Image& img, const Path& p, const Path& clip, const Paint& paint, double opacity = 1.0);

// Blends c over one pixel (clipped).
void blend(Image& img, int x, int y, Px c, double a);
// Vertical gradient over a rectangle (clipped).
void vgradient(Image& img, int x, int y, int w, int h, const std::vector<Stop>& stops);
// Soft round light added on top: colour added with a smooth fall-off to radius r.
void glow(Image& img, double cx, double cy, double r, Px c, double strength = 1.0);
// Grain: every pixel of the rectangle moved by up to +-amount (fixed seed).
void grain(Image& img, int x, int y, int w, int h, int amount, uint32_t seed);
// Separable box blur, radius r, repeated `passes` times (3 passes ~ gaussian).
void blur(Image& img, int r, int passes = 2);
// Multiplies the rectangle by a colour (tints) with strength t.
void tint(Image& img, Px c, double t);

// ---- figures with a transparent surround ------------------------------------

// A picture under construction whose shapes also build up its opacity, so
// that a figure can be cut out into a picture on black and a mask.
struct Layer {
    Layer(int w, int h, Px base = 0);
    Image img;
    std::vector<float> alpha;
    int w() const { return img.w; }
    int h() const { return img.h; }
    // Shapes that add to the figure.
    void fill(const Path& p, Px c, double opacity = 1.0);
    void fill(const Path& p, const Paint& paint, double opacity = 1.0);
    // Paint on what is there without widening the figure (shading, details).
    void paint(const Path& p, Px c, double opacity = 1.0);
    void paint(const Path& p, const Paint& paint, double opacity = 1.0);
    // Paint only inside clip, without widening the figure.
    void paint_in(const Path& p, const Path& clip, Px c, double opacity = 1.0);
    void paint_in(const Path& p, const Path& clip, const Paint& paint, double opacity = 1.0);
    float a(int x, int y) const { return alpha[size_t(y) * size_t(img.w) + size_t(x)]; }
};

struct Cutout {
    Image pic;   // figure on black, no figure pixel black
    Image mask;  // black where the figure is, white elsewhere
};
// Pixels with opacity >= 0.5 belong to the figure; `outline` widens the
// figure by that many pixels of the layer's base colour (a drawn contour).
Cutout cut(const Layer& l, int outline = 0);
// A mask for a picture on black: black wherever the picture is not black.
Image mask_of(const Image& pic);

// ---- text -------------------------------------------------------------------

struct TextOpts {
    double pt = 12;
    bool bold = false;
    Px color = 0xFFFFFF;
    int outline = 0;        // pixels of outline around the letters
    Px outline_color = 0;
    int shadow = 0;         // offset of a drop shadow, 0 for none
    Px shadow_color = 0;
};
// Text with its top-left at (x, y).
void text(Image& img, int x, int y, std::string_view utf8, const TextOpts& o);
// Text centred horizontally on cx.
void text_centered(Image& img, int cx, int y, std::string_view utf8, const TextOpts& o);
int text_width(std::string_view utf8, double pt, bool bold = false);

}  // namespace art
