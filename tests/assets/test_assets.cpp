// The generated asset folder: names, sizes, masks, sounds, music, the save
// file, and that the generator gives the same bytes every time.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "art/design.h"
#include "art/story.h"
#include "rt/image.h"

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;

namespace {

// A file that can't be opened gives an empty vector instead of an error, so a missing file shows
// up in the checks of the caller.
Bytes read_all(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return Bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The process id keeps runs at the same time apart. Leftovers are removed, but the folder is not
// created here: the generator has to do that itself.
fs::path fresh_dir(const std::string& name) {
    fs::path d = fs::temp_directory_path() / ("assets_test_" + name + "_" + std::to_string(::getpid()));
    fs::remove_all(d);
    return d;
}

// Integer brightness from 0 to 255. The weights add up to 1000, so white gives exactly 255 and
// black 0.
int luma(uint32_t p) { return (299 * int((p >> 16) & 255) + 587 * int((p >> 8) & 255) + 114 * int(p & 255)) / 1000; }

// One generated folder for the whole suite.
class Folder : public ::testing::Test {
protected:
    // Runs once before the first test of the suite. The tests share the folder and only read from
    // it; one that wrote there would make the others depend on their order.
    static void SetUpTestSuite() {
        dir_ = new fs::path(fresh_dir("folder"));
        report_ = art::story::generate(*dir_);
    }
    static void TearDownTestSuite() {
        fs::remove_all(*dir_);
        delete dir_;
    }
    static rt::Image picture(const std::string& name) {
        Bytes b = read_all(*dir_ / name);
        rt::Image img;
        // The check does not stop the test, since the fatal form can't be used in a function that
        // returns a value. After a failure the caller goes on with whatever img holds.
        EXPECT_TRUE(rt::decode_bmp(b.data(), b.size(), img)) << name;
        return img;
    }
    static fs::path* dir_;
    static art::story::Report report_;
};
fs::path* Folder::dir_ = nullptr;
art::story::Report Folder::report_;

// The full list of expected files. The size test walks its pictures, and the generator test
// compares its length with the number of files written, so a new asset must be added here as well.
std::vector<std::string> required_names() {
    std::vector<std::string> v{"ayuki", "ayukim", "usagi", "usagim", "dami", "damim", "ayuki2", "ayuki3", "ayuki4", "ayuki5",
                               "ayuki6", "ayuki2m", "usagi2", "usagi2m", "dankuro", "dankurom", "atoday", "atodaym", "messmap",
                               "messmap2", "messmap3", "messmap4", "srback0", "srback1", "srback2"};
    for (int k = 0; k <= 7; ++k) v.push_back("pes" + std::to_string(k)), v.push_back("pes" + std::to_string(k) + "m");
    for (int k = 0; k <= 5; ++k) v.push_back("monster" + std::to_string(k));
    // Numbers 2 and 20 are left out, which leaves 27 backgrounds; other loops over the backgrounds
    // must skip the same two.
    for (int k = 0; k <= 28; ++k)
        if (k != 2 && k != 20) v.push_back("back" + std::to_string(k));
    for (auto& n : v) n += ".bmp";
    for (const char* s : {"icons", "buu", "icon", "bang2", "y", "bang", "bangl", "gasagasa", "moe", "monster", "nami", "nami1",
                          "pen", "pinpon", "tiin"})
        v.push_back(std::string(s) + ".wav");
    for (int k = 1; k <= 14; ++k) v.push_back(std::to_string(k) + ".mid");
    v.push_back("ending.mid");
    v.push_back("end2.mid");
    v.push_back("sd.txt");
    return v;
}

}  // namespace

TEST_F(Folder, HoldsEveryFileTheProgramAndTheStoryName) {
    for (const auto& n : required_names()) EXPECT_TRUE(fs::is_regular_file(*dir_ / n)) << n;
    // The folder was new when it was generated, so the save file must have been written in that
    // run.
    EXPECT_TRUE(report_.save_written);
}

TEST_F(Folder, PicturesHaveTheirSizes) {
    struct Want {
        std::string prefix;
        int w, h;
    };
    const Want table[] = {{"back", 500, 350},    {"ayuki", 200, 350},    {"usagi", 200, 350},   {"dami", 200, 350},
                          {"dankuro", 500, 350}, {"atoday", 200, 64},    {"messmap", 500, 130}, {"monster", 128, 128}};
    for (const auto& n : required_names()) {
        if (n.size() < 4 || n.substr(n.size() - 4) != ".bmp") continue;
        // The prefix must stand at the start of the name, so "back" does not catch "srback0",
        // while "ayuki" also covers its variants and masks. Names without an entry, such as the
        // "pes" pictures, are not measured here.
        for (const auto& t : table)
            if (n.rfind(t.prefix, 0) == 0) {
                rt::Image img = picture(n);
                EXPECT_EQ(img.w, t.w) << n;
                EXPECT_EQ(img.h, t.h) << n;
            }
    }
    // Pans: wider than the stage's outer width or taller than its outer height,
    // by more than one 5-pixel step so that they really move.
    for (const char* n : {"srback0.bmp", "srback1.bmp"}) {
        rt::Image img = picture(n);
        EXPECT_GT(img.w, 508) << n;
        EXPECT_EQ(img.h, 350) << n;
    }
    rt::Image up = picture("srback2.bmp");
    EXPECT_EQ(up.w, 500);
    EXPECT_GT(up.h, 358);
}

// Masked drawing first ANDs the mask, which keeps the background under white and clears it under
// black, then ORs the picture. A coloured pixel under white would mix with the background, and a
// black one under black would leave a hole that looks like drawn black.
TEST_F(Folder, MasksAreBlackExactlyWhereTheirPicturesAreNot) {
    const std::pair<const char*, const char*> pairs[] = {
        {"ayuki", "ayukim"},   {"usagi", "usagim"},   {"usagi2", "usagi2m"}, {"ayuki2", "ayuki2m"}, {"ayuki3", "ayuki2m"},
        {"ayuki4", "ayuki2m"}, {"ayuki5", "ayuki2m"}, {"ayuki6", "ayuki2m"}, {"pes0", "pes0m"},     {"pes1", "pes1m"},
        {"pes2", "pes2m"},     {"pes3", "pes3m"},     {"pes4", "pes4m"},     {"pes5", "pes5m"},     {"pes6", "pes6m"},
        {"pes7", "pes7m"},     {"atoday", "atodaym"}, {"dankuro", "dankurom"}};
    for (const auto& [p, m] : pairs) {
        rt::Image pic = picture(std::string(p) + ".bmp"), mask = picture(std::string(m) + ".bmp");
        ASSERT_EQ(pic.w, mask.w) << p;
        ASSERT_EQ(pic.h, mask.h) << p;
        size_t figure = 0, bad = 0;
        for (size_t i = 0; i < pic.px.size(); ++i) {
            uint32_t mk = mask.px[i];
            if (mk != 0 && mk != 0xFFFFFF) ++bad;
            // Counts a pixel as bad when exactly one of the two holds: the picture has colour
            // there, or the mask is black there.
            if ((pic.px[i] != 0) != (mk == 0)) ++bad;
            figure += mk == 0;
        }
        EXPECT_EQ(bad, 0u) << p;
        // At least two percent must be figure: more than 1400 pixels of a 200 by 350 picture.
        // Without this, an empty picture with an all-white mask would pass.
        EXPECT_GT(figure, pic.px.size() / 50) << p << " shows almost nothing";
    }
}

TEST_F(Folder, FiguresDrawnMaskedReplaceOnlyTheirOwnPixels) {
    rt::Image stage = picture("back0.bmp");
    const rt::Image before = stage;
    rt::Image pic = picture("ayuki.bmp"), mask = picture("ayukim.bmp");
    // 302 + 200 reaches 502 on a stage 500 wide, so bitblt cuts off the last two columns. The loop
    // below therefore compares source columns 0 to 197 only.
    rt::bitblt(stage, 302, 0, 200, 350, mask, 0, 0, rt::Rop::And);
    rt::bitblt(stage, 302, 0, 200, 350, pic, 0, 0, rt::Rop::Paint);
    for (int y = 0; y < 350; ++y)
        for (int x = 302; x < 500; ++x) {
            bool figure = mask.at(x - 302, y) == 0;
            ASSERT_EQ(stage.at(x, y), figure ? pic.at(x - 302, y) : before.at(x, y)) << x << "," << y;
        }
}

TEST_F(Folder, TheEmptyCharacterLeavesTheBackgroundUntouched) {
    rt::Image pic = picture("dami.bmp"), mask = picture("damim.bmp");
    for (int k : {0, 13, 27}) {
        rt::Image stage = picture("back" + std::to_string(k) + ".bmp");
        const rt::Image before = stage;
        // The stage can stay the same only if the mask clears no bit that is set in the background
        // and the picture adds no new one.
        rt::bitblt(stage, 0, 0, 200, 350, mask, 0, 0, rt::Rop::And);
        rt::bitblt(stage, 0, 0, 200, 350, pic, 0, 0, rt::Rop::Paint);
        EXPECT_EQ(stage.px, before.px) << k;
    }
}

TEST_F(Folder, BackgroundsAreDistinctScenesNotFlatFills) {
    std::set<std::vector<uint32_t>> seen;
    for (int k = 0; k <= 28; ++k) {
        if (k == 2 || k == 20) continue;
        rt::Image img = picture("back" + std::to_string(k) + ".bmp");
        // Three measures together: more than 500 colours, no single colour on a quarter of the
        // picture, and no two pictures alike. For 500 by 350 pixels the quarter is 43750.
        std::set<uint32_t> colours(img.px.begin(), img.px.end());
        EXPECT_GT(colours.size(), 500u) << "back" << k;
        std::map<uint32_t, size_t> count;
        for (uint32_t p : img.px) ++count[p];
        size_t top = 0;
        for (auto& [c, n] : count) top = std::max(top, n);
        EXPECT_LT(top, img.px.size() / 4) << "back" << k << " is mostly one colour";
        // The set holds whole pixel arrays, and insert reports false when an equal one is already
        // there.
        EXPECT_TRUE(seen.insert(img.px).second) << "back" << k << " repeats another";
    }
}

namespace {

// Mean brightness of a band of rows.
double mean_luma(const rt::Image& img, int y0, int y1) {
    long sum = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = 0; x < img.w; ++x) sum += luma(img.at(x, y));
    // The band must hold at least one row and the picture one column, or this would be 0 / 0.
    return double(sum) / (double(y1 - y0) * img.w);
}

}  // namespace

TEST_F(Folder, ScenesAreLitForTheirTimeOfDay) {
    // The same places by day and at dusk or night: the sky (or the room) must darken.
    const std::pair<int, int> same_place[] = {{4, 18}, {7, 24}, {9, 10}, {21, 22}, {28, 0}};
    for (auto [day, night] : same_place) {
        rt::Image d = picture("back" + std::to_string(day) + ".bmp"), n = picture("back" + std::to_string(night) + ".bmp");
        // Only the top 120 rows are compared, and the day must be brighter by more than 60 of 255
        // levels: against a night of 50, the day needs more than 110.
        EXPECT_GT(mean_luma(d, 0, 120), mean_luma(n, 0, 120) + 60) << "back" << day << " against back" << night;
    }
    // Night skies are dark; the snowy days, the white forest and the dream are bright.
    for (int k : {0, 10, 22, 24, 25}) EXPECT_LT(mean_luma(picture("back" + std::to_string(k) + ".bmp"), 0, 120), 80) << "back" << k;
    // Here the whole height counts, so dark ground under a bright sky can also pull a scene below
    // the limit.
    for (int k : {3, 4, 6, 7, 11, 12, 13, 19, 21, 27, 28}) EXPECT_GT(mean_luma(picture("back" + std::to_string(k) + ".bmp"), 0, 350), 160) << "back" << k;
    EXPECT_GT(mean_luma(picture("back27.bmp"), 0, 350), 220) << "the dream world is white";
    // The tree is looked up at by day.
    EXPECT_GT(mean_luma(picture("srback2.bmp"), 0, 200), 120);
}

TEST_F(Folder, MilkHasLongWhiteEarsAndRedEyes) {
    struct Want {
        const char* pic;
        const char* mask;
        bool ears;
        int eye_row;  // centre of the eyes, 0 where they are shut
        bool red_eyes;
    };
    // みるく stands lower than あゆき, whose eyes are blue.
    const Want table[] = {{"usagi", "usagim", true, 128, true},   {"usagi2", "usagi2m", true, 0, false},
                          {"ayuki", "ayukim", false, 106, false}, {"ayuki4", "ayuki2m", false, 106, false},
                          {"ayuki6", "ayuki2m", false, 106, false}};
    for (const auto& t : table) {
        rt::Image pic = picture(std::string(t.pic) + ".bmp"), mask = picture(std::string(t.mask) + ".bmp");
        // Above the head: rows 0..30 hold ears or nothing at all.
        size_t figure = 0, white = 0;
        for (int y = 0; y < 30; ++y)
            for (int x = 0; x < 200; ++x) {
                if (mask.at(x, y) != 0) continue;
                ++figure;
                uint32_t p = pic.at(x, y);
                // The smallest channel decides: a pixel counts as white only if red, green and
                // blue are all above 180. A strong pink such as (255, 150, 170) does not count.
                white += std::min({(p >> 16) & 255, (p >> 8) & 255, p & 255}) > 180;
            }
        if (t.ears) {
            EXPECT_GT(figure, 400u) << t.pic;
            // Only half of the ear pixels have to be white, which leaves room for outlines and
            // shading.
            EXPECT_GT(white, figure / 2) << t.pic << ": the ears are white";
        } else {
            EXPECT_EQ(figure, 0u) << t.pic;
        }
        // Row 0 marks shut eyes, where there is no iris colour to look for.
        if (!t.eye_row) continue;
        size_t red = 0, blue = 0;
        // The window is 18 rows by 60 columns around the eyes, for example rows 118 to 135 for a
        // centre at 128.
        for (int y = t.eye_row - 10; y < t.eye_row + 8; ++y)
            for (int x = 70; x < 130; ++x) {
                uint32_t p = pic.at(x, y);
                int r = int((p >> 16) & 255), g = int((p >> 8) & 255), b = int(p & 255);
                // Red must lead green by more than 90 and blue by more than 70. A skin tone such
                // as (250, 210, 190) leads by only 40 and 60 and is not counted, while (200, 60,
                // 80) is.
                red += r > 150 && r > g + 90 && r > b + 70;
                blue += b > r + 50;
            }
        if (t.red_eyes) {
            EXPECT_GT(red, 60u) << t.pic;
        } else {
            EXPECT_LT(red, 10u) << t.pic;
            EXPECT_GT(blue, 60u) << t.pic;
        }
    }
}

TEST_F(Folder, AyukisExpressionsChangeOnlyHerFaceAndHerBestClothesChangeTheRest) {
    rt::Image plain = picture("ayuki.bmp");
    // The face is a box of 80 by 60 pixels. The expressions may differ only inside it, and the
    // clothes comparison leaves it out.
    auto in_face = [](int x, int y) { return x >= 60 && x < 140 && y >= 80 && y < 140; };
    std::set<std::vector<uint32_t>> faces;
    for (const char* n : {"ayuki.bmp", "ayuki2.bmp", "ayuki3.bmp", "ayuki4.bmp", "ayuki5.bmp"}) {
        rt::Image img = picture(n);
        size_t outside = 0;
        std::vector<uint32_t> face;
        for (int y = 0; y < 350; ++y)
            for (int x = 0; x < 200; ++x) {
                // Collects the face pixels in a fixed order, so that two vectors are equal only if
                // the faces are. Pixels outside are compared with the plain picture at once.
                if (in_face(x, y)) face.push_back(img.at(x, y));
                else outside += img.at(x, y) != plain.at(x, y);
            }
        EXPECT_EQ(outside, 0u) << n << " moves more than the face";
        faces.insert(face);
    }
    // The plain picture is one of the five, so each expression must differ from it as well as from
    // the others.
    EXPECT_EQ(faces.size(), 5u) << "every expression has its own face";

    // Dressed up: another coat and a hat, on the same figure.
    rt::Image dressed = picture("ayuki6.bmp");
    // Gives the share of the plain figure's pixels in rows y0 to y1 - 1 that have another colour
    // when dressed. Black pixels of the plain picture are its surround and are skipped, so parts
    // of the hat or coat that reach past the old outline add nothing.
    auto changed = [&](int y0, int y1) {
        size_t n = 0, all = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = 0; x < 200; ++x) {
                if (plain.at(x, y) == 0 || in_face(x, y)) continue;
                ++all;
                n += dressed.at(x, y) != plain.at(x, y);
            }
        // With no figure pixel in the band this is 0 / 0, which is not a number, and the
        // comparisons below then fail as they should.
        return double(n) / double(all);
    };
    EXPECT_GT(changed(160, 320), 0.6) << "the coat";
    EXPECT_GT(changed(36, 64), 0.6) << "the hat";
}

TEST_F(Folder, MonstersStandOnADarkGround) {
    for (int k = 0; k <= 5; ++k) {
        rt::Image img = picture("monster" + std::to_string(k) + ".bmp");
        // The picture is copied opaque onto a black band: its edges must be dark.
        int worst = 0;
        // Walks all four edges at once. The corners are looked at twice, which does not matter for
        // a maximum.
        for (int i = 0; i < 128; ++i)
            for (uint32_t p : {img.at(i, 0), img.at(i, 127), img.at(0, i), img.at(127, i)}) worst = std::max(worst, luma(p));
        EXPECT_LT(worst, 60) << "monster" << k;
        std::set<uint32_t> colours(img.px.begin(), img.px.end());
        EXPECT_GT(colours.size(), 100u) << "monster" << k;
    }
}

TEST_F(Folder, WhiteTextStaysReadableOnPlateAndSkins) {
    // The date is printed white at (20, 15) of the plate, 25 pt (about 33 rows).
    rt::Image plate = picture("atoday.bmp"), pmask = picture("atodaym.bmp");
    for (int y = 15; y < 48; ++y)
        for (int x = 20; x < 200; ++x) {
            // Under the date the mask must be black. Where it is white the background would show
            // through, and the plate's own brightness would say nothing about how readable the
            // text is.
            ASSERT_EQ(pmask.at(x, y), 0u) << x << "," << y << " is not on the plate";
            ASSERT_LT(luma(plate.at(x, y)), 120) << x << "," << y;
        }
    // The message text sits at (40, 32), 425 x 65, in white 12 pt.
    for (const char* n : {"messmap.bmp", "messmap2.bmp", "messmap3.bmp", "messmap4.bmp"}) {
        rt::Image img = picture(n);
        long sum = 0, cnt = 0;
        int worst = 0;
        for (int y = 32; y < 97; ++y)
            for (int x = 40; x < 465; ++x) {
                int l = luma(img.at(x, y));
                sum += l, ++cnt, worst = std::max(worst, l);
            }
        // Two limits: the average keeps the area dark as a whole, while single pixels may be
        // brighter, up to 199, so that a skin can have some ornament.
        EXPECT_LT(sum / cnt, 80) << n;
        EXPECT_LT(worst, 200) << n;
    }
    std::set<std::vector<uint32_t>> skins;
    for (const char* n : {"messmap.bmp", "messmap2.bmp", "messmap3.bmp", "messmap4.bmp"}) skins.insert(picture(n).px);
    EXPECT_EQ(skins.size(), 4u);
}

TEST_F(Folder, TheDarkVeilDeepensWithEachShiftedDraw) {
    rt::Image pic = picture("dankuro.bmp"), mask = picture("dankurom.bmp");
    // The white stage is made once and not reset between the draws, so the darkness of each
    // shifted copy adds to what is already there.
    rt::Image stage(500, 350, 0xFFFFFF);
    auto dark_share = [&](int x0, int x1) {
        size_t n = 0;
        for (int y = 0; y < 350; ++y)
            for (int x = x0; x < x1; ++x) n += luma(stage.at(x, y)) < 64;
        return double(n) / (350.0 * (x1 - x0));
    };
    std::vector<double> share;
    for (int darkx = 0; darkx <= 110; darkx += 10) {
        // 504 by 354 is larger than the pictures; bitblt cuts the block to the source and then to
        // the stage.
        rt::bitblt(stage, darkx, 0, 504, 354, mask, 0, 0, rt::Rop::And);
        rt::bitblt(stage, darkx, 0, 504, 354, pic, 0, 0, rt::Rop::Paint);
        // Measured from column 110, the largest shift, because the copies all cover the columns
        // from there to the right edge. Further left, the later draws would no longer reach.
        share.push_back(dark_share(110, 500));
    }
    ASSERT_EQ(share.size(), 12u);
    EXPECT_LT(share.front(), 0.5);
    // Each draw has to darken something new; a veil without gaps would reach its full share at the
    // first draw and fail here.
    for (size_t i = 1; i < share.size(); ++i) EXPECT_GT(share[i], share[i - 1]) << "draw " << i;
    EXPECT_GT(share.back(), 0.85);
    EXPECT_GT(dark_share(0, 10), 0.4);  // the left edge, drawn over only once, darkens too
}

// ---- sounds -------------------------------------------------------------------

namespace {

struct Wav {
    int channels = 0, rate = 0, bits = 0, format = 0;
    std::vector<int16_t> samples;
    // Divides the number of samples by the rate, which is the duration only for one channel; the
    // test checks the channel count separately. A rate of zero gives 0 instead of a division by
    // zero.
    double seconds() const { return rate ? double(samples.size()) / rate : 0; }
};

// Joins the bytes from low to high, whatever the byte order of the machine. The caller must make
// sure that o + 3 is inside the buffer.
uint32_t le32(const Bytes& b, size_t o) { return uint32_t(b[o]) | uint32_t(b[o + 1]) << 8 | uint32_t(b[o + 2]) << 16 | uint32_t(b[o + 3]) << 24; }
uint16_t le16(const Bytes& b, size_t o) { return uint16_t(b[o] | b[o + 1] << 8); }

// Walks the chunks after the 12-byte header and gives nothing if a length does not fit. The size
// field must be the file size less 8, and both a format and a data chunk must be present. Other
// chunks are skipped.
std::optional<Wav> parse_wav(const Bytes& b) {
    if (b.size() < 12 || std::memcmp(b.data(), "RIFF", 4) || std::memcmp(b.data() + 8, "WAVE", 4)) return std::nullopt;
    if (le32(b, 4) != b.size() - 8) return std::nullopt;
    Wav w;
    bool fmt = false, data = false;
    for (size_t o = 12; o + 8 <= b.size();) {
        uint32_t len = le32(b, o + 4);
        // Checked before the contents are read, so a length that points past the end can't lead to
        // a read outside the buffer.
        if (o + 8 + len > b.size()) return std::nullopt;
        if (!std::memcmp(b.data() + o, "fmt ", 4) && len >= 16) {
            w.format = le16(b, o + 8), w.channels = le16(b, o + 10), w.rate = int(le32(b, o + 12)), w.bits = le16(b, o + 22);
            // The stored byte rate must agree with the other fields: 22050 Hz, one channel and 16
            // bits give 44100.
            if (le32(b, o + 16) != uint32_t(w.rate * w.channels * w.bits / 8)) return std::nullopt;
            fmt = true;
        } else if (!std::memcmp(b.data() + o, "data", 4)) {
            // Takes two bytes at a time and leaves out a single byte at the end. The samples are
            // read as 16-bit whatever the format chunk says; the test checks the depth itself.
            for (uint32_t i = 0; i + 1 < len; i += 2) w.samples.push_back(int16_t(le16(b, o + 8 + i)));
            data = true;
        }
        // Chunks start at even offsets, so an odd length is followed by a padding byte: length 5
        // takes up 6 bytes after the 8-byte head.
        o += 8 + len + (len & 1);
    }
    if (!fmt || !data) return std::nullopt;
    return w;
}

}  // namespace

TEST_F(Folder, SoundsArePlainShortPcmWaves) {
    struct Want {
        const char* name;
        double max_seconds;
    };
    // The hover and quit sound is waited for, so it must be very short.
    const Want table[] = {{"y", 0.15},      {"icons", 1.0},  {"icon", 0.5},   {"buu", 1.0},   {"bang2", 1.5},
                          {"bang", 1.5},    {"bangl", 2.5},  {"gasagasa", 2.0}, {"moe", 2.0}, {"monster", 2.0},
                          {"nami", 4.0},    {"nami1", 4.0},  {"pen", 1.0},   {"pinpon", 2.0}, {"tiin", 3.0}};
    for (const auto& t : table) {
        auto w = parse_wav(read_all(*dir_ / (std::string(t.name) + ".wav")));
        ASSERT_TRUE(w) << t.name;
        EXPECT_EQ(w->format, 1) << t.name;
        EXPECT_EQ(w->channels, 1) << t.name;
        EXPECT_EQ(w->bits, 16) << t.name;
        EXPECT_TRUE(w->rate == 22050 || w->rate == 44100) << t.name;
        EXPECT_GT(w->seconds(), 0.03) << t.name;
        EXPECT_LT(w->seconds(), t.max_seconds) << t.name;
        int peak = 0;
        // Widened to int first, since the absolute value of -32768 does not fit in 16 bits.
        for (int16_t s : w->samples) peak = std::max(peak, std::abs(int(s)));
        EXPECT_GT(peak, 3000) << t.name << " is nearly silent";
        // A sound that stops far from zero jumps back to silence, and the jump is heard as a
        // click.
        EXPECT_LT(std::abs(int(w->samples.back())), 800) << t.name << " ends with a click";
    }
}

// ---- music ----------------------------------------------------------------------

namespace {

struct Midi {
    int format = -1, tracks = 0, division = 0;
    double seconds = 0;
    uint32_t end_tick = 0;
    // Stays 0 when the file has no time signature, which the music test checks before it divides
    // by it.
    uint32_t bar_ticks = 0;
    bool every_track_ends = true;  // end-of-track is each track's last event
    bool all_ends_equal = true;
    int hanging_notes = 0;         // note-ons without a note-off before the end
    std::set<int> programs;
    int notes = 0;
    double bpm = 120;  // the first tempo
};

uint32_t be32(const Bytes& b, size_t o) { return uint32_t(b[o]) << 24 | uint32_t(b[o + 1]) << 16 | uint32_t(b[o + 2]) << 8 | b[o + 3]; }

// Reads the header, then each track event by event, and finally turns ticks into seconds. Gives
// nothing if a chunk is malformed, the track count differs from the header's or bytes are left
// over. Weaknesses of the music itself are only noted in the result, for the tests to judge.
std::optional<Midi> parse_midi(const Bytes& b) {
    if (b.size() < 14 || std::memcmp(b.data(), "MThd", 4) || be32(b, 4) != 6) return std::nullopt;
    Midi m;
    m.format = b[8] << 8 | b[9];
    int declared = b[10] << 8 | b[11];
    m.division = b[12] << 8 | b[13];
    // Shared by all tracks and ordered by tick, because a tempo change in one track holds for the
    // others too.
    std::map<uint32_t, uint32_t> tempo;  // tick -> microseconds per quarter
    std::optional<uint32_t> first_end;
    size_t o = 14;
    while (o + 8 <= b.size()) {
        if (std::memcmp(b.data() + o, "MTrk", 4)) return std::nullopt;
        uint32_t len = be32(b, o + 4);
        size_t p = o + 8, end = p + len;
        if (end > b.size()) return std::nullopt;
        ++m.tracks;
        uint32_t tick = 0;
        uint8_t status = 0;
        bool ended = false;
        // Keyed by channel and key: a note-on adds one and a note-off takes one away, so a
        // finished note ends at 0.
        std::map<std::pair<int, int>, int> open;
        // Reads a variable-length number and moves p past it: 0x81 0x40 gives 1 * 128 + 64 = 192.
        // It stops after four bytes or at the end of the track.
        auto vlq = [&]() {
            uint32_t v = 0;
            for (int i = 0; i < 4 && p < end; ++i) {
                uint8_t c = b[p++];
                v = (v << 7) | (c & 0x7F);
                if (!(c & 0x80)) break;
            }
            return v;
        };
        while (p < end) {
            if (ended) m.every_track_ends = false;  // something after end-of-track
            // Times are stored as the distance from the event before, so they are added up,
            // starting from 0 in each track.
            tick += vlq();
            uint8_t c = b[p];
            if (c == 0xFF) {
                uint8_t type = b[p + 1];
                p += 2;
                uint32_t l = vlq();
                if (type == 0x51 && l == 3) tempo[tick] = uint32_t(b[p]) << 16 | uint32_t(b[p + 1]) << 8 | b[p + 2];
                // The second byte is the power of two of the lower number. With 96 ticks to the
                // quarter, 3/4 gives 3 * 96 * 4 / 4 = 288 ticks, and 6/8 gives 6 * 96 * 4 / 8 =
                // 288 too.
                if (type == 0x58 && l >= 2) m.bar_ticks = uint32_t(b[p]) * uint32_t(m.division) * 4 / (1u << b[p + 1]);
                if (type == 0x2F) {
                    ended = true;
                    // The first track to end sets the tick that the others are compared with.
                    if (!first_end) first_end = tick;
                    else if (*first_end != tick) m.all_ends_equal = false;
                }
                p += l;
                continue;
            }
            // System exclusive data carries its own length and is skipped whole, so its bytes are
            // not taken for notes.
            if (c == 0xF0 || c == 0xF7) {
                ++p;
                p += vlq();
                continue;
            }
            // Running status: a byte below 0x80 is already data, and the last status byte still
            // applies. Then p stays where it is, so that the byte is read as d1.
            if (c & 0x80) status = c, ++p;
            int kind = status >> 4, ch = status & 15;
            // Program change and channel pressure have one data byte, the other channel messages
            // two. Reading one too many would shift all that follows in the track.
            int d1 = b[p++], d2 = (kind == 0xC || kind == 0xD) ? 0 : b[p++];
            if (kind == 0x9 && d2 > 0) ++open[{ch, d1}], ++m.notes;
            // A note-on with velocity 0 counts as a note-off, as the MIDI standard has it.
            if (kind == 0x8 || (kind == 0x9 && d2 == 0)) --open[{ch, d1}];
            if (kind == 0xC) m.programs.insert(d1);
        }
        if (!ended) m.every_track_ends = false;
        for (auto& [k, n] : open) m.hanging_notes += n;
        m.end_tick = std::max(m.end_tick, tick);
        o = end;
    }
    if (m.tracks != declared || o != b.size()) return std::nullopt;
    // Seconds up to the end, through the tempo map.
    double us = 0;
    // Until the first tempo event MIDI assumes 500000 microseconds per quarter, which is 120 beats
    // a minute.
    uint32_t at = 0, cur = 500000;
    for (auto& [t, v] : tempo) {
        if (t > m.end_tick) break;
        // Adds the stretch before the change at the old tempo: 192 ticks at 96 per quarter and
        // 500000 microseconds make one second. A tempo at tick 0 adds nothing and simply replaces
        // the default.
        us += double(t - at) * cur / m.division;
        at = t, cur = v;
    }
    us += double(m.end_tick - at) * cur / m.division;
    m.seconds = us / 1e6;
    // The map is sorted, so begin() is the earliest tempo: 400000 microseconds per quarter make
    // 150 beats a minute.
    if (!tempo.empty()) m.bpm = 60e6 / tempo.begin()->second;
    return m;
}

}  // namespace

TEST_F(Folder, MusicIsLoopableFormatOneMidiOfHalfAMinuteOrSo) {
    std::vector<std::string> names;
    for (int k = 1; k <= 14; ++k) names.push_back(std::to_string(k));
    names.push_back("ending");
    names.push_back("end2");
    std::set<Bytes> distinct;
    for (const auto& n : names) {
        Bytes b = read_all(*dir_ / (n + ".mid"));
        distinct.insert(b);
        auto m = parse_midi(b);
        ASSERT_TRUE(m) << n;
        EXPECT_EQ(m->format, 1) << n;
        EXPECT_GE(m->tracks, 3) << n;
        EXPECT_TRUE(m->every_track_ends) << n;
        // If one track ended earlier than the others, or the end fell inside a bar, the music
        // would lose its beat when it starts again from the top.
        EXPECT_TRUE(m->all_ends_equal) << n;
        EXPECT_EQ(m->hanging_notes, 0) << n;
        EXPECT_GE(m->seconds, 20.0) << n;
        EXPECT_LE(m->seconds, 60.0) << n;
        ASSERT_GT(m->bar_ticks, 0u) << n;
        EXPECT_EQ(m->end_tick % m->bar_ticks, 0u) << n << " does not end on a bar line";
        EXPECT_GE(m->programs.size(), 2u) << n;
        EXPECT_GT(m->notes, 60) << n;
    }
    // The set keeps equal files only once, so its size falls short if two pieces are the same.
    EXPECT_EQ(distinct.size(), names.size());
}

TEST_F(Folder, MusicTempoSuitsTheMoodOfItsScenes) {
    struct Want {
        const char* name;
        double lo, hi;
    };
    const Want table[] = {{"6", 145, 200},  // battle
                          {"5", 120, 144},  // lively fun
                          {"2", 96, 130},   // mornings
                          {"4", 50, 84},    {"7", 50, 84},  {"10", 50, 84}, {"14", 50, 84},  // quiet and sad nights, the sea, farewell
                          {"3", 120, 160}};  // the café's waltz
    for (const auto& t : table) {
        auto m = parse_midi(read_all(*dir_ / (std::string(t.name) + ".mid")));
        ASSERT_TRUE(m) << t.name;
        // The limits are inclusive and apply to the first tempo only; later changes within a piece
        // are not looked at.
        EXPECT_GE(m->bpm, t.lo) << t.name;
        EXPECT_LE(m->bpm, t.hi) << t.name;
    }
}

// ---- the save file and the generator's runs -------------------------------------

TEST(Generate, ErasedSaveIsWrittenOnlyWhereNoneExists) {
    fs::path d = fresh_dir("save");
    art::story::generate(d);
    const Bytes erased{0x22, 0x6E, 0x6F, 0x64, 0x61, 0x74, 0x65, 0x22, 0x0D, 0x0A};
    EXPECT_EQ(read_all(d / "sd.txt"), erased);

    const std::string saved = "\"save\"\r\n5\r\n1\r\n0\r\n0\r\n0\r\n0\r\n0\r\n0\r\n0\r\n0\r\n0\r\n";
    // The stream is a temporary that closes at the end of this statement, so the text is on disk
    // before the generator looks at the folder.
    std::ofstream(d / "sd.txt", std::ios::binary) << saved;
    // Even with the second argument set to true, the existing save must keep its contents and be
    // reported as not written.
    art::story::Report r = art::story::generate(d, true);
    EXPECT_FALSE(r.save_written);
    Bytes now = read_all(d / "sd.txt");
    EXPECT_EQ(std::string(now.begin(), now.end()), saved);
    fs::remove_all(d);
}

TEST(Generate, SameBytesEveryRunAndUpToDateFilesAreKept) {
    fs::path a = fresh_dir("a"), b = fresh_dir("b");
    art::story::Report ra = art::story::generate(a);
    art::story::generate(b);
    // In a new folder there is nothing to keep, so a count above 0 would mean that the generator
    // met its own output.
    EXPECT_EQ(ra.kept, 0);
    size_t files = 0;
    for (const auto& e : fs::directory_iterator(a)) {
        ++files;
        EXPECT_EQ(read_all(e.path()), read_all(b / e.path().filename())) << e.path().filename();
    }
    // Together with the test for the required names this means that the folder holds those files
    // and nothing else.
    EXPECT_EQ(files, required_names().size());

    // A second run into the same folder rewrites nothing, but mends a damaged file.
    std::ofstream(a / "back4.bmp", std::ios::binary) << "broken";
    art::story::Report again = art::story::generate(a);
    EXPECT_EQ(again.written, 1);
    // Only the damaged picture is written again; the rest of the first run's files must be found
    // unchanged.
    EXPECT_EQ(again.kept, ra.written - 1);
    EXPECT_EQ(read_all(a / "back4.bmp"), read_all(b / "back4.bmp"));
    fs::remove_all(a);
    fs::remove_all(b);
}

// ---- the window designs' stored pictures ----------------------------------------

TEST(Design, StoredPicturesHaveTheirSizes) {
    struct Want {
        const char* name;
        // These pictures are made in memory by a function each, so the test needs no generated
        // folder.
        rt::Image (*make)();
        int w, h;
    };
    const Want table[] = {{"notice", art::notice_screen, 500, 350},        {"skin", art::message_skin_stored, 500, 130},
                          {"side menu", art::side_menu, 125, 485},         {"contact", art::contact_picture, 105, 89},
                          {"select", art::select_face, 300, 50},           {"quit", art::quit_dialog, 200, 130},
                          {"button", art::dialog_button_face, 57, 25},     {"landscape", art::landscape_800, 800, 350},
                          {"reveal", art::reveal_stored, 500, 350},        {"char", art::char_stored, 200, 350},
                          {"char mask", art::char_stored_mask, 200, 350},  {"overlay", art::overlay_stored, 500, 350},
                          {"overlay mask", art::overlay_stored_mask, 500, 350}, {"monster", art::monster_stored, 128, 128},
                          {"plate", art::day_plate_stored, 200, 64}};
    for (const auto& t : table) {
        rt::Image img = t.make();
        EXPECT_EQ(img.w, t.w) << t.name;
        EXPECT_EQ(img.h, t.h) << t.name;
    }
}

TEST(Design, FacesCarryTheirColoursAndLeaveTheCaptionsReadable) {
    rt::Image gold = art::dialog_button_face();
    for (uint32_t p : gold.px) ASSERT_EQ(p, 0xDEAC32u);

    // Choice texts are black or red (200, 20, 20), 17 pt, over both halves.
    rt::Image face = art::select_face();
    long sum = 0, n = 0;
    // Leaves out a margin of 4 rows and 24 columns on the outer sides, so a dark frame does not
    // lower the average behind the text.
    for (int y = 4; y < 46; ++y)
        for (int x = 24; x < 296; ++x) sum += luma(face.at(x, y)), ++n;
    EXPECT_GT(sum / n, 180);

    // Menu captions are dark blue and turn white when highlighted: the
    // plaques behind them need a middle tone.
    rt::Image menu = art::side_menu();
    // The top rows of four plaques. Of each, 25 rows by 100 columns are averaged, and the result
    // must lie between the two limits so that both dark blue and white stand out.
    for (int top : {120, 168, 208, 288}) {
        long s = 0, c = 0;
        for (int y = top + 4; y < top + 29; ++y)
            for (int x = 10; x < 110; ++x) s += luma(menu.at(x, y)), ++c;
        EXPECT_GT(s / c, 90) << top;
        EXPECT_LT(s / c, 200) << top;
    }

    rt::Image mask = art::char_stored_mask(), pic = art::char_stored();
    // The same rule as for the picture files: a pixel has colour exactly where the mask is black.
    // Both pictures must have the same size, which the size test checks.
    for (size_t i = 0; i < pic.px.size(); ++i) ASSERT_EQ(pic.px[i] != 0, mask.px[i] == 0);
}

TEST(Design, NoticeScreenShowsThreeColouredBlocksOnBlack) {
    rt::Image img = art::notice_screen();
    size_t black = 0, magenta = 0, blue = 0, green = 0;
    for (uint32_t p : img.px) {
        // The three colour classes can't overlap: magenta needs red above 200 and the other two
        // need it below 160, while blue needs blue above 200 and green needs it below 160.
        int r = (p >> 16) & 255, g = (p >> 8) & 255, b = p & 255;
        if (p == 0) ++black;
        if (r > 200 && b > 200 && g < 150) ++magenta;
        if (b > 200 && g > 150 && r < 160) ++blue;
        if (g > 180 && r < 160 && b < 160) ++green;
    }
    // More than three quarters must be pure black, which is 131250 of 175000 pixels; a nearly
    // black pixel does not count.
    EXPECT_GT(black, img.px.size() * 3 / 4);
    EXPECT_GT(magenta, 200u);
    EXPECT_GT(blue, 200u);
    EXPECT_GT(green, 200u);
}
