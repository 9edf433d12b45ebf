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

// Loaded pictures are held packed, widened row by row as they are drawn,
// except the figures drawn over their masks: those stay at a word a pixel,
// which keeps the masked pair as fast as it was.
rt::Picture load_asset(const std::string& path, bool packed) {
    auto file = rt::resolve_asset(path);
    if (!file) rt::raise(rt::ERR_FILE_NOT_FOUND, path);
    return std::make_shared<const rt::Image>(packed ? rt::load_bmp_packed(file->string(), path)
                                                    : rt::load_bmp(file->string(), path));
}

rt::Picture load_figure(const std::string& path) { return load_asset(path, false); }

}  // namespace

rt::Picture Frmmain::load_picture(const std::string& path) { return load_asset(path, true); }

void Frmmain::fill_tables() {
    // The character files load in this fixed order, which decides which
    // missing file stops the load first. Slots 3 to 7 share one mask file,
    // read once for each of them.
    struct CharLoad {
        bool mask;
        int slot;
        const char* path;
    };
    static constexpr CharLoad kChars[] = {
        {false, 0, "kiv\\ayuki.bmp"},   {true, 0, "kiv\\ayukim.bmp"},   {true, 3, "kiv\\ayuki2m.bmp"},
        {false, 4, "kiv\\ayuki3.bmp"},  {true, 4, "kiv\\ayuki2m.bmp"},  {false, 1, "kiv\\usagi.bmp"},
        {false, 5, "kiv\\ayuki4.bmp"},  {true, 1, "kiv\\usagim.bmp"},   {false, 3, "kiv\\ayuki2.bmp"},
        {true, 5, "kiv\\ayuki2m.bmp"},  {false, 6, "kiv\\ayuki5.bmp"},  {true, 6, "kiv\\ayuki2m.bmp"},
        {false, 7, "kiv\\ayuki6.bmp"},  {true, 7, "kiv\\ayuki2m.bmp"},  {false, 8, "kiv\\usagi2.bmp"},
        {true, 8, "kiv\\usagi2m.bmp"},  {false, 2, "kiv\\dami.bmp"},    {true, 2, "kiv\\damim.bmp"},
    };
    // Each load reads its file; a picture equal to one already read from the
    // same file is kept once, shared by the slots.
    std::vector<std::pair<const char*, rt::Picture>> read;
    for (const auto& c : kChars) {
        rt::Picture p = c.mask ? load_picture(c.path) : load_figure(c.path);
        for (const auto& [path, earlier] : read)
            if (std::string_view(path) == c.path && *earlier == *p)
                p = earlier;
        read.emplace_back(c.path, p);
        (c.mask ? charmask : charpic)[size_t(c.slot)] = std::move(p);
    }

    for (int k = 0; k <= 7; ++k) {
        const std::string base = "kiv\\pes" + std::to_string(k);
        koukapic[size_t(k)] = load_figure(base + ".bmp");
        koukamask[size_t(k)] = load_picture(base + "m.bmp");
    }
    for (int k = 0; k <= 5; ++k) monsterpic[size_t(k)] = load_picture("kiv\\monster" + std::to_string(k) + ".bmp");
    for (int k = 0; k <= 28; ++k) {
        if (k == 2 || k == 20) continue;  // no pictures were made for these slots
        backpic[size_t(k)] = load_picture("kiv\\back" + std::to_string(k) + ".bmp");
    }
    for (int k = 0; k <= 2; ++k) srbackpic[size_t(k)] = load_picture("kiv\\srback" + std::to_string(k) + ".bmp");
}

}  // namespace player
