// The player: the start-up screen first, then the main window, on SDL2.
#include <malloc.h>

#include <cstdio>
#include <exception>
#include <memory>

#include "art/icon.h"
#include "backend/sdl/sdl_backend.h"
#include "backend/ttf/ttf_text.h"
#include "rt/app.h"
#include "startup/frmrogo.h"

int main() {
    // Pictures are large, short-lived blocks: keep them out of the heap so
    // that freeing one gives its memory back instead of growing the heap.
    mallopt(M_MMAP_THRESHOLD, 64 * 1024);
    // Without a Japanese face the story, and even an error box, would show
    // no text at all: say so before any window opens.
    if (const std::string problem = rt::face_problem(rt::ttf_text()); !problem.empty()) {
        std::fprintf(stderr, "storyplayer: %s\n", problem.c_str());
        return 1;
    }
    std::unique_ptr<rt::SdlBackend> sdl;
    try {
        sdl = std::make_unique<rt::SdlBackend>();
    } catch (const std::exception& e) {
        // No window can show an error box: one line for whoever started us.
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    rt::SdlBackend& backend = *sdl;
    backend.set_window_icon(art::program_icon());
    rt::App app(backend);
    player::Module1 module;
    auto& rogo = app.create_form<startup::Frmrogo>(module);
    app.post([&rogo] {
        rogo.load();
        rogo.show();
    });
    return app.run();
}
