// The picture tables, filled once by the load step, and the loading of one
// asset picture by its path.
#include <memory>
#include <string_view>
#include <utility>
#include <vector>

#include "player/frmmain.h"
#include "rt/assets.h"
#include "rt/error.h"

namespace player {

namespace {

// Slot i of the table M of a main window.
template <auto M>
rt::Picture& in(Frmmain& m, int i) {
    return (m.*M)[size_t(i)];
}

}  // namespace

// Loaded pictures are held packed, widened row by row as they are drawn,
// except the figures drawn over their masks: those stay at a word a pixel,
// which keeps the masked pair as fast as it was.
rt::Picture Frmmain::load_picture(const std::string& path, bool packed) {
    auto file = rt::resolve_asset(path);
    if (!file) rt::raise(rt::ERR_FILE_NOT_FOUND, path);
    if (rt::Picture p = pictures_ahead.find(*file, packed)) return p;
    return std::make_shared<const rt::Image>(packed ? rt::load_bmp_packed(file->string(), path)
                                                    : rt::load_bmp(file->string(), path));
}

std::vector<Frmmain::TableLoad> Frmmain::table_loads() {
    // The character files load in this fixed order, which decides which
    // missing file stops the load first. Slots 3 to 7 share one mask file,
    // read once for each of them.
    static constexpr struct {
        bool mask;
        int slot;
        const char* path;
    } kChars[] = {
        {false, 0, "kiv\\ayuki.bmp"},   {true, 0, "kiv\\ayukim.bmp"},   {true, 3, "kiv\\ayuki2m.bmp"},
        {false, 4, "kiv\\ayuki3.bmp"},  {true, 4, "kiv\\ayuki2m.bmp"},  {false, 1, "kiv\\usagi.bmp"},
        {false, 5, "kiv\\ayuki4.bmp"},  {true, 1, "kiv\\usagim.bmp"},   {false, 3, "kiv\\ayuki2.bmp"},
        {true, 5, "kiv\\ayuki2m.bmp"},  {false, 6, "kiv\\ayuki5.bmp"},  {true, 6, "kiv\\ayuki2m.bmp"},
        {false, 7, "kiv\\ayuki6.bmp"},  {true, 7, "kiv\\ayuki2m.bmp"},  {false, 8, "kiv\\usagi2.bmp"},
        {true, 8, "kiv\\usagi2m.bmp"},  {false, 2, "kiv\\dami.bmp"},    {true, 2, "kiv\\damim.bmp"},
    };
    std::vector<TableLoad> v;
    for (const auto& c : kChars)
        v.push_back({c.path, c.mask ? &in<&Frmmain::charmask> : &in<&Frmmain::charpic>, c.slot, c.mask});
    for (int k = 0; k <= 7; ++k) {
        const std::string base = "kiv\\pes" + std::to_string(k);
        v.push_back({base + ".bmp", &in<&Frmmain::koukapic>, k, false});
        v.push_back({base + "m.bmp", &in<&Frmmain::koukamask>, k});
    }
    for (int k = 0; k <= 5; ++k) v.push_back({"kiv\\monster" + std::to_string(k) + ".bmp", &in<&Frmmain::monsterpic>, k});
    for (int k = 0; k <= 28; ++k) {
        if (k == 2 || k == 20) continue;  // no pictures were made for these slots
        v.push_back({"kiv\\back" + std::to_string(k) + ".bmp", &in<&Frmmain::backpic>, k});
    }
    for (int k = 0; k <= 2; ++k) v.push_back({"kiv\\srback" + std::to_string(k) + ".bmp", &in<&Frmmain::srbackpic>, k});
    return v;
}

rt::DecodedAhead Frmmain::decode_tables_ahead() {
    rt::DecodedAhead ahead;
    for (const TableLoad& l : table_loads())
        if (auto file = rt::resolve_asset(l.path)) ahead.decode(*file, l.packed);
    return ahead;
}

void Frmmain::fill_tables() {
    // Each load reads its file; a picture equal to one already read from the
    // same file is kept once, shared by the slots.
    std::vector<std::pair<std::string, rt::Picture>> read;
    for (const TableLoad& l : table_loads()) {
        rt::Picture p = load_picture(l.path, l.packed);
        for (const auto& [path, earlier] : read)
            if (path == l.path && (earlier == p || *earlier == *p))
                p = earlier;
        read.emplace_back(l.path, p);
        l.slot(*this, l.index) = std::move(p);
    }
    // What was decoded ahead is in the tables now, or no longer wanted.
    pictures_ahead.clear();
}

}  // namespace player
