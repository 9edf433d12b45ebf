// Colours, fixed-seed randomness and value noise.
#include <algorithm>
#include <cmath>

#include "art/art.h"

namespace art {

// Values of t outside 0..1 give a or b unchanged. Each channel is rounded to the nearest step,
// halves away from zero, so black and white at 0.5 give 128 per channel.
Px mix(Px a, Px b, double t) {
    t = std::clamp(t, 0.0, 1.0);
    auto ch = [t](int x, int y) { return int(std::lround(x + (y - x) * t)); };
    return rgb(ch(red(a), red(b)), ch(green(a), green(b)), ch(blue(a), blue(b)));
}

Px scale(Px c, double f) {
    return rgb(int(std::lround(red(c) * f)), int(std::lround(green(c) * f)), int(std::lround(blue(c) * f)));
}

// Of two stops sharing one t, the earlier colour holds at exactly that t and the later one just
// above it. An empty list gives black.
Px ramp(const std::vector<Stop>& st, double t) {
    if (st.empty()) return 0;
    if (t <= st.front().t) return st.front().c;
    if (t >= st.back().t) return st.back().c;
    for (size_t i = 1; i < st.size(); ++i)
        if (t <= st[i].t) {
            double span = st[i].t - st[i - 1].t;
            return mix(st[i - 1].c, st[i].c, span > 0 ? (t - st[i - 1].t) / span : 1.0);
        }
    return st.back().c;
}

uint64_t Rng::next() {
    uint64_t z = (s_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

// The top 53 bits fill a double's mantissa exactly, so the result cannot round up to 1.
double Rng::uni() { return double(next() >> 11) * (1.0 / 9007199254740992.0); }

double Rng::range(double lo, double hi) { return lo + (hi - lo) * uni(); }

// Needs hi >= lo. irange(0, 4) takes next() % 5, so both ends can come up.
int Rng::irange(int lo, int hi) { return lo + int(next() % uint64_t(hi - lo + 1)); }

uint32_t hash2(int x, int y, uint32_t seed) {
    uint32_t h = seed * 0x9E3779B1u ^ uint32_t(x) * 0x85EBCA77u ^ uint32_t(y) * 0xC2B2AE3Du;
    h ^= h >> 15;
    h *= 0x2C1B3C6Du;
    h ^= h >> 12;
    h *= 0x297A2D39u;
    h ^= h >> 15;
    return h;
}

double hash01(int x, int y, uint32_t seed) { return (hash2(x, y, seed) >> 8) * (1.0 / 16777216.0); }

// Floor, not truncation, keeps cells continuous below zero: x = -0.25 lies in cell -1 with u =
// 0.75.
double value_noise(double x, double y, uint32_t seed) {
    double fx = std::floor(x), fy = std::floor(y);
    int ix = int(fx), iy = int(fy);
    double u = x - fx, v = y - fy;
    u = u * u * (3 - 2 * u);
    v = v * v * (3 - 2 * v);
    double a = hash01(ix, iy, seed), b = hash01(ix + 1, iy, seed);
    double c = hash01(ix, iy + 1, seed), d = hash01(ix + 1, iy + 1, seed);
    return (a + (b - a) * u) * (1 - v) + (c + (d - c) * u) * v;
}

double fbm(double x, double y, uint32_t seed, int octaves) {
    double sum = 0, amp = 1, norm = 0;
    for (int i = 0; i < octaves; ++i) {
        sum += value_noise(x, y, seed + uint32_t(i) * 7919u) * amp;
        norm += amp;
        amp *= 0.5;
        x *= 2.03;
        y *= 2.03;
    }
    return sum / norm;
}

}  // namespace art
