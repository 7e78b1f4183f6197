// quiln-host as a user runs it: the control's library registered into a private registry
// folder, scripts run against it from a working folder, each output line and the exit
// status checked.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "platform/base/system.h"
#include "platform/com/registry.h"
#include "platform/gfx/bitmap.h"
#include "tests/host/host_run.h"
#include "tests/support/fifo_open.h"
#include "tests/support/pixel_probe.h"

namespace {

namespace fs = std::filesystem;

using hosttest::Outcome;
using hosttest::ReadText;

class HostProgram : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_dir = plat::MakePrivateTempDir(plat::TempDirUtf8());
        ::setenv("QUILN_REGISTRY_DIR", (m_dir / "registry").c_str(), 1);
    }
    void TearDown() override
    {
        ::unsetenv("QUILN_REGISTRY_DIR");
        fs::remove_all(m_dir);
    }

    // Runs quiln-host with the arguments in the working folder; its outputs and status.
    Outcome Host(const std::vector<std::string>& args) { return hosttest::RunHost(m_dir, args); }
    // Writes the script into the working folder and runs it.
    Outcome Run(const std::string& script)
    {
        std::ofstream(m_dir / "script.txt", std::ios::binary) << script;
        return Host({"run", "script.txt"});
    }
    void Register() { ASSERT_EQ(Host({"register", QUILN_LIBRARY_PATH}).status, 0); }

    static plat::RegKey Hive()
    {
        plat::RegKey root;
        EXPECT_EQ(plat::LoadHive(plat::Hive::kClassesRoot, &root), plat::RegStatus::kOk);
        return root;
    }

    fs::path m_dir;
};

TEST_F(HostProgram, RegistersOnceOverAndUnregistersAgain)
{
    const Outcome first = Host({"register", QUILN_LIBRARY_PATH});
    ASSERT_EQ(first.status, 0) << first.err;
    EXPECT_EQ(first.err, "");
    const plat::RegKey once = Hive();
    ASSERT_NE(once.Find(u"QUILN.QuilnCtrl.1\\CLSID"), nullptr);
    ASSERT_EQ(Host({"register", QUILN_LIBRARY_PATH}).status, 0);
    EXPECT_TRUE(Hive() == once) << plat::SerializeHive(Hive());
    EXPECT_EQ(Run("FileNew\n").out, "FileNew => TRUE\n");

    const Outcome removed = Host({"unregister", QUILN_LIBRARY_PATH});
    ASSERT_EQ(removed.status, 0) << removed.err;
    const plat::RegKey after = Hive();
    EXPECT_EQ(after.Find(u"QUILN.QuilnCtrl.1"), nullptr);
    EXPECT_TRUE(after.Find(u"CLSID") == nullptr || after.Find(u"CLSID")->Subkeys().empty());
    // Nothing registered: the script does not start, and says why.
    const Outcome unregistered = Run("FileNew\n");
    EXPECT_EQ(unregistered.status, 1);
    EXPECT_EQ(unregistered.out, "");
    EXPECT_NE(unregistered.err.find("register the control first"), std::string::npos) << unregistered.err;
}

TEST_F(HostProgram, RefusesWhatItCannotDo)
{
    std::ofstream(m_dir / "not-a-library.so") << "text";
    const struct {
        std::vector<std::string> args;
        const char* message;
    } cases[] = {
        {{"register", "not-a-library.so"}, "cannot load not-a-library.so"},
        {{"unregister", "missing.so"}, "cannot load missing.so"},
        {{"register", "missing.so"}, "cannot load missing.so: missing.so: cannot open shared object file"},
        {{"run", "missing-script.txt"}, "cannot read the script missing-script.txt: No such file or directory"},
        {{"run", "--window", "script.txt"}, "cannot read the script script.txt: No such file or directory"},
        {{"help", "x"}, "usage: quiln-host"},
        {{"window"}, "register the control first"},
        // In the build tree the control lies beside the host: the command that registers it.
        {{"window", "--size", "800x600"}, "to register this build's control, run: " QUILN_HOST_PATH " register "},
        {{"run"}, "usage: quiln-host"},
        {{"paint", "x"}, "usage: quiln-host"},
        {{"run", "--properties"}, "usage: quiln-host"},
        {{"window", "--size", "800by600"}, "usage: quiln-host"},
        {{"run", "--size", "800x600", "script.txt"}, "usage: quiln-host"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args[0] + (c.args.size() > 1 ? " " + c.args[1] : ""));
        const Outcome outcome = Host(c.args);
        EXPECT_EQ(outcome.status, 1);
        EXPECT_EQ(outcome.out, "");
        EXPECT_NE(outcome.err.find(c.message), std::string::npos) << outcome.err;
    }
}

// Asked for, the usage goes to standard output and the host ends well.
TEST_F(HostProgram, PrintsItsUsageWhenAsked)
{
    for (const char* asked : {"--help", "-h", "help"}) {
        SCOPED_TRACE(asked);
        const Outcome outcome = Host({asked});
        EXPECT_EQ(outcome.status, 0);
        EXPECT_EQ(outcome.err, "");
        EXPECT_EQ(outcome.out.rfind("usage: quiln-host", 0), 0u) << outcome.out;
        EXPECT_NE(outcome.out.find("Ctrl+S"), std::string::npos);
    }
}

// Scripts whose every result is known, with what they print.
TEST_F(HostProgram, RunsScriptsAndPrintsEachResult)
{
    Register();
    const struct {
        const char* name;
        const char* script;
        const char* out;
    } cases[] = {
        {"members at work",
         "FileNew\n"
         "InsertString \"Hello, world 你好。\"   # ten letters, two spaces\n"
         "SetFontSize 210\n"
         "SetFontSize 200\n"
         "GetFontSize\n"
         "SetDispRatio 110\n"
         "GetDispRatio\n"
         "SetDispRatio 150\n"
         "GetDispRatio\n"
         "GetChFont\n"
         "IsFileModified\n"
         "FileSave \"saved.qln\"\n"
         "IsFileModified\n"
         "FileNew\n"
         "StatisticsAscii\n"
         "FileOpen \"saved.qln\" 0\n"
         "IsFileModified\n"
         "StatisticsChinese\nStatisticsAscii\nStatisticsSpace\nStatisticsSymbol\nStatisticsPara\n"
         "StatisticsPage\nStatisticsWord\nStatisticsImage\n"
         "!answer ok\n"
         "FileStatistics\n"
         "FileOpen \"absent.qln\" 0\n",
         "FileNew => TRUE\n"
         "InsertString => TRUE\n"
         "SetFontSize => TRUE\n"
         "SetFontSize => FALSE\n"
         "GetFontSize => 210\n"
         "SetDispRatio => FALSE\n"
         "GetDispRatio => 100\n"
         "SetDispRatio => TRUE\n"
         "GetDispRatio => 150\n"
         "GetChFont => \"宋体\"\n"
         "IsFileModified => TRUE\n"
         "FileSave => TRUE\n"
         "IsFileModified => FALSE\n"
         "FileNew => TRUE\n"
         "StatisticsAscii => 0\n"
         "FileOpen => TRUE\n"
         "IsFileModified => FALSE\n"
         "StatisticsChinese => 2\nStatisticsAscii => 10\nStatisticsSpace => 2\nStatisticsSymbol => 2\n"
         "StatisticsPara => 0\nStatisticsPage => 1\nStatisticsWord => 2\nStatisticsImage => 0\n"
         "!answer => OK\n"
         "FileStatistics => -\n"
         "FileOpen => FALSE\n"},
        {"a read-only document refuses edits",
         "InsertString \"fixed\"\n"
         "FileSave \"fixed.qln\"\n"
         "FileOpen \"fixed.qln\" 1\n"
         "CanInsertString\n"
         "InsertString \"more\"\n"
         "!type \"typed\"\n"
         "SetFontSize 210\n"
         "FileSave \"copy.qln\"\n"
         "IsFileModified\n"
         "FileOpen \"fixed.qln\" 0\n"
         "StatisticsAscii\n",
         "InsertString => TRUE\n"
         "FileSave => TRUE\n"
         "FileOpen => TRUE\n"
         "CanInsertString => FALSE\n"
         "InsertString => FALSE\n"
         "!type => OK\n"
         "SetFontSize => FALSE\n"
         "FileSave => FALSE\n"
         "IsFileModified => FALSE\n"
         "FileOpen => TRUE\n"
         "StatisticsAscii => 5\n"},
        {"typing and keys reach the document",
         "!type \"abc def\"\n"
         "!key Left Left Backspace\n"
         "StatisticsAscii\n"
         "!key Ctrl+A Delete\n"
         "StatisticsAscii\n"
         "!key Ctrl+Z\n"
         "StatisticsAscii\n"
         "!clock 1000\n",
         "!type => OK\n"
         "!key => OK\n"
         "StatisticsAscii => 5\n"
         "!key => OK\n"
         "StatisticsAscii => 0\n"
         "!key => OK\n"
         "StatisticsAscii => 5\n"
         "!clock => OK\n"},
        {"a click puts the caret where it lands",
         "!type \"hello world\"\n"
         "!click 91 146      # the start of the first line\n"
         "!key Shift+End\n"
         "!type \"Z\"\n"
         "StatisticsAscii\n"
         "!click 300 146     # right of the line's end\n"
         "!key Shift+Home\n"
         "!type \"QQ\"\n"
         "StatisticsAscii\n",
         "!type => OK\n!click => OK\n!key => OK\n!type => OK\n"
         "StatisticsAscii => 1\n"
         "!click => OK\n!key => OK\n!type => OK\n"
         "StatisticsAscii => 2\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Outcome outcome = Run(c.script);
        EXPECT_EQ(outcome.out, c.out);
        EXPECT_EQ(outcome.err, "");
        EXPECT_EQ(outcome.status, 0);
    }
    EXPECT_FALSE(fs::exists(m_dir / "copy.qln"));
}

TEST_F(HostProgram, ReportsLinesItCannotReadRunsTheRestAndExits2)
{
    Register();
    const Outcome outcome = Run("\xEF\xBB\xBF" "FileNew\n"
                                "InsertString \"unclosed\n"
                                "NoSuchMember 1\n"
                                "SetFontSize\n"
                                "SetFontSize 210 1\n"
                                "SetFontSize \"210\"\n"
                                "InsertString 42\n"
                                "InsertCharext 70000\n"
                                "InsertString \"kept\"\n"
                                "!key Ctrl+Hyper\n"
                                "!clock -5\n"
                                "!answer maybe\n"
                                "!fly\n"
                                "StatisticsAscii\n");
    EXPECT_EQ(outcome.status, 2);
    EXPECT_EQ(outcome.out, "FileNew => TRUE\n"
                           "InsertString => TRUE\n"
                           "StatisticsAscii => 4\n");
    EXPECT_EQ(outcome.err, "line 2: a string without its closing quote\n"
                           "line 3: no member named NoSuchMember\n"
                           "line 4: SetFontSize takes 1 argument, not 0\n"
                           "line 5: SetFontSize takes 1 argument, not 2\n"
                           "line 6: SetFontSize: argument 1 (fontSize) must be a whole number\n"
                           "line 7: InsertString: argument 1 (lpString) must be a string in double quotes\n"
                           "line 8: InsertCharext: argument 1 (charCode) is out of the range of a short\n"
                           "line 10: !key: no key named Ctrl+Hyper\n"
                           "line 11: !clock: takes the milliseconds to move on, from 0 to 86400000\n"
                           "line 12: !answer: no button named maybe\n"
                           "line 13: no action named !fly (!help lists them)\n");
}

// The password dialogs, the context menu and the word-count dialog the control puts up, each
// answered by the script, and one left unanswered.
TEST_F(HostProgram, AnswersDialogsAndMenus)
{
    Register();
    const Outcome outcome = Run("InsertString \"secret text\"\n"
                                "!answer ok \"pw1234\" \"pw1234\"\n"
                                "SetFilePassword\n"
                                "HasFilePassword\n"
                                "FileSave \"locked.qln\"\n"
                                "FileNew\n"
                                "!answer ok \"pw1234\"\n"
                                "FileOpen \"locked.qln\" 0\n"
                                "StatisticsAscii\n"
                                "FileNew\n"
                                "!answer cancel\n"
                                "!answer ok   # the message box that says the password is wrong\n"
                                "FileOpen \"locked.qln\" 0\n"
                                "StatisticsAscii\n"
                                // The context menu's word count, then its dialog.
                                "!answer 37920\n"
                                "!answer ok\n"
                                "!click right 300 300\n"
                                "!answer 37920\n"
                                "!click right 300 300\n");
    EXPECT_EQ(outcome.out, "InsertString => TRUE\n"
                           "!answer => OK\n"
                           "SetFilePassword => TRUE\n"
                           "HasFilePassword => TRUE\n"
                           "FileSave => TRUE\n"
                           "FileNew => TRUE\n"
                           "!answer => OK\n"
                           "FileOpen => TRUE\n"
                           "StatisticsAscii => 10\n"
                           "FileNew => TRUE\n"
                           "!answer => OK\n"
                           "!answer => OK\n"
                           "FileOpen => FALSE\n"
                           "StatisticsAscii => 0\n"
                           "!answer => OK\n!answer => OK\n!click => OK\n!answer => OK\n!click => OK\n");
    EXPECT_EQ(outcome.err, "line 19: a dialog or message box ran with no answer queued (see !answer)\n");
    EXPECT_EQ(outcome.status, 0);
}

// The control's verbs from a script, and its properties kept in a file between runs: made
// on the first run, read on the next (a newer version's values kept as they were), and a
// file that is not one of name=value lines refused before anything runs.
TEST_F(HostProgram, CarriesOutVerbsAndKeepsThePropertiesInAFile)
{
    Register();
    std::ofstream(m_dir / "verbs.txt", std::ios::binary) << "!answer 1\n"
                                                            "!verb Properties\n"
                                                            "!verb Edit\n"
                                                            "!type \"ab\"\n"
                                                            "StatisticsAscii\n"
                                                            "!verb -99\n"
                                                            "!verb Open\n"
                                                            "!answer cancel\n"
                                                            "!verb -7\n";
    Outcome outcome = Host({"run", "--properties", "control.props", "verbs.txt"});
    EXPECT_EQ(outcome.out, "!answer => OK\n"
                           "!verb => OK\n"
                           "!verb => OK\n"
                           "!type => OK\n"
                           "StatisticsAscii => 2\n"
                           "!verb => ERROR 0x80004001\n"
                           "!answer => OK\n"
                           "!verb => OK\n");
    EXPECT_EQ(outcome.err, "line 7: !verb: takes one verb: Edit, Properties or a verb's number\n");
    EXPECT_EQ(outcome.status, 2);
    // The control's window was 800 x 600: its extent in HIMETRIC.
    EXPECT_EQ(ReadText(m_dir / "control.props"), "_ExtentX=21167\n_ExtentY=15875\n_StockProps=0\n_Version=65536\n");

    std::ofstream(m_dir / "control.props", std::ios::binary) << "# written by a newer version\n"
                                                                 "_Version=131072\n"
                                                                 "_ExtentX=5000\n"
                                                                 "Caption = \"Quiln \\\"2\\\"\"\n";
    std::ofstream(m_dir / "empty.txt", std::ios::binary) << "StatisticsAscii\n";
    outcome = Host({"run", "--properties", "control.props", "empty.txt"});
    EXPECT_EQ(outcome.out, "StatisticsAscii => 0\n");
    EXPECT_EQ(outcome.status, 0) << outcome.err;
    EXPECT_EQ(ReadText(m_dir / "control.props"),
              "_ExtentX=21167\n_ExtentY=15875\n_StockProps=0\n_Version=65536\nCaption=\"Quiln \\\"2\\\"\"\n");

    std::ofstream(m_dir / "broken.props", std::ios::binary) << "_Version=65536\njust words\n";
    outcome = Host({"run", "--properties", "broken.props", "empty.txt"});
    EXPECT_EQ(outcome.status, 1);
    EXPECT_EQ(outcome.out, "");
    EXPECT_NE(outcome.err.find("broken.props line 2: not name=value"), std::string::npos) << outcome.err;
    EXPECT_EQ(ReadText(m_dir / "broken.props"), "_Version=65536\njust words\n") << "left as it was";
}

// Answers by control id: lines that cannot be read are refused at once; steps that cannot
// run in the dialog they reach are reported under their !answer's line, the dialog is
// cancelled, and the host ends with 2. The annotation dialog has one edit box (312) and two
// shown-only ones (313, 315); the protection dialog two password boxes (1411, 1412).
TEST_F(HostProgram, AnswersByControlIdAndReportsStepsThatCannotRun)
{
    Register();
    struct Line {
        const char* script; // one or more lines
        const char* err;    // what standard error says about them, "" when nothing
    };
    const Line lines[] = {
        {"SetFileAuthor 1 \"First\"\nInsertString \"Alpha \"", ""},
        {"!answer ok set", "!answer: set needs a control id from 1 to 65535"},
        {"!answer ok set 312", "!answer: set 312 needs the text in double quotes"},
        {"!answer ok press \"1\"", "!answer: press needs a control id from 1 to 65535"},
        {"!answer ok press 0", "!answer: press needs a control id from 1 to 65535"},
        {"!answer ok push 3", "!answer: a step is a text in double quotes, set ID \"TEXT\" or press ID"},
        {"!answer ok 5", "!answer: a step is a text in double quotes, set ID \"TEXT\" or press ID"},
        {"!answer ok press 9999\nInsertMark \"\"", "!answer: step 1: the dialog has no control 9999; the dialog was cancelled"},
        {"!answer ok \"注\" set 313 \"x\"\nInsertMark \"\"",
         "!answer: step 2: control 313 is disabled or hidden; the dialog was cancelled"},
        {"!answer ok press 312\nInsertMark \"\"", "!answer: step 1: control 312 is not a button; the dialog was cancelled"},
        {"!answer ok set 1 \"x\"\nInsertMark \"\"",
         "!answer: step 1: control 1 is neither an edit box nor a list; the dialog was cancelled"},
        {"!answer ok \"a\" \"b\"\nInsertMark \"\"",
         "!answer: step 2: no edit box or drop-down list is left for the text; the dialog was cancelled"},
        {"!answer 37920 \"x\"\n!click right 300 300",
         "!answer: step 1: it answered a message box or menu, which has no controls; the dialog was cancelled"},
        {"!answer cancel set 312 \"留下\" press 1 press 2\nInsertMark \"\"",
         "!answer: step 3: the dialog had ended already"},
        {"!answer ok set 1411 \"pw12\" set 1412 \"pw12\" press 9999\nSetFilePassword\nHasFilePassword",
         "!answer: step 3: the dialog has no control 9999; the dialog was cancelled"},
        {"!answer ok set 1412 \"pw12\" set 1411 \"pw12\"\nSetFilePassword\nHasFilePassword", ""},
    };
    std::string script, err;
    int number = 1;
    for (const Line& line : lines) {
        script += std::string(line.script) + "\n";
        if (*line.err) err += "line " + std::to_string(number) + ": " + line.err + "\n";
        number += static_cast<int>(std::count(line.script, line.script + std::strlen(line.script), '\n')) + 1;
    }
    const Outcome outcome = Run(script);
    EXPECT_EQ(outcome.err, err);
    EXPECT_EQ(outcome.status, 2);
    // The cancelled protection dialog set no password, though its boxes were filled in; the
    // password set by id, in the other order, took.
    EXPECT_NE(outcome.out.find("!answer => OK\nSetFilePassword => TRUE\nHasFilePassword => FALSE\n"
                               "!answer => OK\nSetFilePassword => TRUE\nHasFilePassword => TRUE\n"),
              std::string::npos)
        << outcome.out;
    EXPECT_EQ(outcome.out.find("ERROR"), std::string::npos) << outcome.out;
}

// The HTML and RTF exports as a page calls them: a path without an extension is refused, a
// bare file name is a file of the current folder, a second export starts with an empty
// picture folder, and the RTF head carries the page.
TEST_F(HostProgram, ExportsHtmlAndRtf)
{
    Register();
    const Outcome first = Run("FileNew\n"
                              "InsertString \"第一段 first\\n第二段 <second>\"\n"
                              "ExportHTML \"noext\"\n"
                              "ExportHTML \"nofolder.htm\"\n"
                              "ExportHTML \"./page.htm\"\n"
                              "ExportEHTML \"./wide.htm\" \"./list.txt\"\n"
                              "ExportRTF \"./doc.rtf\"\n"
                              "ExportDoc \"./doc2.rtf\"\n"
                              "ExportRTF \"./no/such/folder/doc.rtf\"\n");
    EXPECT_EQ(first.out, "FileNew => TRUE\nInsertString => TRUE\nExportHTML => FALSE\nExportHTML => TRUE\n"
                         "ExportHTML => TRUE\nExportEHTML => TRUE\nExportRTF => TRUE\nExportDoc => TRUE\n"
                         "ExportRTF => FALSE\n");
    EXPECT_EQ(first.status, 0);
    EXPECT_NE(ReadText(m_dir / "nofolder.htm").find(">first</span>"), std::string::npos);
    EXPECT_TRUE(fs::is_directory(m_dir / "nofolder.files"));
    const std::string page = ReadText(m_dir / "page.htm");
    EXPECT_NE(page.find("charset=gb2312"), std::string::npos);
    EXPECT_NE(page.find(">first</span>"), std::string::npos) << page;
    EXPECT_NE(page.find("&lt;second&gt;"), std::string::npos);
    EXPECT_TRUE(fs::is_directory(m_dir / "page.files"));
    // No page object: the list file is empty.
    EXPECT_EQ(ReadText(m_dir / "list.txt"), "");
    const std::string rtf = ReadText(m_dir / "doc.rtf");
    EXPECT_NE(rtf.find("\\paperw11338\\paperh16270\\margl1133\\margr1133\\margt1133\\margb1133\\gutter0"),
              std::string::npos);
    EXPECT_EQ(rtf, ReadText(m_dir / "doc2.rtf"));

    // A second export clears what the folder held.
    std::ofstream(m_dir / "page.files" / "stale.jpg") << "old";
    const Outcome again = Run("FileNew\nInsertString \"x\"\nExportHTML \"./page.htm\"\n");
    EXPECT_EQ(again.out, "FileNew => TRUE\nInsertString => TRUE\nExportHTML => TRUE\n");
    EXPECT_TRUE(fs::is_empty(m_dir / "page.files"));
}

// The main job's example script, run as scripts/run runs it.
TEST_F(HostProgram, RunsTheExampleScript)
{
    Register();
    const Outcome outcome = Host({"run", QUILN_EXAMPLE_SCRIPT});
    EXPECT_EQ(outcome.status, 0);
    EXPECT_EQ(outcome.err, "");
    for (const char* line : {"IsDispEditStatus => TRUE\n", "InsertNewPage => TRUE\n", "FileOpen => TRUE\n",
                             "StatisticsPage => 2\n", "StatisticsTable => 1\n", "ExportPDF => TRUE\n",
                             "ExportHTML => TRUE\n", "ExportRTF => TRUE\n", "!png => OK\n"}) {
        EXPECT_NE(outcome.out.find(line), std::string::npos) << line;
    }
    EXPECT_EQ(outcome.out.find("ERROR"), std::string::npos) << outcome.out;
    const std::string pdf = ReadText(m_dir / "sample.pdf");
    EXPECT_EQ(pdf.substr(0, 5), "%PDF-");
    // The run's clock started at the time of day: the PDF is dated this year, not 2000.
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    EXPECT_NE(pdf.find("/CreationDate (D:" + std::to_string(local.tm_year + 1900)), std::string::npos);
    EXPECT_EQ(ReadText(m_dir / "sample.rtf").substr(0, 5), "{\\rtf");
    // The HTML page: the table as a table of its own, the text shape and the rectangle as
    // pictures in the folder beside it.
    const std::string html = ReadText(m_dir / "sample.htm");
    EXPECT_NE(html.find("<table border=1"), std::string::npos) << "the table";
    int pictures = 0;
    for (size_t at = html.find("<img "); at != std::string::npos; at = html.find("<img ", at + 1)) ++pictures;
    EXPECT_EQ(pictures, 2);
    EXPECT_TRUE(plat::Bitmap::LoadPng(plat::Utf8ToUtf16((m_dir / "sample-page1.png").string())));
}

// Dark pixels of a picture inside a rectangle.
int DarkPixels(const plat::Bitmap& picture, const plat::Rect& area)
{
    int dark = 0;
    for (int y = area.top; y < area.bottom; ++y)
        for (int x = area.left; x < area.right; ++x) {
            const plat::ColorRef c = picture.GetPixel(x, y);
            dark += plat::RValue(c) + plat::GValue(c) + plat::BValue(c) < 3 * 96;
        }
    return dark;
}

TEST_F(HostProgram, WritesAPictureOfTheWindowWithTheTypedText)
{
    Register();
    const Outcome outcome = Run("!png \"before.png\"\n"
                                "!type \"WWWW MMMM 你好\"\n"
                                "!png after.png\n"
                                "!png \"no-such-folder/x.png\"\n");
    EXPECT_EQ(outcome.out, "!png => OK\n!type => OK\n!png => OK\n!png => ERROR 0x80004005\n");
    EXPECT_EQ(outcome.status, 0);
    const std::unique_ptr<plat::Bitmap> before = plat::Bitmap::LoadPng(plat::Utf8ToUtf16((m_dir / "before.png").string()));
    const std::unique_ptr<plat::Bitmap> after = plat::Bitmap::LoadPng(plat::Utf8ToUtf16((m_dir / "after.png").string()));
    ASSERT_TRUE(before && after);
    EXPECT_EQ(after->GetSize(), plat::Size(800, 600));
    // The first line of the page, below the bars and right of the page's left margin.
    const plat::Rect firstLine{60, 120, 400, 170};
    EXPECT_GT(DarkPixels(*after, firstLine), DarkPixels(*before, firstLine) + 150);
    // The bars are painted the same before and after.
    const plat::Rect bars{0, 0, 800, 24};
    EXPECT_EQ(DarkPixels(*after, bars), DarkPixels(*before, bars));
}

// The ruler through the host: shown again by ShowRulerbar, its labels and markers in the
// window's picture, and a drag of its left marker that reindents the paragraph's wrapped
// lines until EditUndo puts them back. At 100 % the ruler's top row is at y 26 of the
// window and the text area starts at x 90, where the first-line and left markers stand.
TEST_F(HostProgram, ShowsTheRulerAndReindentsByADragOfItsLeftMarker)
{
    Register();
    constexpr int kTop = 26;
    constexpr int kTextLeft = 90;
    constexpr int kDrag = 60; // pixels: 900 twips
    const std::string drag = "!drag " + std::to_string(kTextLeft) + " " + std::to_string(kTop + 10) + " " +
                             std::to_string(kTextLeft + kDrag) + " " + std::to_string(kTop + 10) + "\n";
    const Outcome outcome =
        Run("InsertString \"The ruler's left marker moves every line of this paragraph after its first one, so "
            "that a long paragraph that wraps onto a second and a third line shows the new left indent at once.\"\n"
            "ShowRulerbar 0\n"
            "!png \"hidden.png\"\n"
            "ShowRulerbar 1\n"
            "!png \"ruler.png\"\n" +
            drag +
            "!png \"dragged.png\"\n"
            "EditUndo\n"
            "!png \"undone.png\"\n");
    EXPECT_EQ(outcome.err, "");
    EXPECT_EQ(outcome.status, 0);
    EXPECT_EQ(outcome.out.find("ERROR"), std::string::npos) << outcome.out;
    auto load = [&](const char* name) { return plat::Bitmap::LoadPng(plat::Utf8ToUtf16((m_dir / name).string())); };
    const auto hidden = load("hidden.png");
    const auto shown = load("ruler.png");
    const auto dragged = load("dragged.png");
    const auto undone = load("undone.png");
    ASSERT_TRUE(hidden && shown && dragged && undone);

    // The markers: the first-line one's tip, the left one's tip and the box under it.
    struct Probe {
        int x, y;
        plat::ColorRef color;
    };
    for (const Probe& p : {Probe{kTextLeft, kTop + 6, 0x000000}, Probe{kTextLeft, kTop + 8, 0x000000},
                           Probe{kTextLeft - 4, kTop + 15, 0x000000}, Probe{kTextLeft, kTop + 11, 0xC0C0C0}}) {
        EXPECT_EQ(shown->GetPixel(p.x, p.y), p.color) << p.x << "," << p.y;
        EXPECT_NE(hidden->GetPixel(p.x, p.y), p.color) << "no ruler: " << p.x << "," << p.y;
    }
    // Labels every centimetre (their ink on the strip's rows), none half way between.
    const int paperLeft = kTextLeft - 75; // 20 mm of margin
    for (int cm : {4, 5, 6, 10, 15}) {
        const int x = paperLeft + cm * 3780 / 100; // 37.8 pixels a centimetre
        EXPECT_GT(DarkPixels(*shown, plat::Rect(x - 6, kTop + 2, x + 7, kTop + 12)), 3) << cm;
        EXPECT_EQ(DarkPixels(*shown, plat::Rect(x + 7, kTop, x + 16, kTop + 7)), 0) << cm;
    }

    // The paragraph's second line moves right by the drag, its first line stays, and the
    // undo brings the second back.
    const plat::Rect firstLine{0, 138, 700, 152};
    const plat::Rect secondLine{0, 160, 700, 176};
    auto leftmostInk = [](const plat::Bitmap& picture, const plat::Rect& area) {
        for (int x = area.left; x < area.right; ++x)
            if (DarkPixels(picture, plat::Rect(x, area.top, x + 1, area.bottom)) > 0) return x;
        return -1;
    };
    const int before = leftmostInk(*shown, secondLine);
    ASSERT_GE(before, kTextLeft - 2);
    EXPECT_LE(before, kTextLeft + 3);
    EXPECT_NEAR(leftmostInk(*dragged, secondLine), before + kDrag, 1);
    EXPECT_EQ(leftmostInk(*dragged, firstLine), leftmostInk(*shown, firstLine));
    EXPECT_EQ(leftmostInk(*undone, secondLine), before);
    // The ruler's left marker followed the drag and came back with the undo.
    EXPECT_EQ(dragged->GetPixel(kTextLeft + kDrag, kTop + 8), 0x000000u);
    EXPECT_EQ(undone->GetPixel(kTextLeft, kTop + 8), 0x000000u);
}

// Notes made, drawn in the margin, opened with a double click on their box and answered in
// the annotation dialog, saved and reopened, hidden and shown.
TEST_F(HostProgram, AnnotatesThroughTheDialogAndShowsTheNotesInTheMargin)
{
    Register();
    // The boxes of the two notes of the first line, in the window's picture, one below the other.
    const plat::Rect firstBox{700, 142, 768, 196};
    const plat::Rect secondBox{700, 210, 768, 264};
    const Outcome outcome = Run("SetFileAuthor 1 \"First\"\n"
                                "InsertString \"Alpha \"\n"
                                "!answer ok \"第一个批注\"\n"
                                "InsertMark \"\"\n"
                                "InsertString \"beta \"\n"
                                "InsertMark \"second\"\n"
                                "!png \"shown.png\"\n"
                                "!answer ok \"改过的批注\"\n"
                                "!click double 730 170\n"
                                "FileSave \"notes.qln\"\n"
                                "FileNew\n"
                                "FileOpen \"notes.qln\" 0\n"
                                "SetFileAuthor 1 \"First\"\n"
                                "SetDispMarkStatus 0\n"
                                "IsDispMarkStatus\n"
                                "!png \"hidden.png\"\n"
                                "SetDispMarkStatus 1\n"
                                "!answer 3   # 删除批注\n"
                                "!click double 730 170\n"
                                "!png \"deleted.png\"\n");
    EXPECT_EQ(outcome.err, "");
    EXPECT_EQ(outcome.status, 0);
    EXPECT_NE(outcome.out.find("IsDispMarkStatus => FALSE\n"), std::string::npos) << outcome.out;
    EXPECT_EQ(outcome.out.find("ERROR"), std::string::npos) << outcome.out;
    auto load = [&](const char* name) { return plat::Bitmap::LoadPng(plat::Utf8ToUtf16((m_dir / name).string())); };
    const auto shown = load("shown.png");
    const auto hidden = load("hidden.png");
    const auto deleted = load("deleted.png");
    ASSERT_TRUE(shown && hidden && deleted);
    constexpr plat::ColorRef kTip = plat::Rgb(255, 255, 225);
    EXPECT_GT(testsupport::InkOf(*shown, firstBox, kTip).count, 1500);
    EXPECT_GT(testsupport::InkOf(*shown, secondBox, kTip).count, 1500);
    EXPECT_EQ(testsupport::InkOf(*hidden, firstBox, kTip).count + testsupport::InkOf(*hidden, secondBox, kTip).count, 0);
    // The first note deleted: the second one's box alone, in the first place.
    EXPECT_GT(testsupport::InkOf(*deleted, firstBox, kTip).count, 1500);
    EXPECT_EQ(testsupport::InkOf(*deleted, secondBox, kTip).count, 0);
}

} // namespace

namespace {

// A 2 x 2 picture in 24-bit BMP: red, green / blue, white.
std::string SmallBmp()
{
    const unsigned char bytes[] = {
        'B', 'M', 70, 0, 0, 0, 0, 0, 0, 0, 54, 0, 0, 0,                  // file header
        40, 0, 0, 0, 2, 0, 0, 0, 2, 0, 0, 0, 1, 0, 24, 0, 0, 0, 0, 0,     // info header
        16, 0, 0, 0, 0x13, 0x0B, 0, 0, 0x13, 0x0B, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
        0xFF, 0, 0, 0xFF, 0xFF, 0xFF, 0, 0,                              // bottom row: blue, white
        0, 0, 0xFF, 0, 0xFF, 0, 0, 0,                                    // top row: red, green
    };
    return std::string(reinterpret_cast<const char*>(bytes), sizeof bytes);
}

} // namespace

TEST_F(HostProgram, ImagesOfANativeFileAreCountedAndExportedAsTheirOwnFiles)
{
    Register();
    const std::string bmp = SmallBmp();
    std::ofstream(m_dir / "picture.BMP", std::ios::binary) << bmp;
    std::ofstream(m_dir / "second.bmp", std::ios::binary) << bmp << "trailing bytes the file keeps";
    const std::string dir = m_dir.string() + "/";
    // The test writes the native file through the control.
    const Outcome written = Run("FileNew\nInsertImage \"" + dir + "picture.BMP\" \"\" 0 0 0 0\nInsertImage \"" + dir +
                                "second.bmp\" \"图\" 0 0 0 0\nFileSave \"" + dir + "images.qln\"\n");
    ASSERT_EQ(written.status, 0) << written.err;
    EXPECT_EQ(written.out, "FileNew => TRUE\nInsertImage => TRUE\nInsertImage => TRUE\nFileSave => TRUE\n");
    fs::remove(m_dir / "picture.BMP");
    fs::remove(m_dir / "second.bmp");

    const Outcome read = Run("FileOpen \"" + dir + "images.qln\" 0\nStatisticsImage\nExportType 1\nExportExt 1\n"
                             "ExportFile 1 \"" + dir + "first.out\"\nExportExt 2\nExportFile 2 \"" + dir +
                             "second.out\"\n");
    ASSERT_EQ(read.status, 0) << read.err;
    EXPECT_EQ(read.out, "FileOpen => TRUE\nStatisticsImage => 2\nExportType => 2\nExportExt => \".BMP\"\n"
                        "ExportFile => TRUE\nExportExt => \".bmp\"\nExportFile => TRUE\n");
    EXPECT_EQ(ReadText(m_dir / "first.out"), bmp);
    EXPECT_EQ(ReadText(m_dir / "second.out"), bmp + "trailing bytes the file keeps");
}

// What the host opens must be a regular file: a script, a window's file and a registry
// hive that are FIFOs are refused at once (the host ends, saying why), never waited on.
TEST_F(HostProgram, FifosAreRefusedWithoutWaiting)
{
    Register();
    std::ofstream(m_dir / "script.txt", std::ios::binary) << "FileNew\n";
    const std::string pipe = (m_dir / "pipe").string();
    ASSERT_TRUE(testsupport::MakeFifo(pipe));
    const std::string hive = plat::HivePath(plat::Hive::kClassesRoot);
    struct Case {
        const char* what;
        std::vector<std::string> args;
        bool hiveIsFifo;
        const char* said;
    } cases[] = {
        {"run FIFO", {"run", "pipe"}, false, "cannot read the script pipe: it is not a regular file"},
        {"window FIFO", {"window", "pipe"}, false, "cannot read the script pipe: it is not a regular file"},
        {"hive FIFO", {"run", "script.txt"}, true, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.hiveIsFifo) {
            fs::rename(hive, hive + ".kept");
            ASSERT_TRUE(testsupport::MakeFifo(hive));
        }
        const Outcome o = hosttest::RunHost(m_dir, c.args, std::chrono::seconds(20));
        EXPECT_NE(o.status, hosttest::kTimedOut) << "the host waited on the FIFO";
        EXPECT_EQ(o.status, 1) << o.err;
        EXPECT_NE(o.err.find(c.said), std::string::npos) << o.err;
        EXPECT_EQ(o.out, "");
        EXPECT_TRUE(fs::is_fifo(c.hiveIsFifo ? hive : pipe));
        if (c.hiveIsFifo) {
            fs::remove(hive);
            fs::rename(hive + ".kept", hive);
        }
    }
}
