// Labels as painted into the form: CR LF and lone breaks, wrapping at the
// label's width, alignment, clipping to the label, the disabled look and
// transparency.
#include <gtest/gtest.h>

#include <array>
#include <functional>

#include "backend/headless/headless.h"
#include "rt/text.h"
#include "support/text_spy.h"

namespace {

// The colours Page sets through rt::rgb, written as the framebuffer holds them. The two must be
// changed together.
constexpr uint32_t kFormPx = 0x203040;
constexpr uint32_t kBackPx = 0xFFFFFF;
constexpr uint32_t kInkPx = 0x000000;

struct Page : rt::Form {
    // The label's place and size, 200 x 120 at (10, 20), are repeated as plain numbers in painted,
    // expected and the clipping test, so a change here has to be made there too.
    explicit Page(rt::App& app) : Form(app, "Page"), label(add<rt::Label>(nullptr, "Label1")) {
        resize(400, 300);
        set_backcolor(rt::rgb(0x20, 0x30, 0x40));
        label.move(10, 20, 200, 120);
        label.set_backcolor(rt::rgb(255, 255, 255));
        label.set_forecolor(rt::rgb(0, 0, 0));
        label.set_font_size(12);
    }
    rt::Label& label;
};

struct Labels : ::testing::Test {
    rt::HeadlessBackend backend;
    rt::App app{backend};
    Page& page = app.create_form<Page>();
    // Read from the label at each call, so expected images follow a font change made during a
    // test.
    rt::TextStyle style() const { return page.label.font(); }

    void SetUp() override {
        // Skipping in SetUp also skips the test body, so no test compares text drawn without a
        // face.
        if (rt::default_face_path().empty()) GTEST_SKIP() << "no default face installed";
    }
    // The label's part of the composed form.
    rt::Image painted() {
        // The whole form is composed first and the label's part cut out after, so the tests see
        // the label over the form's own background. The cut stays at (10, 20) even if a test moves
        // the label.
        page.compose({0, 0, 400, 300});
        const rt::Image& fb = page.framebuffer();
        rt::Image out(200, 120);
        rt::bitblt(out, 0, 0, 200, 120, fb, 10, 20, rt::Rop::Copy);
        return out;
    }
    // Lines drawn one line height apart from the label's top-left corner.
    rt::Image expected(const std::vector<std::string>& lines, rt::Align align = rt::Align::Left) {
        // Filled with white because the label is opaque in the tests that compare against this
        // image.
        rt::Image img(200, 120, kBackPx);
        int y = 0;
        for (const auto& s : lines) {
            int x = 0;
            if (align == rt::Align::Center) x = (200 - rt::measure_text(s, style()).w) / 2;
            rt::draw_text(img, x, y, s, style(), kInkPx);
            // An empty line draws nothing but still takes its height, which keeps the gap in
            // "first", "", "third".
            y += rt::line_height(style());
        }
        return img;
    }
};

TEST_F(Labels, LineBreaksStartNewLines) {
    struct Case {
        const char* caption;
        std::vector<std::string> lines;
    };
    // CR LF is one break, and a lone CR or LF is one as well. Two CR LF pairs in a row leave an
    // empty line between them, and a break at the end opens an empty last line.
    const Case cases[] = {
        {"上の行\r\n下の行", {"上の行", "下の行"}},
        {"one\ntwo\rthree", {"one", "two", "three"}},
        {"first\r\n\r\nthird", {"first", "", "third"}},
        {"trailing\r\n", {"trailing", ""}},
    };
    for (const Case& c : cases) {
        page.label.set_caption(c.caption);
        EXPECT_EQ(painted().px, expected(c.lines).px) << c.caption;
    }
}

TEST_F(Labels, LongCaptionWrapsAtTheLabelsWidth) {
    std::string caption;
    for (int i = 0; i < 12; ++i) caption += "あいうえお";
    page.label.set_caption(caption);
    auto lines = rt::wrap_text(caption, style(), 200);
    // Makes sure that the caption really wraps, since a single line would meet the checks below
    // without testing any break.
    ASSERT_GT(lines.size(), 2u);
    std::string joined;
    for (const auto& s : lines) {
        EXPECT_LE(rt::measure_text(s, style()).w, 200);
        joined += s;
    }
    EXPECT_EQ(joined, caption) << "nothing lost or repeated at the breaks";
    EXPECT_EQ(painted().px, expected(lines).px);
}

// A caption is wrapped once per change of caption, font or width, not at
// every paint, and a paint draws only the lines that show.
TEST_F(Labels, WrapsOncePerChangeNotPerPaint) {
    std::string caption;
    for (int i = 0; i < 2000; ++i) caption += "あいうえお";
    // Made before the caption is set so that the first wrap is counted.
    testing_support::TextSpy spy;
    page.label.set_caption(caption);
    const rt::Image first = painted();
    ASSERT_GT(spy.fit_calls, 0);
    EXPECT_EQ(first.px, expected(rt::wrap_text(caption, style(), 200)).px);
    // Taken only now because expected and wrap_text above measure and draw text too. From here to
    // the checks only painted runs, so whatever is added comes from the label.
    const int wrapped = spy.fit_calls;
    spy.render_bytes = 0;
    for (int i = 0; i < 3; ++i) EXPECT_EQ(painted().px, first.px);
    EXPECT_EQ(spy.fit_calls, wrapped) << "a repaint wrapped the caption again";
    // The caption is 2000 * 5 characters of 3 bytes, 30,000 bytes, so three repaints together may
    // draw fewer than 1,800. That leaves room for the visible lines but not for the whole text.
    EXPECT_LT(spy.render_bytes, 3 * caption.size() / 50) << "a repaint drew lines that do not show";

    struct Change {
        const char* what;
        std::function<void()> apply;
    };
    // The changes build on one another, and each sets a value that differs from the current one,
    // so each must cause a new wrap.
    const Change changes[] = {
        {"caption", [&] { page.label.set_caption(caption + "か"); }},
        {"size", [&] { page.label.set_font_size(15); }},
        {"bold", [&] { page.label.set_font_bold(true); }},
        {"width", [&] { page.label.set_width(150); }},
    };
    for (const Change& c : changes) {
        SCOPED_TRACE(c.what);
        c.apply();
        // Read after the change is applied, so the new wrap has to happen in the next paint and
        // not in the setter. The second paint must then find it ready.
        const int before = spy.fit_calls;
        painted();
        EXPECT_GT(spy.fit_calls, before);
        const int after = spy.fit_calls;
        painted();
        EXPECT_EQ(spy.fit_calls, after);
    }
    const int settled = spy.fit_calls;
    page.label.set_caption(page.label.caption());
    // Gives only a new position, so the width set above stays and the wrapped lines remain valid.
    page.label.move(30, 40);
    painted();
    EXPECT_EQ(spy.fit_calls, settled) << "neither the same caption nor a move is a change";
}

TEST_F(Labels, CentredLinesAreCentredOneByOne) {
    page.label.align = rt::Align::Center;
    page.label.set_caption("短い\r\nもう少し長い行");
    EXPECT_EQ(painted().px, expected({"短い", "もう少し長い行"}, rt::Align::Center).px);
}

TEST_F(Labels, TextStaysInsideTheLabel) {
    std::string caption;
    for (int i = 0; i < 40; ++i) caption += "行\r\n";
    page.label.set_caption(caption);
    page.compose({0, 0, 400, 300});
    const rt::Image& fb = page.framebuffer();
    for (int y = 0; y < 300; ++y)
        for (int x = 0; x < 400; ++x) {
            // The label covers x from 10 to 209 and y from 20 to 139; the right and bottom limits
            // are exclusive.
            bool in = x >= 10 && x < 210 && y >= 20 && y < 140;
            if (!in) {
                ASSERT_EQ(fb.at(x, y), kFormPx) << x << "," << y;
            }
        }
    std::vector<std::string> lines(40, "行");
    // Forty breaks make forty-one lines, the last one empty. Most lie below row 120, where the
    // edge of the expected image cuts them as the label must.
    lines.push_back("");
    EXPECT_EQ(painted().px, expected(lines).px) << "lines down to the label's bottom, the last one cut";
}

TEST_F(Labels, DisabledLabelIsGreyNotItsColour) {
    page.label.set_forecolor(rt::rgb(255, 0, 0));
    page.label.set_caption("無効");
    rt::Image on = painted();
    page.label.set_enabled(false);
    rt::Image off = painted();
    // Ink over the white background: red keeps its red channel full, grey
    // keeps its three channels equal; "strong" is at least half covered.
    auto channels = [](uint32_t p) { return std::array<int, 3>{int(p >> 16), int((p >> 8) & 0xFF), int(p & 0xFF)}; };
    int red_on = 0, red_off = 0, grey_off = 0;
    for (size_t i = 0; i < on.px.size(); ++i) {
        const auto [r, g, b] = channels(on.px[i]);
        // Red ink over white gives (255, g, g), with g falling as the ink covers more of the
        // pixel. A value under 128 therefore means at least about half covered.
        red_on += r == 255 && g == b && g < 128;
        const auto [r2, g2, b2] = channels(off.px[i]);
        // Counts every pixel whose channels differ, however faint, so not even a tinted edge of
        // the old colour may remain.
        red_off += r2 != g2 || r2 != b2;
        // The limit of 0xC0 leaves out the white background and the palest edges, which are equal
        // in all channels too and would otherwise count as ink.
        grey_off += r2 == g2 && g2 == b2 && r2 <= 0xC0;
    }
    EXPECT_GT(red_on, 5);
    EXPECT_EQ(red_off, 0);
    EXPECT_GT(grey_off, 5);
}

TEST_F(Labels, TransparentLabelShowsWhatLiesBelow) {
    page.label.set_transparent(true);
    page.label.set_caption("");
    rt::Image img = painted();
    // With no text and no background of its own, the label must leave every pixel in the form's
    // colour.
    for (uint32_t p : img.px) ASSERT_EQ(p, kFormPx);
    page.label.set_caption("透明");
    img = painted();
    int form = 0, white = 0;
    for (uint32_t p : img.px) {
        form += p == kFormPx;
        white += p == kBackPx;
    }
    // The text may cover some of the 24,000 pixels, but more than 12,000 must still show the form.
    // No white may appear, as it would if the label's own background were filled in.
    EXPECT_GT(form, 200 * 120 / 2);
    EXPECT_EQ(white, 0);
}

}  // namespace
