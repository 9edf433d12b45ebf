// Shared test support: a scratch working directory with a kiv/ folder of
// small, recognisable pictures and a scenario/ folder made from strings,
// and the main window on the headless back end.
#pragma once
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "backend/headless/headless.h"
#include "player/frmmain.h"
#include "rt/text.h"

namespace testing_support {

namespace fs = std::filesystem;

// Colour of background slot k in the fixture pictures (0x00RRGGBB).
inline uint32_t back_color(int k) { return 0x100000u * uint32_t(k % 16) + 0x000840u + uint32_t(k); }
inline uint32_t char_color(int k) { return 0x00FF0000u | uint32_t(k * 16) << 8 | 0x20u; }
inline uint32_t kouka_color(int k) { return 0x0000FF00u | uint32_t(k * 16); }
inline uint32_t monster_color(int k) { return 0x00E000E0u | uint32_t(k) << 8; }

inline void write_bmp(const fs::path& p, const rt::Image& img) {
    if (!rt::save_bmp(p.string(), img)) throw std::runtime_error("cannot write " + p.string());
}

// A character picture: a 100-column figure (columns 50..149) on black; its
// mask black on the figure and white elsewhere.
inline rt::Image char_picture(uint32_t c) {
    rt::Image img(200, 350, 0);
    img.fill_rect(50, 0, 100, 350, c);
    return img;
}
inline rt::Image char_mask() {
    rt::Image img(200, 350, 0xFFFFFF);
    img.fill_rect(50, 0, 100, 350, 0);
    return img;
}

// Writes every picture the program loads, with the fixture's colours.
inline void make_kiv(const fs::path& kiv) {
    fs::create_directories(kiv);
    const char* chars[] = {"ayuki", "usagi", "dami", "ayuki2", "ayuki3", "ayuki4", "ayuki5", "ayuki6", "usagi2"};
    for (int k = 0; k < 9; ++k) {
        if (k == 2) {
            write_bmp(kiv / "dami.bmp", rt::Image(200, 350, 0));
            write_bmp(kiv / "damim.bmp", rt::Image(200, 350, 0xFFFFFF));
            continue;
        }
        write_bmp(kiv / (std::string(chars[k]) + ".bmp"), char_picture(char_color(k)));
    }
    for (const char* m : {"ayukim", "usagim", "ayuki2m", "usagi2m"}) write_bmp(kiv / (std::string(m) + ".bmp"), char_mask());
    for (int k = 0; k < 8; ++k) {
        rt::Image pic(60, 40, kouka_color(k));
        write_bmp(kiv / ("pes" + std::to_string(k) + ".bmp"), pic);
        write_bmp(kiv / ("pes" + std::to_string(k) + "m.bmp"), rt::Image(60, 40, 0));
    }
    for (int k = 0; k < 6; ++k) write_bmp(kiv / ("monster" + std::to_string(k) + ".bmp"), rt::Image(128, 128, monster_color(k)));
    for (int k = 0; k < 30; ++k) {
        if (k == 2 || k == 20 || k == 29) continue;
        write_bmp(kiv / ("back" + std::to_string(k) + ".bmp"), rt::Image(500, 350, back_color(k)));
    }
    // Pan pictures: every pixel tells its column (horizontal) or row (vertical).
    for (int k = 0; k < 2; ++k) {
        rt::Image pan(800, 350);
        for (int y = 0; y < pan.h; ++y)
            for (int x = 0; x < pan.w; ++x) pan.at(x, y) = uint32_t(x) | (uint32_t(k) << 16);
        write_bmp(kiv / ("srback" + std::to_string(k) + ".bmp"), pan);
    }
    rt::Image tall(500, 700);
    for (int y = 0; y < tall.h; ++y)
        for (int x = 0; x < tall.w; ++x) tall.at(x, y) = uint32_t(y) << 8;
    write_bmp(kiv / "srback2.bmp", tall);
    rt::Image dark(500, 350, 0x000000), darkm(500, 350, 0xFFFFFF);
    darkm.fill_rect(0, 0, 10, 350, 0);  // each draw blackens a 10-column band
    write_bmp(kiv / "dankuro.bmp", dark);
    write_bmp(kiv / "dankurom.bmp", darkm);
    write_bmp(kiv / "atoday.bmp", rt::Image(200, 64, 0x203040));
    write_bmp(kiv / "atodaym.bmp", rt::Image(200, 64, 0));
    for (const char* s : {"messmap", "messmap2", "messmap3", "messmap4"})
        write_bmp(kiv / (std::string(s) + ".bmp"), rt::Image(500, 130, 0x101060));
}

// Writes chapter files from UTF-8 lines (code page 932, CR LF after each).
inline void write_chapter(const fs::path& dir, int slot, const std::vector<std::string>& lines) {
    fs::create_directories(dir);
    std::string bytes;
    for (const auto& l : lines) {
        auto enc = rt::cp932_encode(rt::from_utf8(l));
        if (!enc) throw std::runtime_error("line has no code page 932 form: " + l);
        bytes += *enc + "\r\n";
    }
    char name[16];
    std::snprintf(name, sizeof name, "%02d.txt", slot);
    std::ofstream(dir / name, std::ios::binary) << bytes;
}

// A scratch working directory for one test; the old one comes back after.
class ScratchDir {
public:
    ScratchDir() {
        old_ = fs::current_path();
        std::string tmpl = (fs::temp_directory_path() / "storytest-XXXXXX").string();
        if (!mkdtemp(tmpl.data())) throw std::runtime_error("mkdtemp");
        dir_ = tmpl;
        fs::current_path(dir_);
    }
    ~ScratchDir() {
        std::error_code ec;
        fs::current_path(old_, ec);
        fs::remove_all(dir_, ec);
    }
    const fs::path& path() const { return dir_; }

private:
    fs::path old_, dir_;
};

// The main window loaded on the headless back end, in a scratch directory
// holding the fixture pictures and the given chapters (empty chapters are
// written for the slots not given).
struct Game {
    explicit Game(std::vector<std::vector<std::string>> chapters, uint8_t fastpc = 1,
                  rt::ScreenInfo screen = {800, 600, 15, 15}, bool load = true)
        : backend(screen), app(backend) {
        make_kiv(scratch.path() / "kiv");
        for (int slot = 0; slot < 13; ++slot)
            write_chapter(scratch.path() / "scenario", slot,
                          slot < int(chapters.size()) ? chapters[size_t(slot)] : std::vector<std::string>{});
        module.fastpc = fastpc;
        main = &app.create_form<player::Frmmain>(module);
        if (load) {
            bool ok = run([&] { main->load(); });
            if (ok) run([&] { main->show(); });
        }
    }

    // Runs code as an event handler would run (errors end the program).
    template <class F>
    bool run(F&& f) {
        backend.pass_us = pass_us;
        bool ran = false;
        try {
            f();
            ran = true;
        } catch (const rt::RuntimeError& e) {
            error = e;
        } catch (const rt::ProgramEnd& e) {
            ended = true;
            end_code = e.code;
        }
        return ran;
    }

    // Input helpers; each runs the loop until nothing more is due now.
    void click(rt::Control& c) {
        backend.click(c);
        app.run_for(0);
    }
    void key(int code) {
        backend.key_up(*main, code);
        app.run_for(0);
    }
    void space() { key(32); }
    void advance(double ms) { app.run_for(ms); }
    std::string message() const { return main->Label1.caption(); }
    bool failed() const { return error.has_value() || app.error().has_value(); }
    int error_number() const {
        if (error) return error->number;
        if (app.error()) return app.error()->number;
        return 0;
    }

    ScratchDir scratch;
    rt::HeadlessBackend backend;
    rt::App app;
    player::Module1 module;
    player::Frmmain* main = nullptr;
    int64_t pass_us = 1000;
    std::optional<rt::RuntimeError> error;
    bool ended = false;
    int end_code = 0;
};

}  // namespace testing_support
