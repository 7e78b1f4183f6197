// Printing through quiln-host as a page embedding the control prints: a private print
// server's queues take the job FilePrint sends once the print dialog is answered, read back
// with qpdf and pdfinfo; a range prints its pages and one outside the document cannot be
// confirmed; a queue that rejects jobs shows the message box and nothing counts as printed;
// with no queue the dialog offers "PDF 文件" and the named file gets the pages. Print preview
// refuses the members while it is open and gives the window back when closed.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "platform/print/printers.h"

#include "tests/host/host_run.h"
#include "tests/support/pixel_probe.h"
#include "tests/support/print_server.h"

namespace {

namespace fs = std::filesystem;

// Three pages of text: sixty short paragraphs fill a page.
std::string ThreePages()
{
    std::string text;
    for (int k = 0; k < 100; ++k) text += "打印第" + std::to_string(k) + "行\\n";
    return "InsertString \"" + text + "\"\n";
}

std::string Output(const std::string& command)
{
    std::string out;
    if (std::FILE* pipe = ::popen((command + " 2>&1").c_str(), "r")) {
        char buffer[4096];
        size_t n;
        while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) out.append(buffer, n);
        ::pclose(pipe);
    }
    return out;
}

// The job's file once the server wrote it whole (qpdf finds it complete); empty when no
// job came within a few seconds.
std::string AwaitJob(const std::string& path)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(15);
    while (std::chrono::steady_clock::now() < end) {
        if (fs::exists(path) && Output(std::string(QUILN_QPDF) + " --check '" + path + "'").find("No syntax or stream encoding errors") != std::string::npos)
            return path;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return {};
}

std::string PdfInfo(const std::string& path, const char* field)
{
    const std::string info = Output(std::string(QUILN_PDFINFO) + " '" + path + "'");
    const size_t at = info.find(field);
    if (at == std::string::npos) return {};
    size_t from = info.find_first_not_of(' ', at + std::strlen(field));
    return info.substr(from, info.find('\n', from) - from);
}

class PrintScript : public hosttest::ScriptTest {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_server.Running()) << m_server.Error();
        hosttest::ScriptTest::SetUp();
    }
    testsupport::PrivatePrintServer m_server;
};

TEST_F(PrintScript, FilePrintSendsThePagesOfTheQueuesPaperAndARangeItsPages)
{
    ASSERT_TRUE(m_server.AddQueue("colour", true, true));
    ASSERT_EQ(Run("CanFilePrint\n" + ThreePages() +
                  "StatisticsPage\n"
                  "CanFilePrint\n"
                  "!answer ok\n"
                  "FilePrint\n"
                  "IsFilePrinting\n"),
              0)
        << m_out;
    EXPECT_EQ(m_out,
              "CanFilePrint => FALSE\nInsertString => TRUE\nStatisticsPage => 3\nCanFilePrint => TRUE\n"
              "!answer => OK\nFilePrint => -\nIsFilePrinting => FALSE\n");
    const std::string job = AwaitJob(m_server.QueueFile("colour"));
    ASSERT_FALSE(job.empty());
    EXPECT_EQ(PdfInfo(job, "Pages:"), "3");
    EXPECT_EQ(PdfInfo(job, "Page size:"), "595 x 841 pts (A4)");
    fs::remove(job);

    // Pages 2 to 3 of a read-only document.
    ASSERT_EQ(Run(ThreePages() + "FileSave \"three.qln\"\nFileOpen \"three.qln\" 1\nCanFilePrint\n"
                                 "!answer ok press 1058 set 1152 \"2\" set 1153 \"3\"\nFilePrint\n"),
              0)
        << m_out;
    EXPECT_NE(m_out.find("CanFilePrint => TRUE\n!answer => OK\nFilePrint => -\n"), std::string::npos) << m_out;
    ASSERT_FALSE(AwaitJob(m_server.QueueFile("colour")).empty());
    EXPECT_EQ(PdfInfo(m_server.QueueFile("colour"), "Pages:"), "2");
}

TEST_F(PrintScript, ARangeOutsideTheDocumentCannotBeConfirmed)
{
    ASSERT_TRUE(m_server.AddQueue("colour", true, true));
    EXPECT_EQ(Run(ThreePages() + "!answer ok press 1058 set 1152 \"2\" set 1153 \"4\"\nFilePrint\n"
                                 "!answer ok press 1058 set 1152 \"0\" set 1153 \"2\"\nFilePrint\n"),
              2);
    EXPECT_NE(m_out.find("line 2: !answer: button 1 is disabled or hidden; the dialog was cancelled"), std::string::npos)
        << m_out;
    EXPECT_NE(m_out.find("line 4: !answer: button 1 is disabled or hidden; the dialog was cancelled"), std::string::npos)
        << m_out;
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_FALSE(fs::exists(m_server.QueueFile("colour")));
}

TEST_F(PrintScript, ARejectingQueueShowsTheMessageAndNothingIsPrinted)
{
    ASSERT_TRUE(m_server.AddQueue("colour", true, true));
    ASSERT_TRUE(m_server.RejectJobs("colour"));
    Run(ThreePages() + "!answer ok\nFilePrint\n");
    // The box came up, with nobody to answer it.
    EXPECT_NE(m_out.find("line 3: a dialog or message box ran with no answer queued"), std::string::npos) << m_out;
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_FALSE(fs::exists(m_server.QueueFile("colour")));
}

TEST_F(PrintScript, WithNoQueueThePdfFileTakesThePages)
{
    ASSERT_EQ(Run(ThreePages() + "!answer ok set 1155 \"printed.pdf\"\nFilePrint\n"), 0) << m_out;
    const std::string file = (m_dir / "printed.pdf").string();
    ASSERT_TRUE(fs::exists(file)) << m_out;
    EXPECT_NE(Output(std::string(QUILN_QPDF) + " --check '" + file + "'").find("No syntax or stream encoding errors"),
              std::string::npos);
    EXPECT_EQ(PdfInfo(file, "Pages:"), "3");
}

// A print server that accepts and never answers (a stalled link) holds neither command
// past its wait: FilePrint and print preview each return within kPrintServerWait and a
// second of being called, the silence is told once, and "PDF 文件" takes the pages of a
// print that follows at once, the server not asked again.
TEST_F(PrintScript, ASilentServerHoldsNeitherPrintNorPreviewPastItsWait)
{
    testsupport::SilentPrintServer silent(m_dir.string());
    ASSERT_TRUE(silent.Listening());
    ::setenv("CUPS_SERVER", silent.Path().c_str(), 1);
    const double limit = double(plat::kPrintServerWait.count()) + 1.0;
    const struct {
        const char* what;
        std::string script;
        std::string expected;
    } runs[] = {
        {"FilePrint first",
         "InsertString \"文字\"\n!answer ok\n!answer cancel\nFilePrint\n"
         "!answer ok set 1155 \"printed.pdf\"\nFilePrint\nIsFilePrinting\n",
         "InsertString => TRUE\n!answer => OK\n!answer => OK\nFilePrint => -\n!answer => OK\nFilePrint => -\n"
         "IsFilePrinting => FALSE\n"},
        {"FilePrintPreview first", "InsertString \"文字\"\n!answer ok\nFilePrintPreview\nIsFilePrinting\n",
         "InsertString => TRUE\n!answer => OK\nFilePrintPreview => -\nIsFilePrinting => TRUE\n"},
    };
    for (const auto& run : runs) {
        SCOPED_TRACE(run.what);
        hosttest::PipedHost host(m_dir);
        ASSERT_TRUE(host.Say(run.script));
        const auto& lines = host.Finish();
        EXPECT_EQ(host.Text(), run.expected);
        for (const auto& [line, seconds] : lines) {
            if (line != "FilePrint => -" && line != "FilePrintPreview => -") continue;
            EXPECT_LT(seconds, limit) << line;
            std::printf("[ silent server ] %s: %s returned in %.2f s\n", run.what, line.substr(0, line.find(' ')).c_str(),
                        seconds);
        }
    }
    const std::string file = (m_dir / "printed.pdf").string();
    EXPECT_NE(Output(std::string(QUILN_QPDF) + " --check '" + file + "'").find("No syntax or stream encoding errors"),
              std::string::npos);
}

} // namespace

namespace {

// Print preview through FilePrintPreview: the members refuse while it is open, the picture
// shows the page on the desk under the preview's bar, and its close button gives the
// window back with the ruler hidden as it was.
TEST_F(PrintScript, PreviewRefusesTheMembersAndItsCloseButtonGivesTheWindowBack)
{
    // The members whose test is P, E or a Can method, with their refusal values.
    const std::string refused[] = {
        "FileNew => FALSE",         "CanFilePrint => FALSE",      "FileSave \"x.qln\" => FALSE",
        "CanEditUndo => FALSE",     "InsertString \"x\" => FALSE", "ExportPDF \"x.pdf\" => FALSE",
        "StatisticsPage => 0",      "SetFontSize 210 => FALSE",   "FileOpen \"x.qln\" 0 => FALSE",
    };
    std::string script = "InsertString \"预览\\n第二行\"\nShowRulerbar 0\nFilePrintPreview\nIsFilePrinting\n";
    for (const std::string& row : refused) script += row.substr(0, row.find(" =>")) + "\n";
    script += "!png \"preview.png\"\n"
              "!click 376 15\n"
              "IsFilePrinting\n"
              "!png \"after.png\"\n";
    ASSERT_EQ(Run(script), 0) << m_out;
    EXPECT_NE(m_out.find("FilePrintPreview => -\nIsFilePrinting => TRUE\n"), std::string::npos) << m_out;
    for (const std::string& row : refused) {
        const std::string line = row.substr(0, row.find(' ')) + row.substr(row.find(" =>")) + "\n";
        EXPECT_NE(m_out.find(line), std::string::npos) << line << m_out;
    }
    EXPECT_NE(m_out.find("!click => OK\nIsFilePrinting => FALSE\n"), std::string::npos) << m_out;

    const std::unique_ptr<plat::Bitmap> preview = Picture("preview.png");
    ASSERT_TRUE(preview);
    // The bar, the grey desk beside the page, the white paper with the text's ink at its
    // top left (an A4 page fitted to the window's height: about 391 x 554 from (204, 38)).
    EXPECT_EQ(preview->GetPixel(700, 15), plat::Rgb(212, 208, 200));
    EXPECT_EQ(preview->GetPixel(100, 300), plat::Rgb(128, 128, 128));
    EXPECT_EQ(preview->GetPixel(560, 560), plat::Rgb(255, 255, 255));
    EXPECT_GT(testsupport::InkOn(*preview, plat::Rect(210, 45, 330, 110)).count, 10);
    const std::unique_ptr<plat::Bitmap> after = Picture("after.png");
    ASSERT_TRUE(after);
    EXPECT_NE(after->GetPixel(700, 15), plat::Rgb(212, 208, 200)) << "the preview's bar is gone";
}

} // namespace
