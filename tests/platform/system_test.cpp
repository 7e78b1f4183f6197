/*
 * Tests the platform system layer: GUID making, pinnable clock and random sources, the per-process
 * private temp folder and its cleanup, the user data folder and folder creation. Tests that
 * replace a process-wide source pass nullptr afterwards to go back to the default, so later tests
 * see normal behaviour. Where a check needs a process to exit or die, a forked child makes its
 * folder and writes the path into a pipe, and the parent checks the path after waitpid.
 */
#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <optional>
#include <set>
#include <string>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/base/system.h"
#include "tests/support/test_support.h"

TEST(System, GuidsAreLowerCaseWithoutBracesAndReplaceable)
{
    std::set<plat::String> seen;
    for (int i = 0; i < 100; ++i) {
        plat::String g = plat::NewGuid();
        ASSERT_TRUE(testsupport::IsGuidForm(plat::Utf16ToUtf8(g))) << plat::Utf16ToUtf8(g);
        seen.insert(g);
    }
    // A set drops duplicates, so a size of 100 means every GUID was distinct.
    EXPECT_EQ(seen.size(), 100u);

    int n = 0;
    // The lambda holds n by reference and bumps it first, and %012d pads to twelve digits, so the
    // first call gives ...000000000001. The source is cleared before n goes out of scope.
    plat::SetGuidSource([&] { return plat::Format(u"00000000-0000-0000-0000-%012d", ++n); });
    EXPECT_EQ(plat::NewGuid(), u"00000000-0000-0000-0000-000000000001");
    EXPECT_EQ(plat::NewGuid(), u"00000000-0000-0000-0000-000000000002");
    plat::SetGuidSource(nullptr);
    // The stub would have given ...000000000003 next, so a different value shows the default
    // generator is back.
    EXPECT_NE(plat::NewGuid(), u"00000000-0000-0000-0000-000000000003");
}

TEST(System, ClockAndRandomCanBePinned)
{
    // The manual clock is given in milliseconds while Now reports seconds: 1234567890000 ms reads
    // back as 1234567890.
    plat::SetManualClock(std::int64_t(1234567890) * 1000);
    EXPECT_EQ(plat::Now(), 1234567890);
    plat::SetClockSource(nullptr);
    // With the source cleared, Now is the real time, which is well past 1600000000 seconds.
    EXPECT_GT(plat::Now(), 1600000000);

    // The generator is the classic linear congruential one: seed 1 starts 41, 18467, 6334.
    plat::RandomSeed(1);
    EXPECT_EQ(plat::RandomNext(), 41);
    EXPECT_EQ(plat::RandomNext(), 18467);
    EXPECT_EQ(plat::RandomNext(), 6334);
    // A random source overrides the seeded sequence.
    plat::SetRandomSource([] { return 777; });
    EXPECT_EQ(plat::RandomNext(), 777);
    plat::SetRandomSource(nullptr);
    // The default generator stays within 0..32767.
    for (int i = 0; i < 1000; ++i) {
        int v = plat::RandomNext();
        ASSERT_GE(v, 0);
        ASSERT_LE(v, 32767);
    }
}

TEST(System, TempDirIsPrivateAndModuleDirIsAbsolute)
{
    std::string dir = plat::TempDirUtf8();
    ASSERT_FALSE(dir.empty());
    EXPECT_EQ(dir.back(), '/');
    EXPECT_EQ(dir, plat::TempDirUtf8()); // one folder per process
    struct stat st{};
    ASSERT_EQ(stat(dir.c_str(), &st), 0);
    EXPECT_TRUE(S_ISDIR(st.st_mode));
    // Only the owner may read, write or enter it.
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    // The folder is told apart by its name without the slash; not a folder in it, above
    // it or beside it with a longer name.
    const std::string bare = dir.substr(0, dir.size() - 1);
    EXPECT_TRUE(plat::IsPrivateTempDir(bare));
    EXPECT_FALSE(plat::IsPrivateTempDir(dir));
    EXPECT_FALSE(plat::IsPrivateTempDir(dir + "inner"));
    // The parent folder of the private folder.
    EXPECT_FALSE(plat::IsPrivateTempDir(bare.substr(0, bare.rfind('/'))));
    EXPECT_FALSE(plat::IsPrivateTempDir(bare + "x"));
    EXPECT_FALSE(plat::IsPrivateTempDir(""));

    std::string module = plat::Utf16ToUtf8(plat::ModuleDir());
    ASSERT_FALSE(module.empty());
    EXPECT_EQ(module.front(), '/');
    // Unlike TempDirUtf8, ModuleDir carries no trailing slash.
    EXPECT_NE(module.back(), '/');
    ASSERT_EQ(stat(module.c_str(), &st), 0);
    EXPECT_TRUE(S_ISDIR(st.st_mode));
}

TEST(System, TempDirIsRemovedAtExit)
{
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    // The child's exit handlers run in the child only, so the test process keeps its own folder.
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        close(fds[0]);
        std::string dir = plat::TempDirUtf8();
        std::string file = dir + "left-over";
        FILE* f = fopen(file.c_str(), "w");
        if (f) fclose(f);
        // _exit skips the exit handlers, so a failed write leaves the folder and the parent's
        // check fails.
        if (write(fds[1], dir.data(), dir.size()) < 0) _exit(2);
        close(fds[1]);
        std::exit(0); // runs the exit handlers
    }
    close(fds[1]);
    // The buffer is zeroed and at most 511 bytes are read, so the path stays null-terminated for
    // stat.
    char buf[512] = {};
    ssize_t n = read(fds[0], buf, sizeof buf - 1);
    close(fds[0]);
    int status = 0;
    // Waiting for the child means its exit handlers have finished before the folder is checked.
    waitpid(pid, &status, 0);
    ASSERT_GT(n, 0);
    struct stat st{};
    // The folder held a file, so its removal must take the contents too.
    EXPECT_NE(stat(buf, &st), 0) << buf << " still exists";
}

// A process killed before its exit handlers ran leaves its private folder behind; the next
// private folder made in the same place removes it, and only folders that are surely such
// leftovers: ours by name, of a process that is gone, owned by us, mode 0700, not a link.
TEST(System, PrivateTempDirsOfGoneProcessesAreRemoved)
{
    namespace fs = std::filesystem;
    // Working below this process's own temp folder keeps the cleanup scan to folders the test
    // made.
    const std::string base = plat::TempDirUtf8() + "stale-temp-dirs/";
    fs::remove_all(base);
    fs::create_directories(base);
    const std::string outside = plat::TempDirUtf8() + "stale-temp-dirs-outside";
    // Three bytes that a folder link points at; if cleanup followed links, the file would be gone
    // or changed.
    testsupport::WriteFile(outside, {1, 2, 3});

    const pid_t gone = testsupport::GonePid();
    ASSERT_GT(gone, 0);
    const std::string g = std::to_string(gone);
    enum class Kind { kFolder, kOpenFolder, kFile, kLink, kForeignFolder, kHeldFolder };
    struct Case {
        std::string name;
        Kind kind;
        // Whether the cleanup is expected to delete this entry.
        bool removed;
    } cases[] = {
        {"quiln-" + g + "-a1B2c3", Kind::kFolder, true},
        {"quiln-" + std::to_string(::getpid()) + "-a1B2c3", Kind::kFolder, false}, // alive
        {"quiln-1-a1B2c3", Kind::kFolder, false},                                 // init, alive
        {"other-" + g + "-a1B2c3", Kind::kFolder, false},
        {"quiln-" + g + "-abc", Kind::kFolder, false},
        {"quiln-" + g + "x-a1B2c3", Kind::kFolder, false},
        {"quiln-a1B2c3", Kind::kFolder, false}, // no PID in the name
        {"quiln-" + g + "-open00", Kind::kOpenFolder, false},
        {"quiln-" + g + "-file00", Kind::kFile, false},
        {"quiln-" + g + "-link00", Kind::kLink, false},
        {"quiln-" + g + "-other0", Kind::kForeignFolder, false},
        // Its PID names no process here, but a process (of another namespace) holds it.
        {"quiln-" + g + "-held00", Kind::kHeldFolder, false},
    };
    // Directory descriptors holding an exclusive flock, closed at the end.
    std::vector<int> held;
    // A real 0700 folder, so the link case differs from a leftover only by being a link.
    const std::string linkTarget = base + "link-target";
    fs::create_directories(linkTarget);
    ::chmod(linkTarget.c_str(), 0700);
    testsupport::WriteFile(linkTarget + "/inside", {4});
    std::vector<const Case*> made;
    for (const Case& c : cases) {
        const std::string path = base + c.name;
        switch (c.kind) {
        case Kind::kFolder:
        case Kind::kOpenFolder:
        case Kind::kForeignFolder:
        case Kind::kHeldFolder:
            ASSERT_EQ(::mkdir(path.c_str(), 0700), 0) << c.name;
            ::chmod(path.c_str(), c.kind == Kind::kOpenFolder ? 0755 : 0700);
            testsupport::WriteFile(path + "/inside", {5});
            // Each folder holds a link out of it, so removing the folder must delete the link, not
            // its target.
            fs::create_symlink(outside, path + "/link-out");
            // Without root the foreign case is dropped and left out of made.
            if (c.kind == Kind::kForeignFolder && (::geteuid() != 0 || ::chown(path.c_str(), 65534, 65534) != 0)) {
                fs::remove_all(path); // only root can give a folder to another user
                continue;
            }
            if (c.kind == Kind::kHeldFolder) {
                // The lock is held by this process while the PID in the name is gone, which stands
                // for a holder in another PID namespace.
                held.push_back(::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
                ASSERT_EQ(::flock(held.back(), LOCK_EX), 0);
            }
            break;
        case Kind::kFile: testsupport::WriteFile(path, {6}); break;
        case Kind::kLink: fs::create_directory_symlink(linkTarget, path); break;
        }
        // Only entries actually created are checked below.
        made.push_back(&c);
    }

    // Making a new private folder in base runs the cleanup.
    const std::string mine = plat::MakePrivateTempDir(base);
    // symlink_status does not follow links, so a link entry counts as present by itself.
    for (const Case* c : made) EXPECT_EQ(fs::exists(fs::symlink_status(base + c->name)), !c->removed) << c->name;
    EXPECT_EQ(testsupport::ReadFile(outside).size(), 3u) << "links inside a removed folder are not followed";
    EXPECT_EQ(testsupport::ReadFile(linkTarget + "/inside").size(), 1u);
    // rfind at position 0 is a prefix test: the name starts with quiln-, this PID and a dash.
    EXPECT_EQ(mine.rfind(base + "quiln-" + std::to_string(::getpid()) + "-", 0), 0u) << mine;
    struct stat st{};
    ASSERT_EQ(::stat(mine.c_str(), &st), 0);
    EXPECT_TRUE(S_ISDIR(st.st_mode));
    // Masking with 07777 also rules out setuid, setgid and sticky bits.
    EXPECT_EQ(st.st_mode & 07777, 0700u);

    // A process killed outright: its folder stays until the next one is made.
    const testsupport::ChildProcess child = testsupport::ForkWithPipe([&](int toParent) {
        const std::string dir = plat::MakePrivateTempDir(base);
        testsupport::WriteFile(dir + "media.bin", {7, 7});
        if (::write(toParent, dir.data(), dir.size()) < 0) return 2;
        ::close(toParent);
        ::raise(SIGKILL);
        return 3;
    });
    ASSERT_GT(child.pid, 0);
    char buffer[512] = {};
    const ssize_t n = ::read(child.fromChild, buffer, sizeof buffer - 1);
    ::close(child.fromChild);
    ::waitpid(child.pid, nullptr, 0);
    ASSERT_GT(n, 0);
    const std::string killed(buffer);
    EXPECT_TRUE(fs::exists(killed + "media.bin"));
    // waitpid has reaped the child, so its PID names no process and the next creation treats its
    // folder as a leftover.
    const std::string next = plat::MakePrivateTempDir(base);
    EXPECT_FALSE(fs::exists(killed)) << killed;
    // Its PID belongs to this live process.
    EXPECT_TRUE(fs::exists(mine)) << "this process's own folder stays";
    EXPECT_TRUE(fs::exists(next));
    // Closing the descriptors releases the locks before base is removed.
    for (int fd : held) ::close(fd);
    fs::remove_all(base);
    fs::remove(outside);
}

TEST(System, UserDataDirFollowsTheXdgVariables)
{
    struct Case {
        std::optional<std::string> data, home;
        std::string expected;
    };
    // An absolute XDG_DATA_HOME is used without its trailing slash; a relative or empty one is
    // ignored and HOME/.local/share is used instead, with a trailing slash on HOME collapsed.
    const Case cases[] = {
        {"/data/", "/home/u", "/data/quiln"},
        {"relative/data", "/home/u", "/home/u/.local/share/quiln"},
        {"", "/home/u", "/home/u/.local/share/quiln"},
        {std::nullopt, "/home/u/", "/home/u/.local/share/quiln"},
    };
    for (const Case& c : cases) {
        // Both variables are set for this iteration only, by objects that end with the loop body.
        testsupport::EnvVar data("XDG_DATA_HOME", c.data), home("HOME", c.home);
        EXPECT_EQ(plat::UserDataDir(), c.expected);
    }
}

TEST(System, MakeFoldersMakesPrivateFoldersAndLeavesExistingOnesAlone)
{
    namespace fs = std::filesystem;
    const std::string base = plat::MakePrivateTempDir(plat::TempDirUtf8());
    ::chmod(base.c_str(), 0755);
    const std::string deep = base + "a/b/c";
    // Each missing level, a, b and c, is made with mode 0700.
    ASSERT_TRUE(plat::MakeFolders(deep));
    for (const std::string& dir : {base + "a", base + "a/b", deep}) {
        struct stat st{};
        ASSERT_EQ(::stat(dir.c_str(), &st), 0) << dir;
        EXPECT_EQ(st.st_mode & 07777, 0700u) << dir;
    }
    struct stat st{};
    ASSERT_EQ(::stat(base.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0755u);
    // A path that already exists, even with a trailing slash, counts as success.
    EXPECT_TRUE(plat::MakeFolders(deep + "/")); // again: nothing to do
    EXPECT_TRUE(plat::FolderIsWritable(deep));
    EXPECT_FALSE(plat::FolderIsWritable(base + "absent"));
    EXPECT_FALSE(plat::FolderIsWritable(""));

    // A file in the way is refused, not taken for a folder.
    std::ofstream(base + "file") << "x";
    EXPECT_FALSE(plat::MakeFolders(base + "file"));
    // A file used as a middle part of the path is refused as well.
    EXPECT_FALSE(plat::MakeFolders(base + "file/below"));
    fs::remove_all(base);
}
