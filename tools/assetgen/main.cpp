// assetgen <outdir> [--force]: makes the story's pictures, sounds and music.
#include <chrono>
#include <cstdio>
#include <cstring>
#include <exception>

#include "art/story.h"
#include "backend/ttf/ttf_text.h"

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
        double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        std::printf("assetgen: %d written, %d up to date%s, %.2f s\n", r.written, r.kept,
                    r.save_written ? ", erased save file created" : "", s);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "assetgen: %s\n", e.what());
        return 1;
    }
    return 0;
}
