// A monkey that plays the bundled story (scenario/ and kiv/ of the
// repository, copied into a scratch folder) again and again on the headless
// back end: clicks and Space on the message text, the options by click and
// by Up, Down and Space, mouse moves over every control, clicks anywhere,
// the side menu's items (layouts, skins, the quit dialog), continuing and
// erasing, the end of a piece of music, and waits on the virtual clock.
// Everything comes from one fixed seed. Every 4th run steers for the
// epilogue at the choices (the option whose lines raise the affection more).
// The quit dialog is opened only while the story waits for a click, and a
// click anywhere is not aimed at the quit item: "いいえ" puts back the
// message text's state saved at the opening, so a dialog opened during an
// animation or a choice leaves the story without a way on, as designed.
//
// A run is one start of the program: it ends when the story stops at an
// ending gate, or when the monkey answers "はい" in the quit dialog. The
// well-formed story must never stop with an error, never leave the monkey
// without a way on, and the memory in use after a run must not grow from
// the 10th run on.
//
// STORY_SOAK_RUNS sets the number of runs (default 30), STORY_SOAK_SEED the seed.
#include <gtest/gtest.h>
#include <malloc.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/fixture.h"

namespace {

namespace fs = std::filesystem;
using testing_support::ScratchDir;

int env_int(const char* name, int fallback) {
    const char* v = std::getenv(name);
    return v && *v ? std::atoi(v) : fallback;
}

// splitmix64: the same numbers on every platform.
class Rng {
public:
    explicit Rng(uint64_t seed) : s_(seed) {}
    uint64_t next() {
        uint64_t z = (s_ += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    int below(int n) { return int(next() % uint64_t(n)); }
    bool chance(int per_million) { return below(1000000) < per_million; }

private:
    uint64_t s_;
};

// Allocator bytes in use (heap and mapped blocks). Blocks a thread's
// allocator cache keeps for reuse count as in use too.
size_t heap_in_use() {
    struct mallinfo2 mi = mallinfo2();
    return mi.uordblks + mi.hblkhd;
}

size_t resident_kb() {
    std::ifstream in("/proc/self/status");
    std::string line;
    while (std::getline(in, line))
        if (line.rfind("VmRSS:", 0) == 0) return std::stoul(line.substr(6));
    return 0;
}

enum class End { Gate, Epilogue, Quit };

struct RunFigures {
    End end = End::Gate;
    long actions = 0;
    long lines = 0;        // lines read, over all chapters
    double virtual_s = 0;  // on the back end's clock
    int continues = 0;
    int erases = 0;
    int choices = 0;
    int last_chapter = 0;
    int affection = 0;
};

struct Action {
    std::string name;
    int wait_ms = 0;  // virtual time to let go by after it
};

class Monkey {
public:
    Monkey(const fs::path& dir, uint64_t seed) : dir_(dir), rng_(seed) {}

    // One start of the program; fails the test on an error or a dead end.
    RunFigures run(int number) {
        RunFigures fig;
        std::fill(std::begin(last_cursor_), std::end(last_cursor_), -1);
        total_lines_ = 0;
        rt::HeadlessBackend backend(rt::ScreenInfo{1024, 768, 15, 15});
        rt::App app(backend);
        player::Module1 module;
        module.fastpc = uint8_t(number % 3 != 2);  // fine and coarse drawing both
        devoted_ = number % 4 == 0;                  // every 4th run steers for the epilogue
        auto& main = app.create_form<player::Frmmain>(module);
        bool loaded = false;
        app.post([&] {
            main.load();
            main.show();
            loaded = true;
        });
        app.run_for(0);
        if (!loaded || app.ended()) {
            ADD_FAILURE() << "run " << number << ": the main window did not load" << error_of(app);
            return fig;
        }
        controls_ = every_control(main);

        std::deque<std::string> recent;
        long since_progress = 0;
        long lines_before = 0;
        const int64_t t0 = backend.now_us();
        for (;;) {
            if (fig.actions >= kMaxActions) {
                ADD_FAILURE() << "run " << number << ": no end after " << fig.actions << " actions" << where(main, recent);
                break;
            }
            const Action a = act(main, backend, fig);
            ++fig.actions;
            recent.push_back(a.name);
            if (recent.size() > 16) recent.pop_front();
            app.run_for(a.wait_ms);

            if (app.ended()) {
                if (app.error())
                    ADD_FAILURE() << "run " << number << " stopped with an error" << error_of(app) << where(main, recent);
                else
                    fig.end = End::Quit;
                break;
            }
            if (story_stopped(main)) {
                fig.end = main.filen == 12 ? End::Epilogue : End::Gate;
                break;
            }
            const long now_lines = lines_read(main);
            if (now_lines != lines_before) {
                lines_before = now_lines;
                since_progress = 0;
            } else if (++since_progress > kMaxIdle) {
                ADD_FAILURE() << "run " << number << ": no line read in " << kMaxIdle << " actions" << where(main, recent);
                break;
            }
        }
        fig.lines = total_lines_;
        fig.virtual_s = double(backend.now_us() - t0) / 1e6;
        fig.last_chapter = main.filen;
        fig.affection = main.koukando;
        return fig;
    }

private:
    static constexpr long kMaxActions = 200000;
    static constexpr long kMaxIdle = 3000;

    static std::vector<rt::Control*> every_control(rt::Form& f) {
        std::vector<rt::Control*> out;
        std::vector<rt::Control*> todo(f.children().begin(), f.children().end());
        while (!todo.empty()) {
            rt::Control* c = todo.back();
            todo.pop_back();
            out.push_back(c);
            todo.insert(todo.end(), c->children().begin(), c->children().end());
        }
        return out;
    }

    static std::string error_of(const rt::App& app) { return app.error() ? ":\n" + app.error()->message() : ""; }

    static bool animating(const player::Frmmain& m) {
        return m.Timer1.enabled() || m.Timer2.enabled() || m.tmrmovedisp.enabled() || m.tmrscroolback.enabled() ||
               m.tmrscroolund.enabled();
    }

    static std::string where(const player::Frmmain& m, const std::deque<std::string>& recent) {
        std::ostringstream o;
        o << "\n  at " << m.location() << ", last line \"" << rt::to_utf8(m.strmess) << "\"\n  message text "
          << (m.Label1.enabled() ? "enabled" : "disabled") << ", choice " << int(m.selectmode) << ", dialog "
          << (m.Picdialog.visible() ? "open" : "closed") << ", saved state " << m.savedenabled
          << (animating(m) ? ", animating" : "") << "\n  last actions:";
        for (const auto& a : recent) o << " [" << a << "]";
        return o.str();
    }

    // Lines read so far in this run: every forward move of a cursor.
    long lines_read(const player::Frmmain& m) {
        for (int s = 0; s < player::ScenarioStore::kSlots; ++s) {
            const int c = m.Form1.cursor(s);
            if (c > last_cursor_[s]) total_lines_ += c - last_cursor_[s];
            last_cursor_[s] = c;
        }
        return total_lines_;
    }

    // The story has stopped at an ending gate: only continuing goes on.
    static bool story_stopped(const player::Frmmain& m) {
        return !m.Label1.enabled() && m.selectmode == 0 && !m.Picdialog.visible() && !animating(m) &&
               m.strmess == U"＿＿＿さいごに";
    }

    int pause() { return rng_.below(40); }

    // The option whose lines raise the affection more (1 or 2): option 1's
    // lines run to "＿＿＿せんたく１おわり", option 2's from there to
    // "＿＿＿せんたくおわり".
    static int better_option(const player::Frmmain& m) {
        const auto& lines = m.Form1.lines(m.filen);
        int gain[3] = {0, 0, 0};
        int option = 1;
        for (size_t i = size_t(m.Form1.cursor(m.filen)) + 1; i < lines.size(); ++i) {
            const rt::ustring& l = lines[i];
            if (l.rfind(U"＿＿＿せんたく１おわり", 0) == 0) {
                option = 2;
            } else if (l.rfind(U"＿＿＿せんたくおわり", 0) == 0) {
                break;
            } else if (l.rfind(U"＿＿＿こうかん", 0) == 0 && l.size() >= 2) {
                int v = 0;
                for (char32_t c : l.substr(l.size() - 2)) v = v * 10 + int(c >= U'０' ? c - U'０' : c - U'0');
                gain[option] += v;
            }
        }
        return gain[2] > gain[1] ? 2 : 1;
    }

    Action act(player::Frmmain& m, rt::HeadlessBackend& b, RunFigures& fig) {
        if (m.Picdialog.visible()) {
            // The dialog is answered; now and then "はい", which ends the run.
            if (rng_.below(4) == 0) return move_somewhere(b);
            const bool yes = rng_.chance(30000);
            b.click(*m.Command3[yes ? 0 : 1]);
            return {yes ? "はい" : "いいえ", pause()};
        }
        if (m.selectmode == 1 && devoted_ && rng_.below(3) == 0) {
            // Steer for the epilogue: highlight the better option, take it.
            const int best = better_option(m);
            if (m.lblselect1.forecolor() == player::selcolor && best == 1) {
                b.key_up(m, 32);
                ++fig.choices;
                return {"Space on option 1", pause()};
            }
            if (m.lblselect2.forecolor() == player::selcolor && best == 2) {
                b.key_up(m, 32);
                ++fig.choices;
                return {"Space on option 2", pause()};
            }
            b.key_up(m, best == 1 ? 38 : 40);
            return {best == 1 ? "Up" : "Down", pause()};
        }
        if (m.selectmode == 1) {
            switch (rng_.below(devoted_ ? 5 : 9)) {
                case 0: b.key_up(m, 38); return {"Up", pause()};
                case 1: b.key_up(m, 40); return {"Down", pause()};
                case 2: b.key_up(m, 32); ++fig.choices; return {"Space on the options", pause()};
                case 3: b.mouse_move(m.lblselect1); return {"over option 1", pause()};
                case 4: b.mouse_move(m.lblselect2); return {"over option 2", pause()};
                case 5: b.click(m.lblselect1); ++fig.choices; return {"option 1", pause()};
                case 6: b.click(m.lblselect2); ++fig.choices; return {"option 2", pause()};
                default: break;  // anything else
            }
        }
        const int r = rng_.below(1000);
        if (r < 80 || (r < 400 && animating(m))) return {"wait", rng_.below(2500)};
        if (r < 450) {
            b.click(m.Label1);
            return {"click", pause()};
        }
        if (r < 650) {
            b.key_up(m, 32);
            return {"Space", pause()};
        }
        if (r < 680) {
            const int key = rng_.below(2) ? 38 : 40;
            b.key_up(m, key);
            return {key == 38 ? "Up" : "Down", pause()};
        }
        if (r < 760) return move_somewhere(b);
        if (r < 790) {
            const double x = rng_.below(std::max(1, int(m.width()))), y = rng_.below(std::max(1, int(m.height())));
            // The quit item and the save buttons have their own, rarer turns.
            const rt::Control* hit = m.hit_test(x, y);
            if (hit == m.Label2[0] || hit == m.Command1[0] || hit == m.Command1[1]) return {"click on nothing", pause()};
            b.click_at(m, x, y);
            return {"click at " + std::to_string(int(x)) + "," + std::to_string(int(y)), pause()};
        }
        if (r < 815) {
            const int i = 1 + rng_.below(3);  // the two layouts, the skins
            b.click(*m.Label2[size_t(i)]);
            return {"menu " + m.Label2[size_t(i)]->caption(), pause()};
        }
        if (r < 820) {
            // Only while the story waits for a click: "いいえ" puts back the
            // state saved at the opening, so a dialog opened during an
            // animation or a choice would leave the message text off.
            if (!m.Label1.enabled() || animating(m) || m.selectmode != 0) return {"no 終了 now", pause()};
            b.click(*m.Label2[0]);
            return {"終了", pause()};
        }
        if (r < 830) {
            b.click(m.Picture4);
            return {"contact", pause()};
        }
        if (r < 850) {
            if (!b.music().playing) return {"no piece playing", pause()};
            b.music().finish_piece();
            return {"piece ends", pause()};
        }
        if (r < 852 && rng_.below(6) == 0) {
            // Continuing needs a save file: the player is delivered with
            // one; after the monkey has erased or saved there is one too.
            if (rng_.below(2) == 0 && fs::exists(dir_ / "kiv" / "sd.txt")) {
                b.click(*m.Command1[0]);
                ++fig.continues;
                return {"つづきから", pause()};
            }
            b.click(*m.Command1[1]);
            ++fig.erases;
            return {"データ消去", pause()};
        }
        b.click(m.Label1);
        return {"click", pause()};
    }

    Action move_somewhere(rt::HeadlessBackend& b) {
        rt::Control* c = controls_[size_t(rng_.below(int(controls_.size())))];
        b.mouse_move(*c);
        return {"over " + c->name() + (c->index() >= 0 ? "(" + std::to_string(c->index()) + ")" : ""), pause()};
    }

    fs::path dir_;
    Rng rng_;
    int last_cursor_[player::ScenarioStore::kSlots];
    long total_lines_ = 0;
    bool devoted_ = false;
    std::vector<rt::Control*> controls_;
};

// The bundled story and its pictures, copied where saving cannot touch
// the repository's own save file.
void copy_story(const fs::path& to, bool& bundled_pictures) {
    const fs::path root = SOURCE_DIR;
    fs::create_directories(to / "scenario");
    for (const auto& e : fs::directory_iterator(root / "scenario"))
        if (e.is_regular_file() && e.path().extension() == ".txt") fs::copy_file(e.path(), to / "scenario" / e.path().filename());
    bundled_pictures = fs::exists(root / "kiv" / "back0.bmp");
    if (bundled_pictures)
        fs::copy(root / "kiv", to / "kiv", fs::copy_options::recursive);
    else
        testing_support::make_kiv(to / "kiv");
}

const char* end_name(End e) {
    switch (e) {
        case End::Gate: return "gate";
        case End::Epilogue: return "epilogue";
        case End::Quit: return "quit";
    }
    return "?";
}

TEST(Soak, MonkeyPlaysTheBundledStoryWithoutErrorAndMemoryStaysFlat) {
    const int runs = std::max(12, env_int("STORY_SOAK_RUNS", 30));
    const uint64_t seed = uint64_t(env_int("STORY_SOAK_SEED", 20241221));
    ScratchDir scratch;
    bool bundled = false;
    copy_story(scratch.path(), bundled);
    if (!bundled) std::printf("soak: the story's pictures are not made yet; playing on the test pictures\n");

    Monkey monkey(scratch.path(), seed);
    std::vector<size_t> heap, rss;
    std::map<std::string, int> ends;
    RunFigures sum;
    for (int i = 1; i <= runs; ++i) {
        // Each run on a thread of its own: when it ends, its allocator cache
        // goes back to the heap, so what is counted is what the program holds.
        // (Kept across runs, that cache fills a little more with each one,
        // which looks like a leak.)
        RunFigures f;
        std::thread([&] { f = monkey.run(i); }).join();
        if (testing::Test::HasFailure()) {
            ADD_FAILURE() << "seed " << seed << ", run " << i;
            return;
        }
        malloc_trim(0);
        heap.push_back(heap_in_use());
        rss.push_back(resident_kb());
        ++ends[end_name(f.end)];
        sum.actions += f.actions;
        sum.lines += f.lines;
        sum.virtual_s += f.virtual_s;
        sum.continues += f.continues;
        sum.erases += f.erases;
        sum.choices += f.choices;
    }

    // From the 10th run on (the first runs fill the process's lasting
    // caches: fonts, the stored design pictures).
    const auto [hmin, hmax] = std::minmax_element(heap.begin() + 9, heap.end());
    const auto [rmin, rmax] = std::minmax_element(rss.begin() + 9, rss.end());
    std::printf("soak: seed %llu, %d runs, ends:", (unsigned long long)seed, runs);
    for (const auto& [k, v] : ends) std::printf(" %s %d", k.c_str(), v);
    std::printf("\nsoak: %ld actions, %ld lines read, %.0f s of virtual time, %d choices, %d continues, %d erases\n",
                sum.actions, sum.lines, sum.virtual_s, sum.choices, sum.continues, sum.erases);
    std::printf("soak: heap in use after runs 10..%d: %zu .. %zu bytes (spread %zu); resident %zu .. %zu kB\n", runs,
                *hmin, *hmax, *hmax - *hmin, *rmin, *rmax);
    std::string series;
    for (size_t k = 9; k < heap.size(); ++k) series += " " + std::to_string(heap[k]);
    // A leak of even one small block per run shows as a steady rise.
    constexpr size_t kHeapTolerance = 64 * 1024;
    EXPECT_LE(*hmax - *hmin, kHeapTolerance) << "memory in use grows from run to run:" << series;
    EXPECT_LE(heap.back(), heap[9] + kHeapTolerance / 4)
        << "memory in use after the last run above the 10th:" << series;
}

}  // namespace
