// Text: UTF-8, code page 932 through iconv, and drawing, measuring and
// wrapping over the platform's text service. One lock guards iconv, which
// may not be used from two threads at once.
#include <iconv.h>

#include <algorithm>
#include <atomic>
#include <bit>
#include <mutex>

#include "rt/text.h"

namespace rt {

// ---- UTF-8 ----

namespace {

constexpr char32_t kReplacement = 0xFFFD;

void append_utf8(std::string& out, char32_t c) {
    if ((c >= 0xD800 && c <= 0xDFFF) || c > 0x10FFFF) c = kReplacement;
    if (c < 0x80) {
        out += char(c);
    } else if (c < 0x800) {
        out += char(0xC0 | (c >> 6));
        out += char(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += char(0xE0 | (c >> 12));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    } else {
        out += char(0xF0 | (c >> 18));
        out += char(0x80 | ((c >> 12) & 0x3F));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    }
}

}  // namespace

std::string to_utf8(std::u32string_view s) {
    std::string out;
    out.reserve(s.size());
    for (char32_t c : s) append_utf8(out, c);
    return out;
}

// Ill-formed input: each maximal part of a sequence that could have begun a
// valid one becomes one U+FFFD.
ustring from_utf8(std::string_view s) {
    ustring out;
    out.reserve(s.size());
    const size_t n = s.size();
    size_t i = 0;
    while (i < n) {
        const uint8_t b0 = uint8_t(s[i]);
        if (b0 < 0x80) {
            out += char32_t(b0);
            ++i;
            continue;
        }
        int len;
        uint8_t lo = 0x80, hi = 0xBF;  // range of the second byte
        char32_t c;
        if (b0 >= 0xC2 && b0 <= 0xDF) {
            len = 2;
            c = b0 & 0x1F;
        } else if (b0 >= 0xE0 && b0 <= 0xEF) {
            len = 3;
            c = b0 & 0x0F;
            if (b0 == 0xE0) lo = 0xA0;
            if (b0 == 0xED) hi = 0x9F;
        } else if (b0 >= 0xF0 && b0 <= 0xF4) {
            len = 4;
            c = b0 & 0x07;
            if (b0 == 0xF0) lo = 0x90;
            if (b0 == 0xF4) hi = 0x8F;
        } else {
            out += kReplacement;
            ++i;
            continue;
        }
        int k = 1;
        for (; k < len && i + k < n; ++k) {
            const uint8_t b = uint8_t(s[i + k]);
            if (b < (k == 1 ? lo : 0x80) || b > (k == 1 ? hi : 0xBF)) break;
            c = (c << 6) | (b & 0x3F);
        }
        if (k == len) {
            out += c;
        } else {
            out += kReplacement;
        }
        i += size_t(k);
    }
    return out;
}

// ---- Code page 932 ----

namespace {

std::mutex g_iconv_mu;

const char* utf32_native() { return std::endian::native == std::endian::little ? "UTF-32LE" : "UTF-32BE"; }

// One converter per direction, opened on first use; (iconv_t)-1 if the
// system lacks the tables.
iconv_t converter(bool decode) {
    static iconv_t dec = iconv_open(utf32_native(), "CP932");
    static iconv_t enc = iconv_open("CP932", utf32_native());
    return decode ? dec : enc;
}

bool ok(iconv_t cd) { return cd != iconv_t(-1); }

}  // namespace

std::optional<ustring> cp932_decode(std::string_view bytes, size_t* bad_offset) {
    std::lock_guard lock(g_iconv_mu);
    iconv_t cd = converter(true);
    if (!ok(cd)) {
        if (bad_offset) *bad_offset = 0;
        return std::nullopt;
    }
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    // Every byte gives at most one character.
    ustring out(bytes.size(), U'\0');
    char* in = const_cast<char*>(bytes.data());
    size_t in_left = bytes.size();
    char* o = reinterpret_cast<char*>(out.data());
    size_t o_left = out.size() * sizeof(char32_t);
    if (iconv(cd, &in, &in_left, &o, &o_left) == size_t(-1)) {
        if (bad_offset) *bad_offset = size_t(in - bytes.data());
        return std::nullopt;
    }
    out.resize(out.size() - o_left / sizeof(char32_t));
    return out;
}

std::optional<std::string> cp932_encode(std::u32string_view s) {
    std::lock_guard lock(g_iconv_mu);
    iconv_t cd = converter(false);
    if (!ok(cd)) return std::nullopt;
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    // Every character gives at most two bytes.
    std::string out(s.size() * 2, '\0');
    char* in = reinterpret_cast<char*>(const_cast<char32_t*>(s.data()));
    size_t in_left = s.size() * sizeof(char32_t);
    char* o = out.data();
    size_t o_left = out.size();
    if (iconv(cd, &in, &in_left, &o, &o_left) == size_t(-1)) return std::nullopt;
    out.resize(out.size() - o_left);
    return out;
}

// ---- Fonts ----

namespace {

class NoFace : public TextService {
public:
    std::string face_path() override { return {}; }
    bool covers(std::u32string_view chars) override { return chars.empty(); }
    int line_height(const TextStyle&) override { return 0; }
    TextExtent measure(const std::string&, const TextStyle&) override { return {}; }
    size_t fit(const std::string& utf8, const TextStyle&, int) override { return from_utf8(utf8).size(); }
    GlyphMask render(const std::string&, const TextStyle&) override { return {}; }
};

std::atomic<TextService*> g_service{nullptr};

// Well-formed UTF-8 for the service, bad bytes replaced as from_utf8 does.
std::string clean(std::string_view s) { return to_utf8(from_utf8(s)); }

}  // namespace

TextService& text_service() {
    static NoFace none;
    TextService* s = g_service.load();
    return s ? *s : none;
}

void install_text_service(TextService& s) { g_service.store(&s); }

std::string face_problem(TextService& s) {
    const std::string path = s.face_path();
    if (path.empty()) return "no Japanese font: fontconfig offers no font at all; install the package fonts-ipafont-gothic";
    if (!s.covers(kJapaneseSample))
        return "no Japanese font: the best font fontconfig offers, " + path +
               ", has no kana or kanji; install the package fonts-ipafont-gothic";
    return {};
}

std::string default_face_path() { return text_service().face_path(); }

TextExtent measure_text(std::string_view utf8, const TextStyle& st) { return text_service().measure(clean(utf8), st); }

int line_height(const TextStyle& st) { return text_service().line_height(st); }

// The clip rect is left out by its default size (-1, -1); any other
// negative size clips everything away.
void draw_text(Image& dst, int x, int y, std::string_view utf8, const TextStyle& st, uint32_t pixel, int clip_x,
               int clip_y, int clip_w, int clip_h) {
    if (dst.empty() || utf8.empty() || dst.px.size() < size_t(dst.w) * size_t(dst.h)) return;
    const std::string s = clean(utf8);
    if (s.empty() || s[0] == '\0') return;

    int64_t x0 = 0, y0 = 0, x1 = dst.w, y1 = dst.h;
    if (clip_w != -1 || clip_h != -1) {
        if (clip_w < 0 || clip_h < 0) return;
        x0 = std::max<int64_t>(x0, clip_x);
        y0 = std::max<int64_t>(y0, clip_y);
        x1 = std::min<int64_t>(x1, int64_t(clip_x) + clip_w);
        y1 = std::min<int64_t>(y1, int64_t(clip_y) + clip_h);
    }
    if (x0 >= x1 || y0 >= y1) return;
    // Nothing of a line that starts right of or below the clip can show.
    if (x >= x1 || y >= y1) return;

    const GlyphMask m = text_service().render(s, st);
    if (m.w <= 0 || m.h <= 0 || m.a.size() < size_t(m.w) * size_t(m.h)) return;
    // The mask's block in image coordinates, cut to the clip.
    const int64_t bx0 = std::max<int64_t>(x0, x), by0 = std::max<int64_t>(y0, y);
    const int64_t bx1 = std::min<int64_t>(x1, int64_t(x) + m.w);
    const int64_t by1 = std::min<int64_t>(y1, int64_t(y) + m.h);
    const uint32_t fr = (pixel >> 16) & 0xFF, fg = (pixel >> 8) & 0xFF, fb = pixel & 0xFF;
    for (int64_t yy = by0; yy < by1; ++yy) {
        const uint8_t* src = m.a.data() + size_t(yy - y) * size_t(m.w);
        uint32_t* d = dst.row(int(yy));
        for (int64_t xx = bx0; xx < bx1; ++xx) {
            const uint32_t a = src[xx - x];
            if (a == 0) continue;
            uint32_t& p = d[xx];
            if (a == 255) {
                p = pixel & 0xFFFFFF;
                continue;
            }
            const uint32_t na = 255 - a;
            const uint32_t r = (fr * a + ((p >> 16) & 0xFF) * na + 127) / 255;
            const uint32_t g = (fg * a + ((p >> 8) & 0xFF) * na + 127) / 255;
            const uint32_t b = (fb * a + (p & 0xFF) * na + 127) / 255;
            p = r << 16 | g << 8 | b;
        }
    }
}

std::vector<std::string> wrap_text(std::string_view utf8, const TextStyle& st, int width, size_t max_lines) {
    std::vector<std::string> lines;
    if (utf8.empty()) return lines;
    const ustring text = from_utf8(utf8);
    TextService& svc = text_service();

    // Splits one hard line into pieces no wider than `width`, at least one
    // character each. The service is asked about a window of the rest that
    // grows only while all of it fits, so each character is measured a
    // bounded number of times: the time is linear in the line.
    auto add_line = [&](std::u32string_view line) {
        constexpr size_t kFirstWindow = 64;
        size_t window = kFirstWindow;
        while (line.size() > 1 && lines.size() < max_lines) {
            const size_t n = std::min(window, line.size());
            const size_t fits = svc.fit(to_utf8(line.substr(0, n)), st, width);
            if (fits >= n && n < line.size()) {
                window *= 2;
                continue;
            }
            if (fits >= line.size()) break;
            const size_t cut = std::max<size_t>(1, fits);
            lines.push_back(to_utf8(line.substr(0, cut)));
            line.remove_prefix(cut);
            window = 2 * cut + 2;
        }
        if (lines.size() < max_lines) lines.push_back(to_utf8(line));
    };

    const std::u32string_view v(text);
    size_t start = 0;
    for (size_t i = 0; i < v.size() && lines.size() < max_lines; ++i) {
        if (v[i] != U'\r' && v[i] != U'\n') continue;
        add_line(v.substr(start, i - start));
        if (v[i] == U'\r' && i + 1 < v.size() && v[i + 1] == U'\n') ++i;
        start = i + 1;
    }
    if (lines.size() < max_lines) add_line(v.substr(start));
    return lines;
}

}  // namespace rt
