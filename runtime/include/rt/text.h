// Text: code page 932 decoding, UTF-8, and drawing in the default face.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "rt/image.h"

namespace rt {

// One internal form for story text: positions and lengths count characters.
using ustring = std::u32string;

std::string to_utf8(std::u32string_view s);
ustring from_utf8(std::string_view s);

// Code page 932 (Shift-JIS as the classic desktop has it). nullopt on bytes
// that do not decode; `bad_offset` then receives the offset of the first one.
std::optional<ustring> cp932_decode(std::string_view bytes, size_t* bad_offset = nullptr);
// nullopt when a character has no CP932 form.
std::optional<std::string> cp932_encode(std::u32string_view s);

// Fonts: the platform's default face, sizes in points at 96 dpi.
struct TextStyle {
    double size_pt = 9;
    bool bold = false;
};

struct TextExtent {
    int w = 0;
    int h = 0;
};

// A line's letters as coverage 0..255, row by row, with the line's top-left
// at (0, 0). Tall enough for every glyph whole, descenders included.
struct GlyphMask {
    int w = 0;
    int h = 0;
    std::vector<uint8_t> a;
};

// What the platform gives for text: one face, measured and rasterised. The
// strings are well-formed UTF-8 of one line (no line breaks).
class TextService {
public:
    virtual ~TextService() = default;
    // Path of the face file; empty when there is none.
    virtual std::string face_path() = 0;
    // Whether the face has a glyph of its own for every character.
    virtual bool covers(std::u32string_view chars) = 0;
    virtual int line_height(const TextStyle& st) = 0;
    virtual TextExtent measure(const std::string& utf8, const TextStyle& st) = 0;
    // How many leading characters are at most `width` pixels wide.
    virtual size_t fit(const std::string& utf8, const TextStyle& st, int width) = 0;
    virtual GlyphMask render(const std::string& utf8, const TextStyle& st) = 0;
};

// The service that the functions below use: the back end's, installed when
// the App is made (or by a program without one); until then a face-less
// stand-in that measures nothing and draws nothing.
TextService& text_service();
void install_text_service(TextService& s);

// Characters every face must have: kana, kanji and the command mark.
inline constexpr std::u32string_view kJapaneseSample = U"あア漢字＿";
// Empty when the face shows Japanese; else one line saying what is wrong and
// which package mends it.
std::string face_problem(TextService& s);

// Path of the default face file; empty when there is none.
std::string default_face_path();

TextExtent measure_text(std::string_view utf8, const TextStyle& st);
int line_height(const TextStyle& st);

// Draws one line with its top-left at (x, y), blended over what is there
// (no background fill), clipped to the image and to clip rect if given.
void draw_text(Image& dst, int x, int y, std::string_view utf8, const TextStyle& st, uint32_t pixel,
               int clip_x = 0, int clip_y = 0, int clip_w = -1, int clip_h = -1);

// Breaks a caption into lines: CR LF (or a lone CR or LF) breaks, and lines
// longer than `width` pixels wrap at character boundaries, in time linear
// in the text. Stops after `max_lines` lines (all that a box shows), having
// measured only the text those lines hold.
std::vector<std::string> wrap_text(std::string_view utf8, const TextStyle& st, int width,
                                   size_t max_lines = SIZE_MAX);

}  // namespace rt
