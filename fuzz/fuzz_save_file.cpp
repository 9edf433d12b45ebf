// Continuing from the save file ("つづきから", Command1_Click(0)) on an
// arbitrary kiv/sd.txt, with the main window loaded headless once per
// process and its story state reset before each input.
//
// The chapters are plain text lines, so a resumed game shows "c<F> l10"
// (slot 5 has 3 lines and slot 7 has 10, for the two refusals at resume).
// Beyond "no crash": only the save file's own failures may come out; a
// game that loads shows its resume line with the stored state; saving that
// state and continuing again gives the same state back.
#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "harness.h"

namespace {

struct Window {
    fuzzh::World world;
    rt::HeadlessBackend backend;
    rt::App app{backend};
    player::Module1 module;
    player::Frmmain* main = nullptr;

    Window() {
        std::vector<std::vector<std::string>> chapters;
        for (int slot = 0; slot < 13; ++slot) {
            const int n = slot == 5 ? 3 : slot == 7 ? 10 : 12;
            std::vector<std::string> lines;
            for (int i = 0; i < n; ++i) lines.push_back("c" + std::to_string(slot) + " l" + std::to_string(i));
            chapters.push_back(lines);
        }
        world.write_chapters(chapters);
        module.fastpc = 1;
        main = &app.create_form<player::Frmmain>(module);
        if (fuzzh::guarded([&] {
                main->load();
                main->show();
            }) != fuzzh::Outcome::Normal)
            fuzzh::finding("the main window does not load");
    }

    void reset() {
        main->koukando = 0;
        main->filen = 0;
        main->furagu.fill(0);
        for (int s = 0; s < player::ScenarioStore::kSlots; ++s) main->Form1.set_cursor(s, -1);
        main->Label1.set_caption("");
        main->Label1.set_enabled(true);
        backend.waves().calls.clear();
        backend.boxes.clear();
        backend.refreshes.clear();
    }

    struct State {
        uint8_t koukando, filen;
        std::array<uint8_t, 10> furagu;
        std::string caption;
        int cursor;
        bool operator==(const State&) const = default;
    };
    State state() const {
        return {main->koukando, main->filen, main->furagu, main->Label1.caption(),
                main->filen < 16 ? main->Form1.cursor(main->filen) : -2};
    }
};

Window& window() {
    static Window w;
    return w;
}

bool save_file_error(int n) {
    return n == rt::ERR_PAST_EOF || n == rt::ERR_OVERFLOW || n == rt::ERR_TYPE_MISMATCH || n == rt::ERR_NO_ELEMENT ||
           n == rt::ERR_INVALID_PROPERTY;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Window& w = window();
    w.reset();
    const auto sd = w.world.path() / "kiv" / "sd.txt";
    fuzzh::World::write_file(sd, std::string_view(reinterpret_cast<const char*>(data), size));

    rt::RuntimeError err(0, "");
    const auto r = fuzzh::guarded([&] { w.main->Command1_Click(0); }, &err);
    if (r == fuzzh::Outcome::Ended) fuzzh::finding("continuing ended the program");
    if (r == fuzzh::Outcome::Error) {
        if (!save_file_error(err.number)) fuzzh::finding("continuing raised " + err.message());
        return 0;
    }

    const auto got = w.state();
    if (got.caption == "セーブデータがありません・・・・") {
        if (got.koukando != 0 || got.filen != 0 || got.cursor != -1) fuzzh::finding("\"nodate\" changed the story state");
        return 0;
    }
    const std::string resume = "c" + std::to_string(got.filen) + " l10";
    if (got.caption != resume || got.cursor != 10) fuzzh::finding("resumed at \"" + got.caption + "\", not \"" + resume + "\"");
    if (got.furagu[0] != 0) fuzzh::finding("flag 0 was loaded");

    // Save what was loaded, continue from it again: the same state.
    if (fuzzh::guarded([&] { w.main->savedate(); }, &err) != fuzzh::Outcome::Normal)
        fuzzh::finding("saving a loaded game failed: " + err.message());
    w.reset();
    if (fuzzh::guarded([&] { w.main->Command1_Click(0); }, &err) != fuzzh::Outcome::Normal)
        fuzzh::finding("continuing from a file just saved failed: " + err.message());
    if (!(w.state() == got)) fuzzh::finding("the saved game does not load as it was");
    return 0;
}
