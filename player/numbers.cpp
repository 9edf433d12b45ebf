#include "player/numbers.h"

#include <cmath>
#include <string>

#include "rt/error.h"

namespace player {

namespace {

// Full-width forms of the ASCII characters read as their ASCII selves, as
// the classic conversions narrow the text before reading it.
char32_t narrow(char32_t c) {
    if (c >= 0xFF01 && c <= 0xFF5E) return c - 0xFF01 + 0x21;
    return c;
}

bool is_digit(char32_t c) { return c >= U'0' && c <= U'9'; }
bool is_exponent(char32_t c) { return c == U'E' || c == U'e' || c == U'D' || c == U'd'; }

// Reads a decimal number in the form  [sign] digits [. digits] [exp [sign] digits]
// from the characters that `next` hands out (0 at the end); `peek` looks at
// the next one without taking it. Returns false when no digit came.
template <class Peek, class Take>
bool read_decimal(Peek peek, Take take, double& out) {
    std::string text;
    char32_t c = narrow(peek(0));
    if (c == U'+' || c == U'-') {
        text += char(c);
        take();
    }
    bool digits = false;
    while (is_digit(c = narrow(peek(0)))) {
        text += char(c);
        take();
        digits = true;
    }
    if (narrow(peek(0)) == U'.') {
        take();
        text += '.';
        while (is_digit(c = narrow(peek(0)))) {
            text += char(c);
            take();
            digits = true;
        }
    }
    if (!digits) return false;
    if (is_exponent(narrow(peek(0)))) {
        // Only an exponent with digits belongs to the number.
        size_t k = 1;
        char32_t s = narrow(peek(k));
        if (s == U'+' || s == U'-') ++k;
        if (is_digit(narrow(peek(k)))) {
            take();
            text += 'e';
            if (s == U'+' || s == U'-') {
                text += char(s);
                take();
            }
            while (is_digit(c = narrow(peek(0)))) {
                text += char(c);
                take();
            }
        }
    }
    out = std::strtod(text.c_str(), nullptr);
    return true;
}

// The failing text is quoted by its head only: a line of a megabyte would
// make a message no box can show in time.
constexpr size_t kQuotedChars = 32;

std::string quoted_head(std::u32string_view s) {
    std::string q = "\"" + rt::to_utf8(rt::ustring(s.substr(0, kQuotedChars))) + "\"";
    if (s.size() > kQuotedChars) q += "... (" + std::to_string(s.size()) + " characters)";
    return q;
}

std::string place(std::string_view what, const std::string& detail) {
    return what.empty() ? detail : std::string(what) + ": " + detail;
}

}  // namespace

double text_to_number(std::u32string_view s, std::string_view what) {
    size_t b = 0, e = s.size();
    while (b < e && s[b] == U' ') ++b;
    while (e > b && s[e - 1] == U' ') --e;
    std::u32string_view body = s.substr(b, e - b);
    size_t pos = 0;
    double v = 0;
    auto peek = [&](size_t k) { return pos + k < body.size() ? body[pos + k] : char32_t(0); };
    auto take = [&] { ++pos; };
    if (!read_decimal(peek, take, v) || pos != body.size())
        rt::raise(rt::ERR_TYPE_MISMATCH, place(what, "not a number: " + quoted_head(s)));
    return v;
}

uint8_t to_byte(double v, std::string_view what) {
    const double r = std::nearbyint(v);  // the default rounding: halves to even
    if (!(r >= 0 && r <= 255)) rt::raise(rt::ERR_OVERFLOW, place(what, "value out of 0..255"));
    return uint8_t(r);
}

int16_t to_int16(double v) {
    const double r = std::nearbyint(v);
    if (!(r >= -32768 && r <= 32767)) rt::raise(rt::ERR_OVERFLOW, "value out of -32768..32767");
    return int16_t(r);
}

uint8_t two_digit_argument(const rt::ustring& line) {
    const size_t n = line.size() < 2 ? line.size() : 2;
    return to_byte(text_to_number(std::u32string_view(line).substr(line.size() - n)));
}

uint8_t chapter_number(const rt::ustring& line) {
    // Blanks, tabs and line feeds vanish wherever they stand; the number is
    // whatever decimal prefix the rest begins with.
    std::u32string_view s(line);
    size_t pos = 0;
    auto skip = [](char32_t c) { return c == U' ' || c == U'\t' || c == U'\n'; };
    auto peek = [&](size_t k) {
        size_t i = pos;
        for (;;) {
            while (i < s.size() && skip(s[i])) ++i;
            if (i >= s.size()) return char32_t(0);
            if (k == 0) return s[i];
            --k;
            ++i;
        }
    };
    auto take = [&] {
        while (pos < s.size() && skip(s[pos])) ++pos;
        if (pos < s.size()) ++pos;
    };
    double v = 0;
    if (!read_decimal(peek, take, v)) v = 0;
    return to_byte(v);
}

int16_t coordinate(const rt::ustring& line) { return to_int16(text_to_number(line)); }

uint8_t digit_value(char32_t c) {
    const char32_t one[1] = {c};
    return to_byte(text_to_number(std::u32string_view(one, 1)));
}

}  // namespace player
