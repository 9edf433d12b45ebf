#include "backend/sdl/audio.h"
#include "backend/sdl/music_synth.h"

#include <SDL.h>
#include <SDL_mixer.h>
#include <fluidsynth.h>

#include <algorithm>
#include <cmath>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <optional>
#include <thread>

#include "rt/assets.h"
#include "rt/files.h"
#include "rt/midi_file.h"

namespace rt {

// ---------------------------------------------------------------------------
// Music: FluidSynth's own MIDI player, timed by the samples it renders

namespace {

// A sound effect lasts seconds; this is far beyond any, and bounds what a
// sound call reads on the UI thread.
constexpr size_t kMaxWaveBytes = size_t(64) << 20;

std::optional<std::filesystem::path> find_asset(const std::string& path, const std::filesystem::path& base) {
    try {
        return resolve_asset(path, base);
    } catch (...) {
        return std::nullopt;  // sound calls never report
    }
}

}  // namespace

fluid_settings_t* new_music_settings(int rate) {
    fluid_settings_t* s = new_fluid_settings();
    if (!s) return nullptr;
    fluid_settings_setnum(s, "synth.sample-rate", rate);
    // The pieces send reverb (controller 91) and no chorus (93), but the
    // soundfont's strings, choir and pad carry a chorus send of their own.
    fluid_settings_setint(s, "synth.reverb.active", 1);
    fluid_settings_setint(s, "synth.chorus.active", 1);
    // Every call into the player's synth is made under its lock already.
    fluid_settings_setint(s, "synth.threadsafe-api", 0);
    fluid_settings_setnum(s, "synth.gain", 0.6);
    // The synth's work grows with the voices that sound. The pieces are
    // small ensembles; once QuietTails has ended the tails nobody hears,
    // the voices taken beyond 32 are the oldest released notes. Each voice
    // the synth keeps also costs memory.
    fluid_settings_setint(s, "synth.polyphony", 32);
    // Only the samples of the instruments a piece selects are held.
    fluid_settings_setint(s, "synth.dynamic-sample-loading", 1);
    // The player's clock is the audio it renders, so the end of a piece
    // is known to the buffer; a piece that ends leaves its last notes
    // ringing until the owner closes.
    fluid_settings_setstr(s, "player.timing-source", "sample");
    fluid_settings_setint(s, "player.reset-synth", 0);
    return s;
}

namespace {

// The level a tail is ended at, as a part of the synthesizer's release
// scale.
constexpr double kQuietDb = 60;
constexpr double kReleaseScaleDb = 96;

bool pedal_down(fluid_synth_t* synth, int chan, int cc) {
    int value = 0;
    return fluid_synth_get_cc(synth, chan, cc, &value) == FLUID_OK && value >= 64;
}

}  // namespace

void QuietTails::after(fluid_synth_t* synth, int frames) {
    now_ += frames;
    voices_.resize(size_t(fluid_synth_get_polyphony(synth)));
    if (voices_.empty()) return;
    fluid_synth_get_voicelist(synth, voices_.data(), int(voices_.size()), -1);
    next_.clear();
    for (fluid_voice_t* v : voices_) {
        if (!v) break;
        if (fluid_voice_is_on(v)) continue;
        // A voice keeps its pedal's state after the pedal lifts and lets
        // it go, so it is held only while the pedal is down.
        const int chan = fluid_voice_get_channel(v);
        if (fluid_voice_is_sustained(v) && pedal_down(synth, chan, 64)) continue;
        if (fluid_voice_is_sostenuto(v) && pedal_down(synth, chan, 66)) continue;
        const unsigned id = fluid_voice_get_id(v);
        // Counted from the end of the render it was first seen released
        // in: a tail is ended late, never early.
        int64_t since = now_;
        for (const Released& r : released_)
            if (r.voice == v && r.id == id) since = r.since;
        double tc = fluid_voice_gen_get(v, GEN_VOLENVRELEASE) + fluid_synth_get_gen(synth, chan, GEN_VOLENVRELEASE);
        tc = std::clamp(tc, -12000.0, 8000.0);  // the synthesizer's own bounds
        const double release_s = std::exp2(tc / 1200);
        if (double(now_ - since) >= kQuietDb / kReleaseScaleDb * release_s * rate_) {
            // A release of no time: the voice ends in the next block.
            fluid_voice_gen_set(v, GEN_VOLENVRELEASE, -12000);
            fluid_voice_update_param(v, GEN_VOLENVRELEASE);
        } else {
            next_.push_back({v, id, since});
        }
    }
    released_.swap(next_);
}

void QuietTails::clear() {
    released_.clear();
    now_ = 0;
}

namespace {

class FluidMidi final : public MidiDevice {
public:
    // Without a device it stays silent and never reports.
    FluidMidi(const AudioOptions& o, int rate, bool device) : base_(o.base), tails_(rate) {
        if (!device) return;
        // Warnings about soundfont details would only clutter stderr.
        fluid_set_log_function(FLUID_WARN, nullptr, nullptr);
        fluid_set_log_function(FLUID_INFO, nullptr, nullptr);
        fluid_set_log_function(FLUID_DBG, nullptr, nullptr);
        settings_ = new_music_settings(rate);
        if (!settings_) return;
        synth_ = new_fluid_synth(settings_);
        if (!synth_) return;
        for (auto sf : o.soundfonts) {
            if (sf.is_relative()) sf = base_ / sf;
            std::error_code ec;
            if (!std::filesystem::exists(sf, ec)) continue;
            sfont_ = fluid_synth_sfload(synth_, sf.string().c_str(), 1);
            if (sfont_ != FLUID_FAILED) break;
        }
        if (!ready()) return;
        reset_locked();
        notifier_ = std::thread([this] { notifier_main(); });
    }

    ~FluidMidi() override {
        {
            std::lock_guard l(mu_);
            quit_ = true;
            stop_locked();
        }
        cv_.notify_all();
        if (notifier_.joinable()) notifier_.join();
        if (synth_) delete_fluid_synth(synth_);
        if (settings_) delete_fluid_settings(settings_);
    }

    bool ready() const { return synth_ && sfont_ != FLUID_FAILED; }

    void open(const std::string& path) override {
        if (!ready()) return;
        // Read and checked before the lock: the audio thread never waits
        // for the disk, and what the player gets is a file it can load.
        std::optional<std::string> data;
        if (auto file = find_asset(path, base_)) data = read_regular_file(*file, kMaxMidiBytes);
        if (data && !check_midi_file(*data)) data.reset();
        std::lock_guard n(notify_mu_);
        std::lock_guard l(mu_);
        stop_locked();
        reset_locked();
        if (!data) return;
        player_ = new_fluid_player(synth_);
        if (!player_) return;
        fluid_player_set_tick_callback(player_, &FluidMidi::on_tick, this);
        if (fluid_player_add_mem(player_, data->data(), data->size()) != FLUID_OK) stop_locked();
    }

    void play() override {
        if (!ready()) return;
        std::lock_guard l(mu_);
        if (player_ && !playing_ && !ended_ && fluid_player_play(player_) == FLUID_OK) {
            playing_ = true;
            sounding_ = true;
        }
    }

    void close() override {
        if (!ready()) return;
        std::lock_guard n(notify_mu_);
        std::lock_guard l(mu_);
        stop_locked();
        fluid_synth_all_sounds_off(synth_, -1);
    }

    // Audio thread: fills `frames` stereo frames of `out`, which holds silence.
    void render(int16_t* out, int frames) {
        std::lock_guard l(mu_);
        for (int served = 0; served < frames;) {
            if (ahead_pos_ == ahead_len_ && !render_ahead(frames)) return;
            const int n = std::min(frames - served, ahead_len_ - ahead_pos_);
            std::memcpy(out + 2 * served, ahead_.data() + 2 * size_t(ahead_pos_), size_t(n) * 4);
            // The end of track is reported with the buffer that holds it.
            if (end_at_ >= ahead_pos_ && end_at_ < ahead_pos_ + n) {
                end_at_ = -1;
                done_pending_ = true;
                done_gen_ = gen_;
                cv_.notify_one();
            }
            ahead_pos_ += n;
            served += n;
        }
    }

private:
    // Called by the player, inside render, on each tick of a file it has
    // loaded; a file that fails to load never calls it.
    static int on_tick(void* self, int /*tick*/) {
        auto* m = static_cast<FluidMidi*>(self);
        if (!m->loaded_) {
            m->loaded_ = true;
            // The player sums every event for this, so once per piece.
            m->total_ticks_ = fluid_player_get_total_ticks(m->player_);
        }
        return FLUID_OK;
    }

    // Renders up to kAhead buffers of `frames` frames at once, each as the
    // device would have asked for it: one wake of this thread in kAhead
    // does the synthesizer's work, which costs a quarter less than as many
    // short runs. Stops early once nothing sounds. False if nothing was
    // rendered.
    bool render_ahead(int frames) {
        ahead_pos_ = ahead_len_ = 0;
        end_at_ = -1;
        ahead_.resize(size_t(kAhead) * size_t(frames) * 2);
        for (int k = 0; k < kAhead && sounding_; ++k) {
            int16_t* block = ahead_.data() + 2 * size_t(ahead_len_);
            // The player loads the file on its first tick, inside this call.
            fluid_synth_write_s16(synth_, frames, block, 0, 2, block, 1, 2);
            tails_.after(synth_, frames);
            if (playing_ && loaded_ && fluid_player_get_current_tick(player_) >= total_ticks_) {
                // The end of track, to the buffer: let the last notes ring
                // until the owner closes.
                playing_ = false;
                ended_ = true;
                end_at_ = ahead_len_;
            } else if (playing_ && !loaded_ && fluid_player_get_status(player_) == FLUID_PLAYER_DONE) {
                playing_ = false;  // the player could not read the file: nothing plays, nothing ends
            }
            sounding_ = playing_ || fluid_synth_get_active_voice_count(synth_) > 0;
            ahead_len_ += frames;
        }
        return ahead_len_ > 0;
    }

    // What was rendered ahead and not yet played is dropped.
    void drop_ahead() {
        ahead_pos_ = ahead_len_ = 0;
        end_at_ = -1;
    }

    // A system reset also puts every channel back on the default
    // interpolation, so the choice is made again after each one. Linear
    // interpolation costs a quarter less CPU than the fourth order default
    // and is not heard with this soundfont's samples.
    void reset_locked() {
        fluid_synth_system_reset(synth_);
        tails_.clear();
        fluid_synth_set_interp_method(synth_, -1, FLUID_INTERP_LINEAR);
    }

    void stop_locked() {
        ++gen_;  // a done still on its way belongs to the piece that is gone
        done_pending_ = false;
        playing_ = false;
        ended_ = false;
        loaded_ = false;
        total_ticks_ = 0;
        drop_ahead();
        if (player_) {
            delete_fluid_player(player_);
            player_ = nullptr;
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
    fluid_settings_t* settings_ = nullptr;
    fluid_synth_t* synth_ = nullptr;
    int sfont_ = FLUID_FAILED;

    std::mutex notify_mu_;  // taken before mu_
    std::mutex mu_;         // everything below, and the synth
    std::condition_variable cv_;
    fluid_player_t* player_ = nullptr;  // the open piece
    bool playing_ = false;
    bool ended_ = false;
    bool loaded_ = false;    // the player has read the file
    int total_ticks_ = 0;    // its end of track, once loaded
    bool sounding_ = false;  // the synth may still make sound
    uint64_t gen_ = 0;
    uint64_t done_gen_ = 0;
    bool done_pending_ = false;
    bool quit_ = false;
    static constexpr int kAhead = 4;
    std::vector<int16_t> ahead_;  // stereo frames rendered ahead of the device
    int ahead_len_ = 0, ahead_pos_ = 0;
    int end_at_ = -1;  // frame of ahead_ whose buffer holds the end of track
    QuietTails tails_;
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
        auto data = read_regular_file(*file, kMaxWaveBytes);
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
