// Text: UTF-8, code page 932 through iconv, and drawing with SDL_ttf in the
// face fontconfig picks for Japanese. Fonts are opened lazily and kept for
// the life of the process; one lock guards iconv and FreeType, neither of
// which may be used from two threads at once.
#include <SDL_ttf.h>
#include <fontconfig/fontconfig.h>
#include <iconv.h>

#include <algorithm>
#include <bit>
#include <cerrno>
#include <climits>
#include <cmath>
#include <map>
#include <mutex>
#include <utility>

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

struct Face {
    std::string path;
    int index = 0;
};

const Face& default_face() {
    static const Face face = [] {
        Face f;
        FcPattern* pat = FcNameParse(reinterpret_cast<const FcChar8*>("sans-serif:lang=ja"));
        if (!pat) return f;
        FcConfigSubstitute(nullptr, pat, FcMatchPattern);
        FcDefaultSubstitute(pat);
        FcResult res = FcResultNoMatch;
        FcPattern* match = FcFontMatch(nullptr, pat, &res);
        if (match) {
            FcChar8* file = nullptr;
            if (FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch && file)
                f.path = reinterpret_cast<const char*>(file);
            int idx = 0;
            if (FcPatternGetInteger(match, FC_INDEX, 0, &idx) == FcResultMatch) f.index = idx;
            FcPatternDestroy(match);
        }
        FcPatternDestroy(pat);
        return f;
    }();
    return face;
}

std::mutex g_font_mu;

// Open fonts by (size in eighths of a point, bold). Caller holds g_font_mu.
TTF_Font* font_for(const TextStyle& st) {
    static bool init_failed = false;
    // Never destroyed: the fonts stay open until the process ends.
    static auto& fonts = *new std::map<std::pair<int, bool>, TTF_Font*>;
    const Face& face = default_face();
    if (face.path.empty() || init_failed) return nullptr;
    if (!TTF_WasInit() && TTF_Init() != 0) {
        init_failed = true;
        return nullptr;
    }
    double pt = st.size_pt;
    if (!(pt >= 1)) pt = 1;
    if (pt > 1000) pt = 1000;
    const int eighths = int(std::lround(pt * 8));
    const auto key = std::make_pair(eighths, st.bold);
    auto it = fonts.find(key);
    if (it != fonts.end()) return it->second;
    // Whole points open at 96 dpi; fractions keep the same pixel size by
    // trading point size against resolution (8 x pt at 12 dpi).
    TTF_Font* f = eighths % 8 == 0
                      ? TTF_OpenFontIndexDPI(face.path.c_str(), eighths / 8, face.index, 96, 96)
                      : TTF_OpenFontIndexDPI(face.path.c_str(), eighths, face.index, 12, 12);
    if (f && st.bold) TTF_SetFontStyle(f, TTF_STYLE_BOLD);
    fonts.emplace(key, f);  // a failure is remembered too
    return f;
}

// Well-formed UTF-8 for SDL_ttf, bad bytes replaced as from_utf8 does.
std::string clean(std::string_view s) { return to_utf8(from_utf8(s)); }

TextExtent measure_locked(TTF_Font* f, const std::string& s) {
    if (!f) return {};
    if (s.empty()) return {0, TTF_FontHeight(f)};
    int w = 0, h = 0;
    if (TTF_SizeUTF8(f, s.c_str(), &w, &h) != 0) return {};
    return {w, h};
}

}  // namespace

std::string default_face_path() { return default_face().path; }

TextExtent measure_text(std::string_view utf8, const TextStyle& st) {
    const std::string s = clean(utf8);
    std::lock_guard lock(g_font_mu);
    return measure_locked(font_for(st), s);
}

int line_height(const TextStyle& st) {
    std::lock_guard lock(g_font_mu);
    TTF_Font* f = font_for(st);
    return f ? TTF_FontHeight(f) : 0;
}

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

    std::lock_guard lock(g_font_mu);
    TTF_Font* f = font_for(st);
    if (!f) return;
    SDL_Color white{255, 255, 255, 255};
    SDL_Surface* surf = TTF_RenderUTF8_Blended(f, s.c_str(), white);
    if (!surf) return;
    if (surf->format->BytesPerPixel == 4 && SDL_LockSurface(surf) == 0) {
        const uint32_t amask = surf->format->Amask;
        const int ashift = surf->format->Ashift;
        // The rendered block, in image coordinates, cut to the clip.
        const int64_t bx0 = std::max<int64_t>(x0, x), by0 = std::max<int64_t>(y0, y);
        const int64_t bx1 = std::min<int64_t>(x1, int64_t(x) + surf->w);
        const int64_t by1 = std::min<int64_t>(y1, int64_t(y) + surf->h);
        const uint32_t fr = (pixel >> 16) & 0xFF, fg = (pixel >> 8) & 0xFF, fb = pixel & 0xFF;
        for (int64_t yy = by0; yy < by1; ++yy) {
            const auto* src = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(surf->pixels) +
                                                                size_t(yy - y) * size_t(surf->pitch));
            uint32_t* d = dst.row(int(yy));
            for (int64_t xx = bx0; xx < bx1; ++xx) {
                const uint32_t a = (src[xx - x] & amask) >> ashift;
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
        SDL_UnlockSurface(surf);
    }
    SDL_FreeSurface(surf);
}

std::vector<std::string> wrap_text(std::string_view utf8, const TextStyle& st, int width) {
    std::vector<std::string> lines;
    if (utf8.empty()) return lines;
    const ustring text = from_utf8(utf8);

    std::lock_guard lock(g_font_mu);
    TTF_Font* f = font_for(st);
    auto width_of = [&](std::u32string_view part) { return measure_locked(f, to_utf8(part)).w; };

    // Splits one hard line into pieces no wider than `width`, at least one
    // character each.
    auto add_line = [&](std::u32string_view line) {
        while (f && line.size() > 1 && width_of(line) > width) {
            size_t lo = 1, hi = line.size() - 1;  // the longest prefix that fits lies in [lo, hi]
            while (lo < hi) {
                size_t mid = lo + (hi - lo + 1) / 2;
                if (width_of(line.substr(0, mid)) <= width)
                    lo = mid;
                else
                    hi = mid - 1;
            }
            lines.push_back(to_utf8(line.substr(0, lo)));
            line.remove_prefix(lo);
        }
        lines.push_back(to_utf8(line));
    };

    const std::u32string_view v(text);
    size_t start = 0;
    for (size_t i = 0; i < v.size(); ++i) {
        if (v[i] != U'\r' && v[i] != U'\n') continue;
        add_line(v.substr(start, i - start));
        if (v[i] == U'\r' && i + 1 < v.size() && v[i + 1] == U'\n') ++i;
        start = i + 1;
    }
    add_line(v.substr(start));
    return lines;
}

}  // namespace rt
