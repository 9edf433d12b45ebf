// The story's music: short loopable pieces for General MIDI, written as
// melodies in scale degrees over one chord per bar (or part of a bar), with
// accompaniment, bass and drum patterns that follow the chords.
#include <algorithm>
#include <cmath>
#include <map>
#include <sstream>
#include <stdexcept>

#include "art/midi.h"
#include "art/story.h"

namespace art::story {

namespace {

// Turns scores written as text into MIDI bytes. music() finds a Piece in a table built once and
// hands it to render(), which parses the chord string first, since that fixes the number of bars
// and the tick span of each chord. Each Voice then becomes a track of its own: melodies are read
// note by note, chord and bass patterns pick pitches from the chord under each step, and drum
// patterns are struck as written. One random generator serves the voices in turn, so editing a
// voice can change the velocities of those after it. Times are absolute ticks, kDivision to a
// quarter note.
constexpr int kDivision = 480;

// General MIDI programs used here (0-based).
enum Program : int {
    PIANO = 0,
    ELECTRIC_PIANO = 4,
    CELESTA = 8,
    GLOCKENSPIEL = 9,
    MUSIC_BOX = 10,
    VIBRAPHONE = 11,
    MARIMBA = 12,
    XYLOPHONE = 13,
    TUBULAR_BELLS = 14,
    ACCORDION = 21,
    NYLON_GUITAR = 24,
    ACOUSTIC_BASS = 32,
    FINGER_BASS = 33,
    SYNTH_BASS = 38,
    VIOLIN = 40,
    CELLO = 42,
    CONTRABASS = 43,
    TREMOLO_STRINGS = 44,
    PIZZICATO = 45,
    HARP = 46,
    TIMPANI = 47,
    STRINGS = 48,
    SLOW_STRINGS = 49,
    CHOIR = 52,
    TRUMPET = 56,
    TUBA = 58,
    HORN = 60,
    BRASS = 61,
    OBOE = 68,
    BASSOON = 70,
    CLARINET = 71,
    FLUTE = 73,
    OCARINA = 79,
    WARM_PAD = 89,
};

// General MIDI percussion keys (channel 10).
enum Drum : int {
    KICK = 36,
    SNARE = 38,
    HAT = 42,
    OPEN_HAT = 46,
    TOM_LOW = 45,
    TOM_HIGH = 50,
    CRASH = 49,
    RIDE = 51,
    TAMBOURINE = 54,
    SHAKER = 70,
    WOOD_LOW = 77,
    TRIANGLE = 81,
};

// One instrument line. kind picks the renderer and so decides which fields count: a lead ignores
// step, since its notes carry their own lengths, and a drum voice ignores program, channel, base,
// step and gate.
struct Voice {
    enum Kind { Lead, Chords, Bass, Drums } kind = Lead;
    int program = PIANO;
    int channel = 0;
    int volume = 100;
    int pan = 64;
    // Lead: a melody in scale degrees. Chords and Bass: a one-bar pattern of
    // steps. Drums: unused (see `kit`).
    std::string notes;
    int base = 60;      // Lead: pitch of degree 1; Chords/Bass: lowest pitch a root may take
    double step = 0.5;  // pattern step in beats
    double gate = 0.92; // part of each note's length that sounds
    int vel = 90;
    // Bars count from 0 and to_bar is exclusive. The renderers cut to_bar down to the length of
    // the piece, so the large default means to the end.
    int from_bar = 0;
    int to_bar = 1 << 20;
    // Drums: key and a one-bar pattern of steps ('x' accent, 'o' normal, '.' rest).
    std::vector<std::pair<int, std::string>> kit;
};

// pieces() fills this by position, so the order of the fields matters. level comes last, which
// lets the entries leave it out and have it set afterwards.
struct Piece {
    std::string name;
    double bpm = 100;
    int beats = 4;  // quarter notes to the bar
    int tonic = 0;  // pitch class of the key
    bool minor = false;
    std::string chords;  // bars split by '|', each "deg[7][^][:beats]" ...
    std::vector<Voice> voices;
    int reverb = 50;
    // Counted from 0, and read only by render_drums(), so a piece without a drum voice gets no
    // cymbal.
    std::vector<int> crash_bars;  // bars that open with a cymbal
    double level = 1.0;           // scales every voice's volume and velocity
};

const int kMajor[7] = {0, 2, 4, 5, 7, 9, 11};
// Natural minor: the raised seventh has to be asked for, as "7#" in a melody or "5^" in the
// chords.
const int kMinor[7] = {0, 2, 3, 5, 7, 8, 10};

struct Chord {
    uint32_t start = 0, len = 0;
    int root = 0;                // pitch class
    std::vector<int> intervals;  // above the root, ascending (third, fifth, seventh)
};

// Splits the degree into an octave and a place in the scale. The branch for negative degrees
// rounds down where integer division would round towards zero: -1 gives octave -1 and place 6,
// which in major is -12 + 11 = -1. Degree 8 gives octave 1 and place 1, so 14.
int scale_step(const Piece& p, int deg) {  // semitones of a 0-based degree above the tonic
    int oct = deg >= 0 ? deg / 7 : -((6 - deg) / 7);
    int idx = deg - oct * 7;
    return oct * 12 + (p.minor ? kMinor : kMajor)[idx];
}

// Empty parts are kept, so text that ends in the separator yields a blank last part. The callers
// skip blank bars, which lets melodies end a line with '|' and be joined end to end.
std::vector<std::string> split(const std::string& s, char sep) {
    std::vector<std::string> out;
    std::string cur;
    for (char c : s) {
        if (c == sep) {
            out.push_back(cur);
            cur.clear();
        } else {
            cur += c;
        }
    }
    out.push_back(cur);
    return out;
}

std::vector<std::string> words(const std::string& s) {
    std::istringstream in(s);
    std::vector<std::string> out;
    for (std::string w; in >> w;) out.push_back(w);
    return out;
}

[[noreturn]] void bad(const Piece& p, const std::string& what) {
    throw std::logic_error("music " + p.name + ": " + what);
}

// With 480 ticks to the beat, a bar of four is 1920 ticks and a bar of three 1440.
uint32_t bar_ticks(const Piece& p) { return uint32_t(p.beats * kDivision); }

// Lays the chords end to end in ticks and sets bars to the number of bars that hold a chord. Blank
// bars are skipped and take no time. This count is the length of the piece, so melodies have to
// match it.
std::vector<Chord> parse_chords(const Piece& p, int& bars) {
    std::vector<Chord> out;
    auto bar_list = split(p.chords, '|');
    bars = 0;
    for (const auto& b : bar_list) {
        auto toks = words(b);
        if (toks.empty()) continue;
        uint32_t at = uint32_t(bars) * bar_ticks(p), used = 0;
        for (const auto& t : toks) {
            Chord c;
            size_t i = 0;
            int deg = t[i++] - '1';
            if (deg < 0 || deg > 6) bad(p, "chord " + t);
            bool seventh = false, raise = false;
            double beats = -1;
            while (i < t.size()) {
                char ch = t[i++];
                if (ch == '7') seventh = true;
                else if (ch == '^') raise = true;
                else if (ch == ':') {
                    beats = std::stod(t.substr(i));
                    break;
                } else bad(p, "chord " + t);
            }
            c.root = (p.tonic + scale_step(p, deg)) % 12;
            int base = scale_step(p, deg);
            // Thirds are stacked on the scale, so the key decides the chord's quality. On degree 5
            // in minor the third is 10 - 7 = 3 semitones and '^' makes it 4, a major chord; the
            // fifth is 14 - 7 = 7.
            c.intervals = {scale_step(p, deg + 2) - base + (raise ? 1 : 0), scale_step(p, deg + 4) - base};
            if (seventh) c.intervals.push_back(scale_step(p, deg + 6) - base);
            c.start = at + used;
            // A chord without a length takes what the bar has left, which is the whole bar when it
            // stands alone. In "4:2 5:2" each chord gets 960 ticks.
            c.len = beats < 0 ? bar_ticks(p) - used : uint32_t(std::lround(beats * kDivision));
            used += c.len;
            out.push_back(c);
        }
        // An exact fill leaves no gap between chords, which chord_at() relies on to find the one
        // under a tick.
        if (used != bar_ticks(p)) bad(p, "chords of bar " + std::to_string(bars + 1) + " do not fill it");
        ++bars;
    }
    return out;
}

// A tick beyond the last chord gets the last chord. The list must not be empty; render_pattern()
// keeps to this because without chords there are no bars and its loop does not run.
const Chord& chord_at(const std::vector<Chord>& cs, uint32_t tick) {
    for (const auto& c : cs)
        if (tick >= c.start && tick < c.start + c.len) return c;
    return cs.back();
}

// Reads a length letter and an optional dot from position i, and the token must end there. "q." is
// 1.5 beats, so 720 ticks.
uint32_t duration_ticks(const Piece& p, const std::string& tok, size_t& i) {
    if (i >= tok.size()) bad(p, "no length in " + tok);
    double beats;
    switch (tok[i++]) {
        case 'w': beats = 4; break;
        case 'h': beats = 2; break;
        case 'q': beats = 1; break;
        case 'e': beats = 0.5; break;
        case 's': beats = 0.25; break;
        default: bad(p, "bad length in " + tok);
    }
    if (i < tok.size() && tok[i] == '.') {
        beats *= 1.5;
        ++i;
    }
    // Catches marks in the wrong place: in "5q'" the octave mark follows the length and is
    // refused.
    if (i != tok.size()) bad(p, "junk after " + tok);
    return uint32_t(std::lround(beats * kDivision));
}

// Velocity with a lift on strong beats and a small fixed-seed wobble.
int shaped_velocity(const Piece& p, int vel, uint32_t tick, Rng& rng) {
    uint32_t in_bar = tick % bar_ticks(p);
    int v = vel;
    // For vel 90 in a bar of four, the first beat gets 98, the third 94, the second and fourth 90,
    // and notes between beats 84, before the wobble. In a bar of three only the first beat is
    // lifted.
    if (in_bar == 0) v += 8;
    else if (in_bar % kDivision == 0) v += (p.beats == 4 && in_bar == 2 * kDivision) ? 4 : 0;
    else v -= 6;
    // 127 is the highest MIDI velocity, and the floor of 20 stays clear of 0, which MIDI reads as
    // a note off.
    return std::clamp(v + rng.irange(-4, 4), 20, 127);
}

// Works in two passes: it reads the whole melody into notes, then writes them to the track. A tie
// can lengthen a note from an earlier bar, so no length is final until the last token is read.
void render_lead(const Piece& p, const Voice& v, int bars, midi::Track& t, Rng& rng) {
    auto bar_list = split(v.notes, '|');
    std::vector<std::string> used;
    for (const auto& b : bar_list)
        if (!words(b).empty()) used.push_back(b);
    int first = v.from_bar, last = std::min(v.to_bar, bars);
    // The melody must fill its span exactly. In piece 3 the clarinet runs from bar 16 to 28, but
    // the piece has 24 bars, so last is 24 and eight bars are wanted.
    if (int(used.size()) != last - first)
        bad(p, "melody has " + std::to_string(used.size()) + " bars, wanted " + std::to_string(last - first));
    struct N {
        uint32_t at, len;
        int key;
    };
    std::vector<N> notes;
    for (int b = 0; b < int(used.size()); ++b) {
        uint32_t at = uint32_t(first + b) * bar_ticks(p), pos = 0;
        for (const auto& tok : words(used[size_t(b)])) {
            size_t i = 0;
            // At the start of a bar this reaches back over the bar line, yet the added length
            // counts towards the current bar.
            if (tok[0] == '-') {  // tie: lengthen the previous note
                i = 1;
                uint32_t d = duration_ticks(p, tok, i);
                if (notes.empty()) bad(p, "tie with nothing before it");
                notes.back().len += d;
                pos += d;
                continue;
            }
            if (tok[0] == 'r') {
                i = 1;
                pos += duration_ticks(p, tok, i);
                continue;
            }
            int deg = tok[i++] - '1';
            if (deg < 0 || deg > 6) bad(p, "bad note " + tok);
            int acc = 0, oct = 0;
            while (i < tok.size() && std::string("#b',").find(tok[i]) != std::string::npos) {
                char c = tok[i++];
                acc += c == '#' ? 1 : c == 'b' ? -1 : 0;
                oct += c == '\'' ? 1 : c == ',' ? -1 : 0;
            }
            uint32_t d = duration_ticks(p, tok, i);
            // With base 62 in minor, "7#q" is 62 + 10 + 1 = 73; with base 72 in major, "1'q" is 72
            // + 0 + 12 = 84.
            notes.push_back({at + pos, d, v.base + scale_step(p, deg) + acc + 12 * oct});
            pos += d;
        }
        if (pos != bar_ticks(p)) bad(p, "bar " + std::to_string(first + b + 1) + " of a melody is " +
                                            std::to_string(pos) + " ticks long");
    }
    for (const auto& n : notes) {
        // At the default gate a quarter of 480 ticks sounds for 441, leaving a small gap before
        // the next note.
        uint32_t len = std::max<uint32_t>(30, uint32_t(n.len * v.gate));
        t.note(n.at, len, v.channel, n.key, shaped_velocity(p, v.vel, n.at, rng));
    }
}

// Pitches of a chord voiced upwards from the lowest root at or above `base`.
std::vector<int> voicing(const Chord& c, int base, bool bass) {
    // The remainder of a negative number is negative in C++, so 12 is added before the second one.
    // For base 48 and root 7, -41 % 12 is -5, which becomes 7, and the root lands on 55.
    int root = base + ((c.root - base) % 12 + 12) % 12;
    if (bass) {
        int third = root + c.intervals[0];
        // Pattern digits index this list. With the root at 36 and a major triad, 0 to 5 give 36,
        // 43, 48, 40, 31 and 43: root, fifth, octave, third, the fifth below and the top chord
        // note. Digits 1 and 4 use a fixed perfect fifth, not the chord's own.
        return {root, root + 7, root + 12, third, root - 5, root + c.intervals.back()};
    }
    std::vector<int> v{root};
    // For a triad this gives ten pitches, one for each digit: a major chord on 48 yields 48, 52,
    // 55, 60, 64, 67, 72, 76, 79 and 84. A seventh adds a pitch to each octave and so moves the
    // later digits: 3 is then the seventh and 4 the octave.
    for (int k = 0; k < 3; ++k) {
        v.push_back(root + 12 * k + c.intervals[0]);
        v.push_back(root + 12 * k + c.intervals[1]);
        if (c.intervals.size() > 2) v.push_back(root + 12 * k + c.intervals[2]);
        v.push_back(root + 12 * (k + 1));
    }
    return v;
}

// Repeats a one-bar pattern through the voice's bars. Its digits name places in the chord's
// voicing rather than pitches, so the same text follows the harmony from bar to bar.
void render_pattern(const Piece& p, const Voice& v, const std::vector<Chord>& chords, int bars, midi::Track& t,
                    Rng& rng) {
    auto steps = words(v.notes);
    uint32_t step = uint32_t(std::lround(v.step * kDivision));
    // Steps of 0.5 are 240 ticks, so a bar of four needs eight of them and a bar of three needs
    // six.
    if (steps.empty() || step * steps.size() != bar_ticks(p)) bad(p, "pattern does not fill a bar: " + v.notes);
    int first = v.from_bar, last = std::min(v.to_bar, bars);
    for (int b = first; b < last; ++b) {
        // Open notes of this bar: each step's notes last until the next step that is not a hold.
        for (size_t s = 0; s < steps.size(); ++s) {
            const std::string& tok = steps[s];
            // A hold adds nothing here, as the step that began the note counts it. After a rest or
            // at the start of a bar there is no such step, and '-' is silent.
            if (tok == "." || tok == "-") continue;
            size_t hold = 1;
            while (s + hold < steps.size() && steps[s + hold] == "-") ++hold;
            uint32_t at = uint32_t(b) * bar_ticks(p) + uint32_t(s) * step;
            // Looked up for each step, so a chord change inside the bar is followed. A note held
            // over "4:2 5:2" stops at the change, and the second chord sounds only where a new
            // digit falls in its half.
            const Chord& c = chord_at(chords, at);
            // A held note does not outlast its chord.
            uint32_t len = std::min<uint32_t>(uint32_t(hold) * step, c.start + c.len - at);
            auto vs = voicing(c, v.base, v.kind == Voice::Bass);
            for (char ch : tok) {
                if (ch < '0' || ch > '9') bad(p, "bad pattern step " + tok);
                size_t k = size_t(ch - '0');
                // The bass list has six pitches, so digits 6 to 9 are passed over there without an
                // error.
                if (k >= vs.size()) continue;
                t.note(at, std::max<uint32_t>(30, uint32_t(len * v.gate)), v.channel, vs[k],
                       shaped_velocity(p, v.vel, at, rng));
            }
        }
    }
}

// Each kit line strikes one percussion key and repeats in each bar of the voice's span. Lines may
// differ in step count, because each works out its step from its own length.
void render_drums(const Piece& p, const Voice& v, int bars, midi::Track& t, Rng& rng) {
    int first = v.from_bar, last = std::min(v.to_bar, bars);
    for (const auto& [key, pat] : v.kit) {
        // Sixteen characters in a bar of four give steps of 120 ticks. The length is the divisor,
        // so a pattern must not be empty; an uneven division fails the check below.
        uint32_t step = bar_ticks(p) / uint32_t(pat.size());
        if (step * pat.size() != bar_ticks(p)) bad(p, "drum pattern does not fill a bar: " + pat);
        for (int b = first; b < last; ++b)
            for (size_t s = 0; s < pat.size(); ++s) {
                char c = pat[s];
                if (c == '.') continue;
                uint32_t at = uint32_t(b) * bar_ticks(p) + uint32_t(s) * step;
                int vel = (c == 'x' ? v.vel + 15 : v.vel) + rng.irange(-5, 5);
                t.note(at, std::min<uint32_t>(step, 120), 9, key, vel);
            }
    }
    for (int b : p.crash_bars)
        if (b >= first && b < last) t.note(uint32_t(b) * bar_ticks(p), 240, 9, CRASH, v.vel + 10);
}

std::vector<uint8_t> render(const Piece& p, uint64_t seed) {
    int bars = 0;
    auto chords = parse_chords(p, bars);
    midi::Song song;
    song.division = kDivision;
    // Taken from the bar count, not from the last note, which the gate can end before the bar
    // line; the piece then keeps whole bars when it loops.
    song.end_tick = uint32_t(bars) * bar_ticks(p);
    midi::Track conductor(p.name);
    conductor.time_signature(0, p.beats, 2);
    conductor.tempo(0, p.bpm);
    song.tracks.push_back(std::move(conductor));
    Rng rng(seed);
    // Taken by copy, as the scaled volume and velocity must not reach the shared table, where they
    // would be scaled again on the next call.
    for (Voice v : p.voices) {
        // At level 1.22 a volume of 100 becomes 122, while 110 would be 134 and is held at 127,
        // the top of the MIDI range.
        v.volume = std::clamp(int(std::lround(v.volume * p.level)), 1, 127);
        v.vel = std::clamp(int(std::lround(v.vel * p.level)), 1, 127);
        midi::Track t;
        // General MIDI keeps channel 10 for percussion, which is 9 when counted from 0, so the
        // other voices must use different numbers.
        int ch = v.kind == Voice::Drums ? 9 : v.channel;
        if (v.kind != Voice::Drums) t.program(0, ch, v.program);
        // Controllers 7, 10 and 91 are volume, pan and reverb send, set at tick 0 so that they
        // hold from the first note.
        t.control(0, ch, 7, v.volume);
        t.control(0, ch, 10, v.pan);
        t.control(0, ch, 91, p.reverb);
        switch (v.kind) {
            case Voice::Lead: render_lead(p, v, bars, t, rng); break;
            case Voice::Chords:
            case Voice::Bass: render_pattern(p, v, chords, bars, t, rng); break;
            case Voice::Drums: render_drums(p, v, bars, t, rng); break;
        }
        song.tracks.push_back(std::move(t));
    }
    return midi::encode(song);
}

// ---- the pieces -------------------------------------------------------------

Voice lead(int program, int ch, int base, std::string notes, int vel = 92, int volume = 105, int pan = 64) {
    Voice v;
    v.kind = Voice::Lead;
    v.program = program;
    v.channel = ch;
    v.base = base;
    v.notes = std::move(notes);
    v.vel = vel;
    v.volume = volume;
    v.pan = pan;
    return v;
}

Voice pattern(Voice::Kind kind, int program, int ch, int base, std::string notes, double step, int vel, int volume,
              int pan, double gate = 0.92) {
    Voice v;
    v.kind = kind;
    v.program = program;
    v.channel = ch;
    v.base = base;
    v.notes = std::move(notes);
    v.step = step;
    v.vel = vel;
    v.volume = volume;
    v.pan = pan;
    v.gate = gate;
    return v;
}

Voice drums(std::vector<std::pair<int, std::string>> kit, int vel, int volume = 90) {
    Voice v;
    v.kind = Voice::Drums;
    v.kit = std::move(kit);
    v.vel = vel;
    v.volume = volume;
    return v;
}

// Takes a finished voice and returns it with new limits, so it can wrap a call to lead() or
// pattern(). Bar 8 is the ninth bar, and a lead's notes must cover just the bars inside the
// limits.
Voice from(Voice v, int bar, int until = 1 << 20) {
    v.from_bar = bar;
    v.to_bar = until;
    return v;
}

// Keyed by name, so a second piece with the same name would replace the first. The scores are
// stored as text and checked only in render(), so a mistake in one shows when that piece is asked
// for.
std::map<std::string, Piece> pieces() {
    std::map<std::string, Piece> m;
    auto add = [&](Piece p) { m[p.name] = std::move(p); };

    // 1, the theme: the first snow, bright, walking through the town.
    add({"1", 116, 4, 0, false,
         "1|5|6|4|1|5|4|5|6|3|4|1|2|5|1|5",
         {lead(FLUTE, 0, 72,
               "5q 3e 4e 5q 1'q | 7q. 6e 5h | 6q 1'e 7e 6q 5q | 4q 3e 2e 3h |"
               "5q 3e 4e 5q 1'q | 2'q. 1'e 7h | 6q 1'e 6e 5q 4q | 2q 3e 4e 5h |"
               "1'h 7q 6q | 7h 5h | 6q 5q 4q 6q | 5w |"
               "4q 5e 6e 4q 2q | 5q 6e 7e 2'q 7q | 1'h. 5q | 4q 3q 2h"),
          pattern(Voice::Chords, PIANO, 1, 48, "0 2 3 4 3 2 3 2", 0.5, 70, 90, 50),
          pattern(Voice::Chords, STRINGS, 2, 55, "012 - - - - - - -", 0.5, 58, 70, 80),
          pattern(Voice::Bass, FINGER_BASS, 3, 36, "0 . 1 . 0 . 1 2", 0.5, 84, 95, 64, 0.8),
          drums({{SHAKER, "o.o.o.o.o.o.o.o."}, {KICK, "x.......x......."}}, 52, 70)},
         45, {}});


    // 2, mornings: flute and guitar, a light step.
    add({"2", 108, 4, 7, false,
         "1|3|4|5|1|3|4:2 5:2|1|4|5|3|6|2|5|1|5",
         {lead(FLUTE, 0, 67,
               "5e 1'e 2'e 3'e 2'q 1'q | 7q 5q 3q 5q | 6e 1'e 2'e 3'e 2'q 1'q | 7h 5h |"
               "5e 1'e 2'e 3'e 4'q 3'q | 2'q 1'q 7q 5q | 6q 1'q 7q 2'q | 1'w |"
               "3'q. 2'e 1'q 6q | 2'q. 1'e 7q 5q | 1'q 7q 6q 5q | 3q 5q 7q 5q |"
               "6q 1'q 3'q 2'q | 2'q 1'q 7q 6q | 1'h 5h | 2q 5,q 7,q 2q",
               90, 100, 56),
          pattern(Voice::Chords, NYLON_GUITAR, 1, 52, "0 3 2 3 1 3 2 3", 0.5, 62, 90, 42),
          pattern(Voice::Bass, ACOUSTIC_BASS, 2, 36, "0 . . 1 0 . 1 .", 0.5, 80, 90, 64, 0.8),
          drums({{SHAKER, "o.o.o.o.o.o.o.o."}, {KICK, "x.......x......."}}, 50, 65)},
         45, {}});


    // 3, café こもれび: an accordion waltz.
    add({"3", 138, 3, 10, false,
         "1|1|5|5|5|5|1|1|1|1|4|4|1|5|1|1|4|4|1|1|2|5|1|5",
         {lead(ACCORDION, 0, 70,
               "3h 4q | 5h 3q | 2h 3q | 4h 2q | 7,h 1q | 2h 4q | 3h 2q | 1h. |"
               "3h 4q | 5h 1'q | 6h 1'q | 6h 4q | 5q 3q 1q | 2h 7,q | 1h. | 1h rq |"
               "4h 6q | 1'h 6q | 5h 3q | 1'h. | 2'h 1'q | 7h 5q | 6h 5q | 4h 2q",
               86, 100),
          pattern(Voice::Bass, ACOUSTIC_BASS, 1, 34, "0 - . . 1 .", 0.5, 84, 90, 64, 0.8),
          pattern(Voice::Chords, PIANO, 2, 53, ". . 123 . 123 .", 0.5, 60, 82, 46, 0.6),
          from(lead(CLARINET, 3, 58,
                    "1'h. | 6h. | 5h. | 3h. | 4h. | 5h. | 3h. | 2h.",
                    60, 75, 84),
               16, 28)},
         45, {}});


    // 4, a quiet night: celesta and harp in three.
    add({"4", 76, 3, 3, false,
         "1|6|4|5|1|3|4|5|6|3|4|1|2|5|1|5",
         {lead(CELESTA, 0, 75,
               "5h 3q | 1'h 6q | 6q 5q 4q | 5h. | 3q 5q 1'q | 7h 5q | 6q 1'q 6q | 5h 2q |"
               "3'h 2'q | 2'q 1'q 7q | 1'h 6q | 5h. | 4q 6q 4q | 2q 5q 7q | 1'h. | 2'h 7q",
               84, 105),
          pattern(Voice::Chords, HARP, 1, 51, "0 2 4 3 2 1", 0.5, 60, 90, 48),
          pattern(Voice::Chords, WARM_PAD, 2, 55, "012 - - - - -", 0.5, 50, 70, 80),
          pattern(Voice::Bass, CONTRABASS, 3, 39, "0 - - - - -", 0.5, 60, 80, 64)},
         70, {}});


    // 5, lively fun: xylophone and pizzicato, a bouncy step.
    const std::string comic =
        "1e 3e 5e 3e 1'q 5q | 6e 5e 4e 3e 2q 1q | 4e 6e 1'e 6e 4q re 4e | 5e 4e 3e 2e 5,q rq |"
        "1e 3e 5e 3e 1'q 5q | 6e 1'e 3'e 1'e 6q 5q | 6,e 1e 2e 4e 6q 4q | 5q 7,q 2q rq |";
    // comic is eight bars long. The xylophone plays it twice to fill the sixteen bars, and the
    // clarinet joins at bar 8 for the second time, an octave lower (base 55 against 67).
    add({"5", 132, 4, 7, false,
         "1|1|4|5|1|6|2|5|1|1|4|5|1|6|2|5",
         {lead(XYLOPHONE, 0, 67, comic + comic, 96, 100),
          from(lead(CLARINET, 4, 55, comic, 70, 80, 90), 8),
          pattern(Voice::Chords, PIZZICATO, 1, 55, ". 123 . 123 . 123 . 123", 0.5, 72, 90, 40, 0.5),
          pattern(Voice::Bass, BASSOON, 2, 36, "0 . 1 . 0 . 1 .", 0.5, 84, 95, 64, 0.6),
          drums({{KICK, "x.......x......."}, {SNARE, "....o.......o..."}, {HAT, "o.o.o.o.o.o.o.o."}}, 58, 70)},
         40, {}});


    // 6, battle: brass over driving strings and drums.
    add({"6", 152, 4, 2, true,
         "1|1|6|7|1|1|6|5^|4|4|1|1|6|7|5^|5^",
         {lead(BRASS, 0, 62,
               "1q. 1e 5q 1'q | 3'q 2'e 1'e 5h | 6q. 6e 1'q 3'q | 2'h 1'q 7q |"
               "1q. 1e 5q 1'q | 3'q 2'e 1'e 5h | 6q 1'q 3'q 2'q | 2'h 1'q 7#q |"
               "4h 6q 1'q | 1'h. 6q | 5q 1'q 3'q 1'q | 5h rh |"
               "6q 5q 6q 1'q | 7q 6q 7q 2'q | 1'q 7#q 1'q 2'q | 7#h 5h",
               100, 110),
          pattern(Voice::Chords, STRINGS, 1, 50, "0 0 3 0 0 2 0 1", 0.5, 80, 90, 40, 0.55),
          pattern(Voice::Bass, SYNTH_BASS, 2, 26, "0 2 0 2 0 2 0 2", 0.5, 92, 95, 64, 0.6),
          pattern(Voice::Bass, TIMPANI, 3, 38, "0 . . . 0 . . .", 0.5, 92, 85, 90, 0.9),
          drums({{KICK, "x...x.x.x...x..."}, {SNARE, "....x.......x..o"}, {HAT, "o.o.o.o.o.o.o.o."}}, 80, 90)},
         35, {0, 8}});


    // 7, a sad night: piano alone over soft strings.
    add({"7", 68, 4, 9, true,
         "1|6|4|5^|1|4|2|5^|6|3|4|5^",
         {lead(PIANO, 0, 69,
               "5q. 3e 1q 3q | 4h 3q 1q | 2q. 3e 4q 6q | 5h 4q 7#,q | 1'h 7q 6q | 6q. 5e 4q 2q |"
               "2q 4q 3q 2q | 7#,w | 6q 1'q 6q 5q | 5q 3q 5h | 4q 6q 5q 4q | 3q 2q 7#,h",
               84, 110),
          pattern(Voice::Chords, PIANO, 1, 45, "0 2 3 4 3 2 3 2", 0.5, 52, 85, 54),
          pattern(Voice::Chords, SLOW_STRINGS, 2, 52, "123 - - - - - - -", 0.5, 50, 75, 80),
          pattern(Voice::Bass, CELLO, 3, 33, "0 - - - - - - -", 0.5, 66, 85, 64)},
         60, {}});


    // 8, a gentle evening: a violin line over piano and strings.
    add({"8", 76, 4, 2, false,
         "1|5|6|3|4|1|4|5|1|5|6|4:2 5:2",
         {lead(VIOLIN, 0, 62,
               "3'h 2'h | 1'h 7h | 6h 5h | 6h 7h | 1'q 7q 6q 5q | 4q 3q 2q 3q | 4q 6q 5q 4q |"
               "3q 2q 1q 7,q | 1'q. 2'e 3'q 5'q | 5'h 3'q 2'q | 4'q 3'q 2'q 6q | 1'q 7q 7h",
               84, 105, 58),
          pattern(Voice::Chords, PIANO, 1, 50, "0 2 3 4 5 4 3 2", 0.5, 56, 85, 46),
          pattern(Voice::Chords, STRINGS, 2, 54, "012 - - - - - - -", 0.5, 52, 72, 84),
          pattern(Voice::Bass, CELLO, 3, 38, "0 - - - 1 - - -", 0.5, 66, 85, 64)},
         65, {}});


    // 9, walking the town: clarinet over a nylon guitar.
    add({"9", 88, 4, 5, false,
         "1|6|2|5|1|6|4|5|3|6|2|5",
         {lead(CLARINET, 0, 65,
               "3h 2q 1q | 6,h. 1q | 2q 3q 4q 6q | 5w | 3h 5q 3q | 1h. 6,q | 4q 3q 2q 1q | 2h 5,h |"
               "3q. 4e 5h | 6h 5q 4q | 4h 2q 4q | 3h 2h",
               88, 100),
          pattern(Voice::Chords, NYLON_GUITAR, 1, 52, "0 2 3 4 5 4 3 2", 0.5, 66, 95, 44),
          pattern(Voice::Bass, ACOUSTIC_BASS, 2, 36, "0 - - - 1 - - -", 0.5, 80, 90, 64)},
         55, {}});


    // 10, the winter sea: a flute over rolling harp, wide and slow, in three.
    add({"10", 72, 3, 2, false,
         "1|4|6|5|1|4|2|5|6|3|4|1|2|4|5|5",
         {lead(FLUTE, 0, 62,
               "3h 5q | 6h. | 1'q 7q 6q | 5h. | 3h 5q | 6q 1'q 2'q | 2'h 6q | 5h. |"
               "3'h 2'q | 7h 5q | 6q 1'q 6q | 5h. | 4q 6q 2'q | 1'h 6q | 7h 2'q | 5h.",
               84, 105),
          pattern(Voice::Chords, HARP, 1, 50, "0 2 4 5 4 2", 0.5, 60, 90, 46),
          pattern(Voice::Chords, SLOW_STRINGS, 2, 54, "012 - - - - -", 0.5, 50, 72, 82),
          pattern(Voice::Bass, CELLO, 3, 38, "0 - - 1 - -", 0.5, 62, 85, 64),
          from(pattern(Voice::Chords, VIBRAPHONE, 4, 69, "0 . . 2 . .", 0.5, 48, 70, 96), 8)},
         80, {}});

    // 11, unrest and wind: an ocarina over harp, trembling strings and a distant choir.
    add({"11", 84, 4, 4, true,
         "1|6|7|1|4|5|6|5^|1|3|4|5^",
         {lead(OCARINA, 0, 64,
               "1q 2e 3e 5h | 6q 5e 3e 5h | 4q 3e 2e 4h | 3w | 1'q 7e 6e 5q 4q | 2'h 1'q 7q |"
               "6q. 5e 6q 1'q | 7#h 2'h | 1'h 5h | 3'q 2'e 1'e 7h | 6q 1'q 6q 4q | 5h 7#h",
               86, 100),
          pattern(Voice::Chords, HARP, 1, 40, "0 1 2 3 4 3 2 1", 0.5, 58, 90, 44),
          pattern(Voice::Chords, CHOIR, 2, 52, "012 - - - - - - -", 0.5, 50, 72, 84),
          pattern(Voice::Bass, CONTRABASS, 3, 28, "0 - - - 1 - - -", 0.5, 62, 80, 64),
          pattern(Voice::Chords, TREMOLO_STRINGS, 5, 45, "12 - - - 12 - - -", 0.5, 46, 70, 30)},
         75, {}});


    // 12, the train home at dusk: an electric piano over a soft clatter of wheels.
    add({"12", 92, 4, 5, false,
         "1|3|4|5|6|3|2:2 5:2|1|4|5|3|6|2|5|4|5",
         {lead(ELECTRIC_PIANO, 0, 65,
               "3q. 2e 1q 5,q | 5h. 3q | 4q. 5e 6q 1'q | 7h 5h | 6q. 5e 6q 1'q | 7q 5q 3h | 4q 6q 5q 7,q | 1h. rq |"
               "6q. 5e 4q 6q | 5q 7q 2'h | 3'q. 2'e 7q 5q | 1'h 6h | 2'q 1'q 6q 4q | 5h 2h | 4q 6q 1'q 6q | 7h 5h",
               84, 105),
          pattern(Voice::Chords, VIBRAPHONE, 1, 57, "0 2 3 2 0 2 3 2", 0.5, 48, 75, 44),
          pattern(Voice::Chords, SLOW_STRINGS, 2, 53, "012 - - - - - - -", 0.5, 46, 70, 84),
          pattern(Voice::Bass, FINGER_BASS, 3, 29, "0 - - 1 0 - 1 -", 0.5, 76, 88, 64, 0.85),
          drums({{WOOD_LOW, "x..o....x..o...."}, {HAT, "..o...o...o...o."}}, 40, 62)},
         60, {}});

    // 13, Christmas Eve: bells, flute and a tambourine.
    add({"13", 126, 4, 5, false,
         "1|1|4|1|1|6|2|5|1|1|4|4|1|5|1|5",
         {lead(FLUTE, 0, 65,
               "5q 3e 5e 1'q 5q | 6q 5e 4e 3h | 4q 6e 4e 2q 4q | 3q 2e 3e 1h |"
               "5q 3e 5e 1'q 5q | 6q 1'e 6e 5q 3q | 4q 3e 4e 6q 2'q | 1'h 7q 5q |"
               "1'q 1'e 1'e 1'q 5q | 3'q 2'e 1'e 5h | 4'q 4'e 4'e 2'q 1'q | 6q 4q 6q 1'q |"
               "5q 1'e 3'e 5'q 3'q | 2'q 7e 1'e 2'h | 1'h 5q 3q | 2q 3e 4e 5h",
               94, 100, 54),
          from(lead(GLOCKENSPIEL, 4, 77,
                    "1'q 1'e 1'e 1'q 5q | 3'q 2'e 1'e 5h | 4'q 4'e 4'e 2'q 1'q | 6q 4q 6q 1'q |"
                    "5q 1'e 3'e 5'q 3'q | 2'q 7e 1'e 2'h | 1'h 5q 3q | 2q 3e 4e 5h",
                    76, 80, 80),
               8),
          pattern(Voice::Chords, PIANO, 1, 53, ". 123 . 123 . 123 . 123", 0.5, 64, 85, 44, 0.6),
          pattern(Voice::Bass, TUBA, 2, 29, "0 - 1 - 0 - 1 -", 0.5, 82, 90, 64, 0.7),
          pattern(Voice::Bass, TUBULAR_BELLS, 3, 65, "0 - - - - - - -", 0.5, 58, 60, 96),
          drums({{TAMBOURINE, "o.x.o.x.o.x.o.x."}, {KICK, "x.......x......."}, {TRIANGLE, "x..............."}}, 60,
                75)},
         55, {8}});


    // 14, farewell: strings rising over piano.
    add({"14", 80, 4, 0, false,
         "1|5|6|3|4|1|2|5|6|4|1|5|4|5|1|5",
         {lead(STRINGS, 0, 60,
               "5q. 6e 5q 1'q | 7h. 5q | 6q. 7e 1'q 3'q | 2'h. 7q | 1'q. 7e 6q 4q | 5q 3q 1q 3q |"
               "4q. 5e 6q 2'q | 7h 5h | 3'q. 2'e 1'q 6q | 4'q. 3'e 2'q 1'q | 3'h 5'h | 4'q 3'q 2'h |"
               "1'q 6q 1'q 4'q | 2'h 7q 2'q | 1'w | 7h 2'h",
               88, 110),
          from(lead(HORN, 4, 48, "3h 5h | 6h 1'h | 5w | 5h 7h | 1'h 6h | 7h 5h | 5w | 7h 2'h", 70, 80, 86), 8),
          pattern(Voice::Chords, PIANO, 1, 48, "0 2 3 4 5 4 3 2", 0.5, 56, 85, 44),
          pattern(Voice::Chords, SLOW_STRINGS, 2, 55, "123 - - - - - - -", 0.5, 50, 70, 80),
          pattern(Voice::Bass, CONTRABASS, 3, 28, "0 - - - 2 - - -", 0.5, 66, 85, 64)},
         65, {}});


    // Staff roll: the main colours once more, gently.
    add({"ending", 96, 4, 7, false,
         "1|5|6|4|1|5|4|5|1|5|6|3|4|1|2|5|6|4|5|5",
         {lead(PIANO, 0, 67,
               "3q 4q 5h | 5q 4q 3q 2q | 3q 5q 1'h | 1'q 7q 6h | 5q. 3e 5q 1'q | 2'h 7q 5q |"
               "6q 1'q 3'q 1'q | 2'w | 3'h 2'q 1'q | 2'h 5q 7q | 1'q 7q 6q 5q | 7h 5h |"
               "6q 1'q 6q 3q | 5h 1'h | 6q 1'q 3'q 1'q | 2'h. rq | 3'q. 2'e 1'q 7q | 6q. 5e 6q 1'q |"
               "7h 2'h | 2'h 7q 6q",
               84, 110),
          from(lead(GLOCKENSPIEL, 4, 79,
                    "3'h 2'q 1'q | 2'h 5q 7q | 1'q 7q 6q 5q | 7h 5h | 6q 1'q 6q 3q | 5h 1'h |"
                    "6q 1'q 3'q 1'q | 2'h. rq | 3'q. 2'e 1'q 7q | 6q. 5e 6q 1'q | 7h 2'h | 2'h 7q 6q",
                    60, 70, 90),
               8),
          pattern(Voice::Chords, STRINGS, 1, 55, "012 - - - - - - -", 0.5, 52, 72, 40),
          pattern(Voice::Chords, HARP, 2, 43, "0 2 3 4 3 2 3 2", 0.5, 52, 80, 76),
          pattern(Voice::Bass, ACOUSTIC_BASS, 3, 31, "0 - - - 1 - - -", 0.5, 74, 85, 64)},
         60, {}});


    // Epilogue: a music box.
    add({"end2", 84, 3, 0, false,
         "1|4|1|5|1|4|5|1|6|3|4|1|2|5|1|1|4|1|5|5",
         {lead(MUSIC_BOX, 0, 72,
               "5h 3q | 4h 6q | 5h 1'q | 7h. | 1'h 7q | 6h 4q | 5q 4q 2q | 3h. | 3q 6q 1'q | 7h 5q |"
               "6q 1'q 4'q | 3'h. | 2'q 1'q 6q | 7q 2'q 5q | 1'h. | 1'h rq | 6q 5q 4q | 3q 5q 1'q |"
               "2'h 7q | 5h.",
               84, 110),
          pattern(Voice::Chords, HARP, 1, 48, "0 2 3 4 3 2", 0.5, 54, 85, 46),
          pattern(Voice::Chords, SLOW_STRINGS, 2, 55, "012 - - - - -", 0.5, 44, 65, 82)},
         70, {}});

    // Evens out loudness between pieces (measured through a General MIDI synth).
    const std::pair<const char*, double> levels[] = {{"2", 1.1},  {"3", 1.12}, {"4", 1.2},   {"5", 1.22},     {"7", 1.22},
                                                     {"9", 1.08}, {"10", 1.07}, {"11", 0.98}, {"12", 1.1},     {"13", 1.08},
                                                     {"14", 1.04}, {"end2", 1.2}, {"ending", 1.2}};
    // This has to follow the add() calls: at() throws for a name that is not in the table, where
    // [] would quietly add an empty piece. Pieces 1, 6 and 8 are not listed and stay at 1.0.
    for (const auto& [name, level] : levels) m.at(name).level = level;
    return m;
}

}  // namespace

// The static table is built on the first call, and C++ makes other threads wait until it is ready.
// After that it is only read, so the workers of generate() can render several pieces at once.
std::vector<uint8_t> music(std::string_view name) {
    static const auto all = pieces();
    auto it = all.find(std::string(name));
    if (it == all.end()) throw std::invalid_argument("no such piece: " + std::string(name));
    // The seed comes from the name alone, so a piece gets the same one on each run and generate()
    // can find its file unchanged. "1" gives 1000 * 31 + 49 = 31049. Renaming a piece changes its
    // velocities.
    uint64_t seed = 1000;
    for (char c : it->first) seed = seed * 31 + uint64_t(c);
    return render(it->second, seed);
}

}  // namespace art::story
