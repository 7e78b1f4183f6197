// Whole-file operations: the status of a path (times and size) and copying one file.
#pragma once
#include <cstdint>
#include <string>

#include "platform/base/file_replacement.h"
#include "platform/base/strings.h"

namespace plat {

struct FileStatus {
    std::int64_t created = 0;  // seconds since 1970; the modification time when unknown
    std::int64_t modified = 0; // seconds since 1970
    std::uint64_t size = 0;
};

// One query of the path. The birth time comes from the file system where it keeps one;
// where it does not (or reports zero), the modification time stands in for it.
bool GetFileStatus(const String& path, FileStatus& status);

// Copies a regular file. With failIfExists an existing target is left alone and the copy
// fails. Sources that are not regular files (directories, pipes, devices) are refused, so
// a copy never blocks or runs forever. The target is replaced as every writer replaces a
// file (platform/base/file_replacement.h): links followed, only a regular file replaced,
// and the old file kept whole when the copy fails. A working copy this process alone reads
// back needs no sync (FileDurability::kScratch).
bool CopyFile(const String& from, const String& to, bool failIfExists,
              FileDurability durability = FileDurability::kSynced);

// A folder of files written afresh that takes the place of an old one only once what
// refers to its files is written: the files go into a new folder beside the target, and
// Commit puts them in place; until then, and when anything fails, the old folder and its
// files stay as they were and the new folder is removed.
class ReplacingFolder {
public:
    // How Commit puts the new files in place. kSwap: the new folder takes the target's
    // place as a whole and the old folder is removed after (never through a link: a link
    // inside it is removed, not what it names). kMerge: each new file is renamed into the
    // target folder, over a file of its name; the other files there stay.
    enum class Mode { kSwap, kMerge };

    ReplacingFolder() = default;
    ~ReplacingFolder() { Discard(); }
    ReplacingFolder(const ReplacingFolder&) = delete;
    ReplacingFolder& operator=(const ReplacingFolder&) = delete;

    // Makes the new folder (mode 0755), named as new files are (NewReplacementName):
    // "TARGET.~PID-N" beside the target to swap in, a hidden ".~PID-N" inside it to merge
    // into; it holds a lock on itself until the commit or the discard. An existing target that is not a folder (a
    // file, a pipe, a device) is refused and left untouched; to swap, a link in the
    // folder's place is replaced by the folder, what it names left alone. To merge, the
    // target must be a folder. New folders that killed processes left beside the target,
    // those whose lock nobody holds, are removed first.
    bool Open(const String& target, Mode mode);
    // The new folder, where the files go; empty unless open.
    const String& Path() const { return m_newPath; }
    // Puts the new files in place; false (the old folder kept, the new one removed) when
    // that fails.
    bool Commit();
    // Removes the new folder and its files; the target is untouched.
    void Discard();

private:
    Mode m_mode = Mode::kSwap;
    int m_held = -1; // the new folder, locked while it is filled
    std::string m_target;
    std::string m_new;
    String m_newPath;
};

} // namespace plat
