// The player: the start-up screen first, then the main window, on SDL2.
#include "backend/sdl/sdl_backend.h"
#include "rt/app.h"
#include "startup/frmrogo.h"

int main() {
    rt::SdlBackend backend;
    rt::App app(backend);
    player::Module1 module;
    auto& rogo = app.create_form<startup::Frmrogo>(module);
    app.post([&rogo] {
        rogo.load();
        rogo.show();
    });
    return app.run();
}
