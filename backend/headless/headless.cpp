/*
 * Stands in for a screen, sound and input devices by keeping everything in memory. The input
 * helpers build an event and pass it to one time-ordered queue, from which wait_input hands events
 * out while it moves the virtual clock forward. Calls from the program go the other way: they are
 * appended to logs, and an optional hook runs after the entry is stored, so the hook already finds
 * it there. Nothing here blocks or sleeps.
 */
#include "headless.h"

#include <algorithm>
#include <limits>

#include "backend/ttf/ttf_text.h"

namespace rt {

// Real glyphs, so that tests see what the player draws.
TextService& HeadlessBackend::text() { return ttf_text(); }

void HeadlessWave::play(const std::string& path, int flags) {
    calls.push_back({path, flags, 0});
    if (on_play) on_play(calls.back());
}

void HeadlessMidi::open(const std::string& p) {
    log.push_back("open " + p);
    path = p;
    is_open = true;
    playing = false;
}
void HeadlessMidi::play() {
    log.push_back("play");
    // A play with nothing open is still logged but leaves playing false.
    if (is_open) playing = true;
}
void HeadlessMidi::close() {
    log.push_back("close");
    is_open = false;
    playing = false;
}
void HeadlessMidi::finish_piece() {
    // Cleared before the callback, so a notify_done that calls play again to loop the piece leaves
    // playing true. The piece stays open for that.
    playing = false;
    if (notify_done) notify_done();
}

HeadlessBackend::HeadlessBackend(ScreenInfo s) : screen_(s) {}

std::optional<InputEvent> HeadlessBackend::wait_input(int64_t deadline_us) {
    if (!queue_.empty() && queue_.front().at <= deadline_us) {
        Scheduled s = queue_.front();
        queue_.pop_front();
        // The clock never runs back: at 500, an event queued for 300 is returned and the clock
        // stays 500, while one for 800 moves it to 800.
        now_ = std::max(now_, s.at);
        return s.e;
    }
    // With no event due, the whole wait passes at once. The largest value means no deadline, and
    // jumping there would leave the clock at its end, so it stays put.
    if (deadline_us != std::numeric_limits<int64_t>::max()) now_ = std::max(now_, deadline_us);
    return std::nullopt;
}

void HeadlessBackend::present(Form& f, const Rect&, Control* refreshed) {
    ++presents;
    if (refreshed) {
        refreshes.push_back({&f, refreshed, now_});
        if (on_refresh) on_refresh(refreshed);
    }
}

void HeadlessBackend::message_box(Form*, const std::string& title, const std::string& text) {
    boxes.push_back({title, text});
    if (on_message_box) on_message_box(boxes.back());
}

void HeadlessBackend::enqueue(int64_t at, InputEvent e) {
    // A negative time means now, read when the event is queued.
    if (at < 0) at = now_;
    // Finds the first later entry, so events of equal time keep the order they were queued in:
    // with 10, 20, 30 waiting, a new 20 goes just before 30.
    auto it = std::upper_bound(queue_.begin(), queue_.end(), at,
                               [](int64_t t, const Scheduled& s) { return t < s.at; });
    queue_.insert(it, {at, e});
}

void HeadlessBackend::pointer_event(InputEvent::Kind kind, Form& f, double x, double y, int clicks, int shift,
                                    int64_t at_us) {
    InputEvent e;
    e.kind = kind;
    e.form = &f;
    e.x = x;
    e.y = y;
    e.clicks = clicks;
    e.shift = shift;
    enqueue(at_us, e);
}

void HeadlessBackend::click(Control& c, int64_t at_us) {
    // The centre is worked out when queued, so a control that moves before delivery is not
    // followed.
    Rect r = c.abs_rect();
    click_at(c.form(), r.x + r.w / 2.0, r.y + r.h / 2.0, at_us);
}

void HeadlessBackend::click_at(Form& f, double x, double y, int64_t at_us) {
    pointer_event(InputEvent::MouseDown, f, x, y, 1, 0, at_us);
    // Shares its time with the press and relies on enqueue to stay behind it.
    pointer_event(InputEvent::MouseUp, f, x, y, 1, 0, at_us);
}

void HeadlessBackend::mouse_move(Control& c, int64_t at_us) {
    Rect r = c.abs_rect();
    mouse_move_at(c.form(), r.x + r.w / 2.0, r.y + r.h / 2.0, at_us);
}

void HeadlessBackend::mouse_move_at(Form& f, double x, double y, int64_t at_us) {
    pointer_event(InputEvent::MouseMove, f, x, y, 1, 0, at_us);
}

void HeadlessBackend::mouse_down_at(Form& f, double x, double y, int clicks, int shift, int64_t at_us) {
    pointer_event(InputEvent::MouseDown, f, x, y, clicks, shift, at_us);
}

void HeadlessBackend::mouse_up_at(Form& f, double x, double y, int64_t at_us) {
    pointer_event(InputEvent::MouseUp, f, x, y, 1, 0, at_us);
}

void HeadlessBackend::key_event(InputEvent::Kind kind, Form& f, int keycode, int shift, int64_t at_us) {
    InputEvent e;
    e.kind = kind;
    e.form = &f;
    e.keycode = keycode;
    e.shift = shift;
    enqueue(at_us, e);
}

void HeadlessBackend::key_up(Form& f, int keycode, int64_t at_us) { key_event(InputEvent::KeyUp, f, keycode, 0, at_us); }

void HeadlessBackend::key_down(Form& f, int keycode, int shift, int64_t at_us) {
    key_event(InputEvent::KeyDown, f, keycode, shift, at_us);
}

void HeadlessBackend::key(Form& f, int keycode, int shift, int64_t at_us) {
    key_event(InputEvent::KeyDown, f, keycode, shift, at_us);
    key_event(InputEvent::KeyUp, f, keycode, shift, at_us);
}

void HeadlessBackend::type_text(Form& f, const std::string& utf8, int64_t at_us) {
    InputEvent e;
    e.kind = InputEvent::TextInput;
    e.form = &f;
    e.text = utf8;
    enqueue(at_us, e);
}

void HeadlessBackend::text_input(Form&, const Rect& area, bool on) {
    text_input_on = on;
    text_input_area = area;
}

void HeadlessBackend::close_window(Form& f, int64_t at_us) {
    InputEvent e;
    e.kind = InputEvent::Close;
    e.form = &f;
    enqueue(at_us, e);
}

int HeadlessBackend::refresh_count(const Control* c) const {
    return int(std::count_if(refreshes.begin(), refreshes.end(), [c](const Refresh& r) { return r.control == c; }));
}

}  // namespace rt
