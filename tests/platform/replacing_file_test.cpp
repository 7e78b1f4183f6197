#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <dirent.h>
#include <filesystem>
#include <fstream>
#include <limits>
#include <random>
#include <string>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "platform/base/file_replacement.h"
#include "platform/base/system.h"
#include "platform/file/archive.h"
#include "platform/file/file_ops.h"
#include "platform/file/replacing_file.h"
#include "tests/support/test_support.h"

namespace {

std::string Slurp(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

int CountEntries(const std::string& folder)
{
    int n = 0;
    if (DIR* d = opendir(folder.c_str())) {
        while (dirent* e = readdir(d)) n += e->d_name[0] != '.';
        closedir(d);
    }
    return n;
}

std::string FreshFolder(const char* name)
{
    std::string folder = plat::TempDirUtf8() + name;
    mkdir(folder.c_str(), 0700);
    return folder + "/";
}

} // namespace

TEST(ReplacingFile, CommitReplacesAndKeepsPermissions)
{
    // A scratch file is committed like any other; only the sync to the disk is left out.
    for (plat::FileDurability durability : {plat::FileDurability::kSynced, plat::FileDurability::kScratch}) {
        SCOPED_TRACE(durability == plat::FileDurability::kSynced ? "synced" : "scratch");
        std::string folder = FreshFolder(durability == plat::FileDurability::kSynced ? "replace-commit" : "replace-scratch");
        std::string target = folder + "doc.qln";
        { std::ofstream(target) << "old"; }
        chmod(target.c_str(), 0640);

        plat::ReplacingFile out;
        ASSERT_TRUE(out.Open(plat::Utf8ToUtf16(target)));
        {
            plat::StdioStream stream(out.Stdio());
            plat::Archive ar(stream, plat::Archive::kStore);
            ar << std::int32_t(0x64636261);
            ar.Close();
        }
        EXPECT_EQ(Slurp(target), "old"); // untouched until the commit
        EXPECT_EQ(CountEntries(folder), out.IsUnnamed() ? 1 : 2) << "an unnamed new file has no name until the commit";
        ASSERT_TRUE(out.Commit(durability));
        EXPECT_EQ(Slurp(target), "abcd");
        EXPECT_EQ(CountEntries(folder), 1);
        struct stat st{};
        ASSERT_EQ(stat(target.c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 0777, 0640u);
        EXPECT_FALSE(out.Commit(durability)) << "nothing left to commit";
    }
}

TEST(ReplacingFile, AbandonedOrFailedWritesLeaveTheOldFile)
{
    std::string folder = FreshFolder("replace-abandon");
    std::string target = folder + "doc.qln";
    { std::ofstream(target) << "old"; }
    {
        plat::ReplacingFile out;
        ASSERT_TRUE(out.Open(plat::Utf8ToUtf16(target)));
        std::fputs("half-written", out.Stdio());
    } // destroyed without a commit
    EXPECT_EQ(Slurp(target), "old");
    EXPECT_EQ(CountEntries(folder), 1);

    plat::ReplacingFile nowhere;
    EXPECT_FALSE(nowhere.Open(u"/nonexistent-folder/doc.qln"));
    EXPECT_FALSE(nowhere.Commit());
    EXPECT_FALSE(nowhere.Open(plat::Utf8ToUtf16(folder))); // a folder is not a file name

    // A target that is a folder is refused before any new file is made.
    std::string sub = folder + "sub";
    mkdir(sub.c_str(), 0700);
    std::string inner = sub + "/x";
    { std::ofstream(inner) << "x"; }
    plat::ReplacingFile onFolder;
    EXPECT_FALSE(onFolder.Open(plat::Utf8ToUtf16(sub)));
    EXPECT_FALSE(onFolder.Commit());
    EXPECT_EQ(CountEntries(folder), 2); // doc.qln and sub, no stray new file
    EXPECT_EQ(Slurp(inner), "x");
}

// How new files are made: unnamed where the file system has them, and the named files of
// those that do not (the tests run both on the same folder).
struct NewFileKind {
    const char* what;
    bool unnamed;
};
constexpr NewFileKind kNewFileKinds[] = {{"unnamed new files", true}, {"named new files", false}};

// Runs the body with new files made the given way, and puts the default back.
class NewFilesMade {
public:
    explicit NewFilesMade(const NewFileKind& kind) { plat::SetUnnamedNewFiles(kind.unnamed); }
    ~NewFilesMade() { plat::SetUnnamedNewFiles(true); }
    NewFilesMade(const NewFilesMade&) = delete;
    NewFilesMade& operator=(const NewFilesMade&) = delete;
};

// Whether this folder's file system makes unnamed new files.
bool FolderMakesUnnamedFiles(const std::string& folder)
{
    plat::ReplacingFile probe;
    return probe.Open(plat::Utf8ToUtf16(folder + "probe")) && probe.IsUnnamed();
}

// A save killed at any moment leaves the target whole, old or new. Unnamed new files leave
// no name behind when the kill falls while the file is written; named ones leave one,
// which the next save of that target removes. The child writes a large file in chunks and
// tells the parent when it reaches a chosen one; the parent kills it then (the child
// waiting there) or after a random while (the child going on, through the commit or not).
TEST(ReplacingFile, KilledSavesLeaveTheTargetWholeAndNoNameBehind)
{
    for (const NewFileKind& kind : kNewFileKinds) {
        SCOPED_TRACE(kind.what);
        const NewFilesMade made(kind);
        std::string folder = FreshFolder(kind.unnamed ? "replace-killed-unnamed" : "replace-killed-named");
        if (kind.unnamed && !FolderMakesUnnamedFiles(folder)) {
            ADD_FAILURE() << "the temporary folder's file system makes no unnamed files";
            continue;
        }
        std::string target = folder + "doc.qln";
        const std::size_t kChunk = 64 * 1024;
        const int kChunks = 32;
        auto content = [&](char fill) { return std::string(kChunk * kChunks + static_cast<std::size_t>(fill), fill); };
        auto save = [&](const std::string& bytes) {
            plat::ReplacingFile out;
            return out.Open(plat::Utf8ToUtf16(target)) &&
                   std::fwrite(bytes.data(), 1, bytes.size(), out.Stdio()) == bytes.size() && out.Commit();
        };
        // Kills that do not wait fall anywhere up to one and a half times a whole save's
        // time (the fastest of three) after the mark, so that some land in the commit or after.
        int saveMicros = std::numeric_limits<int>::max();
        for (int i = 0; i < 3; ++i) {
            const auto start = std::chrono::steady_clock::now();
            ASSERT_TRUE(save(content('a')));
            saveMicros = std::min(saveMicros, static_cast<int>(std::chrono::duration_cast<std::chrono::microseconds>(
                                                                   std::chrono::steady_clock::now() - start)
                                                                   .count()));
        }
        std::mt19937 rng(20240607);
        int leftNames = 0;
        for (int round = 0; round < 10; ++round) {
            SCOPED_TRACE("round " + std::to_string(round));
            const std::string old = Slurp(target);
            const char fill = old[0] == 'a' ? 'b' : 'a';
            const int signalAt = std::uniform_int_distribution<int>(0, kChunks - 1)(rng);
            const bool waitThere = round % 2 == 0;
            const auto delay =
                std::chrono::microseconds(std::uniform_int_distribution<int>(0, saveMicros * 3 / 2)(rng));
            const testsupport::ChildProcess child = testsupport::ForkWithPipe([&](int toParent) {
                const std::string bytes = content(fill);
                plat::ReplacingFile out;
                if (!out.Open(plat::Utf8ToUtf16(target))) return 3;
                for (int i = 0; i < kChunks; ++i) {
                    std::fwrite(bytes.data() + i * kChunk, 1, i + 1 == kChunks ? bytes.size() - i * kChunk : kChunk,
                                out.Stdio());
                    if (i == signalAt) {
                        std::fflush(out.Stdio());
                        if (::write(toParent, "!", 1) != 1) return 4;
                        if (waitThere) ::pause();
                    }
                }
                return out.Commit() ? 0 : 5;
            });
            ASSERT_GT(child.pid, 0);
            char mark = 0;
            const ssize_t got = ::read(child.fromChild, &mark, 1);
            ::close(child.fromChild);
            if (!waitThere) std::this_thread::sleep_for(delay);
            ::kill(child.pid, SIGKILL);
            ::waitpid(child.pid, nullptr, 0);
            ASSERT_EQ(got, 1) << "the child did not reach its mark";
            const std::string now = Slurp(target);
            EXPECT_TRUE(now == old || now == content(fill)) << "a target of " << now.size() << " bytes";
            const bool left = CountEntries(folder) > 1;
            leftNames += left;
            if (kind.unnamed && waitThere) {
                EXPECT_FALSE(left) << "a save killed while writing left a name";
            }

            // The next save of the target leaves nothing but the target beside it.
            ASSERT_TRUE(save(now));
            EXPECT_EQ(CountEntries(folder), 1);
        }
        if (!kind.unnamed) {
            EXPECT_GT(leftNames, 0) << "no round killed a save before its commit";
        }
    }
}

// A save that outgrows the process's file size limit is ended by SIGXFSZ in the middle of
// a write: the target stays whole, and an unnamed new file leaves no name behind.
TEST(ReplacingFile, SaveEndedByTheFileSizeLimitLeavesTheTargetWhole)
{
    for (const NewFileKind& kind : kNewFileKinds) {
        SCOPED_TRACE(kind.what);
        const NewFilesMade made(kind);
        std::string folder = FreshFolder(kind.unnamed ? "replace-xfsz-unnamed" : "replace-xfsz-named");
        const std::string target = folder + "doc.qln";
        { std::ofstream(target) << "old"; }
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            const rlimit noCore{0, 0};
            const rlimit small{64 * 1024, 64 * 1024};
            ::setrlimit(RLIMIT_CORE, &noCore);
            ::setrlimit(RLIMIT_FSIZE, &small);
            const std::string bytes(1 << 20, 'n');
            plat::ReplacingFile out;
            if (!out.Open(plat::Utf8ToUtf16(target))) ::_exit(3);
            std::fwrite(bytes.data(), 1, bytes.size(), out.Stdio());
            ::_exit(out.Commit() ? 0 : 5);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the child was not ended by a signal";
        EXPECT_EQ(WTERMSIG(status), SIGXFSZ);
        EXPECT_EQ(Slurp(target), "old");
        EXPECT_EQ(CountEntries(folder), kind.unnamed ? 1 : 2);
        plat::ReplacingFile next;
        ASSERT_TRUE(next.Open(plat::Utf8ToUtf16(target)));
        std::fputs("new", next.Stdio());
        ASSERT_TRUE(next.Commit());
        EXPECT_EQ(CountEntries(folder), 1) << "the next save removes what the ended one left";
        EXPECT_EQ(Slurp(target), "new");
    }
}

// A copy that must not replace anything keeps a file that came to its target after the
// open, and leaves nothing beside it; with nothing there it lands as a replacement does.
TEST(ReplacingFile, ACommitAsNewKeepsWhatCameToTheTarget)
{
    for (const NewFileKind& kind : kNewFileKinds) {
        SCOPED_TRACE(kind.what);
        const NewFilesMade made(kind);
        const std::string folder = FreshFolder(kind.unnamed ? "replace-new-unnamed" : "replace-new-named");
        const std::string target = folder + "copy.jpg";
        plat::FileReplacement late;
        ASSERT_TRUE(late.Open(target));
        ASSERT_EQ(::write(late.Fd(), "mine", 4), 4);
        { std::ofstream(target) << "theirs"; }
        EXPECT_FALSE(late.CommitAsNew(plat::FileDurability::kScratch));
        EXPECT_EQ(errno, EEXIST);
        EXPECT_EQ(Slurp(target), "theirs");
        EXPECT_EQ(CountEntries(folder), 1);

        ::unlink(target.c_str());
        plat::FileReplacement first;
        ASSERT_TRUE(first.Open(target));
        ASSERT_EQ(::write(first.Fd(), "mine", 4), 4);
        EXPECT_TRUE(first.CommitAsNew(plat::FileDurability::kScratch));
        EXPECT_EQ(Slurp(target), "mine");
        EXPECT_EQ(CountEntries(folder), 1);
    }
}

// Only the leftovers of this target's saves and exports whose writer is gone are removed:
// a writer holds a lock on its new file or folder, so one that is locked is kept whatever
// process its name gives (PIDs of other namespaces mean nothing here), and one nobody
// holds is removed even when its PID is that of a live process. Never those of another
// target, of another owner, nor a link, nor a folder where a file is replaced or a file
// where a folder is.
TEST(ReplacingFile, OnlyUnheldLeftoversOfTheTargetAreRemoved)
{
    namespace fs = std::filesystem;
    const std::string folder = FreshFolder("replace-stale");
    const std::string target = folder + "doc.qln";
    { std::ofstream(target) << "old"; }
    ::mkdir((folder + "site").c_str(), 0755);
    const std::string gone = std::to_string(testsupport::GonePid());
    const std::string live = std::to_string(::getppid());
    // A file replaces doc.qln; folders replace page.files (swapped in) and fill site (merged
    // into, their new folders inside it).
    struct Case {
        std::string name;
        bool removed;
        enum { kFile, kFolder, kLink, kForeign, kHeld } kind;
        bool folder = false; // made as a folder (a foreign or held one too)
    } cases[] = {
        {"doc.qln.~" + gone + "-1", true, Case::kFile},
        {"doc.qln.~" + gone + "-27", true, Case::kFile},
        {"doc.qln.~" + live + "-1", true, Case::kFile},
        {"doc.qln.~" + gone + "-5", false, Case::kHeld},
        {"other.qln.~" + gone + "-1", false, Case::kFile},
        {"doc.qln.~" + gone + "-", false, Case::kFile},
        {"doc.qln.~" + gone + "-1x", false, Case::kFile},
        {"doc.qln.~x" + gone + "-1", false, Case::kFile},
        {"doc.qln~" + gone + "-1", false, Case::kFile},
        {"doc.qln.~" + gone + "-2", false, Case::kFolder},
        {"doc.qln.~" + gone + "-3", false, Case::kLink},
        {"doc.qln.~" + gone + "-4", false, Case::kForeign},
        {"page.files.~" + gone + "-3", true, Case::kFolder},
        {"page.files.~" + live + "-3", true, Case::kFolder},
        {"page.files.~" + gone + "-5", false, Case::kHeld, true},
        {"page.files.~" + live + "-6", false, Case::kHeld, true},
        {"other.files.~" + gone + "-1", false, Case::kFolder},
        {"page.files.~x" + gone + "-1", false, Case::kFolder},
        {"page.files.~" + gone + "-2", false, Case::kFile},
        {"page.files.~" + gone + "-4", false, Case::kLink, true},
        {"page.files.~" + gone + "-7", false, Case::kForeign, true},
        {"site/.~" + gone + "-1", true, Case::kFolder},
        {"site/.~" + gone + "-2", false, Case::kHeld, true},
    };
    std::vector<const Case*> made;
    std::vector<int> held;
    for (const Case& c : cases) {
        const std::string path = folder + c.name;
        const bool asFolder = c.folder || c.kind == Case::kFolder;
        if (c.kind == Case::kLink) {
            ASSERT_EQ(::symlink(c.folder ? (folder + "site").c_str() : target.c_str(), path.c_str()), 0);
        } else if (asFolder) {
            ASSERT_EQ(::mkdir(path.c_str(), 0700), 0);
            { std::ofstream(path + "/half.jpg") << "half"; }
        } else {
            { std::ofstream(path) << "left"; }
        }
        if (c.kind == Case::kForeign && (::geteuid() != 0 || ::chown(path.c_str(), 65534, 65534) != 0)) {
            fs::remove_all(path); // only root can give a file to another user
            continue;
        }
        if (c.kind == Case::kHeld) {
            const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
            ASSERT_GE(fd, 0);
            ASSERT_EQ(::flock(fd, LOCK_EX), 0);
            held.push_back(fd);
        }
        made.push_back(&c);
    }
    // Another export of the same folder, still filling its new one, keeps it too.
    plat::ReplacingFolder filling;
    ASSERT_TRUE(filling.Open(plat::Utf8ToUtf16(folder + "page.files"), plat::ReplacingFolder::Mode::kSwap));
    const std::string fillingPath = plat::Utf16ToUtf8(filling.Path());
    { std::ofstream(fillingPath + "/first.jpg") << "first"; }

    plat::ReplacingFile out;
    ASSERT_TRUE(out.Open(plat::Utf8ToUtf16(target)));
    std::fputs("new", out.Stdio());
    ASSERT_TRUE(out.Commit());
    for (const auto& [name, mode] : {std::pair{"page.files", plat::ReplacingFolder::Mode::kSwap},
                                     std::pair{"site", plat::ReplacingFolder::Mode::kMerge}}) {
        plat::ReplacingFolder pictures;
        ASSERT_TRUE(pictures.Open(plat::Utf8ToUtf16(folder + name), mode)) << name;
        ASSERT_TRUE(pictures.Commit()) << name;
    }
    struct stat st{};
    for (const Case* c : made) EXPECT_EQ(::lstat((folder + c->name).c_str(), &st) != 0, c->removed) << c->name;
    EXPECT_EQ(Slurp(target), "new");
    EXPECT_EQ(Slurp(fillingPath + "/first.jpg"), "first");
    ASSERT_TRUE(filling.Commit());
    EXPECT_EQ(Slurp(folder + "page.files/first.jpg"), "first");
    for (int fd : held) ::close(fd);
}

// What a save does to the file it replaces: a file that could not be written in place is
// refused and left as it was; a writable one is replaced and keeps its mode bits; a link
// is followed and the file it names is replaced in its own folder, the link left a link.
TEST(ReplacingFile, SaveTargetsReadOnlyModesAndLinks)
{
    std::string folder = FreshFolder("replace-targets");
    std::string elsewhere = FreshFolder("replace-targets-elsewhere");
    const mode_t oldMask = ::umask(077); // the modes are kept whatever the mask
    enum class Setup { kFile, kLink, kRelativeLink, kLinkToLink, kDanglingLink, kLinkLoop };
    struct Case {
        const char* what;
        Setup setup;
        mode_t mode;     // of the file (the real one, where the target is a link)
        bool saved;
    } cases[] = {
        {"read-only", Setup::kFile, 0444, false},
        {"read-only to the owner alone", Setup::kFile, 0400, false},
        {"read-only, executable", Setup::kFile, 0555, false},
        {"writable", Setup::kFile, 0644, true},
        {"private", Setup::kFile, 0600, true},
        {"group-writable", Setup::kFile, 0664, true},
        {"executable", Setup::kFile, 0755, true},
        {"link", Setup::kLink, 0640, true},
        {"link to a read-only file", Setup::kLink, 0444, false},
        {"relative link", Setup::kRelativeLink, 0604, true},
        {"link to a link", Setup::kLinkToLink, 0660, true},
        {"dangling link", Setup::kDanglingLink, 0644, true},
        {"link loop", Setup::kLinkLoop, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove_all(folder);
        std::filesystem::remove_all(elsewhere);
        ::mkdir(folder.c_str(), 0700);
        ::mkdir(elsewhere.c_str(), 0700);
        const std::string target = folder + "doc.qln";
        std::string real = target; // the file the save should write
        switch (c.setup) {
        case Setup::kFile: break;
        case Setup::kLink: real = elsewhere + "real.qln"; break;
        case Setup::kRelativeLink: real = folder + "sub/real.qln"; break;
        case Setup::kLinkToLink: real = elsewhere + "real.qln"; break;
        case Setup::kDanglingLink: real = elsewhere + "new.qln"; break;
        case Setup::kLinkLoop: real.clear(); break;
        }
        if (c.setup == Setup::kRelativeLink) ::mkdir((folder + "sub").c_str(), 0700);
        if (!real.empty() && c.setup != Setup::kDanglingLink) {
            { std::ofstream(real) << "old"; }
            ASSERT_EQ(::chmod(real.c_str(), c.mode), 0);
        }
        auto link = [](const std::string& to, const std::string& at) { ASSERT_EQ(::symlink(to.c_str(), at.c_str()), 0); };
        switch (c.setup) {
        case Setup::kFile: break;
        case Setup::kLink:
        case Setup::kDanglingLink: link(real, target); break;
        case Setup::kRelativeLink: link("sub/real.qln", target); break;
        case Setup::kLinkToLink:
            link(real, elsewhere + "middle");
            link("../replace-targets-elsewhere/middle", target);
            break;
        case Setup::kLinkLoop:
            link(folder + "other", target);
            link(target, folder + "other");
            break;
        }
        struct stat linkBefore{};
        ::lstat(target.c_str(), &linkBefore);
        const int entriesBefore = CountEntries(folder) + CountEntries(elsewhere);

        plat::ReplacingFile out;
        const bool opened = out.Open(plat::Utf8ToUtf16(target));
        if (opened) std::fputs("new", out.Stdio());
        EXPECT_EQ(opened && out.Commit(), c.saved);

        struct stat st{};
        ASSERT_EQ(::lstat(target.c_str(), &st), 0);
        EXPECT_EQ(S_ISLNK(st.st_mode), S_ISLNK(linkBefore.st_mode)) << "the target stays what it was";
        if (S_ISLNK(st.st_mode)) {
            EXPECT_EQ(st.st_ino, linkBefore.st_ino) << "the link itself is not replaced";
        }
        if (!real.empty()) {
            EXPECT_EQ(Slurp(real), c.saved ? "new" : (c.setup == Setup::kDanglingLink ? "" : "old"));
            ASSERT_EQ(::stat(real.c_str(), &st), 0);
            EXPECT_EQ(st.st_mode & 07777, c.mode);
            EXPECT_TRUE(S_ISREG(st.st_mode));
        }
        EXPECT_EQ(CountEntries(folder) + CountEntries(elsewhere), entriesBefore + (c.setup == Setup::kDanglingLink))
            << "nothing left beside the file";
    }
    ::umask(oldMask);
}

// A file the user has no write permission for is not replaced even where the folder would
// let the user rename over it. Only root can set this up (a file of one user in a folder
// of another): the save runs in a child that has become the unprivileged user.
TEST(ReplacingFile, AnotherUsersFileIsNotReplaced)
{
    if (::geteuid() != 0) GTEST_SKIP() << "needs root to give files to two users";
    const uid_t nobody = 65534;
    std::string folder = "/tmp/replacing-file-test-XXXXXX";
    ASSERT_NE(::mkdtemp(folder.data()), nullptr);
    folder += "/";
    ASSERT_EQ(::chmod(folder.c_str(), 0755), 0);
    ASSERT_EQ(::chown(folder.c_str(), nobody, nobody), 0);
    struct Case {
        const char* name;
        uid_t owner;
        bool saved;
    } cases[] = {{"roots.qln", 0, false}, {"own.qln", nobody, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string target = folder + c.name;
        { std::ofstream(target) << "old"; }
        ASSERT_EQ(::chmod(target.c_str(), 0644), 0);
        ASSERT_EQ(::chown(target.c_str(), c.owner, c.owner), 0);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            if (::setgid(nobody) != 0 || ::setuid(nobody) != 0) ::_exit(3);
            plat::ReplacingFile out;
            if (!out.Open(plat::Utf8ToUtf16(target))) ::_exit(1);
            std::fputs("new", out.Stdio());
            ::_exit(out.Commit() ? 0 : 2);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), c.saved ? 0 : 1);
        EXPECT_EQ(Slurp(target), c.saved ? "new" : "old");
        struct stat st{};
        ASSERT_EQ(::stat(target.c_str(), &st), 0);
        EXPECT_EQ(st.st_uid, c.owner);
    }
    EXPECT_EQ(CountEntries(folder), 2);
    std::filesystem::remove_all(folder);
}
