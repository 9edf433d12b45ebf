// The orderly stop: a run-time error in any handler ends the loop with the
// error's message box and a non-zero exit, also from inside nested
// pending-event processing, and nothing of the failed handler goes on.
#include <gtest/gtest.h>

#include <memory>

#include "backend/headless/headless.h"

namespace {

// The Form base is built before the members, so add can already be called while the button
// reference is being set.
struct Window : rt::Form {
    explicit Window(rt::App& app) : Form(app, "Window"), button(add<rt::Label>(nullptr, "Button")) {
        resize(200, 100);
        button.move(10, 10, 50, 20);
    }
    rt::Label& button;
};

// The order of the members matters: the app takes the backend, and the window and timer take the
// app. They are built from top to bottom and destroyed in reverse, so none outlives what it was
// given.
struct Stop : ::testing::Test {
    rt::HeadlessBackend backend;
    rt::App app{backend};
    Window& w = app.create_form<Window>();
    rt::Timer timer{app, "Timer1", 50};
    void SetUp() override { w.show(); }
};

TEST_F(Stop, ErrorInATimerEndsTheLoopWithItsMessage) {
    int ticks = 0;
    timer.on_tick = [&] {
        // Counted before the raise, which does not return. The 1000 ms below have room for twenty
        // ticks of 50 ms, so a count of one shows that the error stopped the timer.
        ++ticks;
        rt::raise(rt::ERR_OVERFLOW, "chapter 3, line 12");
    };
    timer.set_enabled(true);
    app.run_for(1000);
    EXPECT_EQ(ticks, 1);
    EXPECT_TRUE(app.ended());
    EXPECT_NE(app.exit_code(), 0);
    ASSERT_TRUE(app.error().has_value());
    EXPECT_EQ(app.error()->number, 6);
    // 50000 us is the timer's first due time of 50 ms; a loop that went on after the error would
    // have moved the clock further.
    EXPECT_EQ(backend.now_us(), 50000) << "the loop stopped at the error";
    ASSERT_EQ(backend.boxes.size(), 1u);
    const std::string& text = backend.boxes[0].text;
    EXPECT_NE(text.find("6"), std::string::npos) << text;
    EXPECT_NE(text.find("Overflow"), std::string::npos) << text;
    EXPECT_NE(text.find("chapter 3, line 12"), std::string::npos) << text;
}

TEST_F(Stop, RunReturnsNonZeroAfterAnError) {
    timer.on_tick = [] { rt::raise(rt::ERR_SUBSCRIPT); };
    timer.set_enabled(true);
    // run takes no time limit, so it comes back here only because the error ends the loop.
    EXPECT_NE(app.run(), 0);
    EXPECT_EQ(app.error()->number, rt::ERR_SUBSCRIPT);
    // at(0) throws when no box was shown, which fails the test in place of reading past the end of
    // an empty list.
    EXPECT_NE(backend.boxes.at(0).text.find("Subscript out of range"), std::string::npos);
}

TEST_F(Stop, ErrorInsideNestedDoEventsUnwindsEverything) {
    // A click handler that lets pending events run (as the music-stop pause
    // does); a timer fails inside that pass.
    std::vector<std::string> log;
    // The tick is raised inside do_events, called from this handler, so the error has to pass
    // through the handler's own frame. The 200 passes are only a bound that ends the test if no
    // error comes.
    w.button.on_click = [&] {
        log.push_back("click starts");
        for (int i = 0; i < 200; ++i) {
            app.do_events();
            log.push_back("pass");  // must not run after the failing pass
            if (i == 199) log.push_back("click would go on");
        }
        log.push_back("click ends");
    };
    timer.on_tick = [&] {
        log.push_back("tick");
        rt::raise(rt::ERR_TYPE_MISMATCH, "the place");
    };
    timer.set_enabled(true);
    backend.click(w.button);
    app.run_for(1000);
    // Checked first because front and back must not be called on an empty log.
    ASSERT_GE(log.size(), 2u);
    EXPECT_EQ(log.front(), "click starts");
    EXPECT_EQ(log.back(), "tick") << "nothing of the click handler ran after the error";
    EXPECT_TRUE(app.ended());
    EXPECT_NE(app.exit_code(), 0);
    ASSERT_EQ(backend.boxes.size(), 1u) << "one box, from the top of the loop";
    EXPECT_NE(backend.boxes[0].text.find("13"), std::string::npos);
    EXPECT_NE(backend.boxes[0].text.find("Type mismatch"), std::string::npos);
    EXPECT_NE(backend.boxes[0].text.find("the place"), std::string::npos);
    // Nothing runs any more.
    int later = 0;
    // The handler is replaced by a harmless one, so a tick after the stop would be counted and not
    // hidden behind a second error.
    timer.on_tick = [&] { ++later; };
    app.run_for(1000);
    EXPECT_EQ(later, 0);
}

TEST_F(Stop, ErrorInsideDoEventsCalledOutsideAnyHandler) {
    timer.on_tick = [] { rt::raise(rt::ERR_FILE_NOT_FOUND, "kiv\\back3.bmp"); };
    timer.set_enabled(true);
    backend.pass_us = 10000;
    // No handler and no try block surround this call, so do_events must itself turn the error into
    // the stop. Ten passes of 10,000 us make 100 ms, enough for the 50 ms timer, and the bound
    // keeps a failure from looping for ever.
    for (int i = 0; i < 10 && !app.ended(); ++i) app.do_events();
    EXPECT_TRUE(app.ended());
    EXPECT_EQ(app.error()->number, 53);
    EXPECT_NE(backend.boxes.at(0).text.find("kiv\\back3.bmp"), std::string::npos);
}

TEST_F(Stop, ThePlaceComesFromTheLocationProviderWhenNoneIsGiven) {
    // Static, so the lambda can read it without a capture.
    static const char* where = "chapter 0, line 5";
    // The provider answers for as long as this object lives. The raise below gives no place, so
    // the error's place must come from here.
    rt::LocationProvider provider([] { return std::string(where); });
    timer.on_tick = [] { rt::raise(rt::ERR_OVERFLOW); };
    timer.set_enabled(true);
    app.run_for(100);
    EXPECT_EQ(app.error()->where, where);
    EXPECT_NE(backend.boxes.at(0).text.find(where), std::string::npos);
}

TEST(LocationProvider, TheLatestAnswersAndEachGoesAwayAlone) {
    EXPECT_EQ(rt::current_location(), "");
    // Held by pointer so that it can be destroyed before the two made after it, which plain scopes
    // would not allow.
    auto first = std::make_unique<rt::LocationProvider>([] { return std::string("first"); });
    {
        rt::LocationProvider second([] { return std::string("second"); });
        EXPECT_EQ(rt::current_location(), "second");
        {
            rt::LocationProvider third([] { return std::string("third"); });
            // Takes away the oldest while two newer ones live. If each provider merely put back
            // the one before it, the end of second would bring back the destroyed first; the last
            // check expects an empty place.
            first.reset();
            EXPECT_EQ(rt::current_location(), "third") << "taking the first away leaves the latest";
        }
        EXPECT_EQ(rt::current_location(), "second");
    }
    EXPECT_EQ(rt::current_location(), "");
}

TEST_F(Stop, AnyOtherExceptionAlsoStopsInOrder) {
    // Not a RuntimeError, so it carries no number or place, yet it must lead to the same single
    // box and non-zero exit.
    timer.on_tick = [] { throw std::out_of_range("vector index"); };
    timer.set_enabled(true);
    app.run_for(100);
    EXPECT_TRUE(app.ended());
    EXPECT_NE(app.exit_code(), 0);
    EXPECT_EQ(backend.boxes.size(), 1u);
}

TEST_F(Stop, EndingTheProgramIsNoError) {
    std::vector<std::string> log;
    w.button.on_click = [&] {
        log.push_back("before");
        // end_program does not come back to the handler, so "after" is never logged. Unlike an
        // error it keeps the exit code it was given and leaves neither an error nor a box.
        app.end_program(0);
        log.push_back("after");
    };
    backend.click(w.button);
    app.run_for(100);
    EXPECT_EQ(log, std::vector<std::string>{"before"});
    EXPECT_TRUE(app.ended());
    EXPECT_EQ(app.exit_code(), 0);
    EXPECT_FALSE(app.error().has_value());
    EXPECT_TRUE(backend.boxes.empty());
}

TEST(RuntimeErrorText, NumberTextAndPlace) {
    struct Case {
        int number;
        const char* text;
    };
    const Case cases[] = {{5, "Invalid procedure call or argument"}, {6, "Overflow"}, {9, "Subscript out of range"},
                          {13, "Type mismatch"}, {53, "File not found"}, {62, "Input past end of file"},
                          {75, "Path/File access error"}, {76, "Path not found"}, {481, "Invalid picture"}};
    for (const Case& c : cases) {
        rt::RuntimeError e(c.number, "somewhere");
        EXPECT_EQ(e.text, c.text);
        std::string m = e.message();
        // rfind with position 0 can match only at the very start, so a result of 0 means the
        // message begins with, for example, "Run-time error '6':".
        EXPECT_EQ(m.rfind("Run-time error '" + std::to_string(c.number) + "':", 0), 0u) << m;
        EXPECT_NE(m.find(c.text), std::string::npos) << m;
        EXPECT_NE(m.find("somewhere"), std::string::npos) << m;
    }
}

}  // namespace
