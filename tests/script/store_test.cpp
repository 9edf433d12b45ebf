// The scenario store: reading the chapter files, and the line reader with
// its signed 16-bit cursor.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <functional>

#include "player/store.h"
#include "rt/error.h"
#include "support/fixture.h"

namespace {

namespace fs = std::filesystem;
using player::ScenarioStore;
using testing_support::ScratchDir;

// Checks the scenario store in two halves. The load tests write chapter files as raw bytes, call
// load() and look at the lines, the cursors or the error; the reader tests fill slots directly
// with set_lines() and call ReadStr(). Both rely on the cursor kept for each slot: -1 before the
// first read, then the index of the line read last, so a read takes the line at cursor + 1 and
// moves the cursor there. Failures arrive as rt::RuntimeError, which error_of() catches so that
// number and place can be tested.
void write_raw(const fs::path& dir, int slot, const std::string& bytes) {
    fs::create_directories(dir);
    char name[16];
    std::snprintf(name, sizeof name, "%02d.txt", slot);
    std::ofstream(dir / name, std::ios::binary) << bytes;
}

// Every chapter file present and empty, then `slot` with `bytes`.
void write_story(const fs::path& dir, int slot, const std::string& bytes) {
    // load() raises an error for a chapter file that does not exist, so even a test about one slot
    // needs all kChapters files.
    for (int s = 0; s < ScenarioStore::kChapters; ++s) write_raw(dir, s, s == slot ? bytes : "");
}

// The text must have a CP932 form, since the encoder's result is dereferenced directly.
std::string cp932(const char* utf8) { return *rt::cp932_encode(rt::from_utf8(utf8)); }

std::vector<std::string> utf8_lines(const ScenarioStore& st, int slot) {
    std::vector<std::string> out;
    for (const auto& l : st.lines(slot)) out.push_back(rt::to_utf8(l));
    return out;
}

// Runs f and hands back the run-time error it throws; other exceptions pass through. If nothing is
// thrown, the test is marked as failed but goes on, with an error of number 0 that the caller's
// own checks can still look at.
template <class F>
rt::RuntimeError error_of(F&& f) {
    try {
        f();
    } catch (const rt::RuntimeError& e) {
        return e;
    }
    ADD_FAILURE() << "no run-time error";
    return rt::RuntimeError(0, "");
}

TEST(ScenarioStoreLoad, LinesKeepTheirPlaceAndCharacters) {
    struct Case {
        const char* what;
        std::string bytes;
        std::vector<std::string> lines;
    };
    // A line end closes a line and does not open another, so "a\r\n" is one line, "a\r\nb" two,
    // and "\r\n" a single empty one. CR LF counts as one end, but in "a\n\r\n" the LF stands alone
    // and the CR LF after it closes an empty line. The last row matters because the second byte of
    // 表 and ソ in CP932 is 0x5C, the ASCII backslash.
    const std::vector<Case> cases = {
        {"empty file", "", {}},
        {"one line", "a\r\n", {"a"}},
        {"last line without its line end", "a\r\nb", {"a", "b"}},
        {"only a line end", "\r\n", {""}},
        {"empty lines keep their place", "a\r\n\r\n\r\nb\r\n", {"a", "", "", "b"}},
        {"a lone LF or CR ends a line too", "a\nb\r\nc\rd\r\n", {"a", "b", "c", "d"}},
        {"LF only", "a\n\nb\n", {"a", "", "b"}},
        {"CR only", "a\r\rb\r", {"a", "", "b"}},
        {"LF CR is two line ends, CR LF one", "a\n\r\nb\r\n\rc", {"a", "", "b", "", "c"}},
        {"trailing blanks stay", "kiv\\nami.wav \r\n  x\r\n", {"kiv\\nami.wav ", "  x"}},
        {"double-byte text", cp932("＿＿＿ひょうじＢ０４\r\n＜みるく＞「はい」\r\n"), {"＿＿＿ひょうじＢ０４", "＜みるく＞「はい」"}},
        {"half-width katakana", "\xB4\xD7\xB0 517\r\n", {"ｴﾗｰ 517"}},
        {"trail bytes that look like ASCII", cp932("表示\\ソ\r\n"), {"表示\\ソ"}},
    };
    for (const auto& c : cases) {
        ScratchDir dir;
        write_story("scenario", 5, c.bytes);
        ScenarioStore st;
        st.load("scenario");
        EXPECT_EQ(utf8_lines(st, 5), c.lines) << c.what;
        EXPECT_EQ(st.cursor(5), -1) << c.what;
    }
}

TEST(ScenarioStoreLoad, FillsSlotsZeroToTwelveAndResetsCursors) {
    ScratchDir dir;
    for (int s = 0; s < ScenarioStore::kChapters; ++s) write_raw("scenario", s, "chapter " + std::to_string(s) + "\r\n");
    ScenarioStore st;
    // Slot 14 lies beyond the chapter files, so load() has nothing to put there. It must still
    // clear the old line and cursor, or text from before the load would stay readable.
    st.set_lines(14, {U"left over"});
    st.set_cursor(14, 0);
    st.load("scenario");
    for (int s = 0; s < ScenarioStore::kChapters; ++s) {
        ASSERT_EQ(st.lines(s).size(), 1u);
        EXPECT_EQ(rt::to_utf8(st.lines(s)[0]), "chapter " + std::to_string(s));
    }
    for (int s = 0; s < ScenarioStore::kSlots; ++s) EXPECT_EQ(st.cursor(s), -1) << s;
    for (int s = 13; s < ScenarioStore::kSlots; ++s) EXPECT_TRUE(st.lines(s).empty()) << s;
    EXPECT_EQ(st.file_name(3), "scenario/03.txt");
}

TEST(ScenarioStoreLoad, EqualBytesGiveEqualText) {
    ScratchDir dir;
    const std::string opt = cp932("　いっしょにいく");
    write_story("scenario", 0, opt + "\r\n\r\n" + opt + "\r\n");
    ScenarioStore st;
    st.load("scenario");
    EXPECT_EQ(st.lines(0)[0], st.lines(0)[2]);
}

TEST(ScenarioStoreLoad, MissingFileRaises53NamingIt) {
    ScratchDir dir;
    write_story("scenario", 0, "");
    fs::remove("scenario/07.txt");
    ScenarioStore st;
    const auto e = error_of([&] { st.load("scenario"); });
    EXPECT_EQ(e.number, rt::ERR_FILE_NOT_FOUND);
    EXPECT_NE(e.where.find("scenario/07.txt"), std::string::npos) << e.where;
}

// Anything in a chapter file's place that is not a regular file of a sane
// size stops the load with a file error naming it, before a byte is read:
// a FIFO would block for ever, /dev/zero would never end.
TEST(ScenarioStoreLoad, WhatIsNoChapterFileRaisesAFileErrorNamingIt) {
    // load() follows links, so a link is judged by what it leads to: one to a folder or a device
    // is an access error, while a dangling one counts as a file that is not found.
    struct Case {
        const char* what;
        std::function<void(const fs::path&)> put;  // makes scenario/07.txt
        int number;
    };
    const std::vector<Case> cases = {
        {"a folder", [](const fs::path& p) { fs::create_directory(p); }, rt::ERR_FILE_ACCESS},
        {"a FIFO", [](const fs::path& p) { ASSERT_EQ(mkfifo(p.c_str(), 0644), 0); }, rt::ERR_FILE_ACCESS},
        {"a link to /dev/zero", [](const fs::path& p) { fs::create_symlink("/dev/zero", p); }, rt::ERR_FILE_ACCESS},
        {"a link to a folder", [](const fs::path& p) { fs::create_directory_symlink("/", p); }, rt::ERR_FILE_ACCESS},
        {"a dangling link", [](const fs::path& p) { fs::create_symlink("nowhere.txt", p); }, rt::ERR_FILE_NOT_FOUND},
        {"a file beyond any chapter's size",
         [](const fs::path& p) {
             std::ofstream(p, std::ios::binary) << "x";
             // The file has to exist before it can be resized, hence the single byte written
             // first. 64 << 20 is 67,108,864 bytes.
             fs::resize_file(p, uintmax_t(64) << 20);  // sparse: costs no disk
         },
         rt::ERR_FILE_ACCESS},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ScratchDir dir;
        write_story("scenario", 0, "");
        // The name must be free first, because creating a folder, a FIFO or a link fails where a
        // file already exists.
        fs::remove("scenario/07.txt");
        c.put("scenario/07.txt");
        ScenarioStore st;
        const auto e = error_of([&] { st.load("scenario"); });
        EXPECT_EQ(e.number, c.number);
        EXPECT_NE(e.where.find("scenario/07.txt"), std::string::npos) << e.where;
    }
}

// Permission bits do not stop root, so as root the load runs in a child
// process that has given up root for an unprivileged user.
TEST(ScenarioStoreLoad, AnUnreadableChapterIsPermissionDenied) {
    ScratchDir dir;
    write_story("scenario", 0, "");
    fs::permissions("scenario/03.txt", fs::perms::none);
    // The unprivileged child must be able to enter the scratch folder. Otherwise it would be
    // refused there and not at the chapter file under test.
    fs::permissions(dir.path(), fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                    fs::perms::others_read | fs::perms::others_exec);
    // Returns the error number if the error names 03.txt, -1 if it names another place, and 0 if
    // the load succeeds.
    auto load = [] {
        ScenarioStore st;
        try {
            st.load("scenario");
        } catch (const rt::RuntimeError& e) {
            return e.where.find("scenario/03.txt") == std::string::npos ? -1 : e.number;
        }
        return 0;
    };
    int number = 0;
    if (geteuid() != 0) {
        number = load();
    } else {
        const pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            // The group has to go first: once the user id is given up, the process may no longer
            // change its group. Exit status 255 reports a failure here to the parent.
            if (setgid(65534) != 0 || setuid(65534) != 0) _exit(255);
            // An exit status carries 8 bits, hence the mask. _exit ends the child without running
            // destructors, so dir is left for the parent to clean up.
            _exit(load() & 0xFF);
        }
        int status = 0;
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        ASSERT_TRUE(WIFEXITED(status));
        ASSERT_NE(WEXITSTATUS(status), 255) << "could not give up root";
        number = WEXITSTATUS(status);
    }
    EXPECT_EQ(number, rt::ERR_PERMISSION_DENIED);
}

TEST(ScenarioStoreLoad, UndecodableBytesNameFileAndLine) {
    ScratchDir dir;
    // 0x81 opens a double-byte character that 0x20 cannot finish.
    write_story("scenario", 4, "ok\r\n\r\nab\x81\x20x\r\nmore\r\n");
    ScenarioStore st;
    const auto e = error_of([&] { st.load("scenario"); });
    EXPECT_EQ(e.number, rt::ERR_TYPE_MISMATCH);
    EXPECT_NE(e.where.find("scenario/04.txt, line 2"), std::string::npos) << e.where;
}

struct ReaderTest : ::testing::Test {
    ScenarioStore st;
    void SetUp() override {
        st.set_lines(0, {U"zero", U"", U"two"});
        st.set_lines(3, {U"c0", U"c1"});
    }
    std::string read(uint8_t slot) {
        // The buffer starts with old text so that an empty line is proved to overwrite it.
        // Otherwise read() would return "stale".
        rt::ustring s = U"stale";
        st.ReadStr(slot, s);
        return rt::to_utf8(s);
    }
};

TEST_F(ReaderTest, ReadsLineByLineWithTheCursorOnTheLineReadLast) {
    EXPECT_EQ(st.cursor(0), -1);
    EXPECT_EQ(read(0), "zero");
    EXPECT_EQ(st.cursor(0), 0);
    EXPECT_EQ(read(0), "");  // an empty line comes back empty
    EXPECT_EQ(read(0), "two");
    EXPECT_EQ(st.cursor(0), 2);
}

TEST_F(ReaderTest, EachChapterKeepsItsOwnCursor) {
    EXPECT_EQ(read(0), "zero");
    EXPECT_EQ(read(3), "c0");
    EXPECT_EQ(read(0), "");  // back in chapter 0: on after the line read last
    EXPECT_EQ(read(3), "c1");
    EXPECT_EQ(st.cursor(0), 1);
    EXPECT_EQ(st.cursor(3), 1);
}

TEST_F(ReaderTest, FailuresStopWithTheClassicErrors) {
    struct Case {
        const char* what;
        std::function<void()> prepare;
        uint8_t slot;
        int number;
    };
    const std::vector<Case> cases = {
        {"past the last line", [&] { st.set_cursor(0, 2); }, 0, rt::ERR_INVALID_PROPERTY},
        {"an empty slot", [] {}, 13, rt::ERR_INVALID_PROPERTY},
        {"the last slot, empty", [] {}, 15, rt::ERR_INVALID_PROPERTY},
        {"a slot that does not exist", [] {}, 16, rt::ERR_NO_ELEMENT},
        {"slot 255", [] {}, 255, rt::ERR_NO_ELEMENT},
        {"a cursor beyond 32767",
         [&] {
             st.set_lines(9, std::vector<rt::ustring>(32768));
             st.set_cursor(9, 32767);
         },
         9, rt::ERR_OVERFLOW},
    };
    for (const auto& c : cases) {
        SetUp();
        c.prepare();
        // Slots 16 and 255 have no cursor to ask for, so 0 is a filler there and the comparison
        // below is left out.
        const int16_t before = c.slot < ScenarioStore::kSlots ? st.cursor(c.slot) : 0;
        rt::ustring s = U"kept";
        const auto e = error_of([&] { st.ReadStr(c.slot, s); });
        EXPECT_EQ(e.number, c.number) << c.what;
        // A failed read changes nothing: neither the caller's string nor the cursor.
        EXPECT_EQ(s, U"kept") << c.what;
        if (c.slot < ScenarioStore::kSlots) {
            EXPECT_EQ(st.cursor(c.slot), before) << c.what;
        }
    }
}

TEST_F(ReaderTest, TheLastLineOfAFullSlotIsReadable) {
    st.set_lines(9, std::vector<rt::ustring>(32768, U"x"));
    // The counterpart of the overflow case: from 32766 the read moves to 32767, which still fits.
    st.set_cursor(9, 32766);
    EXPECT_EQ(read(9), "x");
    EXPECT_EQ(st.cursor(9), 32767);
}

TEST_F(ReaderTest, SetCursorTakesMinusOneOrAnExistingLine) {
    struct Case {
        int slot, value, number;  // number 0: accepted
    };
    // The order of the tests shows in the numbers. Slot 0 has three lines, yet 40000 gives an
    // overflow and not an invalid line, because it does not fit 16 bits; slot 16 is refused even
    // with -1, which an empty slot accepts.
    const std::vector<Case> cases = {
        {0, -1, 0}, {0, 0, 0}, {0, 2, 0}, {3, 1, 0}, {13, -1, 0},
        {0, 3, rt::ERR_INVALID_PROPERTY}, {0, -2, rt::ERR_INVALID_PROPERTY}, {13, 0, rt::ERR_INVALID_PROPERTY},
        {0, 40000, rt::ERR_OVERFLOW}, {16, -1, rt::ERR_NO_ELEMENT},
    };
    for (const auto& c : cases) {
        SetUp();
        // Starting from 1 makes a change visible: a refused value must leave slot 0 at 1.
        st.set_cursor(0, 1);
        if (c.number == 0) {
            st.set_cursor(c.slot, c.value);
            EXPECT_EQ(st.cursor(c.slot), c.value) << c.slot << " " << c.value;
        } else {
            EXPECT_EQ(error_of([&] { st.set_cursor(c.slot, c.value); }).number, c.number) << c.slot << " " << c.value;
            EXPECT_EQ(st.cursor(0), 1);
        }
    }
}

TEST_F(ReaderTest, ResumingAtNineReadsLineTenThenANewChapterStartsAtZero) {
    std::vector<rt::ustring> ch3, ch4{U"four-0", U"four-1"};
    for (int i = 0; i < 12; ++i) ch3.push_back(U"line " + rt::from_utf8(std::to_string(i)));
    st.set_lines(3, ch3);
    st.set_lines(4, ch4);
    // These two reads move both cursors off the start, so the reset below has something to undo.
    // Without it chapter 4 would go on with "four-1".
    read(3);
    read(4);
    for (int s = 0; s < ScenarioStore::kSlots; ++s) st.set_cursor(s, -1);
    st.set_cursor(3, 9);
    EXPECT_EQ(read(3), "line 10");
    EXPECT_EQ(read(4), "four-0");
}

}  // namespace
