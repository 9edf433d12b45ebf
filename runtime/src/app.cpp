/*
 * Runs the event loop behind the forms: input from the backend, timers, callbacks posted from
 * other threads, and repainting. do_events(), run_for(), do_events_until() and run() differ in how
 * long they go on, but each pass goes through guarded(), which turns an exception into the ended
 * state that stops them. A handler may start a pass of its own; failures there unwind to the
 * outermost guarded(), which also frees unloaded forms. Only the queue of posted callbacks is
 * locked; everything else here relies on staying on the UI thread.
 */
#include "rt/app.h"

#include <algorithm>
#include <limits>

namespace rt {

App::App(Backend& backend) : backend_(backend) { install_text_service(backend.text()); }

App::~App() {
    // Forms own timers that unregister themselves; drop them first.
    forms_.clear();
}

// May be called from inside a tick: fire_due_timers() walks a copy of the list, and a timer not in
// the list is ignored.
void App::remove_timer(Timer* t) { timers_.erase(std::remove(timers_.begin(), timers_.end(), t), timers_.end()); }

// The interval is in milliseconds, so 50 gives 50000 us; anything shorter than the timer
// resolution is raised to it, which keeps the period from being zero.
static int64_t period_us(const Timer* t) { return std::max<int64_t>(int64_t(t->interval()) * 1000, App::kTimerResolutionUs); }

void App::timer_enabled(Timer* t) { t->deadline_us_ = backend_.now_us() + period_us(t); }

// With no timer running this is the largest int64_t, so a caller taking the minimum with its own
// limit waits for that limit alone.
int64_t App::next_deadline() const {
    int64_t d = std::numeric_limits<int64_t>::max();
    for (const Timer* t : timers_)
        if (t->enabled_ && t->interval_ > 0) d = std::min(d, t->deadline_us_);
    return d;
}

bool App::fire_due_timers() {
    int64_t now = backend_.now_us();
    // Due timers in deadline order; each ticks at most once per pass.
    std::vector<Timer*> due;
    for (Timer* t : timers_)
        if (t->enabled_ && t->interval_ > 0 && t->deadline_us_ <= now) due.push_back(t);
    std::stable_sort(due.begin(), due.end(), [](Timer* a, Timer* b) { return a->deadline_us_ < b->deadline_us_; });
    for (Timer* t : due) {
        // An earlier tick in this pass may have destroyed this timer, so the pointer is looked up
        // before it is followed.
        if (std::find(timers_.begin(), timers_.end(), t) == timers_.end()) continue;
        // An earlier tick may also have disabled or restarted it, or run a nested pass that
        // already fired it.
        if (!t->enabled_ || t->deadline_us_ > backend_.now_us()) continue;
        int64_t p = period_us(t);
        t->deadline_us_ += p;
        // A slightly late timer keeps its rhythm, while one that fell a whole period behind drops
        // the missed ticks. With a period of 100 and a deadline of 1000, firing at 1050 sets 1100,
        // but firing at 1350 sets 1450. The deadline moves before on_tick so that a nested pass
        // does not find the timer still due.
        if (t->deadline_us_ <= backend_.now_us()) t->deadline_us_ = backend_.now_us() + p;
        if (t->on_tick) t->on_tick();
    }
    return !due.empty();
}

void App::post(std::function<void()> fn) {
    {
        std::lock_guard<std::mutex> lock(post_mu_);
        posted_.push_back(std::move(fn));
    }
    backend_.wake();
}

// Each callback is moved out and called with the lock released, so it can post again without
// deadlock; what it posts runs in this same call.
bool App::run_posted() {
    bool any = false;
    for (;;) {
        std::function<void()> fn;
        {
            std::lock_guard<std::mutex> lock(post_mu_);
            if (posted_.empty()) break;
            fn = std::move(posted_.front());
            posted_.pop_front();
        }
        any = true;
        fn();
    }
    return any;
}

void App::form_unloaded(Form& f) {
    // The form is freed later by reap_forms(), and a press left pointing at its control would
    // dangle.
    if (pressed_ && &pressed_->form() == &f) pressed_ = nullptr;
}

void App::reap_forms() {
    // Unloaded forms go once no handler of theirs can be running.
    forms_.erase(std::remove_if(forms_.begin(), forms_.end(), [](const std::unique_ptr<Form>& f) { return !f->loaded(); }),
                 forms_.end());
}

void App::end_program(int code) { throw ProgramEnd{code}; }

void App::message_box(const std::string& text, const std::string& title, Form* owner) {
    repaint_dirty(true);  // the box shows over what the program last drew
    backend_.message_box(owner, title, text);
    // The box held the UI thread; what was shown underneath is stale now.
    for (auto& f : forms_)
        if (f->visible()) f->invalidate_all();
}

bool App::guarded(const std::function<void()>& fn) {
    if (depth_ > 0) {  // nested inside a handler: let failures unwind to the top
        fn();
        return true;
    }
    ++depth_;
    try {
        fn();
    } catch (const ProgramEnd& e) {
        ended_ = true;
        exit_code_ = e.code;
    } catch (const RuntimeError& e) {
        error_ = e;
        ended_ = true;
        exit_code_ = 1;
        depth_ = 0;
        try {
            repaint_dirty(true);
            backend_.message_box(nullptr, "storyplayer", e.message());
        } catch (...) {
        }
    } catch (const std::exception& e) {
        error_ = RuntimeError(ERR_INVALID_CALL, std::string("internal error: ") + e.what());
        ended_ = true;
        exit_code_ = 1;
        depth_ = 0;
        try {
            backend_.message_box(nullptr, "storyplayer", error_->message());
        } catch (...) {
        }
    }
    depth_ = 0;
    reap_forms();
    return !ended_;
}

void App::dispatch_mouse(const InputEvent& e) {
    Form* f = e.form;
    if (!f || !f->visible()) return;
    Control* c = f->hit_test(e.x, e.y);
    // A text box that took the press keeps the pointer until the release.
    Control* held = pressed_ && pressed_->takes_focus() && e.kind != InputEvent::MouseDown ? pressed_ : nullptr;
    MouseArgs a;
    a.button = e.button;
    a.shift = e.shift;
    a.clicks = e.clicks;
    if (Control* to = held ? held : c) {
        // Handlers get positions inside the control's border: x 150 on a control at 100 with a
        // border of 2 becomes 48. During a drag the value can be negative or beyond the control's
        // size.
        a.x = e.x - (to->abs_left() + to->border());
        a.y = e.y - (to->abs_top() + to->border());
    } else {
        a.x = e.x;
        a.y = e.y;
    }
    switch (e.kind) {
        case InputEvent::MouseMove:
            if (held) {
                held->mouse_drag(a);
            } else if (c) {
                // A disabled control still swallows the move; the form's handler gets only moves
                // over no control.
                if (c->enabled() && c->on_mouse_move) c->on_mouse_move(a);
            } else if (f->on_mouse_move) {
                f->on_mouse_move(a);
            }
            break;
        case InputEvent::MouseDown:
            pressed_ = c;
            // A press anywhere else takes the focus from a text box.
            if (c && c->takes_focus())
                f->set_focus(c);
            else if (f->key_control())
                f->set_focus(nullptr);
            if (c && c->takes_focus()) c->mouse_down(a);
            if (c && c->enabled() && c->on_mouse_down) c->on_mouse_down(a);
            break;
        case InputEvent::MouseUp: {
            Control* p = pressed_;
            // Cleared before the click handler runs, since that may unload the form or start a
            // nested pass. A click needs press and release on the same control, or both on bare
            // form.
            pressed_ = nullptr;
            if (c && c == p && c->enabled() && c->on_click)
                c->on_click();
            else if (!c && !p && f->on_click)
                f->on_click();
            break;
        }
        default: break;
    }
}

void App::dispatch_key(const InputEvent& e) {
    Form* f = e.form;
    if (!f || !f->visible()) return;
    // Key preview: the window sees each key before the control with the
    // focus, which then has it too (unless the window's handler moved the
    // focus, hid the control or ended the program).
    Control* target = f->key_control();
    // Without a focused control the form gets the keys even when key_preview is off. Releases go
    // to the form only, typed text to the control only.
    if (f->key_preview || !target) {
        if (e.kind == InputEvent::KeyUp && f->on_key_up) f->on_key_up(e.keycode, e.shift);
        if (e.kind == InputEvent::KeyDown && f->on_key_down) f->on_key_down(e.keycode, e.shift);
    }
    if (!target || ended_ || f->key_control() != target) return;
    if (e.kind == InputEvent::KeyDown) target->key_down(e.keycode, e.shift);
    if (e.kind == InputEvent::TextInput) target->text_typed(e.text);
}

void App::dispatch(const InputEvent& e) {
    switch (e.kind) {
        case InputEvent::MouseMove:
        case InputEvent::MouseDown:
        case InputEvent::MouseUp: dispatch_mouse(e); break;
        case InputEvent::KeyUp:
        case InputEvent::KeyDown:
        case InputEvent::TextInput: dispatch_key(e); break;
        case InputEvent::Close:
            if (e.form) {
                Form* f = e.form;
                f->unload();
                // The form can still be read after unload(), because reap_forms() erases it only
                // when the outermost guarded() finishes.
                if (f->loaded()) break;  // the unload step cancelled it
                // A window closed by the desktop ends the program, rather than
                // leaving an invisible process behind.
                if (on_close_request)
                    on_close_request(*f);
                else
                    end_program(0);
            }
            break;
        // Nothing to do: the wait has returned, and the loops run posted callbacks next.
        case InputEvent::Wake: break;
    }
}

// Ignores the frame limit, but restarts it, so the next unforced repaint waits a full kFrameUs.
void App::present_now(Control& c) {
    Form& f = c.form();
    Rect r = f.compose(c.abs_rect());
    backend_.present(f, r, &c);
    last_present_us_ = backend_.now_us();
}

void App::repaint_dirty(bool force) {
    int64_t now = backend_.now_us();
    // Too early for another frame: the forms stay dirty for a later pass.
    if (!force && now - last_present_us_ < kFrameUs) return;
    bool any = false;
    for (auto& f : forms_) {
        if (!f->visible() || !f->dirty()) continue;
        Rect r = f->compose();
        backend_.present(*f, r, nullptr);
        any = true;
    }
    if (any) last_present_us_ = now;
}

void App::do_events() {
    auto pass = [&] {
        backend_.idle_pass();
        int64_t now = backend_.now_us();
        // The deadline has already come, so this drains pending input without waiting for more.
        while (auto ev = backend_.wait_input(now)) {
            dispatch(*ev);
            if (ended_) return;
        }
        run_posted();
        fire_due_timers();
        repaint_dirty(false);
    };
    guarded(pass);
}

void App::run_for(double ms) {
    int64_t stop = backend_.now_us() + int64_t(ms * 1000);
    while (!ended_) {
        bool progressed = false;
        guarded([&] {
            int64_t deadline = std::min(next_deadline(), stop);
            if (auto ev = backend_.wait_input(deadline)) {
                dispatch(*ev);
                progressed = true;
            }
            if (run_posted()) progressed = true;
            if (fire_due_timers()) progressed = true;
            repaint_dirty(true);
        });
        // Past the stop time the loop still goes on while passes find input, callbacks or timers,
        // and ends on the first idle one.
        if (!progressed && backend_.now_us() >= stop) break;
    }
}

// Handles at most one input event, waiting until the nearest of a timer, `until` or, with a form
// dirty, the next frame.
void App::turn(int64_t until) {
    bool dirty = false;
    for (auto& f : forms_) dirty = dirty || (f->visible() && f->dirty());
    int64_t deadline = std::min(next_deadline(), until);
    if (dirty) {
        int64_t now = backend_.now_us();
        if (now - last_present_us_ >= kFrameUs)
            repaint_dirty(true);
        else
            deadline = std::min(deadline, last_present_us_ + kFrameUs);
    }
    {
        std::lock_guard<std::mutex> lock(post_mu_);
        // Callbacks already queued must not sit through the wait; one posted after this check
        // depends on the wake() in post().
        if (!posted_.empty()) deadline = backend_.now_us();
    }
    if (auto ev = backend_.wait_input(deadline)) dispatch(*ev);
    run_posted();
    fire_due_timers();
}

void App::do_events_until(int64_t deadline_us) {
    while (!ended_ && backend_.now_us() < deadline_us) guarded([&] { turn(deadline_us); });
}

// Goes on while a form is loaded or a callback is queued, as that callback may load one. Timers
// alone do not keep it running.
int App::run() {
    while (!ended_) {
        bool any_loaded = false;
        for (auto& f : forms_) any_loaded = any_loaded || f->loaded();
        bool work_posted;
        {
            std::lock_guard<std::mutex> lock(post_mu_);
            work_posted = !posted_.empty();
        }
        if (!any_loaded && !work_posted) break;
        guarded([&] { turn(std::numeric_limits<int64_t>::max()); });
    }
    return exit_code_;
}

// ---- MMControl ----

MMControl::MMControl(App& app) : app_(app) {
    app_.midi().notify_done = [this] {
        // The done event is passed on through the queue so that on_done runs on the UI thread;
        // on_done is looked up then, not when the event arrives.
        app_.post([this] {
            if (on_done) on_done(1);
        });
    };
}

// Commands match exactly, in lower case, and others are ignored. FileName is read at "open", so it
// must be set before.
void MMControl::Command(const std::string& cmd) {
    if (cmd == "open")
        app_.midi().open(FileName);
    else if (cmd == "play")
        app_.midi().play();
    else if (cmd == "close")
        app_.midi().close();
}

}  // namespace rt

namespace rt {
MMControl::~MMControl() {
    // Closing first guarantees the device raises no done event any more, so
    // the callback can be dropped without racing the audio side.
    app_.midi().close();
    app_.midi().notify_done = nullptr;
}
}  // namespace rt
