// The SDL back end on a real X display (a private Xvfb unless DISPLAY is
// given): what the forms put on the screen, input from the X server, the
// modal message box, the clock and waking. Without Xvfb these tests skip.
#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_syswm.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <functional>
#include <limits>
#include <mutex>
#include <thread>

#include "backend/sdl/sdl_backend.h"
#include "rt/text.h"
#include "tests/xwindow/xvfb.h"

#include <X11/Xatom.h>

namespace {

using namespace std::chrono_literals;

// ---- pure parts of the back end ----

TEST(SdlKeys, ClassicKeyCodes) {
    struct Case {
        int sym, scancode, code;
    };
    // Both Enter keys share one code, while the keypad digits keep codes of their own (96 to 105)
    // apart from the top row's 48 to 57. In the non-Latin case the symbol is a Cyrillic letter, so
    // the result has to come from the scancode: the place of F gives 70.
    const Case cases[] = {
        {SDLK_SPACE, SDL_SCANCODE_SPACE, 32},   {SDLK_RETURN, SDL_SCANCODE_RETURN, 13},
        {SDLK_KP_ENTER, SDL_SCANCODE_KP_ENTER, 13}, {SDLK_ESCAPE, SDL_SCANCODE_ESCAPE, 27},
        {SDLK_LEFT, SDL_SCANCODE_LEFT, 37},     {SDLK_UP, SDL_SCANCODE_UP, 38},
        {SDLK_RIGHT, SDL_SCANCODE_RIGHT, 39},   {SDLK_DOWN, SDL_SCANCODE_DOWN, 40},
        {SDLK_a, SDL_SCANCODE_A, 65},           {SDLK_z, SDL_SCANCODE_Z, 90},
        {SDLK_0, SDL_SCANCODE_0, 48},           {SDLK_9, SDL_SCANCODE_9, 57},
        {SDLK_F1, SDL_SCANCODE_F1, 112},        {SDLK_F12, SDL_SCANCODE_F12, 123},
        {SDLK_LSHIFT, SDL_SCANCODE_LSHIFT, 16}, {SDLK_RCTRL, SDL_SCANCODE_RCTRL, 17},
        {SDLK_KP_0, SDL_SCANCODE_KP_0, 96},     {SDLK_KP_9, SDL_SCANCODE_KP_9, 105},
        // A non-Latin layout: the letter key's place gives the code.
        {0x0430, SDL_SCANCODE_F, 70},
        // Keys without a classic code.
        {SDLK_MUTE, SDL_SCANCODE_MUTE, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(rt::SdlBackend::classic_keycode(c.sym, c.scancode), c.code) << "SDL key " << c.sym;
}

TEST(SdlKeys, ShiftBits) {
    struct Case {
        int mod, shift;
    };
    // Shift counts 1, Ctrl 2 and Alt 4, whichever side of the keyboard the key is on, so all three
    // together give 7. The lock keys add nothing, alone or beside a real modifier.
    const Case cases[] = {{KMOD_NONE, 0},  {KMOD_LSHIFT, 1}, {KMOD_RSHIFT, 1},
                          {KMOD_LCTRL, 2}, {KMOD_RALT, 4},   {KMOD_LSHIFT | KMOD_RCTRL | KMOD_LALT, 7},
                          {KMOD_CAPS, 0},  {KMOD_NUM, 0},    {KMOD_NUM | KMOD_LSHIFT, 1}};
    for (const Case& c : cases) EXPECT_EQ(rt::SdlBackend::classic_shift(c.mod), c.shift) << "mod " << c.mod;
}

TEST(SdlScreen, TwipsFromXftDpi) {
    struct Case {
        const char* dpi;
        double twips;
    };
    // An inch has 1440 twips, so 120 dpi gives 1440 / 120 = 12 and 192 dpi gives 7.5. A value that
    // is unset, empty, no number, zero or negative falls back to 15, the same as 96 dpi.
    const Case cases[] = {{nullptr, 15}, {"96", 15},  {"96.0", 15}, {"120", 12}, {"144", 10}, {"192", 7.5},
                          {"", 15},      {"abc", 15}, {"0", 15},    {"-96", 15}, {"nan", 15}};
    for (const Case& c : cases)
        EXPECT_EQ(rt::SdlBackend::twips_for_dpi_resource(c.dpi), c.twips) << (c.dpi ? c.dpi : "(unset)");
}

TEST(SdlMessageBox, LayoutIsCentredWithTheButtonBelowTheText) {
    struct Case {
        int sw, sh;
        std::string text;
        size_t lines;
    };
    // An empty line in the middle counts as a line, and an empty text still takes one, so the box
    // has a height for its text in every case.
    const Case cases[] = {
        {1024, 768, "one line", 1},
        {800, 600, "一行目\r\n二行目\r\n三行目", 3},
        {640, 480, "a\r\n\r\nb", 3},
        {1024, 768, "", 1},
    };
    for (const Case& c : cases) {
        auto l = rt::SdlBackend::layout_message_box("storyplayer", c.text, c.sw, c.sh);
        SCOPED_TRACE(c.text);
        EXPECT_EQ(l.lines.size(), c.lines);
        // Twice the left edge plus the width is compared with the screen to stay in whole numbers.
        // One pixel of slack covers an odd remainder: a box 301 wide on a screen of 1024 leaves
        // 723, so x is 361 and the sum is 1023.
        EXPECT_LE(std::abs(l.box.x * 2 + l.box.w - c.sw), 1);
        EXPECT_LE(std::abs(l.box.y * 2 + l.box.h - c.sh), 1);
        // Text, title and button are placed relative to the box's own corner, not to the screen.
        // That is why the button is held against `box.h` here, and why a click on the screen has
        // to add `box.x` and `box.y`.
        EXPECT_GE(l.button.y, l.text_y + int(c.lines) * l.line_h);
        EXPECT_LE(l.button.y + l.button.h, l.box.h);
        EXPECT_LE(std::abs(l.button.x * 2 + l.button.w - l.box.w), 1);
        EXPECT_GE(l.title.y + l.title.h, 1);
        EXPECT_LE(l.title.y + l.title.h, l.text_y);
    }
}

TEST(SdlMessageBox, LongTextWrapsWithinTheScreen) {
    std::string text;
    // 320 characters without a single blank, so the wrapping has to break between characters;
    // breaking at blanks alone would leave one line far too wide.
    for (int i = 0; i < 80; ++i) text += "長い文章";
    auto l = rt::SdlBackend::layout_message_box("t", text, 800, 600);
    EXPECT_GT(l.lines.size(), 2u);
    EXPECT_LE(l.box.w, 800);
    // Lines are measured in the 9 point font and may take five eighths of the screen's width, here
    // 500 pixels.
    for (const auto& s : l.lines) EXPECT_LE(rt::measure_text(s, {9, false}).w, 800 * 5 / 8);
}

TEST(SdlMessageBox, DrawingShowsTitleTextAndButton) {
    auto l = rt::SdlBackend::layout_message_box("題名", "本文です", 1024, 768);
    rt::Image img = rt::SdlBackend::draw_message_box(l, "題名", false);
    ASSERT_EQ(img.w, l.box.w);
    ASSERT_EQ(img.h, l.box.h);
    // Pixels are counted by brightness instead of compared with a stored picture, so the test does
    // not depend on the exact glyph shapes.
    auto count = [&](const rt::Rect& r, auto pred) {
        int n = 0;
        for (int y = r.y; y < r.y + r.h; ++y)
            for (int x = r.x; x < r.x + r.w; ++x) n += pred(img.at(x, y));
        return n;
    };
    // Light title text on the dark bar, dark body text, a black button frame
    // with a dark caption.
    auto light = [](uint32_t p) { return (p & 0xFF0000) > 0x800000 && (p & 0xFF00) > 0x8000; };
    // All three channels must be low, which keeps out coloured pixels that are dark in one channel
    // only.
    auto dark = [](uint32_t p) { return (p & 0xFF0000) < 0x600000 && (p & 0xFF00) < 0x6000 && (p & 0xFF) < 0x60; };
    EXPECT_GT(count(l.title, light), 10);
    rt::Rect text{l.text_x, l.text_y, l.box.w - l.text_x, l.line_h};
    EXPECT_GT(count(text, dark), 10);
    EXPECT_EQ(img.at(l.button.x, l.button.y), 0x000000u);
    // Three pixels in from each side, so the black frame is not counted as part of the caption.
    rt::Rect caption{l.button.x + 3, l.button.y + 3, l.button.w - 6, l.button.h - 6};
    EXPECT_GT(count(caption, dark), 5);
    // Only the button's area is compared: the pushed state has to show on the button itself, and a
    // change elsewhere in the box would not satisfy the test.
    rt::Image pushed = rt::SdlBackend::draw_message_box(l, "題名", true);
    EXPECT_NE(xtest::crop(pushed, l.button.x, l.button.y, l.button.w, l.button.h).px,
              xtest::crop(img, l.button.x, l.button.y, l.button.w, l.button.h).px);
}

// ---- on the X display ----

// Ends the process if a test gets stuck, so a broken window system fails
// the run instead of hanging it.
class Watchdog {
public:
    // The thread sleeps on the condition variable and leaves early once `stop_` is set. The
    // predicate also covers a stop that comes before the wait has begun, and wake-ups without a
    // cause.
    explicit Watchdog(std::chrono::seconds limit) {
        thread_ = std::thread([this, limit] {
            std::unique_lock lock(mu_);
            if (!cv_.wait_for(lock, limit, [this] { return stop_; })) {
                std::fprintf(stderr, "xwindow test hung; giving up\n");
                // _Exit runs no destructors and no exit handlers, which could themselves block on
                // the window system that is stuck.
                std::_Exit(3);
            }
        });
    }
    // `stop_` is set under the lock so that the change cannot slip in between the thread's test of
    // it and its going to sleep. The join must come before the members are destroyed, because the
    // thread uses them to its end.
    ~Watchdog() {
        {
            std::lock_guard lock(mu_);
            stop_ = true;
        }
        cv_.notify_all();
        thread_.join();
    }

private:
    std::mutex mu_;
    std::condition_variable cv_;
    bool stop_ = false;
    std::thread thread_;
};

// Gives each pixel of a 64 by 48 picture its own colour, so a shift by one pixel shows up as a
// difference. The factors keep the channels within a byte: 63 * 4 = 252 and 47 * 5 = 235. A width
// above 64 would spill green into red. The top byte stays zero, free for an alpha value.
uint32_t pattern(int x, int y) { return 0x400000u | uint32_t(x * 4) << 8 | uint32_t(y * 5); }

rt::Picture pattern_picture(int w, int h) {
    auto img = std::make_shared<rt::Image>(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) img->at(x, y) = pattern(x, y);
    return img;
}

// A form with one picture box and one label at fixed places, which the tests turn into screen
// positions by hand. With the form at (100, 60), the picture's drawing area starts at (118, 74),
// and the label covers x 220 to 369 and y 80 to 119.
struct TestForm : rt::Form {
    explicit TestForm(rt::App& app)
        : Form(app, "TestForm"), pic(add<rt::PictureBox>(nullptr, "Picture1")), label(add<rt::Label>(nullptr, "Label1")) {
        resize(320, 200);
        move(100, 60);
        set_backcolor(rt::rgb(0, 0, 0x50));
        pic.set_border(2);
        // The box is 4 pixels larger than the picture each way, 2 for the border on each side, so
        // the drawing area is exactly 64 by 48.
        pic.move(16, 12, 64 + 4, 48 + 4);
        pic.set_picture(pattern_picture(64, 48));
        label.move(120, 20, 150, 40);
        label.set_backcolor(rt::rgb(255, 255, 0));
        label.set_forecolor(rt::rgb(0, 0, 0x80));
        label.set_font_size(12);
        label.set_caption("表示 OK");
    }
    rt::PictureBox& pic;
    rt::Label& label;
};

// Gives each test a fresh back end and app on the X display, plus a screen reader with which to
// check the result from outside. The loop does not run by itself: a test has to pump it for events
// and repaints to happen.
class XWindow : public ::testing::Test {
protected:
    void SetUp() override {
        // The last argument 0 leaves a driver set in the environment alone; otherwise the dummy
        // driver makes a sound device unnecessary.
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        auto& x = xtest::XServer::instance();
        if (!x.ok()) GTEST_SKIP() << x.why_not();
        // Started only after the skip, and before anything that talks to the X server. The 60
        // seconds cover one test including its teardown.
        watchdog_ = std::make_unique<Watchdog>(60s);
        reader = std::make_unique<xtest::ScreenReader>();
        start();
    }
    // gtest calls this after a skip in SetUp as well, when the pointers are still empty; resetting
    // an empty pointer does nothing. The watchdog goes last, so a hang while shutting down is
    // caught too.
    void TearDown() override {
        stop();
        watchdog_.reset();
    }
    // Kept apart from SetUp so that a test can shut the back end down and bring up a new one
    // halfway.
    void start() {
        backend = std::make_unique<rt::SdlBackend>();
        app = std::make_unique<rt::App>(*backend);
    }
    void stop() {
        // The app was built on the back end and has to go before it.
        app.reset();
        backend.reset();
    }

    // Runs pending events until `pred` holds or `ms` have passed.
    bool pump_until(const std::function<bool()>& pred, int ms = 3000) {
        auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        // The condition is tested before the time, so at least one pass is made however small `ms`
        // is. Tests that pass a condition that is never true use this as a delay during which
        // events are still handled.
        for (;;) {
            app->do_events();
            app->repaint_dirty(true);
            if (pred()) return true;
            if (std::chrono::steady_clock::now() > until) return false;
            std::this_thread::sleep_for(2ms);
        }
    }
    // Whether the screen shows `img` at (x, y), within `ms`.
    bool screen_shows(const rt::Image& img, int x, int y, int ms = 3000) {
        // Exact equality of all pixels; the part grabbed has the size of `img`, so the two pixel
        // arrays line up.
        return pump_until([&] { return reader->grab(x, y, img.w, img.h).px == img.px; }, ms);
    }
    bool form_on_screen(rt::Form& f, int ms = 3000) {
        // A form may stand at fractions of a pixel, while its window is at whole ones, so the
        // place is rounded before it is looked up on the screen.
        int x = rt::pixel_round(f.left()), y = rt::pixel_round(f.top());
        if (screen_shows(f.framebuffer(), x, y, ms)) return true;
        // The screen is read once more for the message. If it has become right in the meantime, no
        // difference is reported, but the result is still false.
        describe_difference(f.framebuffer(), reader->grab(x, y, f.framebuffer().w, f.framebuffer().h));
        return false;
    }
    // Where the screen differs from what was expected, for the failure message.
    static void describe_difference(const rt::Image& want, const rt::Image& got) {
        if (want.w != got.w || want.h != got.h) {
            ADD_FAILURE() << "screen part is " << got.w << "x" << got.h << ", expected " << want.w << "x" << want.h;
            return;
        }
        // The bounds start inside out, the minimum at the far edge and the maximum at -1, so the
        // first differing pixel sets all four.
        int n = 0, x0 = want.w, y0 = want.h, x1 = -1, y1 = -1;
        for (int y = 0; y < want.h; ++y)
            for (int x = 0; x < want.w; ++x)
                if (want.at(x, y) != got.at(x, y)) {
                    ++n;
                    x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x), y1 = std::max(y1, y);
                }
        if (n)
            ADD_FAILURE() << n << " pixels differ in (" << x0 << "," << y0 << ")-(" << x1 << "," << y1 << "); first: want "
                          << std::hex << want.at(x0, y0) << " got " << got.at(x0, y0);
    }
    ::Window x_window(rt::Form& f) {
        SDL_Window* w = SDL_GetWindowFromID(backend->window_id(f));
        SDL_SysWMinfo info;
        // SDL wants the version filled in before the call and refuses to give the window
        // information without it.
        SDL_VERSION(&info.version);
        // Zero stands for a form without a window; callers test for it before they send anything.
        if (!w || !SDL_GetWindowWMInfo(w, &info)) return 0;
        return info.info.x11.window;
    }
    static bool xdotool(const std::vector<std::string>& args) {
        // The program's name goes first, as in any argument list. The result is true only for exit
        // status 0, so a failing xdotool stops the test at its ASSERT.
        std::vector<std::string> a{"xdotool"};
        a.insert(a.end(), args.begin(), args.end());
        return xtest::run_program(a) == 0;
    }
    static bool have_xdotool() { return !xtest::find_program("xdotool").empty(); }

    std::unique_ptr<Watchdog> watchdog_;
    std::unique_ptr<rt::SdlBackend> backend;
    std::unique_ptr<rt::App> app;
    std::unique_ptr<xtest::ScreenReader> reader;  // opened once the server runs
};

TEST_F(XWindow, FormPixelsAreOnTheScreenAtTheFormsPlace) {
    auto& f = app->create_form<TestForm>();
    f.show();
    ASSERT_TRUE(form_on_screen(f));
    // The picture inside its 2-pixel border, at the form's place plus the box's.
    rt::Image shot = reader->grab(100 + 16 + 2, 60 + 12 + 2, 64, 48);
    for (int y = 0; y < 48; ++y)
        for (int x = 0; x < 64; ++x) ASSERT_EQ(shot.at(x, y), pattern(x, y)) << x << "," << y;
    // The label's background and its text, in their places.
    rt::Image label = reader->grab(100 + 120, 60 + 20, 150, 40);
    // Only exact colours count, so the blended edges of the glyphs are in neither number. More
    // than half of the 6000 pixels must be plain background, and a few pure ink pixels show that
    // text was drawn.
    int yellow = 0, ink = 0;
    for (uint32_t p : label.px) {
        yellow += p == 0xFFFF00;
        ink += p == 0x000080;
    }
    EXPECT_GT(yellow, 150 * 40 / 2);
    EXPECT_GT(ink, 10);
    // A point below both controls, where the form's own background shows.
    EXPECT_EQ(reader->grab(100 + 5, 60 + 150, 1, 1).px.at(0), 0x000050u);
    // Beside the form there is a known black root only on our own server; on a given display
    // anything may be there.
    if (xtest::XServer::instance().own()) {
        EXPECT_EQ(reader->grab(100 + 320 + 1, 60 + 5, 1, 1).px.at(0), 0x000000u) << "outside the form";
    }
}

TEST_F(XWindow, RefreshPutsOnlyItsOwnControlOnTheScreenAtOnce) {
    auto& f = app->create_form<TestForm>();
    f.show();
    ASSERT_TRUE(form_on_screen(f));
    rt::Image label_before = reader->grab(220, 80, 150, 40);
    // The label is changed before the picture is refreshed. A refresh that sent the whole form
    // would bring the new caption to the screen, and the comparison with `label_before` would
    // fail.
    f.label.set_caption("別の文字");
    f.pic.image().fill(0x123456);
    f.pic.refresh();  // no pass of the loop in between
    rt::Image pic = reader->grab(118, 74, 64, 48);
    for (uint32_t p : pic.px) ASSERT_EQ(p, 0x123456u);
    EXPECT_EQ(reader->grab(220, 80, 150, 40).px, label_before.px) << "the label waits for the next repaint";
    EXPECT_TRUE(form_on_screen(f));
    EXPECT_NE(reader->grab(220, 80, 150, 40).px, label_before.px);
}

TEST_F(XWindow, MovedAndResizedFormFollows) {
    auto& f = app->create_form<TestForm>();
    f.show();
    ASSERT_TRUE(form_on_screen(f));
    // 400.4 rounds down to 400 and 300.6 up to 301, the place checked two lines on.
    f.move(400.4, 300.6);  // drawn at whole pixels
    ASSERT_TRUE(form_on_screen(f));
    EXPECT_TRUE(screen_shows(f.framebuffer(), 400, 301));
    f.resize(200, 100);
    EXPECT_EQ(f.framebuffer().w, 200);
    ASSERT_TRUE(form_on_screen(f));
    if (xtest::XServer::instance().own()) {
        // The point (610, 351) lies inside the form at its former 320 by 200 but 10 pixels to the
        // right of the new width of 200, so the root must show there again.
        EXPECT_EQ(reader->grab(400 + 210, 301 + 50, 1, 1).px.at(0), 0x000000u) << "the old right part is gone";
    }
}

TEST_F(XWindow, MaximizedFormCoversTheScreen) {
    auto& f = app->create_form<TestForm>();
    f.set_maximized(true);
    f.show();
    ASSERT_EQ(f.framebuffer().w, reader->width());
    ASSERT_EQ(f.framebuffer().h, reader->height());
    // Compared at the screen's corner and not at (100, 60), where the form's constructor put it:
    // maximizing overrides that place.
    EXPECT_TRUE(screen_shows(f.framebuffer(), 0, 0));
    rt::ScreenInfo s = backend->screen();
    EXPECT_EQ(s.width, reader->width());
    EXPECT_EQ(s.height, reader->height());
}

TEST_F(XWindow, HiddenFormLeavesTheScreenAndComesBack) {
    // The test looks for black where the form was, which says nothing on a desktop with a
    // background or other windows.
    if (!xtest::XServer::instance().own()) GTEST_SKIP() << "needs our own server's black root";
    auto& f = app->create_form<TestForm>();
    f.show();
    ASSERT_TRUE(form_on_screen(f));
    f.hide();
    // A hidden form keeps no window: 0 is no valid SDL window id. Showing it again has to bring
    // the window back with its full content.
    EXPECT_EQ(backend->window_id(f), 0u);
    EXPECT_TRUE(pump_until([&] {
        for (uint32_t p : reader->grab(100, 60, 320, 200).px)
            if (p != 0) return false;
        return true;
    }));
    f.show();
    EXPECT_TRUE(form_on_screen(f));
}

TEST_F(XWindow, UncoveredPartIsPaintedAgain) {
    auto& f = app->create_form<TestForm>();
    f.show();
    ASSERT_TRUE(form_on_screen(f));
    // Another client's window over part of the form, then gone again.
    Display* dpy = reader->display();
    XSetWindowAttributes a;
    // Override-redirect keeps a window manager, if there is one, from moving or framing the cover,
    // so it lies exactly where it is put.
    a.override_redirect = True;
    a.background_pixel = 0xFF00FF;
    ::Window cover = XCreateWindow(dpy, DefaultRootWindow(dpy), 150, 90, 200, 120, 0, CopyFromParent, InputOutput,
                                   CopyFromParent, CWOverrideRedirect | CWBackPixel, &a);
    XMapRaised(dpy, cover);
    XSync(dpy, False);
    // Without this wait the cover could be destroyed before it was ever drawn, and the test would
    // pass with nothing having been uncovered. The point (200, 100) is inside both the cover and
    // the form.
    ASSERT_TRUE(pump_until([&] { return reader->grab(200, 100, 1, 1).px.at(0) == 0xFF00FF; }));
    XDestroyWindow(dpy, cover);
    XSync(dpy, False);
    // The server does not have to keep what was under the cover, so the form must paint that part
    // again on request.
    EXPECT_TRUE(form_on_screen(f));
}

TEST_F(XWindow, MouseReachesTheControlUnderThePointer) {
    if (!have_xdotool()) GTEST_SKIP() << "xdotool is not installed";
    auto& f = app->create_form<TestForm>();
    int clicks = 0;
    std::vector<rt::MouseArgs> moves;
    f.label.on_click = [&] { ++clicks; };
    f.pic.on_mouse_move = [&](const rt::MouseArgs& m) { moves.push_back(m); };
    f.show();
    ASSERT_TRUE(form_on_screen(f));
    // Inside the picture box's drawing area: coordinates count from there.
    ASSERT_TRUE(xdotool({"mousemove", std::to_string(100 + 16 + 2 + 5), std::to_string(60 + 12 + 2 + 7)}));
    ASSERT_TRUE(pump_until([&] { return !moves.empty(); }));
    // The pointer was put 5 and 7 pixels past the drawing area's corner, so the border must not be
    // counted in.
    EXPECT_EQ(moves.back().x, 5);
    EXPECT_EQ(moves.back().y, 7);
    EXPECT_EQ(moves.back().button, 0);
    ASSERT_TRUE(xdotool({"mousemove", "230", "90", "click", "1"}));
    EXPECT_TRUE(pump_until([&] { return clicks == 1; }));
    // Another 100 ms of events, so that a click delivered twice would be seen in the count below.
    pump_until([] { return false; }, 100);
    EXPECT_EQ(clicks, 1);
}

TEST_F(XWindow, KeysArriveWithClassicCodesAndShiftBits) {
    if (!have_xdotool()) GTEST_SKIP() << "xdotool is not installed";
    auto& f = app->create_form<TestForm>();
    std::vector<std::pair<int, int>> downs, ups;
    f.on_key_down = [&](int k, int s) { downs.emplace_back(k, s); };
    f.on_key_up = [&](int k, int s) { ups.emplace_back(k, s); };
    f.show();
    ASSERT_TRUE(form_on_screen(f));
    struct Case {
        std::vector<std::string> xdotool;
        int code, shift;
    };
    // The modifier is held down around the key and released after it, so both the press and the
    // release of the key must carry its bit. Ctrl with 5 gives 53 and 2; Alt and Shift together
    // give 4 + 1 = 5.
    const Case cases[] = {
        {{"key", "space"}, 32, 0},
        {{"key", "Return"}, 13, 0},
        {{"key", "Escape"}, 27, 0},
        {{"key", "Up"}, 38, 0},
        {{"key", "Down"}, 40, 0},
        {{"key", "Left"}, 37, 0},
        {{"key", "Right"}, 39, 0},
        {{"key", "a"}, 65, 0},
        {{"keydown", "shift", "key", "b", "keyup", "shift"}, 66, 1},
        {{"keydown", "ctrl", "key", "5", "keyup", "ctrl"}, 53, 2},
        {{"keydown", "alt", "keydown", "shift", "key", "Up", "keyup", "shift", "keyup", "alt"}, 38, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.xdotool[1]);
        downs.clear();
        ups.clear();
        ASSERT_TRUE(xdotool(c.xdotool));
        auto has = [&](const std::vector<std::pair<int, int>>& v) {
            // Looked for anywhere in the list, since modifier keys have codes of their own and
            // their events may stand around the one wanted.
            return std::find(v.begin(), v.end(), std::make_pair(c.code, c.shift)) != v.end();
        };
        EXPECT_TRUE(pump_until([&] { return has(downs) && has(ups); })) << [&] {
            std::string s;
            for (auto [k, m] : downs) s += " " + std::to_string(k) + "/" + std::to_string(m);
            s += "; ups:";
            for (auto [k, m] : ups) s += " " + std::to_string(k) + "/" + std::to_string(m);
            return "key downs:" + s;
        }();
    }
}

TEST_F(XWindow, TypedTextReachesAFocusedTextBoxOnlyAndTheClipboardIsTheDesktops) {
    if (!have_xdotool()) GTEST_SKIP() << "xdotool is not installed";
    auto& f = app->create_form<TestForm>();
    auto& box = f.add<rt::TextBox>(nullptr, "box");
    box.move(16, 120, 105, 18);
    std::vector<int> ups;
    // Lets the form see keys even while the text box has the focus, which the last part of the key
    // test relies on.
    f.key_preview = true;
    f.on_key_up = [&](int k, int) { ups.push_back(k); };
    f.show();
    ASSERT_TRUE(form_on_screen(f));

    // No box has the focus: keys are the window's and no text is typed (an
    // input method would otherwise take keys before the window sees them).
    EXPECT_FALSE(SDL_IsTextInputActive());
    ASSERT_TRUE(xdotool({"type", "ab"}));
    // Waiting for both key releases proves that the typing has arrived; only then does an empty
    // box mean that the text was kept out.
    EXPECT_TRUE(pump_until([&] { return ups.size() >= 2; }));
    EXPECT_EQ(box.text(), "");

    // A key of its own for "é": xdotool would otherwise map one for a moment
    // only, and the mapping could be gone by the time the window reads it.
    const bool own = xtest::XServer::instance().own();
    // The accented letter needs a change to the server's keyboard map, which is done on our own
    // server only and never on a display that belongs to someone else.
    const std::string typed = own ? "xé" : "x";
    if (own) {
        Display* d = reader->display();
        int lo = 0, hi = 0, per = 0;
        XDisplayKeycodes(d, &lo, &hi);
        KeySym* map = XGetKeyboardMapping(d, KeyCode(lo), hi - lo + 1, &per);
        // The map has `per` entries for each key code, starting at `lo`. The search runs from the
        // highest code down to the first key whose first entry is empty, so no key in use is
        // overwritten.
        for (int k = hi; k >= lo && map; --k)
            if (map[(k - lo) * per] == NoSymbol) {
                // Two entries for the one key: the plain letter and the one with Shift.
                KeySym e[2] = {XK_eacute, XK_Eacute};
                XChangeKeyboardMapping(d, k, 2, e, 1);
                break;
            }
        if (map) XFree(map);
        XSync(d, False);
        pump_until([] { return false; }, 200);  // the window takes the new mapping
    }
    box.set_focus();
    EXPECT_TRUE(SDL_IsTextInputActive());
    ups.clear();
    ASSERT_TRUE(xdotool({"type", typed}));
    EXPECT_TRUE(pump_until([&] { return box.text() == typed; })) << "the box holds \"" << box.text() << "\"";
    // 'X' is the key code of the x typed first (88), not the character: the form gets key codes
    // while the box gets the text.
    EXPECT_TRUE(pump_until([&] { return !ups.empty() && ups.front() == 'X'; })) << "the window still sees the keys";

    // Copy and paste go through the desktop's clipboard, UTF-8 both ways.
    ASSERT_TRUE(xdotool({"key", "ctrl+a", "ctrl+c", "End", "ctrl+v"}));
    EXPECT_TRUE(pump_until([&] { return box.text() == typed + typed; })) << "the box holds \"" << box.text() << "\"";
    EXPECT_EQ(backend->clipboard_text(), typed);
    backend->set_clipboard_text("メール");
    EXPECT_EQ(backend->clipboard_text(), "メール");
    // Hiding the box that has the focus must also end text input, or keys would go on being taken
    // as text for a box no longer seen.
    box.hide();
    EXPECT_FALSE(SDL_IsTextInputActive());
}

TEST_F(XWindow, ClosingTheWindowClosesTheForm) {
    auto& f = app->create_form<TestForm>();
    rt::Form* closed = nullptr;
    app->on_close_request = [&](rt::Form& g) { closed = &g; };
    f.show();
    ASSERT_TRUE(form_on_screen(f));
    Display* dpy = reader->display();
    // The message a window manager sends when the user closes a window, put together by hand so
    // that the test needs no window manager.
    XEvent ev{};
    ev.xclient.type = ClientMessage;
    ev.xclient.window = x_window(f);
    ev.xclient.message_type = XInternAtom(dpy, "WM_PROTOCOLS", False);
    ev.xclient.format = 32;
    ev.xclient.data.l[0] = long(XInternAtom(dpy, "WM_DELETE_WINDOW", False));
    ev.xclient.data.l[1] = CurrentTime;
    ASSERT_NE(ev.xclient.window, 0u);
    // With no event mask, the server delivers the event to the client that created the window,
    // here the back end.
    XSendEvent(dpy, ev.xclient.window, False, NoEventMask, &ev);
    XSync(dpy, False);
    EXPECT_TRUE(pump_until([&] { return closed == &f; }));
}

TEST_F(XWindow, QuitFromTheDesktopClosesEveryShownForm) {
    auto& a = app->create_form<TestForm>();
    auto& b = app->create_form<TestForm>();
    b.move(500, 400);
    auto& hidden = app->create_form<TestForm>();
    // Loaded but never shown, so it must not be among the forms that are asked to close.
    hidden.load();
    std::vector<rt::Form*> closed;
    app->on_close_request = [&](rt::Form& g) { closed.push_back(&g); };
    a.show();
    b.show();
    ASSERT_TRUE(form_on_screen(b));
    SDL_Event q{};
    q.type = SDL_QUIT;
    SDL_PushEvent(&q);
    EXPECT_TRUE(pump_until([&] { return closed.size() == 2; }));
    // The handler only notes the form, so the forms' disappearance checked below is the work of
    // the close itself. The order expected is the order in which the forms were created.
    EXPECT_EQ(closed, (std::vector<rt::Form*>{&a, &b}));
    EXPECT_FALSE(a.visible());
    EXPECT_FALSE(b.visible());
}

TEST_F(XWindow, ScreenSizeAndTwips) {
    rt::ScreenInfo s = backend->screen();
    EXPECT_EQ(s.width, reader->width());
    EXPECT_EQ(s.height, reader->height());
    // A given desktop may have its own dpi setting, and its resources are not to be changed, so
    // the rest runs on our own server only.
    if (!xtest::XServer::instance().own()) return;
    EXPECT_EQ(s.twips_per_pixel_x, 15);
    // The desktop's Xft.dpi, as the resource manager property carries it.
    Display* dpy = reader->display();
    Atom rm = XInternAtom(dpy, "RESOURCE_MANAGER", False);
    struct Case {
        const char* resources;
        double twips;
    };
    // The second case has another resource in front, so the dpi has to be found by its name and
    // not by its position.
    const Case cases[] = {{"Xft.dpi:\t120\n", 12}, {"Xft.antialias:\t1\nXft.dpi:\t144\n", 10}, {"Xft.dpi:\t96\n", 15}};
    for (const Case& c : cases) {
        // Xlib reads this property when a display is opened, so a running back end would not see
        // the change; it is shut down first and started again afterwards. The reader has its own
        // connection and stays open.
        stop();
        XChangeProperty(dpy, DefaultRootWindow(dpy), rm, XA_STRING, 8, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(c.resources), int(std::strlen(c.resources)));
        XSync(dpy, False);
        start();
        EXPECT_EQ(backend->screen().twips_per_pixel_x, c.twips) << c.resources;
        EXPECT_EQ(backend->screen().twips_per_pixel_y, c.twips) << c.resources;
    }
    // The server outlives this test, so the property is taken away again; otherwise later tests
    // would start with it.
    XDeleteProperty(dpy, DefaultRootWindow(dpy), rm);
    XSync(dpy, False);
}

TEST_F(XWindow, WaitInputWaitsForTheDeadlineAndWakes) {
    int64_t t0 = backend->now_us();
    // With no input the wait returns empty, and not before the 80 ms are over. The upper limit of
    // 2 s is wide, to allow for a busy machine.
    EXPECT_FALSE(backend->wait_input(t0 + 80000).has_value());
    int64_t t1 = backend->now_us();
    EXPECT_GE(t1, t0 + 80000);
    EXPECT_LT(t1, t0 + 2000000);
    // A deadline passed already: only what is queued now.
    EXPECT_FALSE(backend->wait_input(t1 - 1).has_value());
    EXPECT_LT(backend->now_us(), t1 + 1000000);
    // Waiting for ever ends with a wake from another thread.
    std::thread waker([&] {
        std::this_thread::sleep_for(50ms);
        backend->wake();
    });
    auto e = backend->wait_input(std::numeric_limits<int64_t>::max());
    // Joined before the ASSERT, because an ASSERT leaves the function at once and destroying a
    // thread that was not joined ends the process.
    waker.join();
    ASSERT_TRUE(e.has_value());
    EXPECT_EQ(e->kind, rt::InputEvent::Wake);
}

TEST_F(XWindow, WorkPostedFromAnotherThreadRunsInTheLoop) {
    auto& f = app->create_form<TestForm>();
    f.show();
    std::thread poster([&] {
        std::this_thread::sleep_for(50ms);
        // Called on the other thread, while the work itself runs in the loop; the code 7 comes
        // back as the result of run().
        app->post([&] { app->end_program(7); });
    });
    int code = app->run();  // no timer: waits for ever until the post wakes it
    poster.join();
    EXPECT_EQ(code, 7);
}

TEST_F(XWindow, ClockIsMonotonicMicroseconds) {
    int64_t a = backend->now_us();
    std::this_thread::sleep_for(20ms);
    int64_t b = backend->now_us();
    // 20 ms of sleep must count as at least 20000, which fixes the unit as microseconds.
    EXPECT_GE(b - a, 20000);
    EXPECT_LT(b - a, 2000000);
    int64_t last = b;
    // Two readings may be equal but must never go backwards.
    for (int i = 0; i < 1000; ++i) {
        int64_t n = backend->now_us();
        ASSERT_GE(n, last);
        last = n;
    }
}

// Waits up to 5 s for the message box call to return; if it has not, asks
// the box to give up (the desktop's quit) so that the test goes on. True
// when it had to.
bool release_box(const std::atomic<bool>& returned) {
    auto until = std::chrono::steady_clock::now() + 5s;
    while (!returned && std::chrono::steady_clock::now() < until) std::this_thread::sleep_for(5ms);
    if (returned) return false;
    SDL_Event q{};
    q.type = SDL_QUIT;
    // SDL allows pushing events from any thread, so the helper can do this while the UI thread is
    // held inside the box.
    SDL_PushEvent(&q);
    return true;
}

// The ways to close the message box; each is done once the box is on the
// screen. A click on the form underneath comes first and must be dropped.
struct BoxCase {
    const char* name;
    const char* key;  // xdotool key name; null: a click on OK; "close": the desktop asks the box to close
};

// Sends the desktop's close request to the top-level window at `r`.
bool ask_to_close(Display* dpy, const rt::Rect& r) {
    ::Window target = xtest::top_level_at(dpy, r.x, r.y, r.w, r.h);
    // No window of exactly this place and size was found, so nothing is sent and the caller learns
    // that it did not act.
    if (!target) return false;
    XEvent ev{};
    ev.xclient.type = ClientMessage;
    ev.xclient.window = target;
    ev.xclient.message_type = XInternAtom(dpy, "WM_PROTOCOLS", False);
    ev.xclient.format = 32;
    ev.xclient.data.l[0] = long(XInternAtom(dpy, "WM_DELETE_WINDOW", False));
    ev.xclient.data.l[1] = CurrentTime;
    XSendEvent(dpy, target, False, NoEventMask, &ev);
    XSync(dpy, False);
    return true;
}

// The same test runs once for each way to close the box, listed at the end of the file.
class MessageBox : public XWindow, public ::testing::WithParamInterface<BoxCase> {};

TEST_P(MessageBox, ShowsCentredAndClosesWhileOtherWindowsGetNothing) {
    if (!have_xdotool()) GTEST_SKIP() << "xdotool is not installed";
    auto& f = app->create_form<TestForm>();
    int label_clicks = 0, keys = 0;
    f.label.on_click = [&] { ++label_clicks; };
    f.on_key_up = [&](int, int) { ++keys; };
    f.show();
    ASSERT_TRUE(form_on_screen(f));

    const std::string title = "storyplayer", text = "windowsが大きいフォントで起動されてます\r\nコントロールパネルで";
    rt::ScreenInfo s = backend->screen();
    // Place and picture come from the back end's own layout and drawing functions, so the box can
    // be waited for by comparing the screen with `expect` pixel by pixel.
    auto l = rt::SdlBackend::layout_message_box(title, text, s.width, s.height);
    rt::Image expect = rt::SdlBackend::draw_message_box(l, title, false);
    ASSERT_EQ(l.lines.size(), 2u);
    std::vector<std::string> action;
    // For "close" the action is filled in but not used; the helper sends the close request
    // instead.
    if (GetParam().key) {
        action = {"key", GetParam().key};
    } else {
        // The middle of the button, moved from box to screen coordinates.
        action = {"mousemove", std::to_string(l.box.x + l.button.x + l.button.w / 2),
                  std::to_string(l.box.y + l.button.y + l.button.h / 2), "click", "1"};
    }

    // Shared between the helper and the UI thread, hence atomic. `forced` tells a box that closed
    // as asked from one that had to be pushed out.
    std::atomic<bool> shown{false}, acted{false}, returned{false}, forced{false};
    // message_box returns only after the box is closed, so another thread has to watch for it and
    // close it.
    std::thread helper([&] {
        // A connection of the helper's own, so the two threads do not use one display connection
        // at the same time.
        xtest::ScreenReader r;
        auto until = std::chrono::steady_clock::now() + 5s;
        while (!shown && std::chrono::steady_clock::now() < until) {
            shown = r.grab(l.box.x, l.box.y, l.box.w, l.box.h).px == expect.px;
            if (!shown) std::this_thread::sleep_for(5ms);
        }
        if (shown) {
            // (230, 90) is on the form's label. The click comes before the closing action, while
            // the box is sure to be open.
            acted = xdotool({"mousemove", "230", "90", "click", "1"});
            if (GetParam().key && std::string(GetParam().key) == "close")
                acted = acted && ask_to_close(r.display(), l.box);
            else
                acted = acted && xdotool(action);
        }
        // Whatever happened, the box must not keep the test waiting.
        forced = release_box(returned);
    });
    backend->message_box(&f, title, text);
    // Set before the join: the helper may be waiting for it in release_box, and would otherwise
    // stay its full 5 s and report a forced end.
    returned = true;
    helper.join();
    EXPECT_TRUE(shown) << "the box never showed as drawn at the centre";
    EXPECT_TRUE(acted);
    EXPECT_FALSE(forced) << "the box did not close";
    // The click meant for the form was dropped while the box was open; so
    // was the key, unless it closes the box on the way down (the classic
    // box lets the key's release through to the window underneath).
    pump_until([] { return false; }, 150);
    // Checked only after more events have been pumped, so a click that was merely put off until
    // the box closed would be counted too.
    EXPECT_EQ(label_clicks, 0);
    bool closes_on_down = GetParam().key && (std::string(GetParam().key) == "Return" ||
                                             std::string(GetParam().key) == "Escape");
    if (!closes_on_down) {
        EXPECT_EQ(keys, 0);
    }
    EXPECT_TRUE(form_on_screen(f)) << "the form is whole again where the box was";
}

TEST_F(XWindow, WakeWhileTheMessageBoxIsOpenIsNotLost) {
    // Work posted from the sound thread while the box holds the UI thread
    // must still wake the loop once the box is closed.
    if (!have_xdotool()) GTEST_SKIP() << "xdotool is not installed";
    rt::ScreenInfo s = backend->screen();
    auto l = rt::SdlBackend::layout_message_box("t", "x", s.width, s.height);
    rt::Image expect = rt::SdlBackend::draw_message_box(l, "t", false);
    std::atomic<bool> returned{false};
    std::thread helper([&] {
        xtest::ScreenReader r;
        auto until = std::chrono::steady_clock::now() + 5s;
        while (std::chrono::steady_clock::now() < until && r.grab(l.box.x, l.box.y, l.box.w, l.box.h).px != expect.px)
            std::this_thread::sleep_for(5ms);
        backend->wake();
        // Gives the box's own event loop time to take the wake out of the queue before Return
        // closes the box. This is the case to cover, because the wake must then be handed on.
        std::this_thread::sleep_for(20ms);
        xdotool({"key", "Return"});
        release_box(returned);
    });
    backend->message_box(nullptr, "t", "x");
    returned = true;
    helper.join();
    // The wake should already be waiting, so the deadline of 2 s is reached only if it was lost.
    auto e = backend->wait_input(backend->now_us() + 2000000);
    ASSERT_TRUE(e.has_value());
    EXPECT_EQ(e->kind, rt::InputEvent::Wake);
}

TEST_F(XWindow, WindowsCarryTheIconAndTheFormsCaptionAsTitle) {
    // Wider than high, so that swapped sides would be noticed. The alpha rises from 0 to 15 * 16 =
    // 240 across the picture, which shows whether it reaches the window unchanged along with the
    // colours.
    rt::Image icon(16, 12);
    for (int y = 0; y < icon.h; ++y)
        for (int x = 0; x < icon.w; ++x) icon.at(x, y) = uint32_t(x * 16) << 24 | pattern(x, y);
    // Set before the forms are shown, since their windows are to carry it from the start.
    backend->set_window_icon(icon);
    struct Case {
        const char* caption;
        const char* title;
    };
    // A form with an empty caption gets the program's name, so its window is never without a
    // title.
    const Case cases[] = {{"ヴェルトラ投稿用作品", "ヴェルトラ投稿用作品"}, {"Form1", "Form1"}, {"", "storyplayer"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        auto& f = app->create_form<TestForm>();
        f.caption = c.caption;
        f.show();
        ASSERT_TRUE(form_on_screen(f));
        const ::Window w = x_window(f);
        ASSERT_NE(w, 0u);
        Display* dpy = reader->display();
        EXPECT_EQ(xtest::property_text(dpy, w, "_NET_WM_NAME"), c.title);
        // WM_NAME is the older property, and its encoding of Japanese text may differ, so only its
        // presence is checked.
        EXPECT_FALSE(xtest::property_text(dpy, w, "WM_NAME").empty());
        const rt::Image got = xtest::window_icon(dpy, w);
        EXPECT_EQ(got.w, icon.w);
        EXPECT_EQ(got.h, icon.h);
        EXPECT_EQ(got.px, icon.px);
        // The next form opens at the same place, where this one could cover it.
        f.unload();
    }
}

// The message box is modal for our own windows and stands over them, but
// it is no always-on-top window over every other program.
TEST_F(XWindow, MessageBoxBelongsToItsOwnersWindowAndNotAboveEveryProgram) {
    struct Case {
        const char* what;
        bool form_shown, form_is_owner;
    };
    // In the second case no owner is passed although a form is shown, and the box must still
    // belong to that form's window. In the third the form exists but has no window, so there is
    // nothing for the box to belong to.
    const Case cases[] = {
        {"its owner", true, true},
        {"no owner given: our window in front", true, false},
        {"no window of ours on the screen", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto& f = app->create_form<TestForm>();
        if (c.form_shown) {
            f.show();
            ASSERT_TRUE(form_on_screen(f));
        }
        const ::Window owner = c.form_shown ? x_window(f) : 0;
        rt::ScreenInfo s = backend->screen();
        const auto l = rt::SdlBackend::layout_message_box("題名", "本文", s.width, s.height);
        std::atomic<bool> returned{false};
        ::Window box = 0;
        // Plain variables are enough here: the helper writes them and the test reads them only
        // after the join.
        std::vector<unsigned long> transient_for, state;
        std::string title;
        std::thread helper([&] {
            xtest::ScreenReader r;
            auto until = std::chrono::steady_clock::now() + 5s;
            while (!box && std::chrono::steady_clock::now() < until) {
                box = xtest::top_level_at(r.display(), l.box.x, l.box.y, l.box.w, l.box.h);
                if (!box) std::this_thread::sleep_for(5ms);
            }
            if (box) {
                // The properties have to be read before the close request, since the window is
                // gone afterwards.
                transient_for = xtest::property_items(r.display(), box, "WM_TRANSIENT_FOR");
                state = xtest::property_items(r.display(), box, "_NET_WM_STATE");
                title = xtest::property_text(r.display(), box, "_NET_WM_NAME");
                ask_to_close(r.display(), l.box);
            }
            release_box(returned);
        });
        backend->message_box(c.form_is_owner ? &f : nullptr, "題名", "本文");
        returned = true;
        helper.join();
        ASSERT_NE(box, 0u) << "the box never showed";
        EXPECT_EQ(title, "題名");
        if (owner) {
            // The property holds a single window, which must be exactly the form's.
            EXPECT_EQ(transient_for, std::vector<unsigned long>{owner});
        } else {
            // SDL's own mark for a window without a taskbar button at most.
            const ::Window root = DefaultRootWindow(reader->display());
            EXPECT_TRUE(transient_for.empty() || transient_for == std::vector<unsigned long>{root});
        }
        const Atom above = XInternAtom(reader->display(), "_NET_WM_STATE_ABOVE", False);
        // This state would keep the box over the windows of other programs as well; being
        // transient is enough to keep it over ours.
        EXPECT_EQ(std::count(state.begin(), state.end(), above), 0) << "the box floats over every program";
        f.unload();
        // Time for the window to leave the screen, so that the next case does not meet remains of
        // this one.
        pump_until([] { return false; }, 50);
    }
}

// SDL wakes its event wait by a message to one of our windows on a second
// connection; when the window is destroyed at that moment the server may
// answer with BadWindow, there or later at SDL_Quit. That must not end the
// program.
void send_to_a_window_just_destroyed() {
    // A connection of its own is enough to reach the program's error handling, because Xlib has
    // one error handler for the whole process and not one for each display.
    Display* dpy = XOpenDisplay(nullptr);
    ASSERT_NE(dpy, nullptr);
    const ::Window w = XCreateSimpleWindow(dpy, DefaultRootWindow(dpy), 0, 0, 10, 10, 0, 0, 0);
    XDestroyWindow(dpy, w);
    XEvent ev{};
    ev.xclient.type = ClientMessage;
    ev.xclient.window = w;
    // The format must be a valid one, or the server would complain about the value and not about
    // the missing window.
    ev.xclient.format = 8;
    XSendEvent(dpy, w, False, NoEventMask, &ev);
    // Errors arrive later than the request that caused them. XSync waits for the server's answer,
    // so the handler is called here, before the connection closes.
    XSync(dpy, False);
    XCloseDisplay(dpy);
}

TEST_F(XWindow, AMessageToAWindowJustDestroyedDoesNotEndTheProgram) {
    auto& f = app->create_form<TestForm>();
    f.show();
    ASSERT_TRUE(form_on_screen(f));
    send_to_a_window_just_destroyed();
    EXPECT_TRUE(form_on_screen(f)) << "the program goes on";
    stop();  // SDL_Quit puts back the handler it found
    // Sent once more with the back end gone: the message must be survived after the shutdown too,
    // when Xlib's default handler alone would end the process.
    send_to_a_window_just_destroyed();
}

// Asks for the size of a window that is gone.
void ask_about_a_window_gone() {
    Display* dpy = XOpenDisplay(nullptr);
    const ::Window gone = XCreateSimpleWindow(dpy, DefaultRootWindow(dpy), 0, 0, 10, 10, 0, 0, 0);
    XDestroyWindow(dpy, gone);
    ::Window root;
    int x, y;
    unsigned w, h, border, depth;
    // The window is already destroyed, so the server answers with BadDrawable. This call needs a
    // reply, so the error is handled before it returns.
    XGetGeometry(dpy, gone, &root, &x, &y, &w, &h, &border, &depth);
    // Reached only if the error was swallowed. Its status 0 then differs from the expected 1 and
    // fails the test.
    std::exit(0);
}

TEST_F(XWindow, OtherXErrorsStillEndTheProgram) {
    // In this style gtest starts the test program anew for the child instead of only forking,
    // which matters because threads are already running here. The child goes through SetUp again
    // and so has the back end's error handling in place.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // Both the exit status 1 and the error's name on stderr are required, so another kind of exit
    // does not pass as the right one.
    EXPECT_EXIT(ask_about_a_window_gone(), ::testing::ExitedWithCode(1), "BadDrawable");
}

// The name of each case becomes part of the test's name, so it must be unique and made of letters
// and digits only.
INSTANTIATE_TEST_SUITE_P(Ways, MessageBox,
                         ::testing::Values(BoxCase{"Enter", "Return"}, BoxCase{"Space", "space"},
                                           BoxCase{"Escape", "Escape"}, BoxCase{"ClickOnOK", nullptr},
                                           BoxCase{"CloseRequest", "close"}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
