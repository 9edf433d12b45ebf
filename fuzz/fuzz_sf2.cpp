// The soundfont cutter and the preset scan on arbitrary bytes. Besides "no
// crash", a cut must be a soundfont the cutter reads again, holding no more
// presets than asked for, and cutting it again must give it unchanged.
#include <cstdint>
#include <string>
#include <string_view>

#include "harness.h"
#include "tools/sf2/sf2.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    sf2::presets_played({bytes});
    sf2::Keys low, all;
    low.set(60);
    all.set();
    const sf2::Played wanted = {{{0, 0}, low}, {{0, 1}, all}, {{sf2::kDrumBank, 0}, all}};
    const auto cut = sf2::cut(bytes, wanted);
    if (!cut) return 0;
    const auto kept = sf2::presets_of(*cut);
    if (!kept) fuzzh::finding("a cut the cutter cannot read");
    if (kept->empty() || kept->size() > wanted.size() * 4) fuzzh::finding("a cut with " + std::to_string(kept->size()) + " presets");
    const auto again = sf2::cut(*cut, wanted);
    if (!again || *again != *cut) fuzzh::finding("cutting a cut changes it");
    return 0;
}
