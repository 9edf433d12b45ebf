// A run-time error raised by a huge bad item, from the event that reads it
// to the error box drawn: a coordinate line of the script and an item of
// kiv\sd.txt, each of a megabyte, against the same error raised by an item
// of one character (the same event, the same box, a short text). The event
// runs on the headless back end; the box is laid out and drawn exactly as
// the real back end does it, on the same screen size.
#include <benchmark/benchmark.h>

#include <chrono>
#include <fstream>
#include <memory>

#include "backend/sdl/sdl_backend.h"
#include "tests/support/fixture.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr size_t kHuge = size_t(1) << 20;
const char* const kNoticeLine =
    "\"\x83\x5a\x81\x5b\x83\x75\x97\x70\x82\xcc\x83\x74\x83\x40\x83\x43\x83\x8b\x82\xc5\x82\xb7"
    "\x8f\x91\x82\xab\x8a\xb7\x82\xa6\x82\xc8\x82\xa2\x82\xc5\x82\xad\x82\xbe\x82\xb3\x82\xa2\"\r\n";

enum Item { Coordinate = 0, SaveItem = 1 };

// Seconds from the event that reads the bad item to the error box drawn.
double time_error_box(Item item, const std::string& bad, std::string* error) {
    std::vector<std::vector<std::string>> chapters;
    if (item == Coordinate) chapters = {{"＿＿＿ひょうじＫ００", bad, "100"}};
    testing_support::Game g(chapters);
    if (g.failed()) {
        *error = "the main window did not load";
        return 0;
    }
    if (item == SaveItem) {
        std::ofstream(g.scratch.path() / "kiv" / "sd.txt", std::ios::binary)
            << kNoticeLine << bad << "\r\n1\r\n0\r\n0\r\n0\r\n0\r\n0\r\n0\r\n0\r\n0\r\n0\r\n";
    }
    const rt::ScreenInfo screen = g.backend.screen();
    Clock::time_point shown{};
    g.backend.on_message_box = [&](const rt::HeadlessBackend::Box& box) {
        const auto l = rt::SdlBackend::layout_message_box(box.title, box.text, screen.width, screen.height);
        rt::Image img = rt::SdlBackend::draw_message_box(l, box.title, false);
        benchmark::DoNotOptimize(img.px.data());
        shown = Clock::now();
    };
    const auto t0 = Clock::now();
    g.click(item == Coordinate ? static_cast<rt::Control&>(g.main->Label1) : *g.main->Command1[0]);
    if (shown == Clock::time_point{} || g.error_number() != rt::ERR_TYPE_MISMATCH) {
        *error = "no type mismatch box came";
        return 0;
    }
    return std::chrono::duration<double>(shown - t0).count();
}

void BM_ErrorBoxForMegabyteItem(benchmark::State& state) {
    const Item item = Item(state.range(0));
    const std::string huge(kHuge, 'x');
    double long_s = 0, short_s = 0;
    std::string error;
    for (auto _ : state) {
        const double t = time_error_box(item, huge, &error);
        short_s += time_error_box(item, "x", &error);
        if (!error.empty()) {
            state.SkipWithError(error.c_str());
            return;
        }
        state.SetIterationTime(t);
        long_s += t;
    }
    const double n = double(state.iterations());
    state.SetLabel(item == Coordinate ? "coordinate line" : "kiv\\sd.txt item");
    state.counters["box_ms"] = 1000 * long_s / n;
    state.counters["short_item_box_ms"] = 1000 * short_s / n;
    state.counters["item_bytes"] = double(kHuge);
    state.counters["target_ms"] = 100;
}
BENCHMARK(BM_ErrorBoxForMegabyteItem)->Arg(Coordinate)->Arg(SaveItem)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);

}  // namespace
