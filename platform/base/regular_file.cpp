/*
 * Opens a path and returns a descriptor, a stdio stream or the whole contents, but only when the
 * opened object is a regular file. OpenRegularFile opens and checks; the other two build on it,
 * and each keeps errno from the failing step across the close that follows.
 */
#include "platform/base/regular_file.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace plat {

int OpenRegularFile(const std::string& path, int oflags, mode_t mode)
{
    // O_NONBLOCK keeps the open from waiting on a FIFO that has no writer, and O_CLOEXEC keeps the
    // descriptor out of programs this process starts.
    const int fd = ::open(path.c_str(), oflags | O_NONBLOCK | O_CLOEXEC, mode);
    if (fd < 0) return -1;
    struct stat st{};
    int err = 0;
    // fstat checks the object that was actually opened, not whatever the path names at some later
    // look.
    if (::fstat(fd, &st) != 0) err = errno;
    else if (S_ISDIR(st.st_mode)) err = EISDIR;
    else if (!S_ISREG(st.st_mode)) err = EACCES;
    else if ((oflags & O_NONBLOCK) == 0) {
        // The caller did not ask for non-blocking reads, so the flag added for the open is cleared
        // here.
        const int flags = ::fcntl(fd, F_GETFL);
        if (flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) err = errno;
    }
    if (err) {
        ::close(fd);
        // errno is restored after close, which may change it.
        errno = err;
        return -1;
    }
    return fd;
}

std::FILE* OpenRegularFileForReading(const std::string& path)
{
    const int fd = OpenRegularFile(path, O_RDONLY);
    if (fd < 0) return nullptr;
    // On success the stream owns the descriptor; on failure the descriptor is closed here.
    std::FILE* file = ::fdopen(fd, "rb");
    if (!file) {
        const int err = errno;
        ::close(fd);
        errno = err;
    }
    return file;
}

bool ReadRegularFile(const std::string& path, std::string& text)
{
    const int fd = OpenRegularFile(path, O_RDONLY);
    if (fd < 0) return false;
    // text is cleared only after the open succeeds, so a refused path leaves it untouched, while a
    // failed read leaves what was read so far.
    text.clear();
    char buffer[8192];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        // A read interrupted by a signal is retried.
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            const int err = errno;
            ::close(fd);
            errno = err;
            return false;
        }
        if (n == 0) break;
        text.append(buffer, static_cast<size_t>(n));
    }
    ::close(fd);
    return true;
}

} // namespace plat
