// The window designs' stored pictures are drawn at start-up: all of them
// together should take well under 50 ms.
#include <benchmark/benchmark.h>

#include "art/design.h"

namespace {

void BM_DesignPictures(benchmark::State& state) {
    for (auto _ : state) {
        for (auto make : {art::notice_screen, art::message_skin_stored, art::side_menu, art::contact_picture,
                          art::select_face, art::quit_dialog, art::dialog_button_face, art::landscape_800,
                          art::reveal_stored, art::char_stored, art::char_stored_mask, art::overlay_stored,
                          art::overlay_stored_mask, art::monster_stored, art::day_plate_stored}) {
            rt::Image img = make();
            benchmark::DoNotOptimize(img.px.data());
        }
    }
}
BENCHMARK(BM_DesignPictures)->Unit(benchmark::kMillisecond);

}  // namespace
