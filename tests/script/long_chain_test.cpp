#include <gtest/gtest.h>

#include "support/fixture.h"

namespace {

// Runs of continuing commands chained across chapters make one chain of
// over a hundred thousand steps: it must end at the text line behind them,
// not in a stack overflow.
TEST(LongChain, ContinuingCommandsAcrossChaptersReachTheTextBehindThem) {
    std::vector<std::vector<std::string>> chapters;
    for (int c = 0; c < 5; ++c) {
        std::vector<std::string> lines(32000, "＿＿＿せんたくおわり");
        lines.push_back("＿＿＿ふぁいる");
        lines.push_back(std::to_string(c + 1));
        chapters.push_back(lines);
    }
    chapters.push_back({"after the run", "next"});
    testing_support::Game g(chapters);
    ASSERT_FALSE(g.failed());
    g.click(g.main->Label1);
    EXPECT_FALSE(g.app.error());
    EXPECT_EQ(g.message(), "after the run");
    EXPECT_EQ(g.main->filen, 5);
}

}  // namespace
