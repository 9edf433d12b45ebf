// Paths: contours of points, curves flattened as they are added.
#include <algorithm>
#include <cmath>

#include "art/art.h"

namespace art {

namespace {

// Builds shapes as lists of point contours, with curves reduced to short straight runs. Path's
// drawing methods extend the last contour or start a new one and return the path for chaining,
// while translated, scaled and rotated leave it alone and return a changed copy. The shape
// functions compute their points and pass them to poly. Direction matters throughout: stroke and
// taper lay overlapping pieces and turn each to a non-negative signed_area.
constexpr double kPi = 3.14159265358979323846;

// About one step per 3 units of length: 30 gives 12 steps, and from 186 upwards the count stays at
// 64.
int steps_for(double len) { return std::clamp(int(len / 3.0) + 2, 3, 64); }

double dist(Pt a, Pt b) { return std::hypot(a.x - b.x, a.y - b.y); }

// Every contour of a stroke in one orientation, so overlapping pieces join.
void orient(std::vector<Pt>& c) {
    if (signed_area(c) < 0) std::reverse(c.begin(), c.end());
}

std::vector<Pt> circle_pts(double cx, double cy, double r) {
    int n = std::clamp(int(r * 1.5) + 8, 8, 96);
    std::vector<Pt> v;
    v.reserve(size_t(n));
    for (int i = 0; i < n; ++i) {
        double t = 2 * kPi * i / n;
        v.push_back({cx + r * std::cos(t), cy + r * std::sin(t)});
    }
    return v;
}

}  // namespace

// Contour area sign: positive for clockwise on a y-down image.
double signed_area(const std::vector<Pt>& c) {
    double s = 0;
    for (size_t i = 0, n = c.size(); i < n; ++i) {
        const Pt& a = c[i];
        const Pt& b = c[(i + 1) % n];
        // Shoelace sum; the modulo above adds the edge from the last point back to the first. The
        // square (0,0), (1,0), (1,1), (0,1) sums to 2, so its area is +1.
        s += a.x * b.y - b.x * a.y;
    }
    return s * 0.5;
}


// Returns steps + 1 points including both ends; steps must be at least 1, as it is the divisor of
// t.
std::vector<Pt> bezier(Pt p0, Pt p1, Pt p2, Pt p3, int steps) {
    std::vector<Pt> v;
    v.reserve(size_t(steps) + 1);
    for (int i = 0; i <= steps; ++i) {
        double t = double(i) / steps, u = 1 - t;
        v.push_back({u * u * u * p0.x + 3 * u * u * t * p1.x + 3 * u * t * t * p2.x + t * t * t * p3.x,
                     u * u * u * p0.y + 3 * u * u * t * p1.y + 3 * u * t * t * p2.y + t * t * t * p3.y});
    }
    return v;
}

std::vector<Pt> bezier(Pt p0, Pt p1, Pt p2, int steps) {
    std::vector<Pt> v;
    v.reserve(size_t(steps) + 1);
    for (int i = 0; i <= steps; ++i) {
        double t = double(i) / steps, u = 1 - t;
        v.push_back({u * u * p0.x + 2 * u * t * p1.x + t * t * p2.x, u * u * p0.y + 2 * u * t * p1.y + t * t * p2.y});
    }
    return v;
}

// Catmull-Rom curve that passes through the given points; fewer than three come back unchanged.
std::vector<Pt> spline(const std::vector<Pt>& pts, bool closed, int steps) {
    std::vector<Pt> out;
    size_t n = pts.size();
    if (n < 3) return pts;
    auto P = [&](long i) -> Pt {
        // The second modulo handles negative indices: with n = 5, -1 wraps to 4.
        if (closed) return pts[size_t((i % long(n) + long(n)) % long(n))];
        // An open curve repeats its end points as the missing outer neighbours.
        return pts[size_t(std::clamp(i, 0L, long(n) - 1))];
    };
    long segs = closed ? long(n) : long(n) - 1;
    for (long i = 0; i < segs; ++i) {
        Pt p0 = P(i - 1), p1 = P(i), p2 = P(i + 1), p3 = P(i + 2);
        // Stops short of t = 1 because the next segment starts on that point. An open curve
        // therefore needs its last point added after the loop, while a closed one leads back to
        // its first.
        for (int s = 0; s < steps; ++s) {
            double t = double(s) / steps, t2 = t * t, t3 = t2 * t;
            out.push_back({0.5 * (2 * p1.x + (-p0.x + p2.x) * t + (2 * p0.x - 5 * p1.x + 4 * p2.x - p3.x) * t2 +
                                  (-p0.x + 3 * p1.x - 3 * p2.x + p3.x) * t3),
                           0.5 * (2 * p1.y + (-p0.y + p2.y) * t + (2 * p0.y - 5 * p1.y + 4 * p2.y - p3.y) * t2 +
                                  (-p0.y + 3 * p1.y - 3 * p2.y + p3.y) * t3)});
        }
    }
    if (!closed) out.push_back(pts.back());
    return out;
}

Path& Path::move(double x, double y) {
    cs_.push_back({{x, y}});
    return *this;
}

Path& Path::line(double x, double y) {
    if (cs_.empty()) return move(x, y);
    cs_.back().push_back({x, y});
    return *this;
}

Path& Path::quad(double cx, double cy, double x, double y) {
    // With no current point the curve starts at its first control point, so that back() below has
    // something to return.
    if (cs_.empty()) move(cx, cy);
    Pt p0 = cs_.back().back();
    // The control polygon is at least as long as the curve, so its length gives a cautious step
    // count.
    auto v = bezier(p0, {cx, cy}, {x, y}, steps_for(dist(p0, {cx, cy}) + dist({cx, cy}, {x, y})));
    // Skips the first point, which the contour already ends with.
    cs_.back().insert(cs_.back().end(), v.begin() + 1, v.end());
    return *this;
}

Path& Path::cubic(double c1x, double c1y, double c2x, double c2y, double x, double y) {
    if (cs_.empty()) move(c1x, c1y);
    Pt p0 = cs_.back().back();
    double len = dist(p0, {c1x, c1y}) + dist({c1x, c1y}, {c2x, c2y}) + dist({c2x, c2y}, {x, y});
    auto v = bezier(p0, {c1x, c1y}, {c2x, c2y}, {x, y}, steps_for(len));
    cs_.back().insert(cs_.back().end(), v.begin() + 1, v.end());
    return *this;
}

Path& Path::close() { return *this; }  // contours are always closed when filled

Path& Path::poly(const std::vector<Pt>& pts) {
    // Fewer than three points enclose no area, so they are dropped silently.
    if (pts.size() >= 3) cs_.push_back(pts);
    return *this;
}

Path& Path::add(const Path& o) {
    cs_.insert(cs_.end(), o.cs_.begin(), o.cs_.end());
    return *this;
}

Path Path::translated(double dx, double dy) const {
    Path p = *this;
    for (auto& c : p.cs_)
        for (auto& q : c) q = {q.x + dx, q.y + dy};
    return p;
}

Path Path::scaled(double sx, double sy, double cx, double cy) const {
    Path p = *this;
    for (auto& c : p.cs_) {
        for (auto& q : c) q = {cx + (q.x - cx) * sx, cy + (q.y - cy) * sy};
        // Mirroring along one axis flips the contour's direction; reversing the points restores
        // it.
        if (sx * sy < 0) std::reverse(c.begin(), c.end());
    }
    return p;
}

Path Path::rotated(double a, double cx, double cy) const {
    Path p = *this;
    double c = std::cos(a), s = std::sin(a);
    for (auto& ct : p.cs_)
        for (auto& q : ct) {
            double x = q.x - cx, y = q.y - cy;
            // With y pointing down, a positive angle turns clockwise: at a quarter turn (1, 0)
            // goes to (0, 1).
            q = {cx + x * c - y * s, cy + x * s + y * c};
        }
    return p;
}

Path rect(double x, double y, double w, double h) {
    return Path().poly({{x, y}, {x + w, y}, {x + w, y + h}, {x, y + h}});
}

Path round_rect(double x, double y, double w, double h, double r) {
    // Capped at half of each side so that opposite corners cannot overlap.
    r = std::min({r, w / 2, h / 2});
    if (r <= 0) return rect(x, y, w, h);
    std::vector<Pt> v;
    int n = std::clamp(int(r) + 3, 4, 24);
    auto arc = [&](double cx, double cy, double a0) {
        for (int i = 0; i <= n; ++i) {
            double t = a0 + (kPi / 2) * i / n;
            v.push_back({cx + r * std::cos(t), cy + r * std::sin(t)});
        }
    };
    // The corners follow clockwise from the top right. Each arc includes both its ends, so the
    // straight sides arise from joining one arc to the next.
    arc(x + w - r, y + r, -kPi / 2);
    arc(x + w - r, y + h - r, 0);
    arc(x + r, y + h - r, kPi / 2);
    arc(x + r, y + r, kPi);
    return Path().poly(v);
}

Path ellipse(double cx, double cy, double rx, double ry) {
    int n = std::clamp(int(std::max(rx, ry) * 1.5) + 8, 8, 128);
    std::vector<Pt> v;
    v.reserve(size_t(n));
    for (int i = 0; i < n; ++i) {
        double t = 2 * kPi * i / n;
        v.push_back({cx + rx * std::cos(t), cy + ry * std::sin(t)});
    }
    return Path().poly(v);
}

Path circle(double cx, double cy, double r) { return ellipse(cx, cy, r, r); }

Path ellipse_rot(double cx, double cy, double rx, double ry, double angle) {
    return ellipse(cx, cy, rx, ry).rotated(angle, cx, cy);
}

Path polygon(const std::vector<Pt>& pts) { return Path().poly(pts); }

Path star(double cx, double cy, double ro, double ri, int n, double angle) {
    std::vector<Pt> v;
    for (int i = 0; i < 2 * n; ++i) {
        double r = (i % 2) ? ri : ro;
        // Outer and inner points alternate, starting with an outer one straight up when angle is
        // 0; n = 5 gives ten points 36 degrees apart.
        double t = angle - kPi / 2 + kPi * i / n;
        v.push_back({cx + r * std::cos(t), cy + r * std::sin(t)});
    }
    return Path().poly(v);
}

Path heart(double cx, double cy, double s) {
    // Parametric heart, about 2s wide, centred on (cx, cy).
    std::vector<Pt> v;
    for (int i = 0; i < 64; ++i) {
        double t = 2 * kPi * i / 64;
        double x = 16 * std::pow(std::sin(t), 3);
        double y = 13 * std::cos(t) - 5 * std::cos(2 * t) - 2 * std::cos(3 * t) - std::cos(4 * t);
        // The raw y runs from -17 to about 12, so adding 2.5 centres it, and the minus sign turns
        // the tip downwards in the picture.
        v.push_back({cx + x * s / 16, cy - (y + 2.5) * s / 16});
    }
    return Path().poly(v);
}

// Lays one rectangle per segment and adds circles at open ends and at sharper turns.
Path stroke(const std::vector<Pt>& pts, double width, bool closed) {
    Path p;
    double r = width / 2;
    size_t n = pts.size();
    if (n == 0) return p;
    if (n == 1) return circle(pts[0].x, pts[0].y, r);
    size_t segs = closed ? n : n - 1;
    for (size_t i = 0; i < segs; ++i) {
        Pt a = pts[i], b = pts[(i + 1) % n];
        double len = dist(a, b);
        // Coinciding points have no direction, and dividing by their distance would spoil the
        // normal.
        if (len < 1e-9) continue;
        Pt nrm{-(b.y - a.y) / len * r, (b.x - a.x) / len * r};
        std::vector<Pt> q{a + nrm, b + nrm, b - nrm, a - nrm};
        orient(q);
        p.poly(q);
    }
    // Round joints only where the direction turns enough to leave a gap.
    for (size_t i = 0; i < n; ++i) {
        bool end = !closed && (i == 0 || i == n - 1);
        if (!end && r >= 1.0) {
            Pt a = pts[(i + n - 1) % n], b = pts[i], c = pts[(i + 1) % n];
            Pt u = b - a, w = c - b;
            double lu = std::hypot(u.x, u.y), lw = std::hypot(w.x, w.y);
            // A cosine above 0.985 is a turn of less than about 10 degrees. Beside a duplicate
            // point the angle is unknown, so the joint is drawn.
            if (lu > 0 && lw > 0 && (u.x * w.x + u.y * w.y) / (lu * lw) > 0.985) continue;
        } else if (!end) {
            continue;
        }
        auto c = circle_pts(pts[i].x, pts[i].y, r);
        orient(c);
        p.poly(c);
    }
    return p;
}

// Makes a single outline whose width goes from w0 to w1, with a round cap where an end is wider
// than 1.5.
Path taper(const std::vector<Pt>& pts, double w0, double w1) {
    Path p;
    size_t n = pts.size();
    if (n < 2) return p;
    std::vector<double> acc(n, 0);
    for (size_t i = 1; i < n; ++i) acc[i] = acc[i - 1] + dist(pts[i - 1], pts[i]);
    double total = std::max(acc.back(), 1e-9);
    std::vector<Pt> left, right;
    for (size_t i = 0; i < n; ++i) {
        // The direction at an inner point comes from both neighbours, at an end from the one it
        // has.
        Pt d = (i + 1 < n ? pts[i + 1] : pts[i]) - (i > 0 ? pts[i - 1] : pts[i]);
        double len = std::hypot(d.x, d.y);
        if (len < 1e-9) d = {1, 0}, len = 1;
        // Width follows distance travelled, not point index: from 8 to 2, halfway along it is 5,
        // so r is 2.5.
        double r = (w0 + (w1 - w0) * acc[i] / total) / 2;
        Pt nrm{-d.y / len * r, d.x / len * r};
        left.push_back(pts[i] + nrm);
        right.push_back(pts[i] - nrm);
    }
    std::vector<Pt> v = left;
    // Down the left side and back up the right, so that the two join into one closed contour.
    v.insert(v.end(), right.rbegin(), right.rend());
    orient(v);
    p.poly(v);
    if (w0 > 1.5) {
        auto c = circle_pts(pts[0].x, pts[0].y, w0 / 2);
        orient(c);
        p.poly(c);
    }
    if (w1 > 1.5) {
        auto c = circle_pts(pts[n - 1].x, pts[n - 1].y, w1 / 2);
        orient(c);
        p.poly(c);
    }
    return p;
}

Path line_path(Pt a, Pt b, double width) { return stroke({a, b}, width); }

}  // namespace art
