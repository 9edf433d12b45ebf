// Long text: a 100 000-character line in the message text (a label of
// 425 x 65 pixels at 12 pt, as the main window has it) wrapped and painted
// after a change of caption, and painted again without one, each against
// one display frame (16.7 ms); the repaint also against the same label
// holding a one-line caption, the same rectangle in the same window.
#include <benchmark/benchmark.h>

#include <chrono>
#include <string>

#include "backend/headless/headless.h"

namespace {

using Clock = std::chrono::steady_clock;

double ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

constexpr double kFrameMs = 1000.0 / 60;

struct MessagePage : rt::Form {
    explicit MessagePage(rt::App& app) : Form(app, "Page"), text(add<rt::Label>(nullptr, "Label1")) {
        resize(1024, 768);
        set_backcolor(rt::rgb(0x10, 0x10, 0x60));
        text.move(251, 431, 425, 65);
        text.set_transparent(true);
        text.set_forecolor(rt::rgb(255, 255, 255));
        text.set_font_size(12);
    }
    rt::Label& text;
    // Paints the label's rectangle as a repaint of the window does.
    void paint_text() {
        compose(text.abs_rect());
        benchmark::DoNotOptimize(framebuffer().px.data());
    }
};

// A story-like line of `chars` characters: a speaker, kana, kanji, ASCII.
std::string long_line(size_t chars, const char* tail) {
    const std::u32string unit = U"＜みるく＞　今日はいい天気ですね、散歩に行きましょう。please click 123 ";
    std::u32string s;
    while (s.size() + unit.size() <= chars) s += unit;
    s.append(chars - s.size() - 1, U'・');
    s += rt::from_utf8(tail);
    return rt::to_utf8(s);
}

// Each iteration sets a new 100 000-character caption and paints it: the
// label wraps it once and draws the lines that show.
void BM_LongLineWrapAndPaint(benchmark::State& state) {
    rt::HeadlessBackend backend;
    rt::App app(backend);
    auto& page = app.create_form<MessagePage>();
    const std::string a = long_line(100000, "A"), b = long_line(100000, "B");
    bool flip = false;
    double total = 0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        page.text.set_caption(flip ? a : b);
        page.paint_text();
        const double t = ms(Clock::now() - t0);
        total += t;
        state.SetIterationTime(t / 1000);
        flip = !flip;
    }
    state.counters["wrap_paint_ms"] = benchmark::Counter(total / double(state.iterations()));
    state.counters["frame_ms"] = benchmark::Counter(kFrameMs);
}
BENCHMARK(BM_LongLineWrapAndPaint)->UseManualTime()->Unit(benchmark::kMillisecond);

// Repaints of the label holding the long caption, against repaints of the
// same label holding one short line, taken in turn.
void BM_LongLineRepaint(benchmark::State& state) {
    rt::HeadlessBackend backend;
    rt::App app(backend);
    auto& page = app.create_form<MessagePage>();
    auto& other = app.create_form<MessagePage>();
    page.text.set_caption(long_line(100000, "A"));
    other.text.set_caption("＜みるく＞　今日はいい天気ですね。");
    page.paint_text();
    other.paint_text();
    double long_total = 0, short_total = 0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        page.paint_text();
        const auto t1 = Clock::now();
        other.paint_text();
        const auto t2 = Clock::now();
        long_total += ms(t1 - t0);
        short_total += ms(t2 - t1);
        state.SetIterationTime(ms(t1 - t0) / 1000);
    }
    const double n = double(state.iterations());
    state.counters["repaint_ms"] = benchmark::Counter(long_total / n);
    state.counters["short_repaint_ms"] = benchmark::Counter(short_total / n);
    state.counters["frame_ms"] = benchmark::Counter(kFrameMs);
}
BENCHMARK(BM_LongLineRepaint)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
