// The first look at a music file: what the synthesizer's player is given and
// what plays nothing, decided from the chunks alone.
#include <gtest/gtest.h>

#include <string>

#include "audio/sound_files.h"
#include "rt/midi_file.h"

using soundfiles::smf;
using soundfiles::Track;

namespace {

// Building from the iterator pair keeps the zero bytes that fill a MIDI header; a C string would
// end at the first.
std::string str(const std::vector<uint8_t>& v) { return std::string(v.begin(), v.end()); }

// The cases below patch this file by offset: format at 8, track count at 10, division at 12, the
// track chunk's name at 14 and its length at 18.
std::vector<uint8_t> one_note() {
    Track t;
    t.at(0, {0x90, 60, 100}).at(480, {0x80, 60, 0}).end(480);
    return smf(0, 480, {t});
}

// Works on its own copy and leaves the length as it was. The bytes must fit within the file from
// `at` on, since std::copy checks no bounds.
std::vector<uint8_t> with(std::vector<uint8_t> f, size_t at, std::initializer_list<uint8_t> bytes) {
    std::copy(bytes.begin(), bytes.end(), f.begin() + long(at));
    return f;
}

// A file of `n` empty tracks, as the header counts them.
std::vector<uint8_t> tracks(int n) { return smf(1, 480, std::vector<Track>(size_t(n), Track().end(0))); }

TEST(MidiFileCheck, AcceptsWhatThePlayerCanLoad) {
    Track a, b;
    a.tempo(0, 400000).end(0);
    b.at(0, {0x90, 60, 100}).end(480);
    // A chunk of another kind before the tracks is skipped.
    std::vector<uint8_t> extra = smf(1, 96, {a, b});
    std::vector<uint8_t> named = {'X', 'F', 'I', 'H', 0, 0, 0, 2, 1, 2};
    // 14 is the 8-byte chunk head plus the 6-byte header body, so the new chunk lands before the
    // first track. The header still counts 2 tracks, as the case expects.
    extra.insert(extra.begin() + 14, named.begin(), named.end());
    struct Good {
        const char* name;
        std::vector<uint8_t> data;
        rt::MidiHeader header;
    } good[] = {
        {"format 0", one_note(), {0, 1, 480}},
        {"format 1 with another chunk before the tracks", extra, {1, 2, 96}},
        {"format 2", smf(2, 240, {b, b, b}), {2, 3, 240}},
        {"as many tracks as a piece may have", tracks(rt::kMaxMidiTracks), {1, rt::kMaxMidiTracks, 480}},
        {"bytes after the last track", [] {
             auto f = one_note();
             f.insert(f.end(), 100, 0xEE);
             return f;
         }(), {0, 1, 480}},
    };
    for (const Good& g : good) {
        SCOPED_TRACE(g.name);
        auto h = rt::check_midi_file(str(g.data));
        // Has to be fatal: the lines after it read through the optional.
        ASSERT_TRUE(h.has_value());
        EXPECT_EQ(h->format, g.header.format);
        EXPECT_EQ(h->tracks, g.header.tracks);
        EXPECT_EQ(h->division, g.header.division);
    }
}

TEST(MidiFileCheck, RefusesWhatIsNoPlayableMidiFile) {
    const auto good = one_note();
    auto cut = [&](size_t n) { return std::vector<uint8_t>(good.begin(), good.begin() + long(n)); };
    // Trailing bytes are accepted after the last track, so this padded two-track file can be
    // refused only for its size, one byte over the limit.
    std::vector<uint8_t> huge = tracks(2);
    huge.resize(rt::kMaxMidiBytes + 1, 0);
    // Patched cases keep the good file's length, so the changed field alone decides. For the SMPTE
    // case, uint8_t(-25) is 0xE7, whose set top bit marks a division in frames, not ticks per
    // beat.
    struct Bad {
        const char* name;
        std::vector<uint8_t> data;
    } bad[] = {
        {"empty", {}},
        {"a wave file", soundfiles::sine_wav(440, 0.01)},
        {"header cut short", cut(12)},
        {"no track chunk", cut(14)},
        {"the track chunk cut short", cut(good.size() - 1)},
        {"a header of another length", with(good, 4, {0, 0, 0, 8})},
        {"zero tracks", with(good, 10, {0, 0})},
        {"more tracks counted than present", with(good, 10, {0, 2})},
        {"format 3", with(good, 8, {0, 3})},
        {"division 0", with(good, 12, {0, 0})},
        {"SMPTE time division", with(good, 12, {uint8_t(-25), 40})},
        {"a chunk name that is not ASCII", with(good, 14, {'M', 'T', 'r', 0xEB})},
        {"a track longer than the file", with(good, 18, {0x7F, 0xFF, 0xFF, 0xFF})},
        {"more tracks than a piece may have", tracks(rt::kMaxMidiTracks + 1)},
        {"65535 tracks", tracks(65535)},
        {"larger than a piece may be", huge},
    };
    for (const Bad& b : bad) {
        SCOPED_TRACE(b.name);
        // Not fatal, so one run reports every bad file that gets through.
        EXPECT_FALSE(rt::check_midi_file(str(b.data)).has_value());
    }
}

}  // namespace
