// The built program on a machine whose fontconfig offers no Japanese face
// (no font at all, or Latin ones only): one line on stderr naming the
// package to install and a non-zero exit, before any window opens; without
// a display too, so the check comes before the window system is asked.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "e2e/xharness.h"

namespace {

using namespace e2e;

struct FontCase {
    const char* name;
    const char* font_dir;  // the only folder fontconfig may search; empty: a folder without fonts
    bool with_display;
};

class NoJapaneseFont : public ::testing::TestWithParam<FontCase> {
protected:
    void SetUp() override {
        exe_ = locate_player();
        ASSERT_FALSE(exe_.empty()) << "no storyplayer next to the test binary (build the storyplayer target)";
        std::string tmpl = (fs::temp_directory_path() / "story-fonts-XXXXXX").string();
        ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
        dir_ = tmpl;
        fs::create_directories(dir_ / "empty");
    }
    void TearDown() override {
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }
    fs::path fonts_conf(const std::string& font_dir) const {
        const fs::path conf = dir_ / "fonts.conf";
        std::ofstream(conf) << "<?xml version=\"1.0\"?>\n<!DOCTYPE fontconfig SYSTEM \"fonts.dtd\">\n<fontconfig>\n"
                            << "  <dir>" << (font_dir.empty() ? (dir_ / "empty").string() : font_dir) << "</dir>\n"
                            << "  <cachedir>" << (dir_ / "cache").string() << "</cachedir>\n</fontconfig>\n";
        return conf;
    }
    fs::path exe_, dir_;
};

TEST_P(NoJapaneseFont, OneLineNamesThePackageAndTheProgramEndsWithoutAWindow) {
    const FontCase& c = GetParam();
    if (*c.font_dir && !fs::is_directory(c.font_dir)) GTEST_SKIP() << c.font_dir << " is not installed";
    std::unique_ptr<Xvfb> x;
    std::vector<std::string> env = {"FONTCONFIG_FILE=" + fonts_conf(c.font_dir).string(), "SDL_AUDIODRIVER=dummy"};
    if (c.with_display) {
        if (find_program("Xvfb").empty()) GTEST_SKIP() << "Xvfb is not installed";
        x = std::make_unique<Xvfb>();
        if (!x->ok()) GTEST_SKIP() << "no X server: " << x->why_not();
        env.push_back("DISPLAY=" + x->display());
    } else {
        env.push_back("DISPLAY=");
    }
    // A working directory with no story files: the check needs none.
    Child player;
    ASSERT_TRUE(player.start({{exe_.string()}, env, dir_, dir_ / "player.log"}));
    bool window = false;
    const bool ended = wait_until(
        [&] {
            if (x) window |= !x->windows().empty();
            return !player.running();
        },
        10000);
    ASSERT_TRUE(ended) << "still running after 10 s";
    EXPECT_FALSE(window) << "a window opened";
    const int st = *player.status();
    ASSERT_TRUE(WIFEXITED(st)) << "ended by signal " << WTERMSIG(st);
    EXPECT_NE(WEXITSTATUS(st), 0);

    std::ifstream log(dir_ / "player.log");
    const std::string out((std::istreambuf_iterator<char>(log)), std::istreambuf_iterator<char>());
    EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), 1) << out;
    EXPECT_EQ(out.rfind("storyplayer: ", 0), 0u) << out;
    EXPECT_NE(out.find("install the package fonts-ipafont-gothic"), std::string::npos) << out;
}

INSTANTIATE_TEST_SUITE_P(Fonts, NoJapaneseFont,
                         ::testing::Values(FontCase{"NoFontAtAll", "", false},
                                           FontCase{"LatinOnly", "/usr/share/fonts/truetype/dejavu", false},
                                           FontCase{"LatinOnlyOnADisplay", "/usr/share/fonts/truetype/dejavu", true}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
