#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <filesystem>

#include "backend/ttf/ttf_text.h"
#include "rt/text.h"
#include "support/text_spy.h"

namespace {

const rt::TextStyle k12{12, false};

TEST(Face, DefaultFaceIsFoundAndKept) {
    const std::string p = rt::default_face_path();
    ASSERT_FALSE(p.empty());
    EXPECT_TRUE(std::filesystem::exists(p)) << p;
    EXPECT_EQ(rt::default_face_path(), p);
}

// The face is a proportional Japanese gothic, as the desktop's UI face.
TEST(Face, DefaultFaceIsAProportionalJapaneseFace) {
    rt::TextService& s = rt::text_service();
    EXPECT_TRUE(s.covers(rt::kJapaneseSample)) << s.face_path();
    EXPECT_EQ(rt::face_problem(s), "");
    EXPECT_LT(rt::measure_text("iiii", k12).w, rt::measure_text("WWWW", k12).w);
    EXPECT_LT(rt::measure_text("ー", k12).w, rt::measure_text("＿", k12).w) << s.face_path();
}

// What the program says at start when the face cannot show Japanese.
TEST(Face, ProblemNamesThePackageUnlessTheFaceHasKanaAndKanji) {
    struct Stub : rt::TextService {
        std::string path;
        std::u32string has;
        std::string face_path() override { return path; }
        bool covers(std::u32string_view chars) override {
            return std::all_of(chars.begin(), chars.end(), [&](char32_t c) { return has.find(c) != has.npos; });
        }
        int line_height(const rt::TextStyle&) override { return 0; }
        rt::TextExtent measure(const std::string&, const rt::TextStyle&) override { return {}; }
        size_t fit(const std::string&, const rt::TextStyle&, int) override { return 0; }
        rt::GlyphMask render(const std::string&, const rt::TextStyle&) override { return {}; }
    };
    struct Case {
        const char* path;
        std::u32string has;
        const char* says;  // empty: no problem
    };
    const Case cases[] = {
        {"", U"", "fontconfig offers no font at all"},
        {"/fonts/latin.ttf", U"abc", "/fonts/latin.ttf, has no kana or kanji"},
        {"/fonts/kana.ttf", U"あア＿", "/fonts/kana.ttf, has no kana or kanji"},
        {"/fonts/ja.ttf", U"あア漢字＿", ""},
    };
    for (const Case& c : cases) {
        Stub s;
        s.path = c.path;
        s.has = c.has;
        const std::string p = rt::face_problem(s);
        if (!*c.says) {
            EXPECT_EQ(p, "") << c.path;
            continue;
        }
        EXPECT_NE(p.find(c.says), std::string::npos) << p;
        EXPECT_NE(p.find("install the package fonts-ipafont-gothic"), std::string::npos) << p;
        EXPECT_EQ(p.find('\n'), std::string::npos) << "one line";
    }
}

TEST(Face, PicksTheFirstProportionalFaceWithJapanese) {
    using C = rt::FaceCandidate;
    struct Case {
        const char* name;
        std::vector<C> ranked;
        size_t want;
    };
    const C latin{true, false}, mono_ja{false, true}, prop_ja{true, true}, mono_latin{false, false};
    const Case cases[] = {
        {"monospaced gothic first, proportional later", {mono_ja, latin, latin, prop_ja, mono_ja}, 3},
        {"proportional first", {prop_ja, mono_ja}, 0},
        {"only monospaced Japanese", {latin, mono_ja, mono_latin, mono_ja}, 1},
        {"no Japanese at all", {mono_latin, latin}, 0},
        {"nothing", {}, 0},
    };
    for (const Case& c : cases) EXPECT_EQ(rt::pick_face(c.ranked), c.want) << c.name;
}

// Sizes are points at 96 dpi: the full-width low line is one em wide, so
// 12 pt gives 16 pixels and 9 pt 12; the proportional face draws kana
// narrower than that.
TEST(Measure, SizesArePointsAt96Dpi) {
    struct Case {
        double pt;
        int em;
    };
    for (const Case c : {Case{9, 12}, Case{10.5, 14}, Case{12, 16}, Case{15, 20}, Case{30, 40}}) {
        SCOPED_TRACE(c.pt);
        const rt::TextStyle st{c.pt, false};
        EXPECT_EQ(rt::measure_text("＿", st).w, c.em);
        EXPECT_EQ(rt::measure_text("＿＿＿", st).w, 3 * c.em);
        EXPECT_LT(rt::measure_text("あ", st).w, c.em);
        EXPECT_GE(rt::line_height(st), c.em);
        EXPECT_LE(rt::line_height(st), c.em * 3 / 2);
        EXPECT_EQ(rt::measure_text("あ", st).h, rt::line_height(st));
    }
}

TEST(Measure, EmptyTextHasHeightButNoWidth) {
    const rt::TextExtent e = rt::measure_text("", k12);
    EXPECT_EQ(e.w, 0);
    EXPECT_EQ(e.h, rt::line_height(k12));
}

TEST(Measure, HalfWidthIsNarrower) {
    EXPECT_LT(rt::measure_text("ｴﾗｰ", k12).w, rt::measure_text("エラー", k12).w);
    EXPECT_GT(rt::measure_text("ｴﾗｰ", k12).w, 0);
}

struct Drawn {
    rt::Image img;
    int changed = 0;
    int x0 = INT_MAX, y0 = INT_MAX, x1 = -1, y1 = -1;  // bounds of the changed pixels
};

Drawn draw(int w, int h, uint32_t bg, int x, int y, const char* text, const rt::TextStyle& st, uint32_t fg,
           int cx = 0, int cy = 0, int cw = -1, int ch = -1) {
    Drawn d{rt::Image(w, h, bg)};
    rt::draw_text(d.img, x, y, text, st, fg, cx, cy, cw, ch);
    for (int yy = 0; yy < h; ++yy)
        for (int xx = 0; xx < w; ++xx)
            if (d.img.at(xx, yy) != bg) {
                ++d.changed;
                d.x0 = std::min(d.x0, xx);
                d.y0 = std::min(d.y0, yy);
                d.x1 = std::max(d.x1, xx);
                d.y1 = std::max(d.y1, yy);
            }
    return d;
}

TEST(Draw, GlyphsLandInsideTheirBox) {
    const Drawn d = draw(80, 40, 0xFFFFFF, 10, 5, "あい", k12, 0x000000);
    ASSERT_GT(d.changed, 20);
    const rt::TextExtent e = rt::measure_text("あい", k12);
    EXPECT_GE(d.x0, 10);
    EXPECT_GE(d.y0, 5);
    EXPECT_LT(d.x1, 10 + e.w);
    EXPECT_LT(d.y1, 5 + e.h);
    // Both characters are drawn, one em apart.
    EXPECT_LT(d.x0, 10 + 16);
    EXPECT_GE(d.x1, 10 + 16);
}

// Edges are blended between the background and the colour, channel by
// channel in 0x00RRGGBB order; the core of a stroke is the colour itself.
// Black on white shows each pixel's cover, which red on blue must repeat.
TEST(Draw, BlendsTheColourOverTheBackground) {
    const Drawn grey = draw(60, 30, 0xFFFFFF, 2, 2, "＿あ", k12, 0x000000);
    const Drawn d = draw(60, 30, 0x0000FF, 2, 2, "＿あ", k12, 0xFF0000);
    ASSERT_GT(d.changed, 0);
    EXPECT_EQ(d.changed, grey.changed);
    bool solid = false, faint = false;
    for (size_t i = 0; i < d.img.px.size(); ++i) {
        const uint32_t p = d.img.px[i];
        const int r = int(p >> 16), g = int((p >> 8) & 0xFF), b = int(p & 0xFF);
        const int cover = 255 - int(grey.img.px[i] & 0xFF);
        ASSERT_EQ(grey.img.px[i], (grey.img.px[i] & 0xFF) * 0x010101u) << i;
        EXPECT_EQ(g, 0);
        EXPECT_NEAR(r, cover, 1) << i;
        EXPECT_NEAR(b, 255 - cover, 1) << i;
        solid |= p == 0xFF0000;
        faint |= r > 0 && r < 100;
    }
    EXPECT_TRUE(solid);
    EXPECT_TRUE(faint);  // smoothed edges, not a hard threshold
}

TEST(Draw, LeavesTheBackgroundWhereNoGlyphIs) {
    // The same text over a pattern: every pixel the text leaves alone on a
    // plain background must keep its pattern value.
    const Drawn plain = draw(60, 30, 0xFFFFFF, 4, 4, "＜＞", k12, 0x000000);
    rt::Image pattern(60, 30);
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 60; ++x) pattern.at(x, y) = uint32_t((x * 37 + y * 91) % 251) * 0x010101 + 0x000102;
    rt::Image img = pattern;
    rt::draw_text(img, 4, 4, "＜＞", k12, 0x000000);
    int kept = 0;
    for (size_t i = 0; i < img.px.size(); ++i) {
        if (plain.img.px[i] == 0xFFFFFF) {
            EXPECT_EQ(img.px[i], pattern.px[i]) << i;
            ++kept;
        } else if (plain.img.px[i] == 0x000000) {
            EXPECT_EQ(img.px[i], 0x000000u) << i;  // full cover hides the pattern
        }
    }
    EXPECT_GT(kept, 0);
    // Blanks draw nothing at all.
    EXPECT_EQ(draw(60, 30, 0x123456, 0, 0, "  \u3000", k12, 0).changed, 0);
}

// Glyphs reaching below the face's descent, such as the low line, are drawn
// whole at every size: "___ascii" shows its three low lines.
TEST(Draw, LowLinesAndDescendersAreDrawnWhole) {
    for (double pt : {8.0, 9.0, 10.0, 10.5, 12.0, 13.0, 15.0, 17.0, 20.0, 22.0, 25.0, 28.0, 30.0}) {
        SCOPED_TRACE(pt);
        const rt::TextStyle st{pt, false};
        const int lh = rt::line_height(st);
        const Drawn d = draw(400, 3 * lh, 0xFFFFFF, 0, lh, "___ascii", st, 0);
        const int low = rt::measure_text("___", st).w;
        int under = 0, below_line = 0;
        for (int y = 0; y < d.img.h; ++y)
            for (int x = 0; x < low; ++x)
                if (d.img.at(x, y) != 0xFFFFFF) {
                    ++under;
                    below_line += y >= lh + rt::line_height(st) * 3 / 4;
                }
        EXPECT_GE(under, low / 2) << "the low lines are missing";
        EXPECT_EQ(below_line, under) << "low lines drawn above the baseline";
        // Descenders go below the letters that have none.
        EXPECT_GT(draw(200, 3 * lh, 0xFFFFFF, 0, lh, "gjpqy", st, 0).y1, draw(200, 3 * lh, 0xFFFFFF, 0, lh, "aceox", st, 0).y1);
    }
}

TEST(Draw, BoldIsHeavier) {
    const Drawn regular = draw(80, 40, 0xFFFFFF, 2, 2, "好感度", k12, 0);
    const Drawn bold = draw(80, 40, 0xFFFFFF, 2, 2, "好感度", {12, true}, 0);
    EXPECT_GT(bold.changed, regular.changed);
    // The regular face is still there after the bold one was opened.
    EXPECT_EQ(draw(80, 40, 0xFFFFFF, 2, 2, "好感度", k12, 0).img.px, regular.img.px);
}

TEST(Draw, ClipsToTheClipRectAndTheImage) {
    const Drawn full = draw(60, 30, 0xFFFFFF, 3, 3, "＿あ", k12, 0);
    struct Case {
        const char* name;
        int cx, cy, cw, ch;
    };
    const std::vector<Case> cases = {
        {"left half", 0, 0, 19, 30},
        {"top strip", 0, 0, 60, 10},
        {"inner box", 8, 6, 14, 9},
        {"none given", 30, 20, -1, -1},
        {"empty", 10, 10, 0, 5},
        {"negative width", 10, 10, -5, 20},
        {"negative height", 10, 10, 20, -1},
        {"outside the image", 100, 100, 10, 10},
        {"bigger than the image", -50, -50, 500, 500},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Drawn d = draw(60, 30, 0xFFFFFF, 3, 3, "＿あ", k12, 0, c.cx, c.cy, c.cw, c.ch);
        for (int y = 0; y < 30; ++y)
            for (int x = 0; x < 60; ++x) {
                const bool none = c.cw == -1 && c.ch == -1;
                const bool inside = none || (x >= c.cx && y >= c.cy && x < c.cx + c.cw && y < c.cy + c.ch);
                ASSERT_EQ(d.img.at(x, y), inside ? full.img.at(x, y) : 0xFFFFFFu) << x << "," << y;
            }
    }
}

TEST(Draw, TextPartlyOffTheImage) {
    // Drawn at a negative place, the visible part matches the same text
    // drawn whole on a bigger picture.
    const Drawn whole = draw(60, 60, 0xFFFFFF, 10, 10, "あ", k12, 0);
    const Drawn cut = draw(30, 30, 0xFFFFFF, -5, -7, "あ", k12, 0);
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 30; ++x) ASSERT_EQ(cut.img.at(x, y), whole.img.at(x + 15, y + 17)) << x << "," << y;
    // Far away or on an empty image nothing happens.
    EXPECT_EQ(draw(30, 30, 0xFFFFFF, INT_MAX - 5, INT_MIN + 5, "ああ", k12, 0).changed, 0);
    EXPECT_EQ(draw(30, 30, 0xFFFFFF, INT_MIN, INT_MAX, "ああ", k12, 0).changed, 0);
    rt::Image empty;
    rt::draw_text(empty, 0, 0, "あ", k12, 0);
    EXPECT_TRUE(empty.px.empty());
}

TEST(Draw, BrokenUtf8StillDraws) {
    EXPECT_GT(draw(60, 30, 0xFFFFFF, 0, 0, "a\xFF\xE3\x81", k12, 0).changed, 0);
}

TEST(Wrap, HardLineBreaks) {
    struct Case {
        std::string in;
        std::vector<std::string> want;
    };
    const std::vector<Case> cases = {
        {"", {}},
        {"one line", {"one line"}},
        {"a\r\nb", {"a", "b"}},
        {"a\rb\nc", {"a", "b", "c"}},
        {"a\r\n\r\nb", {"a", "", "b"}},
        {"a\n\rb", {"a", "", "b"}},
        {"a\r\n", {"a", ""}},
        {"\r\n", {"", ""}},
        {"好感度 57％\r\n90％ 以上", {"好感度 57％", "90％ 以上"}},
    };
    for (const auto& c : cases) EXPECT_EQ(rt::wrap_text(c.in, k12, 1000), c.want) << c.in;
}

TEST(Wrap, LongLinesBreakBetweenCharacters) {
    std::string line;
    for (int i = 0; i < 30; ++i) line += "あ";  // 15 px each at 12 pt
    // 100 px holds six of them.
    const auto lines = rt::wrap_text(line + "\r\n" + "＿＿", k12, 100);
    ASSERT_EQ(lines.size(), 6u);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(lines[i], "ああああああ") << i;
    EXPECT_EQ(lines[5], "＿＿");
    // Exactly fitting text stays on one line.
    const int six = rt::measure_text("ああああああ", k12).w;
    EXPECT_EQ(rt::wrap_text("ああああああ", k12, six).size(), 1u);
    EXPECT_EQ(rt::wrap_text("ああああああ", k12, six - 1).size(), 2u);
}

TEST(Wrap, MixedTextKeepsEveryCharacterWhole) {
    const std::string text = "＜みるく＞ please  click  here!! ｴﾗｰ 517 ・・・・・・・・ 好感度９０％";
    for (int width : {40, 77, 150}) {
        SCOPED_TRACE(width);
        const auto lines = rt::wrap_text(text, k12, width);
        ASSERT_GT(lines.size(), 1u);
        std::string joined;
        for (const auto& l : lines) {
            EXPECT_FALSE(l.empty());
            EXPECT_LE(rt::measure_text(l, k12).w, width) << l;
            EXPECT_EQ(rt::from_utf8(l).find(U'\uFFFD'), std::u32string::npos) << l;
            joined += l;
        }
        EXPECT_EQ(joined, text);
    }
}

// The wrapping asks the face about each character a bounded number of
// times, so a long line costs time linear in its length.
TEST(Wrap, LongLinesCostTimeLinearInTheirLength) {
    for (int n : {1000, 30000}) {
        std::string line;
        for (int i = 0; i < n; ++i) line += i % 7 ? "あ" : "a";
        for (int width : {5, 100, 425}) {
            SCOPED_TRACE(testing::Message() << n << " characters, " << width << " px");
            testing_support::TextSpy spy;
            const auto lines = rt::wrap_text(line, k12, width);
            EXPECT_LE(spy.fit_bytes, 4 * line.size() + 256);
            std::string joined;
            for (const auto& l : lines) {
                ASSERT_TRUE(width < 16 || rt::measure_text(l, k12).w <= width) << l;
                joined += l;
            }
            EXPECT_EQ(joined, line);
            if (width == 5) {
                EXPECT_EQ(lines.size(), size_t(n));
            }
        }
    }
}

// A box that shows n lines asks for n: the same first lines, and only the
// text they hold is measured.
TEST(Wrap, StopsAfterTheLinesABoxShows) {
    std::string text;
    for (int i = 0; i < 200; ++i) text += i % 40 == 39 ? "\r\n" : "あい";
    const auto all = rt::wrap_text(text, k12, 100);
    ASSERT_GT(all.size(), 20u);
    for (size_t n : {size_t(0), size_t(1), size_t(3), size_t(7), all.size(), all.size() + 5}) {
        SCOPED_TRACE(n);
        testing_support::TextSpy spy;
        const auto some = rt::wrap_text(text, k12, 100, n);
        EXPECT_EQ(some, std::vector<std::string>(all.begin(), all.begin() + long(std::min(n, all.size()))));
        if (n <= 3) {
            EXPECT_LT(spy.fit_bytes, text.size() / 2);
        }
    }
}

TEST(Wrap, NarrowerThanOneCharacter) {
    EXPECT_EQ(rt::wrap_text("あい\r\nう", k12, 5), (std::vector<std::string>{"あ", "い", "う"}));
    EXPECT_EQ(rt::wrap_text("あい", k12, 0), (std::vector<std::string>{"あ", "い"}));
}

}  // namespace
