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

// Fonts: the platform's default face (fontconfig's choice for sans-serif:lang=ja),
// sizes in points at 96 dpi.
struct TextStyle {
    double size_pt = 9;
    bool bold = false;
};

// Path of the default face file; empty when fontconfig finds none.
std::string default_face_path();

struct TextExtent {
    int w = 0;
    int h = 0;
};
TextExtent measure_text(std::string_view utf8, const TextStyle& st);
int line_height(const TextStyle& st);

// Draws one line with its top-left at (x, y), blended over what is there
// (no background fill), clipped to the image and to clip rect if given.
void draw_text(Image& dst, int x, int y, std::string_view utf8, const TextStyle& st, uint32_t pixel,
               int clip_x = 0, int clip_y = 0, int clip_w = -1, int clip_h = -1);

// Breaks a caption into lines: CR LF (or a lone CR or LF) breaks, and lines
// longer than `width` pixels wrap at character boundaries.
std::vector<std::string> wrap_text(std::string_view utf8, const TextStyle& st, int width);

}  // namespace rt
