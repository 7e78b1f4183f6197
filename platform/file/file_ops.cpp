#include "platform/file/file_ops.h"

#include "platform/base/regular_file.h"
#include "platform/base/system.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <dirent.h>
#include <string>
#include <string_view>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace plat {

bool GetFileStatus(const String& path, FileStatus& status)
{
    struct statx st{};
    const std::string p = Utf16ToUtf8(path);
    if (::statx(AT_FDCWD, p.c_str(), 0, STATX_BASIC_STATS | STATX_BTIME, &st) != 0) return false;
    status.modified = static_cast<std::int64_t>(st.stx_mtime.tv_sec);
    status.created = (st.stx_mask & STATX_BTIME) && st.stx_btime.tv_sec != 0
                         ? static_cast<std::int64_t>(st.stx_btime.tv_sec)
                         : status.modified;
    status.size = st.stx_size;
    return true;
}

namespace {

class Fd {
public:
    explicit Fd(int fd) : m_fd(fd) {}
    ~Fd()
    {
        if (m_fd >= 0) ::close(m_fd);
    }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    int Get() const { return m_fd; }
    bool Close()
    {
        int fd = m_fd;
        m_fd = -1;
        return ::close(fd) == 0 || errno == EINTR;
    }

private:
    int m_fd;
};

bool CopyBytes(int in, int out)
{
    std::vector<char> buffer(64 * 1024);
    for (;;) {
        ssize_t got = ::read(in, buffer.data(), buffer.size());
        if (got < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        if (got == 0) return true;
        ssize_t done = 0;
        while (done < got) {
            ssize_t put = ::write(out, buffer.data() + done, static_cast<size_t>(got - done));
            if (put < 0) {
                if (errno == EINTR) continue;
                return false;
            }
            done += put;
        }
    }
}

} // namespace

bool CopyFile(const String& from, const String& to, bool failIfExists)
{
    const std::string src = Utf16ToUtf8(from);
    const std::string dst = Utf16ToUtf8(to);
    // Pipes and devices are refused at either end, without waiting for a peer.
    Fd in(OpenRegularFile(src, O_RDONLY));
    if (in.Get() < 0) return false;
    struct stat st{};
    if (::fstat(in.Get(), &st) != 0) return false;

    const int oflags = O_WRONLY | O_CREAT | (failIfExists ? O_EXCL : 0);
    Fd out(OpenRegularFile(dst, oflags));
    if (out.Get() < 0) return false;
    // Copying a file onto itself must not truncate it first.
    struct stat target{};
    if (::fstat(out.Get(), &target) != 0) return false;
    if (target.st_dev == st.st_dev && target.st_ino == st.st_ino) return true;
    if (::ftruncate(out.Get(), 0) != 0) return false;
    const bool ok = CopyBytes(in.Get(), out.Get());
    if (out.Close() && ok) return true;
    ::unlink(dst.c_str());
    return false;
}

// ---- folders replaced in one step ----

namespace {

// The new folder of a replacement is named "TARGET.~PID-N" (".~PID-N" inside the target
// to merge into): the writing process and its count, as the new files of saves are.
const char kFolderMark[] = ".~";
// Deeper than any folder of pictures an export writes; a tree deeper still is left.
const int kMaxRemoveDepth = 16;

// Removes what the folder open as dirFd holds, never following a link (the link goes,
// what it names stays); false when something stayed.
bool EmptyFolderAt(int dirFd, int depth)
{
    DIR* listing = ::fdopendir(dirFd);
    if (!listing) {
        ::close(dirFd);
        return false;
    }
    std::vector<std::string> names;
    while (const dirent* entry = ::readdir(listing)) {
        const std::string_view name(entry->d_name);
        if (name != "." && name != "..") names.emplace_back(name);
    }
    bool all = true;
    for (const std::string& name : names) {
        struct stat st{};
        if (::fstatat(dirFd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) continue;
        if (S_ISDIR(st.st_mode)) {
            const int sub = depth < kMaxRemoveDepth
                                ? ::openat(dirFd, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC)
                                : -1;
            all = sub >= 0 && EmptyFolderAt(sub, depth + 1) && ::unlinkat(dirFd, name.c_str(), AT_REMOVEDIR) == 0 &&
                  all;
        } else {
            all = ::unlinkat(dirFd, name.c_str(), 0) == 0 && all;
        }
    }
    ::closedir(listing);
    return all;
}

// Removes a folder and everything in it, never through a link; a link in its place is
// removed itself.
bool RemoveTree(const std::string& path)
{
    struct stat st{};
    if (::lstat(path.c_str(), &st) != 0) return errno == ENOENT;
    if (!S_ISDIR(st.st_mode)) return ::unlink(path.c_str()) == 0;
    const int fd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return false;
    const bool emptied = EmptyFolderAt(fd, 0);
    return ::rmdir(path.c_str()) == 0 && emptied;
}

// The PID of a new folder's name "BASE.~PID-N", or 0 when it is not one.
pid_t NewFolderOwner(std::string_view name, std::string_view base)
{
    const std::string_view mark(kFolderMark);
    if (name.size() <= base.size() + mark.size() || name.substr(0, base.size()) != base ||
        name.substr(base.size(), mark.size()) != mark)
        return 0;
    const std::string_view rest = name.substr(base.size() + mark.size());
    const auto dash = rest.find('-');
    if (dash == std::string_view::npos || dash + 1 == rest.size()) return 0;
    const std::string_view count = rest.substr(dash + 1);
    if (!std::all_of(count.begin(), count.end(), [](char c) { return c >= '0' && c <= '9'; })) return 0;
    return PidFromDigits(rest.substr(0, dash));
}

// Removes the new folders named after `base` in `folder` that killed processes left: ours,
// of a process that no longer exists.
void RemoveStaleFolders(const std::string& folder, const std::string& base)
{
    DIR* dir = ::opendir(folder.c_str());
    if (!dir) return;
    std::vector<std::string> stale;
    while (const dirent* entry = ::readdir(dir)) {
        const pid_t pid = NewFolderOwner(entry->d_name, base);
        if (pid <= 0 || !ProcessIsGone(pid)) continue;
        struct stat st{};
        if (::fstatat(::dirfd(dir), entry->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISDIR(st.st_mode) &&
            st.st_uid == ::geteuid())
            stale.emplace_back(entry->d_name);
    }
    ::closedir(dir);
    for (const std::string& name : stale) RemoveTree(folder + name);
}

// A name for a new folder of this stem not yet taken: "STEM.~PID-N".
std::string FreshFolderName(const std::string& stem)
{
    static std::atomic<unsigned> counter{0};
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::string name = stem + kFolderMark + std::to_string(::getpid()) + "-" + std::to_string(++counter);
        struct stat st{};
        if (::lstat(name.c_str(), &st) != 0 && errno == ENOENT) return name;
    }
    return std::string();
}

// Puts the folder `from` in the place of `to` and what was there (if anything) in the
// place of `from`: at once where the file system can exchange two names, else by moving
// the old one aside first.
bool SwapIn(const std::string& from, const std::string& to)
{
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_EXCHANGE) == 0) return true;
    if (errno == ENOENT) return ::rename(from.c_str(), to.c_str()) == 0;
    if (errno != EINVAL && errno != ENOSYS) return false;
    const std::string aside = FreshFolderName(from);
    if (aside.empty() || ::rename(to.c_str(), aside.c_str()) != 0) return false;
    if (::rename(from.c_str(), to.c_str()) != 0) {
        ::rename(aside.c_str(), to.c_str());
        return false;
    }
    return ::rename(aside.c_str(), from.c_str()) == 0;
}

} // namespace

bool ReplacingFolder::Open(const String& target, Mode mode)
{
    Discard();
    m_mode = mode;
    std::string path = Utf16ToUtf8(target);
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    if (path.empty()) return false;
    struct stat st{};
    if (::lstat(path.c_str(), &st) == 0) {
        const bool folder = S_ISDIR(st.st_mode);
        if (!folder && (mode == Mode::kMerge || !S_ISLNK(st.st_mode))) {
            errno = ENOTDIR;
            return false;
        }
    } else if (errno != ENOENT || mode == Mode::kMerge) {
        return false;
    }
    // New folders go beside the folder swapped in, inside the one merged into.
    const auto slash = path.rfind('/');
    const std::string inside = path == "/" ? path : path + "/";
    if (mode == Mode::kMerge) {
        RemoveStaleFolders(inside, "");
    } else {
        RemoveStaleFolders(slash == std::string::npos ? std::string("./") : path.substr(0, slash + 1),
                           slash == std::string::npos ? path : path.substr(slash + 1));
    }
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::string name = FreshFolderName(mode == Mode::kSwap ? path : inside);
        if (name.empty()) return false;
        if (::mkdir(name.c_str(), 0755) != 0) {
            if (errno == EEXIST) continue;
            return false;
        }
        m_target = std::move(path);
        m_new = std::move(name);
        m_newPath = Utf8ToUtf16(m_new);
        return true;
    }
    return false;
}

bool ReplacingFolder::Commit()
{
    if (m_new.empty()) return false;
    bool ok = true;
    if (m_mode == Mode::kSwap) {
        // The old folder (or link) ends up under the new folder's name, and goes.
        ok = SwapIn(m_new, m_target);
    } else {
        DIR* dir = ::opendir(m_new.c_str());
        ok = dir != nullptr;
        std::vector<std::string> names;
        while (dir) {
            const dirent* entry = ::readdir(dir);
            if (!entry) break;
            const std::string_view name(entry->d_name);
            if (name != "." && name != "..") names.emplace_back(name);
        }
        if (dir) ::closedir(dir);
        for (const std::string& name : names)
            ok = ::rename((m_new + "/" + name).c_str(), (m_target + "/" + name).c_str()) == 0 && ok;
    }
    RemoveTree(m_new);
    m_new.clear();
    m_newPath.clear();
    return ok;
}

void ReplacingFolder::Discard()
{
    if (m_new.empty()) return;
    RemoveTree(m_new);
    m_new.clear();
    m_newPath.clear();
}

} // namespace plat
