// The program's icon: a round badge on a clear ground, the same pixels on
// every run, with straight colour at its soft edge.
#include <gtest/gtest.h>

#include <cmath>

#include "art/icon.h"

namespace {

int alpha(uint32_t p) { return int(p >> 24); }

TEST(Icon, RoundBadgeOnAClearGroundTheSameEveryTime) {
    for (int n : {16, 32, 64, 128}) {
        SCOPED_TRACE(n);
        const rt::Image a = art::program_icon(n);
        ASSERT_EQ(a.w, n);
        ASSERT_EQ(a.h, n);
        EXPECT_EQ(art::program_icon(n).px, a.px);
        const double k = n / 64.0;
        for (int y = 0; y < n; ++y)
            for (int x = 0; x < n; ++x) {
                const double r = std::hypot(x + 0.5 - 32 * k, y + 0.5 - 32 * k);
                if (r > 31 * k + 1) {
                    ASSERT_EQ(a.at(x, y), 0u) << x << "," << y << ": outside the badge";
                } else if (r < 31 * k - 1) {
                    ASSERT_EQ(alpha(a.at(x, y)), 255) << x << "," << y << ": inside the badge";
                }
            }
    }
}

TEST(Icon, TheSoftEdgeKeepsTheRimsColour) {
    // Laid over black while drawn; the edge must not carry that black along
    // (the faintest pixels, which show next to nothing, aside).
    const rt::Image a = art::program_icon(64);
    int edge = 0;
    for (uint32_t p : a.px) {
        if (alpha(p) < 64 || alpha(p) == 255) continue;
        ++edge;
        EXPECT_GT(int(p >> 16 & 255), 150) << std::hex << p;
        EXPECT_GT(int(p & 255), 200) << std::hex << p;
    }
    EXPECT_GT(edge, 50);
}

}  // namespace
