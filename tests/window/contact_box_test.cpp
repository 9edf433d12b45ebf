// The contact box of the side menu as a text box in the main window: copying
// the address, the text put back at each showing, and the keys that both the
// window (Form_KeyUp previews every released key) and the box act on.
#include <gtest/gtest.h>

#include "support/fixture.h"

using testing_support::Game;

namespace {

constexpr int kBack = 8, kSpace = 32, kEnd = 35, kUp = 38, kDown = 40;
constexpr int kCtrl = 2;
const std::string kInvitation = "please  click  here!! or hit space key!!";
const std::string kContact = player::kContactText;

const std::vector<std::string> kChapter0 = {
    "はじめのことば",  "＿＿＿せんたくＳ", "　みぎへいく", "　ひだりへいく",       "",
    "　みぎへいく",    "みぎのみち",       "＿＿＿せんたく１おわり", "　ひだりへいく", "ひだりのみち",
    "＿＿＿せんたくおわり", "おわり",
};

struct ContactBox : ::testing::Test {
    Game g{{kChapter0}};
    player::Frmmain& m = *g.main;

    // A press and release on the box, `dx` pixels from its left edge.
    void press_box(double dx, int clicks = 1) {
        const rt::Rect r = m.Text1.abs_rect();
        g.backend.mouse_down_at(m, r.x + dx, r.y + r.h / 2.0, clicks);
        g.backend.mouse_up_at(m, r.x + dx, r.y + r.h / 2.0);
        g.app.run_for(0);
    }
    void ctrl(int key) {
        g.backend.key(m, key, kCtrl);
        g.app.run_for(0);
    }
    // A key as the desktop sends it: down, the typed text if any, up.
    void key(int code, const std::string& typed = "") {
        g.backend.key_down(m, code);
        if (!typed.empty()) g.backend.type_text(m, typed);
        g.backend.key_up(m, code);
        g.app.run_for(0);
    }
    // Shows the box and gives it the focus, the caret after the address.
    void open_and_focus() {
        g.click(m.Picture4);
        ASSERT_TRUE(m.Text1.visible());
        press_box(4);
        ASSERT_TRUE(m.Text1.has_focus());
        key(kEnd);
    }
};

TEST_F(ContactBox, SelectAllAndCopyPutTheAddressOnTheClipboard) {
    g.click(m.Picture4);
    // The box keeps the place and size of the design; the address scrolls in it.
    EXPECT_EQ(m.Text1.container(), &m.Picture4);
    EXPECT_DOUBLE_EQ(m.Text1.left(), 0);
    EXPECT_DOUBLE_EQ(m.Text1.top(), 64);
    EXPECT_DOUBLE_EQ(m.Text1.width(), 105);
    EXPECT_DOUBLE_EQ(m.Text1.height(), 18);
    press_box(10);
    ctrl('A');
    ctrl('C');
    EXPECT_EQ(g.backend.clipboard, kContact);
    // A double click selects it all as well.
    g.backend.clipboard.clear();
    press_box(30);
    press_box(30, 2);
    ctrl('C');
    EXPECT_EQ(g.backend.clipboard, kContact);
    EXPECT_EQ(m.Text1.text(), kContact) << "copying leaves the text alone";
    EXPECT_EQ(g.message(), kInvitation) << "nothing of this reads the story on";
}

TEST_F(ContactBox, EachShowingPutsTheAddressBackAndHidingTakesTheFocus) {
    open_and_focus();
    g.backend.clipboard = "pasted";
    ctrl('A');
    ctrl('V');
    key(kBack);
    EXPECT_EQ(m.Text1.text(), "paste");
    EXPECT_TRUE(g.backend.text_input_on);

    g.click(m.Picture4);  // hides the box
    EXPECT_FALSE(m.Text1.visible());
    EXPECT_FALSE(m.Text1.has_focus());
    EXPECT_FALSE(g.backend.text_input_on) << "no typed text is wanted with the box gone";
    EXPECT_EQ(m.Text1.text(), "paste") << "hiding keeps the text";

    g.click(m.Picture4);  // shows it again
    EXPECT_EQ(m.Text1.text(), kContact);
    EXPECT_EQ(m.Text1.caret(), 0u);
    EXPECT_EQ(m.Text1.first_visible(), 0u);
    EXPECT_FALSE(m.Text1.has_focus()) << "showing the box gives it no focus";
}

// Keys with the box focused: the window's key handler runs on each release
// as it does without the box, and the box edits on the press and the text.
struct KeyCase {
    const char* name;
    bool open_choice;
    std::vector<std::pair<int, std::string>> keys;  // code, typed text
    std::string box;                                // the box's text after
    std::string message;                            // the message text after
    bool option2_highlighted = false;
};

const KeyCase kKeyCases[] = {
    {"SpaceTypesASpaceAndReadsOn", false, {{kSpace, " "}}, kContact + " ", "はじめのことば"},
    {"BackspaceIsTheBoxsAlone", false, {{kBack, ""}}, kContact.substr(0, kContact.size() - 1), kInvitation},
    {"TypingLettersDoesNotReadOn", false, {{'A', "a"}, {'B', "b"}}, kContact + "ab", kInvitation},
    {"UpAndDownMoveTheOptionHighlight", true, {{kUp, ""}, {kDown, ""}}, kContact, "はじめのことば", true},
    {"SpaceTakesTheHighlightedOption", true, {{kUp, ""}, {kSpace, " "}}, kContact + " ", "みぎのみち"},
};

struct KeysWithTheBoxFocused : ContactBox, ::testing::WithParamInterface<KeyCase> {};

TEST_P(KeysWithTheBoxFocused, ReachTheWindowAndTheBox) {
    const KeyCase& c = GetParam();
    if (c.open_choice) {
        g.click(m.Label1);
        g.click(m.Label1);
        ASSERT_EQ(m.selectmode, 1);
    }
    ASSERT_NO_FATAL_FAILURE(open_and_focus());
    for (const auto& [code, typed] : c.keys) key(code, typed);
    EXPECT_EQ(m.Text1.text(), c.box);
    EXPECT_EQ(g.message(), c.message);
    if (c.open_choice) {
        EXPECT_EQ(m.lblselect2.forecolor() == player::selcolor, c.option2_highlighted);
    }
    EXPECT_TRUE(m.Text1.has_focus()) << "the window's keys leave the focus in the box";
    EXPECT_FALSE(g.failed());
}

INSTANTIATE_TEST_SUITE_P(Cases, KeysWithTheBoxFocused, ::testing::ValuesIn(kKeyCases),
                         [](const ::testing::TestParamInfo<KeyCase>& i) { return std::string(i.param.name); });

TEST_F(ContactBox, AClickOnTheMessageTextTakesTheFocusSoSpaceOnlyReadsOn) {
    open_and_focus();
    g.click(m.Label1);
    EXPECT_EQ(g.message(), "はじめのことば");
    EXPECT_FALSE(m.Text1.has_focus());
    key(kSpace);  // no text arrives without the focus
    EXPECT_EQ(m.Text1.text(), kContact);
    EXPECT_EQ(m.selectmode, 1) << "Space read on into the choice";
}

}  // namespace
