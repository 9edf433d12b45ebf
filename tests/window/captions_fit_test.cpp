// Every fixed-size caption of the two windows and of the quit dialog, every
// line the start-up window shows, and every date plate of the bundled story
// fits its place in the player's face: one line, no glyph cut off.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <fstream>
#include <iostream>
#include <iterator>
#include <sstream>

#include "startup/frmrogo.h"
#include "support/fixture.h"

namespace {

namespace fs = std::filesystem;

struct Place {
    std::string what;
    std::string text;
    rt::TextStyle st;
    int x = 0, y = 0;  // where the text's top-left is drawn in the box
    int w = 0, h = 0;  // the box that shows it, from (0, 0)
};

// Rows and columns of the text's ink, drawn where the control draws it.
struct Ink {
    int x0 = INT_MAX, y0 = INT_MAX, x1 = -1, y1 = -1;  // inclusive
};
Ink ink_of(const Place& p) {
    const rt::GlyphMask m = rt::text_service().render(p.text, p.st);
    Ink k;
    for (int y = 0; y < m.h; ++y)
        for (int x = 0; x < m.w; ++x)
            if (m.a[size_t(y) * size_t(m.w) + size_t(x)]) {
                k.x0 = std::min(k.x0, p.x + x);
                k.y0 = std::min(k.y0, p.y + y);
                k.x1 = std::max(k.x1, p.x + x);
                k.y1 = std::max(k.y1, p.y + y);
            }
    return k;
}

// Checks each place, and prints the table of what was measured.
void expect_all_fit(const std::vector<Place>& places) {
    std::ostringstream table;
    for (const Place& p : places) {
        SCOPED_TRACE(p.what + ": " + p.text);
        const int w = rt::measure_text(p.text, p.st).w;
        const Ink k = ink_of(p);
        ASSERT_GE(k.x1, 0) << "no ink at all";
        EXPECT_EQ(rt::wrap_text(p.text, p.st, p.w - p.x).size(), 1u) << "wraps onto a second line";
        EXPECT_LE(p.x + w, p.w) << "runs past the right edge";
        EXPECT_GE(k.x0, 0);
        EXPECT_GE(k.y0, 0);
        EXPECT_LT(k.x1, p.w) << "ink past the right edge";
        EXPECT_LT(k.y1, p.h) << "ink below the bottom edge";
        table << "  " << p.what << " \"" << p.text << "\" " << p.st.size_pt << " pt" << (p.st.bold ? " bold" : "")
              << ": " << w << " px of " << p.w - p.x << ", ink rows " << k.y0 << ".." << k.y1 << " of " << p.h
              << "\n";
    }
    std::cout << rt::default_face_path() << "\n" << table.str();
}

// A label draws from its top-left corner; a button centres its caption in
// its face, 2 pixels inside the raised edge.
Place label_place(const std::string& what, const rt::Label& l) {
    const rt::Rect r = l.abs_rect();
    return {what, l.caption(), l.font(), 0, 0, r.w, r.h};
}
Place button_place(const std::string& what, const rt::Button& b) {
    const rt::Rect r = b.abs_rect();
    const int tw = rt::measure_text(b.caption(), b.font()).w;
    const int lh = rt::line_height(b.font());
    // In the face's own coordinates (the edge clipped away).
    return {what, b.caption(), b.font(), (r.w - tw) / 2 - 2, (r.h - lh) / 2 - 2, r.w - 4, r.h - 4};
}

TEST(CaptionsFit, MainWindowSideMenuButtonsAndQuitDialog) {
    testing_support::Game g({{"line"}});
    ASSERT_FALSE(g.failed());
    player::Frmmain& m = *g.main;
    g.click(*m.Label2[0]);  // opens the quit dialog: its buttons turn bold
    ASSERT_TRUE(m.Picdialog.visible());
    std::vector<Place> places;
    for (int i = 0; i < 4; ++i) places.push_back(label_place("side menu item " + std::to_string(i), *m.Label2[size_t(i)]));
    for (int i = 0; i < 2; ++i) places.push_back(button_place("side button " + std::to_string(i), *m.Command1[size_t(i)]));
    for (int i = 0; i < 2; ++i) places.push_back(button_place("quit dialog button " + std::to_string(i), *m.Command3[size_t(i)]));
    expect_all_fit(places);
    // The message text's first caption holds three rows at most.
    const auto rows = rt::wrap_text(m.Label1.caption(), m.Label1.font(), rt::pixel_round(m.Label1.width()));
    EXPECT_LE(int(rows.size()) * rt::line_height(m.Label1.font()), rt::pixel_round(m.Label1.height()));
}

// Every caption the start-up window's labels take on a run, the probe's
// count at nine digits, and the fast and slow result texts.
TEST(CaptionsFit, StartupWindowLines) {
    std::vector<Place> places;
    for (int64_t pass_us : {500, 2000}) {
        testing_support::ScratchDir scratch;
        testing_support::make_kiv(scratch.path() / "kiv");
        for (int slot = 0; slot < 13; ++slot) testing_support::write_chapter(scratch.path() / "scenario", slot, {"line"});
        rt::HeadlessBackend backend;
        rt::App app(backend);
        player::Module1 module;
        auto& r = app.create_form<startup::Frmrogo>(module);
        auto seen = [&] {
            for (const auto* l : {&r.Label1, &r.Label2}) {
                Place p = label_place(l == &r.Label1 ? "title" : "status", *l);
                bool known = false;
                for (const Place& q : places) known |= q.text == p.text;
                if (!known) places.push_back(p);
            }
        };
        r.load();
        r.show();
        seen();
        r.Timer1.on_tick = [&] { r.Timer1_Timer(); seen(); };
        r.Timer3.on_tick = [&] {
            backend.pass_us = pass_us;
            r.Timer3_Timer();
            seen();  // the result text; the window is gone after the tick
        };
        app.run_for(2000 + 1200 + 3000 + 3100);
        ASSERT_NE(app.find_form<player::Frmmain>(), nullptr);
    }
    ASSERT_GE(places.size(), 5u);
    Place count = places[1];
    count.what = "status, probe count";
    count.text = "999999999";
    places.push_back(count);
    expect_all_fit(places);
}

// The date plate's text is printed at (320, 15) at 25 pt over the 200 x 64
// plate at (300, 0): it must stay on the plate and on the 500-pixel stage.
TEST(CaptionsFit, EveryDatePlateOfTheStory) {
    const std::u32string command = U"＿＿＿せつめい";
    std::vector<Place> places;
    for (const auto& entry : fs::directory_iterator(fs::path(SOURCE_DIR) / "scenario")) {
        if (entry.path().extension() != ".txt") continue;
        std::ifstream f(entry.path(), std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
        auto text = rt::cp932_decode(bytes);
        ASSERT_TRUE(text) << entry.path();
        std::u32string line;
        size_t start = 0;
        while (start <= text->size()) {
            size_t end = text->find_first_of(U"\r\n", start);
            if (end == std::u32string::npos) end = text->size();
            line = text->substr(start, end - start);
            if (line.rfind(command, 0) == 0 && line.size() >= 6)
                places.push_back({entry.path().filename().string(), rt::to_utf8(line.substr(line.size() - 6)),
                                  rt::TextStyle{25, false}, 20, 15, 200, 64});
            start = end + 1;
        }
    }
    ASSERT_EQ(places.size(), 8u) << "the story has eight date plates";
    std::sort(places.begin(), places.end(), [](const Place& a, const Place& b) { return a.what < b.what; });
    expect_all_fit(places);
}

}  // namespace
