// The stage's costs: the load step's 70 picture loads (headless), and the
// fine battle blackout and fine interlaced reveal in a real SDL window under
// X, each against the same number of bare presents of that window.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <memory>

#include "backend/sdl/sdl_backend.h"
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
    for (int slot = 0; slot < 13; ++slot)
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
    const fs::path root = SOURCE_DIR;
    if (!fs::exists(root / "kiv" / "back0.bmp")) {
        state.SkipWithError("the story's pictures have not been made");
        return;
    }
    const fs::path old = fs::current_path();
    fs::current_path(root);
    time_fill_tables(state);
    fs::current_path(old);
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

// The main window shown on the X server, and what a bare present of its
// window costs: a whole window's frame uploaded to a texture of the back
// end's format, copied and presented on the window's renderer, nothing else.
struct RealStage {
    RealStage() {
        // The same server as the run time's window benchmarks, whichever asks first.
        auto& x = xtest::XServer::instance("2048x768x24");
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
        SDL_Window* win = SDL_GetWindowFromID(backend->window_id(*main));
        ren = win ? SDL_GetRenderer(win) : nullptr;
        if (!ren) {
            error = "no SDL renderer for the main window";
            return;
        }
        SDL_GetRendererOutputSize(ren, &w, &h);
        tex = SDL_CreateTexture(ren, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING, w, h);
        if (!tex) error = SDL_GetError();
        frame = rt::Image(w, h, 0x102030);
    }
    ~RealStage() {
        if (tex) SDL_DestroyTexture(tex);
        app.reset();
        backend.reset();
    }
    double bare_presents(int n) {
        const auto t0 = Clock::now();
        for (int i = 0; i < n; ++i) {
            SDL_UpdateTexture(tex, nullptr, frame.px.data(), frame.w * 4);
            SDL_RenderCopy(ren, tex, nullptr, nullptr);
            SDL_RenderPresent(ren);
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
    SDL_Renderer* ren = nullptr;
    SDL_Texture* tex = nullptr;
    int w = 0, h = 0;
    rt::Image frame;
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
    state.counters["target_ratio"] = 1.25;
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
