// The registry as files: where the hives live, keys and typed values, the file's text,
// concurrent writers, and damaged files.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/base/system.h"
#include "platform/com/registry.h"
#include "tests/support/child_processes.h"
#include "tests/support/fifo_open.h"
#include "tests/support/odd_targets.h"
#include "tests/support/test_support.h"

namespace {

using plat::Hive;
using plat::RegKey;
using plat::RegStatus;
using plat::RegValue;
using testsupport::EnvVar;

// Reads the whole file as raw bytes. A file that cannot be opened gives no characters, so the
// result is an empty string rather than an error.
std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Truncates and writes the bytes unchanged, so carriage returns and NUL bytes from the
// damaged-file cases reach the disk exactly. The temporary stream is flushed and closed at the end
// of the statement, before the next line reads the file.
void WriteFile(const std::string& path, const std::string& text)
{
    std::ofstream(path, std::ios::binary) << text;
}

// Each test gets a registry folder of its own that does not exist yet.
class Registry : public ::testing::Test {
protected:
    // m_dir must stay declared before m_env, because members are initialised in declaration order
    // and m_env is built from m_dir. The folder itself is not created here, so the first write in
    // each test has to make it.
    Registry() : m_dir(plat::MakePrivateTempDir(plat::TempDirUtf8()) + "registry"), m_env("QUILN_REGISTRY_DIR", m_dir) {}

    // The registry folder that QUILN_REGISTRY_DIR names for this test; the hive paths the tests
    // read are inside it.
    std::string m_dir;
    EnvVar m_env;
};

TEST(RegistryDir, TakenFromTheEnvironment)
{
    // A nullopt field leaves the variable unset. An empty string sets it to empty, which the
    // second row shows is treated like unset: "" for QUILN_REGISTRY_DIR falls through to
    // "/cfg/quiln/registry". A trailing slash is dropped ("/r/own/" gives "/r/own"), and a
    // relative XDG_CONFIG_HOME is ignored in favour of HOME plus "/.config".
    struct Case {
        std::optional<std::string> own, config, home;
        std::string expected;
    };
    const Case cases[] = {
        {"/r/own/", "/cfg", "/home/u", "/r/own"},
        {"", "/cfg", "/home/u", "/cfg/quiln/registry"},
        {std::nullopt, "/cfg", "/home/u", "/cfg/quiln/registry"},
        {std::nullopt, "relative/cfg", "/home/u", "/home/u/.config/quiln/registry"},
        {std::nullopt, std::nullopt, "/home/u", "/home/u/.config/quiln/registry"},
    };
    for (const Case& c : cases) {
        // The three variables are set afresh for each case and go out of scope at the end of the
        // iteration, so one row's settings do not carry into the next.
        EnvVar own("QUILN_REGISTRY_DIR", c.own), config("XDG_CONFIG_HOME", c.config), home("HOME", c.home);
        EXPECT_EQ(plat::RegistryDir(), c.expected);
    }
    EnvVar own("QUILN_REGISTRY_DIR", "/r");
    EXPECT_EQ(plat::HivePath(Hive::kClassesRoot), "/r/classes-root.reg");
    EXPECT_NE(plat::HivePath(Hive::kCurrentUser), plat::HivePath(Hive::kLocalMachine));
}

TEST_F(Registry, TypedValuesComeBackExactly)
{
    // Each entry tests a round trip at an edge. The empty name is the key's default value. A name
    // with a quote and a backslash tests the quoting. The text holds a newline, CJK characters and
    // a lone surrogate (0xD800). The dwords 0 and 0xFFFFFFFF are the ends of the range. An empty
    // binary and an empty text must come back as present values, not as missing ones.
    const std::pair<const char16_t*, RegValue> values[] = {
        {u"", RegValue::Text(u"C:/lib/libQuiln.so")},
        {u"Quote\"and\\slash", RegValue::Text(u"line\none \"two\" \u4E2D\u6587 \xD800")},
        {u"Expand", RegValue::ExpandString(u"%HOME%/x")},
        {u"Zero", RegValue::Dword(0)},
        {u"Max", RegValue::Dword(0xFFFFFFFFu)},
        {u"MiscStatus", RegValue::Dword(197009)},
        {u"Bytes", RegValue::Binary({0x00, 0x7F, 0x80, 0xFF})},
        {u"NoBytes", RegValue::Binary({})},
        {u"EmptyText", RegValue::Text(u"")},
    };
    // Every value is written before any is read back, so this also checks that later writes to the
    // same key keep the values written earlier.
    for (const auto& [name, value] : values) {
        ASSERT_EQ(plat::SetValue(Hive::kClassesRoot, u"CLSID\\{K}", name, value), RegStatus::kOk);
    }
    for (const auto& [name, value] : values) {
        RegValue back;
        ASSERT_EQ(plat::QueryValue(Hive::kClassesRoot, u"CLSID\\{K}", name, &back), RegStatus::kOk)
            << plat::Utf16ToUtf8(name);
        EXPECT_EQ(back, value) << plat::Utf16ToUtf8(name);
    }
    RegKey root;
    ASSERT_EQ(plat::LoadHive(Hive::kClassesRoot, &root), RegStatus::kOk);
    RegKey again;
    // Serialising the loaded tree and parsing it again must give an equal tree, independent of the
    // file on disk.
    ASSERT_TRUE(plat::ParseHive(plat::SerializeHive(root), &again));
    EXPECT_EQ(again, root);
    // The hive is plain ASCII text whatever the strings hold.
    for (char c : ReadFile(plat::HivePath(Hive::kClassesRoot))) {
        // Only newline and printable ASCII (0x20 to 0x7E) may appear, so the newline inside a
        // value, the non-ASCII characters and the lone surrogate must all be written as escapes.
        EXPECT_TRUE(c == '\n' || (c >= 0x20 && c < 0x7F)) << int(c);
    }
    // Each hive is a file of its own.
    RegValue none;
    EXPECT_EQ(plat::QueryValue(Hive::kCurrentUser, u"CLSID\\{K}", u"", &none), RegStatus::kNotFound);
}

TEST_F(Registry, NamesIgnoreCaseAndKeepTheirs)
{
    ASSERT_EQ(plat::SetValue(Hive::kCurrentUser, u"Software\\Quiln", u"ThreadingModel", RegValue::Text(u"Apartment")),
              RegStatus::kOk);
    // The key path and the value name differ only in case from the first write. The value is
    // replaced ("Both"), but the spelling stored first is the one the enumerations below report.
    ASSERT_EQ(plat::SetValue(Hive::kCurrentUser, u"SOFTWARE\\quiln", u"threadingmodel", RegValue::Text(u"Both")),
              RegStatus::kOk);
    std::vector<plat::String> names;
    // The empty path means the hive's root here, even though CreateKey and DeleteKey reject an
    // empty path with kBadPath.
    ASSERT_EQ(plat::EnumSubkeys(Hive::kCurrentUser, u"", &names), RegStatus::kOk);
    EXPECT_EQ(names, std::vector<plat::String>{u"Software"});
    ASSERT_EQ(plat::EnumValues(Hive::kCurrentUser, u"software\\QUILN", &names), RegStatus::kOk);
    EXPECT_EQ(names, std::vector<plat::String>{u"ThreadingModel"});
    RegValue value;
    ASSERT_EQ(plat::QueryValue(Hive::kCurrentUser, u"Software\\Quiln", u"THREADINGMODEL", &value), RegStatus::kOk);
    EXPECT_EQ(value, RegValue::Text(u"Both"));
}

// What a library's registration writes: one locked edit of several keys.
RegStatus RegisterSample(const plat::String& clsid)
{
    // Create returns the key if it already exists, and SetValue overwrites, so running this twice
    // gives the same tree. Returning true commits the edit to the file; a false return leaves the
    // file untouched (see the refused-edit test).
    return plat::EditHive(Hive::kClassesRoot, [&](RegKey& root) {
        root.Create(u"Sample.Ctrl.1\\CLSID")->SetValue(u"", RegValue::Text(clsid));
        RegKey* cls = root.Create(u"CLSID\\" + clsid);
        cls->SetValue(u"", RegValue::Text(u"Sample Control"));
        RegKey* server = cls->Create(u"InprocServer32");
        server->SetValue(u"", RegValue::Text(u"/lib/libSample.so"));
        server->SetValue(u"ThreadingModel", RegValue::Text(u"Apartment"));
        cls->Create(u"Control");
        cls->Create(u"MiscStatus")->SetValue(u"", RegValue::Text(u"197009"));
        return true;
    });
}

TEST_F(Registry, RegisteringTwiceLeavesTheSameEntries)
{
    ASSERT_EQ(RegisterSample(u"{A}"), RegStatus::kOk);
    const std::string once = ReadFile(plat::HivePath(Hive::kClassesRoot));
    ASSERT_EQ(RegisterSample(u"{A}"), RegStatus::kOk);
    EXPECT_EQ(ReadFile(plat::HivePath(Hive::kClassesRoot)), once);

    std::vector<plat::String> names;
    ASSERT_EQ(plat::EnumSubkeys(Hive::kClassesRoot, u"CLSID\\{A}", &names), RegStatus::kOk);
    // Subkeys come back in creation order, not sorted: Control would sort before InprocServer32.
    // Values likewise come back as the default value first, then ThreadingModel.
    EXPECT_EQ(names, (std::vector<plat::String>{u"InprocServer32", u"Control", u"MiscStatus"}));
    ASSERT_EQ(plat::EnumValues(Hive::kClassesRoot, u"CLSID\\{A}\\InprocServer32", &names), RegStatus::kOk);
    EXPECT_EQ(names, (std::vector<plat::String>{u"", u"ThreadingModel"}));
}

TEST_F(Registry, DeletingRemovesKeysWithAllBelowAndValues)
{
    ASSERT_EQ(RegisterSample(u"{A}"), RegStatus::kOk);
    ASSERT_EQ(RegisterSample(u"{B}"), RegStatus::kOk);
    // The path is matched ignoring case ({a} finds {A}). The second delete then reports kNotFound,
    // not success.
    EXPECT_EQ(plat::DeleteKey(Hive::kClassesRoot, u"clsid\\{a}"), RegStatus::kOk);
    EXPECT_EQ(plat::DeleteKey(Hive::kClassesRoot, u"CLSID\\{A}"), RegStatus::kNotFound);
    RegValue value;
    EXPECT_EQ(plat::QueryValue(Hive::kClassesRoot, u"CLSID\\{A}\\InprocServer32", u"", &value), RegStatus::kNotFound);
    ASSERT_EQ(plat::QueryValue(Hive::kClassesRoot, u"CLSID\\{B}\\InprocServer32", u"", &value), RegStatus::kOk);

    EXPECT_EQ(plat::DeleteValue(Hive::kClassesRoot, u"CLSID\\{B}\\InprocServer32", u"threadingModel"), RegStatus::kOk);
    EXPECT_EQ(plat::DeleteValue(Hive::kClassesRoot, u"CLSID\\{B}\\InprocServer32", u"ThreadingModel"), RegStatus::kNotFound);
    // A value under a key that does not exist is also kNotFound; there is no separate status for a
    // missing key.
    EXPECT_EQ(plat::DeleteValue(Hive::kClassesRoot, u"CLSID\\{Z}", u""), RegStatus::kNotFound);
    EXPECT_EQ(plat::QueryValue(Hive::kClassesRoot, u"CLSID\\{B}\\InprocServer32", u"ThreadingModel", &value),
              RegStatus::kNotFound);

    // With both classes gone only the ProgID key (shared by the two) and the empty CLSID key stay.
    EXPECT_EQ(plat::DeleteKey(Hive::kClassesRoot, u"CLSID\\{B}"), RegStatus::kOk);
    // Removing every subkey of CLSID does not remove CLSID itself. The expected tree, a bare
    // RegKey holding only an empty CLSID, also shows that no value survives anywhere.
    EXPECT_EQ(plat::DeleteKey(Hive::kClassesRoot, u"Sample.Ctrl.1"), RegStatus::kOk);
    RegKey root;
    ASSERT_EQ(plat::LoadHive(Hive::kClassesRoot, &root), RegStatus::kOk);
    RegKey expected;
    expected.Create(u"CLSID");
    EXPECT_EQ(root, expected);
}

TEST_F(Registry, MalformedPathsAndRefusedEditsChangeNothing)
{
    // The paths are empty, with a leading separator, with a trailing separator, and with an empty
    // middle segment. Each is rejected before anything is loaded or written.
    for (const char16_t* path : {u"", u"\\A", u"A\\", u"A\\\\B"}) {
        EXPECT_EQ(plat::CreateKey(Hive::kLocalMachine, path), RegStatus::kBadPath) << plat::Utf16ToUtf8(path);
        EXPECT_EQ(plat::DeleteKey(Hive::kLocalMachine, path), RegStatus::kBadPath) << plat::Utf16ToUtf8(path);
    }
    EXPECT_EQ(plat::SetValue(Hive::kLocalMachine, u"A\\", u"x", RegValue::Dword(1)), RegStatus::kBadPath);
    ASSERT_EQ(plat::CreateKey(Hive::kLocalMachine, u"A\\B"), RegStatus::kOk);
    const std::string before = ReadFile(plat::HivePath(Hive::kLocalMachine));
    // The callback really deletes "A" in the loaded tree, but returning false makes EditHive
    // report kOk while writing nothing. That is why the file bytes are compared below rather than
    // the tree.
    EXPECT_EQ(plat::EditHive(Hive::kLocalMachine, [](RegKey& root) {
                  root.Delete(u"A");
                  return false;
              }),
              RegStatus::kOk);
    EXPECT_EQ(ReadFile(plat::HivePath(Hive::kLocalMachine)), before);
}

TEST_F(Registry, DamagedFilesAreRefusedAndKeptAsTheyAre)
{
    // The smallest valid file. It has the version header, then one line per key or value, and a
    // final "end" line. The backslash inside a key name is written as two backslashes, and a key
    // must come after its parent. The lookup of "a\\b" below also shows that Find ignores case.
    const std::string whole = "QUILN-REGISTRY 1\nkey \"A\"\nvalue \"v\" dword 5\nkey \"A\\\\B\"\nend\n";
    RegKey parsed;
    ASSERT_TRUE(plat::ParseHive(whole, &parsed));
    ASSERT_NE(parsed.Find(u"a\\b"), nullptr);

    struct Case {
        const char* what;
        std::string text;
    };
    // Each case breaks one rule of the valid form. 4294967296 is 2^32, one past the largest dword.
    // "abc" is three characters, an odd count for binary. The key and value twins differ only in
    // case, so they count as duplicates.
    const Case cases[] = {
        {"empty", ""},
        {"cut off before the end", "QUILN-REGISTRY 1\nkey \"A\"\n"},
        {"cut off inside a line", "QUILN-REGISTRY 1\nkey \"A\"\nend"},
        {"wrong header", "QUILN-REGISTRY 2\nend\n"},
        {"text after the end", whole + "key \"C\"\n"},
        {"key twice", "QUILN-REGISTRY 1\nkey \"A\"\nkey \"a\"\nend\n"},
        {"key before its parent", "QUILN-REGISTRY 1\nkey \"A\\\\B\"\nend\n"},
        {"empty key name", "QUILN-REGISTRY 1\nkey \"A\\\\\"\nend\n"},
        {"value twice", "QUILN-REGISTRY 1\nkey \"A\"\nvalue \"v\" dword 1\nvalue \"V\" dword 2\nend\n"},
        {"dword too large", "QUILN-REGISTRY 1\nvalue \"v\" dword 4294967296\nend\n"},
        {"dword not a number", "QUILN-REGISTRY 1\nvalue \"v\" dword -1\nend\n"},
        {"odd binary", "QUILN-REGISTRY 1\nvalue \"v\" binary \"abc\"\nend\n"},
        {"unknown type", "QUILN-REGISTRY 1\nvalue \"v\" qword 1\nend\n"},
        {"unknown escape", "QUILN-REGISTRY 1\nkey \"A\\q\"\nend\n"},
        {"short \\u escape", "QUILN-REGISTRY 1\nkey \"A\\u12\"\nend\n"},
        {"open quote", "QUILN-REGISTRY 1\nkey \"A\nend\n"},
        {"unknown line", "QUILN-REGISTRY 1\nfrobnicate\nend\n"},
        {"carriage returns", "QUILN-REGISTRY 1\r\nend\r\n"},
        {"binary garbage", std::string("QUILN-REGISTRY 1\n\0\xff\n", 20) + "end\n"},
    };
    // This makes the folder and the hive file exist, so each case below only replaces the file's
    // contents.
    ASSERT_EQ(plat::CreateKey(Hive::kClassesRoot, u"Make\\The\\Folder"), RegStatus::kOk);
    const std::string path = plat::HivePath(Hive::kClassesRoot);
    for (const Case& c : cases) {
        RegKey root;
        EXPECT_FALSE(plat::ParseHive(c.text, &root)) << c.what;
        WriteFile(path, c.text);
        EXPECT_EQ(plat::LoadHive(Hive::kClassesRoot, &root), RegStatus::kDamaged) << c.what;
        bool ran = false;
        // The callback sets ran and returns true. It must never run on a damaged hive, so an edit
        // cannot commit a tree built from a file that failed to parse.
        EXPECT_EQ(plat::EditHive(Hive::kClassesRoot, [&](RegKey&) { return ran = true; }), RegStatus::kDamaged)
            << c.what;
        EXPECT_FALSE(ran) << c.what;
        // A plain SetValue is refused as well, rather than replacing the damaged file with a new
        // hive holding just "A".
        EXPECT_EQ(plat::SetValue(Hive::kClassesRoot, u"A", u"v", RegValue::Dword(1)), RegStatus::kDamaged) << c.what;
        // The damaged bytes must still be on disk after all three refused calls, so the file stays
        // available as it was.
        EXPECT_EQ(ReadFile(path), c.text) << c.what;
    }
}

TEST_F(Registry, AFolderThatCannotBeUsedIsAnIoError)
{
    // The registry folder's place is taken by a file: nothing can be read or written, and
    // a read does not take the hive for an empty one.
    const std::string blocker = m_dir + "-file";
    WriteFile(blocker, "not a folder");
    // The parent of the registry folder is a regular file, so the folder can neither be opened nor
    // created.
    EnvVar dir("QUILN_REGISTRY_DIR", blocker + "/registry");
    RegKey root;
    EXPECT_EQ(plat::LoadHive(Hive::kClassesRoot, &root), RegStatus::kIoError);
    EXPECT_EQ(plat::SetValue(Hive::kClassesRoot, u"A", u"", RegValue::Dword(1)), RegStatus::kIoError);
    RegValue value;
    // A query reports kIoError rather than kNotFound, so a caller cannot mistake an unreadable
    // registry for a missing key.
    EXPECT_EQ(plat::QueryValue(Hive::kClassesRoot, u"A", u"", &value), RegStatus::kIoError);
    EXPECT_EQ(ReadFile(blocker), "not a folder");
}

TEST_F(Registry, ConcurrentWritersLoseNothing)
{
    constexpr int kWriters = 2;
    constexpr int kEntriesEach = 40;
    // Each child process runs the lambda with its index w, and its return value is the process's
    // status: 0 only if every one of its 40 writes succeeded.
    testsupport::RunInChildProcesses(kWriters, [](int w) {
        int failures = 0;
        for (int i = 0; i < kEntriesEach; ++i) {
            // The key names are unique per writer and per entry. Each SetValue is a separate load,
            // change and save of the whole hive, so a save that did not see another process's
            // latest write would drop that process's entries.
            const plat::String key = plat::Format(u"CLSID\\{W%d-%d}\\InprocServer32", w, i);
            if (plat::SetValue(Hive::kClassesRoot, key, u"", RegValue::Text(key)) != RegStatus::kOk) ++failures;
        }
        return failures == 0 ? 0 : 1;
    });
    RegKey root;
    ASSERT_EQ(plat::LoadHive(Hive::kClassesRoot, &root), RegStatus::kOk);
    ASSERT_NE(root.Find(u"CLSID"), nullptr);
    // 2 writers times 40 entries gives 80 subkeys under CLSID; any fewer means some entries were
    // lost.
    EXPECT_EQ(root.Find(u"CLSID")->Subkeys().size(), static_cast<size_t>(kWriters * kEntriesEach));
    for (int w = 0; w < kWriters; ++w) {
        for (int i = 0; i < kEntriesEach; ++i) {
            const plat::String key = plat::Format(u"CLSID\\{W%d-%d}\\InprocServer32", w, i);
            const RegKey* found = root.Find(key);
            ASSERT_NE(found, nullptr) << plat::Utf16ToUtf8(key);
            ASSERT_NE(found->Value(u""), nullptr);
            EXPECT_EQ(*found->Value(u""), RegValue::Text(key));
        }
    }
}

} // namespace

// A hive or its lock file that is not a regular file: reading and editing are refused at
// once (a FIFO is never waited on) and the node stays as it was.
TEST_F(Registry, HiveOrLockThatIsNotARegularFileIsRefusedAtOnce)
{
    // The folder has to exist before the odd node can be made at the hive's or the lock's path.
    ASSERT_TRUE(plat::MakeFolders(m_dir));
    const std::string hive = plat::HivePath(Hive::kCurrentUser);
    // Both the hive file and its lock file get each kind of odd node, so refusal is checked on
    // both paths a writer touches.
    for (const std::string& node : {hive, hive + ".lock"}) {
        for (const testsupport::OddTarget& kind : testsupport::OddTargets()) {
            SCOPED_TRACE(node + ": " + kind.what);
            ASSERT_TRUE(testsupport::MakeOddTarget(kind.kind, node));
            const auto before = testsupport::OddTargetState(kind.kind, node);
            RegStatus loaded = RegStatus::kOk, set = RegStatus::kOk;
            // The lambda returns true so it can serve as the callback of the FIFO helper. Both
            // results are captured by reference for the checks after it runs.
            const auto edit = [&] {
                RegKey root;
                loaded = plat::LoadHive(Hive::kCurrentUser, &root);
                set = plat::SetValue(Hive::kCurrentUser, u"Software\\Quiln", u"v", RegValue::Dword(1));
                return true;
            };
            if (kind.kind == testsupport::OddKind::kFifo || kind.kind == testsupport::OddKind::kLinkToFifo) {
                // For a link to a FIFO, the FIFO itself lives at node + ".fifo", and that is the
                // path the helper is given.
                const std::string fifo = node + (kind.kind == testsupport::OddKind::kFifo ? "" : ".fifo");
                testsupport::OpensWithoutWaiting(fifo, testsupport::FifoWriter::kNone, edit);
            } else {
                edit();
            }
            // The load result is checked only when the hive itself is odd; with an odd lock file,
            // only the write must fail.
            if (node == hive) {
                EXPECT_EQ(loaded, RegStatus::kIoError);
            }
            EXPECT_EQ(set, RegStatus::kIoError);
            EXPECT_EQ(testsupport::OddTargetState(kind.kind, node), before);
            // Removing the hive, the lock and any ".fifo" target lets the next kind start from an
            // empty folder.
            for (const std::string& made : {hive, hive + ".lock", node + ".fifo"}) std::filesystem::remove_all(made);
        }
    }
}
