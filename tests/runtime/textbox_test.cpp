// The one-line text box on the headless back end and its virtual clock:
// editing keys, selection, the clipboard, sideways scrolling, the pointer,
// the blinking caret and the order in which the window and the box get keys.
#include <gtest/gtest.h>

#include "backend/headless/headless.h"

namespace {

// The backend takes a letter key as its capital, so K('A', C) is Ctrl+A whichever case would be
// typed.
constexpr int kBack = 8, kEnd = 35, kHome = 36, kLeft = 37, kUp = 38, kRight = 39, kDown = 40, kIns = 45,
              kDel = 46;
// Each is a bit of its own, so they combine with |: C | S is 3, for Ctrl and Shift held together.
constexpr int S = 1, C = 2, A = 4;  // shift bits

// A 300 x 100 form with a box of the contact box's size and a label beside it.
struct Sheet : rt::Form {
    // Both controls are held by reference, and the mouse handler keeps `this`, so a Sheet has to
    // stay where it was created.
    explicit Sheet(rt::App& app)
        : Form(app, "Sheet"), box(add<rt::TextBox>(nullptr, "box")), other(add<rt::Label>(nullptr, "other")) {
        resize(300, 100);
        // The tests' pixel limits follow from this size: less an edge of 2 on every side, the
        // drawing area is 101 columns by 14 rows.
        box.move(10, 10, 105, 18);
        other.move(150, 10, 100, 30);
        // With this on, the form's own key handlers run even while the box has the focus. The key
        // order tests depend on it, and one of them switches it off.
        key_preview = true;
        other.on_mouse_move = [this](const rt::MouseArgs&) { ++other_moves; };
    }
    rt::TextBox& box;
    rt::Label& other;
    int other_moves = 0;
};

// One step of user input. A key of 0 marks typed text, so `key` and `shift` count only when `key`
// is not 0.
struct Op {
    int key = 0;  // 0: type `text`
    int shift = 0;
    std::string text;
};
Op K(int key, int shift = 0) { return {key, shift, {}}; }
Op T(std::string s) { return {0, 0, std::move(s)}; }

// The members are built in this order and each needs the one before it: the app its backend, the
// form its app, `box` the form. Googletest makes a new fixture for each test, so no clipboard,
// focus or clock reading carries over.
struct Box : ::testing::Test {
    rt::HeadlessBackend backend;
    rt::App app{backend};
    Sheet& f = app.create_form<Sheet>();
    rt::TextBox& box = f.box;

    void SetUp() override {
        // A fatal failure in SetUp keeps the test body from running, so a machine without a font
        // gives this one message and not a row of wrong widths.
        ASSERT_FALSE(rt::default_face_path().empty()) << "no default face: the box cannot measure text";
        f.show();
    }
    // Hands all the steps to the backend in order and then runs the app once. A test that must
    // look at the box between two keys calls this once per key, as the scrolling test does.
    void apply(const std::vector<Op>& ops) {
        for (const Op& op : ops) {
            if (op.key)
                backend.key(f, op.key, op.shift);
            else
                backend.type_text(f, op.text);
        }
        app.run_for(0);
    }
    // Form places of a column of the box's drawing area, on its middle row.
    double fx(double x) const { return box.abs_left() + box.border() + x; }
    double fy() const { return box.abs_top() + box.height() / 2; }
    // Press and release fall on the same spot, so no drag arises. `shift` goes with the press
    // alone, and a `clicks` of 2 makes it a double click.
    void press(double x, int clicks = 1, int shift = 0) {
        backend.mouse_down_at(f, fx(x), fy(), clicks, shift);
        backend.mouse_up_at(f, fx(x), fy());
        app.run_for(0);
    }
    // Expected places are measured with the box's own font and not written as pixel numbers, so
    // the tests hold for whichever default face is found.
    int width(const std::string& s) const { return rt::measure_text(s, box.font).w; }
    // The width left for text: 105 - 4 for the two edges - 2 = 99. Text starts at column 1, so the
    // caret ranges over columns 1 to 100, the last of the 101.
    int room() const { return box.abs_rect().w - 4 - 2; }
    // The pixel of the form's picture at a column and row of the box's drawing area.
    uint32_t pixel(int x, int y) {
        // Composing at each read makes the pixel show the box's present state, even when no
        // repaint has been run since the last change.
        f.compose();
        const rt::Rect r = box.abs_rect();
        return f.framebuffer().at(r.x + 2 + x, r.y + 2 + y) & 0xFFFFFF;
    }
};

// ---- editing and the clipboard ----

struct Case {
    // It becomes part of the googletest name, so it must be unique in the table and made of
    // letters and digits without spaces.
    const char* name;
    std::string start;
    std::vector<Op> ops;
    std::string text;
    // Both count characters, not bytes: the three characters of "メール" take nine bytes, yet
    // selecting them gives 0 and 3. The anchor is the end that stays and the caret the end that
    // moves; equal values mean nothing is selected.
    size_t anchor, caret;
    // A case that leaves these out still checks something: the clipboard starts empty and must be
    // empty afterwards.
    std::string clip_before = "", clip_after = "";
};

// The word cases count on its layout: '@' is at 5 and '.' at 13, so Ctrl+Right from 0 lands on 6
// and Ctrl+Left from the end, 17, lands on 14. It has to be defined before kCases, whose entries
// copy it during start-up.
const std::string kAddress = "story@example.org";

// Every case starts with the caret at 0, where set_text puts it, hence the many leading K(kEnd).
// CtrlXCutsTheSelection, for one: Right goes to 1, two Shift+Rights reach 3 with "bc" selected,
// and the cut leaves "adef" with the caret back at 1.
const Case kCases[] = {
    {"TypesIntoAnEmptyBox", "", {T("abc")}, "abc", 3, 3},
    {"TypesAtTheCaret", "abc", {K(kEnd), K(kLeft), K(kLeft), T("X")}, "aXbc", 2, 2},
    {"BackspaceErasesBeforeTheCaret", "hello", {K(kEnd), K(kBack)}, "hell", 4, 4},
    {"BackspaceAtTheStartDoesNothing", "hi", {K(kBack)}, "hi", 0, 0},
    {"DeleteErasesAfterTheCaret", "hello", {K(kDel)}, "ello", 0, 0},
    {"DeleteAtTheEndDoesNothing", "hi", {K(kEnd), K(kDel)}, "hi", 2, 2},
    {"ArrowsStopAtTheEnds", "ab", {K(kLeft), K(kEnd), K(kRight), K(kRight)}, "ab", 2, 2},
    {"ShiftArrowsSelectAndTypingReplaces", "abc", {K(kEnd), K(kLeft, S), K(kLeft, S), T("Z")}, "aZ", 2, 2},
    {"ShiftHomeThenBackspaceErasesToTheStart", "abc", {K(kEnd), K(kHome, S), K(kBack)}, "", 0, 0},
    {"ShiftEndSelectsToTheEnd", "abcd", {K(kRight), K(kEnd, S)}, "abcd", 1, 4},
    {"LeftEndsASelectionAtItsStart", "abcd", {K('A', C), K(kLeft)}, "abcd", 0, 0},
    {"RightEndsASelectionAtItsEnd", "abcd", {K(kHome), K(kEnd, S), K(kRight)}, "abcd", 4, 4},
    {"CtrlASelectsAllAndTypingReplacesIt", "old", {K('A', C), T("new")}, "new", 3, 3},
    {"CtrlRightGoesToTheNextWord", kAddress, {K(kRight, C)}, kAddress, 6, 6},
    {"CtrlLeftGoesToTheWordStart", kAddress, {K(kEnd), K(kLeft, C)}, kAddress, 14, 14},
    {"CtrlShiftRightSelectsAWord", "one two", {K(kRight, C | S)}, "one two", 0, 4},
    {"CtrlBackspaceErasesAWord", "one two", {K(kEnd), K(kBack, C)}, "one ", 4, 4},
    {"CtrlDeleteErasesAWord", "one two", {K(kDel, C)}, "two", 0, 0},
    {"LineBreaksAndControlCharactersAreNotTyped", "", {T("a\tb\nc")}, "ab", 2, 2},
    {"JapaneseCountsCharactersNotBytes", "", {T("メール"), K(kBack)}, "メー", 2, 2},
    {"AltCombinationsAreNotTheBoxs", "abc", {K(kEnd, A), K(kBack, A), K('V', A)}, "abc", 0, 0, "x", "x"},
    {"UpAndDownAreNotTheBoxs", "abc", {K(kEnd), K(kUp), K(kDown)}, "abc", 3, 3},
    // The clipboard.
    {"CtrlCCopiesTheSelection", kAddress, {K('A', C), K('C', C)}, kAddress, 0, 17, "", kAddress},
    {"CtrlCWithNothingSelectedKeepsTheClipboard", "abc", {K(kEnd), K('C', C)}, "abc", 3, 3, "keep", "keep"},
    {"CtrlXCutsTheSelection", "abcdef", {K(kRight), K(kRight, S), K(kRight, S), K('X', C)}, "adef", 1, 1, "", "bc"},
    {"CtrlVPastesAtTheCaret", "ab", {K(kRight), K('V', C)}, "aXYb", 3, 3, "XY", "XY"},
    {"CtrlVReplacesTheSelection", "abc", {K('A', C), K('V', C)}, "Z", 1, 1, "Z", "Z"},
    {"PasteKeepsTheFirstLineOnly", "", {K('V', C)}, "first", 5, 5, "first\r\nsecond", "first\r\nsecond"},
    {"PasteOfAnEmptyClipboardKeepsTheSelection", "abc", {K('A', C), K('V', C)}, "abc", 0, 3},
    {"CtrlInsertCopiesShiftInsertPastes", "ab", {K('A', C), K(kIns, C), K(kEnd), K(kIns, S)}, "abab", 4, 4, "", "ab"},
    {"ShiftDeleteCuts", "ab", {K('A', C), K(kDel, S)}, "", 0, 0, "", "ab"},
    {"CopiesJapaneseAsUtf8", "メール", {K('A', C), K('C', C)}, "メール", 0, 3, "", "メール"},
};

struct Editing : Box, ::testing::WithParamInterface<Case> {};

// Anchor and caret are compared separately, so a selection with the right text but made in the
// wrong direction fails too.
TEST_P(Editing, KeysAndTypingGiveTheTextCaretSelectionAndClipboard) {
    const Case& c = GetParam();
    box.set_text(c.start);
    box.set_focus();
    backend.clipboard = c.clip_before;
    apply(c.ops);
    EXPECT_EQ(box.text(), c.text);
    EXPECT_EQ(box.anchor(), c.anchor);
    EXPECT_EQ(box.caret(), c.caret);
    EXPECT_EQ(backend.clipboard, c.clip_after);
}

INSTANTIATE_TEST_SUITE_P(Cases, Editing, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& i) { return std::string(i.param.name); });

TEST_F(Box, SettingTheTextPutsTheCaretAtTheStartWithNothingSelected) {
    box.set_text("abcdef");
    box.set_focus();
    // Leaves the last letter selected, anchor 6 and caret 5, so that the new text has a caret and
    // a selection to reset.
    apply({K(kEnd), K(kLeft, S)});
    box.set_text("new text");
    EXPECT_EQ(box.text(), "new text");
    EXPECT_EQ(box.caret(), 0u);
    EXPECT_EQ(box.anchor(), 0u);
    EXPECT_EQ(box.first_visible(), 0u);
}

// ---- scrolling ----

const std::string kLong = "abcdefghijklmnopqrstuvwxyz0123456789";

TEST_F(Box, ALongTextScrollsSoThatTheCaretAndEveryCharacterComeIntoView) {
    // With a narrow font the whole text might fit, and then the loop below would pass without any
    // scrolling.
    ASSERT_GT(width(kLong), room()) << "the text should be longer than the box";
    box.set_text(kLong);
    box.set_focus();
    app.run_for(0);
    EXPECT_EQ(box.first_visible(), 0u);
    size_t last_first = 0;
    for (size_t i = 1; i <= kLong.size(); ++i) {
        apply({K(kRight)});
        ASSERT_EQ(box.caret(), i);
        // The character before the caret is in view, and so is the caret.
        EXPECT_LT(box.first_visible(), i);
        EXPECT_GE(box.caret_x(), 1);
        EXPECT_LE(box.caret_x(), 1 + room()) << "caret at " << i;
        EXPECT_GE(box.first_visible(), last_first) << "moving right never scrolls back";
        last_first = box.first_visible();
    }
    // At the end the text scrolled no further than needed: the last character
    // stands at the right edge and one more would not fit.
    const size_t first = box.first_visible();
    // The text is wider than the room, so `first` is above 0 here and `first - 1` does not wrap
    // round.
    EXPECT_LE(width(kLong.substr(first)), room());
    EXPECT_GT(width(kLong.substr(first - 1)), room());
    apply({K(kHome)});
    EXPECT_EQ(box.first_visible(), 0u);
    EXPECT_EQ(box.caret_x(), 1);
}

TEST_F(Box, TheLastLetterShowsWholeAtTheRightEdge) {
    box.set_text(kLong);
    box.set_focus();
    apply({K(kEnd)});
    const size_t first = box.first_visible();
    // x0 is where the final '9' starts and x1 where it ends. The caret stands in column x1 itself,
    // so the first loop stops before it and the second starts after it.
    const int x0 = 1 + width(kLong.substr(first, kLong.size() - 1 - first));
    const int x1 = 1 + width(kLong.substr(first));
    ASSERT_LE(x1, 101);
    int dark = 0;
    for (int x = x0; x < x1; ++x)
        for (int y = 0; y < 14; ++y) dark += (pixel(x, y) & 0xFF) < 0x80;
    EXPECT_GT(dark, 3) << "the glyph of '9' should be drawn in its columns";
    // Nothing is drawn right of it but the caret.
    for (int x = x1 + 1; x < 101; ++x)
        for (int y = 0; y < 14; ++y) EXPECT_EQ(pixel(x, y), 0xFFFFFFu) << x << "," << y;
}

TEST_F(Box, ErasingFromTheEndBringsTheHiddenStartBack) {
    box.set_text(kLong);
    box.set_focus();
    apply({K(kEnd)});
    ASSERT_GT(box.first_visible(), 0u);
    std::string t = kLong;
    // `t` mirrors the box's text, and the loop ends with the first length that fits. That is the
    // earliest moment at which the start must be back in view.
    while (width(t) > room()) {
        apply({K(kBack)});
        t.pop_back();
    }
    EXPECT_EQ(box.text(), t);
    EXPECT_EQ(box.first_visible(), 0u) << "once it fits, the whole text is in view";
}

TEST_F(Box, AHugePasteStaysWorkable) {
    backend.clipboard = std::string(200000, 'w');
    box.set_focus();
    apply({K('V', C), K(kHome), K(kEnd), K(kBack)});
    EXPECT_EQ(box.text().size(), 199999u);
    EXPECT_LE(box.caret_x(), 1 + room());
    // At most 98 of the 199999 characters may be in view, in a room of 99 pixels.
    EXPECT_GT(box.first_visible(), 199900u);
}

// ---- the pointer ----

TEST_F(Box, APressPutsTheCaretAtTheNearestBoundary) {
    const std::string t = "abcdef";
    box.set_text(t);
    for (size_t k = 0; k <= t.size(); ++k) {
        const int at = 1 + width(t.substr(0, k));
        if (k < t.size()) {
            // Three tenths of the way to the next boundary, so the nearer one is still k: between
            // boundaries at 10 and 20 the press is at 13 and must give the one at 10.
            press(at + 0.3 * (width(t.substr(0, k + 1)) + 1 - at));
            EXPECT_EQ(box.caret(), k) << "just right of boundary " << k;
        }
        if (k > 0) {
            press(at - 0.3 * (at - 1 - width(t.substr(0, k - 1))));
            EXPECT_EQ(box.caret(), k) << "just left of boundary " << k;
        }
    }
    press(95);
    EXPECT_EQ(box.caret(), t.size()) << "right of the text";
    EXPECT_TRUE(box.has_focus());
    EXPECT_EQ(box.anchor(), box.caret()) << "a press selects nothing";
}

TEST_F(Box, ADragSelectsAndTheBoxKeepsThePointerUntilTheRelease) {
    const std::string t = "abcdef";
    box.set_text(t);
    backend.mouse_down_at(f, fx(1 + width("a")), fy());
    backend.mouse_move_at(f, fx(1 + width("abcd")), fy());
    app.run_for(0);
    // The press fell after "a", boundary 1, and the pointer is now at boundary 4.
    EXPECT_EQ(box.selected_text(), "bcd");
    // Over the label beside the box: still the box's drag.
    backend.mouse_move_at(f, f.other.left() + 20, f.other.top() + 10);
    app.run_for(0);
    // The label's handler would have counted the move if it had been given the pointer. For the
    // box the place lies right of the text, so the selection runs to its end.
    EXPECT_EQ(f.other_moves, 0);
    EXPECT_EQ(box.selected_text(), "bcdef");
    backend.mouse_up_at(f, f.other.left() + 20, f.other.top() + 10);
    backend.mouse_move_at(f, f.other.left() + 21, f.other.top() + 10);
    app.run_for(0);
    EXPECT_EQ(f.other_moves, 1) << "after the release the label has the pointer again";
    EXPECT_EQ(box.selected_text(), "bcdef");
}

TEST_F(Box, ShiftPressExtendsAndADoubleClickSelectsAll) {
    box.set_text(kAddress);
    press(1 + width("st"));
    press(1 + width("story"), 1, S);
    // The first press set the anchor at 2; the press with Shift keeps it and moves the caret to 5.
    EXPECT_EQ(box.selected_text(), "ory");
    press(1 + width("sto"), 2);
    EXPECT_EQ(box.selected_text(), kAddress);
    // A move after a double click does not undo it.
    backend.mouse_down_at(f, fx(10), fy(), 2);
    // The button is still down, so after a single press this move would have been a drag with a
    // selection of its own.
    backend.mouse_move_at(f, fx(20), fy());
    app.run_for(0);
    EXPECT_EQ(box.selected_text(), kAddress);
}

TEST_F(Box, ADragPastTheRightEdgeScrollsTheText) {
    box.set_text(kLong);
    backend.mouse_down_at(f, fx(1), fy());
    app.run_for(0);
    // The pointer stays at one place outside the 101 columns, so only repeated moves bring more
    // text in. Each must advance the caret by at least one, so 60 moves are enough for 36
    // characters.
    for (int i = 0; i < 60; ++i) {
        const size_t before = box.caret();
        backend.mouse_move_at(f, fx(130), fy());
        app.run_for(0);
        EXPECT_LE(box.caret_x(), 1 + room());
        if (before < kLong.size()) {
            EXPECT_GT(box.caret(), before) << "each move past the edge scrolls on";
        }
    }
    EXPECT_EQ(box.caret(), kLong.size());
    EXPECT_EQ(box.anchor(), 0u);
    EXPECT_EQ(box.selected_text(), kLong);
}

// ---- focus, caret and idle ----

TEST_F(Box, TheFocusComesWithAPressAndGoesWithAPressElsewhereOrHiding) {
    box.set_text("abc");
    EXPECT_FALSE(backend.text_input_on);
    press(5);
    EXPECT_TRUE(box.has_focus());
    EXPECT_TRUE(backend.text_input_on) << "typed text is wanted while the box has the focus";
    EXPECT_EQ(backend.text_input_area.x, box.abs_rect().x);
    EXPECT_EQ(backend.text_input_area.w, 105);
    backend.click(f.other);
    app.run_for(0);
    EXPECT_FALSE(box.has_focus());
    EXPECT_FALSE(backend.text_input_on);
    apply({T("zz"), K(kBack)});
    EXPECT_EQ(box.text(), "abc") << "without the focus the box takes no keys";

    press(5);
    box.hide();
    // Checked without running the app first: hiding must give up the focus within the call itself.
    EXPECT_FALSE(box.has_focus());
    EXPECT_FALSE(backend.text_input_on);
    box.set_focus();
    EXPECT_FALSE(box.has_focus()) << "a hidden box cannot take the focus";
    box.show();
    EXPECT_FALSE(box.has_focus()) << "showing gives no focus";
}

TEST_F(Box, SelectionAndCaretAreDrawnOnlyWithTheFocus) {
    box.set_text("WWWW");
    box.set_focus();
    apply({K('A', C)});
    // The top row between the second and third letters, where the background shows and not a
    // glyph.
    const int mid = 1 + width("WW");
    EXPECT_EQ(pixel(mid, 0), 0x000080u) << "the selection's background";
    backend.click(f.other);
    app.run_for(0);
    EXPECT_EQ(pixel(mid, 0), 0xFFFFFFu);
    EXPECT_EQ(box.selected_text(), "WWWW") << "the selection is kept, only not shown";
}

TEST_F(Box, TheCaretBlinksOnTheVirtualClockAndShowsAtOnceAfterEachKey) {
    box.set_focus();
    app.run_for(0);
    const int x = box.caret_x(), y = 6;
    auto caret_on_screen = [&] { return pixel(x, y) == 0x000000u; };
    EXPECT_TRUE(box.caret_visible());
    EXPECT_TRUE(caret_on_screen());
    app.run_for(rt::TextBox::kBlinkMs - 1);
    EXPECT_TRUE(caret_on_screen());
    // One millisecond past the first switch. The later steps are whole blinks, so each check stays
    // just after a switch.
    app.run_for(2);
    EXPECT_FALSE(caret_on_screen());
    app.run_for(rt::TextBox::kBlinkMs);
    EXPECT_TRUE(caret_on_screen());
    app.run_for(rt::TextBox::kBlinkMs);
    // The caret has to be off here, or its showing after the key would prove nothing.
    ASSERT_FALSE(caret_on_screen());
    // A key shows the caret again and starts its phase afresh.
    apply({T("i")});
    const int x2 = box.caret_x();
    EXPECT_EQ(pixel(x2, y), 0x000000u);
    // This ends four whole blinks after the focus came, when a caret still on its old schedule
    // would switch. It stays only because the key restarted the phase.
    app.run_for(rt::TextBox::kBlinkMs - 1);
    EXPECT_EQ(pixel(x2, y), 0x000000u);
}

TEST_F(Box, IdleTheBoxRepaintsOncePerBlinkWithTheFocusAndNeverWithout) {
    box.set_text(kAddress);
    app.run_for(0);
    int before = backend.presents;
    app.run_for(10000);
    EXPECT_EQ(backend.presents - before, 0) << "a box without the focus costs nothing";
    box.set_focus();
    // Lets the repaint for the new focus happen before the count is taken, so that only blinks are
    // counted.
    app.run_for(0);
    before = backend.presents;
    app.run_for(10000);
    EXPECT_EQ(backend.presents - before, 10000 / rt::TextBox::kBlinkMs);
    backend.click(f.other);
    app.run_for(0);
    before = backend.presents;
    app.run_for(10000);
    EXPECT_EQ(backend.presents - before, 0) << "the caret's timer stops with the focus";
}

// ---- key order ----

TEST_F(Box, TheWindowSeesEachKeyBeforeTheBoxThatThenTakesIt) {
    std::vector<std::string> seen;
    f.on_key_down = [&](int k, int) { seen.push_back("down " + std::to_string(k) + " " + box.text()); };
    f.on_key_up = [&](int k, int) { seen.push_back("up " + std::to_string(k) + " " + box.text()); };
    box.set_text("abc");
    box.set_focus();
    apply({K(kEnd), K(kBack)});
    // The text noted with each event shows the order: at "down 8" it is still "abc", so the window
    // came before the box, and at "up 8" the box has erased the letter.
    EXPECT_EQ(seen, (std::vector<std::string>{"down 35 abc", "up 35 abc", "down 8 abc", "up 8 ab"}));

    // A handler of the window that hides the box keeps the key from it.
    f.on_key_down = [&](int, int) { box.hide(); };
    // The box loses the focus during the window's turn, so by the time the key would reach it
    // there is nothing to take it.
    apply({K(kBack)});
    EXPECT_EQ(box.text(), "ab");
}

TEST_F(Box, WithoutKeyPreviewTheFocusedBoxAloneHasTheKeys) {
    int window_keys = 0;
    f.key_preview = false;
    f.on_key_up = [&](int, int) { ++window_keys; };
    box.set_text("abc");
    apply({K(kBack)});
    EXPECT_EQ(window_keys, 1) << "no box has the focus: the window has the key";
    box.set_focus();
    apply({K(kEnd), K(kBack)});
    // Two more keys went by, which with key_preview on would have made this 3.
    EXPECT_EQ(window_keys, 1);
    EXPECT_EQ(box.text(), "ab");
}

}  // namespace
