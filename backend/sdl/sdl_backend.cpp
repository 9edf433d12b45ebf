#include "backend/sdl/sdl_backend.h"

#include <SDL.h>
#include <X11/Xlib.h>
#include <X11/Xproto.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <stdexcept>

#include "backend/ttf/ttf_text.h"
#include "rt/text.h"

namespace rt {

namespace {

// Xft.dpi of the desktop, read once from the X resource database.
double desktop_twips() {
    // Without an X display named in the environment the default density is used and Xlib is not
    // touched.
    const char* name = std::getenv("DISPLAY");
    if (!name || !*name) return SdlBackend::twips_for_dpi_resource(nullptr);
    Display* dpy = XOpenDisplay(nullptr);
    if (!dpy) return SdlBackend::twips_for_dpi_resource(nullptr);
    // The string XGetDefault returns belongs to Xlib, so it is turned into a number before the
    // display is closed.
    double t = SdlBackend::twips_for_dpi_resource(XGetDefault(dpy, "Xft", "dpi"));
    XCloseDisplay(dpy);
    return t;
}

// SDL wakes its own event wait with a message sent on a second connection
// to one of our windows; when that window is destroyed at the same moment,
// the server may take the destroy first and answer the message with
// BadWindow. The wake is moot then, but Xlib's default handler would end the
// program on it (at SDL_Quit at the latest). Only that error is let go; every
// other one goes to the handler in place before.
XErrorHandler previous_x_handler = nullptr;

int x_error(Display* dpy, XErrorEvent* e) {
    if (e->error_code == BadWindow && e->request_code == X_SendEvent) return 0;
    return previous_x_handler ? previous_x_handler(dpy, e) : 0;
}

// Before SDL's video starts: SDL chains its own handler to this one, and
// puts this one back when it shuts down, before it closes its connections.
void let_go_of_late_wakes() {
    static const bool once = [] {
        previous_x_handler = XSetErrorHandler(x_error);
        return true;
    }();
    (void)once;
}

// The right and bottom edges are outside: with x = 27 and w = 75 the columns 27 to 101 count as
// inside.
bool inside(const Rect& r, int x, int y) { return x >= r.x && y >= r.y && x < r.x + r.w && y < r.y + r.h; }

std::string env_note(const char* name) {
    const char* v = std::getenv(name);
    return v && *v ? std::string(name) + "=" + v : std::string(name) + " is not set";
}

// SDL's word on why a video driver (null: the one SDL_VIDEODRIVER names)
// does not start; SDL_InitSubSystem loses it in its own clean-up.
std::string driver_failure(const char* driver) {
    if (SDL_VideoInit(driver) == 0) {
        SDL_VideoQuit();
        return std::string(driver ? driver : "the video driver") + " started only on a second try";
    }
    return SDL_GetError();
}

// Starts SDL's video on a real display, X11 else Wayland, unless the user
// names a driver in SDL_VIDEODRIVER: left to itself SDL falls back to its
// offscreen driver, and the program would run on with no window at all.
void start_video() {
    const char* asked = std::getenv("SDL_VIDEODRIVER");
    if (asked && *asked) {
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) == 0) return;
        throw NoDisplay("cannot open a window: " + driver_failure(nullptr));
    }
    std::string why;
    auto add = [&why](const std::string& s) { why += (why.empty() ? "" : "; ") + s; };
    for (const char* driver : {"x11", "wayland"}) {
        const bool x11 = std::strcmp(driver, "x11") == 0;
        // Without a runtime folder there is no Wayland session, and libwayland
        // would say so on stderr in words of its own.
        if (!x11 && !std::getenv("XDG_RUNTIME_DIR")) {
            add("wayland not available (XDG_RUNTIME_DIR is not set)");
            continue;
        }
        SDL_SetHint(SDL_HINT_VIDEODRIVER, driver);
        const int rc = SDL_InitSubSystem(SDL_INIT_VIDEO);
        SDL_ResetHint(SDL_HINT_VIDEODRIVER);
        if (rc == 0) return;
        add(driver_failure(driver) + " (" + env_note(x11 ? "DISPLAY" : "WAYLAND_DISPLAY") + ")");
    }
    throw NoDisplay("cannot open a window: " + why);
}

}  // namespace

// ---- set-up ----

SdlBackend::SdlBackend(const AudioOptions& audio) {
    // A close on the last window is a Close for its form, not a quit.
    SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
    // Windows draw through their own screen buffer, which on X is an image
    // in memory shared with the server: no renderer, no texture in between.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    // Our windows are not games: leave the compositor alone, do not minimise
    // on focus loss, and take the first click on an inactive window.
    SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
    SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
    SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
    SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
    // An input method shows the text being composed and its candidates in
    // its own window by the text box; only committed text comes to us.
    SDL_SetHint(SDL_HINT_IME_INTERNAL_EDITING, "1");
    SDL_SetHint(SDL_HINT_IME_SHOW_UI, "1");
    if (SDL_Init(SDL_INIT_TIMER | SDL_INIT_EVENTS) != 0)
        throw std::runtime_error(std::string("SDL_Init: ") + SDL_GetError());
    let_go_of_late_wakes();
    try {
        start_video();
    } catch (...) {
        SDL_Quit();
        throw;
    }
    counter_freq_ = std::max<uint64_t>(1, SDL_GetPerformanceFrequency());
    counter_start_ = SDL_GetPerformanceCounter();
    wake_event_ = SDL_RegisterEvents(1);
    // Typed text only while a text box has the focus: else an input method
    // would take keys (Space among them) before the window sees them.
    SDL_StopTextInput();
    twips_ = desktop_twips();
    audio_ = make_audio(audio);
}

SdlBackend::~SdlBackend() {
    // The audio goes first and SDL_Quit comes last: SDL_Quit shuts down the subsystems that the
    // audio and the windows still use.
    audio_.reset();
    for (auto& w : windows_) destroy(*w);
    windows_.clear();
    SDL_Quit();
}

WavePlayer& SdlBackend::wave() { return audio_->wave(); }
MidiDevice& SdlBackend::midi() { return audio_->midi(); }
TextService& SdlBackend::text() { return ttf_text(); }

// ---- clipboard and typed text ----

std::string SdlBackend::clipboard_text() {
    char* t = SDL_GetClipboardText();
    std::string out = t ? t : "";
    SDL_free(t);
    return out;
}

void SdlBackend::set_clipboard_text(const std::string& utf8) { SDL_SetClipboardText(utf8.c_str()); }

void SdlBackend::text_input(Form&, const Rect& area, bool on) {
    if (!on) {
        SDL_StopTextInput();
        return;
    }
    // The input method puts its candidates by the box.
    SDL_Rect r{area.x, area.y, area.w, area.h};
    SDL_SetTextInputRect(&r);
    SDL_StartTextInput();
}

// ---- clock and input ----

int64_t SdlBackend::now_us() {
    // Microseconds since the constructor ran. Whole seconds and the remainder are scaled
    // separately, since c * 1000000 would overflow 64 bits after about five hours at a 1 GHz
    // counter. At that rate c = 2500000000 gives 2 * 1000000 + 500000, which is 2500000.
    uint64_t c = SDL_GetPerformanceCounter() - counter_start_;
    return int64_t(c / counter_freq_ * 1000000u + c % counter_freq_ * 1000000u / counter_freq_);
}

// Ends a wait_input that is blocked inside SDL by queueing the private event, which translate
// turns into an empty InputEvent. SDL lets other threads push events, so the caller need not be
// the thread that waits.
void SdlBackend::wake() {
    SDL_Event ev{};
    ev.type = wake_event_;
    SDL_PushEvent(&ev);
}

// Returns the next input event, an empty event for a wake, or nothing once the deadline has
// passed. The deadline is on the now_us clock; the largest int64_t means wait without limit.
// Queued events are handed out first, then a wake kept by the message box, and only then is SDL
// asked.
std::optional<InputEvent> SdlBackend::wait_input(int64_t deadline_us) {
    for (;;) {
        if (!pending_.empty()) {
            InputEvent e = pending_.front();
            pending_.pop_front();
            return e;
        }
        if (wake_pending_) {
            wake_pending_ = false;
            return InputEvent{};
        }
        SDL_Event ev;
        int got;
        int64_t now = now_us();
        if (deadline_us <= now) {
            // A deadline already reached still polls, so input that is waiting is delivered before
            // the caller hears of a timeout.
            got = SDL_PollEvent(&ev);
        } else if (deadline_us == std::numeric_limits<int64_t>::max()) {
            got = SDL_WaitEvent(&ev);
        } else {
            // Rounded up: waking a little late keeps timers from spinning.
            int64_t ms = (deadline_us - now + 999) / 1000;
            // With 1500 us left, (1500 + 999) / 1000 asks for 2 ms. The clamp keeps a very distant
            // deadline within int; if that shorter wait runs out, the check below goes round
            // again.
            got = SDL_WaitEventTimeout(&ev, int(std::min<int64_t>(ms, INT_MAX)));
        }
        if (!got) {
            // SDL counts the timeout in whole milliseconds and may end it a
            // little early: wait out the rest.
            if (deadline_us != std::numeric_limits<int64_t>::max() && now_us() < deadline_us) continue;
            return std::nullopt;
        }
        // Events that mean nothing to a form are used up here and the loop goes on. The time left
        // is worked out afresh on each turn, so such events do not push the deadline back.
        if (auto e = translate(ev)) return e;
    }
}

// Maps an SDL key to a classic virtual key code, or 0 for a key without one, which translate then
// drops. Keys are looked up by their symbol first and by their place on the keyboard only if that
// fails. F5, for example, gives 112 + 4 = 116.
int SdlBackend::classic_keycode(int k, int scancode) {
    if (k >= SDLK_a && k <= SDLK_z) return 'A' + (k - SDLK_a);
    if (k >= SDLK_0 && k <= SDLK_9) return '0' + (k - SDLK_0);
    if (k >= SDLK_F1 && k <= SDLK_F12) return 112 + (k - SDLK_F1);
    // SDL numbers the keypad keys 1 to 9 and then 0, so keypad 0 cannot join this range and has
    // its own case below.
    if (k >= SDLK_KP_1 && k <= SDLK_KP_9) return 97 + (k - SDLK_KP_1);
    switch (k) {
        case SDLK_SPACE: return 32;
        case SDLK_RETURN:
        case SDLK_KP_ENTER: return 13;
        case SDLK_ESCAPE: return 27;
        case SDLK_LEFT: return 37;
        case SDLK_UP: return 38;
        case SDLK_RIGHT: return 39;
        case SDLK_DOWN: return 40;
        case SDLK_BACKSPACE: return 8;
        case SDLK_TAB: return 9;
        case SDLK_LSHIFT:
        case SDLK_RSHIFT: return 16;
        case SDLK_LCTRL:
        case SDLK_RCTRL: return 17;
        case SDLK_LALT:
        case SDLK_RALT: return 18;
        case SDLK_PAUSE: return 19;
        case SDLK_CAPSLOCK: return 20;
        case SDLK_PAGEUP: return 33;
        case SDLK_PAGEDOWN: return 34;
        case SDLK_END: return 35;
        case SDLK_HOME: return 36;
        case SDLK_INSERT: return 45;
        case SDLK_DELETE: return 46;
        case SDLK_KP_0: return 96;
        case SDLK_KP_MULTIPLY: return 106;
        case SDLK_KP_PLUS: return 107;
        case SDLK_KP_MINUS: return 109;
        case SDLK_KP_PERIOD: return 110;
        case SDLK_KP_DIVIDE: return 111;
        case SDLK_NUMLOCKCLEAR: return 144;
        case SDLK_SCROLLLOCK: return 145;
        default: break;
    }
    // Layouts whose letter keys give no Latin key: the key's place decides.
    if (scancode >= SDL_SCANCODE_A && scancode <= SDL_SCANCODE_Z) return 'A' + (scancode - SDL_SCANCODE_A);
    // Reached on layouts where the digit row gives other symbols unshifted: a French "&" key sits
    // at the place of 1 and so counts as '1'. SDL puts 0 after 9 here too, hence the separate
    // test.
    if (scancode >= SDL_SCANCODE_1 && scancode <= SDL_SCANCODE_9) return '1' + (scancode - SDL_SCANCODE_1);
    if (scancode == SDL_SCANCODE_0) return '0';
    return 0;
}

// Folds left and right modifier keys together into a bit mask: Shift is 1, Ctrl 2 and Alt 4, so
// Shift with Alt gives 5.
int SdlBackend::classic_shift(int mod) {
    int s = 0;
    if (mod & KMOD_SHIFT) s |= 1;
    if (mod & KMOD_CTRL) s |= 2;
    if (mod & KMOD_ALT) s |= 4;
    return s;
}

namespace {
// Gives the mask of all buttons held: left 1, right 2, middle 4. Left and middle together give 5.
int classic_buttons(uint32_t sdl_state) {
    int b = 0;
    if (sdl_state & SDL_BUTTON_LMASK) b |= 1;
    if (sdl_state & SDL_BUTTON_RMASK) b |= 2;
    if (sdl_state & SDL_BUTTON_MMASK) b |= 4;
    return b;
}
// Uses the same bits as classic_buttons, but for the one button that changed. Other buttons give
// 0, and translate drops them.
int classic_button(uint8_t sdl_button) {
    switch (sdl_button) {
        case SDL_BUTTON_LEFT: return 1;
        case SDL_BUTTON_RIGHT: return 2;
        case SDL_BUTTON_MIDDLE: return 4;
        default: return 0;
    }
}
}  // namespace

// Finds the form a key belongs to. The result is null when the id is not one of ours and no form
// holds the focus; translate then drops the key.
Form* SdlBackend::key_target(uint32_t id) {
    if (Window* w = find_id(id)) return w->form;
    // No window of ours has SDL's keyboard focus: the form shown last has it.
    return focused_;
}

std::optional<InputEvent> SdlBackend::translate(const SDL_Event& ev) {
    InputEvent e;
    switch (ev.type) {
        case SDL_MOUSEMOTION: {
            Window* w = find_id(ev.motion.windowID);
            if (!w) return std::nullopt;
            e.kind = InputEvent::MouseMove;
            e.form = w->form;
            e.x = ev.motion.x;
            e.y = ev.motion.y;
            e.button = classic_buttons(ev.motion.state);
            e.shift = classic_shift(SDL_GetModState());
            return e;
        }
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            Window* w = find_id(ev.button.windowID);
            int b = classic_button(ev.button.button);
            if (!w || !b) return std::nullopt;
            e.kind = ev.type == SDL_MOUSEBUTTONDOWN ? InputEvent::MouseDown : InputEvent::MouseUp;
            e.form = w->form;
            e.x = ev.button.x;
            e.y = ev.button.y;
            e.button = b;
            e.clicks = std::max<int>(1, ev.button.clicks);
            e.shift = classic_shift(SDL_GetModState());
            return e;
        }
        case SDL_TEXTINPUT: {
            Form* f = key_target(ev.text.windowID);
            if (!f || !ev.text.text[0]) return std::nullopt;
            e.kind = InputEvent::TextInput;
            e.form = f;
            e.text = ev.text.text;
            return e;
        }
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            int code = classic_keycode(ev.key.keysym.sym, ev.key.keysym.scancode);
            Form* f = key_target(ev.key.windowID);
            if (!code || !f) return std::nullopt;
            e.kind = ev.type == SDL_KEYDOWN ? InputEvent::KeyDown : InputEvent::KeyUp;
            e.form = f;
            e.keycode = code;
            e.shift = classic_shift(ev.key.keysym.mod);
            return e;
        }
        case SDL_WINDOWEVENT: {
            Window* w = find_id(ev.window.windowID);
            if (!w) return std::nullopt;
            switch (ev.window.event) {
                case SDL_WINDOWEVENT_EXPOSED: show_all(*w); return std::nullopt;
                case SDL_WINDOWEVENT_FOCUS_GAINED: focused_ = w->form; return std::nullopt;
                case SDL_WINDOWEVENT_CLOSE:
                    e.kind = InputEvent::Close;
                    e.form = w->form;
                    return e;
                default: return std::nullopt;
            }
        }
        case SDL_QUIT:
            // The desktop asks the program to end: every shown form is closed.
            for (auto& w : windows_) {
                InputEvent c;
                c.kind = InputEvent::Close;
                c.form = w->form;
                pending_.push_back(c);
            }
            if (pending_.empty()) return std::nullopt;
            e = pending_.front();
            pending_.pop_front();
            return e;
        default:
            if (ev.type == wake_event_) return InputEvent{};
            return std::nullopt;
    }
}

// ---- screen ----

double SdlBackend::twips_for_dpi_resource(const char* xft_dpi) {
    // Anything missing, unreadable, infinite, zero or negative leaves 96 dpi. There are 1440 twips
    // to an inch, so 96 gives 15 twips per pixel and "120" gives 12.
    double dpi = 96;
    if (xft_dpi) {
        char* end = nullptr;
        double v = std::strtod(xft_dpi, &end);
        if (end != xft_dpi && std::isfinite(v) && v > 0) dpi = v;
    }
    return 1440.0 / dpi;
}

ScreenInfo SdlBackend::screen() {
    ScreenInfo s;
    SDL_DisplayMode m;
    // If the query fails, width and height keep the values ScreenInfo starts with.
    if (SDL_GetDesktopDisplayMode(0, &m) == 0) {
        s.width = m.w;
        s.height = m.h;
    }
    s.twips_per_pixel_x = twips_;
    s.twips_per_pixel_y = twips_;
    return s;
}

// ---- windows ----

SdlBackend::Window* SdlBackend::find(const Form& f) {
    for (auto& w : windows_)
        if (w->form == &f) return w.get();
    return nullptr;
}

const SdlBackend::Window* SdlBackend::find(const Form& f) const {
    for (auto& w : windows_)
        if (w->form == &f) return w.get();
    return nullptr;
}

SdlBackend::Window* SdlBackend::find_id(uint32_t id) {
    // SDL uses 0 for no window, and window_id returns it for a form that has none.
    if (!id) return nullptr;
    for (auto& w : windows_)
        if (w->id == id) return w.get();
    return nullptr;
}

uint32_t SdlBackend::window_id(const Form& f) const {
    const Window* w = find(f);
    return w ? w->id : 0;
}

void SdlBackend::set_window_icon(const Image& argb) { icon_ = argb; }

std::string SdlBackend::window_title(const std::string& caption) { return caption.empty() ? "storyplayer" : caption; }

bool SdlBackend::make_window(Window& w, const std::string& title, int x, int y, int width, int height) {
    uint32_t flags = SDL_WINDOW_BORDERLESS | SDL_WINDOW_SKIP_TASKBAR | SDL_WINDOW_HIDDEN;
    // No taskbar button, but a name and an icon for the desktop's window list.
    w.win = SDL_CreateWindow(window_title(title).c_str(), x, y, std::max(1, width), std::max(1, height), flags);
    if (!w.win) return false;
    w.id = SDL_GetWindowID(w.win);
    if (!icon_.px.empty()) {
        SDL_Surface* icon = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint32_t*>(icon_.px.data()), icon_.w, icon_.h,
                                                               32, icon_.w * 4, SDL_PIXELFORMAT_ARGB8888);
        if (icon) {
            SDL_SetWindowIcon(w.win, icon);
            SDL_FreeSurface(icon);
        }
    }
    return true;
}

void SdlBackend::destroy(Window& w) {
    detach_frame(w);
    if (w.win) SDL_DestroyWindow(w.win);
    w.win = nullptr;
}

void SdlBackend::detach_frame(Window& w) {
    // SDL frees a window's buffer only when it makes the next one (or the
    // window goes), so the pixels are still there to be taken back.
    if (w.form) w.form->frame_pixels().keep();
}

void SdlBackend::attach_frame(Window& w, bool with_pixels) {
    if (!w.form || !w.win) return;
    detach_frame(w);  // before SDL may replace the buffer
    SDL_Surface* s = SDL_GetWindowSurface(w.win);
    const Image& fb = w.form->framebuffer();
    if (s && s->format->format == SDL_PIXELFORMAT_RGB888 && s->w == fb.w && s->h == fb.h && s->pitch == fb.w * 4 &&
        !SDL_MUSTLOCK(s))
        w.form->frame_pixels().lend_to(static_cast<uint32_t*>(s->pixels), with_pixels);
}

void SdlBackend::put(Window& w, const Image& img, const Rect& r) {
    SDL_Surface* s = SDL_GetWindowSurface(w.win);
    if (!s) return;
    Rect c = r.intersect({0, 0, std::min(img.w, s->w), std::min(img.h, s->h)});
    if (c.empty()) return;
    if (img.px.data() != s->pixels) {
        if (SDL_MUSTLOCK(s)) SDL_LockSurface(s);
        SDL_ConvertPixels(c.w, c.h, SDL_PIXELFORMAT_RGB888, img.row(c.y) + c.x, img.w * int(sizeof(uint32_t)),
                          s->format->format, static_cast<uint8_t*>(s->pixels) + size_t(c.y) * size_t(s->pitch) +
                                                 size_t(c.x) * s->format->BytesPerPixel,
                          s->pitch);
        if (SDL_MUSTLOCK(s)) SDL_UnlockSurface(s);
    }
    SDL_Rect sr{c.x, c.y, c.w, c.h};
    SDL_UpdateWindowSurfaceRects(w.win, &sr, 1);
}

void SdlBackend::show_all(Window& w) {
    if (!w.form) {
        SDL_UpdateWindowSurface(w.win);
        return;
    }
    if (w.form->framebuffer().px.lent() && SDL_UpdateWindowSurface(w.win) == 0) return;
    // Not in the buffer yet, or the buffer went (the window changed size).
    attach_frame(w);
    const Image& fb = w.form->framebuffer();
    put(w, fb, {0, 0, fb.w, fb.h});
}

void SdlBackend::focus(Form* f) {
    Window* w = f ? find(*f) : nullptr;
    if (!w) return;
    // Noted at once and not only when SDL reports the focus, so that key_target has a form to fall
    // back on even if no such report comes.
    focused_ = f;
    SDL_RaiseWindow(w->win);
    SDL_SetWindowInputFocus(w->win);
}

void SdlBackend::form_shown(Form& f) {
    Window* w = find(f);
    if (!w) {
        auto nw = std::make_unique<Window>();
        nw->form = &f;
        const Image& fb = f.framebuffer();
        if (!make_window(*nw, f.caption, pixel_round(f.left()), pixel_round(f.top()), fb.w, fb.h)) return;
        w = nw.get();
        windows_.push_back(std::move(nw));
    }
    // The window opens with the form's picture, not with whatever was there;
    // a form just shown is to be painted all over, right in the buffer.
    attach_frame(*w, !f.dirty_everywhere());
    f.compose();
    SDL_ShowWindow(w->win);
    show_all(*w);
    focus(&f);
}

void SdlBackend::form_hidden(Form& f) {
    // The window goes with the form's visibility: a hidden form may be
    // destroyed at any time, so nothing of ours keeps pointing at it.
    pending_.erase(std::remove_if(pending_.begin(), pending_.end(), [&](const InputEvent& e) { return e.form == &f; }),
                   pending_.end());
    if (focused_ == &f) focused_ = nullptr;
    auto it = std::find_if(windows_.begin(), windows_.end(), [&](const auto& w) { return w->form == &f; });
    if (it == windows_.end()) return;
    destroy(**it);
    windows_.erase(it);
}

void SdlBackend::form_moved(Form& f) {
    Window* w = find(f);
    if (!w) return;
    const Image& fb = f.framebuffer();
    int x = pixel_round(f.left()), y = pixel_round(f.top());
    int cx, cy, cw, ch;
    SDL_GetWindowPosition(w->win, &cx, &cy);
    SDL_GetWindowSize(w->win, &cw, &ch);
    if (cw != fb.w || ch != fb.h) SDL_SetWindowSize(w->win, std::max(1, fb.w), std::max(1, fb.h));
    if (cx != x || cy != y) SDL_SetWindowPosition(w->win, x, y);
    // A new frame (the form changed size) goes into the window's buffer.
    if (!fb.px.lent()) show_all(*w);
}

void SdlBackend::present(Form& f, const Rect& r, Control*) {
    Window* w = find(f);
    if (!w) return;
    const Image& fb = f.framebuffer();
    if (!fb.px.lent()) attach_frame(*w);
    if (!fb.px.lent()) {
        put(*w, fb, r);  // a buffer of another size or format: copied
        return;
    }
    // Composed in the window's buffer already: only the server's copy is left.
    SDL_Rect sr{r.x, r.y, r.w, r.h};
    if (SDL_UpdateWindowSurfaceRects(w->win, &sr, 1) != 0) show_all(*w);
}

// ---- message box ----

namespace {

constexpr uint32_t kFace = scheme::face, kLight = scheme::light, kWhite = scheme::highlight, kShadow = scheme::shadow,
                   kDark = scheme::dark_shadow;
constexpr uint32_t kTitleBar = scheme::caption;
constexpr int kFrame = 3, kMargin = 12, kButtonW = 75, kButtonH = 23;

const TextStyle kBoxFont{9, false};
const TextStyle kTitleFont{9, true};

// Draws a bevel two pixels deep, light at the top left and dark at the bottom right. The flag
// chooses the two light shades: the box has kLight outside kWhite, the button kWhite outside
// kFace. In each ring the dark lines come last and so own the two shared corners.
void raised(Image& img, const Rect& r, bool outer_light) {
    img.fill_rect(r.x, r.y, r.w, 1, outer_light ? kLight : kWhite);
    img.fill_rect(r.x, r.y, 1, r.h, outer_light ? kLight : kWhite);
    img.fill_rect(r.x, r.y + r.h - 1, r.w, 1, kDark);
    img.fill_rect(r.x + r.w - 1, r.y, 1, r.h, kDark);
    img.fill_rect(r.x + 1, r.y + 1, r.w - 2, 1, outer_light ? kWhite : kFace);
    img.fill_rect(r.x + 1, r.y + 1, 1, r.h - 2, outer_light ? kWhite : kFace);
    img.fill_rect(r.x + 1, r.y + r.h - 2, r.w - 2, 1, kShadow);
    img.fill_rect(r.x + r.w - 2, r.y + 1, 1, r.h - 2, kShadow);
}

}  // namespace

SdlBackend::BoxLayout SdlBackend::layout_message_box(const std::string& title, const std::string& text, int sw,
                                                      int sh) {
    BoxLayout l;
    l.line_h = std::max(1, line_height(kBoxFont));
    // Text wraps at five eighths of the screen width, but not below 240 pixels: 1024 gives 640,
    // while 320 would give 200 and is raised to 240.
    int max_text_w = std::max(240, sw * 5 / 8);
    l.lines = wrap_text(text, kBoxFont, max_text_w);
    // An empty text still takes up one line, so the box keeps its shape.
    if (l.lines.empty()) l.lines.push_back("");
    int text_w = 0;
    for (const auto& s : l.lines) text_w = std::max(text_w, measure_text(s, kBoxFont).w);
    int title_h = std::max(18, line_height(kTitleFont) + 4);
    int title_w = measure_text(title, kTitleFont).w + 2 * 4;
    // The widest need wins: text, button, title or the minimum of 120.
    int inner_w = std::max({text_w + 2 * kMargin, kButtonW + 2 * kMargin, title_w, 120});
    int text_h = int(l.lines.size()) * l.line_h;
    int h = kFrame + title_h + kMargin + 2 + text_h + kMargin + 2 + kButtonH + kMargin + kFrame;
    int w = inner_w + 2 * kFrame;
    l.box = {(sw - w) / 2, (sh - h) / 2, w, h};
    l.title = {kFrame, kFrame, inner_w, title_h};
    l.text_x = kFrame + kMargin;
    l.text_y = kFrame + title_h + kMargin + 2;
    l.button = {(w - kButtonW) / 2, l.text_y + text_h + kMargin + 2, kButtonW, kButtonH};
    return l;
}

Image SdlBackend::draw_message_box(const BoxLayout& l, const std::string& title, bool pressed) {
    Image img(l.box.w, l.box.h, kFace);
    raised(img, {0, 0, l.box.w, l.box.h}, true);
    const Rect& t = l.title;
    img.fill_rect(t.x, t.y, t.w, t.h, kTitleBar);
    int tlh = line_height(kTitleFont);
    draw_text(img, t.x + 4, t.y + (t.h - tlh) / 2, title, kTitleFont, kWhite, t.x, t.y, t.w - 4, t.h);
    int y = l.text_y;
    for (const auto& s : l.lines) {
        draw_text(img, l.text_x, y, s, kBoxFont, kDark);
        y += l.line_h;
    }
    // The default button: a black frame around a raised (or pushed) face.
    const Rect& b = l.button;
    img.fill_rect(b.x, b.y, b.w, b.h, kDark);
    // The face lies one pixel inside the black frame. Pushed in, it gets a flat one-pixel shadow
    // border instead of the bevel, and the label moves one pixel right and down.
    Rect face{b.x + 1, b.y + 1, b.w - 2, b.h - 2};
    img.fill_rect(face.x, face.y, face.w, face.h, kFace);
    if (pressed) {
        img.fill_rect(face.x, face.y, face.w, 1, kShadow);
        img.fill_rect(face.x, face.y, 1, face.h, kShadow);
        img.fill_rect(face.x, face.y + face.h - 1, face.w, 1, kShadow);
        img.fill_rect(face.x + face.w - 1, face.y, 1, face.h, kShadow);
    } else {
        raised(img, face, false);
    }
    TextExtent ok = measure_text("OK", kBoxFont);
    int d = pressed ? 1 : 0;
    draw_text(img, b.x + (b.w - ok.w) / 2 + d, b.y + (b.h - ok.h) / 2 + d, "OK", kBoxFont, kDark, face.x, face.y,
              face.w, face.h);
    return img;
}

void SdlBackend::message_box(Form* owner, const std::string& title, const std::string& text) {
    ScreenInfo s = screen();
    BoxLayout l = layout_message_box(title, text, s.width, s.height);
    Window box;
    if (!make_window(box, title, l.box.x, l.box.y, l.box.w, l.box.h)) return;
    // The box stands over its own program's windows only, not over every
    // other program: it belongs to its owner, else to our window in front.
    const Window* under = owner ? find(*owner) : nullptr;
    if (!under && focused_) under = find(*focused_);
    if (under) SDL_SetWindowModalFor(box.win, under->win);
    bool pressed = false;   // OK drawn pushed in
    bool mouse_on_ok = false;
    bool space_down = false;
    Image shown;
    auto draw = [&] {
        shown = draw_message_box(l, title, pressed);
        put(box, shown, {0, 0, shown.w, shown.h});
    };
    draw();
    SDL_ShowWindow(box.win);
    SDL_RaiseWindow(box.win);
    SDL_SetWindowInputFocus(box.win);
    put(box, shown, {0, 0, shown.w, shown.h});

    // Modal: keys go to the box whichever of our windows has the focus, and
    // everything else for the other windows is dropped.
    bool done = false;
    while (!done) {
        SDL_Event ev;
        if (!SDL_WaitEvent(&ev)) break;
        switch (ev.type) {
            case SDL_QUIT:
                quit_pending_ = true;
                done = true;
                break;
            case SDL_WINDOWEVENT:
                if (ev.window.windowID == box.id) {
                    if (ev.window.event == SDL_WINDOWEVENT_EXPOSED) put(box, shown, {0, 0, shown.w, shown.h});
                    if (ev.window.event == SDL_WINDOWEVENT_CLOSE) done = true;
                } else if (ev.window.event == SDL_WINDOWEVENT_EXPOSED) {
                    if (Window* w = find_id(ev.window.windowID)) show_all(*w);
                }
                break;
            case SDL_KEYDOWN:
                switch (ev.key.keysym.sym) {
                    case SDLK_RETURN:
                    case SDLK_KP_ENTER:
                    case SDLK_ESCAPE: done = true; break;
                    case SDLK_SPACE:
                        if (!space_down) {
                            space_down = pressed = true;
                            draw();
                        }
                        break;
                    default: break;
                }
                break;
            case SDL_KEYUP:
                // Space pushes the button on the way down and clicks on the way up.
                if (ev.key.keysym.sym == SDLK_SPACE && space_down) done = true;
                break;
            case SDL_MOUSEBUTTONDOWN:
                if (ev.button.windowID == box.id && ev.button.button == SDL_BUTTON_LEFT &&
                    inside(l.button, ev.button.x, ev.button.y)) {
                    mouse_on_ok = pressed = true;
                    draw();
                }
                break;
            case SDL_MOUSEMOTION:
                if (mouse_on_ok && ev.motion.windowID == box.id) {
                    bool in = inside(l.button, ev.motion.x, ev.motion.y);
                    if (in != pressed) {
                        pressed = in;
                        draw();
                    }
                }
                break;
            case SDL_MOUSEBUTTONUP:
                if (ev.button.button == SDL_BUTTON_LEFT && mouse_on_ok) {
                    if (ev.button.windowID == box.id && inside(l.button, ev.button.x, ev.button.y)) done = true;
                    mouse_on_ok = false;
                    if (!space_down && pressed) {
                        pressed = false;
                        draw();
                    }
                }
                break;
            default:
                if (ev.type == wake_event_) wake_pending_ = true;
                break;
        }
    }
    destroy(box);
    if (quit_pending_) {
        quit_pending_ = false;
        SDL_Event q{};
        q.type = SDL_QUIT;
        SDL_PushEvent(&q);
    }
    focus(owner && find(*owner) ? owner : focused_);
}

}  // namespace rt
