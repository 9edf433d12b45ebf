// The main window in a real window: the SDL back end on an X server (our
// own Xvfb when no display is set) with the screen read back, for tests of
// what the player puts on the screen.
#pragma once
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "backend/sdl/sdl_backend.h"
#include "support/fixture.h"
#include "xwindow/xvfb.h"

namespace xtest {

// A real window must never hang the run: past two minutes the process ends
// (our Xvfb goes with it).
inline void start_watchdog() {
    static const bool started = [] {
        std::thread([] {
            std::this_thread::sleep_for(std::chrono::seconds(120));
            std::fprintf(stderr, "real-window tests took longer than 120 s: stopped\n");
            _exit(3);
        }).detach();
        return true;
    }();
    (void)started;
}

template <class Backend = rt::SdlBackend>
class MainWindowOnScreen : public ::testing::Test {
protected:
    // Loads the main window with the fixture pictures and `chapter0` as the
    // story, shows background 1 and gives the window time to be mapped.
    void open(const std::vector<std::string>& chapter0) {
        start_watchdog();
        auto& x = XServer::instance();
        if (!x.ok()) GTEST_SKIP() << x.why_not();
        screen_ = std::make_unique<ScreenReader>();
        ASSERT_NE(screen_->display(), nullptr);
        testing_support::make_kiv(scratch_.path() / "kiv");
        for (int slot = 0; slot < 13; ++slot)
            testing_support::write_chapter(scratch_.path() / "scenario", slot,
                                           slot == 0 ? chapter0 : std::vector<std::string>{});
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        backend_ = std::make_unique<Backend>();
        app_ = std::make_unique<rt::App>(*backend_);
        module_.fastpc = 1;
        main_ = &app_->create_form<player::Frmmain>(module_);
        main_->load();
        main_->show();
        main_->backn = 1;
        main_->show_background();
        app_->run_for(300);
        ASSERT_FALSE(app_->ended());
    }
    void TearDown() override {
        app_.reset();
        backend_.reset();
        screen_.reset();
    }

    // Runs the program's loop until the condition holds or time is up.
    bool pump_until(const std::function<bool()>& done, int ms) {
        auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        while (std::chrono::steady_clock::now() < end) {
            app_->run_for(20);
            if (app_->ended()) return false;
            if (done()) return true;
        }
        return done();
    }
    // The screen under a control (outer box), now.
    rt::Image grab(const rt::Control& c) const {
        rt::Rect r = c.abs_rect();
        return screen_->grab(rt::pixel_round(main_->left()) + r.x, rt::pixel_round(main_->top()) + r.y, r.w, r.h);
    }
    // The screen under the stage's drawing area, now.
    rt::Image screen_stage() const {
        auto& s = main_->Picture1;
        const int x = rt::pixel_round(main_->left() + s.abs_left()) + s.border();
        const int y = rt::pixel_round(main_->top() + s.abs_top()) + s.border();
        return screen_->grab(x, y, 500, 350);
    }

    testing_support::ScratchDir scratch_;
    std::unique_ptr<ScreenReader> screen_;
    std::unique_ptr<Backend> backend_;
    std::unique_ptr<rt::App> app_;
    player::Module1 module_;
    player::Frmmain* main_ = nullptr;
};

}  // namespace xtest
