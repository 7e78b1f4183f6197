// Whole-file reads and safe replacement of the dictionary files.
#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "platform/base/strings.h"

namespace orthon {

enum class FileReadResult { kRead, kCannotOpen, kTooLarge };

// A file opened for reading whole, with its size when it was opened; closed with the object.
class WholeFile {
public:
    WholeFile() = default;
    ~WholeFile();
    WholeFile(const WholeFile&) = delete;
    WholeFile& operator=(const WholeFile&) = delete;

    // A file larger than maxBytes is refused rather than held in memory.
    FileReadResult Open(const plat::String& path, std::uint64_t maxBytes);
    std::size_t Size() const { return m_size; }
    // Reads from the start into room for Size() bytes; the bytes read, fewer when the file
    // shrank meanwhile. False on a read error.
    bool ReadAll(void* room, std::size_t& got);

private:
    int m_fd = -1;
    std::size_t m_size = 0;
};

// File bytes in storage that is not cleared before the read fills it.
struct FileBytes {
    std::unique_ptr<std::uint8_t[]> data;
    std::size_t size = 0;
};

// Asks for large pages over a fresh buffer of at least kLargeBufferBytes, before it is
// first written: filling it then takes a few page faults instead of thousands. Only a
// hint; smaller buffers are left alone.
constexpr std::size_t kLargeBufferBytes = std::size_t(4) << 20;
void PreferLargePages(void* data, std::size_t bytes);

// Reads the whole file into bytes (emptied first). A file larger than maxBytes is
// refused rather than held in memory.
FileReadResult ReadWholeFile(const plat::String& path, FileBytes& bytes, std::uint64_t maxBytes);

// Writes the bytes to a new file in the target's folder, flushes it to the disk and
// renames it over the target, so a failed write leaves the old file whole. A target that
// is a link keeps being one: the file it names is replaced. A target that is not a regular
// file is refused. False on failure.
bool ReplaceFile(const plat::String& path, const void* data, std::size_t size);

// What a user dictionary's merge made of the file on disk.
enum class DiskMerge { kMerged, kNotADictionary, kFailed };

// The lock file, in the folder of the user dictionaries, that their writers take in turn.
constexpr char16_t kUserDictionaryLockName[] = u"QlUser.lock";

// Rewrites a user dictionary that other processes may be writing too. Under an exclusive
// lock on the folder's lock file, the file as it is now (when there is one) is read and
// handed to `merge`, which takes its words into the caller's. A file that is no dictionary
// that can be read (damaged, too large) is first kept aside as "NAME.bad-YYYYMMDD", under
// the name the dictionary's links lead to, so that nothing is lost. Then `encode` gives the
// merged dictionary's bytes, which replace the file. False when nothing was written.
bool RewriteUserDictionary(const plat::String& path, std::uint64_t maxBytes,
                           const std::function<DiskMerge(const std::uint8_t* data, std::size_t size)>& merge,
                           const std::function<bool(std::vector<std::uint8_t>& bytes)>& encode);

} // namespace orthon
