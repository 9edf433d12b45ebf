// The script step: reads the next line of the current chapter and shows it,
// or carries out the command it names. A continuing command runs the step
// again as its very last action, so a chain is a nest of calls that returns
// to the first caller only when it has ended.
#include <cmath>
#include <string>
#include <string_view>

#include "player/frmmain.h"
#include "player/numbers.h"
#include "rt/error.h"

namespace player {

namespace {

constexpr std::u32string_view kCommand = U"＿＿＿";
constexpr std::u32string_view kShow = U"＿＿＿ひょうじ";
constexpr std::u32string_view kChoiceEnd = U"＿＿＿せんたくおわり";

bool begins(const rt::ustring& line, std::u32string_view word) {
    return line.size() >= word.size() && std::u32string_view(line).substr(0, word.size()) == word;
}

rt::ustring last(const rt::ustring& line, size_t n) { return line.substr(line.size() < n ? 0 : line.size() - n); }

// A slot argument indexes a table of `size` entries.
uint8_t slot_argument(const rt::ustring& line, size_t size, const char* table) {
    const uint8_t i = two_digit_argument(line);
    if (i >= size) rt::raise(rt::ERR_SUBSCRIPT, std::string(table) + "(" + std::to_string(i) + ")");
    return i;
}

}  // namespace

void Frmmain::ReadStr(uint8_t& file, rt::ustring& mess) { Form1.ReadStr(file, mess); }

// A step that hands on to the next one does so as its very last action, so
// the chain runs as a loop here instead of a nest of calls: callers see the
// same, and an edited script with a long run of commands cannot exhaust the
// stack.
void Frmmain::Label1_Click() {
    if (stepping_) {
        again_ = true;
        return;
    }
    struct Frame {
        bool& on;
        explicit Frame(bool& b) : on(b) { on = true; }
        ~Frame() { on = false; }
    } frame(stepping_);
    do {
        again_ = false;
        step();
    } while (again_);
}

void Frmmain::step() {
    ReadStr(filen, strmess);
    if (!begins(strmess, kCommand)) {
        Label1.set_caption(rt::to_utf8(strmess));
        return;
    }

    if (begins(strmess, kShow)) {
        if (begins(strmess, U"＿＿＿ひょうじＬ")) {
            const uint8_t i = slot_argument(strmess, charpic.size(), "charpic");
            dispchar(charpic[i], charmask[i], 0);
            Label1_Click();
        } else if (begins(strmess, U"＿＿＿ひょうじＲ")) {
            const uint8_t i = slot_argument(strmess, charpic.size(), "charpic");
            // Both widths as they stand before this drawing resizes Picchar.
            const int16_t x = to_int16(Picture1.width() - Picchar.width());
            dispchar(charpic[i], charmask[i], x);
            Label1_Click();
        } else if (begins(strmess, U"＿＿＿ひょうじＤ")) {
            Label1.set_enabled(false);
            backn = two_digit_argument(strmess);
            dankuro();
        } else if (begins(strmess, U"＿＿＿ひょうじＫ")) {
            const uint8_t i = slot_argument(strmess, koukapic.size(), "koukapic");
            dispkouka(koukapic[i], koukamask[i]);
            stage_snapshot();
            Label1_Click();
        } else if (begins(strmess, U"＿＿＿ひょうじＢ")) {
            Label1.set_enabled(false);
            backn = two_digit_argument(strmess);
            Timer1.set_enabled(true);
        }
        return;
    }

    if (begins(strmess, U"＿＿＿はいけい")) {
        disphaikei(last(strmess, 1));
        Label1_Click();
    } else if (begins(strmess, U"＿＿＿せんとうＢ")) {
        Label1.set_enabled(false);
        if (module.fastpc == 1)
            startbattle();
        else
            startbattlelow();
        const uint8_t i = slot_argument(strmess, monsterpic.size(), "monsterpic");
        dispmonster(monsterpic[i]);
        stage_snapshot();
        Label1.set_enabled(true);
        Label1_Click();
    } else if (begins(strmess, U"＿＿＿せんたくＳ")) {
        ReadStr(filen, strmess);
        lblselect1.set_caption(rt::to_utf8(strmess));
        selectcases1 = strmess;
        ReadStr(filen, strmess);
        lblselect2.set_caption(rt::to_utf8(strmess));
        selectcases2 = strmess;
        Label1.set_enabled(false);
        dispselect();
    } else if (begins(strmess, kChoiceEnd)) {
        Label1_Click();
    } else if (begins(strmess, U"＿＿＿せんたく１おわり")) {
        // Option 1's branch is over: pass silently over option 2's lines.
        do ReadStr(filen, strmess);
        while (!begins(strmess, kChoiceEnd));
        Label1_Click();
    } else if (begins(strmess, U"＿＿＿ぐらぐら")) {
        tmrmovedisp.set_enabled(true);
    } else if (begins(strmess, U"＿＿＿ほぞんん")) {
        savedate();
        Label1_Click();
    } else if (begins(strmess, U"＿＿＿おんがく")) {
        ReadStr(filen, strmess);
        nowmidf = strmess;
        midloop = 1;
        dispmid(nowmidf);
        Label1_Click();
    } else if (begins(strmess, U"＿＿＿おときり")) {
        midloop = 0;
        MMControl1.Command("close");
        cutwait();
    } else if (begins(strmess, U"＿＿＿ふふらぐ")) {
        dofuragu(last(strmess, 2));
    } else if (begins(strmess, U"＿＿＿うえいぶ")) {
        ReadStr(filen, strmess);
        sndPlaySoundA(strmess, rt::SND_ASYNC);
        Label1_Click();
    } else if (begins(strmess, U"＿＿＿えをだす")) {
        backn = two_digit_argument(strmess);
        dispbitp();
    } else if (begins(strmess, U"＿＿＿まじわる")) {
        backn = two_digit_argument(strmess);
        if (module.fastpc != 0)
            dispbchange();
        else
            dispbchangel();
        Label1_Click();
    } else if (begins(strmess, U"＿＿＿こうかん")) {
        const unsigned sum = unsigned(koukando) + two_digit_argument(strmess);
        if (sum > 255) rt::raise(rt::ERR_OVERFLOW, "affection " + std::to_string(sum));
        koukando = uint8_t(sum);
        Label1_Click();
    } else if (begins(strmess, U"＿＿＿せつめい")) {
        dispaday(last(strmess, 6));
        Label1_Click();
    } else if (begins(strmess, U"＿＿＿みわたす")) {
        Label1.set_enabled(false);
        const uint8_t i = slot_argument(strmess, srbackpic.size(), "srbackpic");
        picmemdc.set_picture(srbackpic[i]);
        tmrscroolback.set_enabled(true);
    } else if (begins(strmess, U"＿＿＿みあげる")) {
        Label1.set_enabled(false);
        const uint8_t i = slot_argument(strmess, srbackpic.size(), "srbackpic");
        picmemdc.set_picture(srbackpic[i]);
        tmrscroolund.set_enabled(true);
    } else if (begins(strmess, U"＿＿＿ふぁいる")) {
        ReadStr(filen, strmess);
        filen = chapter_number(strmess);
        Label1_Click();
    } else if (begins(strmess, U"＿＿＿さいごに")) {
        howend();
    } else if (begins(strmess, U"＿＿＿かいとう")) {
        endans();
    } else if (begins(strmess, U"＿＿＿うそつく")) {
        dispuso();
    }
    // Any other command line does nothing: the message text keeps its line.
}

void Frmmain::cutwait() {
    // Pending events run meanwhile: a click or Space may run whole steps
    // inside the pause, and the step after it reads on behind them.
    // Steps that run inside the pause are chains of their own.
    const bool outer_stepping = stepping_;
    stepping_ = false;
    app().do_events_until(app().now_us() + std::llround(cutwait_seconds * 1e6));
    stepping_ = outer_stepping;
    again_ = false;
    if (app().ended()) return;
    Label1_Click();
}

}  // namespace player
