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
#include "xwindow/main_window_x.h"

namespace {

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

class RealChoice : public xtest::MainWindowOnScreen<> {
protected:
    void SetUp() override {
        if (xtest::find_program("xdotool").empty()) GTEST_SKIP() << "xdotool is not installed";
        open({"＿＿＿せんたくＳ", "　ひだり", "　みぎ", "", "　ひだり", "first branch", "＿＿＿せんたく１おわり", "　みぎ",
              "second branch", "＿＿＿せんたくおわり", "after"});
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
