// Whole playthroughs of the bundled story in the real player, started as a
// player starts it, on the headless back end's virtual clock. Each run is
// checked against the separate reading model: every text line shown, every
// choice, the affection at the gate, where the story stops, what the save
// file holds.
#include <gtest/gtest.h>

#include <map>

#include "playthrough/driver.h"

namespace {

using namespace playthrough;
using story_model::Policy;
using story_model::Position;
using story_model::Walk;

const char* const kMadeUpErrorTitle = "アプリケーション実行時エラー";

std::string score_message(int affection) {
    return "みるく と あゆき の 好感度" + std::to_string(affection) + "％\r\n90％ 以上 だと このあとに・・・・・・・・";
}

class Playthrough : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        if (!missing_story_files().empty()) return;
        story_ = new story_model::Story(story_model::load_story(fs::path(SOURCE_DIR) / "scenario"));
        extremes_ = new story_model::Extremes(story_model::search(*story_));
    }
    static void TearDownTestSuite() {
        delete story_;
        delete extremes_;
        story_ = nullptr;
        extremes_ = nullptr;
    }
    void SetUp() override {
        const std::string why = missing_story_files();
        if (!why.empty()) FAIL() << why;
    }

    static const story_model::Story& story() { return *story_; }
    static const story_model::Extremes& extremes() { return *extremes_; }
    static std::string text(const Position& p) {
        return rt::to_utf8(story().lines[size_t(p.chapter)][size_t(p.line)]);
    }

    // The first place where what the player showed and what the model
    // expects part, or empty.
    static std::string first_difference(const std::vector<Position>& got, const std::vector<Position>& want) {
        for (size_t i = 0; i < std::max(got.size(), want.size()); ++i) {
            auto name = [](const std::vector<Position>& v, size_t i) {
                if (i >= v.size()) return std::string("(nothing)");
                return "chapter " + std::to_string(v[i].chapter) + " line " + std::to_string(v[i].line) + " \"" +
                       text(v[i]) + "\"";
            };
            if (i >= got.size() || i >= want.size() || !(got[i] == want[i]))
                return "text line #" + std::to_string(i) + ": shown " + name(got, i) + ", expected " + name(want, i);
        }
        return {};
    }

    static void expect_same_choices(const Record& r, const Walk& w) {
        ASSERT_EQ(r.choices.size(), w.choices.size());
        for (size_t i = 0; i < r.choices.size(); ++i) {
            EXPECT_EQ(r.choices[i].at, w.choices[i].at) << "choice #" << i;
            EXPECT_EQ(r.choices[i].option, w.choices[i].option) << "choice #" << i;
        }
    }

    // Once the gate has stopped the story nothing runs a step any more.
    static void expect_stays_stopped(Session& s) {
        auto& m = s.main();
        const Position at = s.position();
        const std::string caption = m.Label1.caption();
        s.key(32);
        s.click(m.Label1);
        s.key(38);
        s.key(32);
        s.app.run_for(5000);
        EXPECT_EQ(s.position(), at);
        EXPECT_EQ(m.Label1.caption(), caption);
        EXPECT_FALSE(m.Label1.enabled());
        EXPECT_FALSE(s.failed()) << s.failure();
    }

    static story_model::Story* story_;
    static story_model::Extremes* extremes_;
};

story_model::Story* Playthrough::story_ = nullptr;
story_model::Extremes* Playthrough::extremes_ = nullptr;

// Options by the place of the choice command, `otherwise` elsewhere.
Policy by_position(std::map<std::pair<int, int>, int> options, int otherwise) {
    return [options = std::move(options), otherwise](int, const Position& at, const story_model::State&) {
        auto it = options.find({at.chapter, at.line});
        return it == options.end() ? otherwise : it->second;
    };
}

// ---- the search itself ----

TEST_F(Playthrough, TheStoryHasBothEndings) {
    const auto& e = extremes();
    EXPECT_GE(e.high, story_model::kGoodScore) << "no way through opens the epilogue";
    EXPECT_LT(e.low, story_model::kGoodScore) << "every way through opens the epilogue";
    // The model agrees with itself: replaying each sequence gives its score.
    EXPECT_EQ(story_model::walk(story(), story_model::sequence(e.highest)).gate_affection, e.high);
    EXPECT_EQ(story_model::walk(story(), story_model::sequence(e.lowest)).gate_affection, e.low);
}

// ---- whole runs, one per policy ----

enum class Kind { Always1, Always2, Alternate, Highest, Lowest };

struct PathCase {
    const char* name;
    Kind kind;
    int64_t pass_us;  // 1000: fast machine (fine transitions); 2000: slow
    Input input;
};

class Paths : public Playthrough, public ::testing::WithParamInterface<PathCase> {
protected:
    Policy policy() const {
        switch (GetParam().kind) {
            case Kind::Always1: return story_model::always(1);
            case Kind::Always2: return story_model::always(2);
            case Kind::Alternate:
                return [](int k, const Position&, const story_model::State&) { return k % 2 == 0 ? 2 : 1; };
            case Kind::Highest: return story_model::sequence(extremes().highest);
            case Kind::Lowest: return story_model::sequence(extremes().lowest);
        }
        return story_model::always(1);
    }
};

TEST_P(Paths, RunsToItsGateAsTheModelReadsIt) {
    const PathCase& c = GetParam();
    Playground ground;
    Session s(c.pass_us);
    ASSERT_TRUE(s.start()) << s.failure();
    // The start-up screen hands over after its 2 + 1.2 + 3 + 3 seconds.
    EXPECT_GE(s.shown_at_ms, 9200);
    EXPECT_LT(s.shown_at_ms, 9300);
    EXPECT_EQ(s.module.fastpc, c.pass_us <= 1000 ? 1 : 0);
    auto& m = s.main();
    EXPECT_EQ(m.Label1.caption(), "please  click  here!! or hit space key!!");
    EXPECT_EQ(m.selectstep, c.pass_us <= 1000 ? 3 : 6);

    const Policy p = policy();
    const Walk w = story_model::walk(story(), p);
    Record r;
    const Outcome o = s.play(p, r, c.input);
    ASSERT_EQ(o, Outcome::Stopped) << outcome_name(o) << " " << s.failure() << " at chapter " << s.position().chapter
                                   << " line " << s.position().line;

    EXPECT_EQ(first_difference(r.shown, w.shown), "");
    expect_same_choices(r, w);
    EXPECT_EQ(s.position(), w.stopped_at);
    EXPECT_EQ(m.strmess, U"＿＿＿さいごに");
    EXPECT_FALSE(m.Label1.enabled());
    EXPECT_EQ(m.selectmode, 0);
    EXPECT_EQ(int(m.koukando), w.affection_at_end);
    ASSERT_TRUE(w.gate_affection.has_value());
    // The score message came before the first gate, with the gate's score.
    EXPECT_NE(std::find(r.captions.begin(), r.captions.end(), score_message(*w.gate_affection)), r.captions.end());

    if (w.epilogue) {
        EXPECT_GE(*w.gate_affection, story_model::kGoodScore);
        EXPECT_EQ(m.filen, 12);
        EXPECT_EQ(m.koukando, 0);  // cleared by the first gate
        EXPECT_EQ(m.Label1.caption(), text(w.shown.back()));
        EXPECT_EQ(w.shown.back().chapter, 12);
    } else {
        EXPECT_LT(*w.gate_affection, story_model::kGoodScore);
        EXPECT_EQ(m.filen, 11);
        EXPECT_EQ(m.Label1.caption(), score_message(m.koukando));
    }
    expect_stays_stopped(s);

    // The music device and the wave sounds got what the script asks for.
    EXPECT_EQ(s.backend.music().log, w.music);
    std::vector<std::pair<std::string, int>> sounds;
    for (const auto& call : s.backend.waves().calls) sounds.emplace_back(call.path, call.flags);
    EXPECT_EQ(sounds, w.sounds);

    // The story's own made-up error box shows once, and nothing else did.
    ASSERT_EQ(s.backend.boxes.size(), 1u);
    EXPECT_EQ(s.backend.boxes[0].title, kMadeUpErrorTitle);
    EXPECT_TRUE(m.visible());

    // The save file holds the last save made, or is still erased.
    const std::string want = w.saves.empty() ? kErasedSave : saved_game_bytes(w.saves.back());
    EXPECT_EQ(ground.save_bytes(), want);
    EXPECT_FALSE(fs::exists(ground.dir() / "kiv" / "sd.txt.tmp"));
}

INSTANTIATE_TEST_SUITE_P(
    Story, Paths,
    ::testing::Values(PathCase{"highest_reaches_the_epilogue", Kind::Highest, 1000, Input::Mixed},
                      PathCase{"highest_slow_machine_keys", Kind::Highest, 2000, Input::Keys},
                      PathCase{"lowest_stops_at_the_first_gate", Kind::Lowest, 1000, Input::Mixed},
                      PathCase{"lowest_slow_machine_mouse", Kind::Lowest, 2000, Input::Mouse},
                      PathCase{"always_option_1", Kind::Always1, 1000, Input::Keys},
                      PathCase{"always_option_2", Kind::Always2, 2000, Input::Mouse},
                      PathCase{"alternating", Kind::Alternate, 1000, Input::Mixed}),
    [](const ::testing::TestParamInfo<PathCase>& i) { return std::string(i.param.name); });

// ---- music ----

TEST_F(Playthrough, EachPieceLoopsUntilTheScriptStopsIt) {
    Playground ground;
    Session s;
    ASSERT_TRUE(s.start());
    const Policy p = story_model::sequence(extremes().highest);
    const Walk w = story_model::walk(story(), p);
    auto& log = s.backend.music().log;
    auto& m = s.main();
    int loops = 0, calls = 0;
    Record r;
    const Outcome o = s.play(p, r, Input::Mixed, 20000, [&](const Record&) {
        // Between two inputs a piece always plays: each music stop of the
        // script is followed by the next start in the same step.
        if (++calls % 7 != 0 || !s.backend.music().playing) return false;
        const size_t n = log.size();
        s.backend.music().finish_piece();  // the piece has played to its end
        s.app.run_for(0);
        const std::vector<std::string> added(log.begin() + long(n), log.end());
        EXPECT_EQ(added, (std::vector<std::string>{"close", "open " + rt::to_utf8(m.nowmidf), "play"}))
            << "chapter " << int(m.filen);
        ++loops;
        log.resize(n);  // what the script itself sent stays to be compared
        return false;
    });
    ASSERT_EQ(o, Outcome::Stopped) << s.failure();
    EXPECT_GT(loops, 10);
    EXPECT_EQ(log, w.music);
    EXPECT_EQ(first_difference(r.shown, w.shown), "");
}

// ---- the save file ----

TEST_F(Playthrough, EverySaveWritesTheStateOfItsSavePoint) {
    Playground ground;
    Session s;
    ASSERT_TRUE(s.start());
    // Save at every save point, else the highest road, so flags are set.
    std::map<std::pair<int, int>, int> options;
    const Walk high = story_model::walk(story(), story_model::sequence(extremes().highest));
    for (const auto& c : high.choices) options[{c.at.chapter, c.at.line}] = c.save_point ? 1 : c.option;
    const Policy p = by_position(options, 1);
    const Walk w = story_model::walk(story(), p);
    ASSERT_EQ(w.saves.size(), 4u);

    // Each content the file takes on along the way.
    std::vector<std::string> contents{ground.save_bytes()};
    Record r;
    const Outcome o = s.play(p, r, Input::Mixed, 20000, [&](const Record&) {
        std::string now = ground.save_bytes();
        if (now != contents.back()) contents.push_back(now);
        return false;
    });
    ASSERT_EQ(o, Outcome::Stopped) << s.failure();
    ASSERT_EQ(contents.size(), 5u);
    EXPECT_EQ(contents[0], kErasedSave);
    const int chapters[] = {1, 3, 6, 8};
    for (size_t i = 0; i < 4; ++i) {
        SCOPED_TRACE("save #" + std::to_string(i));
        EXPECT_EQ(w.saves[i].chapter, chapters[i]);
        EXPECT_EQ(contents[i + 1], saved_game_bytes(w.saves[i]));
        EXPECT_EQ(std::count(contents[i + 1].begin(), contents[i + 1].end(), '\n'), 12);
    }
    // Flags set in chapter 3 are in the later saves.
    EXPECT_EQ(w.saves[2].flags[1] + w.saves[2].flags[2], 2) << "the highest road sets flags 1 and 2";
}

TEST_F(Playthrough, SavesInChapterThreeContinuesFromTheFileAndFinishes) {
    Playground ground;
    Session s;
    ASSERT_TRUE(s.start());
    // Option 1 only at chapter 3's save point; the highest road otherwise.
    std::map<std::pair<int, int>, int> options;
    const Walk high = story_model::walk(story(), story_model::sequence(extremes().highest));
    for (const auto& c : high.choices)
        options[{c.at.chapter, c.at.line}] = c.save_point ? (c.at.chapter == 3 ? 1 : 2) : c.option;
    const Policy p = by_position(options, 1);
    const Walk first = story_model::walk(story(), p);
    ASSERT_EQ(first.saves.size(), 1u);
    const story_model::Save saved = first.saves[0];
    ASSERT_EQ(saved.chapter, 3);

    // Read on into chapter 5, then continue from the file.
    Record r1;
    Outcome o = s.play(p, r1, Input::Mixed, 20000,
                       [](const Record& r) { return !r.shown.empty() && r.shown.back().chapter == 5; });
    ASSERT_EQ(o, Outcome::Stopped) << s.failure();
    ASSERT_EQ(ground.save_bytes(), saved_game_bytes(saved));
    auto& m = s.main();
    ASSERT_TRUE(m.Label1.enabled());
    ASSERT_NE(m.furagu[1] + m.furagu[2], 0) << "chapter 3 set a flag after the save";
    const size_t sounds = s.backend.waves().calls.size();

    s.click(*m.Command1[0]);
    EXPECT_EQ(m.Label1.caption(), "データロード中・・・・・・・");
    ASSERT_GT(s.backend.waves().calls.size(), sounds);
    EXPECT_EQ(s.backend.waves().calls[sounds].path, "kiv\\icon.wav");
    EXPECT_EQ(int(m.koukando), saved.affection);
    EXPECT_EQ(int(m.filen), 3);
    for (int i = 1; i <= 9; ++i) EXPECT_EQ(int(m.furagu[size_t(i)]), saved.flags[size_t(i)]) << "flag " << i;
    EXPECT_EQ(m.Form1.cursor(3), 10);  // on the background change after the save point
    EXPECT_EQ(m.Form1.cursor(5), -1);
    EXPECT_TRUE(m.Timer1.enabled());  // its black wipe runs
    EXPECT_FALSE(m.Label1.enabled());
    EXPECT_TRUE(m.Command2.has_focus());

    // From there the story reads as from the save.
    const Walk rest = story_model::walk(story(), p, story_model::State::resumed(saved));
    Record r2;
    o = s.play(p, r2, Input::Mixed);
    ASSERT_EQ(o, Outcome::Stopped) << s.failure();
    EXPECT_EQ(first_difference(r2.shown, rest.shown), "");
    // The first line shown comes after the save point's background change.
    EXPECT_EQ(rest.shown.front().chapter, 3);
    EXPECT_GT(rest.shown.front().line, 10);
    EXPECT_EQ(s.position(), rest.stopped_at);
    EXPECT_EQ(rest.epilogue, true);
    EXPECT_EQ(int(m.koukando), rest.affection_at_end);
    EXPECT_FALSE(m.Label1.enabled());
    EXPECT_FALSE(s.failed()) << s.failure();
    // Continuing does not write the file.
    EXPECT_EQ(ground.save_bytes(), saved_game_bytes(saved));
}

TEST_F(Playthrough, ANewRunContinuesFromTheFileTheLastRunSaved) {
    Playground ground;
    const Policy p = by_position({{{1, 1}, 1}}, 2);  // save in chapter 1, option 2 everywhere else
    const Walk w = story_model::walk(story(), p);
    ASSERT_FALSE(w.saves.empty());
    const story_model::Save saved = w.saves.front();
    ASSERT_EQ(saved.chapter, 1);
    {
        Session s;
        ASSERT_TRUE(s.start());
        auto& m = s.main();
        // The file as shipped holds no game.
        s.click(*m.Command1[0]);
        EXPECT_EQ(m.Label1.caption(), "セーブデータがありません・・・・");
        EXPECT_EQ(s.backend.waves().calls.back().path, "kiv\\buu.wav");
        EXPECT_TRUE(m.Label1.enabled());
        EXPECT_EQ(m.Form1.cursor(0), -1);
        Record r;
        ASSERT_EQ(s.play(p, r, Input::Keys, 20000,
                         [](const Record& r) { return !r.shown.empty() && r.shown.back().chapter == 2; }),
                  Outcome::Stopped)
            << s.failure();
        ASSERT_EQ(ground.save_bytes(), saved_game_bytes(saved));
        // The story so far read as it would have without the button.
        const std::vector<Position> head(w.shown.begin(), w.shown.begin() + long(r.shown.size()));
        EXPECT_EQ(first_difference(r.shown, head), "");
    }
    Session s;
    ASSERT_TRUE(s.start());
    auto& m = s.main();
    s.click(*m.Command1[0]);
    EXPECT_EQ(m.Label1.caption(), "データロード中・・・・・・・");
    EXPECT_EQ(int(m.koukando), saved.affection);
    EXPECT_EQ(int(m.filen), 1);
    Record r;
    ASSERT_EQ(s.play(p, r, Input::Mouse), Outcome::Stopped) << s.failure();
    const Walk rest = story_model::walk(story(), p, story_model::State::resumed(saved));
    EXPECT_EQ(first_difference(r.shown, rest.shown), "");
    EXPECT_EQ(rest.shown.front().chapter, 1);
    EXPECT_GT(rest.shown.front().line, 10);
    EXPECT_EQ(s.position(), rest.stopped_at);
    EXPECT_EQ(int(m.koukando), rest.affection_at_end);
    EXPECT_EQ(m.Label1.caption(), rest.epilogue ? text(rest.shown.back()) : score_message(m.koukando));
    EXPECT_FALSE(s.failed()) << s.failure();
}

}  // namespace
