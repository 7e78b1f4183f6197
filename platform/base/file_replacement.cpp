#include "platform/base/file_replacement.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <dirent.h>
#include <fcntl.h>
#include <string_view>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "platform/base/system.h"

namespace plat {

namespace {

// Links followed to the file a write replaces, as many as the kernel follows in a path.
const int kMaxLinkHops = 40;
// Names tried before giving up when each is taken.
const int kNameAttempts = 100;

bool AllDigits(std::string_view digits)
{
    return !digits.empty() && std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; });
}

std::string FolderOf(const std::string& path)
{
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? std::string(".") : slash == 0 ? std::string("/") : path.substr(0, slash);
}

std::string BaseOf(const std::string& path)
{
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Removes the new files of this target that writers left when they were killed.
void RemoveStaleTemps(const std::string& target)
{
    const std::string base = BaseOf(target);
    RemoveUnheldLeftovers(
        FolderOf(target), LeftoverKind::kFile, [&](std::string_view name) { return IsReplacementNameOf(name, base); },
        [](int dirFd, const char* name, const struct stat&) { ::unlinkat(dirFd, name, 0); });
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

// Gives the file named `from` the name `to` only where nothing has that name.
bool PlaceAsNew(const std::string& from, const std::string& to)
{
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return true;
    if (errno != EINVAL && errno != ENOSYS) return false;
    // A file system that cannot rename so: a second name fails as well where one exists.
    if (::link(from.c_str(), to.c_str()) != 0) return false;
    ::unlink(from.c_str());
    return true;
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

// A new file or folder's name: "TARGET.~PID-N".
const char kReplacementMark[] = ".~";

std::string NewReplacementName(const std::string& target)
{
    static std::atomic<unsigned> counter{0};
    return target + kReplacementMark + std::to_string(::getpid()) + "-" + std::to_string(++counter);
}

bool IsReplacementNameOf(std::string_view name, std::string_view base)
{
    const std::string_view mark(kReplacementMark);
    if (name.size() <= base.size() + mark.size() || name.substr(0, base.size()) != base ||
        name.substr(base.size(), mark.size()) != mark)
        return false;
    const std::string_view rest = name.substr(base.size() + mark.size());
    const auto dash = rest.find('-');
    return dash != std::string_view::npos && AllDigits(rest.substr(0, dash)) && AllDigits(rest.substr(dash + 1));
}

bool HoldAsWritten(int fd, const std::string& path)
{
    struct stat mine{}, named{};
    return ::flock(fd, LOCK_EX) == 0 && ::fstat(fd, &mine) == 0 && ::lstat(path.c_str(), &named) == 0 &&
           mine.st_ino == named.st_ino && mine.st_dev == named.st_dev;
}

void RemoveUnheldLeftovers(const std::string& folder, LeftoverKind kind,
                           const std::function<bool(std::string_view name)>& isLeftoverName,
                           const std::function<void(int dirFd, const char* name, const struct stat& st)>& remove)
{
    DIR* dir = ::opendir(folder.c_str());
    if (!dir) return;
    const int dirFd = ::dirfd(dir);
    const int flags = O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | (kind == LeftoverKind::kFolder ? O_DIRECTORY : 0);
    // Names first: removing while reading the folder may skip or repeat entries.
    std::vector<std::string> names;
    while (const dirent* entry = ::readdir(dir))
        if (isLeftoverName(entry->d_name)) names.emplace_back(entry->d_name);
    for (const std::string& name : names) {
        // Any access will do for the lock; a new file takes its target's mode, which may
        // not let its owner read.
        int fd = ::openat(dirFd, name.c_str(), O_RDONLY | flags);
        if (fd < 0 && errno == EACCES && kind == LeftoverKind::kFile)
            fd = ::openat(dirFd, name.c_str(), O_WRONLY | flags);
        if (fd < 0) continue;
        struct stat st{};
        if (::fstat(fd, &st) == 0 && (kind == LeftoverKind::kFolder ? S_ISDIR(st.st_mode) : S_ISREG(st.st_mode)) &&
            st.st_uid == ::geteuid() && ::flock(fd, LOCK_EX | LOCK_NB) == 0)
            remove(dirFd, name.c_str(), st);
        ::close(fd);
    }
    ::closedir(dir);
}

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
    // Only this process writes in its private folder, and its writers remove their own new
    // files: none is stale there (an import copies hundreds of pictures into it, and
    // reading the folder before each would cost the square of their number).
    if (!IsPrivateTempDir(FolderOf(m_target))) RemoveStaleTemps(m_target);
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
        std::string name = NewReplacementName(m_target);
        const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
        if (fd < 0) {
            if (errno == EEXIST) continue;
            return false;
        }
        if (!HoldAsWritten(fd, name)) {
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
        std::string name = NewReplacementName(m_target);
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
    return Finish(durability, true);
}

bool FileReplacement::CommitAsNew(FileDurability durability)
{
    return Finish(durability, false);
}

bool FileReplacement::Finish(FileDurability durability, bool overExisting)
{
    if (m_fd < 0) return false;
    bool ok = durability == FileDurability::kScratch || ::fsync(m_fd) == 0;
    ok = ok && (!m_temp.empty() || NameUnnamed());
    // What stands at the target may have changed since the open.
    struct stat st{};
    ok = ok && (::lstat(m_target.c_str(), &st) != 0 || S_ISLNK(st.st_mode) || KindMayBeReplaced(st));
    ok = ok && (overExisting ? ::rename(m_temp.c_str(), m_target.c_str()) == 0 : PlaceAsNew(m_temp, m_target));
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
