// The number readers of script lines on arbitrary text (UTF-8 input, so
// full-width digits and signs are reachable). Besides "no crash", each
// reader must keep the properties its callers rely on:
//  - only overflow (6) and type mismatch (13) ever come out;
//  - the two-digit argument depends on the last two characters only;
//  - the chapter number ignores blanks, tabs and line feeds anywhere and
//    never reports a type mismatch;
//  - a coordinate ignores ASCII blanks around it, reads full-width forms as
//    their ASCII selves, and reads plain integers exactly;
//  - the flag digit accepts exactly the ten digits in either width.
#include <cstdint>
#include <string>

#include "harness.h"
#include "player/numbers.h"

namespace {

struct Result {
    bool ok = false;
    int value = 0;
    int err = 0;
    bool operator==(const Result&) const = default;
    std::string show() const { return ok ? "value " + std::to_string(value) : "error " + std::to_string(err); }
};

template <class F>
Result read(F&& f) {
    Result r;
    rt::RuntimeError e(0, "");
    if (fuzzh::guarded([&] { r.value = int(f()); }, &e) == fuzzh::Outcome::Normal) {
        r.ok = true;
        return r;
    }
    if (e.number != rt::ERR_OVERFLOW && e.number != rt::ERR_TYPE_MISMATCH)
        fuzzh::finding("number reader raised " + std::to_string(e.number) + ": " + e.message());
    r.err = e.number;
    return r;
}

void same(const Result& a, const Result& b, const char* what, const rt::ustring& s) {
    if (!(a == b)) fuzzh::finding(std::string(what) + ": " + a.show() + " vs " + b.show() + " for \"" + rt::to_utf8(s) + "\"");
}

char32_t narrow(char32_t c) { return c >= 0xFF01 && c <= 0xFF5E ? c - 0xFF01 + 0x21 : c; }

// The value of [+-]digits, when the text is exactly that and small enough to
// be exact; -1000000 otherwise.
long plain_integer(const rt::ustring& s) {
    size_t b = 0, e = s.size();
    while (b < e && s[b] == U' ') ++b;
    while (e > b && s[e - 1] == U' ') --e;
    if (b == e) return -1000000;
    bool neg = false;
    if (s[b] == U'+' || s[b] == U'-') neg = s[b++] == U'-';
    if (b == e || e - b > 9) return -1000000;
    long v = 0;
    for (size_t i = b; i < e; ++i) {
        if (s[i] < U'0' || s[i] > U'9') return -1000000;
        v = v * 10 + long(s[i] - U'0');
    }
    return neg ? -v : v;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const rt::ustring s = rt::from_utf8(std::string_view(reinterpret_cast<const char*>(data), size));

    // Two-digit argument.
    const Result two = read([&] { return player::two_digit_argument(s); });
    const rt::ustring tail = s.substr(s.size() < 2 ? 0 : s.size() - 2);
    same(two, read([&] { return player::two_digit_argument(tail); }), "two-digit argument reads more than its two characters", s);

    // Chapter number.
    const Result chapter = read([&] { return player::chapter_number(s); });
    if (!chapter.ok && chapter.err != rt::ERR_OVERFLOW) fuzzh::finding("chapter number: " + chapter.show());
    rt::ustring squeezed;
    for (char32_t c : s)
        if (c != U' ' && c != U'\t' && c != U'\n') squeezed += c;
    same(chapter, read([&] { return player::chapter_number(squeezed); }), "chapter number depends on blanks", s);

    // Coordinate.
    const Result coord = read([&] { return player::coordinate(s); });
    same(coord, read([&] { return player::coordinate(U"  " + s + U" "); }), "coordinate depends on blanks around", s);
    rt::ustring narrowed;
    for (char32_t c : s) narrowed += narrow(c);
    const Result coord_narrow = read([&] { return player::coordinate(narrowed); });
    same(coord, coord_narrow, "coordinate reads full-width forms differently", s);
    const long plain = plain_integer(narrowed);
    if (plain != -1000000) {
        Result want;
        if (plain >= -32768 && plain <= 32767) {
            want.ok = true;
            want.value = int(plain);
        } else {
            want.err = rt::ERR_OVERFLOW;
        }
        same(coord, want, "coordinate misreads an integer", s);
    }

    // Flag digit: every character of the input in turn.
    for (size_t i = 0; i < s.size() && i < 64; ++i) {
        const char32_t c = s[i];
        const Result d = read([&] { return player::digit_value(c); });
        const char32_t n = narrow(c);
        Result want;
        if (n >= U'0' && n <= U'9') {
            want.ok = true;
            want.value = int(n - U'0');
        } else {
            want.err = rt::ERR_TYPE_MISMATCH;
        }
        same(d, want, "flag digit", rt::ustring(1, c));
    }
    return 0;
}
