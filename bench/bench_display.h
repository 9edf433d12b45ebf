// The display the window benchmarks run in, and the bare present that their
// references are made of. bench/run.sh runs the suite once per display size.
#pragma once
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>

#include "rt/controls.h"
#include "tests/xwindow/xvfb.h"

namespace bench {

// "1920x1080" from STORY_BENCH_SCREEN; 1024 x 768 when it is unset.
inline std::string screen_size() {
    const char* s = std::getenv("STORY_BENCH_SCREEN");
    return s && *s ? s : "1024x768";
}

// The X server of the run (our own Xvfb of that size when DISPLAY is unset
// or STORY_OWN_XVFB=1); false, with the benchmark skipped, when there is none.
inline bool have_display(benchmark::State& state) {
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    auto& x = xtest::XServer::instance(screen_size() + "x24");
    if (!x.ok()) {
        state.SkipWithError(x.why_not().c_str());
        return false;
    }
    return true;
}

// Runs in the repository root, where the story's made pictures are, while
// it lives; `ok` is false, with the benchmark skipped, when they are not made.
class InStoryRoot {
public:
    explicit InStoryRoot(benchmark::State& state) {
        const std::filesystem::path root = SOURCE_DIR;
        ok = std::filesystem::exists(root / "kiv" / "back0.bmp");
        if (!ok) {
            state.SkipWithError("the story's pictures have not been made");
            return;
        }
        old_ = std::filesystem::current_path();
        std::filesystem::current_path(root);
    }
    ~InStoryRoot() {
        if (ok) std::filesystem::current_path(old_);
    }
    InStoryRoot(const InStoryRoot&) = delete;
    InStoryRoot& operator=(const InStoryRoot&) = delete;
    bool ok = false;

private:
    std::filesystem::path old_;
};

// Says in the output which display a window figure was measured on.
inline void label_display(benchmark::State& state, const std::string& what) {
    SDL_DisplayMode m{};
    std::string size = SDL_GetDesktopDisplayMode(0, &m) == 0 ? std::to_string(m.w) + "x" + std::to_string(m.h) : "?";
    state.SetLabel(what + " on a " + size + " display");
    state.counters["display_w"] = m.w;
    state.counters["display_h"] = m.h;
}

// What a present costs with nothing else to do: a frame as large as the
// window, held in a page-aligned buffer, one rectangle of it put on the
// screen of that same window the way the back end puts its frames there:
// into the window's buffer (SDL's window surface), then the server's copy
// of that rectangle. It writes into the window's own buffer, so the window
// shows its pattern there until the form's next present.
class BarePresent {
public:
    explicit BarePresent(SDL_Window* win) : win_(win) {
        if (!win_) return;
        SDL_GetWindowSize(win_, &w_, &h_);
        const size_t bytes = (size_t(w_) * size_t(h_) * 4 + 4095) / 4096 * 4096;
        px_.reset(static_cast<uint32_t*>(std::aligned_alloc(4096, bytes)));
        if (px_) std::memset(px_.get(), 0x30, bytes);
    }
    BarePresent(const BarePresent&) = delete;
    BarePresent& operator=(const BarePresent&) = delete;

    bool ok() const {
        SDL_Surface* s = win_ ? SDL_GetWindowSurface(win_) : nullptr;
        return px_ && s && s->format->format == SDL_PIXELFORMAT_RGB888 && s->w == w_ && s->h == h_;
    }
    // Something changes in the frame, as a drawing step would change it.
    void touch(uint32_t n) {
        for (int y = 0; y < h_; ++y) px_.get()[size_t(y) * size_t(w_) + n % uint32_t(w_)] = n * 0x010101u;
    }
    void present(const rt::Rect& r) {
        SDL_Surface* s = SDL_GetWindowSurface(win_);
        const uint32_t* from = px_.get() + size_t(r.y) * size_t(w_) + size_t(r.x);
        auto* to = static_cast<uint8_t*>(s->pixels) + size_t(r.y) * size_t(s->pitch) + size_t(r.x) * 4;
        for (int y = 0; y < r.h; ++y)
            std::memcpy(to + size_t(y) * size_t(s->pitch), from + size_t(y) * size_t(w_), size_t(r.w) * 4);
        SDL_Rect sr{r.x, r.y, r.w, r.h};
        SDL_UpdateWindowSurfaceRects(win_, &sr, 1);
    }

private:
    struct Free {
        void operator()(uint32_t* p) const { std::free(p); }
    };
    SDL_Window* win_ = nullptr;
    int w_ = 0, h_ = 0;
    std::unique_ptr<uint32_t, Free> px_;
};

}  // namespace bench
