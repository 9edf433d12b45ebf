// The message text as the main window composes it: a story line whose
// glyphs reach below the face's descent shows them whole.
#include <gtest/gtest.h>

#include "support/fixture.h"

namespace {

TEST(MessageText, LowLinesOfAStoryLineShow) {
    testing_support::Game g(std::vector<std::vector<std::string>>{{"ascii", "___ascii"}});
    ASSERT_FALSE(g.failed());
    player::Frmmain& m = *g.main;
    const rt::Rect r = m.Label1.abs_rect();
    const int low = rt::measure_text("___", m.Label1.font()).w;
    // White ink of the message text over the fixture's dark blue skin.
    auto ink = [&](int x, int y) { return (m.framebuffer().at(x, y) & 0xFF00) > 0x8000; };

    g.space();
    ASSERT_EQ(g.message(), "ascii");
    m.compose(r);
    int baseline = -1;  // the lowest row of "ascii"
    for (int y = r.y; y < r.y + r.h; ++y)
        for (int x = r.x; x < r.x + r.w; ++x)
            if (ink(x, y)) baseline = y;
    ASSERT_GT(baseline, r.y);

    g.space();
    ASSERT_EQ(g.message(), "___ascii");
    m.compose(r);
    int below = 0;
    for (int y = baseline + 1; y < r.y + r.h; ++y)
        for (int x = r.x; x < r.x + low; ++x) below += ink(x, y);
    EXPECT_GE(below, low / 2) << "the low lines under the baseline are missing";
}

}  // namespace
