// The printers on a private print server: the destinations and their answers, "PDF 文件" as
// the default when the server has none or cannot be reached, jobs landing byte for byte in
// their queue's file or refused by a queue that rejects jobs, a printer's bad answers taken
// as A4 at 300 dpi, and the printer DC's page.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "platform/base/system.h"
#include "platform/print/printer_dc.h"
#include "platform/print/printers.h"
#include "tests/support/print_server.h"

namespace {

namespace fs = std::filesystem;

std::string ReadAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The file a job writes, once it holds `size` bytes (the server writes it after the job
// was taken); empty when it does not within a few seconds.
std::string AwaitJobFile(const std::string& path, size_t size)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(15);
    while (std::chrono::steady_clock::now() < end) {
        std::error_code ec;
        if (fs::exists(path, ec) && fs::file_size(path, ec) >= size) return ReadAll(path);
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return {};
}

const plat::PrintDestination* Find(const std::vector<plat::PrintDestination>& list, const char16_t* name)
{
    for (const plat::PrintDestination& d : list)
        if (d.name == name) return &d;
    return nullptr;
}

class PrintServerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        plat::SetPrintDestinationsForTest(std::nullopt);
        ASSERT_TRUE(m_server.Running()) << m_server.Error();
    }
    void TearDown() override { plat::SetPrintDestinationsForTest(std::nullopt); }
    std::string WritePdf(const std::string& name, const std::string& bytes)
    {
        const std::string path = m_server.Dir() + name;
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }
    testsupport::PrivatePrintServer m_server;
};

TEST_F(PrintServerTest, QueuesAnswerTheirPaperResolutionAndColourThenPdfFileComesLast)
{
    ASSERT_TRUE(m_server.AddQueue("colour", true, true, 300));
    ASSERT_TRUE(m_server.AddQueue("grey", false, false, 600));
    const std::vector<plat::PrintDestination> list = plat::GetPrintDestinations();
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list.back().name, plat::kPdfFileDestination);
    EXPECT_TRUE(list.back().isFile);
    EXPECT_FALSE(list.back().isDefault);
    const plat::PrintDestination* colour = Find(list, u"colour");
    const plat::PrintDestination* grey = Find(list, u"grey");
    ASSERT_TRUE(colour && grey);
    EXPECT_TRUE(colour->isDefault);
    EXPECT_FALSE(grey->isDefault);
    EXPECT_TRUE(colour->color);
    EXPECT_FALSE(grey->color);
    EXPECT_EQ(colour->dpi, 300);
    EXPECT_EQ(grey->dpi, 600);
    for (const plat::PrintDestination* d : {colour, grey}) {
        EXPECT_EQ(d->paper, plat::Size(21000, 29700));
        // 18 points at the sides, 36 at the top and bottom.
        // (the server answers the margins from points, to a tenth of a millimetre)
        EXPECT_NEAR(d->printable.left, 635, 10);
        EXPECT_NEAR(d->printable.top, 1270, 10);
        EXPECT_NEAR(d->printable.right, 21000 - 635, 10);
        EXPECT_NEAR(d->printable.bottom, 29700 - 1270, 10);
    }
    const std::optional<plat::PrintDestination> def = plat::GetDefaultPrintDestination();
    ASSERT_TRUE(def);
    EXPECT_EQ(def->name, u"colour");
}

TEST_F(PrintServerTest, PdfFileIsTheDefaultWithoutAServerDefaultOrWithoutAServer)
{
    // A server holding no queue.
    std::vector<plat::PrintDestination> list = plat::GetPrintDestinations();
    ASSERT_EQ(list.size(), 1u);
    EXPECT_TRUE(list[0].isFile && list[0].isDefault);
    // Queues but no default.
    ASSERT_TRUE(m_server.AddQueue("plain", true, false));
    list = plat::GetPrintDestinations();
    ASSERT_EQ(list.size(), 2u);
    EXPECT_FALSE(list[0].isDefault);
    EXPECT_TRUE(list[1].isFile && list[1].isDefault);
    // No server at all.
    ::setenv("CUPS_SERVER", (m_server.Dir() + "no-such-socket").c_str(), 1);
    list = plat::GetPrintDestinations();
    ::setenv("CUPS_SERVER", (m_server.Dir() + "sock").c_str(), 1);
    ASSERT_EQ(list.size(), 1u);
    EXPECT_TRUE(list[0].isFile && list[0].isDefault);
    // A test's empty list: no printer at all.
    plat::SetPrintDestinationsForTest(std::vector<plat::PrintDestination>{});
    EXPECT_TRUE(plat::GetPrintDestinations().empty());
    EXPECT_FALSE(plat::GetDefaultPrintDestination());
}

TEST_F(PrintServerTest, AJobLandsByteForByteAndARejectingQueueRefusesIt)
{
    ASSERT_TRUE(m_server.AddQueue("colour", true, true));
    ASSERT_TRUE(m_server.AddQueue("closed", true, false));
    ASSERT_TRUE(m_server.RejectJobs("closed"));
    std::string bytes = "%PDF-1.4\n";
    for (int i = 0; i < 20000; ++i) bytes += static_cast<char>(i * 7 % 256);
    bytes += "\n%%EOF\n";
    const std::string pdf = WritePdf("job.pdf", bytes);
    const std::vector<plat::PrintDestination> list = plat::GetPrintDestinations();
    EXPECT_EQ(plat::SendPdfToDestination(*Find(list, u"colour"), plat::Utf8ToUtf16(pdf), u"作业", 1),
              plat::PrintJobResult::kDone);
    EXPECT_TRUE(AwaitJobFile(m_server.QueueFile("colour"), bytes.size()) == bytes);
    EXPECT_EQ(plat::SendPdfToDestination(*Find(list, u"closed"), plat::Utf8ToUtf16(pdf), u"作业", 1),
              plat::PrintJobResult::kRefused);
    plat::PrintDestination gone = *Find(list, u"colour");
    gone.name = u"gone";
    EXPECT_EQ(plat::SendPdfToDestination(gone, plat::Utf8ToUtf16(pdf), u"作业", 1),
              plat::PrintJobResult::kNoSuchDestination);
    // "PDF 文件" replaces the named file; without a name nothing is written.
    const std::string target = m_server.Dir() + "named.pdf";
    std::ofstream(target) << "old";
    const plat::PrintDestination file = *Find(list, plat::kPdfFileDestination);
    EXPECT_EQ(plat::SendPdfToDestination(file, plat::Utf8ToUtf16(pdf), u"作业", 1, plat::Utf8ToUtf16(target)),
              plat::PrintJobResult::kDone);
    EXPECT_TRUE(ReadAll(target) == bytes);
    EXPECT_EQ(plat::SendPdfToDestination(file, plat::Utf8ToUtf16(pdf), u"作业", 1), plat::PrintJobResult::kFailed);
}

// A server that accepts and never answers (a stalled link) costs one wait of
// kPrintServerWait: "PDF 文件" is the only destination, the silence is told once, the
// server is not asked again for a while, and a job sent to it is refused in the same time.
TEST_F(PrintServerTest, ASilentServerLeavesThePdfFileAndRefusesItsJobsInTime)
{
    ASSERT_TRUE(m_server.AddQueue("colour", true, true));
    const std::vector<plat::PrintDestination> answered = plat::GetPrintDestinations();
    ASSERT_EQ(answered.size(), 2u);
    const std::string pdf = WritePdf("job.pdf", "%PDF-1.4\n%%EOF\n");
    testsupport::SilentPrintServer silent(m_server.Dir());
    ASSERT_TRUE(silent.Listening());
    ::setenv("CUPS_SERVER", silent.Path().c_str(), 1);
    const auto limit = plat::kPrintServerWait + std::chrono::seconds(1);
    using Clock = std::chrono::steady_clock;

    EXPECT_FALSE(plat::TakePrintServerSilence());
    auto start = Clock::now();
    std::vector<plat::PrintDestination> list = plat::GetPrintDestinations();
    const auto listed = Clock::now() - start;
    EXPECT_LT(listed, limit);
    EXPECT_GE(listed, plat::kPrintServerWait - std::chrono::milliseconds(100)) << "the server was not waited for";
    ASSERT_EQ(list.size(), 1u);
    EXPECT_TRUE(list[0].isFile && list[0].isDefault);
    EXPECT_TRUE(plat::TakePrintServerSilence());
    EXPECT_FALSE(plat::TakePrintServerSilence()) << "told twice";
    // Not asked again a moment later.
    start = Clock::now();
    EXPECT_EQ(plat::GetPrintDestinations().size(), 1u);
    EXPECT_LT(Clock::now() - start, std::chrono::milliseconds(500));
    EXPECT_EQ(plat::SendPdfToDestination(*Find(answered, u"colour"), plat::Utf8ToUtf16(pdf), u"作业", 1),
              plat::PrintJobResult::kRefused);
    EXPECT_LT(Clock::now() - start, std::chrono::milliseconds(500));
    std::printf("[ silent server ] destinations listed in %.2f s\n", std::chrono::duration<double>(listed).count());

    // A job sent while the server is not yet known silent waits for it once, then is refused.
    plat::SetPrintDestinationsForTest(std::nullopt); // forgets the silence
    start = Clock::now();
    EXPECT_EQ(plat::SendPdfToDestination(*Find(answered, u"colour"), plat::Utf8ToUtf16(pdf), u"作业", 1),
              plat::PrintJobResult::kRefused);
    const auto sent = Clock::now() - start;
    EXPECT_LT(sent, limit);
    std::printf("[ silent server ] job refused in %.2f s\n", std::chrono::duration<double>(sent).count());

    // The answering server again: asked at once, its queues listed.
    ::setenv("CUPS_SERVER", (m_server.Dir() + "sock").c_str(), 1);
    EXPECT_EQ(plat::GetPrintDestinations().size(), 2u);
}

TEST(PrinterAnswers, BadAnswersAreA4At300DpiAndPagesStayWithinThePixelBound)
{
    struct Row {
        const char* what;
        plat::Size paper;
        plat::Rect printable;
        int dpi;
        bool a4;
    } const rows[] = {
        {"paper of 0 mm", {0, 0}, {0, 0, 0, 0}, 300, true},
        {"paper of 5000 mm", {500000, 500000}, {0, 0, 500000, 500000}, 300, true},
        {"0 dpi", {21000, 29700}, {0, 0, 21000, 29700}, 0, true},
        {"100,000 dpi", {21000, 29700}, {0, 0, 21000, 29700}, 100000, true},
        {"printable area larger than the paper", {21000, 29700}, {-500, 0, 21500, 29700}, 300, true},
        {"printable area of 5 mm", {21000, 29700}, {0, 0, 500, 29700}, 300, true},
        {"A4 at 600 dpi", {21000, 29700}, {635, 1270, 20365, 28430}, 600, false},
        {"1200 mm square at 2400 dpi", {120000, 120000}, {0, 0, 120000, 120000}, 2400, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        plat::PrintDestination asked;
        asked.name = u"p";
        asked.paper = row.paper;
        asked.printable = row.printable;
        asked.dpi = row.dpi;
        const plat::PrintDestination d = plat::CheckedDestination(asked);
        if (row.a4) {
            EXPECT_EQ(d.paper, plat::Size(21000, 29700));
            EXPECT_EQ(d.printable, plat::Rect(0, 0, 21000, 29700));
            EXPECT_EQ(d.dpi, 300);
        } else {
            EXPECT_EQ(d.paper, row.paper);
            EXPECT_EQ(d.dpi, row.dpi);
        }
        plat::PrinterDc dc(d);
        ASSERT_TRUE(dc.IsValid());
        std::unique_ptr<plat::Bitmap> page = dc.TakePage();
        ASSERT_TRUE(page);
        EXPECT_LE(static_cast<long long>(page->Width()) * page->Height(), plat::kMaxPageBitmapPixels);
        EXPECT_LE(dc.LogPixelsX(), plat::kMaxRenderDpi);
    }
}

TEST(PrinterDcTest, AnswersThePrintableAreaAndDrawsFromItsCorner)
{
    plat::PrintDestination d;
    d.name = u"grey";
    d.printable = plat::Rect(635, 1270, 21000 - 635, 29700 - 1270);
    d.color = false;
    plat::PrinterDc dc(d);
    EXPECT_EQ(dc.GetDeviceCaps(plat::kLogPixelsX), 300);
    EXPECT_EQ(dc.GetDeviceCaps(plat::kHorzSize), 197);
    EXPECT_EQ(dc.GetDeviceCaps(plat::kVertSize), 271);
    EXPECT_EQ(dc.GetDeviceCaps(plat::kHorzRes), 19730 * 300 / 2540);
    EXPECT_EQ(dc.GetDeviceCaps(plat::kVertRes), 27160 * 300 / 2540);
    EXPECT_EQ(dc.GetDeviceCaps(plat::kNumColors), 2);
    dc.SetPixel(0, 0, plat::Rgb(255, 0, 0));
    std::unique_ptr<plat::Bitmap> page = dc.TakePage();
    ASSERT_TRUE(page);
    EXPECT_EQ(page->Width(), 2480);
    EXPECT_EQ(page->Height(), 3507);
    EXPECT_EQ(page->GetPixel(75, 150), plat::Rgb(255, 0, 0));
    EXPECT_EQ(page->GetPixel(0, 0), plat::Rgb(255, 255, 255));
    d.color = true;
    EXPECT_EQ(plat::PrinterDc(d).GetDeviceCaps(plat::kNumColors), -1);
}

} // namespace
