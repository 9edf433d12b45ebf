// The run time's speed: masked drawing against a plain memory copy, a
// timer's period on the real clock, and turns of a caption-and-events loop.
// The window benchmarks start their own Xvfb when DISPLAY is unset.
#include <benchmark/benchmark.h>

#include <SDL.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "backend/sdl/sdl_backend.h"
#include "bench/bench_display.h"
#include "tests/xwindow/xvfb.h"

namespace {

using Clock = std::chrono::steady_clock;

double seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

// ---- masked drawing ----

// A full-stage figure drawn as mask (AND) then picture (OR), against memcpy:
// of one 500 x 350 frame, and of the bytes both transfers move (two frames).
// Mask and picture are held as the tables hold them: the mask packed at a
// bit a pixel, the figure at a word a pixel.
void BM_MaskedPairVsMemcpy(benchmark::State& state) {
    rt::Image stage(500, 350, 0x336699), full_mask(500, 350, 0xFFFFFF), full_pic(500, 350, 0);
    full_mask.fill_rect(150, 0, 200, 350, 0);
    for (int y = 0; y < 350; ++y)
        for (int x = 150; x < 350; ++x) full_pic.at(x, y) = uint32_t(0xC08040 + x * 3 + y * 0x0105) & 0xFFFFFF;
    const rt::Image mask = full_mask.packed(), &pic = full_pic;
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

using bench::have_display;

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
