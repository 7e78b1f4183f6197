/*
 * Exercises the platform file layer against a real, empty temporary folder made for each test:
 * file status, CopyFile with and without failIfExists, refusal of FIFOs, devices and folders, and
 * ReplacingFolder in its swap and merge modes. The FileOpsTest fixture creates the folder in SetUp
 * from the temp dir and the process id, and removes it whole in TearDown, so the Listing checks
 * can demand an exact set of names. Path turns a name in that folder into the UTF-16 String the
 * plat functions take. Write and Read use std streams, so what they see does not depend on the
 * code under test. One test forks a child, so that a file size limit can make a copy fail partway.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <csignal>
#include <functional>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "platform/base/file_replacement.h"
#include "platform/base/system.h"
#include "platform/file/file.h"
#include "platform/file/file_ops.h"
#include "platform/gfx/bitmap.h"
#include "tests/support/fifo_open.h"

namespace {

namespace fs = std::filesystem;

class FileOpsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The process id keeps test processes that run at the same time out of each other's
        // folder. create_directories also accepts a folder that already exists, such as one left
        // by an earlier process with the same id.
        m_dir = fs::path(plat::TempDirUtf8()) / ("file-ops-" + std::to_string(::getpid()));
        fs::create_directories(m_dir);
    }
    // remove_all deletes links as links rather than following them, so it never reaches outside
    // m_dir, and it also takes the FIFOs and read-only files the tests leave.
    void TearDown() override { fs::remove_all(m_dir); }

    // The native path is UTF-8, so it is converted to the platform's UTF-16 String before any plat
    // call.
    plat::String Path(const std::string& name) const { return plat::Utf8ToUtf16((m_dir / name).string()); }
    void Write(const std::string& name, const std::string& bytes) const
    {
        // The temporary ofstream is flushed and closed at the end of the statement, so the bytes
        // are on disk before the next call. It truncates an existing file, which is how the
        // failed-copy loop resets dst to "old" on each pass.
        std::ofstream(m_dir / name, std::ios::binary) << bytes;
    }
    std::string Read(const std::string& name) const
    {
        std::ifstream in(m_dir / name, std::ios::binary);
        // A missing file gives an empty string rather than an error, because the stream then reads
        // nothing.
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    fs::path m_dir;
};

// What a folder holds, sorted, with links shown as "NAME->TARGET" and folders as "NAME/".
std::vector<std::string> Listing(const fs::path& dir)
{
    std::vector<std::string> names;
    std::error_code ec;
    // The error_code overload keeps a missing or unreadable folder from throwing; the loop then
    // sees no entries and the listing is empty.
    for (const auto& entry : fs::directory_iterator(dir, ec)) {
        std::string name = entry.path().filename().string();
        // is_symlink looks at the entry itself, so a link to a folder is shown as a link with its
        // target and never with a trailing slash. read_symlink gives the target exactly as it was
        // created, which is why the expected listings build it from m_dir.
        if (entry.is_symlink()) name += "->" + fs::read_symlink(entry.path()).string();
        else if (entry.is_directory()) name += "/";
        names.push_back(name);
    }
    // directory_iterator gives no order, so the names are sorted to compare with a fixed vector.
    std::sort(names.begin(), names.end());
    return names;
}

TEST_F(FileOpsTest, StatusOfAFile)
{
    // 4097 bytes is one more than 4096, so a size rounded to whole blocks would not match.
    Write("a.bin", std::string(4097, 'a'));
    plat::FileStatus status;
    ASSERT_TRUE(plat::GetFileStatus(Path("a.bin"), status));
    struct stat st{};
    ASSERT_EQ(::stat((m_dir / "a.bin").c_str(), &st), 0);
    EXPECT_EQ(status.size, 4097u);
    // modified is compared with st_mtime, which is in whole seconds.
    EXPECT_EQ(status.modified, st.st_mtime);
    EXPECT_NE(status.created, 0) << "the birth time, or the modification time in its place";
    EXPECT_FALSE(plat::GetFileStatus(Path("missing"), status));
}

TEST_F(FileOpsTest, CopyWithAndWithoutReplacing)
{
    Write("src", "source bytes");
    Write("dst", "old");
    // The third argument is failIfExists: with it set, an existing dst is kept and the call
    // reports false.
    EXPECT_FALSE(plat::CopyFile(Path("src"), Path("dst"), true)) << "an existing target stays";
    EXPECT_EQ(Read("dst"), "old");
    EXPECT_TRUE(plat::CopyFile(Path("src"), Path("dst"), false));
    EXPECT_EQ(Read("dst"), "source bytes");
    EXPECT_TRUE(plat::CopyFile(Path("src"), Path("new"), true));
    EXPECT_EQ(Read("new"), "source bytes");
    // A copy onto itself with replacement must succeed and keep the bytes; a copy that truncated
    // the target before reading the source would leave it empty.
    EXPECT_TRUE(plat::CopyFile(Path("src"), Path("src"), false));
    EXPECT_EQ(Read("src"), "source bytes") << "a file copied onto itself is not emptied";
    // A missing source must fail and must not leave an empty target behind.
    EXPECT_FALSE(plat::CopyFile(Path("missing"), Path("other"), true));
    EXPECT_FALSE(fs::exists(m_dir / "other"));
}

// A copy replaces its target as every writer does: an odd target is refused and left as
// it was, a link is followed and stays a link, and failIfExists keeps anything that
// stands at the target, a dangling link too.
TEST_F(FileOpsTest, CopyReplacesItsTargetUnderTheOneRule)
{
    Write("src", "source bytes");
    Write("real", "old");
    // link names an existing file; dangling names made, which does not exist yet, so a copy
    // through it creates made.
    fs::create_symlink(m_dir / "real", m_dir / "link");
    fs::create_symlink(m_dir / "made", m_dir / "dangling");
    fs::create_directories(m_dir / "folder");
    Write("readonly", "old");
    // Only owner_read is left, and the readonly row expects the copy to be refused, not forced.
    fs::permissions(m_dir / "readonly", fs::perms::owner_read);
    ASSERT_TRUE(testsupport::MakeFifo((m_dir / "pipe").string()));
    // Each row gives a target, the failIfExists flag and whether CopyFile must report success.
    // Order matters: the failIfExists rows for link and dangling come before the replacing rows,
    // so they still see dangling pointing at nothing.
    const struct {
        const char* target;
        bool failIfExists;
        bool copied;
    } rows[] = {
        {"folder", false, false}, {"readonly", false, false}, {"pipe", false, false},
        {"link", true, false},    {"dangling", true, false},  {"link", false, true},
        {"dangling", false, true},
    };
    for (const auto& row : rows) {
        // link and dangling each appear twice, so the trace adds "(if new)" to the failIfExists
        // rows to tell the two apart.
        SCOPED_TRACE(std::string(row.target) + (row.failIfExists ? " (if new)" : ""));
        EXPECT_EQ(plat::CopyFile(Path("src"), Path(row.target), row.failIfExists), row.copied);
    }
    EXPECT_EQ(Read("readonly"), "old");
    // The copies onto links went through them: real now holds the source bytes, and made was
    // created where dangling pointed.
    EXPECT_EQ(Read("real"), "source bytes");
    EXPECT_EQ(Read("made"), "source bytes");
    // Both links are still links to the same targets, and no temporary or backup file is left
    // beside them.
    EXPECT_EQ(Listing(m_dir), (std::vector<std::string>{"dangling->" + (m_dir / "made").string(), "folder/",
                                                        "link->" + (m_dir / "real").string(), "made", "pipe",
                                                        "readonly", "real", "src"}));
    // The refused copy onto folder put nothing inside it.
    EXPECT_TRUE(Listing(m_dir / "folder").empty());
}

// A copy that fails half-way (here at the file size limit) leaves the old target whole and
// nothing beside it, whether new files are unnamed or named.
TEST_F(FileOpsTest, AFailedCopyKeepsTheOldTarget)
{
    // 1 << 20 is 1048576 bytes, far more than the 65536-byte limit set in the child, so the copy
    // fails after part has been written.
    Write("src", std::string(1 << 20, 's'));
    // Each naming setting gets its own child, so neither the limit nor the setting ever reaches
    // the test process.
    for (const bool unnamed : {true, false}) {
        SCOPED_TRACE(unnamed ? "unnamed new files" : "named new files");
        Write("dst", "old");
        // RLIMIT_FSIZE applies to the whole process, hence the fork.
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // 64 * 1024 = 65536 bytes for both the soft and the hard limit.
            const rlimit small{64 * 1024, 64 * 1024};
            ::signal(SIGXFSZ, SIG_IGN); // the write fails instead
            ::setrlimit(RLIMIT_FSIZE, &small);
            // Only the child's setting changes; the parent keeps its own for the tests that
            // follow.
            plat::SetUnnamedNewFiles(unnamed);
            ::_exit(plat::CopyFile(Path("src"), Path("dst"), false) ? 0 : 1);
        }
        int status = 0;
        // waitpid returns the child's pid once it has ended. WIFEXITED fails the test if the child
        // was killed by a signal instead.
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status));
        // Exit status 1 means CopyFile returned false, which a copy cut short by the limit must
        // report.
        EXPECT_EQ(WEXITSTATUS(status), 1) << "the copy reported no failure";
        EXPECT_EQ(Read("dst"), "old");
        // Only dst and src remain: no partial copy stays in the folder under either naming.
        EXPECT_EQ(Listing(m_dir), (std::vector<std::string>{"dst", "src"}));
    }
}

TEST_F(FileOpsTest, OnlyRegularFilesAreCopied)
{
    // A pipe with no writer would block a plain read for ever.
    ASSERT_EQ(::mkfifo((m_dir / "pipe").c_str(), 0600), 0);
    // With no writer on the pipe, the source must be refused before any read, and no target may be
    // created.
    EXPECT_FALSE(plat::CopyFile(Path("pipe"), Path("from-pipe"), true));
    fs::create_directories(m_dir / "folder");
    EXPECT_FALSE(plat::CopyFile(Path("folder"), Path("from-folder"), true));
    // Read as a source, /dev/zero would yield bytes without end.
    EXPECT_FALSE(plat::CopyFile(u"/dev/zero", Path("from-device"), true));
    // None of the refused sources left a target file.
    EXPECT_FALSE(fs::exists(m_dir / "from-pipe"));
    EXPECT_FALSE(fs::exists(m_dir / "from-folder"));
    EXPECT_FALSE(fs::exists(m_dir / "from-device"));
}

// Every way the platform opens a file by name refuses a FIFO at once, as it refuses a
// file it cannot read, whether the FIFO has a writer or not; devices are refused alike.
TEST_F(FileOpsTest, PipesAndDevicesAreRefusedWithoutWaiting)
{
    // Each case names one way of opening a file by name and returns whether it opened. Every
    // lambda runs on a FIFO in two writer states and on two devices.
    struct Case {
        const char* what;
        std::function<bool(const plat::String&)> open;
    } cases[] = {
        {"File::TryOpen to read", [](const plat::String& p) {
             plat::File f;
             plat::FileException::Cause cause = plat::FileException::kGeneric;
             // TryOpen can report why it failed. A refused FIFO or device must come back as
             // kAccessDenied, the cause given for an unreadable file.
             const bool opened = f.TryOpen(p, plat::File::kRead, &cause);
             EXPECT_TRUE(opened || cause == plat::FileException::kAccessDenied) << "refused as unreadable";
             return opened;
         }},
        {"File::TryOpen to read and write", [](const plat::String& p) {
             plat::File f;
             return f.TryOpen(p, plat::File::kReadWrite);
         }},
        {"File::TryOpen to create", [](const plat::String& p) {
             plat::File f;
             return f.TryOpen(p, plat::File::kWrite | plat::File::kCreate);
         }},
        {"File::Open", [](const plat::String& p) {
             // The throwing constructor: a refusal shows up as a FileException with kAccessDenied,
             // which the lambda turns into false.
             try {
                 plat::File f(p, plat::File::kRead);
                 return true;
             } catch (const plat::FileException& e) {
                 EXPECT_EQ(e.GetCause(), plat::FileException::kAccessDenied);
                 return false;
             }
         }},
        {"CopyFile from it", [this](const plat::String& p) { return plat::CopyFile(p, Path("copy"), false); }},
        {"CopyFile onto it", [this](const plat::String& p) {
             // Written on each call, so the source exists whichever cases ran before.
             Write("source", "bytes");
             return plat::CopyFile(Path("source"), p, false);
         }},
        {"Bitmap::LoadPng", [](const plat::String& p) { return plat::Bitmap::LoadPng(p) != nullptr; }},
    };
    const std::string fifo = (m_dir / "pipe").string();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts from a new FIFO, even if an earlier case left something else at that
        // path.
        fs::remove(fifo);
        ASSERT_TRUE(testsupport::MakeFifo(fifo));
        // The FIFO is tried once with no writer and once with a writer holding it open, and the
        // check must be false in both.
        for (auto writer : {testsupport::FifoWriter::kNone, testsupport::FifoWriter::kHeldOpen})
            EXPECT_FALSE(testsupport::OpensWithoutWaiting(fifo, writer, [&] { return c.open(plat::Utf8ToUtf16(fifo)); }));
        // The same lambda must refuse character devices as well.
        for (const char* device : {"/dev/null", "/dev/zero"})
            EXPECT_FALSE(c.open(plat::Utf8ToUtf16(device))) << device;
        // No case may leave behind a copy made from the FIFO or from a device.
        EXPECT_FALSE(fs::exists(m_dir / "copy"));
    }
}

TEST_F(FileOpsTest, AReplacingFolderSwapsInOnlyOnCommit)
{
    Write("outside.txt", "keep");
    // The old folder holds a subfolder, a file and a link to a file outside it, so the test can
    // see that replacing it follows no link.
    const fs::path pictures = m_dir / "page.files";
    fs::create_directories(pictures / "sub");
    Write("page.files/old.jpg", "old");
    Write("page.files/sub/deep.jpg", "deep");
    fs::create_symlink(m_dir / "outside.txt", pictures / "link.txt");
    // Snapshot of the old folder, compared at each stage.
    const std::vector<std::string> before = Listing(pictures);
    {
        // The block ends without Commit; the checks after it expect the old folder unchanged and
        // the new one gone.
        plat::ReplacingFolder folder;
        ASSERT_TRUE(folder.Open(Path("page.files"), plat::ReplacingFolder::Mode::kSwap));
        // Path gives the fresh folder to write into, and it sits in the same parent as the target.
        const fs::path fresh(plat::Utf16ToUtf8(folder.Path()));
        EXPECT_EQ(fresh.parent_path(), m_dir);
        std::ofstream(fresh / "new.jpg") << "new";
        // Nothing of the old folder changes until the commit; an abandoned one leaves it so.
        EXPECT_EQ(Listing(pictures), before);
    }
    EXPECT_EQ(Listing(pictures), before);
    // Only outside.txt and page.files remain: the abandoned fresh folder was removed.
    EXPECT_EQ(Listing(m_dir), (std::vector<std::string>{"outside.txt", "page.files/"}));

    plat::ReplacingFolder folder;
    ASSERT_TRUE(folder.Open(Path("page.files"), plat::ReplacingFolder::Mode::kSwap));
    std::ofstream(fs::path(plat::Utf16ToUtf8(folder.Path())) / "new.jpg") << "new";
    // After Commit, the target holds exactly what was written into the fresh folder.
    ASSERT_TRUE(folder.Commit());
    // Only the new files, no folder left beside, and what the old link named stays.
    EXPECT_EQ(Listing(pictures), std::vector<std::string>{"new.jpg"});
    EXPECT_EQ(Read("page.files/new.jpg"), "new");
    EXPECT_EQ(Listing(m_dir), (std::vector<std::string>{"outside.txt", "page.files/"}));
    // Removing the old folder did not follow link.txt: outside.txt keeps its bytes.
    EXPECT_EQ(Read("outside.txt"), "keep");

    // A folder that was not there is made; a link in its place becomes the folder, what
    // it names left alone.
    fs::create_directories(m_dir / "elsewhere");
    Write("elsewhere/mine.jpg", "mine");
    // linked.files is a link to a real folder that holds a file of its own.
    fs::create_symlink(m_dir / "elsewhere", m_dir / "linked.files");
    // fresh.files does not exist and linked.files is a link; both must end up as real folders
    // holding only a.jpg.
    for (const char* name : {"fresh.files", "linked.files"}) {
        SCOPED_TRACE(name);
        plat::ReplacingFolder made;
        ASSERT_TRUE(made.Open(Path(name), plat::ReplacingFolder::Mode::kSwap));
        std::ofstream(fs::path(plat::Utf16ToUtf8(made.Path())) / "a.jpg") << "a";
        ASSERT_TRUE(made.Commit());
        EXPECT_EQ(Listing(m_dir / name), std::vector<std::string>{"a.jpg"});
    }
    // elsewhere still holds mine.jpg, so the link was replaced, not the folder it named.
    EXPECT_EQ(Listing(m_dir / "elsewhere"), std::vector<std::string>{"mine.jpg"});
    // linked.files/ has a trailing slash, so it is now a folder and no longer a link.
    EXPECT_EQ(Listing(m_dir), (std::vector<std::string>{"elsewhere/", "fresh.files/", "linked.files/", "outside.txt",
                                                        "page.files/"}));
}

TEST_F(FileOpsTest, AReplacingFolderMergesItsFilesIntoTheTarget)
{
    fs::create_directories(m_dir / "site");
    Write("site/page-0000.jpg", "old");
    Write("site/other.txt", "other");
    plat::ReplacingFolder folder;
    // In kMerge, files written into the fresh folder join site at Commit: a name that already
    // exists is replaced, and any other file stays.
    ASSERT_TRUE(folder.Open(Path("site"), plat::ReplacingFolder::Mode::kMerge));
    const fs::path fresh(plat::Utf16ToUtf8(folder.Path()));
    std::ofstream(fresh / "page-0000.jpg") << "new";
    std::ofstream(fresh / "page-0001.jpg") << "one";
    // Until Commit the target keeps its old bytes.
    EXPECT_EQ(Read("site/page-0000.jpg"), "old");
    ASSERT_TRUE(folder.Commit());
    EXPECT_EQ(Listing(m_dir / "site"), (std::vector<std::string>{"other.txt", "page-0000.jpg", "page-0001.jpg"}));
    EXPECT_EQ(Read("site/page-0000.jpg"), "new");
    EXPECT_EQ(Read("site/other.txt"), "other");
}

// A target that is not a folder is refused and left as it was, nothing made beside it.
TEST_F(FileOpsTest, AReplacingFolderRefusesWhatIsNoFolder)
{
    Write("file.files", "mine");
    ASSERT_TRUE(testsupport::MakeFifo((m_dir / "pipe.files").string()));
    fs::create_directories(m_dir / "real");
    fs::create_symlink(m_dir / "real", m_dir / "link");
    // Only root can make a device node, so the device row runs only then.
    const bool root = ::geteuid() == 0;
    if (root) {
        // S_IFCHR with mode 0600 makes a character device node named device.files.
        ASSERT_EQ(::mknod((m_dir / "device.files").c_str(), S_IFCHR | 0600, ::makedev(1, 3)), 0);
    }
    const std::vector<std::string> before = Listing(m_dir);
    // kSwap must refuse a file, a FIFO or a device at the target. kMerge also refuses a link to a
    // folder and a missing target, both of which kSwap accepted in the swap test.
    const struct {
        const char* name;
        plat::ReplacingFolder::Mode mode;
    } rows[] = {
        {"file.files", plat::ReplacingFolder::Mode::kSwap},   {"pipe.files", plat::ReplacingFolder::Mode::kSwap},
        {"device.files", plat::ReplacingFolder::Mode::kSwap}, {"file.files", plat::ReplacingFolder::Mode::kMerge},
        {"link", plat::ReplacingFolder::Mode::kMerge},        {"missing", plat::ReplacingFolder::Mode::kMerge},
    };
    for (const auto& row : rows) {
        if (!root && std::string(row.name) == "device.files") continue;
        SCOPED_TRACE(row.name);
        plat::ReplacingFolder folder;
        // A failed Open leaves Path empty, and a Commit after it reports false.
        EXPECT_FALSE(folder.Open(Path(row.name), row.mode));
        EXPECT_TRUE(folder.Path().empty());
        EXPECT_FALSE(folder.Commit());
    }
    // Nothing was made beside any refused target.
    EXPECT_EQ(Listing(m_dir), before);
    EXPECT_EQ(Read("file.files"), "mine");
}

} // namespace
