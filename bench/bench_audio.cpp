// Music on SDL's disk driver. BM_MusicLoop: a one-bar piece looping as the
// program drives it (done -> close -> open -> play), the silence at the
// seams and how late each done comes. BM_PieceCpu: CPU of the whole process
// while one of the story's pieces plays and nothing else happens, against
// the same process with the device open and no music.
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <sys/resource.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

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

// One bar of four beats: strings holding a chord to the very end, a bass
// line, a piano melody in eighths, kick and hi-hat.
std::vector<uint8_t> band_piece(uint32_t us_per_beat) {
    art::midi::Track tempo, strings, bass, piano, drums;
    tempo.meta(0, 0x51, {uint8_t(us_per_beat >> 16), uint8_t(us_per_beat >> 8), uint8_t(us_per_beat)});
    const uint32_t bar = 4 * 480;
    strings.program(0, 1, 48);
    for (int k : {60, 64, 67}) strings.note(0, bar, 1, k, 70);
    bass.program(0, 2, 33);
    for (uint32_t b = 0; b < 4; ++b) bass.note(b * 480, 440, 2, b % 2 ? 43 : 36, 90);
    piano.program(0, 0, 0);
    const int melody[] = {72, 74, 76, 79, 76, 74, 72, 67};
    for (uint32_t i = 0; i < 8; ++i) piano.note(i * 240, 220, 0, melody[i], 95);
    for (uint32_t i = 0; i < 8; ++i) {
        drums.note(i * 240, 60, 9, 42, 70);
        if (i % 4 == 0) drums.note(i * 240, 60, 9, 36, 110);
    }
    return art::midi::encode({480, {tempo, strings, bass, piano, drums}, bar});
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
    // The seam depends on where the end of track falls in an audio buffer:
    // 400000 us a beat ends 96 frames before a buffer's end (1.6 s), 400557
    // two frames after a buffer's start, the worst case.
    const uint32_t us_per_beat = uint32_t(state.range(0));
    write_file(dir / "kiv" / "loop.mid", band_piece(us_per_beat));
    const double length = 4e-6 * us_per_beat;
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
        // Start-up (the soundfont load and its worker threads) is not part
        // of the loop.
        std::this_thread::sleep_for(std::chrono::seconds(1));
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
        double streamed = double(fs::file_size(out, ec) - bytes0) / 4 / rt::AudioOptions{}.rate;
        audio.reset();

        // From play to done, less the piece's length: the wait for the first
        // buffer after play (up to one) plus the rest of the buffer that holds
        // the end of track. The disk driver's clock runs a little slow, so
        // it is also given on the stream's own clock.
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
        // Mean stream time from a pass's end of track to the next pass's
        // start; the ring-out after the last pass (until its close) counts
        // as one more seam.
        state.counters["seam_ms"] = 1000 * (audible - passes * length) / passes;
        state.counters["play_to_done_over_ms"] = 1000 * late_wall;
        state.counters["play_to_done_over_stream_ms"] = 1000 * late_stream;
        state.counters["driver_slow_pct"] = 100 * (slow - 1);
    }
    std::error_code ec;
    fs::remove_all(dir, ec);
}

// The story's busiest piece (most voices at once, and the one it plays most
// often), from the repository's kiv/.
void BM_PieceCpu(benchmark::State& state) {
    namespace fs = std::filesystem;
    const fs::path piece = fs::path(SOURCE_DIR) / "kiv" / "6.mid";
    if (!fs::exists(piece)) {
        state.SkipWithError("kiv/6.mid is missing (build the assets)");
        return;
    }
    char tmpl[] = "/tmp/audio-bench-XXXXXX";
    if (!mkdtemp(tmpl)) {
        state.SkipWithError("no temp dir");
        return;
    }
    fs::path dir = tmpl;
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", (dir / "out.raw").c_str(), 1);
    const double seconds = 8;
    auto cpu_pct_over = [&](double s) {
        double cpu0 = cpu_seconds();
        auto t0 = Clock::now();
        std::this_thread::sleep_for(std::chrono::duration<double>(s));
        return 100 * (cpu_seconds() - cpu0) / std::chrono::duration<double>(Clock::now() - t0).count();
    };
    for (auto _ : state) {
        auto audio = rt::make_audio({.base = fs::path(SOURCE_DIR)});
        if (!audio->has_music()) {
            state.SkipWithError("no music device");
            break;
        }
        std::this_thread::sleep_for(std::chrono::seconds(1));  // start-up is not part of it
        const double device = cpu_pct_over(seconds);
        audio->midi().open("kiv\\6.mid");
        audio->midi().play();
        // The first notes load their samples; then 8 s of the piece, which
        // lasts 25 s.
        std::this_thread::sleep_for(std::chrono::seconds(1));
        const double music = cpu_pct_over(seconds);
        audio->midi().close();
        audio.reset();
        Pcm pcm = Pcm::load(dir / "out.raw");
        state.counters["cpu_pct"] = music;
        state.counters["device_only_cpu_pct"] = device;
        state.counters["peak"] = pcm.peak();
    }
    std::error_code ec;
    fs::remove_all(dir, ec);
}

BENCHMARK(BM_PieceCpu)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

BENCHMARK(BM_MusicLoop)->Arg(400000)->Arg(400557)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
