/*
 * Reads a whole regular file into memory under a size cap. read_regular_file opens the path,
 * checks the open descriptor and reads from it, reporting failure as an empty optional plus a
 * ReadFailure; read_file_or_raise wraps it and turns that reason into a thrown runtime error.
 */
#include "rt/files.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "rt/error.h"

namespace rt {

namespace {

ReadFailure failure_of(int err) {
    switch (err) {
        case ENOENT:
        case ENOTDIR:
            return ReadFailure::NotFound;
        case EACCES:
        case EPERM:
            return ReadFailure::Denied;
        case ELOOP:  // a link where none is followed
        case EISDIR:
            return ReadFailure::NotRegular;
        default:
            return ReadFailure::IoError;
    }
}

// Closes on every way out of the read, after the reason has been taken from errno, so close cannot
// disturb it.
struct Fd {
    int fd;
    ~Fd() {
        if (fd >= 0) ::close(fd);
    }
};

}  // namespace

std::optional<std::string> read_regular_file(const std::filesystem::path& p, size_t max_bytes, ReadFailure* why,
                                             Links links) {
    ReadFailure dummy;
    ReadFailure& out = why ? *why : dummy;
    out = ReadFailure::None;
    // Without O_NONBLOCK, opening a FIFO that has no writer would hang before the S_ISREG check
    // could turn it down.
    const int flags = O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY | (links == Links::Refuse ? O_NOFOLLOW : 0);
    Fd f{::open(p.c_str(), flags)};
    if (f.fd < 0) {
        out = failure_of(errno);
        return std::nullopt;
    }
    struct stat st {};
    if (::fstat(f.fd, &st) != 0) {
        out = ReadFailure::IoError;
        return std::nullopt;
    }
    if (!S_ISREG(st.st_mode)) {
        out = ReadFailure::NotRegular;
        return std::nullopt;
    }
    if (st.st_size < 0 || uintmax_t(st.st_size) > max_bytes) {
        out = ReadFailure::TooLarge;
        return std::nullopt;
    }
    std::string bytes;
    bytes.resize(size_t(st.st_size));
    size_t got = 0;
    while (got < bytes.size()) {
        const ssize_t n = ::read(f.fd, bytes.data() + got, bytes.size() - got);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            out = failure_of(errno);
            return std::nullopt;
        }
        if (n == 0) break;  // the file shrank while we read it
        got += size_t(n);
    }
    bytes.resize(got);
    // A file that grew after fstat: read no more than the cap allows.
    char extra;
    // Probes one byte past the size fstat gave: 10 bytes then and 12 now end in TooLarge, even
    // under a larger cap. A file that shrank skips this and is returned short.
    if (got == size_t(st.st_size) && ::read(f.fd, &extra, 1) > 0) {
        out = ReadFailure::TooLarge;
        return std::nullopt;
    }
    return bytes;
}

std::string read_file_or_raise(const std::filesystem::path& p, size_t max_bytes, const std::string& where,
                               int unreadable, Links links) {
    ReadFailure why = ReadFailure::None;
    auto bytes = read_regular_file(p, max_bytes, &why, links);
    if (bytes) return std::move(*bytes);
    // raise throws, so no case falls into the next. TooLarge, NotRegular and IoError all end in
    // the caller's own number.
    switch (why) {
        case ReadFailure::NotFound: raise(ERR_FILE_NOT_FOUND, where);
        case ReadFailure::Denied: raise(ERR_PERMISSION_DENIED, where);
        default: raise(unreadable, where);
    }
}

}  // namespace rt
