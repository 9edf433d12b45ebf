#include "backend/sdl/audio.h"

#include <SDL.h>
#include <SDL_mixer.h>
#include <fluidsynth.h>

#include <algorithm>
#include <cmath>
#include <condition_variable>
#include <cstring>
#include <fstream>
#include <mutex>
#include <optional>
#include <thread>

#include "rt/assets.h"

namespace rt {

// ---------------------------------------------------------------------------
// Standard MIDI files

namespace {

uint32_t be32(const uint8_t* p) { return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3]; }
uint16_t be16(const uint8_t* p) { return uint16_t(p[0] << 8 | p[1]); }

// Variable-length quantity, at most four bytes.
bool read_vlq(const uint8_t*& p, const uint8_t* end, uint32_t& v) {
    v = 0;
    for (int i = 0; i < 4; ++i) {
        if (p >= end) return false;
        uint8_t b = *p++;
        v = v << 7 | (b & 0x7F);
        if (!(b & 0x80)) return true;
    }
    return false;
}

struct RawEvent {
    int64_t tick;
    bool tempo;          // a tempo change: `us_per_beat` is its value
    uint32_t us_per_beat;
    MidiSong::Event ev;  // frame filled in later
};

// One track's events into `raw`; returns the tick of its last event (its
// end of track when it has one). A damaged track ends where the damage is.
int64_t parse_track(const uint8_t* p, const uint8_t* end, std::vector<RawEvent>& raw, std::vector<char>& sysex) {
    int64_t tick = 0, last = 0;
    uint8_t running = 0;
    while (p < end) {
        uint32_t delta;
        if (!read_vlq(p, end, delta) || p >= end) break;
        tick += delta;
        uint8_t b = *p;
        if (b == 0xFF) {
            if (end - p < 2) break;
            uint8_t type = p[1];
            p += 2;
            uint32_t len;
            if (!read_vlq(p, end, len) || uint32_t(end - p) < len) break;
            if (type == 0x51 && len == 3)
                raw.push_back({tick, true, uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2], {}});
            p += len;
            running = 0;
            last = tick;
            if (type == 0x2F) break;
            continue;
        }
        if (b == 0xF0 || b == 0xF7) {
            ++p;
            uint32_t len;
            if (!read_vlq(p, end, len) || uint32_t(end - p) < len) break;
            // Only complete F0 messages are sent; F7 escapes carry raw bytes.
            if (b == 0xF0) {
                uint32_t n = len;
                if (n > 0 && p[n - 1] == 0xF7) --n;
                MidiSong::Event e{0, 0xF0, 0, 0, uint32_t(sysex.size()), n};
                sysex.insert(sysex.end(), p, p + n);
                raw.push_back({tick, false, 0, e});
            }
            p += len;
            running = 0;
            last = tick;
            continue;
        }
        uint8_t status;
        if (b & 0x80) {
            if (b >= 0xF0) break;  // system messages have no place in a file
            status = b;
            running = b;
            ++p;
        } else {
            if (!running) break;
            status = running;
        }
        int n = (status & 0xE0) == 0xC0 ? 1 : 2;  // program change and channel pressure take one
        if (end - p < n) break;
        MidiSong::Event e{0, status, uint8_t(p[0] & 0x7F), uint8_t(n == 2 ? p[1] & 0x7F : 0)};
        p += n;
        raw.push_back({tick, false, 0, e});
        last = tick;
    }
    return last;
}

}  // namespace

bool parse_midi(const std::vector<uint8_t>& data, int rate, MidiSong& out) {
    out = MidiSong{};
    const uint8_t* d = data.data();
    const size_t size = data.size();
    if (size < 14 || std::memcmp(d, "MThd", 4) != 0) return false;
    uint32_t hlen = be32(d + 4);
    if (hlen < 6 || hlen > size - 8) return false;
    int format = be16(d + 8);
    int ntracks = be16(d + 10);
    uint16_t division = be16(d + 12);
    if (format > 2 || ntracks == 0 || division == 0) return false;

    std::vector<RawEvent> raw;
    int64_t end_tick = 0;
    int found = 0;
    size_t pos = 8 + size_t(hlen);
    while (found < ntracks && size - pos >= 8) {
        uint32_t len = be32(d + pos + 4);
        bool track = std::memcmp(d + pos, "MTrk", 4) == 0;
        pos += 8;
        size_t chunk_end = pos + std::min<size_t>(len, size - pos);  // a cut last chunk is read as far as it goes
        if (track) {
            size_t first = raw.size();
            end_tick = std::max(end_tick, parse_track(d + pos, d + chunk_end, raw, out.sysex));
            // Stable merge by tick keeps each track's own order and puts
            // earlier tracks first at equal ticks.
            std::inplace_merge(raw.begin(), raw.begin() + first, raw.end(),
                               [](const RawEvent& a, const RawEvent& b) { return a.tick < b.tick; });
            ++found;
        }
        pos = chunk_end;
    }
    if (found == 0) return false;

    // Ticks to microseconds through the tempo map, then to output frames.
    const bool smpte = division & 0x8000;
    double smpte_us_per_tick = 0;
    if (smpte) {
        int fps = -int(int8_t(division >> 8));
        int per_frame = division & 0xFF;
        if (fps <= 0 || per_frame == 0) return false;
        smpte_us_per_tick = 1e6 / ((fps == 29 ? 29.97 : fps) * per_frame);
    }
    double us = 0, us_per_beat = 500000;
    int64_t at_tick = 0;
    auto advance = [&](int64_t tick) {
        double per_tick = smpte ? smpte_us_per_tick : us_per_beat / division;
        us += double(tick - at_tick) * per_tick;
        at_tick = tick;
    };
    auto frame_of = [&] { return int64_t(std::llround(us * rate / 1e6)); };
    out.events.reserve(raw.size());
    for (RawEvent& r : raw) {
        advance(r.tick);
        if (r.tempo) {
            us_per_beat = r.us_per_beat;
            continue;
        }
        r.ev.frame = frame_of();
        out.events.push_back(r.ev);
    }
    advance(end_tick);
    out.end_frame = frame_of();
    return true;
}

// ---------------------------------------------------------------------------
// Music: FluidSynth driven by our own sequencer on the audio thread

namespace {

std::optional<std::vector<uint8_t>> read_file(const std::filesystem::path& p, size_t limit) {
    std::ifstream in(p, std::ios::binary);
    if (!in) return std::nullopt;
    std::vector<uint8_t> data;
    char buf[16384];
    while (in.read(buf, sizeof buf) || in.gcount() > 0) {
        data.insert(data.end(), buf, buf + in.gcount());
        if (data.size() > limit) return std::nullopt;
    }
    return data;
}

std::optional<std::filesystem::path> find_asset(const std::string& path, const std::filesystem::path& base) {
    try {
        return resolve_asset(path, base);
    } catch (...) {
        return std::nullopt;  // sound calls never report
    }
}

class FluidMidi final : public MidiDevice {
public:
    // Without a device it stays silent and never reports.
    FluidMidi(const AudioOptions& o, int rate, bool device) : base_(o.base), rate_(rate) {
        if (!device) return;
        // Warnings about soundfont details would only clutter stderr.
        fluid_set_log_function(FLUID_WARN, nullptr, nullptr);
        fluid_set_log_function(FLUID_INFO, nullptr, nullptr);
        fluid_set_log_function(FLUID_DBG, nullptr, nullptr);
        settings_ = new_fluid_settings();
        if (!settings_) return;
        fluid_settings_setnum(settings_, "synth.sample-rate", rate);
        fluid_settings_setint(settings_, "synth.reverb.active", 0);
        fluid_settings_setint(settings_, "synth.chorus.active", 0);
        // Every call into the synth is made under mu_ already.
        fluid_settings_setint(settings_, "synth.threadsafe-api", 0);
        fluid_settings_setnum(settings_, "synth.gain", 0.6);
        // The pieces are small ensembles: 64 voices are plenty, and each
        // voice the synth keeps costs memory.
        fluid_settings_setint(settings_, "synth.polyphony", 64);
        // Only the samples of the instruments a piece selects are held.
        fluid_settings_setint(settings_, "synth.dynamic-sample-loading", 1);
        synth_ = new_fluid_synth(settings_);
        if (!synth_) return;
        for (const auto& sf : o.soundfonts) {
            std::error_code ec;
            if (!std::filesystem::exists(sf, ec)) continue;
            sfont_ = fluid_synth_sfload(synth_, sf.string().c_str(), 1);
            if (sfont_ != FLUID_FAILED) break;
        }
        if (!ready()) return;
        // Linear interpolation costs a sixth less CPU than the fourth order
        // default and is not heard with this soundfont's samples.
        fluid_synth_set_interp_method(synth_, -1, FLUID_INTERP_LINEAR);
        notifier_ = std::thread([this] { notifier_main(); });
    }

    ~FluidMidi() override {
        {
            std::lock_guard l(mu_);
            quit_ = true;
        }
        cv_.notify_all();
        if (notifier_.joinable()) notifier_.join();
        if (synth_) delete_fluid_synth(synth_);
        if (settings_) delete_fluid_settings(settings_);
    }

    bool ready() const { return synth_ && sfont_ != FLUID_FAILED; }

    void open(const std::string& path) override {
        if (!ready()) return;
        std::unique_ptr<MidiSong> song;
        if (auto file = find_asset(path, base_)) {
            if (auto data = read_file(*file, 16u << 20)) {
                song = std::make_unique<MidiSong>();
                if (!parse_midi(*data, rate_, *song)) song.reset();
            }
        }
        std::unique_ptr<MidiSong> old;
        {
            std::lock_guard n(notify_mu_);
            std::lock_guard l(mu_);
            stop_locked(old);
            song_ = std::move(song);
            fluid_synth_system_reset(synth_);
        }
    }

    void play() override {
        if (!ready()) return;
        std::lock_guard l(mu_);
        if (song_ && !playing_ && !ended_) {
            playing_ = true;
            sounding_ = true;
        }
    }

    void close() override {
        if (!ready()) return;
        std::unique_ptr<MidiSong> old;
        {
            std::lock_guard n(notify_mu_);
            std::lock_guard l(mu_);
            stop_locked(old);
            fluid_synth_all_sounds_off(synth_, -1);
        }
    }

    // Audio thread: fills `frames` stereo frames of `out`, which holds silence.
    void render(int16_t* out, int frames) {
        std::lock_guard l(mu_);
        if (!sounding_) return;
        int done = 0;
        while (done < frames) {
            int n = frames - done;
            if (playing_) {
                const auto& ev = song_->events;
                while (next_ < ev.size() && ev[next_].frame <= pos_) send(ev[next_++]);
                if (pos_ >= song_->end_frame) {
                    // The end of track, exact to the frame: report now, let
                    // the last notes ring until the owner closes.
                    playing_ = false;
                    ended_ = true;
                    done_pending_ = true;
                    done_gen_ = gen_;
                    cv_.notify_one();
                } else {
                    int64_t until = song_->end_frame;
                    if (next_ < ev.size()) until = std::min(until, ev[next_].frame);
                    n = int(std::min<int64_t>(n, until - pos_));
                }
            }
            fluid_synth_write_s16(synth_, n, out, 2 * done, 2, out, 2 * done + 1, 2);
            if (playing_) pos_ += n;
            done += n;
        }
        sounding_ = playing_ || fluid_synth_get_active_voice_count(synth_) > 0;
    }

private:
    void stop_locked(std::unique_ptr<MidiSong>& old) {
        ++gen_;  // a done still on its way belongs to the piece that is gone
        done_pending_ = false;
        playing_ = false;
        ended_ = false;
        pos_ = 0;
        next_ = 0;
        old = std::move(song_);
    }

    void send(const MidiSong::Event& e) {
        int ch = e.status & 0x0F;
        switch (e.status & 0xF0) {
        case 0x80: fluid_synth_noteoff(synth_, ch, e.d1); break;
        case 0x90:
            if (e.d2) fluid_synth_noteon(synth_, ch, e.d1, e.d2);
            else fluid_synth_noteoff(synth_, ch, e.d1);
            break;
        case 0xA0: fluid_synth_key_pressure(synth_, ch, e.d1, e.d2); break;
        case 0xB0: fluid_synth_cc(synth_, ch, e.d1, e.d2); break;
        case 0xC0: fluid_synth_program_change(synth_, ch, e.d1); break;
        case 0xD0: fluid_synth_channel_pressure(synth_, ch, e.d1); break;
        case 0xE0: fluid_synth_pitch_bend(synth_, ch, e.d1 | e.d2 << 7); break;
        case 0xF0:
            if (e.sysex_len)
                fluid_synth_sysex(synth_, song_->sysex.data() + e.sysex_at, int(e.sysex_len), nullptr, nullptr,
                                  nullptr, 0);
            break;
        }
    }

    // Delivers done events off the audio thread. notify_mu_ is held while
    // notify_done runs, and open and close take it before they move on to
    // a new generation: once close has returned, no done of that piece comes.
    void notifier_main() {
        for (;;) {
            {
                std::unique_lock l(mu_);
                cv_.wait(l, [&] { return quit_ || done_pending_; });
                if (quit_) return;
            }
            std::lock_guard n(notify_mu_);
            bool fire;
            {
                std::lock_guard l(mu_);
                fire = done_pending_ && done_gen_ == gen_;
                done_pending_ = false;
            }
            if (fire && notify_done) notify_done();
        }
    }

    std::filesystem::path base_;
    int rate_;
    fluid_settings_t* settings_ = nullptr;
    fluid_synth_t* synth_ = nullptr;
    int sfont_ = FLUID_FAILED;

    std::mutex notify_mu_;  // taken before mu_
    std::mutex mu_;         // everything below, and the synth
    std::condition_variable cv_;
    std::unique_ptr<MidiSong> song_;
    bool playing_ = false;
    bool ended_ = false;
    bool sounding_ = false;  // the synth may still make sound
    int64_t pos_ = 0;        // frames played of the piece
    size_t next_ = 0;        // next event to send
    uint64_t gen_ = 0;
    uint64_t done_gen_ = 0;
    bool done_pending_ = false;
    bool quit_ = false;
    std::thread notifier_;
};

void SDLCALL music_hook(void* udata, Uint8* stream, int len) {
    static_cast<FluidMidi*>(udata)->render(reinterpret_cast<int16_t*>(stream), len / 4);
}

// ---------------------------------------------------------------------------
// Wave sounds: one channel, so a new sound ends the one still playing

class MixWave final : public WavePlayer {
public:
    static constexpr int kChannel = 0;

    MixWave(std::filesystem::path base, bool device, int rate) : base_(std::move(base)), device_(device), rate_(rate) {
        if (!device_) return;
        make_chime();
        chime_ = Mix_QuickLoad_RAW(reinterpret_cast<Uint8*>(chime_pcm_.data()), Uint32(chime_pcm_.size() * 2));
    }

    ~MixWave() override {
        if (!device_) return;
        Mix_HaltChannel(kChannel);
        if (loaded_) Mix_FreeChunk(loaded_);
        if (chime_) Mix_FreeChunk(chime_);
    }

    void play(const std::string& path, int flags) override {
        if (!device_) return;
        Mix_Chunk* chunk = load(path);
        Mix_Chunk* sound = chunk ? chunk : chime_;
        Mix_HaltChannel(kChannel);
        if (loaded_) Mix_FreeChunk(loaded_);
        loaded_ = chunk;
        if (!sound || Mix_PlayChannel(kChannel, sound, 0) < 0) return;
        if (flags & SND_ASYNC) return;
        // Hold the caller until the channel has run dry; the deadline only
        // guards against a driver that never asks for data.
        Uint64 ms = Uint64(sound->alen) * 1000 / (Uint64(rate_) * 4);
        Uint64 deadline = SDL_GetTicks64() + ms + 1000;
        while (Mix_Playing(kChannel) && SDL_GetTicks64() < deadline) SDL_Delay(2);
    }

private:
    // Only RIFF WAVE data counts as a wave sound: SDL_mixer would decode
    // other formats too (MIDI among them, slowly, on this thread).
    Mix_Chunk* load(const std::string& path) {
        auto file = find_asset(path, base_);
        if (!file) return nullptr;
        auto data = read_file(*file, 64u << 20);
        if (!data || data->size() < 12 || std::memcmp(data->data(), "RIFF", 4) != 0 ||
            std::memcmp(data->data() + 8, "WAVE", 4) != 0)
            return nullptr;
        SDL_RWops* rw = SDL_RWFromConstMem(data->data(), int(data->size()));
        return rw ? Mix_LoadWAV_RW(rw, 1) : nullptr;
    }

    // A soft two-tone chime of 0.3 s: a bell-like tone, a third lower one
    // after 0.1 s, both dying away.
    void make_chime() {
        const int frames = rate_ * 3 / 10;
        chime_pcm_.assign(size_t(frames) * 2, 0);
        const double pi = 3.14159265358979323846;
        struct Tone {
            double hz, start;
        } tones[] = {{659.26, 0.0}, {523.25, 0.1}};
        for (int i = 0; i < frames; ++i) {
            double t = double(i) / rate_;
            double s = 0;
            for (const Tone& tone : tones) {
                double u = t - tone.start;
                if (u < 0) continue;
                double env = std::exp(-u / 0.07) * std::min(1.0, u / 0.004);
                s += env * (std::sin(2 * pi * tone.hz * u) + 0.25 * std::sin(4 * pi * tone.hz * u));
            }
            double fade = std::min(1.0, double(frames - i) / (rate_ * 0.02));
            int16_t v = int16_t(std::lround(std::clamp(s * fade * 0.25, -1.0, 1.0) * 32767));
            chime_pcm_[2 * size_t(i)] = v;
            chime_pcm_[2 * size_t(i) + 1] = v;
        }
    }

    std::filesystem::path base_;
    bool device_;
    int rate_;
    std::vector<int16_t> chime_pcm_;
    Mix_Chunk* chime_ = nullptr;
    Mix_Chunk* loaded_ = nullptr;  // the last file played, freed when replaced
};

class SdlAudio final : public AudioSystem {
public:
    explicit SdlAudio(const AudioOptions& o) {
        int rate = o.rate;
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) == 0) {
            sdl_ = true;
            // No changes allowed: SDL converts, and everything here renders
            // 16-bit stereo at `rate`.
            if (Mix_OpenAudioDevice(rate, AUDIO_S16SYS, 2, o.buffer_frames, nullptr, 0) == 0) {
                mixer_ = true;
                Mix_AllocateChannels(1);
            }
        }
        wave_ = std::make_unique<MixWave>(o.base, mixer_, rate);
        midi_ = std::make_unique<FluidMidi>(o, rate, mixer_);
        if (mixer_ && midi_->ready()) Mix_HookMusic(music_hook, midi_.get());
    }

    ~SdlAudio() override {
        if (mixer_) Mix_HookMusic(nullptr, nullptr);
        wave_.reset();
        if (mixer_) Mix_CloseAudio();
        midi_.reset();
        if (sdl_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }

    WavePlayer& wave() override { return *wave_; }
    MidiDevice& midi() override { return *midi_; }
    bool has_device() const override { return mixer_; }
    bool has_music() const override { return mixer_ && midi_->ready(); }

private:
    bool sdl_ = false;
    bool mixer_ = false;
    std::unique_ptr<MixWave> wave_;
    std::unique_ptr<FluidMidi> midi_;
};

}  // namespace

std::unique_ptr<AudioSystem> make_audio(const AudioOptions& options) { return std::make_unique<SdlAudio>(options); }

}  // namespace rt
