/*
 * Writes a replacement file through stdio. ReplacingFile puts a stdio stream over a duplicate of
 * the FileReplacement's descriptor, so the stream has to be flushed and closed before the
 * replacement is committed. ReplaceWithUtf16Text builds the file's bytes in memory and hands them
 * to ReplaceFileWithBytes. StdioStream maps Stream calls onto a FILE and turns stdio failures into
 * FileException.
 */
#include "platform/file/replacing_file.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace plat {

bool ReplacingFile::Open(const String& target)
{
    Discard();
    if (!m_replacement.Open(Utf16ToUtf8(target))) return false;
    // The duplicate is what fclose closes, so the replacement keeps its own descriptor for Commit
    // and Discard; close-on-exec keeps it out of child processes.
    const int fd = ::fcntl(m_replacement.Fd(), F_DUPFD_CLOEXEC, 0);
    m_file = fd >= 0 ? ::fdopen(fd, "wb") : nullptr;
    if (!m_file) {
        // A failed fdopen does not take over the descriptor, so it is closed here.
        if (fd >= 0) ::close(fd);
        m_replacement.Discard();
        return false;
    }
    return true;
}

bool ReplacingFile::Commit(FileDurability durability)
{
    if (!m_file) return false;
    std::FILE* file = m_file;
    // Cleared before anything can fail, so a later Commit or Discard does not close the stream a
    // second time.
    m_file = nullptr;
    // ferror also catches a write that failed earlier, which a final flush that succeeds would
    // hide.
    bool ok = std::fflush(file) == 0 && !std::ferror(file);
    // The stream is closed even after a failed flush, and its result counts too.
    ok = std::fclose(file) == 0 && ok;
    if (!ok) {
        m_replacement.Discard();
        return false;
    }
    return m_replacement.Commit(durability);
}

void ReplacingFile::Discard()
{
    if (m_file) {
        std::fclose(m_file);
        m_file = nullptr;
    }
    m_replacement.Discard();
}

bool ReplaceWithUtf16Text(const String& path, StringView text)
{
    std::vector<std::uint8_t> bytes;
    // Two bytes for each code unit and two for the byte-order mark.
    bytes.reserve(2 * (text.size() + 1));
    auto put = [&bytes](char16_t c) {
        bytes.push_back(static_cast<std::uint8_t>(c & 0xFF));
        bytes.push_back(static_cast<std::uint8_t>(c >> 8));
    };
    // Written low byte first, as FF FE; 'A' (0x0041) likewise becomes 41 00.
    put(0xFEFF);
    for (char16_t c : text) put(c);
    return ReplaceFileWithBytes(Utf16ToUtf8(path), bytes.data(), bytes.size());
}

size_t StdioStream::Read(void* buffer, size_t n)
{
    size_t got = std::fread(buffer, 1, n, m_file);
    // A short count without the error flag is end of file and is returned as it is.
    if (got < n && std::ferror(m_file)) throw FileException(FileException::kGeneric, "", errno);
    return got;
}

void StdioStream::Write(const void* buffer, size_t n)
{
    // A zero-length write is skipped.
    if (n && std::fwrite(buffer, 1, n, m_file) != n)
        throw FileException(errno == ENOSPC ? FileException::kDiskFull : FileException::kGeneric, "", errno);
}

std::uint64_t StdioStream::Seek(std::int64_t offset, SeekFrom from)
{
    int whence = from == kBegin ? SEEK_SET : from == kCurrent ? SEEK_CUR : SEEK_END;
    if (::fseeko(m_file, offset, whence) != 0) throw FileException(FileException::kBadSeek, "", errno);
    return GetPosition();
}

std::uint64_t StdioStream::GetPosition() const
{
    off_t pos = ::ftello(m_file);
    // A failed ftello reports 0.
    return pos < 0 ? 0 : static_cast<std::uint64_t>(pos);
}

std::uint64_t StdioStream::GetLength() const
{
    // Flushed first, so that buffered writes count in the size fstat reports.
    std::fflush(m_file);
    struct stat st{};
    if (::fstat(::fileno(m_file), &st) != 0) return 0;
    return static_cast<std::uint64_t>(st.st_size);
}

void StdioStream::Flush()
{
    if (std::fflush(m_file) != 0) throw FileException(FileException::kGeneric, "", errno);
}

} // namespace plat
