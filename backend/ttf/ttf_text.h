// The text service of both back ends: the face that fontconfig offers for
// Japanese, measured and rasterised with SDL_ttf.
#pragma once
#include "rt/text.h"

namespace rt {

class TtfText : public TextService {
public:
    std::string face_path() override;
    bool covers(std::u32string_view chars) override;
    int line_height(const TextStyle& st) override;
    TextExtent measure(const std::string& utf8, const TextStyle& st) override;
    size_t fit(const std::string& utf8, const TextStyle& st, int width) override;
    GlyphMask render(const std::string& utf8, const TextStyle& st) override;
};

// The one service of the process; fonts stay open until it ends.
TtfText& ttf_text();

// A font as fontconfig ranks them for "sans-serif:lang=ja".
struct FaceCandidate {
    bool proportional = false;
    bool japanese = false;  // has kana and kanji (kJapaneseSample)
};
// Which candidate to use: the desktop's UI face for Japanese is
// proportional, so the first proportional one with kana and kanji; else
// the first with them (a monospaced gothic); else the first of all, which
// then fails face_problem. 0 for an empty list.
size_t pick_face(const std::vector<FaceCandidate>& ranked);

}  // namespace rt
