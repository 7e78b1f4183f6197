// The view's printing: the fit of the page to the printer's printable area (read back from
// the printed PDF rendered by pdftoppm), and the print preview it opens over the frame, its
// pages drawn as the document draws them in mode 2.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "document/doc_header.h"
#include "editor/print_preview.h"
#include "io/pdf_export.h"
#include "objects/table_object.h"
#include "platform/ui/focus.h"
#include "platform/ui/keyboard.h"
#include "platform/ui/scroll_bar.h"
#include "platform/print/printers.h"
#include "platform/ui/message_box.h"
#include "platform/ui/modal.h"
#include "resources/res_editor_dialogs.h"
#include "tests/editor/editor_support.h"

namespace {

using edtest::PaneTest;

// A grey picture read from a binary PGM file.
struct Grey {
    int width = 0, height = 0;
    std::vector<unsigned char> pixels;
    int At(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
};

Grey ReadPgm(const std::string& path)
{
    Grey g;
    std::ifstream in(path, std::ios::binary);
    std::string magic;
    int maxValue = 0;
    in >> magic >> g.width >> g.height >> maxValue;
    in.get();
    if (magic != "P5" || g.width <= 0 || g.height <= 0) return Grey();
    g.pixels.resize(static_cast<size_t>(g.width) * g.height);
    in.read(reinterpret_cast<char*>(g.pixels.data()), static_cast<std::streamsize>(g.pixels.size()));
    return g;
}

// The longest run of dark pixels along a row: its row, first and last column.
struct DarkRun {
    int y = -1, left = 0, right = -1;
    int Length() const { return right - left + 1; }
};
DarkRun LongestDarkRun(const Grey& g)
{
    DarkRun best;
    for (int y = 0; y < g.height; ++y) {
        int start = -1;
        for (int x = 0; x <= g.width; ++x) {
            const bool dark = x < g.width && g.At(x, y) < 128;
            if (dark && start < 0) start = x;
            if (!dark && start >= 0) {
                if (x - start > best.Length()) best = DarkRun{y, start, x - 1};
                start = -1;
            }
        }
    }
    return best;
}

// "PDF 文件" on A4 with the margins of an ordinary printer (6.35 mm at the sides, 12.7 mm
// at the top and bottom: 197 x 271 mm printable), at 100 dpi.
plat::PrintDestination PdfFile()
{
    plat::PrintDestination file;
    file.name = plat::kPdfFileDestination;
    file.isFile = true;
    file.isDefault = true;
    file.printable = plat::Rect(635, 1270, 20365, 28430);
    file.dpi = 100;
    return file;
}

class ViewPrintTest : public PaneTest {
protected:
    void SetUp() override
    {
        PaneTest::SetUp();
        plat::SetPrintDestinationsForTest(std::vector<plat::PrintDestination>{PdfFile()});
    }
    void TearDown() override
    {
        plat::SetPrintDestinationsForTest(std::nullopt);
        PaneTest::TearDown();
    }
    // Prints through the print dialog, answered with the file name.
    void PrintTo(const std::string& path)
    {
        plat::AnswerNextModal([path](const plat::ModalRecord& run) -> std::optional<int> {
            if (!run.window) return std::nullopt;
            auto* name = dynamic_cast<plat::Control*>(run.window->GetChild(kIdcPrintFileName));
            if (!name) return std::nullopt;
            name->SetText(plat::Utf8ToUtf16(path));
            return plat::kIdOk;
        });
        plat::SendMessage(m_view.get(), plat::kWmCommand, plat::MakeWParam(kCmdFilePrint, 0), 0);
    }
};

TEST(PageFit, ThePageKeepsItsSizeWhenItFitsElseShrinksUniformly)
{
    struct Row {
        int a, b, pw, ph, fw, fh;
    } const rows[] = {
        {197, 271, 200, 287, 188, 271}, // taller than the area: its height decides
        {197, 271, 400, 300, 197, 147}, // wider: its width decides
        {197, 271, 100, 150, 100, 150}, // smaller: its own size
        {197, 271, 394, 542, 197, 271}, // the same proportions: the whole area
        {197, 271, 197, 271, 197, 271},
    };
    for (const Row& r : rows) {
        const PageFit fit = FitPageToPrintable(r.a, r.b, r.pw, r.ph);
        EXPECT_EQ(fit.width, r.fw) << r.pw << "x" << r.ph;
        EXPECT_EQ(fit.height, r.fh) << r.pw << "x" << r.ph;
    }
}

TEST_F(ViewPrintTest, PrintedPagesAreFittedAndCentredInThePrintableArea)
{
    struct Row {
        const char* what;
        plat::Size paper; // mm
        int fw, fh;       // the fitted page, mm
    } const rows[] = {
        {"larger than the area", {400, 500}, 197, 246},
        {"smaller than the area", {100, 150}, 100, 150},
        {"the area's proportions", {394, 542}, 197, 271},
    };
    const std::string dir = plat::TempDirUtf8();
    constexpr int kMargin = 20; // mm, every side
    constexpr double kPxPerMm = 100 / 25.4;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        doc().SetPageSettings(plat::Rect(kMargin, kMargin, kMargin, kMargin), row.paper);
        doc().GetHeader()->m_headerRule = CDocHeader::kSingleRule;
        doc().GetHeader()->m_headerOnFirst = 1;
        body().RelayoutWhole();
        const std::string pdf = dir + "fit.pdf";
        std::remove(pdf.c_str());
        PrintTo(pdf);
        // Appended piece by piece: GCC 12 at -O3 takes std::string(...) + "..." for a copy
        // past the temporary's end (-Warray-bounds).
        std::string command = QUILN_PDFTOPPM;
        command += " -r 100 -gray -singlefile '";
        command += pdf;
        command += "' '";
        command += dir;
        command += "fit' 2>/dev/null";
        ASSERT_EQ(std::system(command.c_str()), 0);
        const Grey page = ReadPgm(dir + "fit.pgm");
        ASSERT_GT(page.width, 0);
        // The running head's rule spans the text area: from the left margin to the right one
        // of the fitted page, which sits centred in the printable area.
        const double scale = static_cast<double>(row.fw) / row.paper.cx;
        const double pageLeft = 6.35 + (197 - row.fw) / 2;
        const double pageTop = 12.7 + (271 - row.fh) / 2;
        const DarkRun rule = LongestDarkRun(page);
        EXPECT_NEAR(rule.left / kPxPerMm, pageLeft + kMargin * scale, 1.0);
        EXPECT_NEAR((rule.right + 1) / kPxPerMm, pageLeft + (row.paper.cx - kMargin) * scale, 1.0);
        // 52 twips above the text area, which starts 8/96 inch below the page's top.
        const double ruleTop = pageTop + (8 / 96.0 * 25.4 + kMargin - 52 / 1440.0 * 25.4) * scale;
        EXPECT_NEAR(rule.y / kPxPerMm, ruleTop, 1.5);
    }
}

TEST_F(ViewPrintTest, PreviewDrawsThePagesInModeTwoAndGivesTheWindowBack)
{
    Fill(u"预览的第一页\n第二行");
    m_view->ShowRuler(false);
    plat::SendMessage(m_view.get(), plat::kWmCommand, plat::MakeWParam(kCmdFilePrintPreview, 0), 0);
    CPrintPreviewWnd* preview = m_view->GetPreview();
    ASSERT_TRUE(preview);
    EXPECT_TRUE(m_view->IsPrinting());
    EXPECT_FALSE(canvas().IsWindowVisible());
    EXPECT_FALSE(m_view->IsWindowVisible()) << "the frame's windows are hidden under the preview";
    // The page as the preview shows it is the page as the view prints it in mode 2 on a
    // printer DC of the resolution it is shown at: fitted to the desk, under the screen's.
    const plat::Bitmap* shown = preview->PagePicture(1);
    ASSERT_TRUE(shown);
    EXPECT_LT(preview->GetPageDpi(), plat::kScreenDpi);
    EXPECT_EQ(preview->PageRect(0).Width(), shown->Width());
    EXPECT_EQ(preview->PageRect(0).Height(), shown->Height());
    plat::PrintDestination screen = PdfFile();
    screen.dpi = preview->GetPageDpi();
    plat::PrinterDc dc(screen);
    plat::PrintInfo info;
    info.preview = true;
    info.currentPage = 1;
    m_view->OnPrint(dc, info);
    const std::unique_ptr<plat::Bitmap> expected = dc.TakePage();
    ASSERT_EQ(shown->Width(), expected->Width());
    ASSERT_EQ(shown->Height(), expected->Height());
    int ink = 0;
    for (int y = 0; y < shown->Height(); ++y)
        for (int x = 0; x < shown->Width(); ++x) {
            ASSERT_EQ(shown->GetPixel(x, y), expected->GetPixel(x, y)) << x << "," << y;
            ink += shown->GetPixel(x, y) != plat::Rgb(255, 255, 255);
        }
    EXPECT_GT(ink, 50);
    // The buttons: two pages, then zoom in.
    preview->OnPreviewCommand(CPrintPreviewWnd::kCmdNumPage);
    EXPECT_TRUE(preview->IsTwoPages());
    EXPECT_TRUE(preview->PageRect(1).IsEmpty()) << "a one-page document has no second page";
    preview->OnPreviewCommand(CPrintPreviewWnd::kCmdZoomIn);
    EXPECT_EQ(preview->GetZoom(), 1);
    EXPECT_EQ(preview->GetPageDpi(), plat::kScreenDpi) << "at its size";
    preview->OnPreviewCommand(CPrintPreviewWnd::kCmdZoomIn);
    EXPECT_EQ(preview->GetPageDpi(), 2 * plat::kScreenDpi) << "twice its size";
    // Close goes to the frame, whose route ends the preview.
    preview->OnPreviewCommand(CPrintPreviewWnd::kCmdClose);
    plat::PumpMessages();
    EXPECT_FALSE(m_view->GetPreview());
    EXPECT_FALSE(m_view->IsPrinting());
    EXPECT_TRUE(m_view->IsWindowVisible());
    EXPECT_TRUE(canvas().IsWindowVisible());
    EXPECT_FALSE(m_view->GetRuler()->IsWindowVisible()) << "a ruler hidden before stays hidden";
}

// Dark runs down column x of the picture between rows top and bottom: the rules a column
// of a table crosses.
int DarkRunsDown(const plat::Bitmap& b, int x, int top, int bottom)
{
    int runs = 0;
    bool inRun = false;
    for (int y = top; y < bottom; ++y) {
        const plat::ColorRef c = b.GetPixel(x, y);
        const bool dark = plat::RValue(c) + plat::GValue(c) + plat::BValue(c) < 3 * 160;
        runs += dark && !inRun;
        inRun = dark;
    }
    return runs;
}

// The whole-page preview of a table keeps every one of its horizontal rules: the page is
// drawn at the size it is shown at, so a one-pixel rule is not lost to the shrinking.
TEST_F(ViewPrintTest, TheWholePagePreviewOfATableShowsEveryRule)
{
    RegisterTableKind();
    constexpr int kRows = 24;
    auto made = std::make_unique<CTableObject>(&doc(), nullptr);
    made->CreateGrid(kRows, 3);
    made->m_bounds = plat::Rect(1800, 1800, 1800 + made->m_width, 1800 + made->m_height);
    made->RecalcLayout();
    body().AddObject(std::move(made));
    body().RelayoutWhole();
    plat::SendMessage(m_view.get(), plat::kWmCommand, plat::MakeWParam(kCmdFilePrintPreview, 0), 0);
    CPrintPreviewWnd* preview = m_view->GetPreview();
    ASSERT_TRUE(preview);
    plat::PumpMessages();
    ASSERT_EQ(preview->GetZoom(), 0);
    ASSERT_LT(preview->GetPageDpi(), 60) << "the whole page, well under its size";
    // Read from what the desk shows: every column through the table's cells crosses all
    // its rules, kRows + 1 of them.
    const plat::Bitmap* desk = preview->GetDesk()->GetSurface();
    ASSERT_TRUE(desk);
    const plat::Rect page = preview->PageRect(0);
    ASSERT_FALSE(page.IsEmpty());
    int most = 0, columnsWithEveryRule = 0;
    for (int x = page.left; x < page.right; ++x) {
        const int runs = DarkRunsDown(*desk, x, page.top, page.bottom);
        most = std::max(most, runs);
        columnsWithEveryRule += runs == kRows + 1;
    }
    EXPECT_EQ(most, kRows + 1);
    EXPECT_GT(columnsWithEveryRule, 40) << "the columns through the table's three cells";
    preview->OnPreviewCommand(CPrintPreviewWnd::kCmdClose);
    plat::PumpMessages();
}

// A page zoomed to its size is taller than the desk: scrolled to its end by the scroll bar
// (its thumb dragged down with the mouse), the wheel or the End key, the desk shows the
// page's last line, pixel for pixel as the page was drawn.
TEST_F(ViewPrintTest, AZoomedPageScrolledToItsEndShowsItsLastLine)
{
    std::u16string text;
    for (int k = 1; k <= 80; ++k) text += u"预览的第" + plat::Format(u"%d", static_cast<long long>(k)) + u"行\r";
    Fill(text);
    ASSERT_GE(doc().GetPageCount(), 2);
    plat::SendMessage(m_view.get(), plat::kWmCommand, plat::MakeWParam(kCmdFilePrintPreview, 0), 0);
    CPrintPreviewWnd* preview = m_view->GetPreview();
    ASSERT_TRUE(preview);
    plat::Window& desk = *preview->GetDesk();
    EXPECT_EQ(plat::GetFocus(), &desk) << "the pages take the keys";
    const struct {
        const char* how;
        std::function<void()> scroll;
    } ways[] = {
        {"the scroll bar's thumb dragged down",
         [&] {
             const plat::Rect bar = desk.GetScrollBarRect(plat::kSbVert);
             ASSERT_FALSE(bar.IsEmpty());
             const plat::ScrollBarParts parts = plat::LayoutScrollBar(bar.Height(), desk.GetScrollInfo(plat::kSbVert));
             const plat::Point thumb(bar.left + bar.Width() / 2, bar.top + parts.thumbStart + parts.thumbLength / 2);
             plat::PostMouseInput(m_frameWindow, plat::kWmLButtonDown, thumb);
             plat::PostMouseInput(m_frameWindow, plat::kWmMouseMove, plat::Point(thumb.x, bar.bottom + 50));
             plat::PostMouseInput(m_frameWindow, plat::kWmLButtonUp, plat::Point(thumb.x, bar.bottom + 50));
         }},
        {"the wheel",
         [&] {
             for (int notch = 0; notch < 30; ++notch)
                 plat::PostMouseInput(m_frameWindow, plat::kWmMouseWheel, plat::Point(300, 300), 0, -plat::kWheelDelta);
         }},
        {"the wheel the control passes on to the view",
         [&] {
             for (int notch = 0; notch < 30; ++notch)
                 plat::SendMessage(m_view.get(), plat::kWmMouseWheel, plat::MakeWParam(0, static_cast<unsigned>(-plat::kWheelDelta)), 0);
         }},
        {"the End key", [] { plat::PressKey(plat::kVkEnd); }},
    };
    for (const auto& way : ways) {
        SCOPED_TRACE(way.how);
        // Zoomed to the page's size afresh, at its top.
        preview->OnPreviewCommand(CPrintPreviewWnd::kCmdZoomOut);
        preview->OnPreviewCommand(CPrintPreviewWnd::kCmdZoomIn);
        plat::PumpMessages();
        ASSERT_EQ(preview->GetPageDpi(), plat::kScreenDpi);
        const plat::Bitmap* picture = preview->PagePicture(1);
        ASSERT_TRUE(picture);
        // The page's last line: its lowest row of ink.
        int last = picture->Height() - 1;
        auto inked = [&](int y) {
            for (int x = 0; x < picture->Width(); ++x)
                if (picture->GetPixel(x, y) != plat::Rgb(255, 255, 255)) return true;
            return false;
        };
        while (last > 0 && !inked(last)) --last;
        ASSERT_GT(last, picture->Height() / 2);
        ASSERT_GT(preview->PageRect(0).Height(), desk.GetClientRect().Height());
        EXPECT_GE(preview->PageRect(0).top + last, desk.GetClientRect().bottom) << "not shown before";
        way.scroll();
        plat::PumpMessages();
        const plat::Rect page = preview->PageRect(0);
        const int y = page.top + last;
        ASSERT_GE(y, 0);
        ASSERT_LT(y, desk.GetClientRect().bottom) << "the last line is on the desk";
        const plat::Bitmap* shown = desk.GetSurface();
        ASSERT_TRUE(shown);
        int differing = 0;
        for (int x = std::max(0, page.left); x < std::min(page.right, shown->Width()); ++x)
            differing += shown->GetPixel(x, y) != picture->GetPixel(x - page.left, last);
        EXPECT_EQ(differing, 0);
    }
    preview->OnPreviewCommand(CPrintPreviewWnd::kCmdClose);
    plat::PumpMessages();
}

// The view's hooks, except that the pages are not drawn apart: the cycle draws them one
// after another on its own thread.
class OneAtATime : public CPrintHooks {
public:
    explicit OneAtATime(CQlView& view) : m_view(view) {}
    bool OnPreparePrinting(plat::PrintInfo& info) override { return m_view.OnPreparePrinting(info); }
    void OnBeginPrinting(plat::Dc& dc, plat::PrintInfo& info) override { m_view.OnBeginPrinting(dc, info); }
    void OnPrint(plat::Dc& dc, plat::PrintInfo& info) override { m_view.OnPrint(dc, info); }
    void OnEndPrinting(plat::Dc& dc, plat::PrintInfo& info) override { m_view.OnEndPrinting(dc, info); }

private:
    CQlView& m_view;
};

// The file's bytes less its creation date, the one thing two prints of a document differ in.
std::string PdfWithoutDate(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    std::string text = bytes.str();
    const size_t at = text.find("/CreationDate");
    if (at != std::string::npos) text.erase(at, text.find('\n', at) - at);
    return text;
}

// The view's pages are drawn by forked workers several at once, each page after page into one
// bitmap: the job is the very file the pages drawn one after another make, page for page.
TEST_F(ViewPrintTest, PagesDrawnApartMakeTheJobThatPagesDrawnInTurnMake)
{
    std::u16string text;
    for (int k = 0; k < 1500; ++k)
        text += u"打印的页面由子进程绘制 Pages drawn apart, 第" + plat::Format(u"%d", static_cast<long long>(k)) + u"段。\r";
    Fill(text);
    // More pages than workers: a worker draws a page into the bitmap of one it drew before.
    ASSERT_GE(doc().GetPageCount(), 2 * kMaxPdfExportThreads + 1);
    ASSERT_TRUE(m_view->PrintsPagesApart());
    const std::string dir = plat::TempDirUtf8();
    const std::string apart = dir + "apart.pdf", inTurn = dir + "in-turn.pdf";
    PrintTo(apart);
    plat::AnswerNextModal([&](const plat::ModalRecord& run) -> std::optional<int> {
        if (!run.window) return std::nullopt;
        auto* name = dynamic_cast<plat::Control*>(run.window->GetChild(kIdcPrintFileName));
        if (!name) return std::nullopt;
        name->SetText(plat::Utf8ToUtf16(inTurn));
        return plat::kIdOk;
    });
    OneAtATime hooks(*m_view);
    ASSERT_EQ(RunPrintCycle(hooks, u"Quiln 文档"), PrintOutcome::kPrinted);
    const std::string a = PdfWithoutDate(apart), b = PdfWithoutDate(inTurn);
    ASSERT_GT(a.size(), 1000u);
    EXPECT_EQ(a.size(), b.size());
    EXPECT_TRUE(a == b) << "the pages drawn apart differ from those drawn in turn";
    EXPECT_EQ(plat::UnansweredModalCount(), 0);
}

} // namespace
