// The run time: one UI thread, an event loop driven by a back end (a real
// window system or a headless one on a virtual clock), timers, pending-event
// processing, message boxes, the end of the program.
#pragma once
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "rt/audio.h"
#include "rt/controls.h"
#include "rt/error.h"
#include "rt/text.h"

namespace rt {

struct InputEvent {
    enum Kind { MouseMove, MouseDown, MouseUp, KeyDown, KeyUp, TextInput, Close, Wake } kind = Wake;
    Form* form = nullptr;  // the form the event belongs to
    double x = 0, y = 0;   // pixels in the form
    int button = 1;
    int keycode = 0;  // classic key codes: Space 32, Up 38, Down 40, Enter 13, Esc 27
    int shift = 0;
    int clicks = 1;    // MouseDown: 2 for a double click
    std::string text;  // TextInput: the typed characters, UTF-8
};

struct ScreenInfo {
    int width = 800;
    int height = 600;
    double twips_per_pixel_x = 15;
    double twips_per_pixel_y = 15;
};

class Backend {
public:
    virtual ~Backend() = default;
    // Monotonic microseconds.
    virtual int64_t now_us() = 0;
    // Next input event, waiting at most until `deadline_us` (now: no wait).
    virtual std::optional<InputEvent> wait_input(int64_t deadline_us) = 0;
    // Called once per pending-events pass (the headless clock moves here).
    virtual void idle_pass() {}
    // Wakes a wait_input from another thread.
    virtual void wake() = 0;
    virtual ScreenInfo screen() = 0;
    // The form's framebuffer changed in `r`; put it on the screen. `refreshed`
    // is the control whose refresh() asked for it (null for an idle repaint).
    virtual void present(Form& f, const Rect& r, Control* refreshed) = 0;
    virtual void form_shown(Form& f) = 0;
    virtual void form_hidden(Form& f) = 0;
    virtual void form_moved(Form& f) = 0;
    // A modal box with one OK button; returns when it is closed.
    virtual void message_box(Form* owner, const std::string& title, const std::string& text) = 0;
    virtual WavePlayer& wave() = 0;
    virtual MidiDevice& midi() = 0;
    // Measuring and drawing text; the App installs it for the whole program.
    virtual TextService& text() = 0;
    // The desktop clipboard, as UTF-8 text (empty when it holds none).
    virtual std::string clipboard_text() { return {}; }
    virtual void set_clipboard_text(const std::string& /*utf8*/) {}
    // Typed text (TextInput events, through the input method) is wanted while
    // a text box has the focus; `area` is that box's place in the form.
    virtual void text_input(Form& /*f*/, const Rect& /*area*/, bool /*on*/) {}
};

class App {
public:
    explicit App(Backend& backend);
    ~App();
    App(const App&) = delete;
    App& operator=(const App&) = delete;

    Backend& backend() { return backend_; }
    ScreenInfo screen() { return backend_.screen(); }
    // Seconds on the monotonic clock (keeps counting across midnight).
    double timer_seconds() { return double(backend_.now_us()) / 1e6; }
    int64_t now_us() { return backend_.now_us(); }

    // Forms: created and owned by the app; an unloaded form is destroyed once
    // no handler of it runs any more.
    template <class T, class... A>
    T& create_form(A&&... args) {
        auto f = std::make_unique<T>(*this, std::forward<A>(args)...);
        T& ref = *f;
        forms_.push_back(std::move(f));
        return ref;
    }
    void form_unloaded(Form& f);
    // The first loaded form of type T, or null.
    template <class T>
    T* find_form() const {
        for (auto& f : forms_)
            if (auto* t = dynamic_cast<T*>(f.get()); t && t->loaded()) return t;
        return nullptr;
    }

    // Runs every pending event once (input, due timers, done events) and
    // repaints dirty forms at most once per display frame.
    void do_events();
    // Lets pending events run until `deadline_us` on the back end's clock,
    // as do_events passes would, but waits for them in the event loop in
    // between instead of turning: input, posted work, timer ticks and
    // repaints are handled in the order they come.
    void do_events_until(int64_t deadline_us);
    // The main loop: until the program ends or no form is loaded.
    // Returns the exit status (0, or non-zero after a run-time error).
    int run();
    // Runs the loop for `ms` of the back end's clock (headless tests), then
    // returns; returns early when the program has ended.
    void run_for(double ms);

    [[noreturn]] void end_program(int code = 0);
    bool ended() const { return ended_; }
    int exit_code() const { return exit_code_; }
    const std::optional<RuntimeError>& error() const { return error_; }

    void message_box(const std::string& text, const std::string& title, Form* owner = nullptr);

    WavePlayer& wave() { return backend_.wave(); }
    MidiDevice& midi() { return backend_.midi(); }
    // Queues work for the UI thread from any thread (done events).
    void post(std::function<void()> fn);

    // Timer period floor: the platform's timer resolution of 1/64 s.
    static constexpr int64_t kTimerResolutionUs = 15625;
    static constexpr int64_t kFrameUs = 16667;

    void present_now(Control& c);
    void repaint_dirty(bool force);

    // Set when the main window is closed by the desktop.
    std::function<void(Form&)> on_close_request;

private:
    friend class Timer;
    friend class Form;
    void add_timer(Timer* t) { timers_.push_back(t); }
    void remove_timer(Timer* t);
    void timer_enabled(Timer* t);
    int64_t next_deadline() const;
    // One turn of the loop: waits for the next input, posted work, due timer
    // or display frame, at most until `until`, and handles what came.
    void turn(int64_t until);
    bool fire_due_timers();
    bool run_posted();
    void dispatch(const InputEvent& e);
    void dispatch_mouse(const InputEvent& e);
    void dispatch_key(const InputEvent& e);
    // Runs one pass; catches the end of the program and run-time errors.
    bool guarded(const std::function<void()>& fn);
    void reap_forms();

    Backend& backend_;
    std::vector<std::unique_ptr<Form>> forms_;
    std::vector<Timer*> timers_;
    std::mutex post_mu_;
    std::deque<std::function<void()>> posted_;
    Control* pressed_ = nullptr;
    bool ended_ = false;
    int exit_code_ = 0;
    std::optional<RuntimeError> error_;
    int64_t last_present_us_ = -1000000;
    int depth_ = 0;
};

// The MIDI device seen from the program: FileName, Command and Done.
class MMControl {
public:
    explicit MMControl(App& app);
    ~MMControl();
    std::string FileName;
    void Command(const std::string& cmd);  // "open", "play", "close"
    std::function<void(int notify_code)> on_done;

private:
    App& app_;
};

}  // namespace rt
