// The window designs' stored pictures, drawn while the start-up window
// waits for its probe: all of them together should take well under 50 ms.
#include <benchmark/benchmark.h>

#include "player/frmmain.h"

namespace {

void BM_DesignPictures(benchmark::State& state) {
    for (auto _ : state) {
        auto held = player::prepare_main_window();  // none is held between rounds: all drawn anew
        benchmark::DoNotOptimize(held.data());
    }
}
BENCHMARK(BM_DesignPictures)->Unit(benchmark::kMillisecond);

}  // namespace
