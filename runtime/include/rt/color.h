// Colours as the window designs store them: 0x00BBGGRR, or 0x800000nn for
// system colour nn of the classic desktop scheme.
#pragma once
#include <cstdint>

namespace rt {

using Color = uint32_t;

constexpr Color rgb(int r, int g, int b) { return Color(r) | (Color(g) << 8) | (Color(b) << 16); }
constexpr bool is_system_color(Color c) { return (c & 0xFF000000u) == 0x80000000u; }

enum SysColor : Color {
    SYS_BUTTON_FACE_BG = 0x8000000F,
    SYS_WINDOW = 0x80000005,       // window background (white)
    SYS_WINDOW_TEXT = 0x80000008,  // black
    SYS_APP_WORKSPACE = 0x8000000C,
    SYS_INACTIVE_BORDER = 0x8000000B,
    SYS_GRAY_TEXT = 0x80000011,
};

// Pixel value 0x00RRGGBB for a colour, system colours mapped to the classic scheme.
uint32_t to_pixel(Color c);

}  // namespace rt
