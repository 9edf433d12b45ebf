// Which control the pointer reaches: stacking, visibility, enabled state,
// containers and their borders; clicks, moves and keys.
#include <gtest/gtest.h>

#include <map>

#include "backend/headless/headless.h"

namespace {

// A 300 x 300 form:
//   back   picture box (0, 0) 200 x 200, at the bottom
//   over   label (50, 50) 50 x 50, above back
//   box    picture box with a 2-px border (100, 100) 80 x 80, above both
//   child  label in box at (10, 10) 20 x 20 of box's drawing area
//   line   a line across the form, never hit
struct Board : rt::Form {
    // The initialisers run in the order the members are declared below, and that order sets the
    // stacking: a control added later lies above the earlier ones. box must also come before
    // child, which takes its address as parent.
    explicit Board(rt::App& app)
        : Form(app, "Board"),
          back(add<rt::PictureBox>(nullptr, "back")),
          over(add<rt::Label>(nullptr, "over")),
          box(add<rt::PictureBox>(nullptr, "box")),
          child(add<rt::Label>(&box, "child")),
          line(add<rt::Line>(nullptr, "line")) {
        resize(300, 300);
        back.move(0, 0, 200, 200);
        over.move(50, 50, 50, 50);
        box.set_border(2);
        box.move(100, 100, 80, 80);
        child.move(10, 10, 20, 20);
        line.line_width = 9;
        // Nine pixels wide around y 150, the line covers (250, 150), the point one click case uses
        // to show that the form gets the click.
        line.set_points(0, 150, 300, 150);
        on_click = [this] { hits.push_back("form"); };
        on_mouse_move = [this](const rt::MouseArgs& m) { moves.push_back({"form", m.x, m.y}); };
        // The casts give the list a single element type, since the controls' own types differ.
        // line is in the list too, so a click that did reach it would show up as "line" in hits.
        for (rt::Control* c : {static_cast<rt::Control*>(&back), static_cast<rt::Control*>(&over),
                               static_cast<rt::Control*>(&box), static_cast<rt::Control*>(&child),
                               static_cast<rt::Control*>(&line)}) {
            // c is captured by value, because the loop variable is gone by the time a handler
            // runs.
            c->on_click = [this, c] { hits.push_back(c->name()); };
            c->on_mouse_move = [this, c](const rt::MouseArgs& m) { moves.push_back({c->name(), m.x, m.y}); };
        }
    }
    rt::PictureBox& back;
    rt::Label& over;
    rt::PictureBox& box;
    rt::Label& child;
    rt::Line& line;
    struct Move {
        std::string who;
        double x, y;
        // Lets the tests compare single moves and whole vectors. The doubles are compared exactly,
        // which works here because the positions are whole pixels.
        bool operator==(const Move&) const = default;
    };
    // One entry per click handler run, in order, so comparing with a one-element list also proves
    // that nobody else got the click.
    std::vector<std::string> hits;
    std::vector<Move> moves;
};

struct Pointer : ::testing::Test {
    // Order matters: app is built on backend and f is created by app, so each must be declared
    // after the one it needs.
    rt::HeadlessBackend backend;
    rt::App app{backend};
    Board& f = app.create_form<Board>();
    void SetUp() override { f.show(); }
};

TEST_F(Pointer, ClickGoesToTheTopmostVisibleEnabledControl) {
    struct Case {
        const char* what;
        // Left empty when the board is used as built; the loop tests it first, since calling an
        // empty std::function throws.
        std::function<void(Board&)> setup;
        double x, y;
        const char* receiver;
    };
    const Case cases[] = {
        {"plain control", {}, 10, 10, "back"},
        {"the upper of two", {}, 60, 60, "over"},
        {"upper one hidden", [](Board& b) { b.over.hide(); }, 60, 60, "back"},
        {"upper one disabled: it gets no click, the one below does", [](Board& b) { b.over.set_enabled(false); }, 60, 60,
         "back"},
        {"a lower one brought to the front", [](Board& b) { b.back.bring_to_front(); }, 60, 60, "back"},
        {"child inside its container", {}, 100 + 2 + 15, 100 + 2 + 15, "child"},
        {"container's drawing area beside the child", {}, 100 + 2 + 40, 100 + 2 + 40, "box"},
        {"container's border over the child's place", [](Board& b) { b.child.move(-2, -2, 20, 20); }, 101, 101, "box"},
        {"child's part outside its container", [](Board& b) { b.child.move(70, 70, 40, 40); }, 100 + 2 + 85,
         100 + 2 + 30, "back"},
        {"disabled child", [](Board& b) { b.child.set_enabled(false); }, 117, 117, "box"},
        {"hidden container hides its child", [](Board& b) { b.box.hide(); }, 117, 117, "back"},
        {"disabled container disables its child", [](Board& b) { b.box.set_enabled(false); }, 117, 117, "back"},
        {"bare form", {}, 250, 50, "form"},
        {"the line is not a target", {}, 250, 150, "form"},
        {"right and bottom edges are outside", {}, 200, 20, "form"},
        {"left and top edges are inside", {}, 50, 50, "over"},
    };
    // Each case gets its own backend, app and board, so a control hidden, moved or disabled by one
    // setup can't affect the next. The fixture's f takes no part here.
    for (const Case& c : cases) {
        rt::HeadlessBackend b;
        rt::App a(b);
        Board& board = a.create_form<Board>();
        board.show();
        if (c.setup) c.setup(board);
        b.click_at(board, c.x, c.y);
        a.run_for(0);
        EXPECT_EQ(board.hits, std::vector<std::string>{c.receiver}) << c.what;
    }
}

TEST_F(Pointer, PressRunsMouseDownAndTheClickNeedsTheControlStillEnabled) {
    std::vector<rt::MouseArgs> downs;
    f.box.on_mouse_down = [&](const rt::MouseArgs& m) { downs.push_back(m); };
    backend.click_at(f, 110, 120);
    app.run_for(0);
    ASSERT_EQ(downs.size(), 1u);
    EXPECT_EQ(downs[0].button, 1);
    EXPECT_EQ(downs[0].x, 8);
    // The form's (110, 120) less box's corner (100, 100) and its 2-px border gives (8, 18). That
    // is left of child, which starts at 10, so box itself is hit.
    EXPECT_EQ(downs[0].y, 18);
    EXPECT_EQ(f.hits, std::vector<std::string>{"box"});
    // Disabled between press and release: no click.
    f.hits.clear();
    // The handler runs between the press and the release of the same click, so the control is
    // enabled when pressed and disabled when the click would follow.
    f.box.on_mouse_down = [&](const rt::MouseArgs&) { f.box.set_enabled(false); };
    backend.click_at(f, 110, 120);
    app.run_for(0);
    // back also lies under (110, 120) and has a click handler, so an empty list shows that the
    // lost click isn't passed down to it.
    EXPECT_TRUE(f.hits.empty());
}

TEST_F(Pointer, MoveGoesToTheControlUnderThePointerInItsOwnPixels) {
    struct Case {
        double x, y;
        Board::Move expect;
    };
    // Expected positions are form positions less the corner of the receiver: (55, 57) less (50,
    // 50) is (5, 7). For child both its container's drawing area and its own place count: 116 -
    // 102 - 10 = 4.
    const Case cases[] = {
        {10, 20, {"back", 10, 20}},
        {55, 57, {"over", 5, 7}},
        // Inside the border: counted from the drawing area.
        {105, 107, {"box", 3, 5}},
        {100 + 2 + 10 + 4, 100 + 2 + 10 + 6, {"child", 4, 6}},
        {250, 40, {"form", 250, 40}},
    };
    for (const Case& c : cases) {
        f.moves.clear();
        backend.mouse_move_at(f, c.x, c.y);
        app.run_for(0);
        // Must stop the test when nothing or too much arrived, because the next line reads the
        // first entry.
        ASSERT_EQ(f.moves.size(), 1u) << c.expect.who;
        EXPECT_EQ(f.moves[0], c.expect);
    }
}

TEST_F(Pointer, MoveOverAControlWithoutHandlerReachesNobody) {
    // Only the handler is taken away; over stays visible and enabled, so it is still the target
    // and the move ends there. Disabling it, as the next test does, lets the move through to back.
    f.over.on_mouse_move = nullptr;
    backend.mouse_move_at(f, 60, 60);
    app.run_for(0);
    EXPECT_TRUE(f.moves.empty()) << "neither the control below nor the form";
}

TEST_F(Pointer, MoveOverADisabledControlReachesTheOneBelow) {
    f.over.set_enabled(false);
    backend.mouse_move_at(f, 60, 60);
    app.run_for(0);
    EXPECT_EQ(f.moves, (std::vector<Board::Move>{{"back", 60, 60}}));
}

TEST_F(Pointer, HiddenFormGetsNoInput) {
    std::vector<int> keys;
    f.on_key_up = [&](int k, int) { keys.push_back(k); };
    // The key sent while the form is shown proves that the handler works; otherwise the missing 38
    // after hiding would prove nothing.
    backend.key_up(f, 32);
    app.run_for(0);
    f.hide();
    backend.key_up(f, 38);
    backend.click_at(f, 10, 10);
    app.run_for(0);
    EXPECT_EQ(keys, std::vector<int>{32});
    EXPECT_TRUE(f.hits.empty());
}

}  // namespace
