// Shared parts of the fuzz targets: a scratch working folder made once per
// process, the outcome of one run, and what counts as a finding.
//
// An input may end in normal play, in an orderly run-time error
// (rt::RuntimeError) or in the program's own end (rt::ProgramEnd). Anything
// else that escapes (another exception, or an error the run time had to wrap
// as an internal one) is a finding: the target aborts so that libFuzzer
// keeps the input.
#pragma once
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "backend/headless/headless.h"
#include "player/frmmain.h"
#include "rt/error.h"
#include "tests/support/fixture.h"

namespace fuzzh {

namespace fs = std::filesystem;

[[noreturn]] inline void finding(const std::string& what) {
    std::fprintf(stderr, "\n==== finding: %s\n", what.c_str());
    std::fflush(stderr);
    std::abort();
}

enum class Outcome { Normal, Error, Ended };

// Runs `f` as the top of an event would.
template <class F>
Outcome guarded(F&& f, rt::RuntimeError* err = nullptr) {
    try {
        f();
        return Outcome::Normal;
    } catch (const rt::RuntimeError& e) {
        if (err) *err = e;
        return Outcome::Error;
    } catch (const rt::ProgramEnd&) {
        return Outcome::Ended;
    } catch (const std::exception& e) {
        finding(std::string("exception escaped: ") + e.what());
    } catch (...) {
        finding("unknown exception escaped");
    }
}

// The run time turns a stray std::exception into an "internal error"; for a
// fuzzer that is a crash that was caught.
inline void check_app(const rt::App& app) {
    if (app.error() && app.error()->where.rfind("internal error", 0) == 0) finding(app.error()->message());
}

// Every picture the program loads, under its own name, but small (a load per
// input stays cheap) and of sizes that reach the edge cases: a monster wider
// than the stage allows, a pan picture narrower than the stage, a wide one
// and a tall one.
inline void make_small_kiv(const fs::path& kiv) {
    fs::create_directories(kiv);
    auto pic = [&](const std::string& name, int w, int h, uint32_t c) {
        testing_support::write_bmp(kiv / (name + ".bmp"), rt::Image(w, h, c));
    };
    for (const char* c : {"ayuki", "usagi", "dami", "ayuki2", "ayuki3", "ayuki4", "ayuki5", "ayuki6", "usagi2"}) pic(c, 20, 35, 0xFF2020);
    for (const char* m : {"ayukim", "usagim", "ayuki2m", "usagi2m", "damim"}) pic(m, 20, 35, 0xFFFFFF);
    for (int k = 0; k < 8; ++k) {
        pic("pes" + std::to_string(k), 6 + k, 4 + k, 0x00FF00);
        pic("pes" + std::to_string(k) + "m", 6 + k, 4 + k, 0);
    }
    for (int k = 0; k < 5; ++k) pic("monster" + std::to_string(k), 12 + k, 12, 0xE000E0);
    pic("monster5", 600, 2, 0xE000E0);
    for (int k = 0; k < 30; ++k)
        if (k != 2 && k != 20 && k != 29) pic("back" + std::to_string(k), 50, 35, 0x101010u * uint32_t(k % 16));
    pic("srback0", 80, 35, 0x404040);
    pic("srback1", 560, 20, 0x505050);
    pic("srback2", 30, 400, 0x606060);
    pic("dankuro", 50, 35, 0);
    pic("dankurom", 50, 35, 0xFFFFFF);
    pic("atoday", 20, 6, 0x203040);
    pic("atodaym", 20, 6, 0);
    for (const char* s : {"messmap", "messmap2", "messmap3", "messmap4"}) pic(s, 50, 13, 0x101060);
}

// A working folder for the whole process, with pictures in kiv/ (the test
// fixture's, or small ones) and a scenario/ folder. The process works
// inside it; it is removed when the process ends normally.
class World {
public:
    explicit World(bool small_pictures = false) {
        std::string tmpl = (fs::temp_directory_path() / "storyfuzz-XXXXXX").string();
        if (!mkdtemp(tmpl.data())) finding("mkdtemp failed");
        dir_ = tmpl;
        if (small_pictures)
            make_small_kiv(dir_ / "kiv");
        else
            testing_support::make_kiv(dir_ / "kiv");
        fs::create_directories(dir_ / "scenario");
        fs::current_path(dir_);
    }
    ~World() {
        std::error_code ec;
        fs::current_path("/", ec);
        fs::remove_all(dir_, ec);
    }
    const fs::path& path() const { return dir_; }

    static void write_file(const fs::path& p, std::string_view bytes) {
        std::ofstream out(p, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), std::streamsize(bytes.size()));
        if (!out) finding("cannot write " + p.string());
    }
    // Chapters as given, CR LF after each line; the slots not given empty.
    void write_chapters(const std::vector<std::vector<std::string>>& chapters) {
        for (int slot = 0; slot < 13; ++slot)
            testing_support::write_chapter(dir_ / "scenario", slot,
                                           slot < int(chapters.size()) ? chapters[size_t(slot)] : std::vector<std::string>{});
    }

private:
    fs::path dir_;
};

// A byte reader over the fuzzer's input.
class Bytes {
public:
    Bytes(const uint8_t* d, size_t n) : d_(d), n_(n) {}
    bool empty() const { return pos_ >= n_; }
    uint8_t next() { return pos_ < n_ ? d_[pos_++] : 0; }
    size_t left() const { return n_ - pos_; }

private:
    const uint8_t* d_;
    size_t n_;
    size_t pos_ = 0;
};

}  // namespace fuzzh
