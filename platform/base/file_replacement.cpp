#include "platform/base/file_replacement.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <dirent.h>
#include <fcntl.h>
#include <string_view>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/base/system.h"

namespace plat {

namespace {

// The new file's name once it has one: "TARGET.~PID-N", the writing process and its count.
const char kTempMark[] = ".~";
// Links followed to the file a write replaces, as many as the kernel follows in a path.
const int kMaxLinkHops = 40;
// Names tried before giving up when each is taken.
const int kNameAttempts = 100;

std::string NewTempName(const std::string& target)
{
    static std::atomic<unsigned> counter{0};
    return target + kTempMark + std::to_string(::getpid()) + "-" + std::to_string(++counter);
}

// Whether a name in the target's folder is one of this target's new files "BASE.~PID-N".
bool IsTempNameOf(std::string_view name, std::string_view base)
{
    const std::string_view mark(kTempMark);
    if (name.size() <= base.size() + mark.size() || name.substr(0, base.size()) != base ||
        name.substr(base.size(), mark.size()) != mark)
        return false;
    const std::string_view rest = name.substr(base.size() + mark.size());
    const auto dash = rest.find('-');
    if (dash == std::string_view::npos) return false;
    const std::string_view count = rest.substr(dash + 1);
    return !count.empty() && std::all_of(count.begin(), count.end(), [](char c) { return c >= '0' && c <= '9'; }) &&
           PidFromDigits(rest.substr(0, dash)) > 0;
}

std::string FolderOf(const std::string& path)
{
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? std::string(".") : slash == 0 ? std::string("/") : path.substr(0, slash);
}

// Removes the new files of this target that writers left when they were killed. A writer
// holds a lock on its new file until the commit, so one whose lock can be taken has no
// writer left, in whatever process namespace it ran. Only regular files of ours.
void RemoveStaleTemps(const std::string& target)
{
    const auto slash = target.rfind('/');
    const std::string base = slash == std::string::npos ? target : target.substr(slash + 1);
    DIR* dir = ::opendir(FolderOf(target).c_str());
    if (!dir) return;
    const int dirFd = ::dirfd(dir);
    while (const dirent* entry = ::readdir(dir)) {
        if (!IsTempNameOf(entry->d_name, base)) continue;
        // Any access will do for the lock; a new file takes its target's mode, which may
        // not let its owner read.
        int fd = ::openat(dirFd, entry->d_name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0 && errno == EACCES) fd = ::openat(dirFd, entry->d_name, O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0) continue;
        struct stat st{};
        if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == ::geteuid() &&
            ::flock(fd, LOCK_EX | LOCK_NB) == 0)
            ::unlinkat(dirFd, entry->d_name, 0);
        ::close(fd);
    }
    ::closedir(dir);
}

// Where the links of `path` lead; empty when they loop or cannot be read.
std::string FollowLinks(std::string path)
{
    for (int hops = 0; hops < kMaxLinkHops; ++hops) {
        struct stat st{};
        if (::lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return path;
        std::string link(static_cast<std::size_t>(st.st_size > 0 ? st.st_size : PATH_MAX) + 1, '\0');
        const ssize_t n = ::readlink(path.c_str(), link.data(), link.size());
        if (n <= 0 || static_cast<std::size_t>(n) >= link.size()) return std::string();
        link.resize(static_cast<std::size_t>(n));
        // A relative link is read from the folder that holds it.
        const auto slash = path.rfind('/');
        path = link.front() == '/' || slash == std::string::npos ? link : path.substr(0, slash + 1) + link;
    }
    errno = ELOOP;
    return std::string();
}

// The rule on what stands at the resolved target now: nothing, or a regular file.
bool KindMayBeReplaced(const struct stat& st)
{
    if (S_ISREG(st.st_mode)) return true;
    errno = S_ISDIR(st.st_mode) ? EISDIR : EACCES;
    return false;
}

std::atomic<bool> g_unnamedAllowed{true};

// Whether /proc gives this process its descriptors by path, which naming an unnamed file
// without privileges needs.
bool CanNameUnnamedFiles()
{
    static const bool can = ::access("/proc/self/fd", X_OK) == 0;
    return can && g_unnamedAllowed.load(std::memory_order_relaxed);
}

bool WriteAll(int fd, const char* p, std::size_t n)
{
    while (n > 0) {
        const ssize_t w = ::write(fd, p, n);
        if (w < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        p += w;
        n -= static_cast<std::size_t>(w);
    }
    return true;
}

} // namespace

std::string ResolveReplaceTarget(const std::string& path)
{
    std::string target = FollowLinks(path);
    if (target.empty()) return target;
    if (target.back() == '/') {
        errno = EISDIR;
        return std::string();
    }
    struct stat st{};
    if (::stat(target.c_str(), &st) != 0) return target; // a new file
    // A file that could not be written in place is not replaced either: one we have no
    // write permission for, or one with no write bit for anyone (which root's permission
    // ignores).
    if (!KindMayBeReplaced(st)) return std::string();
    if ((st.st_mode & 0222) == 0 || ::faccessat(AT_FDCWD, target.c_str(), W_OK, AT_EACCESS) != 0) {
        errno = EACCES;
        return std::string();
    }
    return target;
}

bool CanReplaceFile(const std::string& path)
{
    const std::string target = ResolveReplaceTarget(path);
    return !target.empty() && FolderIsWritable(FolderOf(target));
}

bool FileReplacement::Open(const std::string& target)
{
    Discard();
    m_target = ResolveReplaceTarget(target);
    if (m_target.empty()) return false;
    struct stat st{};
    const int mode = ::stat(m_target.c_str(), &st) == 0 ? static_cast<int>(st.st_mode & 07777) : 0644;
    RemoveStaleTemps(m_target);
    return OpenUnnamed(FolderOf(m_target), mode) || OpenNamed(mode);
}

bool FileReplacement::OpenUnnamed(const std::string& folder, int mode)
{
    if (!CanNameUnnamedFiles()) return false;
    const int fd = ::open(folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
    if (fd < 0) return false; // the file system has no unnamed files, or the folder is missing
    // The lock marks the file as being written once it has a name, until the rename.
    if (::fchmod(fd, static_cast<mode_t>(mode)) != 0 || ::flock(fd, LOCK_EX) != 0) {
        ::close(fd);
        return false;
    }
    m_fd = fd;
    return true;
}

bool FileReplacement::OpenNamed(int mode)
{
    for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
        std::string name = NewTempName(m_target);
        const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
        if (fd < 0) {
            if (errno == EEXIST) continue;
            return false;
        }
        // Between the open and the lock another writer may have taken this file for one a
        // killed writer left and removed it: the name must still be this file.
        struct stat mine{}, named{};
        if (::flock(fd, LOCK_EX) != 0 || ::fstat(fd, &mine) != 0 || ::lstat(name.c_str(), &named) != 0 ||
            mine.st_ino != named.st_ino || mine.st_dev != named.st_dev) {
            ::close(fd);
            continue;
        }
        if (::fchmod(fd, static_cast<mode_t>(mode)) != 0) {
            ::unlink(name.c_str());
            ::close(fd);
            return false;
        }
        m_fd = fd;
        m_temp = std::move(name);
        return true;
    }
    return false;
}

bool FileReplacement::NameUnnamed()
{
    const std::string self = "/proc/self/fd/" + std::to_string(m_fd);
    for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
        std::string name = NewTempName(m_target);
        if (::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) == 0) {
            m_temp = std::move(name);
            return true;
        }
        if (errno != EEXIST) return false;
    }
    return false;
}

bool FileReplacement::Commit(FileDurability durability)
{
    if (m_fd < 0) return false;
    bool ok = durability == FileDurability::kScratch || ::fsync(m_fd) == 0;
    ok = ok && (!m_temp.empty() || NameUnnamed());
    // What stands at the target may have changed since the open.
    struct stat st{};
    ok = ok && (::lstat(m_target.c_str(), &st) != 0 || S_ISLNK(st.st_mode) || KindMayBeReplaced(st));
    ok = ok && ::rename(m_temp.c_str(), m_target.c_str()) == 0;
    if (ok) m_temp.clear();
    // Closed after the rename, so that the lock covers the file while it has its own name.
    const int err = errno;
    Discard();
    errno = err;
    return ok;
}

void FileReplacement::Discard()
{
    if (!m_temp.empty()) {
        ::unlink(m_temp.c_str());
        m_temp.clear();
    }
    if (m_fd >= 0) {
        ::close(m_fd);
        m_fd = -1;
    }
}

void SetUnnamedNewFiles(bool allowed)
{
    g_unnamedAllowed = allowed;
}

bool ReplaceFileWithBytes(const std::string& path, const void* data, std::size_t size, FileDurability durability)
{
    FileReplacement file;
    return file.Open(path) && WriteAll(file.Fd(), static_cast<const char*>(data), size) && file.Commit(durability);
}

} // namespace plat
