/*
 * Reads files whole into memory under a size cap, replaces files through the platform routine, and
 * rewrites shared user dictionaries under a lock. WholeFile opens a regular file and records its
 * size; ReadAll then fills a caller's buffer, and ReadWholeFile joins the two into a FileBytes
 * that owns the bytes. RewriteUserDictionary takes the folder's lock file and reads the dictionary
 * that is there now. It hands that to the caller's merge and moves an unreadable one aside, and
 * only then asks encode for the new bytes and replaces the file.
 */
#include "spell/dictionary_io.h"

#include <cerrno>
#include <ctime>
#include <fcntl.h>
#include <string>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/base/file_lock.h"
#include "platform/base/file_replacement.h"
#include "platform/base/system.h"
#include "platform/base/regular_file.h"

namespace orthon {

namespace {

// Closes the descriptor when the scope ends.
class FdGuard {
public:
    explicit FdGuard(int fd) : m_fd(fd) {}
    ~FdGuard() { if (m_fd >= 0) ::close(m_fd); }
    FdGuard(const FdGuard&) = delete;
    FdGuard& operator=(const FdGuard&) = delete;
    int Get() const { return m_fd; }
    // Hands the descriptor over and leaves -1, so the destructor closes nothing.
    int Release() { int fd = m_fd; m_fd = -1; return fd; }

private:
    int m_fd;
};

} // namespace

WholeFile::~WholeFile()
{
    if (m_fd >= 0) ::close(m_fd);
}

// The old descriptor is closed only after the new file passes every check, so a failed Open leaves
// the object as it was. With maxBytes 1000, a 1001-byte file gives kTooLarge, and the guard closes
// it.
FileReadResult WholeFile::Open(const plat::String& path, std::uint64_t maxBytes)
{
    const std::string name = plat::Utf16ToUtf8(path);
    // A pipe or device named as a dictionary is refused without waiting on it.
    FdGuard fd(plat::OpenRegularFile(name, O_RDONLY));
    if (fd.Get() < 0) return FileReadResult::kCannotOpen;
    struct stat st {};
    if (::fstat(fd.Get(), &st) != 0) return FileReadResult::kCannotOpen;
    const auto size = static_cast<std::uint64_t>(st.st_size);
    if (size > maxBytes) return FileReadResult::kTooLarge;
    if (m_fd >= 0) ::close(m_fd);
    m_fd = fd.Release();
    m_size = static_cast<std::size_t>(size);
    return FileReadResult::kRead;
}

// pread reads at an explicit offset, so the descriptor's position does not matter. The loop
// gathers short reads and retries calls that a signal interrupted.
bool WholeFile::ReadAll(void* room, std::size_t& got)
{
    got = 0;
    auto* p = static_cast<std::uint8_t*>(room);
    while (got < m_size) {
        ssize_t r = ::pread(m_fd, p + got, m_size - got, static_cast<off_t>(got));
        if (r < 0) {
            if (errno == EINTR) continue;
            got = 0;
            return false;
        }
        if (r == 0) break; // the file shrank while it was read: keep what is there
        got += static_cast<std::size_t>(r);
    }
    return true;
}

// Advises only the whole 2 MiB blocks inside the buffer, rounding the start up and the end down. A
// 5 MiB buffer at 1 MiB gives a start of 2 MiB and an end of 6 MiB, so 4 MiB are advised; when
// rounding leaves nothing, no call is made.
void PreferLargePages(void* data, std::size_t bytes)
{
    if (bytes < kLargeBufferBytes) return;
    constexpr std::uintptr_t kLarge = std::uintptr_t(2) << 20;
    const auto start = (reinterpret_cast<std::uintptr_t>(data) + kLarge - 1) & ~(kLarge - 1);
    const auto end = (reinterpret_cast<std::uintptr_t>(data) + bytes) & ~(kLarge - 1);
    if (end > start) ::madvise(reinterpret_cast<void*>(start), end - start, MADV_HUGEPAGE);
}

FileReadResult ReadWholeFile(const plat::String& path, FileBytes& bytes, std::uint64_t maxBytes)
{
    bytes = FileBytes();
    WholeFile file;
    const FileReadResult opened = file.Open(path, maxBytes);
    if (opened != FileReadResult::kRead) return opened;
    // Left uninitialised: the read fills what is used.
    std::unique_ptr<std::uint8_t[]> data(new std::uint8_t[file.Size() > 0 ? file.Size() : 1]);
    PreferLargePages(data.get(), file.Size());
    std::size_t got = 0;
    // A read error leaves bytes empty, since it was cleared first, and is reported as kCannotOpen.
    // bytes.size can be smaller than the opened size when the file shrank.
    if (!file.ReadAll(data.get(), got)) return FileReadResult::kCannotOpen;
    bytes.data = std::move(data);
    bytes.size = got;
    return FileReadResult::kRead;
}

bool ReplaceFile(const plat::String& path, const void* data, std::size_t size)
{
    return plat::ReplaceFileWithBytes(plat::Utf16ToUtf8(path), data, size);
}

namespace {

// "NAME.bad-YYYYMMDD" (with "-N" after it when that is taken) beside the file.
std::string AsideName(const std::string& file)
{
    const std::time_t now = static_cast<std::time_t>(plat::Now());
    std::tm local{};
    localtime_r(&now, &local);
    char date[16];
    std::strftime(date, sizeof date, "%Y%m%d", &local);
    const std::string base = file + ".bad-" + date;
    std::string name = base;
    struct stat st{};
    // lstat also sees links, even dangling ones, so an existing name is never reused. When the
    // dated name is taken, the suffixes -2, -3 and so on are tried in turn.
    for (int n = 2; ::lstat(name.c_str(), &st) == 0; ++n) name = base + "-" + std::to_string(n);
    return name;
}

} // namespace

bool RewriteUserDictionary(const plat::String& path, std::uint64_t maxBytes,
                           const std::function<DiskMerge(const std::uint8_t* data, std::size_t size)>& merge,
                           const std::function<bool(std::vector<std::uint8_t>& bytes)>& encode)
{
    const std::string name = plat::Utf16ToUtf8(path);
    const auto slash = name.rfind('/');
    // The folder keeps its trailing slash; a path without a slash puts the lock file in the
    // current directory.
    const std::string folder = slash == std::string::npos ? std::string() : name.substr(0, slash + 1);
    const plat::ExclusiveFileLock lock(folder + plat::Utf16ToUtf8(kUserDictionaryLockName));
    if (!lock.Held()) return false;
    // The file the links lead to is the one read, kept aside and replaced.
    const std::string file = plat::ResolveReplaceTarget(name);
    if (file.empty()) return false;

    struct stat st{};
    // stat follows links. A missing file (ENOENT) skips the merge, and the dictionary is written
    // fresh; any other stat failure writes nothing.
    if (::stat(file.c_str(), &st) == 0) {
        FileBytes disk;
        DiskMerge merged = DiskMerge::kNotADictionary;
        switch (ReadWholeFile(plat::Utf8ToUtf16(file), disk, maxBytes)) {
        case FileReadResult::kRead: merged = merge(disk.data.get(), disk.size); break;
        // A file over maxBytes leaves merged at kNotADictionary, so it is moved aside like a
        // damaged one.
        case FileReadResult::kTooLarge: break;
        case FileReadResult::kCannotOpen: return false;
        }
        if (merged == DiskMerge::kFailed) return false;
        if (merged == DiskMerge::kNotADictionary && ::rename(file.c_str(), AsideName(file).c_str()) != 0) return false;
    } else if (errno != ENOENT) {
        return false;
    }
    std::vector<std::uint8_t> bytes;
    // encode runs only after the merge has taken in the words on disk, and still while the lock
    // object lives.
    return encode(bytes) && plat::ReplaceFileWithBytes(file, bytes.data(), bytes.size());
}

} // namespace orthon
