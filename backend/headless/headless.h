// A back end without a screen: a virtual clock that only tests move, input
// aimed at controls, a record of refreshes, sounds, music commands and
// message boxes.
#pragma once
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "rt/app.h"

namespace rt {

class HeadlessWave : public WavePlayer {
public:
    struct Call {
        std::string path;
        int flags;
        int64_t at_us;
    };
    void play(const std::string& path, int flags) override;
    std::vector<Call> calls;
    std::function<void(const Call&)> on_play;
};

class HeadlessMidi : public MidiDevice {
public:
    void open(const std::string& path) override;
    void play() override;
    void close() override;
    // "open kiv\1.mid", "play", "close"
    std::vector<std::string> log;
    bool is_open = false;
    bool playing = false;
    std::string path;
    // Tests: the open piece has played to its end.
    void finish_piece();
};

class HeadlessBackend : public Backend {
public:
    explicit HeadlessBackend(ScreenInfo s = {});

    int64_t now_us() override { return now_; }
    std::optional<InputEvent> wait_input(int64_t deadline_us) override;
    void wake() override {}
    void idle_pass() override { now_ += pass_us; }
    ScreenInfo screen() override { return screen_; }
    void present(Form& f, const Rect& r, Control* refreshed) override;
    void form_shown(Form&) override {}
    void form_hidden(Form&) override {}
    void form_moved(Form&) override {}
    void message_box(Form* owner, const std::string& title, const std::string& text) override;
    WavePlayer& wave() override { return wave_; }
    MidiDevice& midi() override { return midi_; }
    TextService& text() override;
    std::string clipboard_text() override { return clipboard; }
    void set_clipboard_text(const std::string& utf8) override { clipboard = utf8; }
    void text_input(Form& f, const Rect& area, bool on) override;

    // The desktop clipboard of this back end.
    std::string clipboard;
    // Whether typed text is wanted, and where.
    bool text_input_on = false;
    Rect text_input_area;

    void set_screen(ScreenInfo s) { screen_ = s; }
    // Tests: start the virtual clock somewhere else (it only moves forward).
    void set_now(int64_t us) { now_ = us > now_ ? us : now_; }
    // Virtual time that each do_events pass lets go by (the clock moves only
    // through waits, these passes and run_for).
    int64_t pass_us = 1000;

    // Input, queued at the current virtual time or at a later one.
    void click(Control& c, int64_t at_us = -1);
    void mouse_move(Control& c, int64_t at_us = -1);
    void mouse_move_at(Form& f, double x, double y, int64_t at_us = -1);
    void click_at(Form& f, double x, double y, int64_t at_us = -1);
    void key_up(Form& f, int keycode, int64_t at_us = -1);
    void key_down(Form& f, int keycode, int shift = 0, int64_t at_us = -1);
    // A key pressed and released, with shift bits (1 shift, 2 ctrl, 4 alt).
    void key(Form& f, int keycode, int shift = 0, int64_t at_us = -1);
    void type_text(Form& f, const std::string& utf8, int64_t at_us = -1);
    // A press and a release apart, for drags and double clicks.
    void mouse_down_at(Form& f, double x, double y, int clicks = 1, int shift = 0, int64_t at_us = -1);
    void mouse_up_at(Form& f, double x, double y, int64_t at_us = -1);
    void close_window(Form& f, int64_t at_us = -1);
    bool input_pending() const { return !queue_.empty(); }

    struct Box {
        std::string title, text;
    };
    std::vector<Box> boxes;
    std::function<void(const Box&)> on_message_box;
    struct Refresh {
        Form* form;
        Control* control;
        int64_t at_us;
    };
    std::vector<Refresh> refreshes;
    std::function<void(Control*)> on_refresh;
    int presents = 0;  // every present, refreshes and idle repaints alike
    int refresh_count(const Control* c) const;

    HeadlessWave& waves() { return wave_; }
    HeadlessMidi& music() { return midi_; }
    const HeadlessWave& waves() const { return wave_; }
    const HeadlessMidi& music() const { return midi_; }

private:
    struct Scheduled {
        int64_t at;
        InputEvent e;
    };
    void enqueue(int64_t at, InputEvent e);
    void key_event(InputEvent::Kind kind, Form& f, int keycode, int shift, int64_t at_us);
    void pointer_event(InputEvent::Kind kind, Form& f, double x, double y, int clicks, int shift, int64_t at_us);
    ScreenInfo screen_;
    int64_t now_ = 0;
    std::deque<Scheduled> queue_;  // sorted by time
    HeadlessWave wave_;
    HeadlessMidi midi_;
};

}  // namespace rt
