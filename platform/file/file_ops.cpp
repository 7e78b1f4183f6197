#include "platform/file/file_ops.h"

#include "platform/base/regular_file.h"

#include <cerrno>
#include <cstdio> // renameat2
#include <dirent.h>
#include <string>
#include <sys/file.h>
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

bool CopyFile(const String& from, const String& to, bool failIfExists, FileDurability durability)
{
    const std::string src = Utf16ToUtf8(from);
    const std::string dst = Utf16ToUtf8(to);
    // Pipes and devices are refused at either end, without waiting for a peer.
    Fd in(OpenRegularFile(src, O_RDONLY));
    if (in.Get() < 0) return false;
    struct stat st{};
    if (::fstat(in.Get(), &st) != 0) return false;
    struct stat target{};
    if (::lstat(dst.c_str(), &target) == 0 && failIfExists) {
        errno = EEXIST;
        return false;
    }
    // A file copied onto itself stays as it is.
    if (::stat(dst.c_str(), &target) == 0 && target.st_dev == st.st_dev && target.st_ino == st.st_ino) return true;
    FileReplacement out;
    if (!out.Open(dst) || !CopyBytes(in.Get(), out.Fd())) return false;
    return failIfExists ? out.CommitAsNew(durability) : out.Commit(durability);
}

// ---- folders replaced in one step ----

namespace {

// Deeper than any folder of pictures an export writes; a tree deeper still is left.
const int kMaxRemoveDepth = 16;
// Names tried before giving up when each is taken.
const int kNameAttempts = 100;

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

// Removes the new folders named after `base` in `folder` that killed processes left: ours,
// and held by no writer.
void RemoveStaleFolders(const std::string& folder, const std::string& base)
{
    RemoveUnheldLeftovers(
        folder, LeftoverKind::kFolder, [&](std::string_view name) { return IsReplacementNameOf(name, base); },
        [&](int, const char* name, const struct stat&) { RemoveTree(folder + name); });
}

// A name for a new folder that takes the place of `target`, not yet taken.
std::string FreshFolderName(const std::string& target)
{
    for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
        std::string name = NewReplacementName(target);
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
    const std::string aside = FreshFolderName(to);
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
    for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
        std::string name = NewReplacementName(mode == Mode::kSwap ? path : inside);
        if (::mkdir(name.c_str(), 0755) != 0) {
            if (errno == EEXIST) continue;
            return false;
        }
        // Held while it is filled, so that no other writer takes it for a leftover.
        const int fd = ::open(name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (fd < 0 || !HoldAsWritten(fd, name)) {
            if (fd >= 0) ::close(fd);
            continue;
        }
        m_held = fd;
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
        // The old folder (or link) ends up under the new folder's name, and goes; held
        // meanwhile, so that no other writer takes it for a leftover of ours.
        int old = ::open(m_target.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (old >= 0) ::flock(old, LOCK_EX | LOCK_NB);
        ok = SwapIn(m_new, m_target);
        if (ok) std::swap(old, m_held);
        if (old >= 0) ::close(old);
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
    Discard();
    return ok;
}

void ReplacingFolder::Discard()
{
    if (!m_new.empty()) RemoveTree(m_new);
    m_new.clear();
    m_newPath.clear();
    // Unlocked only once removed, so that no other writer removes it at the same time.
    if (m_held >= 0) ::close(m_held);
    m_held = -1;
}

} // namespace plat
