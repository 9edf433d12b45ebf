// Asset paths as the story writes them: found without regard to case or
// trailing blanks, never outside the folder, and for writing a new file
// only in a folder that exists.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include "rt/assets.h"
#include "rt/error.h"

namespace {

namespace fs = std::filesystem;

// base/
//   outside.txt
//   scenario/  00.txt
//   kiv/  Back0.bmp  y.wav  A.txt  a.txt  folderlike (a file)
//         sub/  Deep.TXT
//         Dir.bmp/  (a folder named like a file)
//         fifo.wav  (a FIFO)
//         in.wav -> y.wav   twice.wav -> in.wav   deep.wav -> sub/Deep.TXT
//         out.txt -> ../outside.txt   abs.txt -> <base>/outside.txt
//         up -> ..  (a link to a folder)   gone.wav -> missing.wav
struct Assets : ::testing::Test {
    fs::path base;
    void SetUp() override {
        std::string tmpl = (fs::temp_directory_path() / "assets-XXXXXX").string();
        ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
        base = tmpl;
        fs::create_directories(base / "kiv" / "sub");
        fs::create_directories(base / "kiv" / "Dir.bmp");
        fs::create_directories(base / "scenario");
        for (const char* f : {"outside.txt", "scenario/00.txt", "kiv/Back0.bmp", "kiv/y.wav", "kiv/A.txt", "kiv/a.txt",
                              "kiv/folderlike", "kiv/sub/Deep.TXT"})
            std::ofstream(base / f) << f;
        ASSERT_EQ(mkfifo((base / "kiv" / "fifo.wav").c_str(), 0644), 0);
        const fs::path kiv = base / "kiv";
        fs::create_symlink("y.wav", kiv / "in.wav");
        fs::create_symlink("in.wav", kiv / "twice.wav");
        fs::create_symlink("sub/Deep.TXT", kiv / "deep.wav");
        fs::create_symlink("../outside.txt", kiv / "out.txt");
        fs::create_symlink(base / "outside.txt", kiv / "abs.txt");
        fs::create_directory_symlink("..", kiv / "up");
        fs::create_symlink("missing.wav", kiv / "gone.wav");
    }
    void TearDown() override {
        std::error_code ec;
        fs::remove_all(base, ec);
    }
    std::string found(const std::string& path) {
        auto p = rt::resolve_asset(path, base);
        return p ? fs::relative(*p, base).generic_string() : "-";
    }
};

TEST_F(Assets, ResolvesNamesAsTheStoryWritesThem) {
    struct Case {
        const char* path;
        const char* file;  // relative to the base, "-" for none
    };
    const Case cases[] = {
        {"kiv\\Back0.bmp", "kiv/Back0.bmp"},
        {"kiv\\back0.bmp", "kiv/Back0.bmp"},
        {"KIV\\BACK0.BMP", "kiv/Back0.bmp"},
        {"kiv\\back0.bmp   ", "kiv/Back0.bmp"},
        {"kiv  \\y.wav", "kiv/y.wav"},
        {"kiv/y.wav", "kiv/y.wav"},
        // An exact name wins over one that differs only in case.
        {"kiv\\a.txt", "kiv/a.txt"},
        {"kiv\\A.txt", "kiv/A.txt"},
        // Leading blanks are part of the name.
        {" kiv\\y.wav", "-"},
        {"kiv\\ y.wav", "-"},
        // Nothing outside the folder, and no "." or ".." steps.
        {"kiv\\..\\outside.txt", "-"},
        {"..\\outside.txt", "-"},
        {"kiv\\.\\y.wav", "-"},
        {"kiv\\..", "-"},
        {"kiv\\.", "-"},
        // Only the asset folder, and no folder in it.
        {"scenario\\00.txt", "-"},
        {"kiv\\..\\scenario\\00.txt", "-"},
        {"outside.txt", "-"},
        {"kiv\\sub\\deep.txt", "-"},
        {"Kiv\\SUB \\DEEP.txt ", "-"},
        {"kiv\\up\\outside.txt", "-"},
        {"kiv\\up\\kiv\\y.wav", "-"},
        // A link stands for its file only when that lies directly in kiv.
        {"kiv\\in.wav", "kiv/y.wav"},
        {"KIV\\TWICE.WAV ", "kiv/y.wav"},
        {"kiv\\deep.wav", "-"},
        {"kiv\\out.txt", "-"},
        {"kiv\\abs.txt", "-"},
        {"kiv\\up", "-"},
        {"kiv\\gone.wav", "-"},
        // Folders, FIFOs and other files that are no regular file are not found.
        {"kiv\\fifo.wav", "-"},
        {"kiv", "-"},
        {"kiv\\Dir.bmp", "-"},
        {"kiv\\folderlike\\x.bmp", "-"},
        {"kiv\\missing.bmp", "-"},
        {"nofolder\\y.wav", "-"},
        {"", "-"},
        {"kiv\\", "-"},
        {"kiv\\\\y.wav", "-"},
    };
    for (const Case& c : cases) EXPECT_EQ(found(c.path), c.file) << "\"" << c.path << "\"";
}

TEST_F(Assets, LookupTellsTheFolderAndTheCleanLeaf) {
    rt::AssetLookup l = rt::lookup_asset("KIV\\new file.txt  ", base);
    EXPECT_FALSE(l.file);
    ASSERT_TRUE(l.dir);
    EXPECT_EQ(*l.dir, base / "kiv");
    EXPECT_EQ(l.leaf, "new file.txt");
    rt::AssetLookup none = rt::lookup_asset("nofolder\\x.txt", base);
    EXPECT_FALSE(none.file);
    EXPECT_FALSE(none.dir);
}

TEST_F(Assets, WritingFindsTheFileOrMakesOneInAFolderThatExists) {
    struct Case {
        const char* path;
        const char* target;  // relative to the base
    };
    const Case cases[] = {
        {"kiv\\Y.WAV", "kiv/y.wav"},          // the existing file, whatever the case
        {"KIV\\sd.txt", "kiv/sd.txt"},        // a new file in the folder as it is spelt on disk
        {"kiv\\sd.txt   ", "kiv/sd.txt"},     // without the trailing blanks
        {"kiv\\in.wav", "kiv/y.wav"},       // a link's file in kiv
        // A link out of kiv is replaced itself, never written through.
        {"kiv\\out.txt", "kiv/out.txt"},
        {"kiv\\ABS.TXT", "kiv/ABS.TXT"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(rt::asset_path_for_write(c.path, base).lexically_relative(base).generic_string(), c.target) << c.path;
    }
}

TEST_F(Assets, WritingWhereNoFolderIsRaisesPathNotFound) {
    const char* paths[] = {"nofolder\\sd.txt", "kiv\\folderlike\\sd.txt", "kiv\\..\\sd.txt", "kiv\\.\\sd.txt",
                           "kiv\\.",           "kiv\\..",               "kiv\\",          "",
                           "scenario\\sd.txt", "kiv\\sub\\sd.txt",     "kiv\\up\\sd.txt", "sd.txt"};
    for (const char* p : paths) {
        try {
            rt::asset_path_for_write(p, base);
            ADD_FAILURE() << "no error for \"" << p << "\"";
        } catch (const rt::RuntimeError& e) {
            EXPECT_EQ(e.number, rt::ERR_PATH_NOT_FOUND) << p;
        }
    }
}

}  // namespace
