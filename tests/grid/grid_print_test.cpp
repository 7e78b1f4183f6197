// The grid on paper: a grid printed through the editor's print cycle (the print dialog
// answered) to the queues of a private print server. The pages' PDF is one picture a
// page, so what they say is read back by OCR (tesseract) from the pdftoppm rendering:
// the header row and the page's first row heading on every page and "Page n of m" in
// every footer; pdfinfo counts the pages, which follow the page arithmetic of the printer
// font and the paper. Cells fill only with a background of their own (and none when
// colours are off), and a queue without colour prints white text without fill in the
// grey weights of white.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "grid/grid_ctrl.h"
#include "editor/print_job.h"
#include "platform/gfx/dc.h"
#include "platform/print/printer_dc.h"
#include "platform/print/printers.h"
#include "platform/ui/combo_box.h"
#include "platform/ui/message_box.h"
#include "platform/ui/modal.h"
#include "resources/res_editor_dialogs.h"
#include "tests/grid/grid_test_support.h"
#include "tests/support/print_server.h"

namespace {

constexpr int kRowHeight = 20;
constexpr int kColumnWidths[] = {70, 110, 110};
constexpr int kHeaderLines = 2, kFooterLines = 2, kGapLines = 1, kSideMargins = 4 + 4;

std::string Output(const std::string& command)
{
    std::string out;
    if (std::FILE* pipe = ::popen((command + " 2>/dev/null").c_str(), "r")) {
        char buffer[4096];
        size_t n;
        while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) out.append(buffer, n);
        ::pclose(pipe);
    }
    return out;
}

int PdfPages(const std::string& pdf)
{
    const std::string info = Output(std::string(QUILN_PDFINFO) + " '" + pdf + "'");
    const size_t at = info.find("Pages:");
    return at == std::string::npos ? -1 : std::atoi(info.c_str() + at + 6);
}

// Page `page` of the PDF rendered at `dpi` into a PPM file (PGM with `grey`); its path.
std::string RenderPage(const std::string& pdf, int page, int dpi, bool grey = false)
{
    const std::string stem = pdf + "-" + std::to_string(page);
    const std::string command = std::string(QUILN_PDFTOPPM) + (grey ? " -gray" : "") + " -r " +
                                std::to_string(dpi) + " -singlefile -f " + std::to_string(page) + " -l " +
                                std::to_string(page) + " '" + pdf + "' '" + stem + "'";
    return std::system(command.c_str()) == 0 ? stem + (grey ? ".pgm" : ".ppm") : std::string();
}

// Makes a binary PGM picture black and white: the grey of the fixed cells becomes white,
// which OCR otherwise takes for a dark block and reads nothing in.
bool Threshold(const std::string& path)
{
    std::fstream file(path, std::ios::in | std::ios::out | std::ios::binary);
    std::string magic;
    int width = 0, height = 0, maxValue = 0;
    file >> magic >> width >> height >> maxValue;
    file.get();
    if (magic != "P5" || width <= 0 || height <= 0 || maxValue != 255) return false;
    const std::streampos start = file.tellg();
    std::string pixels(static_cast<size_t>(width) * height, '\0');
    file.read(pixels.data(), static_cast<std::streamsize>(pixels.size()));
    for (char& p : pixels) p = static_cast<unsigned char>(p) < 128 ? '\0' : '\xff';
    file.seekp(start);
    file.write(pixels.data(), static_cast<std::streamsize>(pixels.size()));
    return static_cast<bool>(file);
}

// What OCR reads on page `page` rendered at `dpi` (the printed text is large: 75 dpi
// reads it when the grid fills the page's width). One thread keeps tesseract quick on a
// busy machine.
std::string ReadPage(const std::string& pdf, int page, int dpi = 75)
{
    const std::string picture = RenderPage(pdf, page, dpi, true);
    if (picture.empty() || !Threshold(picture)) return {};
    const std::string text =
        Output("OMP_THREAD_LIMIT=1 " + std::string(QUILN_TESSERACT) + " '" + picture + "' stdout");
    std::remove(picture.c_str());
    return text;
}

struct Rgb {
    int r, g, b;
};

// A binary PPM picture.
struct Picture {
    int width = 0, height = 0;
    std::vector<unsigned char> bytes;
    Rgb At(int x, int y) const
    {
        const size_t i = (static_cast<size_t>(y) * width + x) * 3;
        return Rgb{bytes[i], bytes[i + 1], bytes[i + 2]};
    }
};

Picture ReadPpm(const std::string& path)
{
    Picture p;
    std::ifstream in(path, std::ios::binary);
    std::string magic;
    int maxValue = 0;
    in >> magic >> p.width >> p.height >> maxValue;
    in.get();
    if (magic != "P6" || p.width <= 0 || p.height <= 0) return Picture();
    p.bytes.resize(static_cast<size_t>(p.width) * p.height * 3);
    in.read(reinterpret_cast<char*>(p.bytes.data()), static_cast<std::streamsize>(p.bytes.size()));
    return p;
}

// Pixels within a few levels of the colour (the page travels as a JPEG).
int CountNear(const Picture& p, Rgb c)
{
    constexpr int kTolerance = 6;
    int count = 0;
    for (int y = 0; y < p.height; ++y)
        for (int x = 0; x < p.width; ++x) {
            const Rgb v = p.At(x, y);
            count += std::abs(v.r - c.r) <= kTolerance && std::abs(v.g - c.g) <= kTolerance &&
                     std::abs(v.b - c.b) <= kTolerance;
        }
    return count;
}

// The owner's side of the print cycle: the print dialog, then the grid's printing slots.
class GridPrintOwner : public CPrintHooks {
public:
    explicit GridPrintOwner(CGridCtrl& grid) : m_grid(grid) {}
    bool OnPreparePrinting(plat::PrintInfo& info) override { return DoPreparePrinting(info, m_grid.GetParent()); }
    void OnBeginPrinting(plat::Dc& dc, plat::PrintInfo& info) override { m_grid.OnBeginPrinting(&dc, &info); }
    void OnPrint(plat::Dc& dc, plat::PrintInfo& info) override { m_grid.OnPrint(&dc, &info); }
    void OnEndPrinting(plat::Dc& dc, plat::PrintInfo& info) override { m_grid.OnEndPrinting(&dc, &info); }

private:
    CGridCtrl& m_grid;
};

class GridPrint : public gridtest::GridTest {
protected:
    void SetUp() override
    {
        GridTest::SetUp();
        plat::SetPrintDestinationsForTest(std::nullopt);
        ASSERT_TRUE(m_server.Running()) << m_server.Error();
        ASSERT_TRUE(m_server.AddQueue("colour", true, true));
        ASSERT_TRUE(m_server.AddQueue("grey", false, false));
        // The page header shows the title of the grid's window.
        m_owner.SetWindowText(u"Stock");
    }
    void TearDown() override
    {
        plat::ClearModalAnswers();
        GridTest::TearDown();
    }

    // A grid whose cells are in Arial 14, which OCR reads well.
    std::unique_ptr<CGridCtrl> MakeArialGrid(int rows, int cols, int fixedRows, int fixedCols)
    {
        auto grid = MakeGrid(rows, cols, fixedRows, fixedCols);
        plat::FontDesc arial;
        arial.face = u"Arial";
        arial.height = -14;
        for (bool fixedRow : {false, true})
            for (bool fixedCol : {false, true}) grid->GetDefaultCell(fixedRow, fixedCol)->SetFont(&arial);
        return grid;
    }

    // A fixed header row ("Item", "Amount") and column ("Row n") over `rows` rows of 20
    // pixels.
    std::unique_ptr<CGridCtrl> MakeSheet(int rows)
    {
        auto grid = MakeArialGrid(rows + 1, 3, 1, 1);
        for (int c = 0; c < 3; ++c) grid->SetColumnWidth(c, kColumnWidths[c]);
        for (int r = 0; r <= rows; ++r) grid->SetRowHeight(r, kRowHeight);
        grid->SetItemText(0, 1, u"Item");
        grid->SetItemText(0, 2, u"Amount");
        for (int r = 1; r <= rows; ++r) {
            grid->SetItemText(r, 0, plat::Utf8ToUtf16("Row " + std::to_string(r)));
            grid->SetItemText(r, 1, u"tea");
            grid->SetItemText(r, 2, plat::Utf8ToUtf16(std::to_string(r * 7)));
        }
        return grid;
    }

    // Prints through the print dialog with the queue chosen; the queue's file, empty when
    // nothing was printed.
    std::string Print(CGridCtrl& grid, const std::string& queue)
    {
        std::remove(m_server.QueueFile(queue).c_str());
        const plat::String name = plat::Utf8ToUtf16(queue);
        plat::AnswerNextModal([name](const plat::ModalRecord& run) -> std::optional<int> {
            auto* combo = run.window ? dynamic_cast<plat::ComboBox*>(run.window->GetChild(kIdcPrintDestination))
                                     : nullptr;
            if (!combo || combo->FindStringExact(name) < 0) return std::nullopt;
            combo->SetCurSel(combo->FindStringExact(name));
            return plat::kIdOk;
        });
        GridPrintOwner owner(grid);
        if (RunPrintCycle(owner, u"grid") != PrintOutcome::kPrinted) return {};
        return m_server.AwaitJob(queue);
    }

    // The rows of 20 pixels a page holds, by the page arithmetic: the grid's width with
    // the side margins in characters of the printer font spans the printable width, the
    // paper's proportions give the page's height, and the header, gaps, footer and fixed
    // row take theirs.
    int RowsPerPage()
    {
        const std::optional<plat::PrintDestination> dest = plat::GetDefaultPrintDestination();
        if (!dest) return 0;
        plat::PrinterDc dc(*dest);
        plat::FontDesc desc;
        desc.face = u"Arial";
        desc.height = -10;
        const plat::Font font(desc);
        dc.Select(&font);
        const plat::Size sample = dc.GetTextExtent(u"abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSATUVWXY");
        const int charWidth = sample.cx / 52, lineHeight = sample.cy;
        int width = kSideMargins * charWidth;
        for (int w : kColumnWidths) width += w;
        const double height = static_cast<double>(width) * dc.GetDeviceCaps(plat::kVertRes) /
                              dc.GetDeviceCaps(plat::kHorzRes);
        const int rowSpace = static_cast<int>(height + 0.5) -
                             (kHeaderLines + 2 * kGapLines + kFooterLines) * lineHeight - kRowHeight;
        return rowSpace / kRowHeight;
    }

    testsupport::PrivatePrintServer m_server;
};

TEST_F(GridPrint, TwoHundredRowsPrintOnThePagesTheArithmeticGivesEachWithHeaderRowAndFooter)
{
    const int perPage = RowsPerPage();
    ASSERT_GT(perPage, 5);
    const int pages = (200 + perPage - 1) / perPage;
    auto grid = MakeSheet(200);
    const std::string pdf = Print(*grid, "colour");
    ASSERT_FALSE(pdf.empty());
    ASSERT_EQ(PdfPages(pdf), pages);
    for (int page = 1; page <= pages; ++page) {
        SCOPED_TRACE("page " + std::to_string(page));
        const std::string text = ReadPage(pdf, page);
        EXPECT_NE(text.find("Stock"), std::string::npos) << text;
        EXPECT_NE(text.find("Item"), std::string::npos) << text;
        EXPECT_NE(text.find("Amount"), std::string::npos) << text;
        EXPECT_NE(text.find("Row " + std::to_string((page - 1) * perPage + 1)), std::string::npos) << text;
        EXPECT_NE(text.find("Page " + std::to_string(page) + " of " + std::to_string(pages)), std::string::npos)
            << text;
    }
}

TEST_F(GridPrint, TheRowsOfOnePageFitItAndOneRowMoreStartsASecondPage)
{
    const int perPage = RowsPerPage();
    ASSERT_GT(perPage, 5);
    struct Row {
        int rows, pages;
    } const rows[] = {{perPage, 1}, {perPage + 1, 2}};
    for (const Row& row : rows) {
        SCOPED_TRACE(std::to_string(row.rows) + " rows");
        auto grid = MakeSheet(row.rows);
        const std::string pdf = Print(*grid, "colour");
        ASSERT_FALSE(pdf.empty());
        ASSERT_EQ(PdfPages(pdf), row.pages);
        const std::string last = ReadPage(pdf, row.pages);
        EXPECT_NE(last.find("Page " + std::to_string(row.pages) + " of " + std::to_string(row.pages)),
                  std::string::npos)
            << last;
        // The second page starts with the row that overflowed the first, under the header row.
        if (row.pages == 2) {
            EXPECT_NE(last.find("Row " + std::to_string(row.rows)), std::string::npos) << last;
            EXPECT_NE(last.find("Amount"), std::string::npos) << last;
            EXPECT_EQ(last.find("Row " + std::to_string(row.rows - 1) + "\n"), std::string::npos) << last;
        }
    }
}

TEST_F(GridPrint, AtScreenScaleAWideGridRunsAcrossPagesWithTheRowHeadingsOnEach)
{
    // Ten columns of 110 beside a heading column of 70: far wider than three quarters of
    // the screen's size of a page (some 560 units), while the rows fit one page down.
    const char* const names[] = {"Alpha", "Bravo", "Charlie", "Delta", "Echo",
                                 "Foxtrot", "Golf", "Hotel", "India", "Juliet"};
    auto grid = MakeArialGrid(11, 11, 1, 1);
    for (int c = 0; c < 11; ++c) grid->SetColumnWidth(c, c == 0 ? 70 : 110);
    for (int r = 0; r < 11; ++r) grid->SetRowHeight(r, kRowHeight);
    for (int c = 1; c < 11; ++c) grid->SetItemText(0, c, plat::Utf8ToUtf16(names[c - 1]));
    for (int r = 1; r < 11; ++r) grid->SetItemText(r, 0, plat::Utf8ToUtf16("Line " + std::to_string(r)));
    grid->SetPrintAtScreenScale(true);
    const std::string pdf = Print(*grid, "colour");
    ASSERT_FALSE(pdf.empty());
    const int pages = PdfPages(pdf);
    ASSERT_GE(pages, 2);
    // Each page goes on with the column after the last one of the page before.
    int next = 0;
    for (int page = 1; page <= pages; ++page) {
        SCOPED_TRACE("page " + std::to_string(page));
        const std::string text = ReadPage(pdf, page, 200);
        EXPECT_NE(text.find("Line 1"), std::string::npos) << text;
        EXPECT_NE(text.find("Line 10"), std::string::npos) << text;
        EXPECT_NE(text.find("Page " + std::to_string(page) + " of " + std::to_string(pages)), std::string::npos)
            << text;
        ASSERT_LT(next, 10);
        EXPECT_NE(text.find(names[next]), std::string::npos) << text;
        if (next > 0) {
            EXPECT_EQ(text.find(names[next - 1]), std::string::npos) << text;
        }
        while (next < 10 && text.find(names[next]) != std::string::npos) ++next;
    }
    EXPECT_EQ(next, 10) << "every column printed";
}

TEST_F(GridPrint, CellsFillOnlyWithABackgroundOfTheirOwnAndNotAtAllWithoutColours)
{
    // The normal cells' background is yellow; one cell sets that same yellow as its own,
    // another cyan; the fixed row has the button face's grey.
    constexpr Rgb kYellow{255, 255, 160}, kCyan{0, 200, 200};
    struct Row {
        bool colours;
        bool cyan, grey;
    } const rows[] = {{true, true, true}, {false, false, false}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.colours ? "colours" : "no colours");
        auto grid = MakeArialGrid(3, 2, 1, 0);
        for (int c = 0; c < 2; ++c) grid->SetColumnWidth(c, 150);
        for (int r = 0; r < 3; ++r) grid->SetRowHeight(r, 60);
        grid->GetDefaultCell(false, false)->SetBackClr(plat::Rgb(kYellow.r, kYellow.g, kYellow.b));
        grid->SetItemBkColour(1, 0, plat::Rgb(kYellow.r, kYellow.g, kYellow.b));
        grid->SetItemBkColour(2, 1, plat::Rgb(kCyan.r, kCyan.g, kCyan.b));
        grid->SetPrintColours(row.colours);
        const plat::ColorRef face = grid->GetDefaultCell(true, false)->GetBackClr();
        const Rgb grey{plat::RValue(face), plat::GValue(face), plat::BValue(face)};
        const std::string pdf = Print(*grid, "grey");
        ASSERT_FALSE(pdf.empty());
        const std::string picture = RenderPage(pdf, 1, 150);
        const Picture page = ReadPpm(picture);
        std::remove(picture.c_str());
        ASSERT_GT(page.width, 0);
        // A cell is some 400 x 160 pixels on paper.
        EXPECT_LT(CountNear(page, kYellow), 20);
        EXPECT_EQ(CountNear(page, kCyan) > 20000, row.cyan);
        EXPECT_EQ(CountNear(page, grey) > 20000, row.grey);
    }
}

TEST_F(GridPrint, WhiteTextWithoutFillPrintsInItsGreyWeightsOnAQueueWithoutColour)
{
    // 255 x 0.30, 0.59 and 0.11, truncated.
    constexpr Rgb kWhiteWeighted{76, 150, 28};
    struct Row {
        const char* queue;
        bool weighted;
    } const rows[] = {{"grey", true}, {"colour", false}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.queue);
        auto grid = MakeGrid(2, 1, 0, 0);
        grid->SetColumnWidth(0, 300);
        grid->SetRowHeight(0, 80);
        plat::FontDesc big;
        big.face = u"Arial";
        big.height = -60;
        big.weight = plat::kFwBold;
        grid->GetCell(0, 0)->SetFont(&big);
        grid->SetItemText(0, 0, u"\u2588\u2588\u2588\u2588");
        grid->SetItemFgColour(0, 0, plat::Rgb(255, 255, 255));
        const std::string pdf = Print(*grid, row.queue);
        ASSERT_FALSE(pdf.empty());
        const std::string picture = RenderPage(pdf, 1, 150);
        const Picture page = ReadPpm(picture);
        std::remove(picture.c_str());
        ASSERT_GT(page.width, 0);
        const int weighted = CountNear(page, kWhiteWeighted);
        if (row.weighted) {
            EXPECT_GT(weighted, 20000);
        } else {
            EXPECT_LT(weighted, 20);
        }
    }
}

} // namespace
