// The stage's costs: the load step's 70 picture loads (headless), and in the
// real main window under X (as large as the display, like the program's) a
// stage refresh, the fine battle blackout and the fine interlaced reveal,
// each against as many bare presents of the stage's rectangle in that window.
#include <SDL.h>
#include <sys/resource.h>
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <memory>

#include "backend/sdl/sdl_backend.h"
#include "bench/bench_display.h"
#include "tests/support/fixture.h"
#include "tests/xwindow/xvfb.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

double seconds_since(Clock::time_point t0) { return std::chrono::duration<double>(Clock::now() - t0).count(); }

// One scratch working directory for the whole run, with the fixture's
// pictures (the story's sizes) and a short chapter.
testing_support::ScratchDir& scratch() {
    static testing_support::ScratchDir dir;
    return dir;
}

void prepare_scratch() {
    static bool done = false;
    if (done) return;
    done = true;
    testing_support::make_kiv(scratch().path() / "kiv");
    // Chapter 0: music stops, each followed by the line that the step after
    // the pause reads.
    std::vector<std::string> stops;
    for (int i = 0; i < 100; ++i) {
        stops.push_back("＿＿＿おときり");
        stops.push_back("line " + std::to_string(i));
    }
    testing_support::write_chapter(scratch().path() / "scenario", 0, stops);
    for (int slot = 1; slot < 13; ++slot)
        testing_support::write_chapter(scratch().path() / "scenario", slot,
                                       std::vector<std::string>{"one", "two", "three"});
}

// Times the 70 table loads from the kiv/ folder of the working directory.
void time_fill_tables(benchmark::State& state) {
    rt::HeadlessBackend backend;
    rt::App app(backend);
    player::Module1 module;
    auto& main = app.create_form<player::Frmmain>(module);
    for (auto _ : state) {
        try {
            main.fill_tables();
        } catch (const rt::RuntimeError& e) {
            state.SkipWithError(e.what());
            return;
        }
        benchmark::DoNotOptimize(main.backpic[28]);
    }
    state.counters["loads"] = 70;
    state.counters["target_ms"] = 50;
}

void BM_LoadPictureTables(benchmark::State& state) {
    prepare_scratch();
    time_fill_tables(state);
}
BENCHMARK(BM_LoadPictureTables)->Unit(benchmark::kMillisecond);

// The story's own pictures, when they have been made (build target assets).
void BM_LoadPictureTablesStoryAssets(benchmark::State& state) {
    const bench::InStoryRoot here(state);
    if (here.ok) time_fill_tables(state);
}
BENCHMARK(BM_LoadPictureTablesStoryAssets)->Unit(benchmark::kMillisecond);

// The SDL back end, counting the stage's refreshes.
class CountingSdl : public rt::SdlBackend {
public:
    void present(rt::Form& f, const rt::Rect& r, rt::Control* refreshed) override {
        rt::SdlBackend::present(f, r, refreshed);
        if (refreshed && refreshed == stage) ++count;
    }
    rt::Control* stage = nullptr;
    int count = 0;
};

// The main window shown on the X server, maximized like the program's, and
// the bare present of its stage's rectangle that the references are made of.
struct RealStage {
    RealStage() {
        auto& x = xtest::XServer::instance(bench::screen_size() + "x24");
        if (!x.ok()) {
            error = x.why_not();
            return;
        }
        prepare_scratch();
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        backend = std::make_unique<CountingSdl>();
        app = std::make_unique<rt::App>(*backend);
        module.fastpc = 1;
        main = &app->create_form<player::Frmmain>(module);
        main->load();
        main->show();
        backend->stage = &main->Picture1;
        app->run_for(300);
        bare = std::make_unique<bench::BarePresent>(SDL_GetWindowFromID(backend->window_id(*main)));
        if (!bare->ok()) error = std::string("no bare present: ") + SDL_GetError();
    }
    ~RealStage() {
        bare.reset();
        app.reset();
        backend.reset();
    }
    rt::Rect stage_rect() const { return main->Picture1.abs_rect(); }
    double bare_presents(int n) {
        const rt::Rect r = stage_rect();
        const auto t0 = Clock::now();
        for (int i = 0; i < n; ++i) {
            bare->touch(uint32_t(i));
            bare->present(r);
        }
        return seconds_since(t0);
    }
    void reset_stage(int k) {
        main->backn = uint8_t(k);
        main->show_background();
    }

    std::string error;
    std::unique_ptr<CountingSdl> backend;
    std::unique_ptr<rt::App> app;
    player::Module1 module;
    player::Frmmain* main = nullptr;
    std::unique_ptr<bench::BarePresent> bare;
};

RealStage& real_stage() {
    static RealStage s;
    return s;
}

// Times `run` against as many bare presents as it made refreshes.
template <class Run>
void against_bare_presents(benchmark::State& state, Run run) {
    RealStage& s = real_stage();
    if (!s.error.empty()) {
        state.SkipWithError(s.error.c_str());
        return;
    }
    double ours = 0, bare = 0;
    int refreshes = 0;
    for (auto _ : state) {
        s.reset_stage(1);
        s.backend->count = 0;
        // Bare presents on both sides of the run, so that a drift of the
        // server's speed falls on both equally.
        const int half = refreshes / 2;
        double b = s.bare_presents(half);
        const auto t0 = Clock::now();
        run(*s.main);
        const double t = seconds_since(t0);
        if (refreshes == 0) b = s.bare_presents(s.backend->count);  // the first pass learns the count
        else b += s.bare_presents(refreshes - half);
        refreshes = s.backend->count;
        state.SetIterationTime(t);
        ours += t;
        bare += b;
    }
    state.counters["refreshes"] = refreshes;
    state.counters["bare_ms"] = 1000 * bare / double(state.iterations());
    state.counters["ratio"] = bare > 0 ? ours / bare : 0;
    state.counters["target_ratio"] = 1.1;
    bench::label_display(state, "against bare presents of the stage's rectangle");
}

void BM_FineBlackoutVsBarePresents(benchmark::State& state) {
    against_bare_presents(state, [](player::Frmmain& m) { m.startbattle(); });
}
BENCHMARK(BM_FineBlackoutVsBarePresents)->Unit(benchmark::kMillisecond)->UseManualTime()->MinTime(2.0);

void BM_FineRevealVsBarePresents(benchmark::State& state) {
    against_bare_presents(state, [](player::Frmmain& m) {
        m.backn = 6;
        m.dispbchange();
    });
}
BENCHMARK(BM_FineRevealVsBarePresents)->Unit(benchmark::kMillisecond)->UseManualTime()->MinTime(2.0);

}  // namespace
namespace {

// One refresh of the stage against one bare present of the same rectangle
// in the same window.
void BM_StageRefreshVsBarePresent(benchmark::State& state) {
    RealStage& s = real_stage();
    if (!s.error.empty()) {
        state.SkipWithError(s.error.c_str());
        return;
    }
    s.reset_stage(1);
    const rt::Rect r = s.stage_rect();
    double refresh_s = 0, bare_s = 0;
    uint32_t n = 0;
    for (auto _ : state) {
        // Something changes on the stage each time, as a drawing step would.
        s.main->Picture1.image().fill_rect(int(n % 500), 0, 1, 350, n * 0x010101u);
        s.bare->touch(n);
        ++n;
        // Each goes first every other time: the one that follows finds the
        // window's buffer just written, which would favour it.
        const bool ours_first = n % 2;
        auto t0 = Clock::now();
        if (ours_first) s.main->Picture1.refresh();
        else s.bare->present(r);
        auto t1 = Clock::now();
        if (ours_first) s.bare->present(r);
        else s.main->Picture1.refresh();
        auto t2 = Clock::now();
        const double ours = std::chrono::duration<double>(ours_first ? t1 - t0 : t2 - t1).count();
        const double bare = std::chrono::duration<double>(ours_first ? t2 - t1 : t1 - t0).count();
        refresh_s += ours;
        bare_s += bare;
        state.SetIterationTime(ours);
        SDL_PumpEvents();
    }
    state.counters["refresh_us"] = refresh_s * 1e6 / double(state.iterations());
    state.counters["bare_us"] = bare_s * 1e6 / double(state.iterations());
    state.counters["ratio"] = refresh_s / bare_s;  // target <= 1.1
    state.counters["rect_w"] = r.w;
    state.counters["rect_h"] = r.h;
    bench::label_display(state, "stage refresh against a bare present of its rectangle");
}
BENCHMARK(BM_StageRefreshVsBarePresent)->UseManualTime()->Unit(benchmark::kMicrosecond)->MinTime(1.0);

// CPU time of the UI thread over the pause after a music stop (0.3 s of
// the real clock), as the script step runs it in the real main window.
void BM_MusicStopPauseCpu(benchmark::State& state) {
    RealStage& s = real_stage();
    if (!s.error.empty()) {
        state.SkipWithError(s.error.c_str());
        return;
    }
    auto thread_cpu = [] {
        rusage r{};
        getrusage(RUSAGE_THREAD, &r);
        return double(r.ru_utime.tv_sec + r.ru_stime.tv_sec) + double(r.ru_utime.tv_usec + r.ru_stime.tv_usec) / 1e6;
    };
    double cpu = 0, wall = 0;
    for (auto _ : state) {
        const double c0 = thread_cpu();
        const auto t0 = Clock::now();
        s.main->Label1_Click();  // the music stop, its pause, and the next line
        wall += seconds_since(t0);
        cpu += thread_cpu() - c0;
    }
    const double n = double(state.iterations());
    state.counters["pause_cpu_ms"] = 1000 * cpu / n;  // target < 5
    state.counters["pause_wall_ms"] = 1000 * wall / n;
    bench::label_display(state, "UI thread's CPU over a music-stop pause");
}
BENCHMARK(BM_MusicStopPauseCpu)->Unit(benchmark::kMillisecond)->Iterations(10)->UseRealTime();

// Where one refresh of the stage goes in the real window: composing the
// stage's rectangle of the window image, the back end's present of it, and
// a bare present for scale.
void BM_StageRefreshBreakdown(benchmark::State& state) {
    RealStage& s = real_stage();
    if (!s.error.empty()) {
        state.SkipWithError(s.error.c_str());
        return;
    }
    const rt::Rect r = s.main->Picture1.abs_rect();
    constexpr int kRounds = 200;
    double compose = 0, present = 0, bare = 0, refresh = 0;
    for (auto _ : state) {
        auto t0 = Clock::now();
        for (int i = 0; i < kRounds; ++i) benchmark::DoNotOptimize(s.main->compose(r));
        compose += seconds_since(t0);
        t0 = Clock::now();
        for (int i = 0; i < kRounds; ++i) s.backend->present(*s.main, r, nullptr);
        present += seconds_since(t0);
        bare += s.bare_presents(kRounds);
        t0 = Clock::now();
        for (int i = 0; i < kRounds; ++i) s.main->Picture1.refresh();
        refresh += seconds_since(t0);
    }
    const double n = double(state.iterations()) * kRounds / 1e6;
    state.counters["compose_us"] = compose / n;
    state.counters["present_us"] = present / n;
    state.counters["bare_us"] = bare / n;
    state.counters["refresh_us"] = refresh / n;
}
BENCHMARK(BM_StageRefreshBreakdown)->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace
