// Fonts are opened lazily and kept for the life of the process; one lock
// guards SDL_ttf and FreeType, which may not be used from two threads at once.
#include "backend/ttf/ttf_text.h"

#include <SDL_ttf.h>
#include <fontconfig/fontconfig.h>

#include <climits>
#include <cmath>
#include <map>
#include <mutex>
#include <utility>

namespace rt {

namespace {

struct Face {
    std::string path;
    int index = 0;
    int hinting = TTF_HINTING_LIGHT;
};

bool has_all(const FcPattern* font, std::u32string_view chars) {
    FcCharSet* cs = nullptr;
    if (FcPatternGetCharSet(const_cast<FcPattern*>(font), FC_CHARSET, 0, &cs) != FcResultMatch || !cs) return false;
    for (char32_t c : chars)
        if (!FcCharSetHasChar(cs, FcChar32(c))) return false;
    return true;
}

// Fonts that declare no spacing are proportional.
bool proportional(const FcPattern* font) {
    int spacing = FC_PROPORTIONAL;
    FcPatternGetInteger(const_cast<FcPattern*>(font), FC_SPACING, 0, &spacing);
    return spacing == FC_PROPORTIONAL;
}

// Glyphs are hinted as the desktop hints them (slight by default): full
// hinting can squash a thin stroke such as the low line "_" to nothing.
int hinting_of(FcPattern* pat, const FcPattern* font) {
    int hinting = TTF_HINTING_LIGHT;
    if (FcPattern* p = FcFontRenderPrepare(nullptr, pat, const_cast<FcPattern*>(font))) {
        FcBool on = FcTrue;
        int style = FC_HINT_SLIGHT;
        FcPatternGetBool(p, FC_HINTING, 0, &on);
        FcPatternGetInteger(p, FC_HINT_STYLE, 0, &style);
        hinting = !on || style == FC_HINT_NONE ? TTF_HINTING_NONE
                  : style == FC_HINT_SLIGHT    ? TTF_HINTING_LIGHT
                                               : TTF_HINTING_NORMAL;
        FcPatternDestroy(p);
    }
    return hinting;
}

Face face_of(const FcPattern* font) {
    Face f;
    FcChar8* file = nullptr;
    if (FcPatternGetString(const_cast<FcPattern*>(font), FC_FILE, 0, &file) == FcResultMatch && file)
        f.path = reinterpret_cast<const char*>(file);
    FcPatternGetInteger(const_cast<FcPattern*>(font), FC_INDEX, 0, &f.index);
    return f;
}

}  // namespace

size_t pick_face(const std::vector<FaceCandidate>& ranked) {
    size_t japanese = ranked.size();
    for (size_t i = 0; i < ranked.size(); ++i) {
        if (!ranked[i].japanese) continue;
        if (ranked[i].proportional) return i;
        if (japanese == ranked.size()) japanese = i;
    }
    return japanese < ranked.size() ? japanese : 0;
}

namespace {

Face choose_face() {
    Face chosen;
    FcPattern* pat = FcNameParse(reinterpret_cast<const FcChar8*>("sans-serif:lang=ja"));
    if (!pat) return chosen;
    FcConfigSubstitute(nullptr, pat, FcMatchPattern);
    FcDefaultSubstitute(pat);
    FcResult res = FcResultNoMatch;
    if (FcFontSet* set = FcFontSort(nullptr, pat, FcFalse, nullptr, &res)) {
        std::vector<Face> faces;
        std::vector<const FcPattern*> fonts;
        std::vector<FaceCandidate> ranked;
        for (int i = 0; i < set->nfont; ++i) {
            const FcPattern* font = set->fonts[i];
            Face f = face_of(font);
            if (f.path.empty()) continue;
            faces.push_back(std::move(f));
            fonts.push_back(font);
            ranked.push_back({proportional(font), has_all(font, kJapaneseSample)});
        }
        if (!faces.empty()) {
            const size_t i = pick_face(ranked);
            chosen = faces[i];
            chosen.hinting = hinting_of(pat, fonts[i]);
        }
        FcFontSetDestroy(set);
    }
    FcPatternDestroy(pat);
    return chosen;
}

const Face& default_face() {
    static const Face face = choose_face();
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
    if (f) TTF_SetFontHinting(f, face.hinting);
    if (f && st.bold) TTF_SetFontStyle(f, TTF_STYLE_BOLD);
    fonts.emplace(key, f);  // a failure is remembered too
    return f;
}

TextExtent size_locked(TTF_Font* f, const std::string& s) {
    if (!f) return {};
    if (s.empty()) return {0, TTF_FontHeight(f)};
    int w = 0, h = 0;
    if (TTF_SizeUTF8(f, s.c_str(), &w, &h) != 0) return {};
    return {w, h};
}

// Byte offsets of the characters of well-formed UTF-8, and its length last.
std::vector<size_t> char_offsets(const std::string& s) {
    std::vector<size_t> off;
    for (size_t i = 0; i < s.size(); ++i)
        if ((uint8_t(s[i]) & 0xC0) != 0x80) off.push_back(i);
    off.push_back(s.size());
    return off;
}

}  // namespace

std::string TtfText::face_path() { return default_face().path; }

bool TtfText::covers(std::u32string_view chars) {
    std::lock_guard lock(g_font_mu);
    TTF_Font* f = font_for(TextStyle{12, false});
    if (!f) return chars.empty();
    for (char32_t c : chars)
        if (!TTF_GlyphIsProvided32(f, Uint32(c))) return false;
    return true;
}

int TtfText::line_height(const TextStyle& st) {
    std::lock_guard lock(g_font_mu);
    TTF_Font* f = font_for(st);
    return f ? TTF_FontHeight(f) : 0;
}

TextExtent TtfText::measure(const std::string& utf8, const TextStyle& st) {
    std::lock_guard lock(g_font_mu);
    return size_locked(font_for(st), utf8);
}

size_t TtfText::fit(const std::string& utf8, const TextStyle& st, int width) {
    const std::vector<size_t> off = char_offsets(utf8);
    const size_t n = off.size() - 1;
    std::lock_guard lock(g_font_mu);
    TTF_Font* f = font_for(st);
    if (!f) return n;
    if (n == 0 || width < 0) return 0;
    // SDL_ttf stops counting at the first character that reaches the limit,
    // so a limit one past the width keeps what is exactly as wide.
    int extent = 0, count = 0;
    if (TTF_MeasureUTF8(f, utf8.c_str(), width == INT_MAX ? width : width + 1, &extent, &count) != 0) count = 0;
    // It counts glyphs; make the answer exact in characters (a ligature is
    // one glyph of two), checking the prefix widths around it.
    size_t k = std::min(size_t(std::max(count, 0)), n);
    auto width_of = [&](size_t chars) { return chars ? size_locked(f, utf8.substr(0, off[chars])).w : 0; };
    while (k > 0 && width_of(k) > width) --k;
    while (k < n && width_of(k + 1) <= width) ++k;
    return k;
}

GlyphMask TtfText::render(const std::string& utf8, const TextStyle& st) {
    GlyphMask m;
    if (utf8.empty()) return m;
    std::lock_guard lock(g_font_mu);
    TTF_Font* f = font_for(st);
    if (!f) return m;
    SDL_Surface* surf = TTF_RenderUTF8_Blended(f, utf8.c_str(), SDL_Color{255, 255, 255, 255});
    if (!surf) return m;
    if (surf->format->BytesPerPixel == 4 && SDL_LockSurface(surf) == 0) {
        const uint32_t amask = surf->format->Amask;
        const int ashift = surf->format->Ashift;
        m.w = surf->w;
        m.h = surf->h;
        m.a.resize(size_t(m.w) * size_t(m.h));
        for (int y = 0; y < m.h; ++y) {
            const auto* src = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(surf->pixels) +
                                                                size_t(y) * size_t(surf->pitch));
            uint8_t* d = m.a.data() + size_t(y) * size_t(m.w);
            for (int x = 0; x < m.w; ++x) d[x] = uint8_t((src[x] & amask) >> ashift);
        }
        SDL_UnlockSurface(surf);
    }
    SDL_FreeSurface(surf);
    return m;
}

TtfText& ttf_text() {
    static TtfText service;
    return service;
}

}  // namespace rt
