// Table pictures decoded ahead of the load step: the load step takes them in
// its own order and still stops at the load of a file that fails then.
#include <sys/inotify.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "rt/assets.h"
#include "stage_support.h"

namespace {

namespace fs = std::filesystem;
using testing_support::back_color;
using testing_support::Game;

// Names of the files opened in a folder, in order.
std::vector<std::string> opened_after(const fs::path& dir, const std::function<void()>& f) {
    const int fd = inotify_init1(IN_NONBLOCK);
    if (fd < 0 || inotify_add_watch(fd, dir.c_str(), IN_OPEN) < 0) return {"(no inotify)"};
    f();
    std::vector<std::string> out;
    alignas(inotify_event) char buf[1 << 16];
    for (ssize_t n; (n = read(fd, buf, sizeof buf)) > 0;)
        for (char* p = buf; p < buf + n;) {
            auto* e = reinterpret_cast<inotify_event*>(p);
            if (e->len > 0 && !(e->mask & IN_ISDIR)) out.emplace_back(e->name);
            p += sizeof(inotify_event) + e->len;
        }
    close(fd);
    return out;
}

// The test's files are new: a file changed within the file system clock's
// last ticks is never taken as decoded, as it could change again unseen.
void settle() { std::this_thread::sleep_for(std::chrono::milliseconds(100)); }

// The load step stops at the load of kiv\back5.bmp with error `number`,
// the loads before it done and none after it.
void expect_load_stops_at_back5(Game& g, int number) {
    EXPECT_FALSE(g.run([&] { g.main->load(); }));
    ASSERT_TRUE(g.error.has_value());
    EXPECT_EQ(g.error->number, number);
    EXPECT_TRUE(stage_test::names(g.error, "kiv\\back5.bmp"));
    EXPECT_NE(g.main->backpic[4], nullptr);
    EXPECT_EQ(g.main->backpic[6], nullptr);
}

std::vector<std::string> load_order() {
    std::vector<std::string> v;
    for (const auto& l : player::Frmmain::table_loads()) v.push_back(l.path.substr(4));
    return v;
}

TEST(TablesDecodedAhead, LoadStepTakesThemOpeningEachFileInItsTurn) {
    Game g({{"line"}}, 1, {800, 600, 15, 15}, /*load=*/false);
    settle();
    rt::DecodedAhead ahead = player::Frmmain::decode_tables_ahead();
    const rt::Picture back0 = ahead.find(*rt::resolve_asset("kiv\\back0.bmp"));
    ASSERT_NE(back0, nullptr);
    g.main->pictures_ahead = std::move(ahead);
    std::vector<std::string> opened =
        opened_after(g.scratch.path() / "kiv", [&] { ASSERT_TRUE(g.run([&] { g.main->load(); })); });
    EXPECT_EQ(opened, load_order());
    EXPECT_EQ(opened.size(), 70u);
    EXPECT_EQ(g.main->backpic[0], back0);  // the one decoded ahead
    EXPECT_EQ(g.main->backpic[28]->at(0, 0), back_color(28));
    EXPECT_EQ(g.main->charmask[3], g.main->charmask[7]);
    EXPECT_TRUE(g.main->pictures_ahead.empty());
}

TEST(TablesDecodedAhead, FileChangedSinceIsReadAgain) {
    Game g({{"line"}}, 1, {800, 600, 15, 15}, false);
    settle();
    g.main->pictures_ahead = player::Frmmain::decode_tables_ahead();
    const fs::path kiv = g.scratch.path() / "kiv";
    fs::copy_file(kiv / "back4.bmp", kiv / "back5.bmp", fs::copy_options::overwrite_existing);
    ASSERT_TRUE(g.run([&] { g.main->load(); })) << g.error->message();
    EXPECT_EQ(g.main->backpic[5]->at(0, 0), back_color(4));
    EXPECT_EQ(g.main->backpic[6]->at(0, 0), back_color(6));
}

TEST(TablesDecodedAhead, FileGoneSinceStopsTheLoadAtItsTurn) {
    Game g({{"line"}}, 1, {800, 600, 15, 15}, false);
    settle();
    g.main->pictures_ahead = player::Frmmain::decode_tables_ahead();
    fs::remove(g.scratch.path() / "kiv" / "back5.bmp");
    expect_load_stops_at_back5(g, rt::ERR_FILE_NOT_FOUND);
}

TEST(TablesDecodedAhead, FileThatFailsAheadFailsOnlyAtItsLoad) {
    Game g({{"line"}}, 1, {800, 600, 15, 15}, false);
    std::ofstream(g.scratch.path() / "kiv" / "back5.bmp", std::ios::binary | std::ios::trunc) << "BM not really a picture";
    settle();
    rt::DecodedAhead ahead = player::Frmmain::decode_tables_ahead();
    EXPECT_EQ(ahead.find(*rt::resolve_asset("kiv\\back5.bmp")), nullptr);
    EXPECT_NE(ahead.find(*rt::resolve_asset("kiv\\back4.bmp")), nullptr);
    g.main->pictures_ahead = std::move(ahead);
    expect_load_stops_at_back5(g, rt::ERR_INVALID_PICTURE);
}

}  // namespace
