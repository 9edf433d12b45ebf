/*
 * Drives the main window through a headless back end and checks its side menu: hover highlighting,
 * the sound that goes with it, skin cycling, layout changes, the contact text and the quit dialog.
 * Each test gets its own Game, so the tests share no state. Input goes in as simulated mouse moves
 * and clicks, and results are read back from control properties and from the back end's logs of
 * wave and music calls. Those logs grow through a test, so the counts are totals and back() is the
 * latest entry.
 */
#include <gtest/gtest.h>

#include "support/fixture.h"

using testing_support::Game;

namespace {

constexpr rt::Color kNormal = 0x00400000;
constexpr rt::Color kHigh = 0x80000005;

struct SideMenu : ::testing::Test {
    Game g{{{"line one", "line two", "line three"}}};
    player::Frmmain& m = *g.main;

    // The zero-length run lets the form handle the move before the caller looks at colours or
    // sounds; without it the checks could see the old state.
    void hover(int i) {
        g.backend.mouse_move(*m.Label2[size_t(i)]);
        g.app.run_for(0);
    }
    // A point of the side menu's own background, away from its items.
    void hover_menu_background() {
        g.backend.mouse_move_at(m, m.Picture3.left() + 60, m.Picture3.top() + 260);
        g.app.run_for(0);
    }
    std::vector<rt::Color> colours() const {
        std::vector<rt::Color> c;
        for (auto* l : m.Label2) c.push_back(l->forecolor());
        return c;
    }
    int y_sounds() const {
        int n = 0;
        for (auto& c : g.backend.waves().calls) n += c.path == "kiv\\y.wav";
        return n;
    }
};

TEST_F(SideMenu, FirstHoverPlaysTheSoundToItsEndThenHighlights) {
    EXPECT_EQ(colours(), std::vector<rt::Color>(4, kNormal));
    rt::Color at_sound = 0;
    // The hook runs as the sound is played and samples the colour at that moment. at_sound starts
    // at 0, which is not kNormal, so the check also fails if the hook was not called.
    g.backend.waves().on_play = [&](const rt::HeadlessWave::Call& c) {
        EXPECT_EQ(c.flags, rt::SND_SYNC);
        at_sound = m.Label2[2]->forecolor();
    };
    hover(2);
    EXPECT_EQ(at_sound, kNormal);  // the highlight comes after the sound
    EXPECT_EQ(m.Label2[2]->forecolor(), kHigh);
    EXPECT_EQ(m.menuhover, 2);
    EXPECT_EQ(m.lasthover, 2);
    hover(2);  // moving within the item does nothing more
    EXPECT_EQ(y_sounds(), 1);
}

TEST_F(SideMenu, MovingStraightToAnotherItemClearsTheFirstBeforeTheSound) {
    hover(1);
    rt::Color first_at_sound = 0, second_at_sound = 0;
    // Set after the first hover, so it sees just the sound of the move from item 1 to item 0. Item
    // 1 must be back to normal by then, and item 0 not yet lit.
    g.backend.waves().on_play = [&](const rt::HeadlessWave::Call&) {
        first_at_sound = m.Label2[1]->forecolor();
        second_at_sound = m.Label2[0]->forecolor();
    };
    hover(0);
    EXPECT_EQ(first_at_sound, kNormal);
    EXPECT_EQ(second_at_sound, kNormal);
    EXPECT_EQ(m.Label2[0]->forecolor(), kHigh);
    EXPECT_EQ(m.Label2[1]->forecolor(), kNormal);
}

TEST_F(SideMenu, OnlyTheFourAreasClearTheHighlight) {
    hover(3);
    // The message window and a side-menu button keep it.
    g.backend.mouse_move(m.Label1);
    g.app.run_for(0);
    g.backend.mouse_move(*m.Command1[0]);
    g.app.run_for(0);
    EXPECT_EQ(m.Label2[3]->forecolor(), kHigh);
    // Back onto the same item: nothing, no sound.
    hover(3);
    EXPECT_EQ(y_sounds(), 1);
    // The side menu's background clears it, without a sound.
    hover_menu_background();
    EXPECT_EQ(colours(), std::vector<rt::Color>(4, kNormal));
    EXPECT_EQ(m.menuhover, 255);
    EXPECT_EQ(m.lasthover, 3);
    // lasthover is still 3 here, yet the sound must play again, so lasthover alone cannot be what
    // silences a repeat; menuhover is 255 while no item is lit.
    hover(3);
    EXPECT_EQ(y_sounds(), 2);
    // The stage and the contact picture clear it too.
    g.backend.mouse_move(m.Picture1);
    g.app.run_for(0);
    EXPECT_EQ(m.menuhover, 255);
    hover(3);
    g.backend.mouse_move(m.Picture4);
    g.app.run_for(0);
    EXPECT_EQ(m.menuhover, 255);
    // And the window's own background.
    hover(3);
    g.backend.mouse_move_at(m, 5, 590);
    g.app.run_for(0);
    EXPECT_EQ(m.menuhover, 255);
}

TEST_F(SideMenu, SkinsCycleAndTheFifthClickLoadsTheSecondSkinAgain) {
    // Distinct colours per skin file.
    const char* names[] = {"messmap", "messmap2", "messmap3", "messmap4"};
    uint32_t cols[] = {0x111111, 0x222222, 0x333333, 0x444444};
    for (int i = 0; i < 4; ++i)
        testing_support::write_bmp(g.scratch.path() / "kiv" / (std::string(names[i]) + ".bmp"), rt::Image(500, 130, cols[i]));
    // Counting starts from the first skin, so click 1 loads messmap2, click 4 comes back to
    // messmap and click 5 gives 0x222222 again. Each file is one solid colour, so a single pixel
    // tells which was loaded.
    uint32_t expected[] = {0x222222, 0x333333, 0x444444, 0x111111, 0x222222};
    for (int k = 0; k < 5; ++k) {
        g.click(*m.Label2[3]);
        EXPECT_EQ(m.Picture2.image().at(10, 10), expected[k]) << "click " << k + 1;
        EXPECT_EQ(m.Label1.forecolor(), kHigh);
    }
    int icons = 0;
    for (auto& c : g.backend.waves().calls) icons += c.path == "kiv\\icon.wav" && c.flags == rt::SND_ASYNC;
    EXPECT_EQ(icons, 5);
}

TEST_F(SideMenu, MissingSkinStopsTheProgramAfterTheClickSound) {
    // The first click asks for messmap2, so removing that file makes it fail at once. The icon
    // sound being last in the log shows that it was started before the load failed.
    std::filesystem::remove(g.scratch.path() / "kiv" / "messmap2.bmp");
    g.click(*m.Label2[3]);
    EXPECT_TRUE(g.app.ended());
    ASSERT_TRUE(g.app.error());
    EXPECT_EQ(g.app.error()->number, 53);
    ASSERT_FALSE(g.backend.waves().calls.empty());
    EXPECT_EQ(g.backend.waves().calls.back().path, "kiv\\icon.wav");
}

TEST_F(SideMenu, LayoutItemsMoveTheStage) {
    g.click(*m.Label2[1]);
    EXPECT_DOUBLE_EQ(m.Picture1.left(), 2);
    EXPECT_DOUBLE_EQ(m.Picture3.left(), 506);
    g.click(*m.Label2[2]);
    EXPECT_DOUBLE_EQ(m.Picture1.left(), 98);
    EXPECT_DOUBLE_EQ(m.Picture3.left(), 632);
}

TEST_F(SideMenu, ContactTextShowsOnOddClicksAndIsPutBackEachTime) {
    // Overwriting the text while it shows proves that it is set again: click 1 shows it, click 2
    // hides the changed text, click 3 must show kContactText.
    for (int k = 1; k <= 5; ++k) {
        g.click(m.Picture4);
        EXPECT_EQ(m.Text1.visible(), k % 2 == 1) << "click " << k;
        if (m.Text1.visible()) {
            EXPECT_EQ(m.Text1.text(), player::kContactText);
            m.Text1.set_text("typed over");
        }
    }
}

struct QuitDialog : SideMenu {};

TEST_F(QuitDialog, OpensLeftOfTheMenuOnTheMessageWindowsTopEdge) {
    g.click(*m.Label2[0]);
    EXPECT_TRUE(m.Picdialog.visible());
    EXPECT_DOUBLE_EQ(m.Picdialog.left(), 98 + 270);
    EXPECT_DOUBLE_EQ(m.Picdialog.top(), 268);
    EXPECT_TRUE(m.Command3[0]->font().bold);
    EXPECT_FALSE(m.Label1.enabled());
    // Small layout, next opening.
    g.click(*m.Command3[1]);
    g.click(*m.Label2[1]);
    g.click(*m.Label2[0]);
    // The place is worked out at each opening: with the stage at 98 it was 98 + 270 = 368, with
    // the stage at 2 it must be 242.
    EXPECT_DOUBLE_EQ(m.Picdialog.left(), 242);
    EXPECT_DOUBLE_EQ(m.Picdialog.top(), 226);
}

TEST_F(QuitDialog, NoRestoresTheStateSavedAtTheLatestOpening) {
    g.click(*m.Label2[0]);
    g.click(*m.Command3[1]);
    EXPECT_TRUE(m.Label1.enabled());
    EXPECT_FALSE(m.Picdialog.visible());
    EXPECT_DOUBLE_EQ(m.Picdialog.left(), 928);
    EXPECT_DOUBLE_EQ(m.Picdialog.top(), 376);
    ASSERT_FALSE(g.backend.waves().calls.empty());
    EXPECT_EQ(g.backend.waves().calls.back().path, "kiv\\y.wav");
    EXPECT_EQ(g.backend.waves().calls.back().flags, rt::SND_SYNC);
    // Twice "終了": the second click saved the disabled state.
    g.click(*m.Label2[0]);
    g.click(*m.Label2[0]);
    g.click(*m.Command3[1]);
    EXPECT_FALSE(m.Label1.enabled());
}

TEST_F(QuitDialog, YesClosesTheMusicPlaysTheSoundAndEnds) {
    g.click(*m.Label2[0]);
    g.click(*m.Command3[0]);
    EXPECT_TRUE(g.app.ended());
    EXPECT_EQ(g.app.exit_code(), 0);
    EXPECT_FALSE(g.app.error());
    ASSERT_FALSE(g.backend.music().log.empty());
    EXPECT_EQ(g.backend.music().log.back(), "close");
    ASSERT_FALSE(g.backend.waves().calls.empty());
    EXPECT_EQ(g.backend.waves().calls.back().path, "kiv\\y.wav");
    EXPECT_EQ(g.backend.waves().calls.back().flags, rt::SND_SYNC);
}

TEST_F(QuitDialog, TheMenuStaysUsableWhileTheDialogIsOpen) {
    g.click(*m.Label2[0]);
    g.click(*m.Label2[1]);  // layout change: the dialog stays where it is
    // 368 belongs to the layout in which the dialog was opened; opening it anew in this one would
    // give 242.
    EXPECT_DOUBLE_EQ(m.Picdialog.left(), 368);
    EXPECT_TRUE(m.Picdialog.visible());
    // Space does nothing while the message text is disabled.
    std::string before = g.message();
    g.space();
    EXPECT_EQ(g.message(), before);
}

}  // namespace
