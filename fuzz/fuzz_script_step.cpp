// The script step on arbitrary script lines, played inside the headless run
// time: a fresh main window per input, its chapters replaced by the input's
// lines, then the input's clicks, keys, mouse moves and waits on the
// virtual clock.
//
// Input: script bytes, a NUL, action bytes. The script is code page 932;
// 0x01 starts the next chapter slot (up to 16), LF (or CR LF) ends a line,
// a line that does not decode is cut before its first bad byte. Each
// action byte: low 4 bits the action, bits 4-6 a delay of 0 to 280 ms on
// the virtual clock before it, bit 7 "queue it with the next one" (so an
// input can land inside the music-stop pause or an animation).
// Bounded: 256 actions, 120 s of virtual time, then 30 s to settle.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "harness.h"

namespace {

fuzzh::World& world() {
    static fuzzh::World w(true);
    static bool once = [] {
        w.write_chapters({});
        return true;
    }();
    (void)once;
    return w;
}

std::vector<std::vector<rt::ustring>> chapters_of(std::string_view script) {
    std::vector<std::vector<rt::ustring>> chapters(1);
    size_t start = 0;
    auto add_line = [&](std::string_view bytes) {
        if (!bytes.empty() && bytes.back() == '\r') bytes.remove_suffix(1);
        size_t bad = 0;
        auto text = rt::cp932_decode(bytes, &bad);
        if (!text) text = rt::cp932_decode(bytes.substr(0, bad));
        chapters.back().push_back(text ? *text : rt::ustring());
    };
    for (size_t i = 0; i <= script.size(); ++i) {
        const bool end = i == script.size();
        if (end || script[i] == '\n' || script[i] == '\x01') {
            if (i > start || (!end && script[i] == '\n')) add_line(script.substr(start, i - start));
            start = i + 1;
            if (!end && script[i] == '\x01') {
                if (chapters.size() == player::ScenarioStore::kSlots) break;
                chapters.emplace_back();
            }
        }
    }
    return chapters;
}

constexpr int kMaxActions = 256;
constexpr int64_t kMaxVirtualUs = 120'000'000;
constexpr double kSettleMs = 30'000;

struct Play {
    rt::HeadlessBackend backend;
    rt::App app{backend};
    player::Module1 module;
    player::Frmmain* main = nullptr;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    world();
    const std::string_view all(reinterpret_cast<const char*>(data), size);
    const size_t nul = all.find('\0');
    const std::string_view script = all.substr(0, nul);
    fuzzh::Bytes actions(data + (nul == std::string_view::npos ? size : nul + 1),
                         nul == std::string_view::npos ? 0 : size - nul - 1);

    auto play = std::make_unique<Play>();
    play->module.fastpc = actions.next() & 1;
    auto& main = *(play->main = &play->app.create_form<player::Frmmain>(play->module));
    auto& backend = play->backend;
    auto& app = play->app;
    if (fuzzh::guarded([&] {
            main.load();
            main.show();
        }) != fuzzh::Outcome::Normal)
        fuzzh::finding("the main window does not load");
    const auto chapters = chapters_of(script);
    for (size_t s = 0; s < chapters.size(); ++s) main.Form1.set_lines(int(s), chapters[s]);
    // Continuing finds a game saved in chapter 0 of this script.
    fuzzh::World::write_file("kiv/sd.txt", "\"x\"\r\n0\r\n0\r\n0\r\n0\r\n0\r\n0\r\n0\r\n0\r\n0\r\n0\r\n0\r\n");

    const int64_t t0 = backend.now_us();
    int64_t queued_until = t0;
    int count = 0;
    while (!actions.empty() && count++ < kMaxActions && !app.ended() && backend.now_us() - t0 < kMaxVirtualUs) {
        const uint8_t b = actions.next();
        const int64_t at = queued_until + int64_t((b >> 4) & 7) * 40'000;
        queued_until = at;
        switch (b & 15) {
            case 0: case 1: case 2: case 3: backend.click(main.Label1, at); break;
            case 4: backend.key_up(main, 32, at); break;
            case 5: backend.key_up(main, 38, at); break;
            case 6: backend.key_up(main, 40, at); break;
            case 7: backend.click(main.lblselect1, at); break;
            case 8: backend.click(main.lblselect2, at); break;
            case 9: backend.mouse_move(actions.next() & 1 ? main.lblselect2 : main.lblselect1, at); break;
            case 10: backend.click(*main.Label2[actions.next() % 4], at); break;
            case 11: backend.click(*main.Command3[actions.next() % 2], at); break;
            case 12: backend.click(*main.Command1[actions.next() % 2], at); break;
            case 13: queued_until += int64_t(actions.next()) * 20'000; break;
            case 14: backend.music().finish_piece(); break;
            case 15: {
                const uint8_t k = actions.next() % 6;
                if (k < 4)
                    backend.mouse_move(*main.Label2[k], at);
                else if (k == 4)
                    backend.click(main.Picture4, at);
                else
                    backend.mouse_move(main.Picture1, at);
                break;
            }
        }
        if (b & 0x80) continue;
        app.run_for(double(queued_until - backend.now_us()) / 1000.0);
        queued_until = backend.now_us();
    }
    if (!app.ended()) app.run_for(kSettleMs);
    fuzzh::check_app(app);
    return 0;
}
