// Helpers for the script tests: chapters written as lists of UTF-8 lines,
// the place named by a stopping error, and a probe of the message text.
#pragma once
#include <string>
#include <vector>

#include "support/fixture.h"

namespace script_test {

using testing_support::Game;
using Lines = std::vector<std::string>;
using Chapters = std::vector<Lines>;

inline std::string where(const Game& g) {
    if (g.error) return g.error->where;
    if (g.app.error()) return g.app.error()->where;
    return {};
}

// Notes every caption the message text shows at the ticks of a fast timer,
// which keep coming while pending events run inside a pause.
struct CaptionProbe {
    explicit CaptionProbe(Game& g) : timer(g.app, "probe", 1) {
        timer.on_tick = [this, &g] {
            const std::string c = g.message();
            if (seen.empty() || seen.back() != c) seen.push_back(c);
        };
        timer.set_enabled(true);
    }
    rt::Timer timer;
    std::vector<std::string> seen;
};

}  // namespace script_test
