// Writing a file that replaces another in one step, through stdio: the data goes to a new
// file in the target's folder, which is flushed to the disk and then renamed over the
// target (plat::FileReplacement does the steps and keeps the rule on targets). Until the
// rename the old file stays whole; a write that fails or is abandoned leaves it as it was
// and removes the new file.
#pragma once
#include <cstdio>
#include <string>

#include "platform/base/file_replacement.h"
#include "platform/base/strings.h"
#include "platform/file/file.h"

namespace plat {

class ReplacingFile {
public:
    ReplacingFile() = default;
    ~ReplacingFile() { Discard(); }
    ReplacingFile(const ReplacingFile&) = delete;
    ReplacingFile& operator=(const ReplacingFile&) = delete;

    // Creates the new file in the target's folder, unnamed where the file system allows.
    // It gets the permissions of the file it replaces, or 0644. A target that is a link is
    // followed: the file it names is replaced, in its own folder, and the link stays. A
    // target that is not a regular file (a folder, pipe, device or socket), or that could
    // not be written in place (no write permission, or no write bit for anyone), is
    // refused and left untouched. New files of this target that killed writers left beside
    // it ("TARGET.~PID-N" that no writer holds, owned by us) are removed first.
    bool Open(const String& target);
    bool IsOpen() const { return m_file != nullptr; }
    std::FILE* Stdio() const { return m_file; }
    bool IsUnnamed() const { return m_replacement.IsUnnamed(); }

    // Flushes, syncs (unless a scratch file) and closes the new file, then renames it over
    // the target. False (and the new file removed) when any step fails.
    bool Commit(FileDurability durability = FileDurability::kSynced);
    // Closes and removes the new file; the target is untouched.
    void Discard();

private:
    FileReplacement m_replacement;
    std::FILE* m_file = nullptr; // over a copy of the replacement's descriptor
};

// Replaces the file with the text as UTF-16: a byte-order mark, then little-endian code
// units, no terminator. False when the file could not be replaced (the old one left whole).
bool ReplaceWithUtf16Text(const String& path, StringView text);

// A stream over a stdio file, so that an archive can write through a ReplacingFile.
class StdioStream : public Stream {
public:
    explicit StdioStream(std::FILE* file) : m_file(file) {}
    size_t Read(void* buffer, size_t n) override;
    void Write(const void* buffer, size_t n) override;
    std::uint64_t Seek(std::int64_t offset, SeekFrom from) override;
    std::uint64_t GetPosition() const override;
    std::uint64_t GetLength() const override;
    void Flush() override;

private:
    std::FILE* m_file;
};

} // namespace plat
