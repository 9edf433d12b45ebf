// Music looping as the program drives it (done -> close -> open -> play) on
// SDL's disk driver for about five seconds: CPU used by the whole process
// while it loops, the silence at the seams and how late each done comes.
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <sys/resource.h>

#include <chrono>
#include <condition_variable>
#include <mutex>

#include "backend/sdl/audio.h"
#include "tests/audio/sound_files.h"

namespace {

using namespace soundfiles;
using Clock = std::chrono::steady_clock;

double cpu_seconds() {
    rusage ru{};
    getrusage(RUSAGE_SELF, &ru);
    return double(ru.ru_utime.tv_sec + ru.ru_stime.tv_sec) + double(ru.ru_utime.tv_usec + ru.ru_stime.tv_usec) / 1e6;
}

// One bar at 150 beats a minute (1.6 s): strings holding a chord to the very
// end, a bass line, a piano melody in eighths, kick and hi-hat.
std::vector<uint8_t> band_piece() {
    Track tempo, strings, bass, piano, drums;
    tempo.tempo(0, 400000).end(0);
    const uint32_t bar = 4 * 480;
    strings.at(0, {0xC1, 48});
    for (uint8_t k : {60, 64, 67}) strings.note(0, bar, k, 70, 1);
    strings.end(bar);
    bass.at(0, {0xC2, 33});
    for (uint32_t b = 0; b < 4; ++b) bass.note(b * 480, 440, b % 2 ? 43 : 36, 90, 2);
    bass.end(bar);
    piano.at(0, {0xC0, 0});
    const uint8_t melody[] = {72, 74, 76, 79, 76, 74, 72, 67};
    for (uint32_t i = 0; i < 8; ++i) piano.note(i * 240, 220, melody[i], 95, 0);
    piano.end(bar);
    for (uint32_t i = 0; i < 8; ++i) {
        drums.note(i * 240, 60, 42, 70, 9);
        if (i % 4 == 0) drums.note(i * 240, 60, 36, 110, 9);
    }
    drums.end(bar);
    return smf(1, 480, {tempo, strings, bass, piano, drums});
}

void BM_MusicLoop(benchmark::State& state) {
    namespace fs = std::filesystem;
    char tmpl[] = "/tmp/audio-bench-XXXXXX";
    if (!mkdtemp(tmpl)) {
        state.SkipWithError("no temp dir");
        return;
    }
    fs::path dir = tmpl;
    fs::create_directory(dir / "kiv");
    write_file(dir / "kiv" / "loop.mid", band_piece());
    const double length = 1.6;
    fs::path out = dir / "out.raw";
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", out.c_str(), 1);

    for (auto _ : state) {
        auto audio = rt::make_audio({.base = dir});
        if (!audio->has_music()) {
            state.SkipWithError("no music device");
            break;
        }
        std::mutex m;
        std::condition_variable cv;
        std::vector<Clock::time_point> dones;
        audio->midi().notify_done = [&] {
            std::lock_guard l(m);
            dones.push_back(Clock::now());
            cv.notify_all();
        };
        auto& midi = audio->midi();
        const int passes = 3;
        std::vector<Clock::time_point> plays;
        double cpu0 = cpu_seconds();
        auto t0 = Clock::now();
        std::error_code ec;
        auto bytes0 = fs::file_size(out, ec);
        midi.open("kiv\\loop.mid");
        plays.push_back(Clock::now());
        midi.play();
        for (int pass = 1; pass <= passes; ++pass) {
            std::unique_lock l(m);
            if (!cv.wait_for(l, std::chrono::seconds(5), [&] { return int(dones.size()) >= pass; })) break;
            l.unlock();
            midi.close();
            if (pass < passes) {
                midi.open("kiv\\loop.mid");
                plays.push_back(Clock::now());
                midi.play();
            }
        }
        double wall = std::chrono::duration<double>(Clock::now() - t0).count();
        double cpu = cpu_seconds() - cpu0;
        double streamed = double(fs::file_size(out, ec) - bytes0) / 4 / 44100;
        audio.reset();

        // The disk driver's clock runs a little slow; done times are also
        // given on the stream's clock.
        double slow = streamed > 0 ? wall / streamed : 1;
        double late_wall = 0, late_stream = 0;
        for (size_t i = 0; i < dones.size() && i < plays.size(); ++i) {
            double took = std::chrono::duration<double>(dones[i] - plays[i]).count();
            late_wall = std::max(late_wall, std::abs(took - length));
            late_stream = std::max(late_stream, std::abs(took / slow - length));
        }
        Pcm pcm = Pcm::load(out);
        auto spans = pcm.spans();
        double audible = spans.empty() ? 0 : pcm.seconds(spans.back().second - spans.front().first);
        state.counters["passes"] = double(dones.size());
        state.counters["cpu_pct"] = 100 * cpu / wall;
        state.counters["silence_ms"] = 1000 * longest_gap(spans, pcm.rate);
        // Stream time between one pass's end of track and the next pass's start.
        state.counters["seam_ms"] = passes > 1 ? 1000 * (audible - passes * length) / (passes - 1) : 0;
        state.counters["done_late_ms"] = 1000 * late_wall;
        state.counters["done_late_stream_ms"] = 1000 * late_stream;
        state.counters["driver_slow_pct"] = 100 * (slow - 1);
    }
    std::error_code ec;
    fs::remove_all(dir, ec);
}

BENCHMARK(BM_MusicLoop)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
