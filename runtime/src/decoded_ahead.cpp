#include "rt/decoded_ahead.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <memory>
#include <optional>

#include "rt/error.h"

namespace rt {

namespace {

// A time as the kernel stamps files with it.
using Stamp = decltype(stat::st_mtim);

long long ns(const Stamp& t) { return (long long)t.tv_sec * 1'000'000'000 + t.tv_nsec; }

// The identity of the regular file `file` as opened now (a link is not
// followed, as the picture loads do not follow one).
std::optional<DecodedAhead::FileId> file_id(const std::filesystem::path& file) {
    const int fd = ::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY | O_NOFOLLOW);
    if (fd < 0) return std::nullopt;
    struct stat st {};
    const bool ok = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
    ::close(fd);
    if (!ok) return std::nullopt;
    return DecodedAhead::FileId{(unsigned long long)st.st_dev, (unsigned long long)st.st_ino, (long long)st.st_size,
                                ns(st.st_mtim), ns(st.st_ctim)};
}

// Before which a file's change time shows every later change: the kernel
// stamps files from a clock that moves in ticks, so a file changed within
// the tick of its reading could change again unseen.
long long settled_before() {
    Stamp now{}, tick{};
    clock_gettime(CLOCK_REALTIME_COARSE, &now);
    clock_getres(CLOCK_REALTIME_COARSE, &tick);
    return ns(now) - 2 * ns(tick);
}

}  // namespace

void DecodedAhead::decode(const std::filesystem::path& file, bool packed) {
    for (const auto& e : entries_)
        if (e.file == file.native() && e.packed == packed) return;
    const auto before = file_id(file);
    if (!before || before->ctime_ns >= settled_before()) return;
    Picture pic;
    try {
        pic = std::make_shared<const Image>(packed ? load_bmp_packed(file.string(), file.string())
                                                   : load_bmp(file.string(), file.string()));
    } catch (const RuntimeError&) {
        return;
    }
    // Changed while it was read: the load reads it again.
    if (file_id(file) != before) return;
    entries_.push_back({file.native(), *before, packed, std::move(pic)});
}

Picture DecodedAhead::find(const std::filesystem::path& file, bool packed) const {
    for (const auto& e : entries_)
        if (e.file == file.native() && e.packed == packed) return file_id(file) == e.id ? e.pic : nullptr;
    return nullptr;
}

}  // namespace rt
