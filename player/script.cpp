// The script step: reads the next line of the current chapter and shows it,
// or carries out the command it names. The commands are a table tried in
// order; a continuing command asks for the next step as its last action, and
// Label1_Click runs those steps one after another until the chain ends.
#include <cmath>
#include <span>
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

// ---- the commands; each reads its arguments from strmess ----

void character_left(Frmmain& m) {
    const uint8_t i = slot_argument(m.strmess, m.charpic.size(), "charpic");
    m.dispchar(m.charpic[i], m.charmask[i], 0);
}

void character_right(Frmmain& m) {
    const uint8_t i = slot_argument(m.strmess, m.charpic.size(), "charpic");
    // Both widths as they stand before this drawing resizes Picchar.
    const int16_t x = to_int16(m.Picture1.width() - m.Picchar.width());
    m.dispchar(m.charpic[i], m.charmask[i], x);
}

void dark_slide(Frmmain& m) {
    m.Label1.set_enabled(false);
    m.backn = two_digit_argument(m.strmess);
    m.dankuro();
}

void effect_overlay(Frmmain& m) {
    const uint8_t i = slot_argument(m.strmess, m.koukapic.size(), "koukapic");
    m.dispkouka(m.koukapic[i], m.koukamask[i]);
    m.stage_snapshot();
}

void black_wipe(Frmmain& m) {
    m.Label1.set_enabled(false);
    m.backn = two_digit_argument(m.strmess);
    m.Timer1.set_enabled(true);
}

void erase_character(Frmmain& m) { m.disphaikei(last(m.strmess, 1)); }

void battle(Frmmain& m) {
    m.Label1.set_enabled(false);
    if (m.module.fastpc == 1)
        m.startbattle();
    else
        m.startbattlelow();
    const uint8_t i = slot_argument(m.strmess, m.monsterpic.size(), "monsterpic");
    m.dispmonster(m.monsterpic[i]);
    m.stage_snapshot();
    m.Label1.set_enabled(true);
}

void choice(Frmmain& m) {
    m.ReadStr(m.filen, m.strmess);
    m.lblselect1.set_caption(rt::to_utf8(m.strmess));
    m.selectcases1 = m.strmess;
    m.ReadStr(m.filen, m.strmess);
    m.lblselect2.set_caption(rt::to_utf8(m.strmess));
    m.selectcases2 = m.strmess;
    m.Label1.set_enabled(false);
    m.dispselect();
}

void choice_end(Frmmain&) {}

// Option 1's branch is over: pass silently over option 2's lines.
void skip_option_two(Frmmain& m) {
    do m.ReadStr(m.filen, m.strmess);
    while (!begins(m.strmess, kChoiceEnd));
}

void shake(Frmmain& m) { m.tmrmovedisp.set_enabled(true); }

void save(Frmmain& m) { m.savedate(); }

void music(Frmmain& m) {
    m.ReadStr(m.filen, m.strmess);
    m.nowmidf = m.strmess;
    m.midloop = 1;
    m.dispmid(m.nowmidf);
}

void music_stop(Frmmain& m) {
    m.midloop = 0;
    m.MMControl1.Command("close");
    m.cutwait();
}

void flag(Frmmain& m) { m.dofuragu(last(m.strmess, 2)); }

void wave(Frmmain& m) {
    m.ReadStr(m.filen, m.strmess);
    m.sndPlaySoundA(m.strmess, rt::SND_ASYNC);
}

void background_at_once(Frmmain& m) {
    m.backn = two_digit_argument(m.strmess);
    m.dispbitp();
}

void interlaced_reveal(Frmmain& m) {
    m.backn = two_digit_argument(m.strmess);
    if (m.module.fastpc != 0)
        m.dispbchange();
    else
        m.dispbchangel();
}

void affection(Frmmain& m) {
    const unsigned sum = unsigned(m.koukando) + two_digit_argument(m.strmess);
    if (sum > 255) rt::raise(rt::ERR_OVERFLOW, "affection " + std::to_string(sum));
    m.koukando = uint8_t(sum);
}

void date(Frmmain& m) { m.dispaday(last(m.strmess, 6)); }

void pan(Frmmain& m, rt::Timer& timer) {
    m.Label1.set_enabled(false);
    const uint8_t i = slot_argument(m.strmess, m.srbackpic.size(), "srbackpic");
    m.picmemdc.set_picture(m.srbackpic[i]);
    timer.set_enabled(true);
}
void pan_across(Frmmain& m) { pan(m, m.tmrscroolback); }
void pan_up(Frmmain& m) { pan(m, m.tmrscroolund); }

void chapter(Frmmain& m) {
    m.ReadStr(m.filen, m.strmess);
    m.filen = chapter_number(m.strmess);
}

void ending_gate(Frmmain& m) { m.howend(); }
void score(Frmmain& m) { m.endans(); }
void made_up_error(Frmmain& m) { m.dispuso(); }

// Whether the step runs the next one when the command is done. A command
// that waits ends the chain; where the operation it calls runs the step
// itself (a flag, the ending gate, the pause, ...), the command waits too.
enum class Then { Continues, Waits };

struct Command {
    std::u32string_view word;  // compared as a prefix of its own length
    void (*run)(Frmmain&);
    Then then;
};

void show(Frmmain& m);

// The command words in the order they are tried; the first that matches
// decides, and no word is a prefix of one tried after it.
constexpr Command kShowCommands[] = {
    {U"＿＿＿ひょうじＬ", character_left, Then::Continues},
    {U"＿＿＿ひょうじＲ", character_right, Then::Continues},
    {U"＿＿＿ひょうじＤ", dark_slide, Then::Waits},  // the slide's last tick runs the step
    {U"＿＿＿ひょうじＫ", effect_overlay, Then::Continues},
    {U"＿＿＿ひょうじＢ", black_wipe, Then::Waits},  // the wipe's last tick runs the step
};

constexpr Command kCommands[] = {
    {kShow, show, Then::Waits},  // the five words above; any other does nothing
    {U"＿＿＿はいけい", erase_character, Then::Continues},
    {U"＿＿＿せんとうＢ", battle, Then::Continues},
    {U"＿＿＿せんたくＳ", choice, Then::Waits},  // taking an option runs the step
    {kChoiceEnd, choice_end, Then::Continues},
    {U"＿＿＿せんたく１おわり", skip_option_two, Then::Continues},
    {U"＿＿＿ぐらぐら", shake, Then::Waits},  // the shake's tenth tick runs the step
    {U"＿＿＿ほぞんん", save, Then::Continues},
    {U"＿＿＿おんがく", music, Then::Continues},
    {U"＿＿＿おときり", music_stop, Then::Waits},  // the pause runs the step when it is over
    {U"＿＿＿ふふらぐ", flag, Then::Waits},        // dofuragu runs it for Ｕ, Ｃ and Ｅ
    {U"＿＿＿うえいぶ", wave, Then::Continues},
    {U"＿＿＿えをだす", background_at_once, Then::Waits},  // dispbitp runs the step
    {U"＿＿＿まじわる", interlaced_reveal, Then::Continues},
    {U"＿＿＿こうかん", affection, Then::Continues},
    {U"＿＿＿せつめい", date, Then::Continues},
    {U"＿＿＿みわたす", pan_across, Then::Waits},  // the pan's last tick runs the step
    {U"＿＿＿みあげる", pan_up, Then::Waits},
    {U"＿＿＿ふぁいる", chapter, Then::Continues},
    {U"＿＿＿さいごに", ending_gate, Then::Waits},  // howend runs it when the gate opens
    {U"＿＿＿かいとう", score, Then::Waits},
    {U"＿＿＿うそつく", made_up_error, Then::Waits},  // dispuso runs it when its box closes
};

// Carries out the first command of the table that the line begins with; a
// line that matches none does nothing and the message text keeps its line.
void run_first(Frmmain& m, std::span<const Command> table) {
    for (const Command& c : table) {
        if (!begins(m.strmess, c.word)) continue;
        c.run(m);
        if (c.then == Then::Continues) m.Label1_Click();
        return;
    }
}

void show(Frmmain& m) { run_first(m, kShowCommands); }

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
    run_first(*this, kCommands);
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
