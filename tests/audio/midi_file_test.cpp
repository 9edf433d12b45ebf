// The MIDI file reader: event order, the tempo map and the end of track,
// which decides when a piece reports that it has ended.
#include <gtest/gtest.h>

#include "audio/sound_files.h"
#include "backend/sdl/audio.h"

using soundfiles::smf;
using soundfiles::Track;

namespace {

// The defaulted comparison takes in all four fields, so an event that is one frame off fails its
// case just as a wrong note would.
struct Ev {
    int64_t frame;
    int status, d1, d2;
    bool operator==(const Ev&) const = default;
};

// Lets a failed comparison print readable events. The status goes out in hex, then the stream
// returns to decimal so that the data bytes and later output are not hex too.
std::ostream& operator<<(std::ostream& os, const Ev& e) {
    return os << "{" << e.frame << ", 0x" << std::hex << e.status << std::dec << ", " << e.d1 << ", " << e.d2 << "}";
}

struct Case {
    const char* name;
    std::vector<uint8_t> file;
    std::vector<Ev> events;
    int64_t end_frame;
};

// 480 ticks a beat at the default 120 beats a minute: one tick is 1/960 s.
constexpr int64_t kRate = 44100;
// Adding half a frame before the cast rounds to the nearest frame, so a product that lands just
// under a whole number is not cut down by one: at_s(0.1) is 4410. This holds for times from zero
// up.
constexpr int64_t at_s(double s) { return int64_t(s * kRate + 0.5); }

std::vector<Case> cases() {
    std::vector<Case> c;
    {
        Track t;
        // Ticks count from the start of the track, not from the previous event: 1920 / 960 gives
        // the end at 2.0 s, one second after the note off.
        t.at(480, {0x90, 60, 100}).at(960, {0x80, 60, 0}).end(1920);
        c.push_back({"end of track after the last note decides the end", smf(0, 480, {t}),
                     {{at_s(0.5), 0x90, 60, 100}, {at_s(1.0), 0x80, 60, 0}}, at_s(2.0)});
    }
    {
        Track t;
        t.at(480, {0x90, 60, 100}).at(960, {0x80, 60, 0});
        c.push_back({"a track without end of track ends at its last event", smf(0, 480, {t}),
                     {{at_s(0.5), 0x90, 60, 100}, {at_s(1.0), 0x80, 60, 0}}, at_s(1.0)});
    }
    {
        Track tempo, t;
        // Tick 960 falls at 1.0 s. From there a beat takes 0.25 s, so tick 1440 comes at 1.25 s
        // and tick 1920 at 1.5 s.
        tempo.tempo(0, 500000).tempo(960, 250000).end(960);
        t.at(480, {0x90, 60, 100}).at(1440, {0x80, 60, 0}).end(1920);
        c.push_back({"tempo change in the tempo track applies to later ticks of every track", smf(1, 480, {tempo, t}),
                     {{at_s(0.5), 0x90, 60, 100}, {at_s(1.25), 0x80, 60, 0}}, at_s(1.5)});
    }
    {
        Track a, b;
        a.at(0, {0x90, 60, 100}).at(480, {0x91, 64, 90}).end(480);
        b.at(0, {0x92, 67, 80}).at(240, {0x92, 67, 0}).end(1440);
        c.push_back({"tracks merge in time order, the earlier track first at a tie; the longest track ends the piece",
                     smf(1, 480, {a, b}),
                     {{0, 0x90, 60, 100}, {0, 0x92, 67, 80}, {at_s(0.25), 0x92, 67, 0}, {at_s(0.5), 0x91, 64, 90}},
                     at_s(1.5)});
    }
    {
        Track t;  // running status, then a one-byte program change, then a two-byte message again
        // The event at 96 has no status byte and takes over 0x90. Program change carries a single
        // data byte, so d2 is expected as 0.
        t.at(0, {0x90, 60, 100}).at(96, {62, 100}).at(192, {0xC0, 5}).at(288, {0xE0, 0x00, 0x40}).end(288);
        c.push_back({"running status and one-byte messages", smf(0, 480, {t}),
                     {{0, 0x90, 60, 100}, {at_s(0.1), 0x90, 62, 100}, {at_s(0.2), 0xC0, 5, 0}, {at_s(0.3), 0xE0, 0, 64}},
                     at_s(0.3)});
    }
    {
        Track t;
        t.at(0, {0xFF, 0x01, 0x03, 'a', 'b', 'c'})
            .at(0, {0xF0, 0x05, 0x7E, 0x7F, 0x09, 0x01, 0xF7})
            .at(480, {0x90, 60, 100})
            .end(480);
        c.push_back({"meta events are not sent, a sysex is", smf(0, 480, {t}),
                     {{0, 0xF0, 0, 0}, {at_s(0.5), 0x90, 60, 100}}, at_s(0.5)});
    }
    {
        Track t;  // 25 frames a second, 40 ticks a frame: 1000 ticks a second
        t.at(500, {0x90, 60, 100}).end(1500);
        // The high byte holds the negated frame rate, the low byte the ticks per frame. Tick 500
        // is thus 0.5 s.
        c.push_back({"SMPTE time division ignores tempo", smf(0, uint16_t((uint8_t(-25) << 8) | 40), {t}),
                     {{at_s(0.5), 0x90, 60, 100}}, at_s(1.5)});
    }
    {
        Track t;  // the second note is cut off mid-message
        // Parsing still succeeds, and the end is expected at frame 0, the last whole event, not at
        // tick 480.
        t.at(0, {0x90, 60, 100}).at(480, {0x90, 62});
        c.push_back({"a damaged track keeps what came before the damage", smf(0, 480, {t}), {{0, 0x90, 60, 100}}, 0});
    }
    return c;
}

TEST(MidiFile, EventsAndEndOfTrackOnTheSampleClock) {
    for (const Case& c : cases()) {
        SCOPED_TRACE(c.name);
        rt::MidiSong song;
        ASSERT_TRUE(rt::parse_midi(c.file, int(kRate), song));
        std::vector<Ev> got;
        // The sysex position and length are not compared here; the next test covers them.
        for (const auto& e : song.events) got.push_back({e.frame, e.status, e.d1, e.d2});
        EXPECT_EQ(got, c.events);
        EXPECT_EQ(song.end_frame, c.end_frame);
    }
}

TEST(MidiFile, SysexPayloadDropsTheClosingByte) {
    Track t;
    t.at(0, {0xF0, 0x05, 0x7E, 0x7F, 0x09, 0x01, 0xF7}).end(0);
    rt::MidiSong song;
    ASSERT_TRUE(rt::parse_midi(smf(0, 480, {t}), 44100, song));
    ASSERT_EQ(song.events.size(), 1u);
    const auto& e = song.events[0];
    // Events refer to their payload by offset and length in a buffer held by the song. The length
    // byte 5 counts the closing 0xF7, so four bytes remain.
    std::vector<char> payload(song.sysex.begin() + e.sysex_at, song.sysex.begin() + e.sysex_at + e.sysex_len);
    EXPECT_EQ(payload, (std::vector<char>{0x7E, 0x7F, 0x09, 0x01}));
}

TEST(MidiFile, RejectsDataThatIsNoMidiFile) {
    Track t;
    t.at(0, {0x90, 60, 100}).end(10);
    std::vector<uint8_t> good = smf(0, 480, {t});
    // Each call changes one byte in a fresh copy, leaving the good file intact for the other
    // cases. Byte 9 is the low byte of the format, byte 11 that of the track count.
    auto with = [&](size_t at, uint8_t v) {
        auto f = good;
        f[at] = v;
        return f;
    };
    std::vector<uint8_t> wave = soundfiles::sine_wav(440, 0.01);
    struct Bad {
        const char* name;
        std::vector<uint8_t> data;
    } bad[] = {
        {"empty", {}},
        {"a wave file", wave},
        {"header cut short", std::vector<uint8_t>(good.begin(), good.begin() + 12)},
        {"no track chunk", std::vector<uint8_t>(good.begin(), good.begin() + 14)},
        {"zero tracks", with(11, 0)},
        {"format 3", with(9, 3)},
        {"division 0", [&] {
             // The division spans bytes 12 and 13. 480 is 0x01E0, so clearing the first alone
             // would leave 224, still a usable division.
             auto f = with(12, 0);
             f[13] = 0;
             return f;
         }()},
    };
    for (const Bad& b : bad) {
        SCOPED_TRACE(b.name);
        rt::MidiSong song;
        EXPECT_FALSE(rt::parse_midi(b.data, 44100, song));
    }
}

}  // namespace
