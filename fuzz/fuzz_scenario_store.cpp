// The scenario store on an arbitrary chapter file: the first byte picks the
// chapter slot, the rest is the file. Loading either fills the store or
// stops with a type mismatch (bytes that do not decode); after a load every
// slot reads its lines in order through ReadStr and refuses the read past
// its end (380), leaving the cursor on the last line.
#include <cstdint>
#include <string>
#include <string_view>

#include "harness.h"
#include "player/store.h"

namespace {

fuzzh::World& world() {
    static fuzzh::World w;
    static bool once = [] {
        w.write_chapters({});
        return true;
    }();
    (void)once;
    return w;
}

// The file's lines as the store must cut them: CR LF, a lone CR or a lone
// LF ends a line, a last line without one still counts, nothing after a
// final line end.
size_t expected_lines(std::string_view b) {
    size_t n = 0;
    for (size_t i = 0; i < b.size(); ++i) {
        if (b[i] == '\r' && i + 1 < b.size() && b[i + 1] == '\n') ++i;
        if (b[i] == '\r' || b[i] == '\n') ++n;
    }
    return n + (!b.empty() && b.back() != '\r' && b.back() != '\n' ? 1 : 0);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    auto& w = world();
    const int slot = data[0] % player::ScenarioStore::kChapters;
    const std::string_view bytes(reinterpret_cast<const char*>(data + 1), size - 1);
    char name[16];
    std::snprintf(name, sizeof name, "%02d.txt", slot);
    const auto file = w.path() / "scenario" / name;
    fuzzh::World::write_file(file, bytes);

    player::ScenarioStore store;
    rt::RuntimeError err(0, "");
    const auto loaded = fuzzh::guarded([&] { store.load("scenario"); }, &err);
    fuzzh::World::write_file(file, "");
    if (loaded == fuzzh::Outcome::Error) {
        if (err.number != rt::ERR_TYPE_MISMATCH) fuzzh::finding("load raised " + err.message());
        return 0;
    }
    if (loaded != fuzzh::Outcome::Normal) fuzzh::finding("load ended the program");

    for (int s = 0; s < player::ScenarioStore::kSlots; ++s) {
        const auto& lines = store.lines(s);
        const size_t want = s == slot ? expected_lines(bytes) : 0;
        if (lines.size() != want)
            fuzzh::finding("slot " + std::to_string(s) + " holds " + std::to_string(lines.size()) + " lines, not " +
                           std::to_string(want));
        if (store.cursor(s) != -1) fuzzh::finding("a cursor does not start at -1");
        size_t read = 0;
        rt::ustring mess;
        for (;;) {
            rt::RuntimeError e(0, "");
            const auto r = fuzzh::guarded([&] { store.ReadStr(uint8_t(s), mess); }, &e);
            if (r == fuzzh::Outcome::Error) {
                if (e.number != rt::ERR_INVALID_PROPERTY) fuzzh::finding("read past the end raised " + e.message());
                break;
            }
            if (r != fuzzh::Outcome::Normal) fuzzh::finding("ReadStr ended the program");
            if (read >= lines.size() || mess != lines[read]) fuzzh::finding("ReadStr handed out the wrong line");
            if (mess.find_first_of(U"\r\n") != rt::ustring::npos) fuzzh::finding("a line holds a line end");
            ++read;
            if (store.cursor(s) != int(read) - 1) fuzzh::finding("cursor out of step");
        }
        if (read != lines.size()) fuzzh::finding("not every line was read");
        if (store.cursor(s) != int(lines.size()) - 1) fuzzh::finding("a refused read moved the cursor");

        // Resuming a saved game: cursor 9, so the next read is line 10.
        rt::RuntimeError e(0, "");
        const auto set = fuzzh::guarded([&] { store.set_cursor(s, 9); }, &e);
        if ((set == fuzzh::Outcome::Normal) != (lines.size() >= 10)) fuzzh::finding("cursor 9 accepted wrongly");
        if (set == fuzzh::Outcome::Error && e.number != rt::ERR_INVALID_PROPERTY) fuzzh::finding("set_cursor raised " + e.message());
        if (set == fuzzh::Outcome::Normal && lines.size() > 10) {
            if (fuzzh::guarded([&] { store.ReadStr(uint8_t(s), mess); }) != fuzzh::Outcome::Normal || mess != lines[10])
                fuzzh::finding("resume does not read line 10");
        }
    }
    // A slot past the last: no such element.
    rt::ustring mess;
    rt::RuntimeError e(0, "");
    if (fuzzh::guarded([&] { store.ReadStr(uint8_t(16 + data[0] % 240), mess); }, &e) != fuzzh::Outcome::Error ||
        e.number != rt::ERR_NO_ELEMENT)
        fuzzh::finding("a slot above 15 was read");
    return 0;
}
