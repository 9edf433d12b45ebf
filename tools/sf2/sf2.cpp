/*
 * Cuts a SoundFont down to what a set of MIDI files can sound, in two stages. presets_played turns
 * the files' channel messages into presets with their keys. cut then parses the font into two
 * Levels, narrows those keys through preset zones to instruments and through instrument zones to
 * samples, and writes new tables with every index recomputed. The parsed tables are views into the
 * caller's buffer, which must outlive them. Malformed input is signalled inside by throwing Bad,
 * which the public functions catch.
 */
#include "tools/sf2/sf2.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <map>
#include <tuple>

namespace sf2 {

namespace {

struct Bad {};

constexpr uint16_t kKeyRange = 43;

// Little-endian read. The bounds check lets callers pass offsets taken from the file, or an empty
// record, and get Bad instead of an overrun.
uint16_t u16(std::string_view s, size_t at) {
    if (at + 2 > s.size()) throw Bad{};
    return uint16_t(uint8_t(s[at]) | uint8_t(s[at + 1]) << 8);
}

uint32_t u32(std::string_view s, size_t at) {
    if (at + 4 > s.size()) throw Bad{};
    return uint32_t(u16(s, at)) | uint32_t(u16(s, at + 2)) << 16;
}

// Unlike the reads, the writes check no bounds: the string must already hold the bytes at `at`.
void put16(std::string& s, size_t at, uint16_t v) {
    s[at] = char(v & 0xff);
    s[at + 1] = char(v >> 8);
}

void put32(std::string& s, size_t at, uint32_t v) {
    put16(s, at, uint16_t(v & 0xffff));
    put16(s, at + 2, uint16_t(v >> 16));
}

void append32(std::string& s, uint32_t v) {
    s.append(4, '\0');
    put32(s, s.size() - 4, v);
}

using Chunks = std::vector<std::pair<std::string_view, std::string_view>>;

// The chunks of a RIFF body, each id with its data; a chunk that runs past
// the body is a fault.
Chunks chunks(std::string_view body) {
    Chunks out;
    // A chunk of odd length is followed by a pad byte that its length leaves out, so n = 3
    // advances p by 12. When the last chunk lacks its pad, p ends one past the body and the loop
    // still stops cleanly.
    for (size_t p = 0; p < body.size();) {
        if (body.size() - p < 8) throw Bad{};
        uint32_t n = u32(body, p + 4);
        // The test above guarantees at least 8 bytes left, so this subtraction cannot wrap,
        // whereas adding 8 to n could.
        if (n > body.size() - p - 8) throw Bad{};
        out.emplace_back(body.substr(p, 4), body.substr(p + 8, n));
        p += 8 + size_t(n) + (n & 1);
    }
    return out;
}

// The length written is that of the data alone; the pad byte keeps the next chunk on an even
// offset, as chunks() expects.
void append_chunk(std::string& out, std::string_view id, std::string_view data) {
    out += id;
    append32(out, uint32_t(data.size()));
    out += data;
    if (data.size() & 1) out += '\0';
}

std::string list(std::string_view type, const std::string& body) { return std::string(type) + body; }

// Fixed-size records over borrowed bytes. count() rounds down, so parse rejects data that is not a
// whole number of records before building one.
struct Table {
    std::string_view data;
    size_t rec = 1;
    size_t count() const { return data.size() / rec; }
    std::string_view at(size_t i) const { return data.substr(i * rec, rec); }
};

// One level of the file's hierarchy: headers (presets or instruments) whose
// zones (bags) hold generators and modulators, one generator of which links
// a zone to an entry of the level below (an instrument or a sample).
struct Level {
    Table hdr, bag, mod, gen;
    size_t bag_at = 0;  // offset of the header's first bag
    uint16_t link = 0;  // the generator naming the entry below
    size_t below = 0;   // entries below, terminal record included

    // An item's range runs from its own first index to that of the next item, so these are also
    // called with h + 1 or b + 1. That is why each table ends in a terminal record, and why the
    // last record is never treated as a real entry.
    size_t first_bag(size_t h) const { return u16(hdr.at(h), bag_at); }
    size_t first_gen(size_t b) const { return u16(bag.at(b), 0); }
    size_t first_mod(size_t b) const { return u16(bag.at(b), 2); }

    // Indices only grow, every range lies in its table, and every link
    // names a real entry below (not the terminal one).
    void check() const {
        if (hdr.count() < 1 || bag.count() < 1 || gen.count() < 1 || mod.count() < 1) throw Bad{};
        for (size_t h = 0; h + 1 < hdr.count(); ++h)
            if (first_bag(h) > first_bag(h + 1)) throw Bad{};
        // The terminal header's bag index must name an existing bag, because the generator range
        // of bag b is read through bag b + 1. The terminal bag's indices below are only exclusive
        // ends, so they may equal the table's count.
        if (first_bag(hdr.count() - 1) >= bag.count()) throw Bad{};
        for (size_t b = 0; b + 1 < bag.count(); ++b)
            if (first_gen(b) > first_gen(b + 1) || first_mod(b) > first_mod(b + 1)) throw Bad{};
        if (first_gen(bag.count() - 1) > gen.count() || first_mod(bag.count() - 1) > mod.count()) throw Bad{};
        // With below = 5, entries 0 to 3 are real and 4 is terminal: link 3 passes (3 + 1 < 5),
        // link 4 is refused.
        for (size_t g = 0; g < gen.count(); ++g)
            if (u16(gen.at(g), 0) == link && size_t(u16(gen.at(g), 2)) + 1 >= below) throw Bad{};
    }

    // The zones of the headers in `keys` that can sound one of its keys, and
    // the keys each entry below is reached with through them. A zone with
    // no link is kept only as the first (global) zone of its header: the
    // synthesizer ignores the others, and a global zone applies to all keys.
    std::map<size_t, Keys> select(const std::map<size_t, Keys>& keys, std::vector<bool>& keep_bag) const {
        keep_bag.assign(bag.count(), false);
        std::map<size_t, Keys> below_keys;
        // Each h must be a real header, not the terminal one, since h + 1 is read. Callers get
        // theirs from loops that stop short of it or from links that check() has verified.
        for (const auto& [h, k] : keys)
            for (size_t b = first_bag(h); b < first_bag(h + 1); ++b) {
                std::optional<size_t> to = link_of(b);
                if (!to) {
                    keep_bag[b] = b == first_bag(h);
                    continue;
                }
                Keys z = k & zone_keys(b);
                if (z.none()) continue;
                keep_bag[b] = true;
                // Several zones may lead to the same entry, so their keys are united: zones
                // covering 36-47 and 60-71 of one instrument pass both ranges down.
                below_keys[*to] |= z;
            }
        return below_keys;
    }

    std::optional<size_t> link_of(size_t b) const {
        for (size_t g = first_gen(b); g < first_gen(b + 1); ++g)
            if (u16(gen.at(g), 0) == link) return u16(gen.at(g), 2);
        return std::nullopt;
    }

    // The key range a zone sounds in; the synthesizer reads one only as
    // the zone's first generator.
    Keys zone_keys(size_t b) const {
        // A zone with no range of its own counts as all 128 keys, even if a global zone narrows
        // it; this can keep a zone too many but not drop one that sounds.
        Keys k;
        size_t g = first_gen(b);
        if (g < first_gen(b + 1) && u16(gen.at(g), 0) == kKeyRange) {
            // Range bytes 36 and 59 give keys 36 to 59. The high byte is capped at 127 to stay
            // inside the bitset, and a low byte above the high one gives no keys, so the zone is
            // dropped.
            for (int key = uint8_t(gen.at(g)[2]); key <= std::min(127, int(uint8_t(gen.at(g)[3]))); ++key) k.set(size_t(key));
        } else {
            k.set();
        }
        return k;
    }

    struct Out {
        std::string hdr, bag, mod, gen;
    };

    // The headers `keep` with their zones in `keep_bag`, links renumbered to
    // the kept entries below (`below_kept`, in order), and the terminal records.
    Out write(const std::vector<size_t>& keep, const std::vector<bool>& keep_bag,
              const std::vector<size_t>& below_kept) const {
        std::map<size_t, uint16_t> renumber;
        for (size_t i = 0; i < below_kept.size(); ++i) renumber[below_kept[i]] = uint16_t(i);
        Out o;
        auto add_header = [&](size_t h) {
            std::string r(hdr.at(h));
            // The size of the bag output so far is the index of the next bag, so a header has to
            // be added before its own zones. The same holds for a bag and its generators and
            // modulators. Narrowing to 16 bits here is covered by the size check at the end.
            put16(r, bag_at, uint16_t(o.bag.size() / 4));
            o.hdr += r;
        };
        auto add_bag = [&](size_t g, size_t m) {
            std::string r(4, '\0');
            put16(r, 0, uint16_t(g));
            put16(r, 2, uint16_t(m));
            o.bag += r;
        };
        for (size_t h : keep) {
            add_header(h);
            for (size_t b = first_bag(h); b < first_bag(h + 1); ++b) {
                if (!keep_bag[b]) continue;
                add_bag(o.gen.size() / 4, o.mod.size() / 10);
                for (size_t g = first_gen(b); g < first_gen(b + 1); ++g) {
                    std::string r(gen.at(g));
                    // renumber holds only kept entries. A zone is selected by its first link, so a
                    // further link in it to an entry that was not kept makes at() throw
                    // std::out_of_range, which cut() turns into no result.
                    if (u16(r, 0) == link) put16(r, 2, renumber.at(u16(r, 2)));
                    o.gen += r;
                }
                for (size_t m = first_mod(b); m < first_mod(b + 1); ++m) o.mod += mod.at(m);
            }
        }
        // The terminal records close the last ranges: after 2 kept bags with 3 generators in all,
        // the terminal header says bag 2 and the terminal bag says generator 3. The header goes
        // first, so that it points at the terminal bag and not past it.
        add_header(hdr.count() - 1);
        add_bag(o.gen.size() / 4, o.mod.size() / 10);
        o.gen.append(4, '\0');
        o.mod.append(10, '\0');
        if (o.bag.size() / 4 > 0xffff || o.gen.size() / 4 > 0xffff || o.mod.size() / 10 > 0xffff) throw Bad{};
        return o;
    }
};

struct Font {
    std::string_view info, smpl, sm24;
    Level presets, instruments;
    Table shdr;
};

Font parse(std::string_view f) {
    if (f.size() < 12 || f.substr(0, 4) != "RIFF" || f.substr(8, 4) != "sfbk") throw Bad{};
    uint32_t size = u32(f, 4);
    // The RIFF size counts from byte 8 and so includes the "sfbk" tag, hence size - 4 bytes of
    // chunks from byte 12. Bytes after the stated size are ignored.
    if (size < 4 || size > f.size() - 8) throw Bad{};
    Font font;
    std::map<std::string_view, std::string_view> pdta;
    bool info = false, sdta = false;
    for (auto [id, body] : chunks(f.substr(12, size - 4))) {
        if (id != "LIST" || body.size() < 4) continue;
        std::string_view type = body.substr(0, 4), inner = body.substr(4);
        if (type == "INFO") {
            // Called only for its checks: INFO is copied whole later, but a broken chunk in it
            // still rejects the file.
            chunks(inner);
            font.info = inner;
            info = true;
        } else if (type == "sdta") {
            sdta = true;
            for (auto [i, b] : chunks(inner)) {
                if (i == "smpl") font.smpl = b;
                if (i == "sm24") font.sm24 = b;
            }
        } else if (type == "pdta") {
            for (auto [i, b] : chunks(inner)) pdta[i] = b;
        }
    }
    if (!info || !sdta || font.smpl.size() % 2) throw Bad{};
    auto table = [&](std::string_view id, size_t rec) {
        auto it = pdta.find(id);
        if (it == pdta.end() || it->second.size() % rec) throw Bad{};
        return Table{it->second, rec};
    };
    // Built from the bottom up, because each level needs the record count of the one below to
    // check its links.
    font.shdr = table("shdr", 46);
    font.instruments = {table("inst", 22), table("ibag", 4), table("imod", 10), table("igen", 4), 20, 53,
                        font.shdr.count()};
    font.presets = {table("phdr", 38),         table("pbag", 4), table("pmod", 10), table("pgen", 4), 24, 41,
                    font.instruments.hdr.count()};
    if (font.shdr.count() < 1) throw Bad{};
    font.presets.check();
    font.instruments.check();
    return font;
}

PresetId id_of(const Font& f, size_t h) { return {u16(f.presets.hdr.at(h), 22), u16(f.presets.hdr.at(h), 20)}; }

// Sample types: ROM data lies outside the file; these link a sample to its
// other channel.
constexpr uint16_t kRom = 0x8000, kLinkedTypes = 0x2 | 0x4 | 0x8;
constexpr uint32_t kGuardPoints = 46;  // the zero points after every sample

}  // namespace

namespace {

// A MIDI channel message in the order the player sends it.
struct Message {
    uint64_t tick = 0;
    size_t track = 0, seq = 0;
    uint8_t status = 0, d1 = 0, d2 = 0;
};

// A MIDI variable-length number: 7 bits a byte, high bit set on all but the last. 0x81 0x48 gives
// 1 * 128 + 72 = 200. A fourth byte that still asks for more is a fault.
uint32_t vlq(std::string_view s, size_t& p) {
    uint32_t v = 0;
    for (int i = 0; i < 4; ++i) {
        if (p >= s.size()) throw Bad{};
        uint8_t b = uint8_t(s[p++]);
        v = v << 7 | (b & 0x7f);
        if (!(b & 0x80)) return v;
    }
    throw Bad{};
}

uint32_t be32(std::string_view s, size_t at) {
    if (at + 4 > s.size()) throw Bad{};
    return uint32_t(uint8_t(s[at])) << 24 | uint32_t(uint8_t(s[at + 1])) << 16 | uint32_t(uint8_t(s[at + 2])) << 8 |
           uint8_t(s[at + 3]);
}

// The channel messages of one file's tracks, appended as they are read.
void read_midi(std::string_view f, std::vector<Message>& out) {
    size_t track = 0;
    for (size_t p = 0; p + 8 <= f.size();) {
        std::string_view id = f.substr(p, 4);
        uint32_t n = be32(f, p + 4);
        if (n > f.size() - p - 8) throw Bad{};
        std::string_view body = f.substr(p + 8, n);
        p += 8 + size_t(n);
        if (id != "MTrk") continue;
        uint64_t tick = 0;
        uint8_t running = 0;
        for (size_t q = 0, seq = 0; q < body.size(); ++seq) {
            tick += vlq(body, q);
            if (q >= body.size()) throw Bad{};
            uint8_t status = uint8_t(body[q]);
            if (status == 0xff) {
                // Skips the 0xff and the event type, then the length and the data. A length past
                // the end of the track just ends the loop.
                q += 2;
                uint32_t len = vlq(body, q);
                q += len;
                continue;
            }
            if (status == 0xf0 || status == 0xf7) {
                ++q;
                uint32_t len = vlq(body, q);
                q += len;
                continue;
            }
            // Running status: when the byte is below 0x80 it is already data for the last status,
            // so q stays on it.
            if (status & 0x80) {
                running = status;
                ++q;
            } else if (!running) {
                throw Bad{};
            }
            uint8_t kind = running & 0xf0;
            // Program change and channel pressure carry one data byte, the other channel messages
            // two.
            size_t data = (kind == 0xc0 || kind == 0xd0) ? 1 : 2;
            if (q + data > body.size()) throw Bad{};
            Message m{tick, track, seq, running, uint8_t(body[q]), data == 2 ? uint8_t(body[q + 1]) : uint8_t(0)};
            q += data;
            out.push_back(m);
        }
        ++track;
    }
}

}  // namespace

Played presets_played(const std::vector<std::string_view>& midi_files) {
    Played out;
    for (std::string_view f : midi_files) {
        std::vector<Message> msgs;
        try {
            read_midi(f, msgs);
        } catch (const Bad&) {
        }
        // Tracks are read one after another but may share channels, so a bank select in one track
        // can precede a program change in another. Sorting by tick, then track, then position
        // restores the order in which they take effect.
        std::stable_sort(msgs.begin(), msgs.end(), [](const Message& a, const Message& b) {
            return std::tie(a.tick, a.track, a.seq) < std::tie(b.tick, b.track, b.seq);
        });
        std::array<int, 16> bank{};
        std::array<std::set<PresetId>, 16> reached;
        std::array<Keys, 16> keys{};
        for (int c = 0; c < 16; ++c) reached[c].insert({c == 9 ? kDrumBank : 0, 0});
        for (const Message& m : msgs) {
            int c = m.status & 0x0f, kind = m.status & 0xf0;
            // A bank select adds no preset by itself; it waits for the next program change.
            // Controller 0 with value 8, then program 24, reaches 8:24.
            if (kind == 0xb0 && m.d1 == 0 && c != 9) bank[c] = m.d2;
            if (kind == 0xc0) reached[c].insert({c == 9 ? kDrumBank : bank[c], m.d1});
            // A note-on with velocity 0 is a note-off. Data bytes are read unmasked, and Keys::set
            // would throw for a key of 128 or more.
            if (kind == 0x90 && m.d2 > 0 && m.d1 < 128) keys[c].set(m.d1);
        }
        // Keys are not tied to the preset active at the time: a channel that plays 60 and 64 while
        // using two programs gives both keys to both, and to its reset preset. This errs towards
        // keeping more.
        for (int c = 0; c < 16; ++c)
            if (keys[c].any())
                for (PresetId p : reached[c]) out[p] |= keys[c];
    }
    return out;
}

std::optional<std::vector<PresetId>> presets_of(std::string_view sf2) {
    try {
        Font f = parse(sf2);
        std::vector<PresetId> v;
        for (size_t h = 0; h + 1 < f.presets.hdr.count(); ++h) v.push_back(id_of(f, h));
        return v;
    } catch (const Bad&) {
        return std::nullopt;
    }
}

std::optional<std::string> cut(std::string_view sf2, const Played& wanted) {
    try {
        Font f = parse(sf2);
        // A file may hold several presets with the same id; all of them are kept.
        std::multimap<PresetId, size_t> have;
        for (size_t h = 0; h + 1 < f.presets.hdr.count(); ++h) have.emplace(id_of(f, h), h);
        std::map<size_t, Keys> presets;
        for (const auto& [w, keys] : wanted) {
            // A wish for 8:24 tries 8:24, 0:24, then 0:0 and stops at the first one present.
            // Wishes that land on the same preset unite their keys, and one with no match adds
            // nothing.
            std::vector<PresetId> tries{w};
            if (w.bank == kDrumBank) tries.push_back({kDrumBank, 0});
            else tries.insert(tries.end(), {{0, w.program}, {0, 0}});
            for (PresetId t : tries) {
                auto [from, to] = have.equal_range(t);
                for (auto it = from; it != to; ++it) presets[it->second] |= keys;
                if (from != to) break;
            }
        }
        if (presets.empty()) return std::nullopt;
        std::vector<bool> preset_bags, inst_bags;
        // The order matters: the second call takes the keys the first let through, so an
        // instrument zone is kept only for keys that reach it through a kept preset zone.
        std::map<size_t, Keys> insts = f.presets.select(presets, preset_bags);
        std::map<size_t, Keys> used = f.instruments.select(insts, inst_bags);
        std::set<size_t> samples;
        for (const auto& [s, keys] : used) {
            samples.insert(s);
            auto r = f.shdr.at(s);
            size_t other = u16(r, 42);
            // The other channel is kept even if no kept zone names it. Only this one step is
            // followed, not the partner's own link.
            if ((u16(r, 44) & kLinkedTypes) && other + 1 < f.shdr.count()) samples.insert(other);
        }
        std::vector<size_t> preset_order, inst_order;
        for (const auto& p : presets) preset_order.push_back(p.first);
        for (const auto& i : insts) inst_order.push_back(i.first);

        // Each kept sample's points, its loop and the guard points after it,
        // copied whole; its four offsets move by the same amount.
        const uint32_t points = uint32_t(f.smpl.size() / 2);
        // sm24 holds one extra low byte per point, smpl two bytes, so it is used only if it covers
        // every point, and is cut below with undoubled offsets.
        const bool deep = points > 0 && f.sm24.size() >= points;
        std::string smpl, sm24, shdr;
        std::vector<size_t> sample_order(samples.begin(), samples.end());
        for (size_t s : sample_order) {
            std::string r(f.shdr.at(s));
            if (u16(r, 44) & kRom) return std::nullopt;
            uint32_t start = u32(r, 20), end = u32(r, 24), loop_start = u32(r, 28), loop_end = u32(r, 32);
            if (start > end || end > points) return std::nullopt;
            // The loop may reach outside start and end, so the copied span covers both. The sum is
            // done in 64 bits so that a huge loop_end cannot wrap before being capped at the
            // points there are.
            uint32_t lo = std::min(start, loop_start);
            uint32_t hi = uint32_t(std::min<uint64_t>(points, uint64_t(std::max(end, loop_end)) + kGuardPoints));
            hi = std::max(hi, end);
            uint64_t at = smpl.size() / 2;
            if (at + (hi - lo) > 0xffffffffu) return std::nullopt;
            smpl.append(f.smpl.substr(size_t(lo) * 2, size_t(hi - lo) * 2));
            if (deep) sm24.append(f.sm24.substr(lo, hi - lo));
            // With start 1000, end 5000, loop 2000-4900 and 300 points already written, points
            // 1000 to 5046 are copied and the offsets become 300, 4300, 1300 and 4200.
            auto move = [&](size_t off, uint32_t v) { put32(r, off, uint32_t(at + (v - lo))); };
            move(20, start);
            move(24, end);
            move(28, loop_start);
            move(32, loop_end);
            shdr += r;
        }
        shdr += f.shdr.at(f.shdr.count() - 1);
        // Sample links name the kept samples by their new places.
        for (size_t i = 0; i < sample_order.size(); ++i) {
            size_t other = u16(shdr, i * 46 + 42);
            auto it = std::find(sample_order.begin(), sample_order.end(), other);
            // With samples 4, 7 and 8 kept, a link to 8 becomes 2. A link to a sample not kept
            // becomes 0, so that the field stays inside the new table.
            put16(shdr, i * 46 + 42, it == sample_order.end() ? 0 : uint16_t(it - sample_order.begin()));
        }

        // Each level gets the very list by which the level below is written, since a link's new
        // number is its position there.
        Level::Out p = f.presets.write(preset_order, preset_bags, inst_order);
        Level::Out i = f.instruments.write(inst_order, inst_bags, sample_order);

        std::string info, sdta, pdta;
        info = std::string(f.info);
        append_chunk(sdta, "smpl", smpl);
        if (!sm24.empty()) append_chunk(sdta, "sm24", sm24);
        for (auto [id, data] : std::initializer_list<std::pair<std::string_view, const std::string*>>{
                 {"phdr", &p.hdr}, {"pbag", &p.bag}, {"pmod", &p.mod}, {"pgen", &p.gen}, {"inst", &i.hdr},
                 {"ibag", &i.bag}, {"imod", &i.mod}, {"igen", &i.gen}, {"shdr", &shdr}})
            append_chunk(pdta, id, *data);
        std::string body = "sfbk";
        append_chunk(body, "LIST", list("INFO", info));
        append_chunk(body, "LIST", list("sdta", sdta));
        append_chunk(body, "LIST", list("pdta", pdta));
        std::string out;
        // The outer size is taken from the finished body, "sfbk" included, which matches how parse
        // reads it.
        append_chunk(out, "RIFF", body);
        return out;
    } catch (const Bad&) {
        return std::nullopt;
    } catch (const std::out_of_range&) {
        return std::nullopt;
    }
}

}  // namespace sf2
