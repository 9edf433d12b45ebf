// The sound back end on SDL's disk driver, which writes the mixed output to
// a file in real time: what the player would hear, and when the music
// device reports the end of a piece. These tests take real time.
#include <SDL.h>
#include <SDL_mixer.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <chrono>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "audio/sound_files.h"
#include "backend/sdl/audio.h"

namespace fs = std::filesystem;
using namespace soundfiles;
using Clock = std::chrono::steady_clock;

namespace {

void sleep_s(double s) { std::this_thread::sleep_for(std::chrono::duration<double>(s)); }
double since(Clock::time_point t) { return std::chrono::duration<double>(Clock::now() - t).count(); }

// Done events as the App would see them, from whatever thread raises them.
class Dones {
public:
    void hit() {
        std::lock_guard l(m_);
        at_.push_back(Clock::now());
        cv_.notify_all();
    }
    bool wait(size_t n, double seconds) {
        std::unique_lock l(m_);
        return cv_.wait_for(l, std::chrono::duration<double>(seconds), [&] { return at_.size() >= n; });
    }
    size_t count() {
        std::lock_guard l(m_);
        return at_.size();
    }
    Clock::time_point at(size_t i) {
        std::lock_guard l(m_);
        return at_.at(i);
    }

private:
    std::mutex m_;
    std::condition_variable cv_;
    std::vector<Clock::time_point> at_;
};

class DiskAudio : public ::testing::Test {
protected:
    void SetUp() override {
        char tmpl[] = "/tmp/audio-test-XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        dir_ = tmpl;
        fs::create_directory(dir_ / "kiv");
        out_ = dir_ / "out.raw";
        setenv("SDL_AUDIODRIVER", "disk", 1);
        setenv("SDL_DISKAUDIOFILE", out_.c_str(), 1);
        audio_ = rt::make_audio({.base = dir_});
        ASSERT_TRUE(audio_->has_device());
        ASSERT_TRUE(audio_->has_music());
        audio_->midi().notify_done = [this] { dones_.hit(); };
    }
    void TearDown() override {
        audio_.reset();
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }
    void put(const std::string& name, const std::vector<uint8_t>& data) { write_file(dir_ / "kiv" / name, data); }
    rt::MidiDevice& midi() { return audio_->midi(); }
    rt::WavePlayer& wave() { return audio_->wave(); }
    // Seconds of output the driver has written so far: the stream's own
    // clock, which falls behind real time on a loaded machine.
    double written_s() const {
        std::error_code ec;
        const auto bytes = fs::file_size(out_, ec);
        return ec ? 0.0 : double(bytes) / 4 / Pcm{}.rate;
    }
    // Waits until the stream has played `s` seconds more (within a generous
    // real-time limit); false if it never did.
    bool stream_plays(double s) {
        const double until = written_s() + s;
        const auto give_up = Clock::now() + std::chrono::seconds(30);
        while (written_s() < until) {
            if (Clock::now() > give_up) return false;
            sleep_s(0.005);
        }
        return true;
    }
    // Closes the device and returns everything it played.
    Pcm finish() {
        audio_.reset();
        return Pcm::load(out_);
    }
    // Per window of 23.2 ms (1024 frames at 44.1 kHz): the amplitude of a tone.
    static std::vector<double> tone_track(const Pcm& pcm, double hz) {
        std::vector<double> v;
        const size_t window = size_t(std::lround(pcm.rate * kWindowS));
        for (size_t f = 0; f + window <= pcm.frames(); f += window) v.push_back(pcm.tone(f, window, hz));
        return v;
    }
    // Frames mixed so far, counted after each mix of the device.
    static void SDLCALL count_frames(void* self, Uint8*, int len) {
        static_cast<DiskAudio*>(self)->mixed_ += size_t(len) / 4;
    }
    // The open device: the one that plays.
    static SDL_AudioDeviceID playing_device() {
        for (SDL_AudioDeviceID id = 1; id < 64; ++id)
            if (SDL_GetAudioDeviceStatus(id) == SDL_AUDIO_PLAYING) return id;
        return 0;
    }
    static constexpr double kWindowS = 1024.0 / 44100;
    static constexpr double kPresent = 0.01;  // amplitude of a tone that is clearly there (noise: 0.0002)

    fs::path dir_, out_;
    std::unique_ptr<rt::AudioSystem> audio_;
    Dones dones_;
    std::atomic<size_t> mixed_{0};
};

// ---------------------------------------------------------------------------
// Music

TEST_F(DiskAudio, PieceLoopsThroughCloseOpenPlayWithoutAGap) {
    const double length = 0.6;
    put("1.mid", organ_piece(3, length / 3));
    midi().open("kiv\\1.mid");
    midi().play();
    // As the program does it: each done closes, opens and plays again.
    for (size_t loop = 1; loop <= 4; ++loop) {
        ASSERT_TRUE(dones_.wait(loop, 3.0)) << "no done for pass " << loop;
        midi().close();
        if (loop < 4) {
            midi().open("kiv\\1.mid");
            midi().play();
        }
    }
    sleep_s(0.2);
    EXPECT_EQ(dones_.count(), 4u) << "one done per pass";
    Pcm pcm = finish();
    auto spans = pcm.spans();
    ASSERT_FALSE(spans.empty()) << "silent output";
    EXPECT_GT(pcm.peak(), 2000);
    EXPECT_LT(longest_gap(spans, pcm.rate), 0.050) << "silence at a seam";
    double audible = pcm.seconds(spans.back().second - spans.front().first);
    EXPECT_NEAR(audible, 4 * length, 0.1) << "four whole passes, each from the beginning";
}

// A held note that the piece never releases: the end of track, not the
// notes dying away, ends the piece. The note sounds from the start until the
// close that answers the done, so the output's sound is the piece's length
// plus the time the done took (measured on the stream's own clock, which the
// disk driver runs a little slower than real time).
struct EndCase {
    const char* name;
    std::vector<uint8_t> file;
    double length;  // seconds from the start to the end of track
};
void PrintTo(const EndCase& c, std::ostream* os) { *os << c.name; }

class EndOfTrack : public DiskAudio, public ::testing::WithParamInterface<EndCase> {};

TEST_P(EndOfTrack, DoneComesAtTheEndOfTrackEvenWhileANoteStillSounds) {
    const EndCase& c = GetParam();
    const SDL_AudioDeviceID dev = playing_device();
    ASSERT_NE(dev, 0u);
    Mix_SetPostMix(count_frames, this);
    // Where in the output the done came, and where the close took hold:
    // with the device locked no mix is half done. The note sounds on for
    // as long as the test takes to answer, which a loaded machine stretches;
    // only the done's own lateness counts.
    std::atomic<size_t> mixed_at_done{0};
    midi().notify_done = [&] {
        SDL_LockAudioDevice(dev);
        mixed_at_done = mixed_.load();
        SDL_UnlockAudioDevice(dev);
        dones_.hit();
    };
    put("2.mid", c.file);
    midi().open("kiv\\2.mid");
    midi().play();
    ASSERT_TRUE(dones_.wait(1, c.length + 2.0));
    SDL_LockAudioDevice(dev);
    const size_t mixed_at_close = mixed_;
    midi().close();
    SDL_UnlockAudioDevice(dev);
    Mix_SetPostMix(nullptr, nullptr);
    Pcm pcm = finish();
    auto spans = pcm.spans();
    ASSERT_FALSE(spans.empty());
    const double answer = pcm.seconds(mixed_at_close - mixed_at_done);
    double late = pcm.seconds(spans.back().second - spans.front().first) - answer - c.length;
    EXPECT_GT(late, -0.005) << "done before the end of track";
    EXPECT_LT(late, 0.050) << "done " << late * 1000 << " ms after the end of track";
}

std::vector<EndCase> end_cases() {
    std::vector<EndCase> c;
    {
        Track t;  // 120 beats a minute: one beat is 0.5 s
        t.at(0, {0xC0, 16}).at(0, {0x90, 69, 100}).end(480);
        c.push_back({"held_note", smf(0, 480, {t}), 0.5});
    }
    {
        // The conductor halves the beat after one beat: 0.5 s + 2 beats of
        // 0.25 s. A player that ignored it would end at 1.5 s.
        Track tempo, t;
        tempo.tempo(0, 500000).tempo(480, 250000).end(480);
        t.at(0, {0xC0, 16}).at(0, {0x90, 69, 100}).end(3 * 480);
        c.push_back({"tempo_change_in_the_conductor", smf(1, 480, {tempo, t}), 1.0});
    }
    {
        // The last track is the longest: it, not the first, ends the piece.
        Track a, b;
        a.at(0, {0xC0, 16}).at(0, {0x90, 69, 100}).end(240);
        b.at(0, {0xC1, 16}).at(0, {0x91, 76, 100}).end(960);
        c.push_back({"longest_track_ends_the_piece", smf(1, 480, {a, b}), 1.0});
    }
    return c;
}

INSTANTIATE_TEST_SUITE_P(Pieces, EndOfTrack, ::testing::ValuesIn(end_cases()),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(DiskAudio, ThePiecesReverbSendIsHeard) {
    // A short staccato note with the reverb send full or off: with it, the
    // note rings on after its voice has died away.
    auto piece = [](uint8_t send) {
        Track t;
        t.at(0, {0xC0, 0}).at(0, {0xB0, 91, send}).at(0, {0x90, 72, 110}).at(48, {0x80, 72, 0}).end(960);
        return smf(0, 480, {t});
    };
    double rings[2];
    for (int wet = 0; wet < 2; ++wet) {
        put("r.mid", piece(wet ? 127 : 0));
        midi().open("kiv\\r.mid");
        midi().play();
        ASSERT_TRUE(dones_.wait(size_t(wet) + 1, 3.0));
        midi().close();
        if (!wet) sleep_s(0.2);
    }
    Pcm pcm = finish();
    // The two passes are the output's two stretches of sound.
    auto spans = pcm.spans(20, 0.05);
    ASSERT_EQ(spans.size(), 2u);
    for (int i = 0; i < 2; ++i) rings[i] = pcm.seconds(spans[size_t(i)].second - spans[size_t(i)].first);
    EXPECT_GT(rings[1], rings[0] + 0.08) << "dry " << rings[0] << " s, with reverb " << rings[1] << " s";
}

TEST_F(DiskAudio, CloseSilencesAtOnceAndNeverRaisesDone) {
    put("3.mid", organ_piece(1, 1.0, {69}));
    midi().open("kiv\\3.mid");
    // The close's time on the output's own clock, which falls behind real
    // time on a loaded machine: the frames mixed from the play to the close,
    // counted with the device locked so that no mix is half done.
    const SDL_AudioDeviceID dev = playing_device();
    ASSERT_NE(dev, 0u);
    Mix_SetPostMix(count_frames, this);
    SDL_LockAudioDevice(dev);
    midi().play();
    const size_t mixed_at_play = mixed_;
    SDL_UnlockAudioDevice(dev);
    sleep_s(0.4);
    SDL_LockAudioDevice(dev);
    midi().close();
    const size_t mixed_at_close = mixed_;
    SDL_UnlockAudioDevice(dev);
    Mix_SetPostMix(nullptr, nullptr);
    const double closed_at = double(mixed_at_close - mixed_at_play) / Pcm{}.rate;
    ASSERT_TRUE(stream_plays(1.0));  // well past the piece's end of track
    EXPECT_EQ(dones_.count(), 0u);
    // A second close and a play with nothing open change nothing.
    midi().close();
    midi().play();
    sleep_s(0.1);
    EXPECT_EQ(dones_.count(), 0u);
    Pcm pcm = finish();
    auto spans = pcm.spans();
    ASSERT_FALSE(spans.empty());
    double audible = pcm.seconds(spans.back().second - spans.front().first);
    EXPECT_LT(audible, closed_at + 0.1);
    EXPECT_GT(audible, closed_at - 0.1);
}

TEST_F(DiskAudio, NoDoneOnceCloseHasReturnedEvenAtTheEndOfTrack) {
    // A 50 ms piece closed at times around its end: a done may come before
    // close returns, never after.
    Track t;
    t.at(0, {0x90, 69, 100}).at(48, {0x80, 69, 0}).end(48);
    put("short.mid", smf(0, 480, {t}));
    std::atomic<bool> closed{false};
    std::atomic<int> after_close{0}, before_close{0};
    midi().notify_done = [&] { (closed ? after_close : before_close)++; };
    for (int i = 0; i < 20; ++i) {
        closed = false;
        midi().open("kiv\\short.mid");
        midi().play();
        sleep_s(0.035 + 0.002 * (i * 7 % 20));
        midi().close();
        closed = true;
        sleep_s(0.005);
    }
    sleep_s(0.1);
    EXPECT_EQ(after_close, 0);
    EXPECT_GT(before_close, 0) << "the times chosen never reached the end of track";
}

TEST_F(DiskAudio, OpenWhileAPieceIsOpenReplacesIt) {
    put("4.mid", organ_piece(1, 1.0, {69}));
    put("5.mid", organ_piece(1, 0.4, {76}));
    midi().open("kiv\\4.mid");
    midi().play();
    sleep_s(0.3);
    midi().open("kiv\\5.mid");
    midi().play();
    ASSERT_TRUE(dones_.wait(1, 2.0));
    sleep_s(0.8);  // the first piece would have ended by now
    EXPECT_EQ(dones_.count(), 1u);
    midi().close();
    Pcm pcm = finish();
    auto a4 = tone_track(pcm, 440), e5 = tone_track(pcm, 659.26);
    size_t last_a4 = 0, first_e5 = SIZE_MAX;
    for (size_t w = 0; w < a4.size(); ++w) {
        if (a4[w] > kPresent) last_a4 = w;
        if (e5[w] > kPresent && first_e5 == SIZE_MAX) first_e5 = w;
    }
    ASSERT_NE(first_e5, SIZE_MAX);
    EXPECT_LE(last_a4, first_e5 + 1) << "the first piece went on";
}

struct BadPiece {
    const char* name;
    const char* path;
    std::vector<uint8_t> data;  // written as kiv/bad.mid when not empty
    bool fifo = false;          // kiv/bad.mid is a FIFO nobody writes to
};
void PrintTo(const BadPiece& b, std::ostream* os) { *os << b.name; }

class UnplayablePiece : public DiskAudio, public ::testing::WithParamInterface<BadPiece> {};

TEST_P(UnplayablePiece, PlaysNothingAndReportsNothing) {
    const BadPiece& b = GetParam();
    if (!b.data.empty()) put("bad.mid", b.data);
    if (b.fifo) {
        ASSERT_EQ(mkfifo((dir_ / "kiv" / "bad.mid").c_str(), 0600), 0);
    }
    midi().open(b.path);
    midi().play();
    sleep_s(0.5);
    EXPECT_EQ(dones_.count(), 0u);
    midi().close();
    Pcm pcm = finish();
    EXPECT_LT(pcm.peak(), 50);
}

// Events the player cannot read, behind chunks that look right.
std::vector<uint8_t> damaged_events() {
    Track t;
    t.at(0, {0xC0, 16}).at(0, {0x90, 69, 100}).raw({0x83, 0x80, 0x80, 0x80, 0x00});
    return smf(0, 480, {t});
}

// A piece that would sound at once, with 65534 empty tracks after it
// (0.8 MB).
std::vector<uint8_t> many_tracks() {
    Track t;
    t.at(0, {0xC0, 16}).at(0, {0x90, 69, 100}).end(960);
    std::vector<Track> all(65535, Track().end(0));
    all[0] = t;
    return smf(1, 480, all);
}

// The same sounding piece with enough notes after it to pass a megabyte.
std::vector<uint8_t> too_large() {
    Track t;
    t.at(0, {0xC0, 16}).at(0, {0x90, 69, 100});
    for (uint32_t i = 1; i < 300000; ++i) t.at(i, {0x90, 72, 1});
    t.end(300000);
    return smf(0, 480, {t});
}

INSTANTIATE_TEST_SUITE_P(Files, UnplayablePiece,
                         ::testing::Values(BadPiece{"missing", "kiv\\none.mid", {}},
                                           BadPiece{"not a MIDI file", "kiv\\bad.mid", sine_wav(440, 0.2)},
                                           BadPiece{"header without tracks", "kiv\\bad.mid",
                                                    {'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 0, 0, 1, 1, 0xE0}},
                                           BadPiece{"damaged events", "kiv\\bad.mid", damaged_events()},
                                           BadPiece{"65535 tracks", "kiv\\bad.mid", many_tracks()},
                                           BadPiece{"larger than a piece may be", "kiv\\bad.mid", too_large()},
                                           BadPiece{"a FIFO", "kiv\\bad.mid", {}, true}),
                         [](const auto& info) {
                             std::string n = info.param.name;
                             for (char& c : n)
                                 if (!isalnum(uint8_t(c))) c = '_';
                             return n;
                         });

// ---------------------------------------------------------------------------
// Wave sounds

TEST_F(DiskAudio, WaveSoundPlaysOverTheMusicWithoutStoppingIt) {
    put("6.mid", organ_piece(1, 1.5, {69}));
    put("tone.wav", sine_wav(1000, 0.3));
    midi().open("kiv\\6.mid");
    midi().play();
    sleep_s(0.5);
    wave().play("kiv\\tone.wav", rt::SND_ASYNC);
    ASSERT_TRUE(dones_.wait(1, 3.0)) << "the music did not play to its end";
    midi().close();
    Pcm pcm = finish();
    auto music = tone_track(pcm, 440), effect = tone_track(pcm, 1000);
    std::vector<size_t> with_effect;
    for (size_t w = 0; w < effect.size(); ++w)
        if (effect[w] > kPresent) with_effect.push_back(w);
    // 0.3 s of the effect is about 13 windows.
    ASSERT_GE(with_effect.size(), 10u);
    EXPECT_LE(with_effect.size(), 15u);
    // The music sounds before, all through and after the effect.
    size_t from = with_effect.front() - 5, to = with_effect.back() + 5;
    ASSERT_LT(to, music.size());
    for (size_t w = from; w <= to; ++w) EXPECT_GT(music[w], kPresent) << "window " << w;
}

TEST_F(DiskAudio, ANewWaveSoundEndsTheOneStillPlaying) {
    put("long.wav", sine_wav(1000, 1.0));
    put("short.wav", sine_wav(1500, 0.3));
    wave().play("kiv\\long.wav", rt::SND_ASYNC);
    ASSERT_TRUE(stream_plays(0.3));
    wave().play("kiv\\short.wav", rt::SND_ASYNC);
    ASSERT_TRUE(stream_plays(0.6));  // past the end of the short sound
    Pcm pcm = finish();
    auto first = tone_track(pcm, 1000), second = tone_track(pcm, 1500);
    size_t n_first = 0, first_second = SIZE_MAX, last_second = 0;
    // The window in which the first sound sets in abruptly has a little energy
    // at every frequency, the second tone's too (how much depends on where
    // the onset falls in it): the second sound starts at the first of two
    // windows running that hold its tone.
    for (size_t w = 0; w < first.size(); ++w) {
        if (first[w] > kPresent) ++n_first;
        if (second[w] > kPresent) {
            if (first_second == SIZE_MAX && w + 1 < second.size() && second[w + 1] > kPresent) first_second = w;
            last_second = w;
        }
    }
    ASSERT_NE(first_second, SIZE_MAX) << "the second sound did not play";
    EXPECT_GE(n_first, 8u) << "the first sound did not play";
    // Past the change-over, the first tone is in no window: the window that
    // holds the second sound's abrupt end has energy at every frequency.
    for (size_t w = first_second + 2; w < first.size(); ++w) {
        if (w + 1 < last_second || w > last_second + 1) {
            EXPECT_LE(first[w], kPresent) << "the first sound went on, window " << w;
        }
    }
}

TEST_F(DiskAudio, SyncHoldsTheCallerUntilTheSoundHasEndedAsyncDoesNot) {
    put("tone.wav", sine_wav(1000, 0.4));
    auto t0 = Clock::now();
    wave().play("kiv\\tone.wav", rt::SND_SYNC);
    double sync = since(t0);
    EXPECT_GT(sync, 0.35);
    EXPECT_LT(sync, 0.6);
    t0 = Clock::now();
    wave().play("kiv\\tone.wav", rt::SND_ASYNC);
    EXPECT_LT(since(t0), 0.05);
    // The default sound holds a sync caller too.
    t0 = Clock::now();
    wave().play("kiv\\missing.wav", rt::SND_SYNC);
    sync = since(t0);
    EXPECT_GT(sync, 0.2);
    EXPECT_LT(sync, 0.5);
}

struct WaveCase {
    const char* name;
    const char* path;            // as the program writes it
    std::vector<uint8_t> data;   // written as kiv/tone.wav when not empty
    bool own_sound;              // the file's 2 kHz tone, else the default sound
    bool fifo = false;           // kiv/tone.wav is a FIFO nobody writes to
};
void PrintTo(const WaveCase& c, std::ostream* os) { *os << c.name; }

class WaveFile : public DiskAudio, public ::testing::WithParamInterface<WaveCase> {};

TEST_P(WaveFile, PlaysTheFileOrElseTheDefaultSound) {
    const WaveCase& c = GetParam();
    if (c.fifo) {
        ASSERT_EQ(mkfifo((dir_ / "kiv" / "tone.wav").c_str(), 0600), 0);
    } else if (!c.data.empty()) put("tone.wav", c.data);
    else put("empty.wav", {});
    wave().play(c.path, rt::SND_SYNC);
    sleep_s(0.1);
    Pcm pcm = finish();
    auto spans = pcm.spans();
    ASSERT_FALSE(spans.empty()) << "nothing sounded";
    double audible = pcm.seconds(spans.back().second - spans.front().first);
    auto tone = tone_track(pcm, 2000);
    size_t with_tone = 0;
    for (double a : tone) with_tone += a > kPresent;
    if (c.own_sound) {
        EXPECT_NEAR(audible, 0.5, 0.05);
        EXPECT_GE(with_tone, 18u);
    } else {
        EXPECT_GT(audible, 0.15);
        EXPECT_LT(audible, 0.45);
        EXPECT_EQ(with_tone, 0u);
    }
}

std::vector<uint8_t> cut(std::vector<uint8_t> v, size_t n) {
    v.resize(n);
    return v;
}

INSTANTIATE_TEST_SUITE_P(
    Paths, WaveFile,
    ::testing::Values(WaveCase{"exact", "kiv\\tone.wav", sine_wav(2000, 0.5), true},
                      WaveCase{"other_case", "KIV\\Tone.WAV", sine_wav(2000, 0.5), true},
                      WaveCase{"trailing_blank", "kiv\\tone.wav ", sine_wav(2000, 0.5), true},
                      WaveCase{"missing", "kiv\\nothere.wav", sine_wav(2000, 0.5), false},
                      WaveCase{"not_a_wave", "kiv\\tone.wav", organ_piece(1, 0.5), false},
                      WaveCase{"header_cut_short", "kiv\\tone.wav", cut(sine_wav(2000, 0.5), 20), false},
                      WaveCase{"empty_file", "kiv\\empty.wav", {}, false},
                      WaveCase{"fifo", "kiv\\tone.wav", {}, false, true}),
    [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------
// Without a device

TEST(NoAudioDevice, EverythingIsSilentAndNothingFails) {
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    auto audio = rt::make_audio();
    EXPECT_FALSE(audio->has_device());
    int dones = 0;
    audio->midi().notify_done = [&] { ++dones; };
    auto t0 = Clock::now();
    audio->wave().play("kiv\\missing.wav", rt::SND_SYNC);
    EXPECT_LT(since(t0), 0.05) << "a sync sound without a device must not wait";
    audio->midi().open("kiv\\1.mid");
    audio->midi().play();
    audio->midi().close();
    EXPECT_EQ(dones, 0);
}

TEST(DummyAudioDriver, SyncSoundReturns) {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    auto audio = rt::make_audio();
    auto t0 = Clock::now();
    audio->wave().play("kiv\\missing.wav", rt::SND_SYNC);
    EXPECT_LT(since(t0), 1.5);
}

}  // namespace
