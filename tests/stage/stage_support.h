// Helpers for the stage tests: pixel checks on the stage's retained image and
// a recorder of the stage's refreshes.
#pragma once
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "support/fixture.h"

namespace stage_test {

using testing_support::back_color;
using testing_support::Game;

// Whether an error names `path` as its place (the script's place may follow
// on a line of its own).
inline bool names(const std::optional<rt::RuntimeError>& e, const std::string& path) {
    if (!e) return false;
    return e->where == path || e->where.rfind(path + "\n", 0) == 0;
}

inline rt::Picture solid(int w, int h, uint32_t c) { return std::make_shared<const rt::Image>(w, h, c); }

// The first pixel of the block that differs from `c`, as "x,y=value", or "".
inline std::string block_mismatch(const rt::Image& img, int x, int y, int w, int h, uint32_t c) {
    for (int yy = y; yy < y + h; ++yy)
        for (int xx = x; xx < x + w; ++xx)
            if (img.at(xx, yy) != c) {
                char buf[96];
                std::snprintf(buf, sizeof buf, "(%d,%d)=%06X, expected %06X", xx, yy, img.at(xx, yy), c);
                return buf;
            }
    return "";
}

#define EXPECT_BLOCK(img, x, y, w, h, c) \
    do { EXPECT_EQ(stage_test::block_mismatch((img), (x), (y), (w), (h), (c)), ""); } while (0)

inline bool row_is(const rt::Image& img, int y, uint32_t c) {
    for (int x = 0; x < img.w; ++x)
        if (img.at(x, y) != c) return false;
    return true;
}

// Rows of the image that hold `c` all across.
inline std::vector<int> rows_of(const rt::Image& img, uint32_t c) {
    std::vector<int> rows;
    for (int y = 0; y < img.h; ++y)
        if (row_is(img, y, c)) rows.push_back(y);
    return rows;
}

// The first pixel at which `a` and `b` differ inside the block, or "".
inline std::string diff(const rt::Image& a, int ax, int ay, const rt::Image& b, int bx, int by, int w, int h) {
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (a.at(ax + x, ay + y) != b.at(bx + x, by + y)) {
                char buf[128];
                std::snprintf(buf, sizeof buf, "(%d,%d)=%06X vs (%d,%d)=%06X", ax + x, ay + y, a.at(ax + x, ay + y),
                              bx + x, by + y, b.at(bx + x, by + y));
                return buf;
            }
    return "";
}

// Calls `fn` with the stage's retained image at each refresh of the stage,
// together with the virtual time of the refresh.
struct StageWatch {
    StageWatch(Game& g, std::function<void(const rt::Image&, int64_t)> fn) : game(g) {
        g.backend.on_refresh = [this, fn](rt::Control* c) {
            if (c != &game.main->Picture1) return;
            ++count;
            fn(game.main->Picture1.image(), game.backend.now_us());
        };
    }
    ~StageWatch() { game.backend.on_refresh = nullptr; }
    Game& game;
    int count = 0;
};

// Keeps every frame (for the short animations).
struct FrameLog {
    explicit FrameLog(Game& g)
        : watch(g, [this](const rt::Image& img, int64_t t) {
              frames.push_back(img);
              times.push_back(t);
          }) {}
    StageWatch watch;
    std::vector<rt::Image> frames;
    std::vector<int64_t> times;
};

// A 200 x 350 character pair whose figure fills columns [x0, x1).
inline std::pair<rt::Picture, rt::Picture> figure(uint32_t c, int x0 = 0, int x1 = 200, int w = 200, int h = 350) {
    rt::Image pic(w, h, 0), mask(w, h, 0xFFFFFF);
    pic.fill_rect(x0, 0, x1 - x0, h, c);
    mask.fill_rect(x0, 0, x1 - x0, h, 0);
    return {std::make_shared<const rt::Image>(std::move(pic)), std::make_shared<const rt::Image>(std::move(mask))};
}

// Puts background k on the stage and into the background copy (the way a
// finished background change leaves them; slot 2's pair in the fixture
// leaves the background untouched).
inline void show(Game& g, int k) {
    g.main->backn = uint8_t(k);
    ASSERT_TRUE(g.run([&] { g.main->show_background(); }));
}

}  // namespace stage_test
