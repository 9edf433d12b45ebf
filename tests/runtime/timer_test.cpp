// Timers on the virtual clock: exact periods, the 1/64 s floor, switching
// on and off, and ticks inside pending-event processing.
#include <gtest/gtest.h>

#include <memory>

#include "backend/headless/headless.h"

namespace {

struct Clocked : ::testing::Test {
    rt::HeadlessBackend backend;
    rt::App app{backend};
    std::vector<int64_t> ticks;  // virtual microseconds of each tick

    std::unique_ptr<rt::Timer> timer(int ms) {
        auto t = std::make_unique<rt::Timer>(app, "t", ms);
        t->on_tick = [this] { ticks.push_back(backend.now_us()); };
        return t;
    }
    static std::vector<int64_t> every(int64_t first, int64_t period, int n) {
        std::vector<int64_t> v;
        for (int i = 0; i < n; ++i) v.push_back(first + i * period);
        return v;
    }
};

TEST_F(Clocked, PeriodsAreExactWithTheResolutionFloor) {
    struct Case {
        int interval_ms;
        int64_t period_us;
    };
    // Intervals below 1/64 s tick at 1/64 s (15625 us).
    const Case cases[] = {{1, 15625}, {10, 15625}, {15, 15625}, {16, 16000}, {50, 50000}, {100, 100000},
                          {300, 300000}, {3000, 3000000}};
    for (const Case& c : cases) {
        rt::HeadlessBackend b;
        rt::App a(b);
        std::vector<int64_t> got;
        rt::Timer t(a, "t", c.interval_ms);
        t.on_tick = [&] { got.push_back(b.now_us()); };
        t.set_enabled(true);
        a.run_for(double(c.period_us * 5 + c.period_us / 2) / 1000);
        EXPECT_EQ(got, every(c.period_us, c.period_us, 5)) << c.interval_ms << " ms";
    }
}

TEST_F(Clocked, FiftyMillisecondsTicksAtFiftyHundredAndSoOn) {
    auto t = timer(50);
    t->set_enabled(true);
    app.run_for(1000);
    EXPECT_EQ(ticks, every(50000, 50000, 20));
}

TEST_F(Clocked, ZeroIntervalNeverTicks) {
    auto t = timer(0);
    t->set_enabled(true);
    app.run_for(500);
    EXPECT_TRUE(ticks.empty());
}

TEST_F(Clocked, SwitchingOnAgainDoesNotRestartButOffThenOnDoes) {
    auto t = timer(50);
    t->set_enabled(true);
    app.run_for(30);
    t->set_enabled(true);  // already on: keeps its schedule
    app.run_for(80);       // to 110
    EXPECT_EQ(ticks, (std::vector<int64_t>{50000, 100000}));
    ticks.clear();
    t->set_enabled(false);
    t->set_enabled(true);  // restarts from 110
    app.run_for(110);
    EXPECT_EQ(ticks, (std::vector<int64_t>{160000, 210000}));
}

TEST_F(Clocked, OffStopsAtOnceAndNewIntervalRestartsFromNow) {
    auto t = timer(50);
    t->set_enabled(true);
    app.run_for(70);
    t->set_interval(100);  // a running timer starts its new period now
    app.run_for(200);      // to 270
    EXPECT_EQ(ticks, (std::vector<int64_t>{50000, 170000, 270000}));
    t->set_enabled(false);
    app.run_for(500);
    EXPECT_EQ(ticks.size(), 3u);
}

TEST_F(Clocked, LastTickSwitchesItselfOffAndStartsTheNext) {
    // The pattern of every animation: count ticks, and on the last one switch
    // off and hand over to another timer, which starts counting from then.
    auto first = timer(50);
    auto second = std::make_unique<rt::Timer>(app, "second", 100);
    std::vector<int64_t> second_ticks;
    int n = 0;
    first->on_tick = [&] {
        ticks.push_back(backend.now_us());
        if (++n == 3) {
            first->set_enabled(false);
            second->set_enabled(true);
        }
    };
    second->on_tick = [&] { second_ticks.push_back(backend.now_us()); };
    first->set_enabled(true);
    app.run_for(400);
    EXPECT_EQ(ticks, every(50000, 50000, 3));
    EXPECT_EQ(second_ticks, every(250000, 100000, 2));
}

TEST_F(Clocked, TicksInsideDoEvents) {
    // A handler that lets pending events run for a while (the music-stop
    // pause, the speed probe): timers tick inside it.
    auto t = timer(50);
    t->set_enabled(true);
    backend.pass_us = 1000;
    int passes = 0;
    while (backend.now_us() < 300000) {
        app.do_events();
        ++passes;
    }
    EXPECT_EQ(passes, 300);
    EXPECT_EQ(ticks, every(50000, 50000, 6));
}

TEST_F(Clocked, NestedDoEventsInsideATickRunsOtherTimers) {
    auto outer = std::make_unique<rt::Timer>(app, "outer", 100);
    auto inner = timer(20);
    std::vector<int64_t> outer_ticks;
    outer->on_tick = [&] {
        outer->set_enabled(false);
        outer_ticks.push_back(backend.now_us());
        inner->set_enabled(true);
        int64_t until = backend.now_us() + 100000;
        while (backend.now_us() < until) app.do_events();
        inner->set_enabled(false);
    };
    outer->set_enabled(true);
    app.run_for(500);
    EXPECT_EQ(outer_ticks, (std::vector<int64_t>{100000}));
    EXPECT_EQ(ticks, every(120000, 20000, 5));
}

TEST_F(Clocked, ALateTimerTicksOnceNotInABurst) {
    // Passes of 200 ms: a 50 ms timer is four periods late at each pass and
    // ticks once per pass, on the schedule from its latest tick.
    auto t = timer(50);
    t->set_enabled(true);
    backend.pass_us = 200000;
    for (int i = 0; i < 3; ++i) app.do_events();
    EXPECT_EQ(ticks, (std::vector<int64_t>{200000, 400000, 600000}));
}

TEST_F(Clocked, ATimerDestroyedByAnotherTickDoesNotTick) {
    auto a = timer(50);
    auto b = timer(50);
    a->on_tick = [&] { b.reset(); };
    a->set_enabled(true);
    b->set_enabled(true);  // due at the same moment, after a
    app.run_for(200);
    EXPECT_TRUE(ticks.empty());
}

TEST_F(Clocked, TimersDueTogetherTickInTheOrderTheyFellDue) {
    std::vector<std::string> order;
    rt::Timer slow(app, "slow", 100), fast(app, "fast", 50);
    slow.on_tick = [&] { order.push_back("slow@" + std::to_string(backend.now_us() / 1000)); };
    fast.on_tick = [&] { order.push_back("fast@" + std::to_string(backend.now_us() / 1000)); };
    slow.set_enabled(true);
    fast.set_enabled(true);
    app.run_for(200);
    EXPECT_EQ(order, (std::vector<std::string>{"fast@50", "slow@100", "fast@100", "fast@150", "slow@200", "fast@200"}));
}

}  // namespace
