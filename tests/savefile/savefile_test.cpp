// The save file: its bytes as written, erasing, continuing from it with the
// failures a bad file brings, and that a failed write keeps the last save.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <fstream>
#include <functional>
#include <iterator>
#include <optional>

#include "support/fixture.h"

using testing_support::Game;
namespace fs = std::filesystem;

namespace {

// The notice line in code page 932, quotes and line end included.
const std::string kNoticeLine =
    "\"\x83\x5a\x81\x5b\x83\x75\x97\x70\x82\xcc\x83\x74\x83\x40\x83\x43\x83\x8b\x82\xc5\x82\xb7"
    "\x8f\x91\x82\xab\x8a\xb7\x82\xa6\x82\xc8\x82\xa2\x82\xc5\x82\xad\x82\xbe\x82\xb3\x82\xa2\"\r\n";
// The whole file after an erase: the mark stands alone, without the eleven numbers of a save.
// Continuing from it reports that there is no saved game, which is an ordinary ending and no
// error.
const std::string kErased = "\x22\x6E\x6F\x64\x61\x74\x65\x22\x0D\x0A";

// Lines 0..9 of every save point, then the chapter's own resume line.
std::vector<std::string> save_point(const std::string& resume) {
    // The resume line lands at index 10, the cursor value the continue tests expect. The three
    // texts behind it, at 11 to 13, differ from each other, so the message on show tells how far
    // reading went.
    return {"＊＊＊＊＊セーブポイントです＊＊＊＊＊",
            "＿＿＿せんたくＳ",
            "　セーブする",
            "　セーブしない",
            "",
            "　セーブする",
            "＿＿＿ほぞんん",
            "＿＿＿せんたく１おわり",
            "　セーブしない",
            "＿＿＿せんたくおわり",
            resume,
            "つづきのいちぎょうめ",
            "つづきのにぎょうめ",
            "つづきのさんぎょうめ"};
}

// Chapter 0 sets the affection to 5 and jumps to chapter 1, so one click from the start reaches
// the first save point. Chapters 1 and 3 differ only in their resume lines, backgrounds 9 and 11,
// so backn tells which of them ran. Slots past 3 get no lines here, which the failing chapter rows
// rely on.
std::vector<std::vector<std::string>> story() {
    std::vector<std::vector<std::string>> ch(4);
    ch[0] = {"＿＿＿こうかん０５", "＿＿＿ふぁいる", "1"};
    ch[1] = save_point("＿＿＿ひょうじＢ０９");
    ch[2] = {"にしょう"};
    ch[3] = save_point("＿＿＿ひょうじＢ１１");
    return ch;
}

// Builds the expected file: the notice, the affection, the chapter and the flags, each on a line
// ended by CR LF. The numbers are ints, not bytes, so that a test can also write values a byte
// cannot hold, such as 256 or -1.
std::string saved(int affection, int chapter, std::vector<int> flags = std::vector<int>(9, 0)) {
    std::string s = kNoticeLine + std::to_string(affection) + "\r\n" + std::to_string(chapter) + "\r\n";
    for (int f : flags) s += std::to_string(f) + "\r\n";
    return s;
}

// A game on the story above, with access to its save file in the scratch folder. Tests prepare the
// file with put() or the state with set_state(), act through click() or run(), then compare the
// raw bytes.
struct SaveGame : Game {
    SaveGame() : Game(story()) {}
    fs::path file() const { return scratch.path() / "kiv" / "sd.txt"; }
    // Gives nullopt when the file cannot be opened, so a missing file differs from an empty one.
    // Binary mode keeps CR LF as it stands on disk.
    std::optional<std::string> bytes() const {
        std::ifstream in(file(), std::ios::binary);
        if (!in) return std::nullopt;
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }
    // Replaces the whole file. The stream is a temporary, so it is flushed and closed when the
    // statement ends and the game can read the content at once.
    void put(const std::string& b) const { std::ofstream(file(), std::ios::binary) << b; }
    // `flags` must hold at least nine values, since the loop reads indices 0 to 8. They go to
    // furagu[1] to furagu[9]; furagu[0] is left as it was.
    void set_state(uint8_t affection, uint8_t chapter, std::vector<int> flags = std::vector<int>(9, 0)) {
        main->koukando = affection;
        main->filen = chapter;
        for (size_t i = 0; i < 9; ++i) main->furagu[i + 1] = uint8_t(flags[i]);
    }
    // A snapshot of every slot's cursor, for comparing the reading positions before and after an
    // action.
    std::vector<int16_t> cursors() const {
        std::vector<int16_t> c;
        for (int s = 0; s < player::ScenarioStore::kSlots; ++s) c.push_back(main->Form1.cursor(s));
        return c;
    }
    // Null when no sound was played. The pointer goes into the recorded list, so use it before the
    // game plays another sound.
    const rt::HeadlessWave::Call* last_sound() {
        return backend.waves().calls.empty() ? nullptr : &backend.waves().calls.back();
    }
};

TEST(SaveFile, SavingWritesTheTwelveLineFormByteForByte) {
    struct Case {
        const char* name;
        uint8_t affection, chapter;
        std::vector<int> flags;
    };
    // The third row holds 2, 10 and 100 to show that flags are written as numbers and not reduced
    // to 0 or 1.
    const Case cases[] = {
        {"slot 1, affection 5, no flag", 5, 1, {0, 0, 0, 0, 0, 0, 0, 0, 0}},
        {"slot 8, top affection, some flags", 255, 8, {1, 0, 1, 0, 0, 0, 0, 0, 1}},
        {"zero affection, edited flag values", 0, 3, {2, 10, 100, 0, 0, 0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SaveGame g;
        g.set_state(c.affection, c.chapter, c.flags);
        // A 1 here would show up as a wrong or additional line if saving began at index 0.
        g.main->furagu[0] = 1;  // never saved
        const std::string caption = g.message();
        ASSERT_TRUE(g.run([&] { g.main->savedate(); })) << g.error->message();
        // Comparing the optional itself makes a missing file fail the test without dereferencing
        // an empty value.
        EXPECT_EQ(g.bytes(), saved(c.affection, c.chapter, c.flags));
        EXPECT_EQ(g.message(), caption);
        EXPECT_TRUE(g.backend.waves().calls.empty());
        // The temporary name must be gone after a successful save.
        EXPECT_FALSE(fs::exists(g.file().string() + ".tmp"));
    }
    // The sizes check the expected form itself, apart from the helper that builds it: 48 bytes of
    // notice, 3 each for the affection, the chapter and the nine flags, so 48 + 11 * 3 = 81.
    SaveGame g;
    g.set_state(5, 1);
    g.run([&] { g.main->savedate(); });
    EXPECT_EQ(kNoticeLine.size(), 48u);
    EXPECT_EQ(g.bytes()->size(), 81u);
}

TEST(SaveFile, TheSavePointSavesAndTheStoryGoesOn) {
    SaveGame g;
    g.click(g.main->Label1);  // affection 5, chapter 1, the banner
    EXPECT_EQ(g.message(), "＊＊＊＊＊セーブポイントです＊＊＊＊＊");
    g.click(g.main->Label1);  // the choice
    // The two keys answer the open choice; the file that follows proves that the saving option was
    // the one taken.
    g.key(38);
    g.key(32);
    ASSERT_FALSE(g.failed());
    // No state was set by hand: the 5 and the 1 come from the lines of chapter 0.
    EXPECT_EQ(g.bytes(), saved(5, 1));
    // Saving continues: the chain ran on to the background change.
    EXPECT_EQ(g.main->backn, 9);
    EXPECT_TRUE(g.main->Timer1.enabled());
}

TEST(SaveFile, SavingTwiceReplacesTheFile) {
    SaveGame g;
    g.put(kErased + "older content that must go\r\n");
    g.set_state(40, 3, {1, 0, 0, 0, 0, 0, 0, 0, 0});
    g.run([&] { g.main->savedate(); });
    // The second save is one byte shorter than the first, 81 against 82, because 40 has two digits
    // and 7 has one. Overwriting without truncating would leave a stray byte at the end.
    g.set_state(7, 6);
    g.run([&] { g.main->savedate(); });
    const std::string b = *g.bytes();
    EXPECT_EQ(b, saved(7, 6));
    size_t lines = 0;
    // Stepping by 2 passes the pair just found. The count is the notice and eleven numbers.
    for (size_t i = 0; (i = b.find("\r\n", i)) != std::string::npos; i += 2) ++lines;
    EXPECT_EQ(lines, 12u);
}

TEST(SaveFile, ErasingWritesTheMarkAndLeavesTheStoryAlone) {
    SaveGame g;
    g.put(saved(5, 1));
    g.click(g.main->Label1);  // into chapter 1
    // The running state differs from the saved 5 and 1, so the checks below can tell an untouched
    // game from one reloaded from the file.
    g.set_state(33, 1, {1, 1, 0, 0, 0, 0, 0, 0, 0});
    const auto cursors = g.cursors();
    g.click(*g.main->Command1[1]);
    ASSERT_FALSE(g.failed());
    EXPECT_EQ(g.bytes(), kErased);
    EXPECT_EQ(g.message(), "セーブデータを消去しました・・・・・");
    ASSERT_NE(g.last_sound(), nullptr);
    EXPECT_EQ(g.last_sound()->path, "kiv\\bang2.wav");
    EXPECT_EQ(g.last_sound()->flags, rt::SND_ASYNC);
    EXPECT_EQ(g.main->koukando, 33);
    EXPECT_EQ(g.main->filen, 1);
    EXPECT_EQ(g.main->furagu[2], 1);
    EXPECT_EQ(g.cursors(), cursors);
    EXPECT_TRUE(g.main->Command2.has_focus());
    // A later save overwrites the mark.
    g.run([&] { g.main->savedate(); });
    // The state in memory outlived the erase, so the next save writes it in full.
    EXPECT_EQ(g.bytes(), saved(33, 1, {1, 1, 0, 0, 0, 0, 0, 0, 0}));
}

TEST(SaveFile, ContinuingReadsTheFileOrStopsInOrder) {
    struct Case {
        const char* name;
        std::optional<std::string> file;  // none: no file
        int error;                        // 0: read to the end
        bool loads;                       // a saved game was taken
        uint8_t affection = 0, chapter = 0;
        uint8_t flag1 = 0;
    };
    // The nine flags, so that the rows can vary the first line, the affection and the chapter.
    const std::string nine_zeros = "0\r\n0\r\n0\r\n0\r\n0\r\n0\r\n0\r\n0\r\n0\r\n";
    // The first item decides. Blanks before the quotes are skipped, but a blank inside them or
    // another case makes it an ordinary first line, and eleven numbers must then follow. Running
    // out of items gives 62, a text in place of a number 13, and a value outside 0 to 255 gives 6.
    // The chapter can be a valid byte and still fail, with 340 or 380.
    const Case cases[] = {
        {"the erased form: no saved game", kErased, 0, false},
        {"blanks before the quoted mark are skipped", "  " + kErased, 0, false},
        {"the mark in another case is a saved game, short of items", "\"NODATE\"\r\n", 62, true},
        {"a blank before the mark inside the quotes", "\" nodate\"\r\n", 62, true},
        {"a blank after the mark inside the quotes", "\"nodate \"\r\n", 62, true},
        {"an empty file", "", 62, false},
        {"a genuine save", saved(12, 3, {1, 0, 0, 0, 0, 0, 0, 0, 0}), 0, true, 12, 3, 1},
        {"any first line with eleven numbers", "\"ほかのもじ\"\r\n20\r\n1\r\n" + nine_zeros, 0, true, 20, 1},
        {"an unquoted first line", "free text\r\n20\r\n1\r\n" + nine_zeros, 0, true, 20, 1},
        {"items on one line, separated by commas", "\"x\",44,3,1,0,0,0,0,0,0,0,0\r\n", 0, true, 44, 3, 1},
        {"blanks before numbers, bare line feeds", "\"x\"\n  9\n 1\n1\n0\n0\n0\n0\n0\n0\n0\n0\n", 0, true, 9, 1, 1},
        {"affection 255 loads", saved(255, 1), 0, true, 255, 1},
        {"affection 256 is an overflow", saved(256, 1), 6, true},
        {"a negative affection is an overflow", saved(-1, 1), 6, true},
        {"a text where a number belongs", kNoticeLine + "abc\r\n1\r\n" + nine_zeros, 13, true},
        {"a missing last flag", kNoticeLine + "5\r\n1\r\n0\r\n0\r\n0\r\n0\r\n0\r\n0\r\n0\r\n0\r\n", 62, true},
        {"chapter 16 has no slot", saved(5, 16), 340, true},
        {"chapter 13 is empty", saved(5, 13), 380, true},
        {"no file", std::nullopt, 53, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SaveGame g;
        if (c.file) g.put(*c.file);
        // The click gives the game a known position, so the rows without a saved game can show
        // that it is kept.
        g.click(g.main->Label1);  // affection 5, chapter 1, its banner shown
        g.main->furagu[0] = 1;
        const auto cursors = g.cursors();
        const std::string caption = g.message();

        // Called inside run(), which records a runtime error for error_number() to report; 0
        // stands for none.
        g.run([&] { g.main->Command1_Click(0); });
        EXPECT_EQ(g.error_number(), c.error);
        // For a failing row the error number is the whole check; the state it leaves is not
        // compared.
        if (c.error != 0) continue;
        EXPECT_TRUE(g.main->Command2.has_focus());
        // The file has no item for furagu[0], so the value set before continuing must survive both
        // outcomes.
        EXPECT_EQ(g.main->furagu[0], 1);
        ASSERT_NE(g.last_sound(), nullptr);
        EXPECT_EQ(g.last_sound()->flags, rt::SND_ASYNC);
        if (!c.loads) {
            EXPECT_EQ(g.last_sound()->path, "kiv\\buu.wav");
            EXPECT_EQ(g.message(), "セーブデータがありません・・・・");
            EXPECT_EQ(g.main->koukando, 5);
            EXPECT_EQ(g.main->filen, 1);
            EXPECT_EQ(g.cursors(), cursors);
            EXPECT_NE(caption, g.message());
            continue;
        }
        EXPECT_EQ(g.last_sound()->path, "kiv\\icon.wav");
        EXPECT_EQ(g.message(), "データロード中・・・・・・・");
        EXPECT_EQ(g.main->koukando, c.affection);
        EXPECT_EQ(g.main->filen, c.chapter);
        EXPECT_EQ(g.main->furagu[1], c.flag1);
        // A load leaves one open slot, at the resume line. For a save of chapter 3, slot 1 must be
        // back at -1 although the click had opened it.
        for (int s = 0; s < player::ScenarioStore::kSlots; ++s)
            EXPECT_EQ(g.main->Form1.cursor(s), s == c.chapter ? 10 : -1) << "slot " << s;
    }
}

TEST(SaveFile, ContinuingFromSlotThreeRunsItsResumeLine) {
    SaveGame g;
    g.put(saved(5, 3));
    g.click(*g.main->Command1[0]);
    ASSERT_FALSE(g.failed());
    EXPECT_EQ(g.message(), "データロード中・・・・・・・");
    EXPECT_EQ(g.main->filen, 3);
    EXPECT_EQ(g.main->Form1.cursor(3), 10);
    // 11 is the background of chapter 3's resume line; 9 would mean that chapter 1's had run.
    EXPECT_EQ(g.main->backn, 11);
    EXPECT_TRUE(g.main->Timer1.enabled());
    EXPECT_TRUE(g.main->Command2.has_focus());
}

TEST(SaveFile, ContinuingWhileAChoiceIsOpenLeavesTheBoxOpen) {
    SaveGame g;
    g.put(saved(5, 3));
    g.click(g.main->Label1);  // chapter 1's banner
    g.click(g.main->Label1);  // its choice: the message text is disabled now
    // Without an open choice the rest of the test would prove nothing, so it stops here.
    ASSERT_EQ(g.main->selectmode, 1);
    g.run([&] { g.main->Command1_Click(0); });
    ASSERT_FALSE(g.failed());
    EXPECT_EQ(g.main->selectmode, 1);
    EXPECT_TRUE(g.main->Picselect.visible());
    EXPECT_EQ(g.main->Form1.cursor(3), 10);
    EXPECT_EQ(g.main->backn, 11);
    // Taking option 1 now reads on from the cursor the continue has set.
    g.run([&] { g.main->lblselect1_Click(); });
    // This is index 13, three lines past the cursor of 10 that the continue left.
    EXPECT_EQ(g.message(), "つづきのさんぎょうめ");
}

TEST(SaveFile, AMissingAssetFolderStopsSavingAndErasing) {
    for (bool erase : {false, true}) {
        SCOPED_TRACE(erase ? "erase" : "save");
        SaveGame g;
        // Removed after the game is built, so that it is the write that meets the missing folder.
        fs::remove_all(g.scratch.path() / "kiv");
        g.run([&] {
            if (erase)
                g.main->Command1_Click(1);
            else
                g.main->savedate();
        });
        EXPECT_EQ(g.error_number(), 76);
        // The folder must not be created again on the way to the error.
        EXPECT_FALSE(fs::exists(g.scratch.path() / "kiv"));
    }
}

TEST(SaveFile, AFailedWriteKeepsThePreviousSave) {
    for (bool erase : {false, true}) {
        SCOPED_TRACE(erase ? "erase" : "save");
        SaveGame g;
        g.set_state(5, 1);
        g.run([&] { g.main->savedate(); });
        // Nothing can be written under the temporary name.
        fs::create_directory(g.file().string() + ".tmp");
        // Differs from the saved state in every item group, so even a partial write would show in
        // the bytes.
        g.set_state(90, 8, {1, 1, 1, 0, 0, 0, 0, 0, 0});
        g.run([&] {
            if (erase)
                g.main->erasedate();
            else
                g.main->savedate();
        });
        EXPECT_TRUE(g.failed());
        EXPECT_EQ(g.error_number(), 75);
        EXPECT_EQ(g.bytes(), saved(5, 1));
    }
}

// Whatever stands at the temporary name or at sd.txt itself, saving and
// erasing write nothing but a new file in kiv, and leave a regular sd.txt.
TEST(SaveFile, NothingOutsideTheAssetFolderIsEverWritten) {
    struct Case {
        const char* what;
        // A relative link is resolved from the folder that holds it, so "../victim.txt" means the
        // file in the scratch folder above kiv, while "sd.txt" means the save beside it.
        const char* tmp_link;  // sd.txt.tmp: a link to this, "" none
        const char* sd_link;   // sd.txt: a link to this, "" a plain save
        bool stale_tmp;        // a temporary file left by a crash
    };
    const Case cases[] = {
        {"the temporary name links to a file elsewhere", "../victim.txt", "", false},
        {"the temporary name links to a missing file elsewhere", "../new-victim.txt", "", false},
        {"the temporary name links to the save itself", "sd.txt", "", false},
        {"a temporary file left by a crash", "", "", true},
        {"sd.txt links to a file elsewhere", "", "../victim.txt", false},
        {"both link to a file elsewhere", "../victim.txt", "../victim.txt", false},
    };
    const std::string victim = "do not touch\r\n";
    for (bool erase : {false, true}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.what) + (erase ? ", erasing" : ", saving"));
            SaveGame g;
            const fs::path kiv = g.scratch.path() / "kiv";
            const fs::path tmp = kiv / "sd.txt.tmp";
            std::ofstream(g.scratch.path() / "victim.txt", std::ios::binary) << victim;
            // An empty string means no link, so this tests the first character.
            if (*c.sd_link)
                fs::create_symlink(c.sd_link, g.file());
            else
                g.put(saved(5, 1));
            if (*c.tmp_link) fs::create_symlink(c.tmp_link, tmp);
            if (c.stale_tmp) std::ofstream(tmp, std::ios::binary) << "half a save";
            g.set_state(9, 3);
            ASSERT_TRUE(g.run([&] {
                if (erase)
                    g.main->erasedate();
                else
                    g.main->savedate();
            })) << g.error->message();
            EXPECT_EQ(g.bytes(), erase ? kErased : saved(9, 3));
            // symlink_status does not follow links. A plain status would also call a link to the
            // victim a regular file, and the link must have been replaced.
            EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(g.file())));
            // Looking at the link itself also catches one whose target is missing, which a plain
            // exists() would report as absent.
            EXPECT_FALSE(fs::exists(fs::symlink_status(tmp)));
            std::ifstream in(g.scratch.path() / "victim.txt", std::ios::binary);
            EXPECT_EQ(std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>()), victim);
            // Opening the temporary name for writing through the dangling link would have created
            // this file.
            EXPECT_FALSE(fs::exists(g.scratch.path() / "new-victim.txt"));
        }
    }
}

// A read-only save file ends saving and erasing with a file error and stays
// as it was. Root may write through the permission bits, so the bits are
// what the test sets and what the game must respect.
TEST(SaveFile, AReadOnlySaveFileIsNotReplaced) {
    for (bool erase : {false, true}) {
        SCOPED_TRACE(erase ? "erase" : "save");
        SaveGame g;
        g.put(saved(5, 1));
        // On POSIX, renaming over a file depends on the permissions of its folder, not on its own.
        // The game therefore has to look at these bits itself before it replaces the file.
        fs::permissions(g.file(), fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
        g.set_state(90, 8);
        g.run([&] {
            if (erase)
                g.main->erasedate();
            else
                g.main->savedate();
        });
        EXPECT_EQ(g.error_number(), rt::ERR_FILE_ACCESS);
        EXPECT_EQ(g.bytes(), saved(5, 1));
        EXPECT_EQ(fs::status(g.file()).permissions() & fs::perms::all,
                  fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
        // The refusal must leave no temporary file behind.
        EXPECT_FALSE(fs::exists(g.file().string() + ".tmp"));
    }
}

// Number items of the save file say where they went wrong, and quote a
// huge item by its head only.
TEST(SaveFile, ABadNumberNamesTheFileAndTheItem) {
    struct Case {
        const char* what;
        std::string file;
        int number;
        const char* where;
    };
    const std::string nine_zeros = "0\r\n0\r\n0\r\n0\r\n0\r\n0\r\n0\r\n0\r\n0\r\n";
    const std::string huge(1 << 20, '7');
    // Items count from 1: the notice, the affection, the chapter, then flag n as item n + 3, so
    // flag 9 is item 12. In the last-flag row, substr(0, 78) cuts the final 3 of 81 bytes and a
    // letter takes their place. The megabyte rows show that the whole item is judged: digits alone
    // overflow, while a letter at the very end makes it no number.
    const Case cases[] = {
        {"a text for the affection", kNoticeLine + "abc\r\n1\r\n" + nine_zeros, 13, "kiv\\sd.txt, item 2 (affection)"},
        {"an overflowing chapter", kNoticeLine + "5\r\n300\r\n" + nine_zeros, 6, "kiv\\sd.txt, item 3 (chapter)"},
        {"bytes that do not decode", kNoticeLine + "5\r\n\x81\r\n" + nine_zeros, 13, "kiv\\sd.txt, item 3 (chapter)"},
        {"the last flag", saved(5, 1, {0, 0, 0, 0, 0, 0, 0, 0, 2}).substr(0, 78) + "x\r\n", 13,
         "kiv\\sd.txt, item 12 (flag 9)"},
        {"a megabyte of digits", kNoticeLine + huge + "\r\n1\r\n" + nine_zeros, 6, "kiv\\sd.txt, item 2 (affection)"},
        {"a megabyte of digits and a letter", kNoticeLine + "5\r\n" + huge + "x\r\n" + nine_zeros, 13,
         "kiv\\sd.txt, item 3 (chapter)"},
        {"a flag missing", kNoticeLine + "5\r\n1\r\n0\r\n", 62, "kiv\\sd.txt, item 5 (flag 2)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SaveGame g;
        g.put(c.file);
        g.run([&] { g.main->Command1_Click(0); });
        ASSERT_TRUE(g.error);
        EXPECT_EQ(g.error->number, c.number);
        // rfind from position 0 tests for a prefix, as more detail may follow the item's name.
        EXPECT_EQ(g.error->where.rfind(c.where, 0), 0u) << g.error->where;
        EXPECT_LT(g.error->message().size(), 300u) << g.error->message().substr(0, 300);
    }
}

// What is no regular file of a sane size in sd.txt's place is never read:
// the continue stops at once, and nothing blocks on a FIFO or a device.
TEST(SaveFile, ContinuingReadsOnlyARegularFileOfASaneSize) {
    struct Case {
        const char* what;
        // Puts the object under test at the path of sd.txt, where nothing has been saved yet.
        std::function<void(const fs::path&)> put;
        int number;
    };
    // Opening a FIFO for reading normally waits for a writer, and /dev/zero has no end, so either
    // would hang the test if the game simply read the path.
    const std::vector<Case> cases = {
        {"a FIFO", [](const fs::path& p) { ASSERT_EQ(mkfifo(p.c_str(), 0644), 0); }, rt::ERR_FILE_NOT_FOUND},
        {"a link to /dev/zero", [](const fs::path& p) { fs::create_symlink("/dev/zero", p); }, rt::ERR_FILE_NOT_FOUND},
        {"a folder", [](const fs::path& p) { fs::create_directory(p); }, rt::ERR_FILE_NOT_FOUND},
        {"a link to a save outside kiv",
         [](const fs::path& p) {
             // Two parents up from sd.txt is the scratch folder. The content would be read without
             // an error, so the error shows that the link was refused.
             std::ofstream(p.parent_path().parent_path() / "elsewhere.txt", std::ios::binary) << kErased;
             fs::create_symlink("../elsewhere.txt", p);
         },
         rt::ERR_FILE_NOT_FOUND},
        {"a file of 64 MB",
         [](const fs::path& p) {
             std::ofstream(p, std::ios::binary) << kErased;
             // Extends the file to 67108864 bytes. It still begins with the valid mark, so the
             // error must come from the size.
             fs::resize_file(p, uintmax_t(64) << 20);
         },
         rt::ERR_FILE_ACCESS},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SaveGame g;
        c.put(g.file());
        g.run([&] { g.main->Command1_Click(0); });
        EXPECT_EQ(g.error_number(), c.number);
        ASSERT_TRUE(g.error);
        EXPECT_NE(g.error->where.find("kiv\\sd.txt"), std::string::npos) << g.error->where;
    }
    // A link to a save inside kiv is read as that save.
    SaveGame g;
    std::ofstream(g.scratch.path() / "kiv" / "save1.txt", std::ios::binary) << saved(5, 3);
    fs::create_symlink("save1.txt", g.file());
    g.run([&] { g.main->Command1_Click(0); });
    ASSERT_FALSE(g.failed()) << g.error->message();
    // The story does not start in chapter 3, so this value came through the link.
    EXPECT_EQ(g.main->filen, 3);
}

TEST(SaveFile, TheSaveFileIsFoundWhateverTheCaseOfItsName) {
    SaveGame g;
    fs::path upper = g.scratch.path() / "kiv" / "SD.TXT";
    std::ofstream(upper, std::ios::binary) << saved(5, 3);
    g.run([&] { g.main->Command1_Click(0); });
    ASSERT_FALSE(g.failed());
    EXPECT_EQ(g.main->filen, 3);
    g.set_state(6, 1);
    g.run([&] { g.main->savedate(); });
    // Read by the upper-case name, because bytes() looks only at the lower-case one.
    std::ifstream in(upper, std::ios::binary);
    EXPECT_EQ(std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>()), saved(6, 1));
    // Saving must reuse the name found on disk and not add a second file beside it. This check
    // needs a file system that tells the two names apart.
    EXPECT_FALSE(fs::exists(g.file()));
}

}  // namespace
