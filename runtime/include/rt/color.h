// Colours as the window designs store them: 0x00BBGGRR, or 0x800000nn for
// system colour nn of the classic desktop scheme.
#pragma once
#include <cstdint>

namespace rt {

using Color = uint32_t;

constexpr Color rgb(int r, int g, int b) { return Color(r) | (Color(g) << 8) | (Color(b) << 16); }
constexpr bool is_system_color(Color c) { return (c & 0xFF000000u) == 0x80000000u; }

enum SysColor : Color {
    SYS_ACTIVE_CAPTION = 0x80000002,
    SYS_WINDOW = 0x80000005,       // window background (white)
    SYS_WINDOW_FRAME = 0x80000006,
    SYS_WINDOW_TEXT = 0x80000008,  // black
    SYS_CAPTION_TEXT = 0x80000009,
    SYS_INACTIVE_BORDER = 0x8000000B,
    SYS_APP_WORKSPACE = 0x8000000C,
    SYS_BUTTON_FACE_BG = 0x8000000F,
    SYS_BUTTON_SHADOW = 0x80000010,
    SYS_GRAY_TEXT = 0x80000011,
    SYS_BUTTON_TEXT = 0x80000012,
    SYS_BUTTON_HIGHLIGHT = 0x80000014,
    SYS_3D_DARK_SHADOW = 0x80000015,
    SYS_3D_LIGHT = 0x80000016,
};

// The classic desktop scheme, 0x00RRGGBB, by system colour number.
inline constexpr uint32_t kSystemPixels[] = {
    0xC0C0C0,  // 0 scroll bars
    0x008080,  // 1 desktop
    0x000080,  // 2 active caption
    0x808080,  // 3 inactive caption
    0xC0C0C0,  // 4 menu bar
    0xFFFFFF,  // 5 window background
    0x000000,  // 6 window frame
    0x000000,  // 7 menu text
    0x000000,  // 8 window text
    0xFFFFFF,  // 9 caption text
    0xC0C0C0,  // 10 active border
    0xC0C0C0,  // 11 inactive border
    0x808080,  // 12 application workspace
    0x000080,  // 13 highlight
    0xFFFFFF,  // 14 highlight text
    0xC0C0C0,  // 15 button face
    0x808080,  // 16 button shadow
    0x808080,  // 17 grey text
    0x000000,  // 18 button text
    0xC0C0C0,  // 19 inactive caption text
    0xFFFFFF,  // 20 button highlight
    0x000000,  // 21 3-D dark shadow
    0xDFDFDF,  // 22 3-D light
    0x000000,  // 23 tooltip text
    0xFFFFE1,  // 24 tooltip background
};

// Pixel value 0x00RRGGBB for a colour, system colours mapped to the classic
// scheme (an unknown system colour is black).
constexpr uint32_t to_pixel(Color c) {
    if (is_system_color(c)) {
        const uint32_t n = c & 0xFF;
        return n < sizeof(kSystemPixels) / sizeof(kSystemPixels[0]) ? kSystemPixels[n] : 0;
    }
    const uint32_t r = c & 0xFF, g = (c >> 8) & 0xFF, b = (c >> 16) & 0xFF;
    return (r << 16) | (g << 8) | b;
}

// The scheme's pixels for the parts that controls and message boxes draw.
namespace scheme {
inline constexpr uint32_t face = to_pixel(SYS_BUTTON_FACE_BG);
inline constexpr uint32_t shadow = to_pixel(SYS_BUTTON_SHADOW);
inline constexpr uint32_t highlight = to_pixel(SYS_BUTTON_HIGHLIGHT);
inline constexpr uint32_t dark_shadow = to_pixel(SYS_3D_DARK_SHADOW);
inline constexpr uint32_t light = to_pixel(SYS_3D_LIGHT);
inline constexpr uint32_t frame = to_pixel(SYS_WINDOW_FRAME);
inline constexpr uint32_t button_text = to_pixel(SYS_BUTTON_TEXT);
inline constexpr uint32_t gray_text = to_pixel(SYS_GRAY_TEXT);
inline constexpr uint32_t window = to_pixel(SYS_WINDOW);
inline constexpr uint32_t window_text = to_pixel(SYS_WINDOW_TEXT);
inline constexpr uint32_t caption = to_pixel(SYS_ACTIVE_CAPTION);
inline constexpr uint32_t caption_text = to_pixel(SYS_CAPTION_TEXT);
}  // namespace scheme

}  // namespace rt
