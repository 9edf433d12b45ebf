// The picture tables: the load step's loads, their order, and how asset
// names are found.
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>

#include "stage_support.h"

namespace {

namespace fs = std::filesystem;
using testing_support::back_color;
using testing_support::char_color;
using testing_support::Game;
using testing_support::kouka_color;
using testing_support::monster_color;

// The file names of the load step, in the order the files must be read.
std::vector<std::string> expected_loads() {
    // These 18 names are nine picture and mask pairs, though not always side by side: usagi.bmp is
    // followed by ayuki4.bmp before its mask usagim.bmp. No name comes twice running, which
    // matters because inotify merges an event with an identical unread one just before it.
    std::vector<std::string> v = {"ayuki.bmp",  "ayukim.bmp", "ayuki2m.bmp", "ayuki3.bmp", "ayuki2m.bmp",
                                  "usagi.bmp",  "ayuki4.bmp", "usagim.bmp",  "ayuki2.bmp", "ayuki2m.bmp",
                                  "ayuki5.bmp", "ayuki2m.bmp", "ayuki6.bmp", "ayuki2m.bmp", "usagi2.bmp",
                                  "usagi2m.bmp", "dami.bmp",  "damim.bmp"};
    // Picture and mask alternate here, so pes7m.bmp is the last of 18 + 16 = 34 loads.
    for (int k = 0; k < 8; ++k) {
        v.push_back("pes" + std::to_string(k) + ".bmp");
        v.push_back("pes" + std::to_string(k) + "m.bmp");
    }
    for (int k = 0; k < 6; ++k) v.push_back("monster" + std::to_string(k) + ".bmp");
    // 29 numbers less the two skipped leave 27 files. back21.bmp, for example, has 40 loads of the
    // earlier groups and 19 backgrounds before it, 59 in all.
    for (int k = 0; k < 29; ++k)
        if (k != 2 && k != 20) v.push_back("back" + std::to_string(k) + ".bmp");
    for (int k = 0; k < 3; ++k) v.push_back("srback" + std::to_string(k) + ".bmp");
    return v;
}

// Files opened in a folder, in the order they were opened (the folder's own
// listings left out).
class OpenLog {
public:
    // The log holds opens from this point on, so it must be built before the load step runs.
    // IN_NONBLOCK lets names() end when the queue is empty instead of waiting for another event.
    explicit OpenLog(const fs::path& dir) {
        fd_ = inotify_init1(IN_NONBLOCK);
        if (fd_ >= 0) wd_ = inotify_add_watch(fd_, dir.c_str(), IN_OPEN);
    }
    ~OpenLog() {
        if (fd_ >= 0) close(fd_);
    }
    // False if either inotify call failed; wd_ stays -1 when there was no descriptor to add a
    // watch to. Tests check this first, since an empty log would otherwise look like a load that
    // opened nothing.
    bool ok() const { return fd_ >= 0 && wd_ >= 0; }
    // Reading takes the events off the queue, so a second call would return just the opens made
    // since the first.
    std::vector<std::string> names() {
        std::vector<std::string> out;
        // The events are read in place through a cast pointer, so the buffer needs the alignment
        // of inotify_event.
        alignas(inotify_event) char buf[1 << 16];
        for (;;) {
            ssize_t n = read(fd_, buf, sizeof buf);
            // An empty queue makes read() return -1 on this non-blocking descriptor, which is the
            // normal way out of the loop.
            if (n <= 0) break;
            for (char* p = buf; p < buf + n;) {
                auto* e = reinterpret_cast<inotify_event*>(p);
                // An event on the watched folder itself carries no name and has len 0. The name is
                // padded with null bytes, so building the string from a char pointer drops the
                // padding.
                if (e->len > 0 && !(e->mask & IN_ISDIR)) out.emplace_back(e->name);
                // len counts the padding too, so this step lands on the header of the next event.
                p += sizeof(inotify_event) + e->len;
            }
        }
        return out;
    }

private:
    int fd_ = -1;
    int wd_ = -1;
};

// Counts slots, not distinct pictures: a mask shared by five slots adds five. That makes the
// result comparable with the number of loads done.
int filled(const player::Frmmain& m) {
    int n = 0;
    auto count = [&](const auto& table) {
        for (const auto& p : table) n += p != nullptr;
    };
    count(m.charpic);
    count(m.charmask);
    count(m.koukapic);
    count(m.koukamask);
    count(m.backpic);
    count(m.srbackpic);
    count(m.monsterpic);
    return n;
}

TEST(PictureTables, LoadStepReadsTheSeventyFilesInOrder) {
    // The fixture leaves the load step out so that the watch is in place before the first file is
    // opened.
    Game g({{"line"}}, 1, {800, 600, 15, 15}, /*load=*/false);
    OpenLog log(g.scratch.path() / "kiv");
    ASSERT_TRUE(log.ok());
    ASSERT_TRUE(g.run([&] { g.main->load(); })) << g.error->message();
    std::vector<std::string> opened = log.names();
    EXPECT_EQ(opened, expected_loads());
    EXPECT_EQ(opened.size(), 70u);
    // The shared mask is opened again for every slot that uses it. Opening it once would leave 66
    // names instead of 70.
    EXPECT_EQ(std::count(opened.begin(), opened.end(), "ayuki2m.bmp"), 5);
    // The date plate and the dark overlay are read at their use only.
    EXPECT_EQ(std::count(opened.begin(), opened.end(), "dankuro.bmp"), 0);
    EXPECT_EQ(std::count(opened.begin(), opened.end(), "atoday.bmp"), 0);
}

TEST(PictureTables, EachSlotHoldsItsFileAndTheGapsStayEmpty) {
    Game g({{"line"}});
    ASSERT_FALSE(g.failed());
    auto& m = *g.main;
    auto colour_at_figure = [](const rt::Picture& p) { return p->at(100, 10); };
    for (int k = 0; k <= 10; ++k) {
        SCOPED_TRACE("character slot " + std::to_string(k));
        // The nine pairs fill slots 0 to 8; slots 9 and 10 exist but have no file.
        if (k > 8) {
            EXPECT_EQ(m.charpic[k], nullptr);
            EXPECT_EQ(m.charmask[k], nullptr);
            continue;
        }
        ASSERT_NE(m.charpic[k], nullptr);
        ASSERT_NE(m.charmask[k], nullptr);
        // Slot 2 is the exception: its picture is expected to be black at this pixel, where the
        // others show their own colour.
        EXPECT_EQ(colour_at_figure(m.charpic[k]), k == 2 ? 0u : char_color(k));
        EXPECT_EQ(m.charmask[k]->at(0, 0), 0xFFFFFFu);
    }
    // Slots 3 to 7 hold the one shared mask file, read five times and kept once.
    for (int k = 4; k <= 7; ++k) {
        // Equal pixels would also hold for separate copies; the pointer comparison that follows is
        // the stricter check that one image is shared.
        EXPECT_EQ(m.charmask[k]->px, m.charmask[3]->px);
        EXPECT_EQ(m.charmask[k], m.charmask[3]) << "slot " << k << " keeps a copy of its own";
    }
    for (int k = 0; k <= 10; ++k) {
        EXPECT_EQ(m.koukapic[k] != nullptr, k <= 7) << k;
        EXPECT_EQ(m.koukamask[k] != nullptr, k <= 7) << k;
        if (k <= 7) {
            EXPECT_EQ(m.koukapic[k]->at(0, 0), kouka_color(k));
        }
    }
    for (int k = 0; k < 30; ++k) {
        // Slot number and file number agree, so the two skipped files leave holes at 2 and 20, and
        // 29 is past the last file, back28.bmp.
        const bool gap = k == 2 || k == 20 || k == 29;
        EXPECT_EQ(m.backpic[k] == nullptr, gap) << k;
        if (!gap) {
            // This is the bottom right pixel of a 500 x 350 picture, so a picture decoded only in
            // part would show here.
            EXPECT_EQ(m.backpic[k]->at(499, 349), back_color(k)) << k;
        }
    }
    for (int k = 0; k < 10; ++k) EXPECT_EQ(m.srbackpic[k] != nullptr, k <= 2) << k;
    EXPECT_EQ(m.srbackpic[2]->h, 700);
    for (int k = 0; k < 6; ++k) EXPECT_EQ(m.monsterpic[k]->at(0, 0), monster_color(k)) << k;
    // 9 + 9 characters and masks, 8 + 8 kouka pictures and masks, 27 + 3 backgrounds and 6
    // monsters make 70.
    EXPECT_EQ(filled(m), 70);
}

// For a file that is read several times, loads_before refers to its first read: ayuki2m.bmp has 2,
// not 13.
struct MissingCase {
    const char* file;
    int loads_before;  // loads that succeed before the missing one
};

// GoogleTest finds this by argument-dependent lookup to print a parameter, so it has to stay in
// the namespace of MissingCase.
void PrintTo(const MissingCase& c, std::ostream* os) { *os << c.file << " after " << c.loads_before << " loads"; }

class MissingPicture : public ::testing::TestWithParam<MissingCase> {};

TEST_P(MissingPicture, StopsAtThatLoadNamingTheFile) {
    const MissingCase& c = GetParam();
    Game g({{"line"}}, 1, {800, 600, 15, 15}, /*load=*/false);
    fs::remove(g.scratch.path() / "kiv" / c.file);
    EXPECT_FALSE(g.run([&] { g.main->load(); }));
    ASSERT_TRUE(g.error.has_value());
    EXPECT_EQ(g.error->number, rt::ERR_FILE_NOT_FOUND);
    EXPECT_TRUE(stage_test::names(g.error, std::string("kiv\\") + c.file));
    // Each load fills a slot of its own (the shared mask one per slot), so
    // the filled slots count the loads that ran before the missing one.
    EXPECT_EQ(filled(*g.main), c.loads_before);
}

// The counts are positions in expected_loads(), starting from 0. The groups begin at 0, 18, 34, 40
// and 67, so a change to the load order has to be carried over here as well.
INSTANTIATE_TEST_SUITE_P(Files, MissingPicture,
                         ::testing::Values(MissingCase{"ayuki.bmp", 0}, MissingCase{"ayuki2m.bmp", 2},
                                           MissingCase{"usagim.bmp", 7}, MissingCase{"damim.bmp", 17},
                                           MissingCase{"pes0.bmp", 18}, MissingCase{"pes7m.bmp", 33},
                                           MissingCase{"monster0.bmp", 34}, MissingCase{"back0.bmp", 40},
                                           MissingCase{"back21.bmp", 59}, MissingCase{"srback0.bmp", 67},
                                           MissingCase{"srback2.bmp", 69}));

// The shared mask is the third load, so slot 0's pair is complete and the mask slots after it are
// still empty.
TEST(PictureTables, MissingSharedMaskStopsBeforeAnyLaterTable) {
    Game g({{"line"}}, 1, {800, 600, 15, 15}, false);
    fs::remove(g.scratch.path() / "kiv" / "ayuki2m.bmp");
    EXPECT_FALSE(g.run([&] { g.main->load(); }));
    auto& m = *g.main;
    EXPECT_NE(m.charpic[0], nullptr);
    EXPECT_NE(m.charmask[0], nullptr);
    for (int k = 1; k <= 10; ++k) EXPECT_EQ(m.charmask[k], nullptr) << k;
    for (const auto& p : m.koukapic) EXPECT_EQ(p, nullptr);
    for (const auto& p : m.monsterpic) EXPECT_EQ(p, nullptr);
    for (const auto& p : m.backpic) EXPECT_EQ(p, nullptr);
    for (const auto& p : m.srbackpic) EXPECT_EQ(p, nullptr);
}

// A 1 080-byte run-length file that declares 16384 x 4096 pixels.
std::string tiny_rle_declaring_a_huge_picture() {
    // Fields not set below stay zero, and so does everything after the 54 bytes of headers.
    std::string v(1080, '\0');
    // BMP fields are little-endian: 1080, or 0x438, is stored as 38 04 00 00.
    auto put32 = [&](size_t at, uint32_t x) {
        for (int i = 0; i < 4; ++i) v[at + size_t(i)] = char(x >> (8 * i));
    };
    v[0] = 'B';
    v[1] = 'M';
    put32(2, 1080);
    put32(10, 54);
    put32(14, 40);
    // Width and height declare 67,108,864 pixels, far more than the data in the file could
    // describe.
    put32(18, 16384);
    put32(22, 4096);
    v[26] = 1;
    v[28] = 8;
    put32(30, 1);  // RLE8
    return v;
}

// Two kinds of failure are told apart: a regular file whose content cannot be decoded gives
// ERR_INVALID_PICTURE, while a path that is no regular file inside kiv counts as not found.
TEST(PictureTables, WhatIsNoPictureOfTheGameStopsTheLoadNamingIt) {
    struct Case {
        const char* what;
        std::function<void(const fs::path&)> put;  // makes kiv/back5.bmp
        int number;
    };
    const std::vector<Case> cases = {
        {"not a picture", [](const fs::path& p) { std::ofstream(p, std::ios::binary) << "BM not really a picture"; },
         rt::ERR_INVALID_PICTURE},
        {"a tiny file declaring a huge picture",
         [](const fs::path& p) { std::ofstream(p, std::ios::binary) << tiny_rle_declaring_a_huge_picture(); },
         rt::ERR_INVALID_PICTURE},
        {"a FIFO", [](const fs::path& p) { ASSERT_EQ(mkfifo(p.c_str(), 0644), 0); }, rt::ERR_FILE_NOT_FOUND},
        {"a folder", [](const fs::path& p) { fs::create_directory(p); }, rt::ERR_FILE_NOT_FOUND},
        {"a link to a picture outside kiv",
         [](const fs::path& p) {
             // The link's target is a good picture, so the refusal can only come from where it
             // lies. The relative target below is resolved from the link's own folder, kiv.
             fs::copy_file(p.parent_path() / "back4.bmp", p.parent_path().parent_path() / "elsewhere.bmp");
             fs::create_symlink("../elsewhere.bmp", p);
         },
         rt::ERR_FILE_NOT_FOUND},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Game g({{"line"}}, 1, {800, 600, 15, 15}, false);
        const fs::path file = g.scratch.path() / "kiv" / "back5.bmp";
        // The name has to be free before put runs, as mkfifo and create_symlink fail on an
        // existing path.
        fs::remove(file);
        c.put(file);
        // Opening a FIFO for reading normally blocks until a writer comes, and none does here, so
        // that case also relies on the load not waiting.
        EXPECT_FALSE(g.run([&] { g.main->load(); }));
        ASSERT_TRUE(g.error.has_value());
        EXPECT_EQ(g.error->number, c.number);
        EXPECT_TRUE(stage_test::names(g.error, "kiv\\back5.bmp"));
        // The neighbours on both sides show that the load stopped exactly at slot 5.
        EXPECT_NE(g.main->backpic[4], nullptr);
        EXPECT_EQ(g.main->backpic[6], nullptr);
    }
    // A link to another picture in kiv serves as that picture.
    Game g({{"line"}}, 1, {800, 600, 15, 15}, false);
    const fs::path kiv = g.scratch.path() / "kiv";
    fs::remove(kiv / "back5.bmp");
    fs::create_symlink("back4.bmp", kiv / "back5.bmp");
    ASSERT_TRUE(g.run([&] { g.main->load(); })) << g.error->message();
    EXPECT_EQ(g.main->backpic[5]->at(0, 0), back_color(4));
}

TEST(AssetNames, StoredNameMayDifferInCase) {
    Game g({{"line"}}, 1, {800, 600, 15, 15}, false);
    const fs::path kiv = g.scratch.path() / "kiv";
    fs::rename(kiv / "back0.bmp", kiv / "BACK0.BMP");
    fs::rename(kiv / "monster3.bmp", kiv / "Monster3.Bmp");
    // The folder is renamed last because the two renames above still reach their files through the
    // old path.
    fs::rename(kiv, g.scratch.path() / "KIV");
    ASSERT_TRUE(g.run([&] { g.main->load(); })) << g.error->message();
    EXPECT_EQ(g.main->backpic[0]->at(0, 0), back_color(0));
    EXPECT_EQ(g.main->monsterpic[3]->at(0, 0), monster_color(3));
}

TEST(AssetNames, PathsFindTheirFileWhateverTheCaseAndTrailingBlanks) {
    Game g({{"line"}});
    ASSERT_FALSE(g.failed());
    for (const char* path : {"kiv\\back3.bmp", "KIV\\Back3.BMP", "kiv\\back3.bmp ", "kiv\\back3.bmp   "}) {
        rt::Picture p;
        ASSERT_TRUE(g.run([&] { p = g.main->load_picture(path); })) << path;
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(p->at(0, 0), back_color(3)) << path;
    }
    // Leading blanks and other names are not folded away.
    for (const char* path : {"kiv\\ back3.bmp", "kiv\\back3.bm", "kiv\\back33.bmp"}) {
        EXPECT_FALSE(g.run([&] { g.main->load_picture(path); })) << path;
        EXPECT_EQ(g.error->number, rt::ERR_FILE_NOT_FOUND) << path;
        // The error must carry the path as it was asked for, with the leading blank kept.
        EXPECT_TRUE(stage_test::names(g.error, path));
    }
}

}  // namespace
