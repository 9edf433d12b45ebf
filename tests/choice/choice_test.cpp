// The choice box: where it opens, how the options are taken by mouse and
// keys, the highlight that the option colours carry from one choice to the
// next, and how the script reads on into each option's branch.
#include <gtest/gtest.h>

#include "support/fixture.h"

using testing_support::Game;

namespace {

constexpr int kSpace = 32, kUp = 38, kDown = 40, kEnter = 13, kLeft = 37;
constexpr rt::Color kBlack = 0;

// Two choice blocks with the same option texts. Option 1's branch raises
// the affection by 10, option 2's by 3, so a run tells which lines ran.
const std::vector<std::string> kChapter0 = {
    "はじめのことば",         // 0
    "＿＿＿せんたくＳ",       // 1
    "　みぎへいく",           // 2
    "　ひだりへいく",         // 3
    "",                       // 4  blank filler
    "　みぎへいく",           // 5  option 1's copy
    "＿＿＿こうかん１０",     // 6
    "みぎのみち１",           // 7
    "　ひだりへいく ",        // 8  not option 2's text: a trailing blank
    "＿＿＿せんたく１おわり", // 9
    "　ひだりへいく",         // 10 option 2's copy
    "＿＿＿こうかん０３",     // 11
    "ひだりのみち",           // 12
    "＿＿＿せんたくおわり",   // 13
    "あとのはなし",           // 14
    "＿＿＿せんたくＳ",       // 15
    "　みぎへいく",           // 16
    "　ひだりへいく",         // 17
    "",                       // 18
    "　みぎへいく",           // 19
    "みぎ２",                 // 20
    "＿＿＿せんたく１おわり", // 21
    "　ひだりへいく",         // 22
    "ひだり２",               // 23
    "＿＿＿せんたくおわり",   // 24
    "おわり",                 // 25
};

struct ChoiceGame : Game {
    explicit ChoiceGame(uint8_t fastpc = 1, rt::ScreenInfo screen = {800, 600, 15, 15})
        : Game({kChapter0}, fastpc, screen) {}

    // Clicks the message text up to the first choice.
    void open_first_choice() {
        click(main->Label1);  // "はじめのことば"
        click(main->Label1);  // the choice command
        ASSERT_FALSE(failed()) << error_text();
        ASSERT_EQ(main->selectmode, 1);
    }
    // From option 1's first line on to the second choice.
    void from_option1_to_second_choice() {
        click(main->Label1);  // "　ひだりへいく "
        click(main->Label1);  // the skip, then "あとのはなし"
        ASSERT_EQ(message(), "あとのはなし");
        click(main->Label1);  // the second choice
        ASSERT_EQ(main->selectmode, 1);
    }
    std::string error_text() const {
        if (error) return error->message();
        if (app.error()) return app.error()->message();
        return {};
    }
    bool box_open() const { return main->selectmode == 1 && main->Picselect.visible(); }
    rt::Color colour1() const { return main->lblselect1.forecolor(); }
    rt::Color colour2() const { return main->lblselect2.forecolor(); }
};

TEST(ChoiceBox, OpensOverTheStageAtItsFullSizeInBothLayoutsAndStepSizes) {
    struct Case {
        const char* name;
        uint8_t fastpc;
        bool small;
        float top, left;
    };
    // 340.2, 421.4, 320.4 and 354.2 as single precision gives them when the
    // sum is divided by 10 before it is multiplied: 340.2 and 354.2 come out
    // one step below the nearest single.
    constexpr float k340_2 = 0x1.543332p+8f, k421_4 = 0x1.a56666p+8f;
    constexpr float k320_4 = 0x1.406666p+8f, k354_2 = 0x1.623332p+8f;
    const Case cases[] = {
        {"large layout, fine growth", 1, false, k340_2, k421_4},
        {"large layout, coarse growth", 0, false, k340_2, k421_4},
        {"small layout, fine growth", 1, true, k320_4, k354_2},
        {"small layout, coarse growth", 0, true, k320_4, k354_2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ChoiceGame g(c.fastpc);
        if (c.small) g.run([&] { g.main->layout_small(); });
        g.open_first_choice();
        auto& box = g.main->Picselect;
        EXPECT_EQ(box.top(), double(c.top));
        EXPECT_EQ(box.left(), double(c.left));
        EXPECT_NEAR(box.top(), c.small ? 320.4 : 340.2, 1e-4);
        EXPECT_NEAR(box.left(), c.small ? 354.2 : 421.4, 1e-4);
        EXPECT_EQ(box.width(), 300);
        EXPECT_EQ(box.height(), 50);
        EXPECT_TRUE(box.visible());
        for (rt::Label* l : {&g.main->lblselect1, &g.main->lblselect2}) {
            EXPECT_EQ(l->left(), 0);
            EXPECT_EQ(l->width(), 300);
            EXPECT_EQ(l->height(), 25);
            EXPECT_EQ(l->font().size_pt, 17);
            EXPECT_FALSE(l->font().bold);
        }
        EXPECT_EQ(g.main->lblselect1.top(), 0);
        EXPECT_EQ(g.main->lblselect2.top(), 25);
        EXPECT_EQ(g.main->lblselect1.caption(), "　みぎへいく");
        EXPECT_EQ(g.main->lblselect2.caption(), "　ひだりへいく");
        EXPECT_FALSE(g.main->Label1.enabled());
        // Growing is not drawn pass by pass.
        EXPECT_EQ(g.backend.refresh_count(&box), 0);
    }
}

TEST(ChoiceBox, KeysTakeTheHighlightedOption) {
    struct Case {
        const char* name;
        std::vector<int> keys;
        int taken;  // 0: none yet
    };
    const Case cases[] = {
        {"Space before any highlight does nothing", {kSpace}, 0},
        {"other keys do nothing", {kEnter, kLeft, kSpace}, 0},
        {"Up then Space takes option 1", {kUp, kSpace}, 1},
        {"Down then Space takes option 2", {kDown, kSpace}, 2},
        {"Up, Down, Space takes option 2", {kUp, kDown, kSpace}, 2},
        {"Down, Up, Space takes option 1", {kDown, kUp, kSpace}, 1},
        {"Up alone only highlights", {kUp}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ChoiceGame g;
        g.open_first_choice();
        for (int k : c.keys) g.key(k);
        ASSERT_FALSE(g.failed()) << g.error_text();
        switch (c.taken) {
            case 0:
                EXPECT_TRUE(g.box_open());
                EXPECT_EQ(g.message(), "はじめのことば");
                EXPECT_EQ(g.main->Form1.cursor(0), 3);
                break;
            case 1:
                EXPECT_FALSE(g.box_open());
                EXPECT_EQ(g.message(), "みぎのみち１");
                EXPECT_EQ(g.main->koukando, 10);
                break;
            case 2:
                EXPECT_FALSE(g.box_open());
                EXPECT_EQ(g.message(), "ひだりのみち");
                EXPECT_EQ(g.main->koukando, 3);
                break;
        }
    }
}

TEST(ChoiceBox, HighlightColoursFollowMouseAndKeys) {
    ChoiceGame g;
    g.open_first_choice();
    // Before the first highlight of the run both show the design colour.
    EXPECT_EQ(g.colour1(), rt::SYS_WINDOW_TEXT);
    EXPECT_EQ(g.colour2(), rt::SYS_WINDOW_TEXT);

    g.backend.mouse_move(g.main->lblselect2);
    g.advance(0);
    EXPECT_EQ(g.colour1(), kBlack);
    EXPECT_EQ(g.colour2(), player::selcolor);
    g.backend.mouse_move(g.main->lblselect1);
    g.advance(0);
    EXPECT_EQ(g.colour1(), player::selcolor);
    EXPECT_EQ(g.colour2(), kBlack);
    g.key(kDown);
    EXPECT_EQ(g.colour1(), kBlack);
    EXPECT_EQ(g.colour2(), player::selcolor);
    g.key(kUp);
    EXPECT_EQ(g.colour1(), player::selcolor);
    EXPECT_EQ(g.colour2(), kBlack);
    EXPECT_TRUE(g.box_open());
    // Hovering plays nothing.
    EXPECT_TRUE(g.backend.waves().calls.empty());
}

TEST(ChoiceBox, MouseHighlightThenSpaceTakesThatOption) {
    ChoiceGame g;
    g.open_first_choice();
    g.backend.mouse_move(g.main->lblselect2);
    g.advance(0);
    g.space();
    EXPECT_EQ(g.message(), "ひだりのみち");
}

TEST(ChoiceBox, OnlyTheExactHighlightColourCounts) {
    ChoiceGame g;
    g.open_first_choice();
    g.main->lblselect1.set_forecolor(rt::rgb(200, 20, 21));  // looks red, is not the highlight
    g.main->lblselect2.set_forecolor(rt::rgb(255, 0, 0));
    g.space();
    EXPECT_TRUE(g.box_open());
    // With both in the highlight colour, option 1 is tested first.
    g.main->lblselect1.set_forecolor(player::selcolor);
    g.main->lblselect2.set_forecolor(player::selcolor);
    g.space();
    EXPECT_EQ(g.message(), "みぎのみち１");
}

TEST(ChoiceBox, ShiftIsIgnored) {
    ChoiceGame g;
    g.open_first_choice();
    g.run([&] { g.main->Form_KeyUp(kUp, 1); });
    g.run([&] { g.main->Form_KeyUp(kSpace, 2); });
    EXPECT_EQ(g.message(), "みぎのみち１");
}

TEST(ChoiceBox, TakingOptionOneClosesTheBoxAndPlaysItsBranch) {
    ChoiceGame g;
    g.open_first_choice();
    const double left = g.main->Picselect.left();
    g.click(g.main->lblselect1);
    ASSERT_FALSE(g.failed());

    auto& box = g.main->Picselect;
    EXPECT_FALSE(box.visible());
    EXPECT_EQ(box.width(), 0);
    EXPECT_EQ(box.height(), 0);
    EXPECT_EQ(box.top(), g.main->Picture3.top());
    EXPECT_EQ(box.left(), left);
    EXPECT_EQ(g.main->selectmode, 0);
    EXPECT_TRUE(g.main->Label1.enabled());
    ASSERT_EQ(g.backend.waves().calls.size(), 1u);
    EXPECT_EQ(g.backend.waves().calls[0].path, "kiv\\icons.wav");
    EXPECT_EQ(g.backend.waves().calls[0].flags, rt::SND_ASYNC);

    // The branch plays line by line; the click that reaches its end reads
    // silently past option 2's copy and branch and shows the line after.
    EXPECT_EQ(g.message(), "みぎのみち１");
    g.click(g.main->Label1);
    EXPECT_EQ(g.message(), "　ひだりへいく ");
    g.click(g.main->Label1);
    EXPECT_EQ(g.message(), "あとのはなし");
    EXPECT_EQ(g.main->Form1.cursor(0), 14);
    EXPECT_EQ(g.main->koukando, 10);
}

TEST(ChoiceBox, TakingOptionTwoGoesStraightIntoItsBranch) {
    ChoiceGame g;
    g.open_first_choice();
    g.click(g.main->lblselect2);
    ASSERT_FALSE(g.failed());
    EXPECT_FALSE(g.main->Picselect.visible());
    EXPECT_EQ(g.main->Picselect.width(), 0);
    EXPECT_EQ(g.main->Picselect.top(), g.main->Picture3.top());
    EXPECT_EQ(g.main->selectmode, 0);
    EXPECT_TRUE(g.main->Label1.enabled());
    ASSERT_EQ(g.backend.waves().calls.size(), 1u);
    EXPECT_EQ(g.backend.waves().calls[0].path, "kiv\\icons.wav");
    EXPECT_EQ(g.backend.waves().calls[0].flags, rt::SND_ASYNC);
    // Option 1's branch was read, not run; the line with a trailing blank
    // did not stop the search for option 2's copy.
    EXPECT_EQ(g.message(), "ひだりのみち");
    EXPECT_EQ(g.main->koukando, 3);
    g.click(g.main->Label1);
    EXPECT_EQ(g.message(), "あとのはなし");
}

TEST(ChoiceBox, AfterAChoiceTakenBySpaceBothOptionsAreBlack) {
    for (int key : {kUp, kDown}) {
        SCOPED_TRACE(key == kUp ? "option 1" : "option 2");
        ChoiceGame g;
        g.open_first_choice();
        g.key(key);
        g.space();
        EXPECT_EQ(g.colour1(), kBlack);
        EXPECT_EQ(g.colour2(), kBlack);
        // So the next choice waits for a highlight again.
        if (key == kUp) {
            g.from_option1_to_second_choice();
        } else {
            g.click(g.main->Label1);
            g.click(g.main->Label1);
        }
        ASSERT_TRUE(g.box_open());
        g.space();
        EXPECT_TRUE(g.box_open());
    }
}

TEST(ChoiceBox, AClickedOptionLeavesTheOtherHighlightForTheNextChoice) {
    ChoiceGame g;
    g.open_first_choice();
    g.key(kDown);
    g.click(g.main->lblselect1);
    EXPECT_EQ(g.message(), "みぎのみち１");
    EXPECT_EQ(g.colour1(), kBlack);
    EXPECT_EQ(g.colour2(), player::selcolor);
    g.from_option1_to_second_choice();
    g.space();
    EXPECT_FALSE(g.box_open());
    EXPECT_EQ(g.message(), "ひだり２");
}

TEST(ChoiceBox, WhileOpenTheMessageTextAnswersNeitherClickNorSpace) {
    ChoiceGame g;
    g.open_first_choice();
    g.click(g.main->Label1);
    g.space();
    EXPECT_EQ(g.message(), "はじめのことば");
    EXPECT_EQ(g.main->Form1.cursor(0), 3);
    EXPECT_TRUE(g.box_open());
}

TEST(ChoiceBox, OutsideAChoiceSpaceStepsOnlyWhileTheMessageTextIsEnabled) {
    ChoiceGame g;
    g.key(kUp);
    g.key(kDown);
    EXPECT_EQ(g.main->Form1.cursor(0), -1);
    EXPECT_EQ(g.colour1(), rt::SYS_WINDOW_TEXT);
    EXPECT_EQ(g.colour2(), rt::SYS_WINDOW_TEXT);

    g.space();
    EXPECT_EQ(g.message(), "はじめのことば");
    EXPECT_EQ(g.main->Form1.cursor(0), 0);

    g.main->Label1.set_enabled(false);  // as a running transition leaves it
    g.space();
    EXPECT_EQ(g.main->Form1.cursor(0), 0);
    g.main->Label1.set_enabled(true);
    g.run([&] { g.main->Form_KeyUp(kSpace, 4); });  // Alt held
    EXPECT_EQ(g.main->selectmode, 1);
}

TEST(ChoiceBox, ALayoutChangeMovesTheStageNotTheBox) {
    ChoiceGame g;
    g.open_first_choice();
    const double top = g.main->Picselect.top(), left = g.main->Picselect.left();
    g.click(*g.main->Label2[1]);  // "６４０X４８０"
    ASSERT_FALSE(g.failed());
    EXPECT_EQ(g.main->Picture1.top(), 2);
    EXPECT_EQ(g.main->Picture1.left(), 2);
    EXPECT_EQ(g.main->Picselect.top(), top);
    EXPECT_EQ(g.main->Picselect.left(), left);
    EXPECT_TRUE(g.box_open());

    g.key(kUp);
    g.space();
    EXPECT_EQ(g.message(), "みぎのみち１");
    EXPECT_EQ(g.main->Picselect.top(), g.main->Picture3.top());
    EXPECT_EQ(g.main->Picselect.left(), left);
}

TEST(ChoiceBox, OptionTwoWithoutItsCopyEndsTheProgramInOrder) {
    Game g({{"＿＿＿せんたくＳ", "　いく", "　いかない", "", "　いく", "いった", "＿＿＿せんたく１おわり"}});
    g.click(g.main->Label1);
    ASSERT_EQ(g.main->selectmode, 1);
    g.click(g.main->lblselect2);
    EXPECT_TRUE(g.failed());
}

}  // namespace
