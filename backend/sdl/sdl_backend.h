// The real back end: one borderless SDL window per shown form, input from
// SDL's event queue, the real monotonic clock, our own modal message box,
// and the SDL_mixer / FluidSynth sound system.
#pragma once
#include <cstdint>
#include <deque>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "backend/sdl/audio.h"
#include "rt/app.h"

struct SDL_Window;
struct SDL_Surface;
union SDL_Event;

namespace rt {

// No real display to open windows on; what() is the one line to print.
struct NoDisplay : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// One at a time per process: it initialises SDL in its constructor and
// quits SDL in its destructor. Create it before the App and destroy it after.
class SdlBackend : public Backend {
public:
    explicit SdlBackend(const AudioOptions& audio = {});
    ~SdlBackend() override;
    SdlBackend(const SdlBackend&) = delete;
    SdlBackend& operator=(const SdlBackend&) = delete;

    int64_t now_us() override;
    std::optional<InputEvent> wait_input(int64_t deadline_us) override;
    void wake() override;
    ScreenInfo screen() override;
    void present(Form& f, const Rect& r, Control* refreshed) override;
    void form_shown(Form& f) override;
    void form_hidden(Form& f) override;
    void form_moved(Form& f) override;
    void message_box(Form* owner, const std::string& title, const std::string& text) override;
    WavePlayer& wave() override;
    MidiDevice& midi() override;
    TextService& text() override;
    std::string clipboard_text() override;
    void set_clipboard_text(const std::string& utf8) override;
    void text_input(Form& f, const Rect& area, bool on) override;

    // SDL window id of a shown form, 0 when it has no window.
    uint32_t window_id(const Form& f) const;
    // The icon every window of ours carries from now on: pixels 0xAARRGGBB.
    void set_window_icon(const Image& argb);
    // A window's title: the form's caption, else the program's name.
    static std::string window_title(const std::string& caption);

    // Classic key code for an SDL key (letters 65..90, digits 48..57, Enter
    // 13, Esc 27, arrows 37..40, ...); 0 for keys without one.
    static int classic_keycode(int sdl_keycode, int sdl_scancode);
    // Shift state bits: 1 shift, 2 ctrl, 4 alt.
    static int classic_shift(int sdl_keymod);
    // Twips per pixel for the desktop's Xft.dpi resource (null or not a
    // positive number: 96 dpi, 15 twips).
    static double twips_for_dpi_resource(const char* xft_dpi);

    // Where the message box and its parts go on a screen of this size.
    struct BoxLayout {
        Rect box;       // on the screen
        Rect title;     // title bar, inside the box
        Rect button;    // the OK button, inside the box
        int text_x = 0, text_y = 0, line_h = 0;
        std::vector<std::string> lines;
    };
    static BoxLayout layout_message_box(const std::string& title, const std::string& text, int screen_w, int screen_h);
    // The box as drawn (OK shown pressed or not).
    static Image draw_message_box(const BoxLayout& l, const std::string& title, bool pressed);

private:
    // A window shows its pixels from its own screen buffer (SDL's window
    // surface, shared with the X server); a form's frame lives in it while
    // the two match in size and format, so that a present copies nothing.
    struct Window {
        Form* form = nullptr;
        SDL_Window* win = nullptr;
        uint32_t id = 0;
    };
    Window* find(const Form& f);
    const Window* find(const Form& f) const;
    Window* find_id(uint32_t id);
    bool make_window(Window& w, const std::string& title, int x, int y, int width, int height);
    void destroy(Window& w);
    // The form's frame into the window's buffer (lent when they match), or
    // back into memory of its own.
    void attach_frame(Window& w, bool with_pixels = true);
    void detach_frame(Window& w);
    // Puts r of img on the screen (img at the window's top-left).
    void put(Window& w, const Image& img, const Rect& r);
    void show_all(Window& w);
    std::optional<InputEvent> translate(const SDL_Event& ev);
    Form* key_target(uint32_t window_id);
    void focus(Form* f);

    uint64_t counter_start_ = 0;
    uint64_t counter_freq_ = 1;
    uint32_t wake_event_ = 0;
    double twips_ = 15;
    std::vector<std::unique_ptr<Window>> windows_;
    std::deque<InputEvent> pending_;
    bool wake_pending_ = false;
    bool quit_pending_ = false;
    Form* focused_ = nullptr;
    std::unique_ptr<AudioSystem> audio_;
    Image icon_;
};

}  // namespace rt
