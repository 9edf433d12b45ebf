// Released voices end once their release has taken them 60 dB down, and
// never while a key or a pedal holds them: the player's synthesizer,
// rendered offline block by block with the player's settings.
#include <fluidsynth.h>
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "audio/sound_files.h"
#include "backend/sdl/audio.h"
#include "backend/sdl/music_synth.h"

namespace fs = std::filesystem;
using namespace soundfiles;

namespace {

constexpr int kRate = 32000, kBlock = 1024;
constexpr double kBlockS = double(kBlock) / kRate;

fs::path soundfont() {
    for (const auto& f : rt::soundfonts_to_try()) {
        const fs::path p = f.is_relative() ? fs::path(SOURCE_DIR) / f : f;
        if (fs::is_regular_file(p)) return p;
    }
    return {};
}

// Per block of the output: the voices sounding after it and its level.
struct Rendering {
    std::vector<int> voices;
    std::vector<double> rms;
    std::vector<float> samples;
    double longest_release_s = 0;  // of the voices the run has seen

    // Seconds from the start to the first block at or after `from` s
    // after which no voice sounds; -1 if voices sound to the end.
    double silent_at(double from) const {
        for (size_t b = size_t(from / kBlockS); b < voices.size(); ++b)
            if (voices[b] == 0) return double(b + 1) * kBlockS;
        return -1;
    }
    int voices_at(double s) const { return voices.at(size_t(s / kBlockS)); }
    double db(size_t block) const { return to_db(rms.at(block)); }
    static double to_db(double rms) { return 20 * std::log10(std::max(rms, 1e-12)); }
};

// The level of what `a` and `b` differ by in block `block`.
double difference_db(const Rendering& a, const Rendering& b, size_t block) {
    double sum = 0;
    for (size_t i = 2 * kBlock * block; i < 2 * kBlock * (block + 1); ++i) {
        const double d = double(a.samples.at(i)) - b.samples.at(i);
        sum += d * d;
    }
    return Rendering::to_db(std::sqrt(sum / (2 * kBlock)));
}

Rendering render(const std::vector<uint8_t>& midi, double seconds, bool tails) {
    Rendering run;
    fluid_settings_t* settings = rt::new_music_settings(kRate);
    fluid_synth_t* synth = new_fluid_synth(settings);
    rt::QuietTails quiet(kRate);
    if (fluid_synth_sfload(synth, soundfont().c_str(), 1) != FLUID_FAILED) {
        fluid_synth_set_interp_method(synth, -1, FLUID_INTERP_LINEAR);
        fluid_player_t* player = new_fluid_player(synth);
        fluid_player_add_mem(player, midi.data(), midi.size());
        fluid_player_play(player);
        std::vector<float> buf(2 * kBlock);
        std::vector<fluid_voice_t*> list(256);
        for (int b = 0; b < int(seconds / kBlockS); ++b) {
            fluid_synth_write_float(synth, kBlock, buf.data(), 0, 2, buf.data(), 1, 2);
            double sum = 0;
            for (float x : buf) sum += double(x) * x;
            run.rms.push_back(std::sqrt(sum / double(buf.size())));
            run.samples.insert(run.samples.end(), buf.begin(), buf.end());
            fluid_synth_get_voicelist(synth, list.data(), int(list.size()), -1);
            for (fluid_voice_t* v : list) {
                if (!v) break;
                run.longest_release_s =
                    std::max(run.longest_release_s, std::exp2(double(fluid_voice_gen_get(v, GEN_VOLENVRELEASE)) / 1200));
            }
            if (tails) quiet.after(synth, kBlock);
            run.voices.push_back(fluid_synth_get_active_voice_count(synth));
        }
        fluid_player_stop(player);
        delete_fluid_player(player);
    }
    delete_fluid_synth(synth);
    delete_fluid_settings(settings);
    return run;
}

// A string chord (the story's longest releases) on channel 1, at 120 beats
// a minute (480 ticks a second); the pedal, when asked, from the start
// until `pedal_up` seconds.
std::vector<uint8_t> strings(double off_s, double pedal_up_s = 0) {
    Track t;
    auto tick = [](double s) { return uint32_t(std::lround(s * 960)); };
    t.at(0, {0xC1, 48});
    if (pedal_up_s > 0) t.at(0, {0xB1, 64, 127});
    t.at(0, {0x91, 60, 100}).at(0, {0x91, 64, 100}).at(0, {0x91, 67, 100});
    t.at(tick(off_s), {0x81, 60, 0}).at(tick(off_s), {0x81, 64, 0}).at(tick(off_s), {0x81, 67, 0});
    if (pedal_up_s > 0) t.at(tick(pedal_up_s), {0xB1, 64, 0});
    t.end(tick(8));
    return smf(0, 480, {t});
}

class QuietTails : public ::testing::Test {
protected:
    void SetUp() override {
        if (soundfont().empty()) GTEST_SKIP() << "no soundfont";
    }
};

// Each case is rendered with the tails ended and without. What the first
// loses must stay 55 dB under the chord in every block (a voice ended at
// once when its key or pedal lets go, or while held, shows there), and
// the last tail must be gone 60 dB into the longest release after the
// last key or pedal lets go, while without it voices would still sound.
TEST_F(QuietTails, TailsEndSixtyDecibelsDownAndNothingHeldIsCut) {
    struct Case {
        const char* what;
        double off_s, pedal_up_s;  // pedal_up_s 0: no pedal
    };
    const Case cases[] = {
        {"a chord released at 0.3 s", 0.3, 0},
        {"a chord held for 3 s", 3.0, 0},
        {"a chord released under the pedal, which lifts at 1 s", 0.3, 1.0},
        {"a chord released under the pedal, which lifts at 3 s", 0.3, 3.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto midi = strings(c.off_s, c.pedal_up_s);
        const Rendering with = render(midi, 7, true), without = render(midi, 7, false);
        ASSERT_GT(with.longest_release_s, 0.5) << "the strings should ring on";
        const size_t chord = size_t(0.2 / kBlockS);
        for (size_t b = 0; b < with.rms.size(); ++b)
            ASSERT_LE(difference_db(with, without, b), with.db(chord) - 55) << "block " << b;
        const double let_go = std::max(c.off_s, c.pedal_up_s);
        const double by = let_go + 60.0 / 96 * with.longest_release_s + 2 * kBlockS;
        const double ended = with.silent_at(let_go);
        ASSERT_GT(ended, 0) << "the tails were never ended";
        EXPECT_LE(ended, by);
        EXPECT_GT(without.voices_at(by), 0);
    }
}

}  // namespace
