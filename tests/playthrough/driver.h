// Plays the bundled story in the real player on the headless back end: the
// program starts as it does for a player (start-up window, speed probe,
// hand-over), then a driver reads on with clicks or Space whenever the
// message text is enabled, lets the virtual clock run while an animation
// runs, and takes options by a policy. It records what the player showed.
#pragma once
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "backend/headless/headless.h"
#include "player/frmmain.h"
#include "playthrough/story_model.h"
#include "startup/frmrogo.h"
#include "support/fixture.h"

namespace playthrough {

namespace fs = std::filesystem;
using story_model::Position;
using story_model::saved_game_bytes;

inline const std::string kErasedSave = "\"nodate\"\r\n";

// A scratch working directory holding copies of the repository's scenario/
// and kiv/, with the save file in its erased form. The repository's own
// files are only read.
class Playground {
public:
    Playground() {
        const fs::path src = SOURCE_DIR;
        fs::copy(src / "scenario", dir() / "scenario", fs::copy_options::recursive);
        fs::copy(src / "kiv", dir() / "kiv", fs::copy_options::recursive);
        write_save(kErasedSave);
    }
    const fs::path& dir() const { return scratch_.path(); }
    fs::path save_path() const { return dir() / "kiv" / "sd.txt"; }
    void write_save(const std::string& bytes) const { std::ofstream(save_path(), std::ios::binary) << bytes; }
    std::string save_bytes() const {
        std::ifstream in(save_path(), std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }

private:
    testing_support::ScratchDir scratch_;
};

// Whether the repository has what a playthrough needs (kiv/ is made by the
// build's assets target).
inline std::string missing_story_files() {
    const fs::path src = SOURCE_DIR;
    for (const char* f : {"scenario/00.txt", "scenario/12.txt", "kiv/back0.bmp", "kiv/messmap.bmp", "kiv/srback2.bmp"})
        if (!fs::exists(src / f)) return std::string(f) + " is missing (build the assets target first)";
    return {};
}

enum class Input { Keys, Mouse, Mixed };

// What a run of the player showed.
struct Record {
    std::vector<Position> shown;          // text lines, in the order shown
    std::vector<story_model::Choice> choices;
    std::vector<std::string> captions;    // every change of the message text
    int actions = 0;                      // clicks, keys and options
};

enum class Outcome { Stopped, Failed, Ended, TooLong };

inline const char* outcome_name(Outcome o) {
    switch (o) {
        case Outcome::Stopped: return "stopped";
        case Outcome::Failed: return "failed with a run-time error";
        case Outcome::Ended: return "ended";
        case Outcome::TooLong: return "did not stop";
    }
    return "?";
}

// One run of the program on the headless back end.
class Session {
public:
    // pass_us: virtual time of one pending-events pass; 1000 makes the speed
    // probe count 3000 turns (fast machine), 2000 makes it 1500 (slow).
    explicit Session(int64_t pass_us = 1000, rt::ScreenInfo screen = {1024, 768, 15, 15})
        : backend(screen), app(backend) {
        backend.pass_us = pass_us;
    }

    // Starts the program as its entry point does and runs the virtual clock
    // until the main window is shown (or 20 s have gone by).
    bool start() {
        auto& rogo = app.create_form<startup::Frmrogo>(module);
        app.post([&rogo] {
            rogo.load();
            rogo.show();
        });
        app.run_for(0);
        for (int i = 0; i < 200 && !app.ended(); ++i) {
            main_ = app.find_form<player::Frmmain>();
            if (main_ && main_->visible()) {
                shown_at_ms = double(app.now_us()) / 1000;
                return true;
            }
            app.run_for(100);
        }
        return false;
    }

    player::Frmmain& main() { return *main_; }
    bool has_main() const { return main_ != nullptr; }

    bool animating() {
        auto& m = *main_;
        return m.Timer1.enabled() || m.Timer2.enabled() || m.tmrmovedisp.enabled() || m.tmrscroolback.enabled() ||
               m.tmrscroolund.enabled();
    }
    bool failed() const { return app.error().has_value(); }
    std::string failure() const { return app.error() ? app.error()->message() : std::string(); }

    // Input, each followed by running what is due now.
    void click(rt::Control& c) {
        backend.click(c);
        app.run_for(0);
    }
    void key(int code) {
        backend.key_up(*main_, code);
        app.run_for(0);
    }
    void hover(rt::Control& c) {
        backend.mouse_move(c);
        app.run_for(0);
    }

    Position position() {
        auto& m = *main_;
        return {m.filen, m.filen < player::ScenarioStore::kSlots ? m.Form1.cursor(m.filen) : -1};
    }

    // Notes what the last input or tick showed.
    void observe(Record& r) {
        auto& m = *main_;
        if (r.captions.empty() || r.captions.back() != m.Label1.caption()) r.captions.push_back(m.Label1.caption());
        // A command read last, or the option lines of an open choice, are not shown.
        if (story_model::begins(m.strmess, U"＿＿＿") || m.selectmode == 1) return;
        const Position p = position();
        if (p.line < 0) return;  // nothing read yet
        if (!r.shown.empty() && r.shown.back() == p) return;
        r.shown.push_back(p);
        // A text line is shown whole.
        EXPECT_EQ(m.Label1.caption(), rt::to_utf8(m.strmess)) << "chapter " << p.chapter << ", line " << p.line;
    }

    // Lets the clock run while an animation runs; false when one never ends.
    bool finish_animations(Record& r) {
        for (int i = 0; i < 6000 && animating() && !app.ended(); ++i) {
            app.run_for(10);
            observe(r);
        }
        return !animating();
    }

    // Reads on, advancing and choosing as a player would, until the story
    // stops (nothing can run a step any more), the program fails or ends,
    // `until` says to stop, or max_actions inputs have been made.
    Outcome play(const story_model::Policy& policy, Record& r, Input input = Input::Mixed, int max_actions = 20000,
                 const std::function<bool(const Record&)>& until = {}) {
        auto& m = *main_;
        observe(r);
        for (int n = 0; n < max_actions; ++n) {
            if (failed()) return Outcome::Failed;
            if (app.ended()) return Outcome::Ended;
            if (until && until(r)) return Outcome::Stopped;
            if (animating()) {
                if (!finish_animations(r)) return Outcome::TooLong;
                continue;
            }
            const bool use_keys = input == Input::Keys || (input == Input::Mixed && r.actions % 2 == 0);
            ++r.actions;
            if (m.selectmode == 1) {
                story_model::State seen;
                seen.chapter = m.filen;
                seen.affection = m.koukando;
                for (int i = 0; i < 10; ++i) seen.flags[size_t(i)] = m.furagu[size_t(i)];
                // The choice command read two option lines after itself.
                story_model::Choice c{{m.filen, m.Form1.cursor(m.filen) - 2}, 0, false};
                c.option = policy(int(r.choices.size()), c.at, seen);
                r.choices.push_back(c);
                if (use_keys) {
                    key(c.option == 1 ? 38 : 40);
                    key(32);
                } else {
                    rt::Label& l = c.option == 1 ? m.lblselect1 : m.lblselect2;
                    hover(l);
                    click(l);
                }
                EXPECT_EQ(m.selectmode, 0) << "the option was not taken";
            } else if (m.Label1.enabled()) {
                if (use_keys)
                    key(32);
                else
                    click(m.Label1);
            } else {
                return Outcome::Stopped;
            }
            observe(r);
        }
        return Outcome::TooLong;
    }

    rt::HeadlessBackend backend;
    rt::App app;
    player::Module1 module;
    double shown_at_ms = 0;

private:
    player::Frmmain* main_ = nullptr;
};

inline std::string describe(const std::vector<int>& options) {
    std::string s;
    for (int o : options) s += char('0' + o);
    return s;
}

}  // namespace playthrough
