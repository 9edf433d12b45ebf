// A choice in a real window: it opens over the lower right of the stage,
// the pointer over an option turns it red, and a click takes it.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <thread>

#include "backend/sdl/sdl_backend.h"
#include "support/fixture.h"
#include "xwindow/xvfb.h"

namespace {

[[maybe_unused]] const bool kWatched = [] {
    std::thread([] {
        std::this_thread::sleep_for(std::chrono::seconds(120));
        std::fprintf(stderr, "real-window choice test took longer than 120 s: stopped\n");
        _exit(3);
    }).detach();
    return true;
}();

bool xdotool(const std::vector<std::string>& args) {
    std::vector<std::string> a{"xdotool"};
    a.insert(a.end(), args.begin(), args.end());
    return xtest::run_program(a, 5000) == 0;
}

// Counts pixels of the highlight colour in a screen area.
int red_pixels(const rt::Image& img) {
    int n = 0;
    for (uint32_t p : img.px) {
        int r = int(p >> 16 & 0xFF), g = int(p >> 8 & 0xFF), b = int(p & 0xFF);
        n += r > 150 && g < 80 && b < 80;
    }
    return n;
}

class RealChoice : public ::testing::Test {
protected:
    void SetUp() override {
        auto& x = xtest::XServer::instance();
        if (!x.ok()) GTEST_SKIP() << x.why_not();
        if (xtest::find_program("xdotool").empty()) GTEST_SKIP() << "xdotool is not installed";
        screen_ = std::make_unique<xtest::ScreenReader>();
        ASSERT_NE(screen_->display(), nullptr);
        testing_support::make_kiv(scratch_.path() / "kiv");
        for (int slot = 0; slot < 13; ++slot)
            testing_support::write_chapter(
                scratch_.path() / "scenario", slot,
                slot == 0 ? std::vector<std::string>{"＿＿＿せんたくＳ", "　ひだり", "　みぎ", "", "　ひだり",
                                                     "first branch", "＿＿＿せんたく１おわり", "　みぎ",
                                                     "second branch", "＿＿＿せんたくおわり", "after"}
                          : std::vector<std::string>{});
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        backend_ = std::make_unique<rt::SdlBackend>();
        app_ = std::make_unique<rt::App>(*backend_);
        module_.fastpc = 1;
        main_ = &app_->create_form<player::Frmmain>(module_);
        main_->load();
        main_->show();
        main_->backn = 1;
        main_->show_background();
        pump_until([] { return false; }, 300);
        ASSERT_FALSE(app_->ended());
    }
    void TearDown() override {
        app_.reset();
        backend_.reset();
        screen_.reset();
    }

    // Runs the program's loop until the condition holds or time is up.
    bool pump_until(const std::function<bool()>& done, int ms) {
        auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        while (std::chrono::steady_clock::now() < end) {
            app_->run_for(20);
            if (app_->ended()) return false;
            if (done()) return true;
        }
        return done();
    }
    // Screen place of a control's centre.
    std::pair<int, int> centre(const rt::Control& c) const {
        rt::Rect r = c.abs_rect();
        return {rt::pixel_round(main_->left()) + r.x + r.w / 2, rt::pixel_round(main_->top()) + r.y + r.h / 2};
    }
    void move_to(const rt::Control& c) {
        auto [x, y] = centre(c);
        ASSERT_TRUE(xdotool({"mousemove", std::to_string(x), std::to_string(y)}));
    }
    void click_on(const rt::Control& c) {
        move_to(c);
        ASSERT_TRUE(xdotool({"click", "1"}));
    }
    rt::Image grab(const rt::Control& c) const {
        rt::Rect r = c.abs_rect();
        return screen_->grab(rt::pixel_round(main_->left()) + r.x, rt::pixel_round(main_->top()) + r.y, r.w, r.h);
    }

    testing_support::ScratchDir scratch_;
    std::unique_ptr<xtest::ScreenReader> screen_;
    std::unique_ptr<rt::SdlBackend> backend_;
    std::unique_ptr<rt::App> app_;
    player::Module1 module_;
    player::Frmmain* main_ = nullptr;
};

TEST_F(RealChoice, OpensOverTheStageHighlightsUnderThePointerAndTakesAClick) {
    auto& m = *main_;
    click_on(m.Label1);
    ASSERT_TRUE(pump_until([&] { return m.selectmode == 1; }, 5000)) << "the choice did not open";
    // Over the lower right of the stage, at 7/10 and 9/10 of its far edges.
    EXPECT_FLOAT_EQ(float(m.Picselect.left()), (float(m.Picture1.left()) + 504.0f) / 10.0f * 7.0f);
    EXPECT_FLOAT_EQ(float(m.Picselect.top()), (24.0f + 354.0f) / 10.0f * 9.0f);
    EXPECT_DOUBLE_EQ(m.Picselect.width(), 300);
    EXPECT_DOUBLE_EQ(m.Picselect.height(), 50);
    pump_until([] { return false; }, 200);
    // The box's face is on the screen where the box is.
    rt::Image box = grab(m.Picselect);
    rt::Image face = m.Picselect.image();
    int same = 0;
    for (size_t i = 0; i < box.px.size() && i < face.px.size(); ++i) same += box.px[i] == face.px[i];
    EXPECT_GT(same, int(box.px.size()) / 2) << "the choice box is not on the screen";

    move_to(m.lblselect2);
    ASSERT_TRUE(pump_until([&] { return m.lblselect2.forecolor() == player::selcolor; }, 5000));
    pump_until([] { return false; }, 200);
    EXPECT_GT(red_pixels(grab(m.lblselect2)), 10) << "option 2 is not red on the screen";
    EXPECT_EQ(red_pixels(grab(m.lblselect1)), 0);

    ASSERT_TRUE(xdotool({"click", "1"}));
    ASSERT_TRUE(pump_until([&] { return m.selectmode == 0; }, 5000)) << "the click did not take the option";
    EXPECT_FALSE(m.Picselect.visible());
    EXPECT_EQ(m.Label1.caption(), "second branch");
    EXPECT_TRUE(m.Label1.enabled());
}

}  // namespace
