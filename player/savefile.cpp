// The save file "kiv\sd.txt": saving at a save point, erasing, and
// continuing from it.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <optional>
#include <string>

#include "player/frmmain.h"
#include "player/numbers.h"
#include "rt/assets.h"
#include "rt/error.h"
#include "rt/files.h"
#include "rt/text.h"

namespace player {

namespace {

namespace fs = std::filesystem;

const char* const kSavePath = "kiv\\sd.txt";
const char* const kNotice = "セーブ用のファイルです書き換えないでください";
const char* const kEmptyMark = "nodate";
// The file the game writes has 81 bytes; room for hand edits, no more.
constexpr size_t kMaxSaveBytes = size_t(4) << 20;

bool write_all(int fd, const std::string& bytes) {
    size_t done = 0;
    while (done < bytes.size()) {
        ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        done += size_t(n);
    }
    return true;
}

// A save file that exists but is marked read-only is not replaced. The
// write bits are what count, not access(): root may write anything, yet a
// file nobody may write is as read-only for the game as for everyone else.
bool read_only(const fs::path& target) {
    struct stat st {};
    if (::lstat(target.c_str(), &st) != 0) return false;  // not there yet
    if (!S_ISREG(st.st_mode)) return false;              // a link is replaced, never written through
    return (st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0 || ::access(target.c_str(), W_OK) != 0;
}

// Replaces the file as a whole: the new content goes to a file beside it,
// reaches the disk, and only then takes the old one's name, so a failure or
// a crash part way leaves the previous save as it was. The file beside it
// is made new: whatever a crash left under its name, or anyone put there
// (a link to a file elsewhere), goes first and is never written through.
void replace_file(const fs::path& target, const std::string& bytes) {
    if (read_only(target)) rt::raise(rt::ERR_FILE_ACCESS, kSavePath);
    fs::path tmp = target;
    tmp += ".tmp";
    ::unlink(tmp.c_str());
    int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd < 0) rt::raise(rt::ERR_FILE_ACCESS, kSavePath);
    bool ok = write_all(fd, bytes) && ::fsync(fd) == 0;
    ok = ::close(fd) == 0 && ok;
    if (ok) ok = ::rename(tmp.c_str(), target.c_str()) == 0;
    if (!ok) {
        ::unlink(tmp.c_str());
        rt::raise(rt::ERR_FILE_ACCESS, kSavePath);
    }
    // The rename itself reaches the disk with the folder.
    int dir = ::open(target.parent_path().empty() ? "." : target.parent_path().c_str(), O_RDONLY | O_DIRECTORY);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
}

// Items read as classic sequential input reads them: blanks and line ends
// before an item are skipped; a quoted item is taken without its quotes;
// an unquoted one runs to a comma or the line's end, trailing blanks off.
class ItemReader {
public:
    explicit ItemReader(std::string bytes) : b_(std::move(bytes)) {}

    // The next item's bytes; past the last item, input past end of file.
    std::string item() {
        ++count_;
        while (pos_ < b_.size() && (is_blank(b_[pos_]) || is_line_end(b_[pos_]))) ++pos_;
        if (pos_ >= b_.size()) rt::raise(rt::ERR_PAST_EOF, where());
        std::string out;
        if (b_[pos_] == '"') {
            ++pos_;
            while (pos_ < b_.size() && b_[pos_] != '"' && !is_line_end(b_[pos_])) out += b_[pos_++];
            // Whatever follows the closing quote up to the delimiter is dropped.
            while (pos_ < b_.size() && b_[pos_] != ',' && !is_line_end(b_[pos_])) ++pos_;
        } else {
            while (pos_ < b_.size() && b_[pos_] != ',' && !is_line_end(b_[pos_])) out += b_[pos_++];
            while (!out.empty() && is_blank(out.back())) out.pop_back();
        }
        skip_delimiter();
        return out;
    }

    // The next item as a byte: 0..255, else overflow; no number, type mismatch.
    uint8_t byte_item() {
        std::string bytes = item();
        auto text = rt::cp932_decode(bytes);
        if (!text) rt::raise(rt::ERR_TYPE_MISMATCH, where() + ": bytes that do not decode");
        const std::string w = where();
        return to_byte(text_to_number(*text, w), w);
    }

private:
    // The file and the item read last, as the writer puts them.
    std::string where() const {
        std::string w = std::string(kSavePath) + ", item " + std::to_string(count_);
        if (count_ == 1) return w + " (notice)";
        if (count_ == 2) return w + " (affection)";
        if (count_ == 3) return w + " (chapter)";
        if (count_ <= 12) return w + " (flag " + std::to_string(count_ - 3) + ")";
        return w;
    }

    static bool is_blank(char c) { return c == ' ' || c == '\t'; }
    static bool is_line_end(char c) { return c == '\r' || c == '\n'; }

    void skip_delimiter() {
        if (pos_ >= b_.size()) return;
        if (b_[pos_] == ',') {
            ++pos_;
        } else if (b_[pos_] == '\r') {
            ++pos_;
            if (pos_ < b_.size() && b_[pos_] == '\n') ++pos_;
        } else if (b_[pos_] == '\n') {
            ++pos_;
        }
    }

    std::string b_;
    size_t pos_ = 0;
    int count_ = 0;  // items begun
};

std::string read_save_file() {
    auto path = rt::resolve_asset(kSavePath);
    if (!path) rt::raise(rt::ERR_FILE_NOT_FOUND, kSavePath);
    return rt::read_file_or_raise(*path, kMaxSaveBytes, kSavePath, rt::ERR_FILE_ACCESS, rt::Links::Refuse);
}

}  // namespace

void Frmmain::savedate() {
    static const std::optional<std::string> notice = rt::cp932_encode(rt::from_utf8(kNotice));
    if (!notice) rt::raise(rt::ERR_INVALID_CALL, kSavePath);
    std::string out = "\"" + *notice + "\"\r\n";
    out += std::to_string(koukando) + "\r\n";
    out += std::to_string(filen) + "\r\n";
    for (int i = 1; i <= 9; ++i) out += std::to_string(furagu[size_t(i)]) + "\r\n";
    replace_file(rt::asset_path_for_write(kSavePath), out);
}

void Frmmain::erasedate() {
    replace_file(rt::asset_path_for_write(kSavePath), std::string("\"") + kEmptyMark + "\"\r\n");
    sndPlaySoundA(std::string("kiv\\bang2.wav"), rt::SND_ASYNC);
    Label1.set_caption("セーブデータを消去しました・・・・・");
}

void Frmmain::Command1_Click(int16_t Index) {
    if (Index != 0) {
        erasedate();
    } else {
        ItemReader in(read_save_file());
        if (in.item() == kEmptyMark) {
            sndPlaySoundA(std::string("kiv\\buu.wav"), rt::SND_ASYNC);
            Label1.set_caption("セーブデータがありません・・・・");
        } else {
            // Any other first item is a saved game's notice; it is not checked.
            sndPlaySoundA(std::string("kiv\\icon.wav"), rt::SND_ASYNC);
            Label1.set_caption("データロード中・・・・・・・");
            koukando = in.byte_item();
            filen = in.byte_item();
            for (int i = 1; i <= 9; ++i) furagu[size_t(i)] = in.byte_item();

            for (int slot = 0; slot < ScenarioStore::kSlots; ++slot) Form1.set_cursor(slot, -1);
            if (filen >= ScenarioStore::kSlots) rt::raise(rt::ERR_NO_ELEMENT, kSavePath);
            if (Form1.lines(filen).size() < size_t(resumeindex) + 1) rt::raise(rt::ERR_INVALID_PROPERTY, kSavePath);
            Form1.set_cursor(filen, resumeindex);
            // Whatever the step switch says: the resume line redraws the stage.
            Label1_Click();
        }
    }
    Command2.set_focus();
}

}  // namespace player
