// The built program on a real X server (our own Xvfb), driven with xdotool
// and watched through grabs of the screen: the start-up window, the hand-over
// to the main window, reading on, choices, a save, continuing from the file,
// the layouts, the quit dialog, the refusal of large fonts and the error stop
// when a picture is missing. Every wait has a time limit and every process
// started here is killed at the end.
#include <climits>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <iterator>

#include <X11/Xatom.h>

#include "art/icon.h"
#include "e2e/xharness.h"
#include "playthrough/story_model.h"

namespace {

using namespace e2e;
namespace sm = story_model;

// Places on a 1024 x 768 screen in the large-screen layout.
constexpr int kStageX = 212, kStageY = 26, kStageW = 500, kStageH = 350;  // drawing area
constexpr int kMessX = 211, kMessY = 399, kMessW = 500, kMessH = 130;     // message window inside its border
constexpr int kTextX = 251, kTextY = 431, kTextW = 425, kTextH = 65;      // the message text
constexpr int kMenuX = 744, kMenuY = 24, kMenuW = 125, kMenuH = 485;      // side menu
constexpr int kContinueX = 756 + 52, kContinueY = 400 + 12;              // "つづきから"
constexpr int kBoxX = 500, kBoxY = 340, kBoxW = 300, kBoxH = 50;          // the open choice box

const std::string kErasedSave = "\"nodate\"\r\n";

bool blue(Rgb p) { return p.b > 150 && p.r < 90 && p.g < 90; }
bool red(Rgb p) { return p.r > 150 && p.g < 90 && p.b < 90; }
bool black(Rgb p) { return p.r < 12 && p.g < 12 && p.b < 12; }

class EndToEnd : public ::testing::Test {
protected:
    void SetUp() override {
        if (find_program("Xvfb").empty()) GTEST_SKIP() << "Xvfb is not installed";
        if (find_program("xdotool").empty()) GTEST_SKIP() << "xdotool is not installed";
        exe_ = locate_player();
        ASSERT_FALSE(exe_.empty()) << "no storyplayer next to the test binary (build the storyplayer target)";
        const fs::path src = SOURCE_DIR;
        for (const char* f : {"scenario/00.txt", "kiv/back0.bmp", "kiv/messmap.bmp"})
            ASSERT_TRUE(fs::exists(src / f)) << f << " is missing (build the assets target)";

        std::string tmpl = (fs::temp_directory_path() / "story-e2e-XXXXXX").string();
        ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
        dir_ = tmpl;
        fs::copy(src / "scenario", dir_ / "scenario", fs::copy_options::recursive);
        fs::copy(src / "kiv", dir_ / "kiv", fs::copy_options::recursive);
        std::ofstream(dir_ / "kiv" / "sd.txt", std::ios::binary) << kErasedSave;

        x_ = std::make_unique<Xvfb>(screen_w_, screen_h_);
        if (!x_->ok()) GTEST_SKIP() << "no X server: " << x_->why_not();
    }

    void TearDown() override {
        // STORY_E2E_SHOTS=<folder> keeps a picture of the screen of a failed test.
        if (HasFailure() && x_ && x_->ok())
            if (const char* shots = std::getenv("STORY_E2E_SHOTS")) {
                const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
                save_ppm(x_->grab_all(), fs::path(shots) / (std::string(info->name()) + ".ppm"));
            }
        player_.kill_now();
        x_.reset();
        if (!dir_.empty()) {
            if (HasFailure()) {
                std::ifstream log(dir_ / "player.log");
                std::string text((std::istreambuf_iterator<char>(log)), std::istreambuf_iterator<char>());
                if (!text.empty()) std::cerr << "player output:\n" << text << "\n";
            }
            std::error_code ec;
            fs::remove_all(dir_, ec);
        }
    }

    void launch() {
        ASSERT_TRUE(x_->xdotool(park()));
        ASSERT_TRUE(player_.start({{exe_.string()},
                                   {"DISPLAY=" + x_->display(), "SDL_AUDIODRIVER=dummy"},
                                   dir_,
                                   dir_ / "player.log"}));
        started_ = Clock::now();
    }

    std::optional<Win> window_sized(int w, int h_lo, int h_hi) const {
        for (const Win& win : x_->windows())
            if (win.w == w && win.h >= h_lo && win.h <= h_hi) return win;
        return std::nullopt;
    }
    std::optional<Win> startup_window() const { return window_sized(502, 206, 207); }
    std::optional<Win> main_window() const {
        for (const Win& win : x_->windows())
            if (win.x == 0 && win.y == 0 && win.w == x_->width() && win.h == x_->height()) return win;
        return std::nullopt;
    }

    Shot text_area() const { return x_->grab(kTextX, kTextY, kTextW, kTextH); }
    Shot box_area() const { return x_->grab(kBoxX, kBoxY, kBoxW, kBoxH); }
    Shot stage() const { return x_->grab(kStageX, kStageY, kStageW, kStageH); }

    static bool differs(const Shot& a, const Shot& b) { return changed_share(a, b, a.x, a.y, a.w, a.h) > 0.002; }
    // A disabled message text is drawn in embossed grey (0x808080 over a
    // white shadow); the enabled one in white.
    static bool greyed(const Shot& text) {
        return count_pixels(text, text.x, text.y, text.w, text.h, [](Rgb p) {
                   return std::abs(p.r - 128) <= 24 && std::abs(p.g - 128) <= 24 && std::abs(p.b - 128) <= 24;
               }) > 20;
    }
    // A new line in the message text, enabled again.
    bool new_text_since(const Shot& before) const {
        const Shot now = text_area();
        return differs(before, now) && !greyed(now);
    }

    // The notice screen: its three blocks of text in magenta, light blue and green.
    bool notice_shown() const {
        const Shot s = stage();
        const long magenta = count_pixels(s, kStageX, kStageY + 40, kStageW, 60,
                                          [](Rgb p) { return p.r > 200 && p.g < 150 && p.b > 200; });
        const long sky = count_pixels(s, kStageX, kStageY + 110, kStageW, 60,
                                      [](Rgb p) { return p.r < 170 && p.g > 160 && p.b > 220; });
        const long green = count_pixels(s, kStageX, kStageY + 180, kStageW, 80,
                                        [](Rgb p) { return p.r < 160 && p.g > 190 && p.b < 170; });
        return magenta > 100 && sky > 100 && green > 100;
    }

    // The choice box face is a light cream panel.
    long box_face_pixels() const {
        return count_pixels(box_area(), kBoxX, kBoxY, kBoxW, kBoxH,
                            [](Rgb p) { return p.r > 230 && p.g > 215 && p.b > 180 && p.r > p.b + 10; });
    }

    void wait_for_main_window() {
        ASSERT_TRUE(wait_until([&] { return main_window() && !startup_window(); }, 30000))
            << "the main window did not take over";
        ASSERT_TRUE(wait_until([&] { return notice_shown(); }, 5000)) << "no notice screen on the stage";
    }

    // The pointer is drawn into the screen's pixels: it waits where nothing
    // is watched (the black below the message window) between clicks.
    static std::vector<std::string> park() { return {"mousemove", "100", "700"}; }
    bool click_at(int x, int y) const {
        std::vector<std::string> args{"mousemove", std::to_string(x), std::to_string(y), "click", "1"};
        for (auto& a : park()) args.push_back(a);
        return x_->xdotool(args);
    }

    // Clicks the message text or presses Space, in turn.
    void advance() {
        if (advances_++ % 2 == 0)
            ASSERT_TRUE(click_at(kTextX + kTextW / 2, kTextY + kTextH / 2));
        else
            ASSERT_TRUE(x_->xdotool({"key", "space"}));
    }

    // Waits for what the model says the last input leads to.
    void expect_result(sm::Stop s, const Shot& text_before, const std::string& what) {
        if (s == sm::Stop::Text || s == sm::Stop::Score) {
            ASSERT_TRUE(wait_until([&] { return new_text_since(text_before); }, 10000))
                << "the message text did not change: " << what;
        } else if (s == sm::Stop::Choice) {
            ASSERT_TRUE(wait_until([&] { return box_face_pixels() > kBoxW * kBoxH / 3; }, 10000))
                << "the choice box did not open: " << what;
        } else {
            FAIL() << "unexpected stop in the story: " << what;
        }
    }

    // The quit dialog's golden-brown panel at its place on the screen.
    bool quit_dialog_at(int x, int y) const {
        const Shot d = x_->grab(x, y, 200, 130);
        return count_pixels(d, x, y, 200, 130, [](Rgb p) { return p.r > 140 && p.r > p.g && p.g > p.b + 20; }) >
               200 * 130 / 2;
    }

    int screen_w_ = Xvfb::kWidth, screen_h_ = Xvfb::kHeight;
    fs::path exe_, dir_;
    std::unique_ptr<Xvfb> x_;
    Child player_;
    Clock::time_point started_;
    int advances_ = 0;
};

TEST_F(EndToEnd, StartupWindowAnimatesThenTheMainWindowTakesOver) {
    launch();
    ASSERT_TRUE(wait_until([&] { return startup_window().has_value(); }, 10000)) << "no start-up window";
    const auto appeared = Clock::now();
    const double open_ms = ms_since(started_);
    const Win w = *startup_window();
    // Centred on the screen, black.
    EXPECT_NEAR(w.x, (Xvfb::kWidth - w.w) / 2.0, 1.0);
    EXPECT_NEAR(w.y, (Xvfb::kHeight - w.h) / 2.0, 1.0);
    {
        const Shot s = x_->grab(w.x, w.y, w.w, w.h);
        const long dark = count_pixels(s, w.x, w.y, w.w, w.h, black);
        EXPECT_GT(double(dark) / double(w.w * w.h), 0.85);
    }

    // The line along the box's top edge (window rows 128 to 130), centred on
    // column 251; the title above the box (rows 0 to 127).
    struct Sample {
        double t;
        int line_w, line_mid, title_top;
    };
    std::vector<Sample> samples;
    while (ms_since(appeared) < 4200 && startup_window()) {
        const double t = ms_since(appeared);
        const Shot s = x_->grab(w.x, w.y, w.w, w.h);
        int lo = 100000, hi = -1;
        for (int y = w.y + 128; y <= w.y + 130; ++y)
            for (int x = w.x; x < w.x + w.w; ++x)
                if (blue(rgb_of(s.at(x, y)))) lo = std::min(lo, x), hi = std::max(hi, x);
        int title = -1;
        for (int y = w.y; y < w.y + 128 && title < 0; ++y)
            if (count_pixels(s, w.x, y, w.w, 1, blue) >= 3) title = y - w.y;
        samples.push_back({t, hi < 0 ? 0 : hi - lo + 1, hi < 0 ? -1 : (lo + hi) / 2 - w.x, title});
        std::this_thread::sleep_for(std::chrono::milliseconds(40));
    }
    ASSERT_GT(samples.size(), 20u);

    int distinct = 0, last_w = -1, max_w = 0;
    double full_at = -1;
    for (const Sample& s : samples) {
        EXPECT_GE(s.line_w, last_w) << "the line shrank at " << s.t << " ms";
        if (s.line_w != last_w) ++distinct;
        last_w = s.line_w;
        if (s.line_w > 0) {
            EXPECT_NEAR(s.line_mid, 251, 3) << "at " << s.t << " ms";
        }
        if (s.line_w > max_w) max_w = s.line_w, full_at = s.t;
    }
    EXPECT_LT(samples.front().line_w, 150) << "the line should start as a dot";
    EXPECT_GE(distinct, 6) << "the line should grow in steps";
    // 40 ticks of 10 pixels from a 5-pixel pen: 405 columns, after 2 s.
    EXPECT_GE(max_w, 400);
    EXPECT_LE(max_w, 410);
    EXPECT_GE(full_at, 1700);

    // The title rises only after the line has finished, four pixels a tick.
    int last_top = 1000, rises = 0;
    double first_title = -1;
    for (const Sample& s : samples) {
        if (s.title_top < 0) {
            EXPECT_TRUE(first_title < 0) << "the title went behind the box again at " << s.t << " ms";
            continue;
        }
        if (first_title < 0) first_title = s.t;
        EXPECT_LE(s.title_top, last_top) << "the title sank at " << s.t << " ms";
        if (s.title_top < last_top) ++rises;
        last_top = s.title_top;
    }
    ASSERT_GE(first_title, 0) << "the title never came out above the box";
    EXPECT_GE(first_title + 60, full_at) << "the title rose before the line had finished";
    EXPECT_GE(rises, 4);
    EXPECT_GE(last_top, 84);
    EXPECT_LE(last_top, 104);

    // About 9.2 s after the start-up window the main window covers the screen.
    wait_for_main_window();
    const double handover_ms = ms_since(appeared);
    EXPECT_GT(handover_ms, 8800);
    EXPECT_LT(handover_ms, 16000);
    std::cout << "[ timing ] start-up window after " << open_ms << " ms; main window " << handover_ms
              << " ms after it\n";
    RecordProperty("handover_ms", int(handover_ms));

    // The main window at its places: black around, the notice screen on the
    // stage, the skin and the invitation in the message window, the side menu.
    const Shot s = x_->grab_all();
    EXPECT_GT(count_pixels(s, 0, 0, 205, Xvfb::kHeight, black), 205L * Xvfb::kHeight * 99 / 100);
    EXPECT_GT(count_pixels(s, 0, 540, Xvfb::kWidth, 228, black), 1024L * 228 * 99 / 100);
    EXPECT_GT(count_pixels(s, kMessX + 10, kMessY + 10, kMessW - 20, kMessH - 20,
                           [](Rgb p) { return p.b > p.r + 40 && p.b > p.g + 20; }),
              long(kMessW - 20) * (kMessH - 20) / 2)
        << "the message window should show its blue skin";
    EXPECT_GT(count_pixels(s, kTextX, kTextY, kTextW, 24, [](Rgb p) { return p.r > 200 && p.g > 200 && p.b > 200; }),
              60)
        << "the invitation should show in white at the message text's place";
    EXPECT_GT(count_pixels(s, kMenuX, kMenuY, kMenuW, kMenuH, [](Rgb p) { return !black(p); }),
              long(kMenuW) * kMenuH * 9 / 10)
        << "the side menu should stand right of the stage";
    EXPECT_LT(box_face_pixels(), 100) << "no choice box at start";

    // Space (on release) shows the first line of the story.
    const Shot before = text_area();
    const auto pressed = Clock::now();
    ASSERT_TRUE(x_->xdotool({"key", "space"}));
    ASSERT_TRUE(wait_until([&] { return new_text_since(before); }, 5000)) << "Space showed nothing";
    std::cout << "[ timing ] first line " << ms_since(pressed) << " ms after Space\n";
    EXPECT_TRUE(notice_shown()) << "the first line is text: the stage keeps the notice screen";
    EXPECT_TRUE(player_.running());
}

TEST_F(EndToEnd, ReadsOnTakesChoicesSavesContinuesSwitchesLayoutsAndQuits) {
    const sm::Story story = sm::load_story(dir_ / "scenario");
    launch();
    wait_for_main_window();
    const auto t_play = Clock::now();

    sm::Reader rd(story);
    sm::State st;
    std::optional<sm::Save> saved;
    auto step = [&] { return rd.step(st, [&](const sm::Save& s) { saved = s; }); };
    auto where = [&] { return rd.where(st); };

    // Reads on, as the model says each input leads on, up to and through
    // the first save point's choice.
    int choices = 0, clicks = 0;
    Shot before = text_area();
    sm::Stop next = step();
    ASSERT_NO_FATAL_FAILURE(advance());
    ASSERT_NO_FATAL_FAILURE(expect_result(next, before, where()));
    while (true) {
        if (next == sm::Stop::Choice) {
            const bool save_point = sm::is_save_point(story, st.choice_at);
            before = text_area();
            const Shot box_before = box_area();
            int option = 1;
            if (save_point) {
                // Pointing highlights option 1, a click takes it.
                ASSERT_TRUE(x_->xdotool({"mousemove", std::to_string(kBoxX + 150), std::to_string(kBoxY + 12)}));
            } else {
                option = choices % 2 == 0 ? 1 : 2;
                ASSERT_TRUE(x_->xdotool({"key", option == 1 ? "Up" : "Down"}));
            }
            // The highlighted option turns red, the other stays dark.
            const int hy = option == 1 ? kBoxY : kBoxY + 25, oy = option == 1 ? kBoxY + 25 : kBoxY;
            ASSERT_TRUE(wait_until(
                [&] {
                    const Shot b = box_area();
                    return count_pixels(b, kBoxX, hy, kBoxW, 25, red) > 30 &&
                           count_pixels(b, kBoxX, oy, kBoxW, 25, red) == 0;
                },
                3000))
                << "option " << option << " was not highlighted at " << where();
            EXPECT_TRUE(differs(box_before, box_area()));
            if (save_point) {
                std::vector<std::string> args{"click", "1"};
                for (auto& a : park()) args.push_back(a);
                ASSERT_TRUE(x_->xdotool(args));
            } else {
                ASSERT_TRUE(x_->xdotool({"key", "space"}));
            }
            ++choices;
            rd.take(st, option);
            next = step();
            ASSERT_NO_FATAL_FAILURE(expect_result(next, before, where()));
            if (next != sm::Stop::Choice) {
                EXPECT_LT(box_face_pixels(), 200) << "the choice box should close";
            }
            if (save_point) break;
            continue;
        }
        before = text_area();
        next = step();
        ASSERT_NO_FATAL_FAILURE(advance());
        ++clicks;
        ASSERT_NO_FATAL_FAILURE(expect_result(next, before, where()));
        ASSERT_LT(clicks, 200) << "no save point reached";
    }
    const double to_save_ms = ms_since(t_play);
    ASSERT_EQ(st.chapter, 1);
    ASSERT_TRUE(saved.has_value()) << "the model saw no save";
    EXPECT_EQ(choices, 3);

    // The file holds the state of the save point; the stage shows the next scene.
    std::ifstream in(dir_ / "kiv" / "sd.txt", std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(bytes, sm::saved_game_bytes(*saved));
    EXPECT_EQ(saved->chapter, 1);
    const Shot scene_stage = stage();
    const Shot scene_text = x_->grab(kMessX, kMessY, kMessW, kMessH);
    EXPECT_FALSE(notice_shown());

    // Read three more lines, then continue from the file.
    for (int i = 0; i < 3; ++i) {
        const Shot before = text_area();
        next = step();
        ASSERT_EQ(next, sm::Stop::Text) << where();
        ASSERT_NO_FATAL_FAILURE(advance());
        ASSERT_NO_FATAL_FAILURE(expect_result(next, before, where()));
    }
    const Shot before_continue = text_area();
    const auto t_continue = Clock::now();
    ASSERT_TRUE(click_at(kContinueX, kContinueY));
    // The loading message shows at once, greyed while the black wipe runs
    // from the top of the stage down.
    ASSERT_TRUE(wait_until([&] { return differs(before_continue, text_area()); }, 3000)) << "no loading message";
    const Shot loading = text_area();
    EXPECT_TRUE(greyed(loading)) << "the message text should be disabled during the wipe";
    ASSERT_TRUE(wait_until(
        [&] {
            const Shot s = stage();
            return count_pixels(s, kStageX, kStageY, kStageW, 20, black) > kStageW * 20 * 95 / 100;
        },
        3000))
        << "no black wipe after continuing";
    // The wipe ends on the scene that followed the save point, as it was then.
    ASSERT_TRUE(wait_until([&] { return new_text_since(loading); }, 8000)) << "the story did not go on";
    ASSERT_TRUE(wait_until(
        [&] {
            return changed_share(scene_stage, stage(), kStageX, kStageY, kStageW, kStageH) < 0.01 &&
                   changed_share(scene_text, x_->grab(kMessX, kMessY, kMessW, kMessH), kMessX, kMessY, kMessW,
                                 kMessH) < 0.01;
        },
        3000))
        << "after continuing the stage and the message window differ from the scene after the save point";
    std::cout << "[ timing ] " << clicks << " clicks and " << choices << " choices to the save point in "
              << to_save_ms << " ms; continuing took " << ms_since(t_continue) << " ms\n";

    // Continuing reads the file and leaves it as it was.
    std::ifstream again(dir_ / "kiv" / "sd.txt", std::ios::binary);
    EXPECT_EQ(std::string((std::istreambuf_iterator<char>(again)), std::istreambuf_iterator<char>()), bytes);
    // The story goes on from there: the model, resumed from the save, agrees.
    sm::State resumed = sm::State::resumed(*saved);
    ASSERT_EQ(rd.step(resumed), sm::Stop::Text);
    before = text_area();
    ASSERT_EQ(rd.step(resumed), sm::Stop::Text);
    ASSERT_NO_FATAL_FAILURE(advance());
    ASSERT_NO_FATAL_FAILURE(expect_result(sm::Stop::Text, before, rd.where(resumed)));

    // "６４０X４８０" moves the stage to (2, 2), "８００Ｘ６００" brings it back;
    // the picture on it stays as it was.
    const Shot large = stage();
    ASSERT_TRUE(click_at(kMenuX + 60, kMenuY + 168 + 16));
    ASSERT_TRUE(wait_until([&] { return moved_share(large, x_->grab(4, 4, kStageW, kStageH), 4 - kStageX, 4 - kStageY) < 0.01; },
                           5000))
        << "the small layout should show the stage at the top-left corner";
    EXPECT_GT(count_pixels(x_->grab(640, kStageY, 72, kStageH), 640, kStageY, 72, kStageH, black), 72L * kStageH * 95 / 100)
        << "the stage's old place should be empty";
    // The side menu now stands right of the stage, at (506, 2).
    ASSERT_TRUE(click_at(506 + 60, 2 + 208 + 16));
    ASSERT_TRUE(wait_until([&] { return changed_share(large, stage(), kStageX, kStageY, kStageW, kStageH) < 0.01; }, 5000))
        << "the large layout should bring the stage back";

    // "終了" opens the quit dialog over the stage and the message text goes
    // grey; "いいえ" closes it and the story reads on.
    const Shot under = x_->grab_all();
    constexpr int kDialogX = kMenuX - 264, kDialogY = 398 - 130;  // 480, 268
    auto dialog_shown = [&] { return quit_dialog_at(kDialogX, kDialogY); };
    ASSERT_TRUE(click_at(kMenuX + 60, kMenuY + 288 + 16));
    ASSERT_TRUE(wait_until(dialog_shown, 5000)) << "no quit dialog";
    EXPECT_TRUE(wait_until([&] { return greyed(text_area()); }, 2000)) << "the message text should be disabled";
    ASSERT_TRUE(click_at(kDialogX + 88 + 28, kDialogY + 80 + 12));  // "いいえ"
    ASSERT_TRUE(wait_until([&] { return changed_share(under, x_->grab_all(), kStageX, kStageY, kStageW, 380) < 0.01; }, 5000))
        << "the quit dialog should close";
    EXPECT_TRUE(wait_until([&] { return !greyed(text_area()); }, 2000)) << "いいえ should enable the message text again";
    before = text_area();
    ASSERT_EQ(rd.step(resumed), sm::Stop::Text);
    ASSERT_NO_FATAL_FAILURE(advance());
    ASSERT_NO_FATAL_FAILURE(expect_result(sm::Stop::Text, before, rd.where(resumed)));

    // "終了", then "はい" ends the program with success.
    ASSERT_TRUE(click_at(kMenuX + 60, kMenuY + 288 + 16));
    ASSERT_TRUE(wait_until(dialog_shown, 5000)) << "no quit dialog";
    ASSERT_TRUE(click_at(kDialogX + 24 + 28, kDialogY + 80 + 12));  // "はい"
    ASSERT_TRUE(player_.wait_exit(5000)) << "はい did not end the program";
    const int status = *player_.status();
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_TRUE(wait_until([&] { return x_->windows().empty(); }, 2000)) << "windows left on the screen";
}

TEST_F(EndToEnd, AMissingPictureEndsTheProgramWithAnErrorBox) {
    fs::remove(dir_ / "kiv" / "back0.bmp");
    launch();
    ASSERT_TRUE(wait_until([&] { return startup_window().has_value(); }, 10000)) << "no start-up window";
    const Win sw = *startup_window();
    const auto appeared = Clock::now();

    // The main window's load step fails: a new window, the error box, opens
    // over the start-up window, and the main window never shows.
    std::optional<Win> box;
    ASSERT_TRUE(wait_until(
        [&] {
            for (const Win& w : x_->windows())
                if (w.id != sw.id) box = w;
            return box.has_value();
        },
        30000))
        << "no error box";
    const double box_ms = ms_since(appeared);
    std::cout << "[ timing ] error box " << box_ms << " ms after the start-up window\n";
    EXPECT_GT(box_ms, 8800);
    EXPECT_FALSE(main_window().has_value());
    EXPECT_TRUE(startup_window().has_value()) << "the start-up window should stay under the box";
    EXPECT_NEAR(box->x + box->w / 2.0, Xvfb::kWidth / 2.0, 2);
    EXPECT_NEAR(box->y + box->h / 2.0, Xvfb::kHeight / 2.0, 2);
    EXPECT_TRUE(player_.running()) << "the box waits for the player";
    ASSERT_TRUE(wait_until(
        [&] {
            const Shot s = x_->grab(box->x, box->y, box->w, box->h);
            return count_pixels(s, box->x, box->y, box->w, box->h, [](Rgb p) { return !black(p); }) >
                   long(box->w) * box->h * 8 / 10;
        },
        3000))
        << "the error box is not drawn";

    // A key on the box closes it, and the program ends with a failure status.
    ASSERT_TRUE(x_->xdotool({"key", "Return"}));
    ASSERT_TRUE(player_.wait_exit(5000)) << "the program did not end after the box";
    const int status = *player_.status();
    ASSERT_TRUE(WIFEXITED(status)) << "the program was killed by signal " << (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
    EXPECT_NE(WEXITSTATUS(status), 0);
    EXPECT_TRUE(wait_until([&] { return x_->windows().empty(); }, 2000)) << "windows left on the screen";
}

TEST_F(EndToEnd, LargeDisplayFontsAreRefusedWithAMessageBox) {
    // 120 dpi is 12 twips per pixel: the desktop's large fonts.
    Display* d = x_->dpy();
    const std::string res = "Xft.dpi:\t120\n";
    XChangeProperty(d, DefaultRootWindow(d), XInternAtom(d, "RESOURCE_MANAGER", False), XA_STRING, 8, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(res.data()), int(res.size()));
    XSync(d, False);
    launch();
    std::optional<Win> box;
    ASSERT_TRUE(wait_until(
        [&] {
            auto all = x_->windows();
            if (!all.empty()) box = all.back();
            return box.has_value();
        },
        10000))
        << "no message box";
    // The box comes before the start-up window is ever shown.
    EXPECT_FALSE(startup_window().has_value());
    EXPECT_EQ(x_->windows().size(), 1u);
    EXPECT_NEAR(box->x + box->w / 2.0, Xvfb::kWidth / 2.0, 2);
    EXPECT_NEAR(box->y + box->h / 2.0, Xvfb::kHeight / 2.0, 2);
    EXPECT_TRUE(player_.running()) << "the box waits for the player";
    ASSERT_TRUE(x_->xdotool({"key", "Return"}));
    bool other_window = false;
    ASSERT_TRUE(wait_until(
        [&] {
            other_window = other_window || startup_window() || main_window();
            return !player_.running();
        },
        5000))
        << "the program did not end after the box";
    EXPECT_FALSE(other_window) << "no other window may open after the refusal";
    const int status = *player_.status();
    EXPECT_TRUE(WIFEXITED(status)) << "killed by signal " << (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
    EXPECT_TRUE(x_->windows().empty());
}

TEST_F(EndToEnd, UnderTheErrorBoxTheStartupWindowShowsTheProbeResult) {
    fs::remove(dir_ / "kiv" / "back0.bmp");
    launch();
    ASSERT_TRUE(wait_until([&] { return startup_window().has_value(); }, 10000)) << "no start-up window";
    const Win sw = *startup_window();
    ASSERT_TRUE(wait_until([&] { return x_->windows().size() >= 2; }, 30000)) << "no error box";
    // The status text (red, window rows 168 to 200) ends as " DATE LOADING....."
    // or " DATE LOADING WITH DRAW HIGHT", 180 pixels or more; a running count
    // of the probe is only a few digits wide.
    const Shot s = x_->grab(sw.x, sw.y, sw.w, sw.h);
    int lo = 100000, hi = -1;
    for (int y = sw.y + 168; y < sw.y + 201; ++y)
        for (int x = sw.x; x < sw.x + sw.w; ++x)
            if (red(rgb_of(s.at(x, y)))) lo = std::min(lo, x), hi = std::max(hi, x);
    EXPECT_GT(hi - lo, 120) << "the start-up window still shows the probe's count, not its result";
    ASSERT_TRUE(x_->xdotool({"key", "Return"}));
    EXPECT_TRUE(player_.wait_exit(5000));
}

TEST_F(EndToEnd, BothWindowsCarryTheProgramsIconAndTheirCaptions) {
    const rt::Image icon = art::program_icon();
    launch();
    ASSERT_TRUE(wait_until([&] { return startup_window().has_value(); }, 10000)) << "no start-up window";
    Display* d = x_->dpy();
    const Window startup = startup_window()->id;
    EXPECT_EQ(xtest::property_text(d, startup, "_NET_WM_NAME"), "ヴェルトラ投稿用作品");
    EXPECT_EQ(xtest::window_icon(d, startup).px, icon.px) << "the start-up window's icon";
    wait_for_main_window();
    const Window main = main_window()->id;
    EXPECT_EQ(xtest::property_text(d, main, "_NET_WM_NAME"), "Form1");
    EXPECT_EQ(xtest::window_icon(d, main).px, icon.px) << "the main window's icon";
    EXPECT_EQ(icon.w, 64);
    EXPECT_EQ(icon.h, 64);
}

// On the screens people have now the side menu stands whole: nothing shows
// right of it, and each of its items answers the pointer anywhere on it.
struct ScreenSize {
    int w, h;
};

class Screens : public EndToEnd, public ::testing::WithParamInterface<ScreenSize> {
protected:
    Screens() {
        screen_w_ = GetParam().w;
        screen_h_ = GetParam().h;
    }
};

TEST_P(Screens, SideMenuIsWholeAndAnswersEverywhereWithNothingRightOfIt) {
    const int W = screen_w_, H = screen_h_;
    launch();
    ASSERT_TRUE(wait_until([&] { return main_window() && !startup_window(); }, 30000))
        << "the main window did not take over";
    // The large-screen layout: the stage's left edge 50 px left of centre, the
    // side menu 534 px right of that, both 24 px from the top.
    const int stage_x = W / 2 - 302, menu_x = stage_x + 534, menu_y = 24, menu_w = 125, menu_h = 485;
    ASSERT_TRUE(wait_until(
        [&] {
            const Shot m = x_->grab(menu_x, menu_y, menu_w, menu_h);
            return count_pixels(m, menu_x, menu_y, menu_w, menu_h, [](Rgb p) { return !black(p); }) >
                   long(menu_w) * menu_h * 9 / 10;
        },
        5000))
        << "the side menu is not whole";
    const Shot all = x_->grab_all();
    EXPECT_EQ(count_pixels(all, menu_x + menu_w, 0, W - menu_x - menu_w, H,
                           [](Rgb p) { return p.r || p.g || p.b; }),
              0)
        << "something is drawn right of the side menu";

    // A highlighted item's caption is white. The pointer waits on the message
    // window's frame, which leaves the highlight as it is, and the stage
    // clears it.
    const std::vector<std::string> rest{"mousemove", std::to_string(stage_x + 4), "402"};
    const std::vector<std::string> clear{"mousemove", std::to_string(stage_x + 250), "200"};
    struct Item {
        const char* caption;
        int top;
    };
    const Item items[] = {{"終了", 288}, {"６４０X４８０", 168}, {"８００Ｘ６００", 208}, {"ＭＢ", 120}};
    auto white = [&](const Item& it) {
        const int y = menu_y + it.top;
        return count_pixels(x_->grab(menu_x, y, 121, 33), menu_x, y, 121, 33,
                            [](Rgb p) { return p.r > 235 && p.g > 235 && p.b > 235; });
    };
    for (const Item& it : items) {
        SCOPED_TRACE(it.caption);
        const long plain = white(it);
        // The corners of the item's 121 x 33 pixels and its middle.
        for (auto [dx, dy] : {std::pair{0, 0}, {120, 0}, {0, 32}, {120, 32}, {60, 16}}) {
            SCOPED_TRACE(std::to_string(dx) + "," + std::to_string(dy));
            ASSERT_TRUE(x_->xdotool(clear));
            ASSERT_TRUE(wait_until([&] { return white(it) <= plain; }, 3000)) << "the highlight stays";
            std::vector<std::string> args{"mousemove", std::to_string(menu_x + dx), std::to_string(menu_y + it.top + dy)};
            args.insert(args.end(), rest.begin(), rest.end());
            ASSERT_TRUE(x_->xdotool(args));
            EXPECT_TRUE(wait_until([&] { return white(it) > plain + 20; }, 3000)) << "the item does not light up";
        }
    }
    // A click on the far corner of "終了" opens the quit dialog; "いいえ" closes it.
    const int dialog_x = menu_x - 264, dialog_y = 398 - 130;
    ASSERT_TRUE(click_at(menu_x + 120, menu_y + 288 + 32));
    ASSERT_TRUE(wait_until([&] { return quit_dialog_at(dialog_x, dialog_y); }, 5000)) << "no quit dialog";
    ASSERT_TRUE(click_at(dialog_x + 88 + 28, dialog_y + 80 + 12));
    EXPECT_TRUE(wait_until([&] { return !quit_dialog_at(dialog_x, dialog_y); }, 5000)) << "the dialog stays";
    EXPECT_TRUE(player_.running());
}

// Where the pixels that `pred` picks lie inside a rectangle of a shot.
struct Extent {
    int left = INT_MAX, top = INT_MAX, right = -1, bottom = -1;
    long n = 0;
};
Extent extent(const Shot& s, int x, int y, int w, int h, const std::function<bool(Rgb)>& pred) {
    Extent e;
    for (int yy = y; yy < y + h; ++yy)
        for (int xx = x; xx < x + w; ++xx)
            if (s.contains(xx, yy) && pred(rgb_of(s.at(xx, yy)))) {
                e.left = std::min(e.left, xx - x), e.right = std::max(e.right, xx - x);
                e.top = std::min(e.top, yy - y), e.bottom = std::max(e.bottom, yy - y);
                ++e.n;
            }
    return e;
}

// Every side-menu caption stands on one line inside its item, and the first
// date plate's text stays inside the stage, whatever the screen's size.
TEST_P(Screens, CaptionsStandOnOneLineAndTheDatePlateStaysInsideTheStage) {
    launch();
    ASSERT_TRUE(wait_until([&] { return main_window() && !startup_window(); }, 30000))
        << "the main window did not take over";
    // Places move with the screen's width: the stage's left edge is 50 px
    // left of centre.
    const int stage_x = screen_w_ / 2 - 302, menu_x = stage_x + 534, menu_y = 24;
    const int dx = stage_x - (kStageX - 2);
    auto text_now = [&] { return x_->grab(kTextX + dx, kTextY, kTextW, kTextH); };
    ASSERT_TRUE(wait_until(
        [&] {
            const Shot t = text_now();
            return count_pixels(t, t.x, t.y, t.w, t.h, [](Rgb p) { return p.r > 200 && p.g > 200 && p.b > 200; }) >
                   100;
        },
        5000))
        << "no message text";
    // The captions are navy on the grey item faces; a line of text at `pt`
    // points is pt * 96 / 72 pixels high, so a wrapped caption would light
    // pixels in the item's rows below that.
    struct Item {
        const char* caption;
        int top;
        int pt;
    };
    const Item items[] = {{"ＭＢ", 120, 20}, {"６４０X４８０", 168, 15}, {"８００Ｘ６００", 208, 15}, {"終了", 288, 20}};
    auto navy = [](Rgb p) { return p.r < 80 && p.g < 80 && p.b > 60 && p.b < 160; };
    const Shot menu = x_->grab(menu_x, menu_y, 125, 485);
    for (const Item& it : items) {
        SCOPED_TRACE(it.caption);
        const int line = it.pt * 96 / 72;
        const Extent e = extent(menu, menu_x, menu_y + it.top, 121, 33, navy);
        ASSERT_GT(e.n, 60) << "no caption drawn";
        EXPECT_LT(e.bottom, line) << "a second line of the caption shows";
        EXPECT_GT(e.left, 2) << "the caption touches the item's left edge";
        EXPECT_LT(e.right, 118) << "the caption touches the item's right edge";
        // Centred: as much room on the left as on the right.
        EXPECT_LE(std::abs(e.left - (120 - e.right)), 3) << "the caption is not centred on one line";
    }

    // The title line, then a wipe to the classroom that puts up the date
    // plate, at (300, 0) of the stage's drawing area, before any figure
    // stands there.
    for (const char* step : {"the title line", "the wipe and the first line"}) {
        const Shot before = text_now();
        ASSERT_TRUE(click_at(kTextX + dx + kTextW / 2, kTextY + kTextH / 2));
        ASSERT_TRUE(wait_until(
            [&] {
                const Shot now = text_now();
                return differs(before, now) && !greyed(now);
            },
            10000))
            << "no new text after " << step;
    }
    const int plate_x = stage_x + 2 + 300, plate_y = 24 + 2;
    // The plate's white text, in the band of rows that its lettering uses.
    const Extent text = extent(x_->grab(plate_x, plate_y, 200, 64), plate_x, plate_y + 8, 200, 48,
                               [](Rgb p) { return p.r > 200 && p.g > 200 && p.b > 200; });
    ASSERT_GT(text.n, 100) << "no date on the plate";
    EXPECT_LT(text.right, 200 - 8) << "the date runs to the stage's right edge";
}

// The desktop clipboard as another program sees it, through xclip.
class Clipboard {
public:
    Clipboard(const Xvfb& x, fs::path dir) : x_(x), dir_(std::move(dir)) {}
    static bool available() { return !find_program("xclip").empty(); }
    std::string read() const {
        const fs::path out = dir_ / "clip.out";
        std::error_code ec;
        fs::remove(out, ec);
        Child c({{find_program("xclip"), "-o", "-selection", "clipboard"}, {"DISPLAY=" + x_.display()}, {}, out});
        if (!c.wait_exit(5000)) return "<xclip hung>";
        std::ifstream in(out, std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }
    // Another program owns the clipboard with `text` until it is taken over.
    void offer(const std::string& text) {
        const fs::path in = dir_ / "clip.in";
        std::ofstream(in, std::ios::binary) << text;
        owner_.start({{find_program("xclip"), "-quiet", "-i", "-selection", "clipboard", in.string()},
                      {"DISPLAY=" + x_.display()},
                      {},
                      {}});
    }

private:
    const Xvfb& x_;
    fs::path dir_;
    Child owner_;
};

TEST_P(Screens, TheContactBoxCopiesTheAddressToTheDesktopClipboardAndPastesFromIt) {
    if (!Clipboard::available()) GTEST_SKIP() << "xclip is not installed";
    launch();
    ASSERT_TRUE(wait_until([&] { return main_window() && !startup_window(); }, 30000))
        << "the main window did not take over";
    Clipboard clip(*x_, dir_);
    // The contact picture at (8, 8) of the side menu, its box at (0, 64) in it.
    const int menu_x = screen_w_ / 2 - 302 + 534, menu_y = 24;
    const int kBoxLeft = menu_x + 8, kBoxTop = menu_y + 8 + 64, kBoxW = 105, kBoxH = 18;
    ASSERT_TRUE(wait_until(
        [&] {
            return count_pixels(x_->grab(menu_x + 8, menu_y + 8, 105, 89), menu_x + 8, menu_y + 8, 105, 89,
                                [](Rgb p) { return p.g > p.r + 30; }) > 105 * 89 / 3;
        },
        5000))
        << "no green contact picture";
    auto box_pixels = [&](const std::function<bool(Rgb)>& pred) {
        return count_pixels(x_->grab(kBoxLeft, kBoxTop, kBoxW, kBoxH), kBoxLeft + 2, kBoxTop + 2, kBoxW - 4, kBoxH - 4,
                            pred);
    };
    auto white = [](Rgb p) { return p.r > 240 && p.g > 240 && p.b > 240; };
    auto selected = [](Rgb p) { return p.r < 30 && p.g < 30 && p.b > 100 && p.b < 160; };

    ASSERT_TRUE(click_at(menu_x + 60, menu_y + 40));
    ASSERT_TRUE(wait_until([&] { return box_pixels(white) > 101 * 14 / 2; }, 5000)) << "the contact box did not open";
    EXPECT_GT(box_pixels([](Rgb p) { return p.r < 100 && p.g < 100 && p.b < 100; }), 30) << "no address in the box";

    // A double click selects all of it, Ctrl+C copies it.
    ASSERT_TRUE(x_->xdotool({"mousemove", std::to_string(kBoxLeft + 50), std::to_string(kBoxTop + 9), "click",
                             "--repeat", "2", "--delay", "60", "1"}));
    ASSERT_TRUE(wait_until([&] { return box_pixels(selected) > 200; }, 5000)) << "a double click should select the text";
    ASSERT_TRUE(x_->xdotool({"key", "ctrl+c"}));
    std::string got;
    EXPECT_TRUE(wait_until([&] { return (got = clip.read()) == "story@example.org"; }, 5000))
        << "the clipboard holds \"" << got << "\"";

    // What another program puts on the clipboard pastes over the selection;
    // a typed letter goes after it, and Ctrl+A, Ctrl+C give both back.
    clip.offer("new@example.net");
    ASSERT_TRUE(wait_until([&] { return clip.read() == "new@example.net"; }, 5000)) << "xclip did not take the clipboard";
    ASSERT_TRUE(x_->xdotool({"key", "ctrl+a", "ctrl+v", "End", "x", "ctrl+a", "ctrl+c"}));
    EXPECT_TRUE(wait_until([&] { return (got = clip.read()) == "new@example.netx"; }, 5000))
        << "the clipboard holds \"" << got << "\"";
    ASSERT_TRUE(x_->xdotool({"key", "ctrl+a", "ctrl+x"}));
    EXPECT_TRUE(wait_until([&] { return box_pixels(white) > 101 * 14 * 9 / 10; }, 5000)) << "Ctrl+X should empty the box";
    EXPECT_TRUE(player_.running());
}

INSTANTIATE_TEST_SUITE_P(Sizes, Screens,
                         ::testing::Values(ScreenSize{1024, 768}, ScreenSize{1366, 768}, ScreenSize{1920, 1080},
                                           ScreenSize{2560, 1440}),
                         [](const auto& info) {
                             return std::to_string(info.param.w) + "x" + std::to_string(info.param.h);
                         });

// Without a display to open windows on, the program says so in one line on
// stderr and ends at once with a failure, instead of running on unseen.
TEST(NoDisplay, OneLineOnStderrAndAFailureStatus) {
    const fs::path exe = locate_player();
    ASSERT_FALSE(exe.empty()) << "no storyplayer next to the test binary (build the storyplayer target)";
    std::string tmpl = (fs::temp_directory_path() / "story-nodisplay-XXXXXX").string();
    ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
    const fs::path dir = tmpl;
    struct Case {
        const char* what;
        std::vector<std::string> env;
        const char* names;  // what the line must name
    };
    // A runtime folder without a Wayland socket: no Wayland session there.
    const std::string no_session = "XDG_RUNTIME_DIR=" + dir.string();
    const Case cases[] = {
        {"DISPLAY unset", {"DISPLAY", "WAYLAND_DISPLAY", no_session}, "DISPLAY is not set"},
        {"DISPLAY at no server", {"DISPLAY=:99999", "WAYLAND_DISPLAY", no_session}, "DISPLAY=:99999"},
        {"no Wayland session either", {"DISPLAY", "WAYLAND_DISPLAY", "XDG_RUNTIME_DIR"}, "XDG_RUNTIME_DIR is not set"},
        // A driver the user names is the one tried, and the one named.
        {"a driver asked for", {"DISPLAY=:99999", "SDL_VIDEODRIVER=nosuchdriver"}, "nosuchdriver"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const fs::path log = dir / "stderr.txt";
        fs::remove(log);
        std::vector<std::string> env = c.env;
        env.push_back("SDL_AUDIODRIVER=dummy");
        Child p({{exe.string()}, env, dir, log});
        ASSERT_TRUE(p.wait_exit(10000)) << "the program is still running without a display";
        const int status = *p.status();
        ASSERT_TRUE(WIFEXITED(status)) << "killed by signal " << (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
        EXPECT_NE(WEXITSTATUS(status), 0);
        std::ifstream in(log);
        const std::string out((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        EXPECT_EQ(out.rfind("cannot open a window: ", 0), 0u) << out;
        EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), 1) << out;
        EXPECT_TRUE(!out.empty() && out.back() == '\n') << out;
        EXPECT_NE(out.find(c.names), std::string::npos) << out;
    }
    std::error_code ec;
    fs::remove_all(dir, ec);
}

}  // namespace
