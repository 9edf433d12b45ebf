// The run time's speed: masked drawing against a plain memory copy, a stage
// refresh against a bare full-window upload, the idle loop's CPU use, a
// timer's period on the real clock, and turns of a caption-and-events loop.
// The window benchmarks start their own Xvfb when DISPLAY is unset.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <SDL.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <thread>

#include "backend/sdl/sdl_backend.h"
#include "tests/xwindow/xvfb.h"

namespace {

using Clock = std::chrono::steady_clock;

double seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

// ---- masked drawing ----

// A full-stage figure drawn as mask (AND) then picture (OR), against memcpy:
// of one 500 x 350 frame, and of the bytes both transfers move (two frames).
void BM_MaskedPairVsMemcpy(benchmark::State& state) {
    rt::Image stage(500, 350, 0x336699), mask(500, 350, 0xFFFFFF), pic(500, 350, 0);
    mask.fill_rect(150, 0, 200, 350, 0);
    pic.fill_rect(150, 0, 200, 350, 0xC08040);
    std::vector<uint32_t> a(size_t(500) * 350, 1), b(size_t(500) * 350, 2), c(size_t(500) * 350, 3);
    const size_t bytes = a.size() * sizeof(uint32_t);
    double pair_s = 0, one_s = 0, two_s = 0;
    for (auto _ : state) {
        auto t0 = Clock::now();
        rt::bitblt(stage, 0, 0, 500, 350, mask, 0, 0, rt::Rop::And);
        rt::bitblt(stage, 0, 0, 500, 350, pic, 0, 0, rt::Rop::Paint);
        benchmark::DoNotOptimize(stage.px.data());
        benchmark::ClobberMemory();
        auto t1 = Clock::now();
        std::memcpy(a.data(), b.data(), bytes);
        benchmark::DoNotOptimize(a.data());
        benchmark::ClobberMemory();
        auto t2 = Clock::now();
        std::memcpy(a.data(), c.data(), bytes);
        benchmark::DoNotOptimize(a.data());
        benchmark::ClobberMemory();
        auto t3 = Clock::now();
        pair_s += seconds(t1 - t0);
        one_s += seconds(t2 - t1);
        two_s += seconds(t3 - t1);
        state.SetIterationTime(seconds(t1 - t0));
    }
    const double n = double(state.iterations());
    state.counters["pair_us"] = benchmark::Counter(pair_s * 1e6 / n);
    state.counters["memcpy_frame_us"] = benchmark::Counter(one_s * 1e6 / n);
    state.counters["ratio_frame"] = benchmark::Counter(pair_s / one_s);
    state.counters["ratio_same_bytes"] = benchmark::Counter(pair_s / two_s);  // target <= 2
}
BENCHMARK(BM_MaskedPairVsMemcpy)->UseManualTime()->Unit(benchmark::kMicrosecond);

// ---- windows ----

// An X display for the window benchmarks: wide enough for two 1024 x 768
// windows side by side, so that neither covers the other.
bool have_display(benchmark::State& state) {
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    auto& x = xtest::XServer::instance("2048x768x24");
    if (!x.ok()) {
        state.SkipWithError(x.why_not().c_str());
        return false;
    }
    return true;
}

rt::Picture gradient(int w, int h) {
    auto img = std::make_shared<rt::Image>(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) img->at(x, y) = uint32_t(x & 0xFF) << 16 | uint32_t(y & 0xFF) << 8 | 0x40;
    return img;
}

struct StageForm : rt::Form {
    explicit StageForm(rt::App& app) : Form(app, "Stage"), stage(add<rt::PictureBox>(nullptr, "Picture1")) {
        set_backcolor(0);
        resize(1024, 768);
        move(0, 0);
        stage.set_border(2);
        stage.move(210, 24, 504, 354);
        stage.set_picture(gradient(500, 350));
    }
    rt::PictureBox& stage;
};

void BM_StageRefreshVsBarePresent(benchmark::State& state) {
    if (!have_display(state)) return;
    rt::SdlBackend backend;
    rt::App app(backend);
    auto& f = app.create_form<StageForm>();
    f.show();
    app.do_events();

    // The bare reference: one window, one streaming texture, the whole frame
    // uploaded and presented, made the same way as the back end's.
    SDL_Window* win = SDL_CreateWindow("bare", 1024, 0, 1024, 768, SDL_WINDOW_BORDERLESS);
    SDL_Renderer* ren = SDL_CreateRenderer(win, -1, 0);
    SDL_Texture* tex = SDL_CreateTexture(ren, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING, 1024, 768);
    rt::Image frame(1024, 768, 0x102030);
    SDL_RendererInfo info{};
    SDL_GetRendererInfo(ren, &info);
    state.SetLabel(info.name ? info.name : "?");

    double refresh_s = 0, bare_s = 0;
    uint32_t n = 0;
    for (auto _ : state) {
        // Something changes on the stage each time, as a drawing step would.
        f.stage.image().fill_rect(int(n % 500), 0, 1, 350, n * 0x010101u);
        frame.fill_rect(int(n % 1024), 0, 1, 768, n * 0x010101u);
        ++n;
        auto t0 = Clock::now();
        f.stage.refresh();
        auto t1 = Clock::now();
        SDL_UpdateTexture(tex, nullptr, frame.px.data(), frame.w * 4);
        SDL_RenderCopy(ren, tex, nullptr, nullptr);
        SDL_RenderPresent(ren);
        auto t2 = Clock::now();
        refresh_s += seconds(t1 - t0);
        bare_s += seconds(t2 - t1);
        state.SetIterationTime(seconds(t1 - t0));
        SDL_PumpEvents();
    }
    state.counters["refresh_us"] = benchmark::Counter(refresh_s * 1e6 / double(state.iterations()));
    state.counters["bare_us"] = benchmark::Counter(bare_s * 1e6 / double(state.iterations()));
    state.counters["ratio"] = benchmark::Counter(refresh_s / bare_s);  // target <= 1.25
    SDL_DestroyTexture(tex);
    SDL_DestroyRenderer(ren);
    SDL_DestroyWindow(win);
}
BENCHMARK(BM_StageRefreshVsBarePresent)->UseManualTime()->Unit(benchmark::kMicrosecond);

struct SmallForm : rt::Form {
    explicit SmallForm(rt::App& app) : Form(app, "Small"), label(add<rt::Label>(nullptr, "Label2")) {
        set_backcolor(0);
        resize(502, 206);
        center_on_screen();
        label.move(36 + 24, 128 + 40, 377, 33);
        label.set_transparent(true);
        label.set_forecolor(rt::rgb(255, 0, 0));
        label.set_font_size(15);
        label.set_caption("NOW  DATA  LOADING......");
    }
    rt::Label& label;
};

// CPU used by the event loop with a window shown and nothing to do.
void BM_IdleLoopCpu(benchmark::State& state) {
    if (!have_display(state)) return;
    const double span_s = 10;
    for (auto _ : state) {
        rt::SdlBackend backend;
        rt::App app(backend);
        app.create_form<SmallForm>().show();
        app.do_events();
        rusage r0, r1;
        getrusage(RUSAGE_SELF, &r0);
        auto t0 = Clock::now();
        std::thread stopper([&] {
            std::this_thread::sleep_for(std::chrono::duration<double>(span_s));
            app.post([&] { app.end_program(0); });
        });
        app.run();
        stopper.join();
        getrusage(RUSAGE_SELF, &r1);
        double wall = seconds(Clock::now() - t0);
        auto cpu = [](const rusage& r) {
            return double(r.ru_utime.tv_sec + r.ru_stime.tv_sec) + double(r.ru_utime.tv_usec + r.ru_stime.tv_usec) / 1e6;
        };
        state.counters["cpu_pct"] = benchmark::Counter(100 * (cpu(r1) - cpu(r0)) / wall);  // target < 0.5
        state.counters["wall_s"] = benchmark::Counter(wall);
    }
}
BENCHMARK(BM_IdleLoopCpu)->Iterations(1)->Unit(benchmark::kSecond);

// A 50 ms timer over 100 ticks on the real clock.
void BM_TimerPeriod50ms(benchmark::State& state) {
    if (!have_display(state)) return;
    for (auto _ : state) {
        rt::SdlBackend backend;
        rt::App app(backend);
        app.create_form<SmallForm>().show();
        rt::Timer t(app, "Timer2", 50);
        int ticks = 0;
        int64_t start = 0, last = 0, worst_late = 0;
        t.on_tick = [&] {
            int64_t now = backend.now_us();
            ++ticks;
            worst_late = std::max(worst_late, now - (start + int64_t(ticks) * 50000));
            last = now;
            if (ticks == 100) app.end_program(0);
        };
        start = backend.now_us();
        t.set_enabled(true);
        app.run();
        double total = double(last - start) / 1e6;
        state.counters["total_s"] = benchmark::Counter(total);
        state.counters["error_pct"] = benchmark::Counter(100 * (total - 5.0) / 5.0);  // target within +-1
        state.counters["worst_late_ms"] = benchmark::Counter(double(worst_late) / 1000);
    }
}
BENCHMARK(BM_TimerPeriod50ms)->Iterations(1)->Unit(benchmark::kSecond);

// Turns in 3 s of: count, set a caption to the count, one pass of pending
// events; in a 502 x 206 window.
void BM_CaptionTurnsIn3s(benchmark::State& state) {
    if (!have_display(state)) return;
    for (auto _ : state) {
        rt::SdlBackend backend;
        rt::App app(backend);
        auto& f = app.create_form<SmallForm>();
        f.show();
        app.do_events();
        long turns = 0;
        double start = app.timer_seconds();
        while (app.timer_seconds() - start < 3) {
            ++turns;
            f.label.set_caption(std::to_string(turns));
            app.do_events();
        }
        state.counters["turns"] = benchmark::Counter(double(turns));  // target >= 30000
    }
}
BENCHMARK(BM_CaptionTurnsIn3s)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace

BENCHMARK_MAIN();
