// Whether the story's lines fit where the player prints them, measured with
// the player's own face and wrapping: the message text is 425 x 65 pixels at
// 12 pt, each option label 300 x 25 pixels at 17 pt.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <sstream>

#include "rt/text.h"
#include "script_rules.h"

namespace {

using namespace story;

Script sources() {
    Script s;
    for (int ch = 0; ch < kChapters; ++ch) {
        char name[16];
        std::snprintf(name, sizeof name, "%02d.txt", ch);
        std::ifstream f(std::string(SOURCE_DIR) + "/scenario/src/" + name, std::ios::binary);
        s.push_back(split_lf(std::string(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>())));
    }
    return s;
}

TEST(StoryFit, EveryShownLineFitsTheMessageTextAndEveryOptionItsLabel) {
    if (rt::default_face_path().empty()) GTEST_SKIP() << "no default face installed";
    const rt::TextStyle message{12, false}, option{17, false};
    // Three rows at most, fewer if the face's rows are taller.
    const int rows = std::min(3, 65 / std::max(1, rt::line_height(message)));
    ASSERT_GE(rows, 1);
    Script s = sources();
    std::ostringstream bad;
    int widest = 0;
    for (int ch = 0; ch < kChapters; ++ch) {
        std::vector<Role> r = roles(s[ch]);
        for (size_t i = 0; i < s[ch].size(); ++i) {
            std::string text = utf8(s[ch][i]);
            if (r[i] == Role::Text && !text.empty()) {
                size_t n = rt::wrap_text(text, message, 425).size();
                if (int(n) > rows) bad << "\n  chapter " << ch << " line " << i << " needs " << n << " rows: " << text;
            } else if (r[i] == Role::Option) {
                int w = rt::measure_text(text, option).w;
                widest = std::max(widest, w);
                if (w > 300) bad << "\n  chapter " << ch << " line " << i << " is " << w << " px wide: " << text;
            }
        }
    }
    EXPECT_TRUE(bad.str().empty()) << "message text holds " << rows << " rows" << bad.str();
    EXPECT_GT(widest, 0) << "options measured as empty";
}

}  // namespace
