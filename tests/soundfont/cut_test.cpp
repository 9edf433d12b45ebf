// The cut soundfont: the presets the pieces play, sounding exactly as in
// the installed soundfont, and no fault on a damaged file.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "art/midi.h"
#include "art/story.h"
#include "audio/sound_files.h"
#include "backend/sdl/audio.h"
#include "backend/sdl/music_synth.h"
#include "tools/sf2/sf2.h"

namespace {

namespace fs = std::filesystem;
using sf2::PresetId;

// A path that cannot be opened gives an empty string, not an error. Binary mode on both sides
// keeps the bytes of a soundfont unchanged on their way through these two helpers.
std::string read_file(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void write_file(const fs::path& p, std::string_view data) {
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out.write(data.data(), std::streamsize(data.size()));
}

// The lookup runs once per process and takes the first regular file in the order of
// sf2::kInstalled. An empty path means none was found; the tests that need the soundfont skip on
// it.
const fs::path& installed() {
    static const fs::path p = [] {
        for (const auto& f : sf2::kInstalled)
            if (fs::is_regular_file(f)) return f;
        return fs::path();
    }();
    return p;
}

// Pairs of file name and MIDI bytes, made in memory from the catalogue, so the tests need no piece
// on disk.
std::vector<std::pair<std::string, std::string>> pieces() {
    std::vector<std::pair<std::string, std::string>> v;
    for (const auto& f : art::story::catalogue())
        if (f.name.ends_with(".mid")) {
            auto b = f.make();
            v.emplace_back(f.name, std::string(b.begin(), b.end()));
        }
    return v;
}

// The views point into the strings of ps, so the loop must bind by reference: a copy of each pair
// would leave them dangling before presets_played reads them.
sf2::Played played(const std::vector<std::pair<std::string, std::string>>& ps) {
    std::vector<std::string_view> files;
    for (const auto& p : ps) files.push_back(p.second);
    return sf2::presets_played(files);
}

// A whole piece and a second after its end, as the player's synthesizer
// renders it.
std::vector<float> render(const fs::path& font, const std::string& midi) {
    const int rate = rt::AudioOptions{}.rate;
    fluid_settings_t* settings = rt::new_music_settings(rate);
    fluid_synth_t* synth = new_fluid_synth(settings);
    std::vector<float> out;
    // A font that does not load leaves the result empty, which the caller has to check: two failed
    // renderings would otherwise compare as equal.
    if (fluid_synth_sfload(synth, font.c_str(), 1) != FLUID_FAILED) {
        fluid_player_t* player = new_fluid_player(synth);
        fluid_player_add_mem(player, midi.data(), midi.size());
        fluid_player_play(player);
        // Lengths are counted in blocks of 1024 frames. At a rate of 44100, for example, tail is
        // 43 + 1 = 44 blocks, just over a second, and cap is 12919 blocks, about 300 seconds. The
        // cap ends the loop when the player never reports that it is done.
        const size_t block = 1024, tail = size_t(rate) / block + 1, cap = size_t(300) * rate / block;
        float buf[2 * block];
        for (size_t n = 0, after = 0; after < tail && n < cap; ++n) {
            if (fluid_player_get_status(player) == FLUID_PLAYER_DONE) ++after;
            // Left goes to the even places of buf and right to the odd ones, so 1024 frames fill
            // all 2048 floats.
            fluid_synth_write_float(synth, int(block), buf, 0, 2, buf, 1, 2);
            out.insert(out.end(), buf, buf + 2 * block);
        }
        // The player uses the synthesizer and the synthesizer uses the settings, so they are
        // deleted in the reverse order of their making.
        fluid_player_stop(player);
        delete_fluid_player(player);
    }
    delete_fluid_synth(synth);
    delete_fluid_settings(settings);
    return out;
}

class CutSoundfont : public ::testing::Test {
protected:
    // A skip in SetUp keeps the test body from running, so the tests of this fixture can rely on
    // full_ having been read from an existing file.
    void SetUp() override {
        if (installed().empty()) GTEST_SKIP() << "no installed soundfont";
        full_ = read_file(installed());
    }
    std::string full_;
};

TEST_F(CutSoundfont, HoldsExactlyThePresetsThePiecesPlay) {
    auto wanted = played(pieces());
    auto cut = sf2::cut(full_, wanted);
    ASSERT_TRUE(cut);
    auto have = sf2::presets_of(*cut);
    ASSERT_TRUE(have);
    auto all = sf2::presets_of(full_);
    ASSERT_TRUE(all);
    std::set<PresetId> full_ids(all->begin(), all->end());
    // Every preset played is kept as itself when the soundfont has it.
    std::set<PresetId> kept(have->begin(), have->end());
    for (const auto& [w, keys] : wanted) {
        // A wanted preset that the soundfont lacks is passed over here, since what replaces it has
        // another id; the fallback test below covers that.
        if (full_ids.count(w)) {
            EXPECT_TRUE(kept.count(w)) << w.bank << ":" << w.program;
        }
    }
    // Guards against a cut that merely copies everything: the presets kept must number fewer than
    // half of the installed ones.
    EXPECT_LT(kept.size(), full_ids.size() / 2);
    EXPECT_LT(cut->size(), full_.size());
    // A cut is a soundfont of those presets alone: cutting it again changes nothing.
    EXPECT_EQ(sf2::cut(*cut, wanted), cut);
}

TEST_F(CutSoundfont, EveryPieceSoundsTheSameAsWithTheWholeSoundfont) {
    auto ps = pieces();
    // One cut serves all the pieces together, so a piece is also checked with the presets of the
    // others present.
    auto cut = sf2::cut(full_, played(ps));
    ASSERT_TRUE(cut);
    // The process id in the name keeps test processes running side by side from overwriting each
    // other's file.
    const fs::path cut_path = fs::temp_directory_path() / ("cut_test_" + std::to_string(::getpid()) + ".sf2");
    write_file(cut_path, *cut);
    for (const auto& [name, midi] : ps) {
        SCOPED_TRACE(name);
        auto a = render(installed(), midi);
        auto b = render(cut_path, midi);
        // Equal sizes must be certain before the loop indexes b with the positions of a.
        ASSERT_EQ(a.size(), b.size());
        ASSERT_FALSE(a.empty());
        double energy = 0, worst = 0;
        for (size_t i = 0; i < a.size(); ++i) {
            energy += double(a[i]) * a[i];
            worst = std::max(worst, double(std::fabs(a[i] - b[i])));
        }
        // Root mean square over both channels. Without this check two silent renderings would
        // agree perfectly and the comparison below would prove nothing.
        EXPECT_GT(std::sqrt(energy / double(a.size())), 1e-3) << "the piece is silent";
        EXPECT_LE(worst, 1e-6);
    }
    fs::remove(cut_path);
}

// Melodic presets the soundfont lacks fall back as the synthesizer does.
TEST_F(CutSoundfont, KeepsWhatTheSynthesizerFallsBackTo) {
    struct Case {
        const char* what;
        PresetId wanted, kept;
    };
    const Case cases[] = {
        {"an unknown bank falls back to bank 0", {77, 40}, {0, 40}},
        {"an unknown drum kit falls back to the standard kit", {sf2::kDrumBank, 127}, {sf2::kDrumBank, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto cut = sf2::cut(full_, {{c.wanted, sf2::Keys().set()}});
        ASSERT_TRUE(cut);
        auto have = sf2::presets_of(*cut);
        ASSERT_TRUE(have);
        // The preset must appear under the id it really has in the soundfont: asking for 77:40
        // yields 0:40, not a copy renamed to 77:40.
        ASSERT_EQ(have->size(), 1u);
        EXPECT_EQ((*have)[0], c.kept);
    }
}

// Where a named pdta sub-chunk's data begins in the file.
size_t chunk_data(const std::string& f, const char* id) {
    size_t at = f.find("pdta");
    // Starting at "pdta" passes over sample data that happens to spell the id. The 8 bytes added
    // are the chunk's four-byte id and four-byte size. When nothing is found, npos is returned as
    // it is.
    at = f.find(id, at);
    return at == std::string::npos ? at : at + 8;
}

// Low byte first, as RIFF files store numbers: 0xfff0 is written as f0 ff. The caller must make
// sure that at + 1 lies inside the string.
void put16(std::string& s, size_t at, uint16_t v) {
    s[at] = char(v & 0xff);
    s[at + 1] = char(v >> 8);
}

TEST_F(CutSoundfont, ADamagedFileGivesNoCut) {
    const sf2::Played wanted = {{{0, 0}, sf2::Keys().set()}, {{sf2::kDrumBank, 0}, sf2::Keys().set()}};
    // The intact file must give a cut for the same presets, so that a refusal below can be put
    // down to the damage.
    ASSERT_TRUE(sf2::cut(full_, wanted));
    std::string garbage(4096, '\0');
    // Computed rather than random, so each run tests the same bytes; byte 1, for instance, is
    // 0xBB.
    for (size_t i = 0; i < garbage.size(); ++i) garbage[i] = char((i * 2654435761u) >> 13);
    // Works on a fresh copy of full_, so the damage of one case does not carry over to the next.
    auto damaged = [&](auto change) {
        std::string f = full_;
        change(f);
        return f;
    };
    struct Case {
        const char* what;
        std::string file;
    };
    // The offsets count from where a chunk's data begins. Two bytes before it is the upper half of
    // the size, so 0x7fff there claims nearly 2 GB. At 24 in the first phdr record, after the
    // name, program and bank, is the index of its first zone. Eight bytes before is the chunk's
    // id.
    const Case cases[] = {
        {"empty", ""},
        {"a RIFF header alone", full_.substr(0, 12)},
        {"garbage", garbage},
        {"garbage after a RIFF header", full_.substr(0, 12) + garbage},
        {"cut inside the sample data", full_.substr(0, 100000)},
        {"cut inside the preset tables", full_.substr(0, full_.size() - 1000)},
        {"one byte short", full_.substr(0, full_.size() - 1)},
        {"another form type", damaged([](std::string& f) { f.replace(8, 4, "WAVE"); })},
        {"a chunk longer than its list", damaged([](std::string& f) { put16(f, chunk_data(f, "phdr") - 2, 0x7fff); })},
        {"a preset's zones out of order",
         damaged([](std::string& f) { put16(f, chunk_data(f, "phdr") + 24, 0xffff); })},
        {"a zone's generators out of order",
         damaged([](std::string& f) { put16(f, chunk_data(f, "pbag"), 0xffff); })},
        {"an instrument number past the last",
         damaged([](std::string& f) {
             // The first preset generator made an instrument link to nowhere.
             size_t g = chunk_data(f, "pgen");
             put16(f, g, 41);
             // A generator record is two 16-bit words, the operator and then its amount, so the
             // instrument number is at g + 2. The value 0xfff0 asks for instrument 65520.
             put16(f, g + 2, 0xfff0);
         })},
        {"a sample number past the last",
         damaged([](std::string& f) {
             size_t g = chunk_data(f, "igen");
             put16(f, g, 53);
             put16(f, g + 2, 0xfff0);
         })},
        {"a table of a wrong size", damaged([](std::string& f) { f.replace(chunk_data(f, "shdr") - 8, 4, "shdX"); })},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_FALSE(sf2::cut(c.file, wanted));
        // Listing the presets of a damaged file may still succeed, so that alone is no failure;
        // the call also shows that presets_of gets through each file.
        EXPECT_FALSE(sf2::presets_of(c.file) && sf2::cut(c.file, wanted));
    }
}

TEST_F(CutSoundfont, NoPresetWantedGivesNoCut) { EXPECT_FALSE(sf2::cut(full_, {})); }

TEST(PresetsPlayed, EveryPresetAChannelThatPlaysCanSoundWithTheKeysItPlays) {
    using soundfiles::Track;
    auto file = [](std::vector<Track> tracks) {
        auto b = soundfiles::smf(1, 480, tracks);
        return std::string(b.begin(), b.end());
    };
    struct Case {
        const char* what;
        std::string midi;
        std::map<PresetId, std::vector<int>> want;  // preset: keys
    };
    // The low half of a status byte is the channel, so 0xC9 addresses the drum channel. A channel
    // that plays also counts with its starting preset, 0:0 or 128:0, and all its keys go to each
    // of its presets: program 40 followed by key 60 gives key 60 under both 0:0 and 0:40. In the
    // fault case 0x45 would be key 69 by running status, but its velocity is missing, so it is not
    // expected.
    const Case cases[] = {
        {"a program change and a note", file({Track().at(0, {0xC0, 40}).at(0, {0x90, 60, 100}).end(10)}),
         {{{0, 0}, {60}}, {{0, 40}, {60}}}},
        {"a channel with no note plays nothing", file({Track().at(0, {0xC1, 40}).end(10)}), {}},
        {"a note-on of velocity 0 is a note-off", file({Track().at(0, {0xC1, 40}).at(0, {0x91, 60, 0}).end(10)}), {}},
        {"the drum channel sounds kits", file({Track().at(0, {0xC9, 25}).at(0, {0x99, 36, 100}).end(10)}),
         {{{128, 0}, {36}}, {{128, 25}, {36}}}},
        {"a bank select takes effect at the next program change",
         file({Track().at(0, {0xB2, 0, 8}).at(0, {0xC2, 5}).at(1, {0x92, 60, 90}).end(10)}),
         {{{0, 0}, {60}}, {{8, 5}, {60}}}},
        {"the drum channel ignores bank selects",
         file({Track().at(0, {0xB9, 0, 8}).at(0, {0xC9, 0}).at(1, {0x99, 38, 90}).end(10)}), {{{128, 0}, {38}}}},
        {"running status", file({Track().at(0, {0xC3, 19}).at(0, {0x93, 60, 90}).at(5, {62, 90}).end(10)}),
         {{{0, 0}, {60, 62}}, {{0, 19}, {60, 62}}}},
        {"a program set on another track",
         file({Track().at(0, {0xC4, 33}).end(10), Track().at(2, {0x94, 40, 90}).end(10)}),
         {{{0, 0}, {40}}, {{0, 33}, {40}}}},
        {"each channel's keys go to its own presets",
         file({Track().at(0, {0xC0, 40}).at(0, {0x90, 60, 90}).end(10),
               Track().at(0, {0xC1, 41}).at(0, {0x91, 70, 90}).end(10)}),
         {{{0, 0}, {60, 70}}, {{0, 40}, {60}}, {{0, 41}, {70}}}},
        {"what comes before a fault", file({Track().at(0, {0xC5, 11}).at(0, {0x95, 60, 90}).raw({0x00, 0x45})}),
         {{{0, 0}, {60}}, {{0, 11}, {60}}}},
        {"garbage", "MThd garbage", {}},
        {"nothing", "", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        sf2::Played want;
        for (const auto& [p, keys] : c.want)
            for (int k : keys) want[p].set(size_t(k));
        EXPECT_EQ(sf2::presets_played({c.midi}), want);
    }
}

// The player finds the cut soundfont in the asset folder, and a damaged one
// there leaves it the installed soundfont.
TEST(PlayerSoundfont, TheCutOneFirstAndTheInstalledOneWhenItDoesNotLoad) {
    if (installed().empty()) GTEST_SKIP() << "no installed soundfont";
    const fs::path dir = fs::temp_directory_path() / ("cut_player_" + std::to_string(::getpid()));
    // write_file makes no folders, so this one has to exist beforehand.
    fs::create_directories(dir / "kiv");
    struct Case {
        const char* what;
        const char* cut;  // nullptr: none
        std::vector<fs::path> fonts;
        bool music;
    };
    // In the second field "cut" is a marker for a real cut made in the loop; other text is written
    // to the file as it stands. The last case lists no font besides the damaged one, so there is
    // nothing to fall back to and no music is expected.
    const Case cases[] = {
        {"the cut one", "cut", rt::AudioOptions{}.soundfonts, true},
        {"a damaged cut one, then the installed one", "RIFF, then garbage", rt::AudioOptions{}.soundfonts, true},
        {"no cut one, then the installed one", nullptr, rt::AudioOptions{}.soundfonts, true},
        {"a damaged cut one alone", "RIFF, then garbage", {sf2::kCut}, false},
    };
    const std::string full = read_file(installed());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Clears what the previous case wrote; otherwise the case without a cut would find the
        // damaged one. Removing a file that does not exist is no error.
        fs::remove(dir / sf2::kCut);
        // A cut with preset 0:0 alone is enough, because the test asks whether a font loads and
        // not how it sounds.
        if (c.cut) write_file(dir / sf2::kCut, std::strcmp(c.cut, "cut") == 0 ? *sf2::cut(full, {{{0, 0}, sf2::Keys().set()}}) : c.cut);
        rt::AudioOptions o;
        o.base = dir;
        o.soundfonts = c.fonts;
        auto audio = rt::make_audio(o);
        if (!audio->has_device()) GTEST_SKIP() << "no audio device";
        EXPECT_EQ(audio->has_music(), c.music);
    }
    fs::remove_all(dir);
}

}  // namespace
