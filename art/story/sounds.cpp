// The story's sound effects, synthesised.
#include <cmath>
#include <stdexcept>
#include <string>

#include "art/audio.h"
#include "art/story.h"

namespace art::story {

namespace {

using namespace art::audio;
constexpr int kRate = 22050;
constexpr double kTau = 6.283185307179586;

// A struck bell: a few inharmonic partials, each decaying on its own.
double bell(double t, double f, double tau) {
    static const double ratio[] = {1.0, 2.0, 2.76, 5.4, 8.93};
    static const double amp[] = {1.0, 0.45, 0.35, 0.15, 0.06};
    double v = 0;
    for (int i = 0; i < 5; ++i) v += amp[i] * std::sin(kTau * f * ratio[i] * t) * std::exp(-t * (1 + i * 0.9) / tau);
    return v * std::min(1.0, t / 0.002);
}

Sound finish(Buffer& b, double peak) {
    b.normalize(peak);
    b.fade(0.002, 0.01);
    return Sound{b.rate, std::move(b.s)};
}

// Hover and quit: a light "pip", played to its end, so very short.
Sound s_y() {
    Buffer b(kRate, 0.09);
    Phase ph;
    b.add(0, 0.09, 1, [&](double t) {
        double f = 1320 + 600 * std::min(1.0, t / 0.03);
        return std::sin(kTau * ph.step(f, kRate)) * env_ad(t, 0.003, 0.022);
    });
    return finish(b, 0.55);
}

// An option taken: two bright chime notes.
Sound s_icons() {
    Buffer b(kRate, 0.6);
    b.add(0, 0.6, 1, [](double t) { return bell(t, 1318.5, 0.18); });
    b.add(0.07, 0.53, 0.8, [](double t) { return bell(t, 1975.5, 0.16); });
    return finish(b, 0.6);
}

// Menu click and loading: a soft rising blip.
Sound s_icon() {
    Buffer b(kRate, 0.16);
    Phase ph;
    b.add(0, 0.16, 1, [&](double t) {
        double f = 700 * std::pow(2.0, t / 0.06);
        return (std::sin(kTau * ph.step(f, kRate)) + 0.25 * osc(Wave::Triangle, ph.p * 2)) * env_ad(t, 0.004, 0.04);
    });
    return finish(b, 0.5);
}

// "No saved game": a low two-step buzzer.
Sound s_buu() {
    Buffer b(kRate, 0.6);
    OnePole lp;
    Phase ph;
    b.add(0, 0.6, 1, [&](double t) {
        double f = t < 0.25 ? 233 : 196;
        double gate = (t < 0.22 || (t > 0.27 && t < 0.58)) ? 1.0 : 0.0;
        double x = osc(Wave::Square, ph.step(f, kRate)) * 0.6 + osc(Wave::Saw, ph.p * 1.005) * 0.4;
        return lp.lowpass(x * gate, 1400, kRate);
    });
    return finish(b, 0.5);
}

// An impact: a falling thump with a noisy crack on top.
Sound impact(double dur, double f0, double f1, double crack, uint64_t seed) {
    Buffer b(kRate, dur);
    Phase ph;
    b.add(0, dur, 1, [&](double t) {
        double f = f1 + (f0 - f1) * std::exp(-t / 0.05);
        return std::sin(kTau * ph.step(f, kRate)) * env_ad(t, 0.002, dur / 4);
    });
    Noise n(seed);
    Biquad bp;
    bp.bandpass(2400, 0.7, kRate);
    b.add(0, dur, crack, [&](double t) { return bp.run(n.next()) * env_ad(t, 0.001, 0.035); });
    OnePole lp;
    Noise n2(seed + 1);
    b.add(0, dur, crack * 0.7, [&](double t) { return lp.lowpass(n2.next(), 900, kRate) * env_ad(t, 0.002, dur / 5); });
    return finish(b, 0.8);
}

// Erase, and the story's big hit ("Bang2"): a sharp crash.
Sound s_bang2() { return impact(0.6, 320, 60, 1.4, 21); }

// A snowball lands, or someone stumbles: a soft thump in a puff of snow.
Sound s_bang() {
    const double dur = 0.4;
    Buffer b(kRate, dur);
    Phase ph;
    b.add(0, dur, 1, [&](double t) {
        return std::sin(kTau * ph.step(55 + 90 * std::exp(-t / 0.04), kRate)) * env_ad(t, 0.002, 0.08);
    });
    Noise n(22);
    OnePole lp;
    b.add(0, dur, 0.9, [&](double t) { return lp.lowpass(n.next(), 500 + 2500 * std::exp(-t / 0.03), kRate) * env_ad(t, 0.001, 0.07); });
    return finish(b, 0.8);
}

// A gust of wind: a swell of noise whose pitch swirls up and down.
Sound s_bangl() {
    const double dur = 1.6;
    Buffer b(kRate, dur);
    Noise n(31);
    Biquad bp;
    b.add(0, dur, 1, [&](double t) {
        double gust = std::sin(3.14159265 * t / dur);
        double swirl = 0.5 + 0.5 * std::sin(kTau * 2.1 * t + 1.4 * std::sin(kTau * 0.6 * t));
        bp.bandpass(320 + 1100 * gust * (0.55 + 0.45 * swirl), 1.8, kRate);
        return bp.run(n.next()) * gust * gust * (0.65 + 0.35 * swirl);
    });
    Noise n2(32);
    OnePole lp;
    b.add(0, dur, 0.35, [&](double t) { return lp.lowpass(n2.next(), 160, kRate) * std::sin(3.14159265 * t / dur); });
    return finish(b, 0.8);
}

// Rustling: short bursts of band-passed noise.
Sound s_gasagasa() {
    const double dur = 1.1;
    Buffer b(kRate, dur);
    Rng r(41);
    for (int i = 0; i < 16; ++i) {
        double start = r.range(0, dur - 0.15), len = r.range(0.04, 0.12);
        double f = r.range(1800, 4200), g = r.range(0.4, 1.0);
        Noise n(100 + uint64_t(i));
        Biquad bp;
        bp.bandpass(f, 1.2, kRate);
        b.add(start, len, g, [&, len](double t) { return bp.run(n.next()) * std::sin(3.14159 * t / len); });
    }
    return finish(b, 0.6);
}

// A stove burning: a low, steady roar that flickers, and now and then a tick of the metal.
Sound s_moe() {
    const double dur = 1.5;
    Buffer b(kRate, dur);
    Noise n(51);
    OnePole lp1, lp2;
    b.add(0, dur, 1, [&](double t) {
        double flicker = 0.8 + 0.2 * std::sin(kTau * 3.3 * t) * std::sin(kTau * 1.1 * t + 0.5);
        double x = lp2.lowpass(lp1.lowpass(n.next(), 700, kRate), 500, kRate);
        return x * flicker * env_ahr(t, 0.3, dur, 0.45);
    });
    Rng r(52);
    for (int i = 0; i < 7; ++i) {
        double start = r.range(0.2, dur - 0.3);
        Noise c(200 + uint64_t(i));
        Biquad bp;
        bp.bandpass(r.range(1800, 3000), 2.0, kRate);
        b.add(start, 0.02, r.range(0.4, 0.8), [&](double t) { return bp.run(c.next()) * (1 - t / 0.02); });
    }
    return finish(b, 0.6);
}

// A monster appears: a low growl that bends down.
Sound s_monster() {
    const double dur = 0.95;
    Buffer b(kRate, dur);
    Phase p1, p2;
    OnePole lp;
    Noise n(61);
    b.add(0, dur, 1, [&](double t) {
        double f = 150 - 60 * t / dur + 10 * std::sin(kTau * 7 * t);
        double x = osc(Wave::Saw, p1.step(f, kRate)) + 0.6 * osc(Wave::Square, p2.step(f * 0.503, kRate));
        x += 0.5 * n.next();
        return lp.lowpass(x, 900, kRate) * env_ahr(t, 0.08, dur, 0.4);
    });
    return finish(b, 0.75);
}

// Waves on the shore: a swell of low-passed noise that breaks and hisses away.
Sound waves(double dur, double rise, uint64_t seed) {
    Buffer b(kRate, dur);
    Noise n(seed);
    OnePole lp;
    Biquad hp;
    hp.highpass(80, 0.7, kRate);
    b.add(0, dur, 1, [&](double t) {
        double e = t < rise ? (t / rise) * (t / rise) : std::exp(-(t - rise) / (dur * 0.35));
        double x = hp.run(lp.lowpass(n.next(), 250 + 2600 * e, kRate));
        return x * (0.1 + e);
    });
    b.normalize(0.6);
    b.fade(0.05, 0.3);
    return Sound{b.rate, std::move(b.s)};
}

Sound s_nami() { return waves(3.0, 1.1, 71); }
Sound s_nami1() { return waves(2.0, 0.6, 72); }

// Something small taps on the window glass, twice: "pen, pen".
Sound s_pen() {
    const double dur = 0.36;
    Buffer b(kRate, dur);
    static const double partial[] = {1900, 3050, 4600};
    for (int k = 0; k < 2; ++k) {
        double at = k * 0.17, gain = k ? 0.8 : 1.0;
        b.add(at, 0.15, gain, [](double t) {
            double v = 0;
            for (int i = 0; i < 3; ++i) v += std::sin(kTau * partial[i] * t) * std::exp(-t / (0.018 - i * 0.004)) / (1 + i);
            return v * std::min(1.0, t / 0.0005);
        });
        Noise n(81 + uint64_t(k));
        Biquad hp;
        hp.highpass(2500, 0.7, kRate);
        b.add(at, 0.01, gain * 0.6, [&](double t) { return hp.run(n.next()) * (1 - t / 0.01); });
    }
    return finish(b, 0.6);
}

// A door chime: two bell notes, high then low.
Sound s_pinpon() {
    Buffer b(kRate, 1.4);
    b.add(0, 1.4, 1, [](double t) { return bell(t, 659.3, 0.5); });
    b.add(0.42, 0.98, 1, [](double t) { return bell(t, 523.3, 0.55); });
    return finish(b, 0.6);
}

// A small hand bell: one clear ring with a long tail.
Sound s_tiin() {
    Buffer b(kRate, 1.8);
    b.add(0, 1.8, 1, [](double t) { return bell(t, 1568.0, 0.6) + 0.3 * bell(t, 1571.0, 0.7); });
    return finish(b, 0.55);
}

}  // namespace

Sound sound(std::string_view name) {
    const std::string n(name);
    if (n == "y") return s_y();
    if (n == "icons") return s_icons();
    if (n == "icon") return s_icon();
    if (n == "buu") return s_buu();
    if (n == "bang2") return s_bang2();
    if (n == "bang") return s_bang();
    if (n == "bangl") return s_bangl();
    if (n == "gasagasa") return s_gasagasa();
    if (n == "moe") return s_moe();
    if (n == "monster") return s_monster();
    if (n == "nami") return s_nami();
    if (n == "nami1") return s_nami1();
    if (n == "pen") return s_pen();
    if (n == "pinpon") return s_pinpon();
    if (n == "tiin") return s_tiin();
    throw std::invalid_argument("no such sound: " + n);
}

}  // namespace art::story
