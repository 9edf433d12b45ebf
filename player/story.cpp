// The story commands: flags and flag blocks, the ending gate, the score
// message and the made-up error box. Each runs the next step itself or
// ends the step, as the last thing it does.
#include <string>

#include "player/frmmain.h"
#include "player/numbers.h"
#include "rt/error.h"

namespace player {

namespace {

constexpr std::u32string_view kFlagEnd = U"＿＿＿ふふらぐＥ０";

uint8_t flag_index(const rt::ustring& fdate) {
    const uint8_t n = digit_value(fdate.empty() ? U' ' : fdate.back());
    if (n >= 10) rt::raise(rt::ERR_SUBSCRIPT, "furagu(" + std::to_string(n) + ")");
    return n;
}

}  // namespace

void Frmmain::dofuragu(const rt::ustring& fdate) {
    const char32_t letter = fdate.size() >= 2 ? fdate[0] : U'\0';
    if (letter == U'Ｕ') {
        furagu[flag_index(fdate)] = 1;
        Label1_Click();
    } else if (letter == U'Ｃ') {
        if (furagu[flag_index(fdate)] != 1) {
            // Skip the block; its end marker is consumed with it.
            while (strmess != kFlagEnd) ReadStr(filen, strmess);
        }
        Label1_Click();
    } else if (letter == U'Ｅ') {
        Label1_Click();
    }
    // Any other letter ends the step.
}

void Frmmain::howend() {
    if (koukando < goodscore) {
        Label1.set_enabled(false);  // the story stops here
        return;
    }
    koukando = 0;
    Label1_Click();
}

void Frmmain::endans() {
    Label1.set_caption("みるく と あゆき の 好感度" + std::to_string(koukando) + "％\r\n" +
                       "90％ 以上 だと このあとに・・・・・・・・");
}

void Frmmain::dispuso() {
    hide();
    app().message_box(
        "ｴﾗｰ 517\r\n"
        "ビットマップの読み込みに失敗しました\r\n"
        "kiv\\back21.bmpがみつかりません",
        "アプリケーション実行時エラー", this);
    show();
    Label1_Click();
}

}  // namespace player
