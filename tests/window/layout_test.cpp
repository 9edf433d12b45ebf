#include <gtest/gtest.h>

#include "support/fixture.h"

using testing_support::Game;

namespace {

// Left and top edge in pixels; double because centring on an odd width gives halves.
struct Place {
    double x, y;
};

// One screen size and the top left corners expected on it.
struct LayoutCase {
    int screen_w, screen_h;
    Place stage, message, menu;
};

class LargeLayout : public ::testing::TestWithParam<LayoutCase> {};

TEST_P(LargeLayout, LoadStepPlacesStageMessageWindowAndMenu) {
    const LayoutCase& c = GetParam();
    Game g({{"line"}}, 1, {c.screen_w, c.screen_h, 15, 15});
    // Game catches runtime errors raised while loading and stores them, so a failed load shows
    // only here; the positions below would mean nothing after one.
    ASSERT_FALSE(g.failed());
    auto& m = *g.main;
    EXPECT_DOUBLE_EQ(m.Picture1.left(), c.stage.x);
    EXPECT_DOUBLE_EQ(m.Picture1.top(), c.stage.y);
    EXPECT_DOUBLE_EQ(m.Picture2.left(), c.message.x);
    EXPECT_DOUBLE_EQ(m.Picture2.top(), c.message.y);
    EXPECT_DOUBLE_EQ(m.Picture3.left(), c.menu.x);
    EXPECT_DOUBLE_EQ(m.Picture3.top(), c.menu.y);
    // The choice box waits, hidden, at the side menu's corner.
    EXPECT_FALSE(m.Picselect.visible());
    EXPECT_DOUBLE_EQ(m.Picselect.left(), c.menu.x);
    EXPECT_DOUBLE_EQ(m.Picselect.top(), c.menu.y);
    // The character surfaces are parked at the screen's bottom edge.
    EXPECT_DOUBLE_EQ(m.Picchar.top(), c.screen_h);
    EXPECT_DOUBLE_EQ(m.Piccharm.top(), c.screen_h);
    // The window covers the screen.
    EXPECT_TRUE(m.maximized());
    EXPECT_DOUBLE_EQ(m.width(), c.screen_w);
    EXPECT_DOUBLE_EQ(m.height(), c.screen_h);
}

// The left edges follow (screen width - 604) / 2, with the menu 534 further right: 800 gives 98
// and 632. The tops are 24 and 398 in each row, whatever the screen height.
INSTANTIATE_TEST_SUITE_P(Screens, LargeLayout,
                         ::testing::Values(LayoutCase{800, 600, {98, 24}, {98, 398}, {632, 24}},
                                           LayoutCase{1024, 768, {210, 24}, {210, 398}, {744, 24}},
                                           LayoutCase{640, 480, {18, 24}, {18, 398}, {552, 24}},
                                           // An odd width gives a half pixel that the others follow.
                                           LayoutCase{1279, 1024, {337.5, 24}, {337.5, 398}, {871.5, 24}},
                                           // Too narrow: a negative edge, used as computed.
                                           LayoutCase{600, 480, {-2, 24}, {-2, 398}, {532, 24}}));

TEST(Layouts, SmallThenLargeGivesTheLoadStepsPlacesAgain) {
    Game g({{"line"}});
    auto& m = *g.main;
    m.layout_small();
    EXPECT_DOUBLE_EQ(m.Picture1.left(), 2);
    EXPECT_DOUBLE_EQ(m.Picture1.top(), 2);
    EXPECT_DOUBLE_EQ(m.Picture2.left(), 2);
    // The small layout packs the parts closely: the stage is 504 by 354 with its border, so from
    // corner 2, 2 it ends at 506 and 356, where the menu and the message window begin.
    EXPECT_DOUBLE_EQ(m.Picture2.top(), 356);
    EXPECT_DOUBLE_EQ(m.Picture3.left(), 506);
    EXPECT_DOUBLE_EQ(m.Picture3.top(), 2);
    // Twice in a row changes nothing.
    m.layout_small();
    EXPECT_DOUBLE_EQ(m.Picture3.left(), 506);
    m.layout_large();
    EXPECT_DOUBLE_EQ(m.Picture1.left(), 98);
    EXPECT_DOUBLE_EQ(m.Picture1.top(), 24);
    EXPECT_DOUBLE_EQ(m.Picture2.top(), 398);
    EXPECT_DOUBLE_EQ(m.Picture3.left(), 632);
    EXPECT_DOUBLE_EQ(m.Picture3.top(), 24);
}

TEST(MainWindow, StartsWithTheNoticeScreenAndThePrompt) {
    Game g({{"line"}});
    auto& m = *g.main;
    EXPECT_EQ(m.Label1.caption(), "please  click  here!! or hit space key!!");
    EXPECT_TRUE(m.Label1.enabled());
    EXPECT_EQ(m.Label1.font().size_pt, 12);
    EXPECT_EQ(m.koukando, 0);
    EXPECT_EQ(m.filen, 0);
    EXPECT_EQ(m.midloop, 1);
    EXPECT_EQ(m.menuhover, 255);
    EXPECT_EQ(m.selectmode, 0);
    for (int i = 0; i < 10; ++i) EXPECT_EQ(m.furagu[size_t(i)], 0);
    // The stage's drawing area is 500 x 350 inside a 2-pixel border.
    EXPECT_EQ(m.Picture1.image().w, 500);
    EXPECT_EQ(m.Picture1.image().h, 350);
    // 500 + 2 * 2 = 504, and below 350 + 2 * 2 = 354: the control's size counts the border, the
    // image's does not.
    EXPECT_DOUBLE_EQ(m.Picture1.width(), 504);
    EXPECT_DOUBLE_EQ(m.Picture1.height(), 354);
}

TEST(MainWindow, ChoiceBoxGrowthStepFollowsTheFastDrawingFlag) {
    // The second argument goes into module.fastpc before the form is created, so the window
    // already sees it while loading.
    Game fast({{"line"}}, 1);
    EXPECT_EQ(fast.main->selectstep, 3);
    Game slow({{"line"}}, 0);
    EXPECT_EQ(slow.main->selectstep, 6);
}

TEST(MainWindow, StackingPutsTheDialogAboveTheChoiceBoxAboveTheMenu) {
    Game g({{"line"}});
    auto& m = *g.main;
    m.Picdialog.show();
    m.Picselect.move(600, 30, 300, 50);
    m.Picselect.show();
    // A point where the dialog, the choice box and the side menu overlap.
    m.Picdialog.move(640, 40);
    // The point lies 10 right of and 5 below the dialog's corner, and inside the choice box, which
    // spans 600 to 900 across and 30 to 80 down.
    rt::Control* hit = m.hit_test(650, 45);
    ASSERT_NE(hit, nullptr);
    EXPECT_EQ(hit, &m.Picdialog);
    m.Picdialog.hide();
    hit = m.hit_test(650, 45);
    ASSERT_NE(hit, nullptr);
    // A control inside the choice box may be the one hit, so its container counts as well; the
    // menu underneath would fail.
    EXPECT_TRUE(hit == &m.Picselect || hit->container() == &m.Picselect);
}

TEST(MainWindow, ClosingTheWindowEndsTheProgramAfterTheUnloadStep) {
    Game g({{"line"}});
    g.backend.close_window(*g.main);
    g.app.run_for(0);
    // The close is handled in the app's own loop, not through Game::run, so the end is read from
    // the app and not from g.ended.
    EXPECT_TRUE(g.app.ended());
    EXPECT_EQ(g.app.exit_code(), 0);
}

// On wide screens the work surfaces parked beyond an edge (the reveal's
// incoming background at x 1210, the black strip above the top) would lie
// over the side menu: they are never composed and never take the pointer.
class WideScreen : public ::testing::TestWithParam<rt::ScreenInfo> {};

TEST_P(WideScreen, NothingRightOfTheSideMenuAndEveryItemTakesThePointerEverywhere) {
    // The side menu as composed where nothing can reach it.
    Game ref({{"line"}}, 1, {1024, 768, 15, 15});
    ref.main->compose({0, 0, 1024, 768});
    const rt::Rect ref_menu = ref.main->Picture3.abs_rect();

    Game g({{"line"}}, 1, GetParam());
    ASSERT_FALSE(g.failed());
    auto& m = *g.main;
    // After an interlaced reveal the parked surface holds the new background.
    m.backn = 1;
    ASSERT_TRUE(g.run([&] { m.dispbchange(); }));
    for (bool small : {false, true}) {
        SCOPED_TRACE(small ? "small-screen layout" : "large-screen layout");
        if (small) m.layout_small();
        m.compose({0, 0, GetParam().width, GetParam().height});
        const rt::Image& fb = m.framebuffer();
        const rt::Rect menu = m.Picture3.abs_rect();
        long drawn = 0;
        for (int y = 0; y < fb.h; ++y)
            for (int x = menu.x + menu.w; x < fb.w; ++x) drawn += fb.at(x, y) != 0;
        EXPECT_EQ(drawn, 0) << "pixels drawn right of the side menu";
        for (int y = 0; y < menu.h; ++y)
            for (int x = 0; x < menu.w; ++x)
                ASSERT_EQ(fb.at(menu.x + x, menu.y + y), ref.main->framebuffer().at(ref_menu.x + x, ref_menu.y + y))
                    << "side menu differs at " << x << "," << y;
        for (rt::Label* item : m.Label2) {
            const rt::Rect r = item->abs_rect();
            for (int y = r.y; y < r.y + r.h; ++y)
                for (int x = r.x; x < r.x + r.w; ++x)
                    ASSERT_EQ(m.hit_test(x, y), item) << item->caption() << " at " << x << "," << y;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Screens, WideScreen,
                         ::testing::Values(rt::ScreenInfo{1024, 768, 15, 15}, rt::ScreenInfo{1366, 768, 15, 15},
                                           rt::ScreenInfo{1920, 1080, 15, 15}, rt::ScreenInfo{2560, 1440, 15, 15}),
                         [](const auto& info) {
                             return std::to_string(info.param.width) + "x" + std::to_string(info.param.height);
                         });

}  // namespace
