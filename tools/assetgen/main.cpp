// assetgen <outdir> [--force]: makes the story's pictures, sounds and music.
#include <chrono>
#include <cstdio>
#include <cstring>
#include <exception>
#include <fstream>
#include <iterator>

#include "art/story.h"
#include "backend/ttf/ttf_text.h"
#include "tools/sf2/sf2.h"

namespace {

std::string read_file(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The installed soundfont cut to the presets the pieces in `dir` play. The
// player falls back to the whole soundfont when the cut is missing, so a
// soundfont that cannot be cut leaves none (and no stale one) behind.
void cut_soundfont(const std::filesystem::path& dir) {
    std::vector<std::string> pieces;
    for (const auto& f : art::story::catalogue())
        if (f.name.ends_with(".mid")) pieces.push_back(read_file(dir / f.name));
    sf2::Played played = sf2::presets_played({pieces.begin(), pieces.end()});
    const auto target = dir / sf2::kCut.filename();
    for (const auto& source : sf2::kInstalled) {
        std::error_code ec;
        if (!std::filesystem::is_regular_file(source, ec)) continue;
        auto cut = sf2::cut(read_file(source), played);
        if (!cut) continue;
        if (read_file(target) != *cut) {
            std::ofstream out(target, std::ios::binary | std::ios::trunc);
            out.write(cut->data(), std::streamsize(cut->size()));
            if (!out) throw std::runtime_error("cannot write " + target.string());
        }
        std::printf("assetgen: %s cut to %zu presets, %zu of %ju bytes\n", source.c_str(), played.size(),
                    cut->size(), uintmax_t(std::filesystem::file_size(source, ec)));
        return;
    }
    std::error_code ec;
    std::filesystem::remove(target, ec);
    std::printf("assetgen: no soundfont to cut; the player uses the whole one\n");
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s <outdir> [--force]\n", argv[0]);
        return 2;
    }
    rt::install_text_service(rt::ttf_text());
    bool force = argc > 2 && std::strcmp(argv[2], "--force") == 0;
    auto t0 = std::chrono::steady_clock::now();
    try {
        art::story::Report r = art::story::generate(argv[1], force);
        cut_soundfont(argv[1]);
        double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        std::printf("assetgen: %d written, %d up to date%s, %.2f s\n", r.written, r.kept,
                    r.save_written ? ", erased save file created" : "", s);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "assetgen: %s\n", e.what());
        return 1;
    }
    return 0;
}
