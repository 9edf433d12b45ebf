// Wave writer and synthesis helpers.
#include "art/audio.h"

#include <algorithm>
#include <cmath>

namespace art::audio {

namespace {
constexpr double kTau = 6.283185307179586;

// Writes the low byte first whatever the host's byte order, as RIFF needs: 0x01020304 goes out as
// 04 03 02 01.
void put32(std::vector<uint8_t>& o, uint32_t v) {
    for (int i = 0; i < 4; ++i) o.push_back(uint8_t(v >> (8 * i)));
}
void put16(std::vector<uint8_t>& o, uint32_t v) {
    o.push_back(uint8_t(v));
    o.push_back(uint8_t(v >> 8));
}
}  // namespace

std::vector<uint8_t> encode_wav(const std::vector<float>& samples, int rate) {
    const uint32_t data = uint32_t(samples.size() * 2);
    std::vector<uint8_t> o{'R', 'I', 'F', 'F'};
    o.reserve(44 + data);
    // The size field leaves out the 8 bytes of the tag and of the field itself, so it is the
    // 44-byte header less 8 plus the data: two samples give 40.
    put32(o, 36 + data);
    o.insert(o.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
    put32(o, 16);
    put16(o, 1);  // PCM
    put16(o, 1);  // mono
    put32(o, uint32_t(rate));
    // Bytes per second: one channel of two-byte samples, which must agree with the block size of 2
    // and the 16 bits written next.
    put32(o, uint32_t(rate) * 2);
    put16(o, 2);
    put16(o, 16);
    o.insert(o.end(), {'d', 'a', 't', 'a'});
    put32(o, data);
    for (float f : samples) {
        // Clamping comes before the conversion so that loud samples flatten instead of wrapping
        // round; -1 becomes -32767, not -32768.
        int v = int(std::lround(std::clamp(double(f), -1.0, 1.0) * 32767.0));
        put16(o, uint32_t(uint16_t(int16_t(v))));
    }
    return o;
}

double osc(Wave w, double phase) {
    // floor, not truncation, keeps f in one cycle for negative phases too: -0.25 becomes 0.75.
    double f = phase - std::floor(phase);
    switch (w) {
        case Wave::Sine: return std::sin(kTau * f);
        case Wave::Triangle: return f < 0.5 ? 4 * f - 1 : 3 - 4 * f;
        case Wave::Square: return f < 0.5 ? 1 : -1;
        case Wave::Saw: return 2 * f - 1;
    }
    return 0;
}

double env_ad(double t, double attack, double tau) {
    if (t < 0) return 0;
    // An attack of 0 cannot divide by zero here, because t is already known to be at least 0.
    if (t < attack) return t / attack;
    return std::exp(-(t - attack) / tau);
}

double env_ahr(double t, double attack, double dur, double release) {
    if (t < 0 || t > dur) return 0;
    // The attack is tested before the release, so it wins where the two overlap.
    if (t < attack) return t / attack;
    if (t > dur - release) return std::max(0.0, (dur - t) / release);
    return 1;
}

double OnePole::lowpass(double x, double cutoff, int rate) {
    // The step towards x is worked out afresh from the cutoff, so a sweep is smooth as long as y
    // is kept between samples.
    double a = 1 - std::exp(-kTau * cutoff / rate);
    y += a * (x - y);
    return y;
}

// Sets the coefficients and leaves the sample history alone, so a sweep carries on without a jump.
// Dividing by a0 here saves doing it in run().
void Biquad::bandpass(double f, double q, int rate) {
    double w = kTau * f / rate, al = std::sin(w) / (2 * q), c = std::cos(w), a0 = 1 + al;
    b0 = al / a0;
    b1 = 0;
    b2 = -al / a0;
    a1 = -2 * c / a0;
    a2 = (1 - al) / a0;
}

void Biquad::lowpass(double f, double q, int rate) {
    double w = kTau * f / rate, al = std::sin(w) / (2 * q), c = std::cos(w), a0 = 1 + al;
    b0 = (1 - c) / 2 / a0;
    b1 = (1 - c) / a0;
    b2 = b0;
    a1 = -2 * c / a0;
    a2 = (1 - al) / a0;
}

void Biquad::highpass(double f, double q, int rate) {
    double w = kTau * f / rate, al = std::sin(w) / (2 * q), c = std::cos(w), a0 = 1 + al;
    b0 = (1 + c) / 2 / a0;
    b1 = -(1 + c) / a0;
    b2 = b0;
    a1 = -2 * c / a0;
    a2 = (1 - al) / a0;
}

double Biquad::run(double x) {
    double y = b0 * x + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2;
    // The older value must be shifted first, or both slots would hold the newest sample.
    x2 = x1;
    x1 = x;
    y2 = y1;
    y1 = y;
    return y;
}

Buffer::Buffer(int rate, double seconds) : rate(rate), s(size_t(std::max(0.0, seconds) * rate), 0.f) {}

void Buffer::normalize(double peak) {
    float m = 0;
    for (float v : s) m = std::max(m, std::fabs(v));
    // A silent or empty buffer has no peak to divide by and stays as it is.
    if (m <= 0) return;
    float k = float(peak / m);
    for (float& v : s) v *= k;
}

void Buffer::fade(double in_sec, double out_sec) {
    size_t ni = size_t(in_sec * rate), no = size_t(out_sec * rate);
    // The first and last samples become 0. In a buffer shorter than the two fades together, both
    // factors apply where they meet.
    for (size_t i = 0; i < ni && i < s.size(); ++i) s[i] *= float(double(i) / ni);
    for (size_t i = 0; i < no && i < s.size(); ++i) s[s.size() - 1 - i] *= float(double(i) / no);
}

}  // namespace art::audio
