// The asset folder: every file by name, and the writer that fills the folder.
#include <algorithm>
#include <atomic>
#include <fstream>
#include <iterator>
#include <system_error>
#include <thread>

#include "art/audio.h"
#include "art/shared.h"
#include "art/story.h"

namespace art::story {

// Pairs each asset file name with a function that makes its bytes, and runs those functions to
// fill a folder. build() lists the entries without rendering them, catalogue() keeps that list for
// the life of the program, and generate() shares it out among worker threads that render, compare
// and write. The workers meet only in atomic counters and in an error list with one slot per
// entry. The make functions run at the same time as one another, so they must not change shared
// state without a guard.
const std::string kErasedSave = "\"nodate\"\r\n";

namespace {

using Bytes = std::vector<uint8_t>;

Bytes bmp(const Image& img) { return rt::encode_bmp(img); }

Bytes wav(const std::string& name) {
    Sound s = sound(name);
    return audio::encode_wav(s.samples, s.rate);
}

std::vector<AssetFile> build() {
    std::vector<AssetFile> v;
    // make is copied into both entries because they outlive build(). Each entry calls it for
    // itself, so a cutout is drawn twice but neither file waits for the other.
    auto pair = [&](const std::string& pic, const std::string& mask, std::function<Cutout()> make) {
        v.push_back({pic + ".bmp", [make] { return bmp(make().pic); }});
        v.push_back({mask + ".bmp", [make] { return bmp(make().mask); }});
    };
    for (const char* n : {"ayuki", "usagi", "dami", "usagi2"}) pair(n, std::string(n) + "m", [n] { return character(n); });
    pair("ayuki2", "ayuki2m", [] { return character("ayuki2"); });
    for (int k = 3; k <= 6; ++k) {
        std::string n = "ayuki" + std::to_string(k);
        v.push_back({n + ".bmp", [n] { return bmp(character(n).pic); }});
    }
    for (int k = 0; k <= 7; ++k)
        pair("pes" + std::to_string(k), "pes" + std::to_string(k) + "m", [k] { return effect(k); });
    for (int k = 0; k <= 5; ++k) v.push_back({"monster" + std::to_string(k) + ".bmp", [k] { return bmp(monster(k)); }});
    for (int k = 0; k <= 28; ++k) {
        if (k == 2 || k == 20) continue;
        v.push_back({"back" + std::to_string(k) + ".bmp", [k] { return bmp(background(k)); }});
    }
    for (int k = 0; k <= 2; ++k) v.push_back({"srback" + std::to_string(k) + ".bmp", [k] { return bmp(pan(k)); }});
    pair("dankuro", "dankurom", [] { return dark_veil(); });
    pair("atoday", "atodaym", [] { return shared::date_plate(); });
    v.push_back({"messmap.bmp", [] { return bmp(skin(1)); }});
    for (int k = 2; k <= 4; ++k) v.push_back({"messmap" + std::to_string(k) + ".bmp", [k] { return bmp(skin(k)); }});
    for (const char* n : {"icons", "buu", "icon", "bang2", "y", "bang", "bangl", "gasagasa", "moe", "monster", "nami", "nami1",
                          "pen", "pinpon", "tiin"})
        v.push_back({std::string(n) + ".wav", [n] { return wav(n); }});
    // These names must match keys of the table behind music(), which throws on an unknown one;
    // generate() then reports that as the file's error.
    for (int k = 1; k <= 14; ++k) v.push_back({std::to_string(k) + ".mid", [k] { return music(std::to_string(k)); }});
    v.push_back({"ending.mid", [] { return music("ending"); }});
    v.push_back({"end2.mid", [] { return music("end2"); }});
    return v;
}

bool same_content(const std::filesystem::path& p, const Bytes& b) {
    std::error_code ec;
    // A missing file sets ec and gives a size of -1, so it counts as different and gets written.
    // Comparing sizes first avoids reading files that cannot match.
    if (std::filesystem::file_size(p, ec) != b.size() || ec) return false;
    std::ifstream in(p, std::ios::binary);
    Bytes have((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return have == b;
}

void write_file(const std::filesystem::path& p, const void* data, size_t n) {
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out.write(static_cast<const char*>(data), std::streamsize(n));
    if (!out) throw std::runtime_error("cannot write " + p.string());
}

}  // namespace

const std::vector<AssetFile>& catalogue() {
    static const std::vector<AssetFile> all = build();
    return all;
}

Report generate(const std::filesystem::path& dir, bool force) {
    std::filesystem::create_directories(dir);
    const auto& files = catalogue();
    std::atomic<size_t> next{0};
    std::atomic<int> written{0}, kept{0};
    std::vector<std::string> errors(files.size());
    auto worker = [&] {
        // next++ gives each index to exactly one worker, and a worker stops once it draws one past
        // the end.
        for (size_t i; (i = next++) < files.size();) {
            try {
                Bytes b = files[i].make();
                auto p = dir / files[i].name;
                if (!force && same_content(p, b)) {
                    ++kept;
                } else {
                    write_file(p, b.data(), b.size());
                    ++written;
                }
            } catch (const std::exception& e) {
                // An exception leaving a thread would end the program, so it is stored and the
                // worker goes on to the next file.
                errors[i] = files[i].name + ": " + e.what();
            }
        }
    };
    // hardware_concurrency may return 0 when the count is unknown; the clamp still gives one
    // worker.
    unsigned n = std::clamp(std::thread::hardware_concurrency(), 1u, 8u);
    std::vector<std::thread> pool;
    for (unsigned t = 0; t < n; ++t) pool.emplace_back(worker);
    for (auto& t : pool) t.join();
    // Only the first error in list order is thrown, after the workers have joined; the save below
    // is then not written.
    for (const auto& e : errors)
        if (!e.empty()) throw std::runtime_error(e);

    Report r;
    r.written = written;
    r.kept = kept;
    // Never replace a player's save: the erased form only goes where none is.
    auto save = dir / "sd.txt";
    std::error_code ec;
    if (!std::filesystem::exists(save, ec)) {
        write_file(save, kErasedSave.data(), kErasedSave.size());
        r.save_written = true;
    }
    return r;
}

}  // namespace art::story
