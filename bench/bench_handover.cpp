// The load a user sees: from the start-up window showing its result text to
// the main window on the screen with its first picture, as the program hands
// over (the main window's creation and load step with the story's 70
// pictures, the start-up window's unload, the main window's first present).
// The pictures are decoded while the start-up window waits, as there; that
// time is shown beside the figure, not in it.
// Once a process, as in the program: bench/run.sh runs it in processes of
// its own and takes the median.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>

#include "backend/sdl/sdl_backend.h"
#include "bench/bench_display.h"
#include "startup/frmrogo.h"

namespace {

using Clock = std::chrono::steady_clock;

void BM_HandOver(benchmark::State& state) {
    if (!bench::have_display(state)) return;
    const bench::InStoryRoot here(state);
    if (!here.ok) return;
    {
        rt::SdlBackend backend;
        rt::App app(backend);
        player::Module1 module;
        double total = 0;
        double ahead = 0;  // the table pictures decoded in the wait, not in the hand-over
        for (auto _ : state) {
            auto& rogo = app.create_form<startup::Frmrogo>(module);
            rogo.load();
            rogo.show();
            // As while it waits for the probe.
            rogo.design = player::prepare_main_window();
            const auto a0 = Clock::now();
            rogo.tables = player::Frmmain::decode_tables_ahead();
            ahead += std::chrono::duration<double>(Clock::now() - a0).count();
            module.fastpc = 1;
            rogo.Label2.set_caption(" DATE LOADING.....");
            app.repaint_dirty(true);
            const auto t0 = Clock::now();
            try {
                rogo.hand_over();
            } catch (const rt::RuntimeError& e) {
                state.SkipWithError(e.what());
                break;
            }
            const double t = std::chrono::duration<double>(Clock::now() - t0).count();
            state.SetIterationTime(t);
            total += t;
            bench::label_display(state, "result text to main window painted");
            rogo.main->unload();
            app.do_events();  // the unloaded windows go
        }
        state.counters["handover_ms"] = 1000 * total / double(std::max<int64_t>(1, state.iterations()));
        state.counters["decoded_ahead_ms"] = 1000 * ahead / double(std::max<int64_t>(1, state.iterations()));
        state.counters["target_ms"] = 60;
    }
}
BENCHMARK(BM_HandOver)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
