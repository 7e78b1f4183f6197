// Replacing a file in one step, the one way every writer of the system does it: saves,
// exports, pictures, the registry and the spelling library's dictionaries.
//
// The target is first resolved through its links and checked: an existing target must be
// a regular file this process could write in place. The new file is made in the folder of
// the resolved target without a name (O_TMPFILE), so that a process killed while writing
// leaves nothing behind; it gets a name only at the commit, which renames that name over
// the target. Where the file system cannot make unnamed files, the new file is named
// "TARGET.~PID-N" from the start and holds a lock on itself while it is written; such a
// file whose lock nobody holds was left by a killed writer and is removed by the next
// replacement of the same target.
#pragma once
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <sys/stat.h>

namespace plat {

// Whether a finished file is flushed to the disk before it takes the target's place. A
// scratch file, which this process reads back and removes while running, needs no sync:
// losing it in a crash loses nothing.
enum class FileDurability { kSynced, kScratch };

// The file a write to `path` replaces, under the one rule: links are followed (a dangling
// link leads to the new file it names, and the link stays); an existing file must be a
// regular file with a write bit set that this process may write. A folder (EISDIR), a
// pipe, device or socket, a read-only file (EACCES), looping links (ELOOP) and a path
// ending in '/' are refused: empty, with errno set, the target untouched.
std::string ResolveReplaceTarget(const std::string& path);

// Whether a write to `path` could replace it now: the rule above, and a folder this
// process may make files in. Nothing is created or changed.
bool CanReplaceFile(const std::string& path);

class FileReplacement {
public:
    FileReplacement() = default;
    ~FileReplacement() { Discard(); }
    FileReplacement(const FileReplacement&) = delete;
    FileReplacement& operator=(const FileReplacement&) = delete;

    // Resolves and checks the target (ResolveReplaceTarget) and makes the new file in its
    // folder, with the permissions of the file it replaces, or 0644.
    bool Open(const std::string& target);
    bool IsOpen() const { return m_fd >= 0; }
    // The new file's descriptor, for writing; it stays ours (the commit closes it).
    int Fd() const { return m_fd; }
    // Whether the new file has no name until the commit.
    bool IsUnnamed() const { return m_fd >= 0 && m_temp.empty(); }

    // Syncs (unless a scratch file), names the new file and renames it over the target,
    // whose kind is checked again first. False (and the new file gone) when a step fails.
    bool Commit(FileDurability durability = FileDurability::kSynced);
    // The same, but only where nothing stands at the target: false (EEXIST) when something
    // does, even if it came there after the open; it is left as it is.
    bool CommitAsNew(FileDurability durability = FileDurability::kSynced);
    // Closes and removes the new file; the target is untouched.
    void Discard();

private:
    bool OpenUnnamed(const std::string& folder, int mode);
    bool OpenNamed(int mode);
    bool NameUnnamed();
    bool Finish(FileDurability durability, bool overExisting);

    int m_fd = -1;
    std::string m_target; // resolved
    std::string m_temp;   // the new file's name, once it has one
};

// The name a new file or folder has while it is written to take the place of `target` (a
// path): "TARGET.~PID-N", this process and a count of its own, so that no two writers of
// one namespace pick the same name.
std::string NewReplacementName(const std::string& target);
// Whether `name`, an entry of the target's folder, is one NewReplacementName gives for a
// target whose last component is `base`.
bool IsReplacementNameOf(std::string_view name, std::string_view base);

// Takes the lock (waiting for it) that marks the file or folder open as `fd` as being
// written, and checks that `path` still names it: a writer that found it free before the
// lock may have taken it for a leftover and removed it. False when it did.
bool HoldAsWritten(int fd, const std::string& path);

// What a writer killed before its commit leaves: its lock is gone with it, in whatever
// process namespace it ran, so an entry whose lock can be taken has no writer left.
enum class LeftoverKind { kFile, kFolder };
// Calls `remove` for each entry of `folder` that `isLeftoverName` accepts, is of the kind
// asked for (never a link), belongs to this user and whose lock nobody holds; the lock is
// held during the call. Process ids are never asked.
void RemoveUnheldLeftovers(const std::string& folder, LeftoverKind kind,
                           const std::function<bool(std::string_view name)>& isLeftoverName,
                           const std::function<void(int dirFd, const char* name, const struct stat& st)>& remove);

// Whether new files are made unnamed where the file system allows (the default). Tests
// turn it off to run what file systems without unnamed files get.
void SetUnnamedNewFiles(bool allowed);

// Replaces the file with these bytes through a FileReplacement. False on any failure,
// the old file then left whole.
bool ReplaceFileWithBytes(const std::string& path, const void* data, std::size_t size,
                          FileDurability durability = FileDurability::kSynced);

} // namespace plat
