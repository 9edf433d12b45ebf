// The black wipe and the battle blackout in a real window: the SDL back end
// on an X server (our own Xvfb when no display is set), with the screen read
// back from the X root window at known refreshes.
#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "backend/sdl/sdl_backend.h"
#include "support/fixture.h"
#include "xwindow/main_window_x.h"

namespace {

using testing_support::back_color;

// The SDL back end, with a look at the screen after each present.
class WatchedSdl : public rt::SdlBackend {
public:
    void present(rt::Form& f, const rt::Rect& r, rt::Control* refreshed) override {
        rt::SdlBackend::present(f, r, refreshed);
        if (refreshed && after_present) after_present(refreshed);
    }
    std::function<void(rt::Control*)> after_present;
};

std::string first_difference(const rt::Image& a, const rt::Image& b) {
    if (a.w != b.w || a.h != b.h) return "sizes differ";
    for (int y = 0; y < a.h; ++y)
        for (int x = 0; x < a.w; ++x)
            if (a.at(x, y) != b.at(x, y)) {
                char buf[96];
                std::snprintf(buf, sizeof buf, "(%d,%d): screen %06X, stage %06X", x, y, a.at(x, y), b.at(x, y));
                return buf;
            }
    return "";
}

bool row_is(const rt::Image& img, int y, uint32_t c) {
    for (int x = 0; x < img.w; ++x)
        if (img.at(x, y) != c) return false;
    return true;
}

class RealWindow : public xtest::MainWindowOnScreen<WatchedSdl> {
protected:
    void SetUp() override { open({"one", "two", "three"}); }
    void TearDown() override {
        if (backend_) backend_->after_present = nullptr;
        xtest::MainWindowOnScreen<WatchedSdl>::TearDown();
    }

    // Grabs the screen at the given stage refreshes (1-based).
    void grab_at(std::vector<int> at) {
        at_ = std::move(at);
        backend_->after_present = [this](rt::Control* c) {
            if (c != &main_->Picture1) return;
            ++count_;
            for (int n : at_)
                if (n == count_) {
                    shots_.push_back(screen_stage());
                    stages_.push_back(main_->Picture1.image());
                }
        };
    }

    std::vector<int> at_;
    int count_ = 0;
    std::vector<rt::Image> shots_, stages_;
};

TEST_F(RealWindow, BlackWipeOnScreen) {
    ASSERT_EQ(first_difference(screen_stage(), main_->Picture1.image()), "");
    ASSERT_TRUE(row_is(screen_stage(), 0, back_color(1)));
    grab_at({10, 18, 26, 27});
    main_->Label1.set_enabled(false);
    main_->backn = 4;
    main_->Timer1.set_enabled(true);
    // 26 ticks of 50 ms on the real clock; a loaded machine may take longer.
    for (int i = 0; i < 100 && main_->Timer1.enabled() && !app_->ended(); ++i) app_->run_for(100);
    ASSERT_FALSE(app_->ended());
    EXPECT_FALSE(main_->Timer1.enabled());
    ASSERT_EQ(shots_.size(), 4u);
    for (size_t i = 0; i < shots_.size(); ++i) EXPECT_EQ(first_difference(shots_[i], stages_[i]), "") << at_[i];
    // Tick 10: strips down to row 200; the old picture below.
    for (int y : {0, 100, 200}) EXPECT_TRUE(row_is(shots_[0], y, 0)) << y;
    for (int y : {201, 300, 349}) EXPECT_TRUE(row_is(shots_[0], y, back_color(1))) << y;
    // Tick 18 and tick 26's strip: all black.
    for (int y = 0; y < 350; ++y) ASSERT_TRUE(row_is(shots_[1], y, 0)) << y;
    for (int y = 0; y < 350; ++y) ASSERT_TRUE(row_is(shots_[2], y, 0)) << y;
    // Then the new background.
    for (int y = 0; y < 350; ++y) ASSERT_TRUE(row_is(shots_[3], y, back_color(4))) << y;
    EXPECT_TRUE(main_->Label1.enabled());
    EXPECT_EQ(main_->Label1.caption(), "one");
}

TEST_F(RealWindow, BattleBlackoutOnScreen) {
    grab_at({175, 246});
    main_->startbattle();
    EXPECT_EQ(count_, 246);
    ASSERT_EQ(shots_.size(), 2u);
    for (size_t i = 0; i < shots_.size(); ++i) EXPECT_EQ(first_difference(shots_[i], stages_[i]), "") << at_[i];
    const uint32_t old = back_color(1);
    // After the row phase: even rows black, odd rows as they were.
    for (int y = 0; y < 350; ++y) ASSERT_TRUE(row_is(shots_[0], y, y % 2 ? old : 0u)) << y;
    // After the band: rows 177..318 solid, row 319 kept.
    for (int y = 0; y < 350; ++y) {
        const bool black = y % 2 == 0 || (y >= 177 && y <= 318);
        ASSERT_TRUE(row_is(shots_[1], y, black ? 0u : old)) << y;
    }
}

}  // namespace
