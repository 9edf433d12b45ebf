// Work surfaces: visible picture boxes that are drawn into and copied from
// but never composed onto the screen and never take the pointer.
#include <gtest/gtest.h>

#include "backend/headless/headless.h"

namespace {

constexpr uint32_t kFormPx = 0x000000, kBelowPx = 0x00C000, kSurfacePx = 0xE00000, kChildPx = 0x0000E0;

// The design colour (0x00BBGGRR) of a pixel value.
constexpr rt::Color color_of(uint32_t px) { return rt::rgb(int(px >> 16 & 255), int(px >> 8 & 255), int(px & 255)); }

// A 300 x 200 form: `below` (20, 20) 100 x 100 with a click handler; the
// work surface (0, 0) 300 x 200 over everything, holding a picture that
// fills it, and a label inside it.
struct Desk : rt::Form {
    explicit Desk(rt::App& app)
        : Form(app, "Desk"),
          below(add<rt::PictureBox>(nullptr, "below")),
          surface(add<rt::PictureBox>(nullptr, "surface")),
          inside(add<rt::Label>(&surface, "inside")) {
        resize(300, 200);
        set_backcolor(color_of(kFormPx));
        below.move(20, 20, 100, 100);
        below.set_backcolor(color_of(kBelowPx));
        surface.move(0, 0, 300, 200);
        surface.set_picture(std::make_shared<const rt::Image>(300, 200, kSurfacePx));
        inside.move(150, 50, 40, 40);
        inside.set_backcolor(color_of(kChildPx));
        surface.set_work_surface(true);
        on_click = [this] { hits.push_back("form"); };
        on_mouse_move = [this](const rt::MouseArgs&) { moves.push_back("form"); };
        for (rt::Control* c : {static_cast<rt::Control*>(&below), static_cast<rt::Control*>(&surface),
                               static_cast<rt::Control*>(&inside)}) {
            c->on_click = [this, c] { hits.push_back(c->name()); };
            c->on_mouse_move = [this, c](const rt::MouseArgs&) { moves.push_back(c->name()); };
        }
    }
    rt::PictureBox& below;
    rt::PictureBox& surface;
    rt::Label& inside;
    std::vector<std::string> hits, moves;
};

struct WorkSurface : ::testing::Test {
    rt::HeadlessBackend backend;
    rt::App app{backend};
    Desk& f = app.create_form<Desk>();
    void SetUp() override {
        f.show();
        f.compose();
    }
    // The colour of every pixel of the composed form but those of `below`.
    bool only_below_and_form(uint32_t below_px) const {
        const rt::Image& fb = f.framebuffer();
        for (int y = 0; y < fb.h; ++y)
            for (int x = 0; x < fb.w; ++x) {
                bool in_below = x >= 20 && x < 120 && y >= 20 && y < 120;
                if (fb.at(x, y) != (in_below ? below_px : kFormPx)) return false;
            }
        return true;
    }
};

TEST_F(WorkSurface, IsNeverComposedThoughVisibleAndCoveringTheForm) {
    EXPECT_TRUE(f.surface.visible());
    EXPECT_FALSE(f.surface.shown_on_form());
    EXPECT_FALSE(f.inside.shown_on_form()) << "what it holds is not composed either";
    EXPECT_TRUE(only_below_and_form(kBelowPx));
    // A change below it is composed as usual.
    f.below.set_backcolor(color_of(0x808000));
    f.compose();
    EXPECT_TRUE(only_below_and_form(0x808000));
    // Marked back as an ordinary box, it shows again, over the other one.
    f.surface.set_work_surface(false);
    f.compose();
    EXPECT_EQ(f.framebuffer().at(50, 50), kSurfacePx);
    EXPECT_EQ(f.framebuffer().at(160, 60), kChildPx);
}

TEST_F(WorkSurface, DrawingIntoItChangesNothingOnTheScreenAndItStaysACopySource) {
    backend.refreshes.clear();
    f.surface.image().fill_rect(0, 0, 100, 100, 0x123456);
    f.surface.refresh();
    f.surface.move(10, 10, 300, 200);
    f.inside.set_caption("new");
    EXPECT_FALSE(f.dirty()) << "nothing of the surface invalidates the form";
    f.compose({0, 0, 300, 200});
    EXPECT_TRUE(only_below_and_form(kBelowPx));
    // Its retained image is there to be copied from.
    rt::bitblt(f.below.image(), 0, 0, 100, 100, f.surface.pixels(), 0, 0, rt::Rop::Copy);
    f.below.refresh();
    EXPECT_TRUE(only_below_and_form(0x123456));
}

TEST_F(WorkSurface, PointerPassesThroughToWhatLiesBelow) {
    struct Case {
        double x, y;
        const char* receiver;
    };
    const Case cases[] = {
        {50, 50, "below"},    // the control under the surface
        {250, 150, "form"},   // the bare form under the surface
        {160, 60, "form"},    // the surface's own label
    };
    for (const Case& c : cases) {
        f.hits.clear();
        f.moves.clear();
        backend.mouse_move_at(f, c.x, c.y);
        backend.click_at(f, c.x, c.y);
        app.run_for(0);
        EXPECT_EQ(f.hits, std::vector<std::string>{c.receiver}) << c.x << "," << c.y;
        EXPECT_EQ(f.moves, std::vector<std::string>{c.receiver}) << c.x << "," << c.y;
    }
}

}  // namespace
