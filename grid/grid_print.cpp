// The grid control on paper, page by page through its owner's print cycle. The pages are
// laid out in the grid's own units (screen pixels of its rows and columns, and lines and
// characters of the printer font) and the anisotropic map mode scales them to the
// printable area: by default the whole width of the grid fills the page's width, and the
// page's height in those units follows from the paper's proportions.
//
// A page, top to bottom: the header lines, the gap, the fixed rows, the rows of the page
// with the fixed columns beside them, the gap and the footer lines.
#include <algorithm>
#include <ctime>
#include <initializer_list>
#include <utility>

#include "grid/grid_ctrl.h"
#include "platform/base/system.h"
#include "platform/gfx/dc.h"
#include "platform/gfx/draw_text.h"
#include "platform/gfx/pen_brush.h"
#include "platform/print/print_info.h"

using plat::Dc;
using plat::Rect;
using plat::Size;

namespace {

// The printer font's average width is measured over these characters (the first 52).
constexpr char16_t kPrintWidthSample[] = u"abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSATUVWXYZ";
constexpr int kPrintWidthSampleLength = 52;
constexpr int kPrintFontHeight = -10;

// The grid's units at screen scale are three quarters of the screen's size on paper.
constexpr int kScreenScaleNum = 3;
constexpr int kScreenScaleDen = 4;

void OffsetWindowOrg(Dc& dc, int dx, int dy)
{
    const plat::Point org = dc.GetWindowOrg();
    dc.SetWindowOrg(org.x + dx, org.y + dy);
}

void Line(Dc& dc, int x1, int y1, int x2, int y2)
{
    dc.MoveTo(x1, y1);
    dc.LineTo(x2, y2);
}

// The texts of the header or the footer: in a bold copy of the printer font on a
// transparent background, each across the band with its alignment, left out when empty.
void DrawBandTexts(Dc& dc, const plat::Font& printFont, const Rect& band,
                   std::initializer_list<std::pair<plat::StringView, unsigned>> texts)
{
    plat::FontDesc desc = printFont.Desc();
    desc.weight = plat::kFwBold;
    const plat::Font bold(desc);
    const plat::Font* oldFont = dc.Select(&bold);
    const int oldMode = dc.SetBkMode(plat::kTransparent);
    for (const auto& [text, align] : texts) {
        if (text.empty()) continue;
        Rect rect = band;
        plat::DrawText(dc, text, rect, align | plat::kDtVCenter | plat::kDtSingleLine | plat::kDtNoPrefix);
    }
    dc.SetBkMode(oldMode);
    dc.Select(oldFont);
}

// The local date and time as the C library writes it ("%c").
plat::String LocalDateTime()
{
    const std::time_t now = static_cast<std::time_t>(plat::Now());
    std::tm local{};
    char text[64] = {};
    if (!localtime_r(&now, &local) || std::strftime(text, sizeof text, "%c", &local) == 0) return plat::String();
    return plat::Utf8ToUtf16(text);
}

} // namespace

void CGridCtrl::SetPrintMarginInfo(int header, int footer, int left, int right, int top, int bottom, int gap)
{
    const auto keepOr = [](int& stored, int value) {
        if (value >= 0) stored = value;
    };
    keepOr(m_printHeaderLines, header);
    keepOr(m_printFooterLines, footer);
    keepOr(m_printLeftMargin, left);
    keepOr(m_printRightMargin, right);
    keepOr(m_printTopMargin, top);
    keepOr(m_printBottomMargin, bottom);
    keepOr(m_printGapLines, gap);
}

int CGridCtrl::NextPrintBand(int first, bool rows) const
{
    const int count = rows ? m_rowCount : m_colCount;
    const int space = rows ? m_printRowSpace : m_printColumnSpace;
    int sum = 0;
    for (int line = first; line < count; ++line) {
        sum += rows ? GetRowHeight(line) : GetColumnWidth(line);
        // The line that overflows starts the next band; a band always takes one line, so
        // that a line larger than the space cannot hold the walk still.
        if (sum > space && line > first) return line;
    }
    return count;
}

void CGridCtrl::OnBeginPrinting(Dc* dc, plat::PrintInfo* info)
{
    if (!dc || !info || !IsCreated()) return;
    const std::unique_ptr<Dc> screen = GetDc();
    const Size paper(dc->GetDeviceCaps(plat::kHorzRes), dc->GetDeviceCaps(plat::kVertRes));
    // A DC without a printable area (not a printer's) has no pages to lay out.
    if (paper.cx <= 0 || paper.cy <= 0) return;

    plat::FontDesc desc;
    desc.face = u"Arial";
    desc.height = kPrintFontHeight;
    desc.weight = plat::kFwNormal;
    m_printFont = std::make_unique<plat::Font>(desc);
    const plat::Font* oldFont = dc->Select(m_printFont.get());
    const Size sample = dc->GetTextExtent(plat::StringView(kPrintWidthSample, kPrintWidthSampleLength));
    m_printCharSize = Size(std::max(1, sample.cx / kPrintWidthSampleLength), std::max(1, sample.cy));
    m_printPaperSize = paper;
    const int marginWidth = m_printCharSize.cx * (m_printLeftMargin + m_printRightMargin);

    if (m_printAtScreenScale) {
        const long long printerX = std::max(1, dc->GetDeviceCaps(plat::kLogPixelsX));
        const long long printerY = std::max(1, dc->GetDeviceCaps(plat::kLogPixelsY));
        const long long screenX = screen->GetDeviceCaps(plat::kLogPixelsX);
        const long long screenY = screen->GetDeviceCaps(plat::kLogPixelsY);
        m_printLogicalPageSize = Size(static_cast<int>(paper.cx * screenX / printerX * kScreenScaleNum / kScreenScaleDen),
                                      static_cast<int>(paper.cy * screenY / printerY * kScreenScaleNum / kScreenScaleDen));
    } else {
        const int width = std::max(1, marginWidth + GetTotalWidth());
        const long long height = (static_cast<long long>(width) * paper.cy + paper.cx / 2) / paper.cx;
        m_printLogicalPageSize = Size(width, static_cast<int>(std::min<long long>(height, INT32_MAX)));
    }

    const int lineHeight = m_printCharSize.cy;
    m_printRowSpace = m_printLogicalPageSize.cy -
                      (m_printHeaderLines + 2 * m_printGapLines + m_printFooterLines) * lineHeight -
                      GetFixedRowHeight();
    m_printColumnSpace = m_printLogicalPageSize.cx - GetFixedColumnWidth() - marginWidth;
    m_printPagesAcross = 1;

    int pages = 1;
    for (int row = NextPrintBand(m_fixedRows, true); row < m_rowCount; row = NextPrintBand(row, true)) ++pages;
    if (m_printAtScreenScale) {
        for (int col = NextPrintBand(m_fixedCols, false); col < m_colCount; col = NextPrintBand(col, false))
            ++m_printPagesAcross;
        pages *= m_printPagesAcross;
    }
    info->SetMaxPage(pages);
    info->continuePrinting = true;
    dc->Select(oldFont);
}

void CGridCtrl::OnPrint(Dc* dc, plat::PrintInfo* info)
{
    if (!dc || !info || !m_printFont) return;
    const plat::Font* oldFont = dc->Select(m_printFont.get());
    const int charWidth = m_printCharSize.cx, lineHeight = m_printCharSize.cy;
    dc->SetMapMode(plat::kMmAnisotropic);
    dc->SetWindowExt(m_printLogicalPageSize.cx, m_printLogicalPageSize.cy);
    dc->SetViewportExt(m_printPaperSize.cx, m_printPaperSize.cy);
    dc->SetWindowOrg(-m_printLeftMargin * charWidth, 0);

    const int bandWidth = m_printLogicalPageSize.cx - (m_printLeftMargin + m_printRightMargin) * charWidth;
    info->drawRect = Rect(0, 0, bandWidth, m_printHeaderLines * lineHeight);
    PrintHeader(dc, info);
    OffsetWindowOrg(*dc, 0, -(m_printHeaderLines + m_printGapLines) * lineHeight - GetFixedRowHeight());

    // Pages run across the columns first, then down the rows.
    const int page = std::max(1, info->currentPage);
    const int rowBand = (page + m_printPagesAcross - 1) / m_printPagesAcross;
    const int remainder = page % m_printPagesAcross;
    const int columnPage = (remainder == 0 ? m_printPagesAcross : remainder) - 1;
    m_printFirstRow = m_fixedRows;
    for (int band = 1; band < rowBand && m_printFirstRow < m_rowCount; ++band)
        m_printFirstRow = NextPrintBand(m_printFirstRow, true);
    m_printFirstColumn = m_fixedCols;
    for (int across = 0; across < columnPage && m_printFirstColumn < m_colCount; ++across)
        m_printFirstColumn = NextPrintBand(m_printFirstColumn, false);

    PrintRowHeadings(dc, info);

    // The fixed rows span the fixed columns too; the first page across shows them from
    // column 0, the others show the corner and then the page's columns.
    OffsetWindowOrg(*dc, 0, GetFixedRowHeight());
    const int columnSpace = m_printColumnSpace, firstColumn = m_printFirstColumn;
    m_printColumnSpace += GetFixedColumnWidth();
    if (columnPage == 0) m_printFirstColumn = 0;
    PrintFixedRows(dc, info);
    m_printColumnSpace = columnSpace;
    m_printFirstColumn = firstColumn;

    OffsetWindowOrg(*dc, -GetFixedColumnWidth(), -GetFixedRowHeight());
    Rect rect;
    rect.bottom = -1;
    for (int row = m_printFirstRow; row < m_rowCount; ++row) {
        rect.top = rect.bottom + 1;
        rect.bottom = rect.top + GetRowHeight(row) - 1;
        if (rect.bottom > m_printRowSpace) break;
        rect.right = -1;
        bool firstCell = m_printFirstColumn == 0;
        PrintRowCells(m_printFirstColumn, m_colCount - 1, row, rect, dc, firstCell);
    }

    info->drawRect.bottom = m_printFooterLines * lineHeight;
    dc->SetWindowOrg(-m_printLeftMargin * charWidth, m_printFooterLines * lineHeight - m_printLogicalPageSize.cy);
    PrintFooter(dc, info);
    dc->SetWindowOrg(0, 0);
    dc->Select(oldFont);
}

void CGridCtrl::OnEndPrinting(Dc* /*dc*/, plat::PrintInfo* /*info*/) { m_printFont.reset(); }

int CGridCtrl::PrintRowCells(int firstCol, int lastCol, int row, Rect& rect, Dc* dc, bool& firstCell)
{
    if (!dc) return rect.right;
    const bool horizontal = m_gridLines == kGvlHorz || m_gridLines == kGvlBoth;
    const bool vertical = m_gridLines == kGvlVert || m_gridLines == kGvlBoth;
    for (int col = firstCol; col <= lastCol; ++col) {
        rect.left = rect.right + 1;
        rect.right = rect.left + GetColumnWidth(col) - 1;
        if (rect.right > m_printColumnSpace) return rect.right;
        if (CGridCellBase* cell = GetCell(row, col)) {
            cell->SetCoords(row, col);
            cell->PrintCell(dc, row, col, rect);
        }
        if (horizontal) {
            Line(*dc, rect.left - (col == 0 ? 0 : 1), rect.bottom, rect.right, rect.bottom);
            if (row == 0) Line(*dc, rect.left - (col == 0 ? 0 : 1), rect.top, rect.right, rect.top);
        }
        if (vertical) {
            Line(*dc, rect.right, rect.top - (row == 0 ? 0 : 1), rect.right, rect.bottom);
            if (firstCell) Line(*dc, rect.left - 1, rect.top - (row == 0 ? 0 : 1), rect.left - 1, rect.bottom);
        }
        firstCell = false;
    }
    return rect.right;
}

void CGridCtrl::PrintFixedRows(Dc* dc, plat::PrintInfo* /*info*/)
{
    if (!dc || !m_printFont) return;
    const plat::Font* oldFont = dc->Select(m_printFont.get());
    bool firstCell = true;
    Rect rect;
    rect.bottom = -1;
    for (int row = 0; row < m_fixedRows; ++row) {
        rect.top = rect.bottom + 1;
        rect.bottom = rect.top + GetRowHeight(row) - 1;
        rect.right = -1;
        if (m_printFirstColumn >= m_fixedCols) PrintRowCells(0, m_fixedCols - 1, row, rect, dc, firstCell);
        PrintRowCells(m_printFirstColumn, m_colCount - 1, row, rect, dc, firstCell);
    }
    dc->Select(oldFont);
}

void CGridCtrl::PrintRowHeadings(Dc* dc, plat::PrintInfo* /*info*/)
{
    if (!dc || !m_printFont) return;
    const plat::Font* oldFont = dc->Select(m_printFont.get());
    const bool horizontal = m_gridLines == kGvlHorz || m_gridLines == kGvlBoth;
    const bool vertical = m_gridLines == kGvlVert || m_gridLines == kGvlBoth;
    Rect rect;
    rect.right = -1;
    for (int col = 0; col < m_fixedCols; ++col) {
        rect.left = rect.right + 1;
        rect.right = rect.left + GetColumnWidth(col) - 1;
        rect.bottom = -1;
        for (int row = m_printFirstRow; row < m_rowCount; ++row) {
            rect.top = rect.bottom + 1;
            rect.bottom = rect.top + GetRowHeight(row) - 1;
            if (rect.bottom > m_printRowSpace) break;
            if (CGridCellBase* cell = GetCell(row, col)) {
                cell->SetCoords(row, col);
                cell->PrintCell(dc, row, col, rect);
            }
            const int overlapX = col == 0 ? 0 : 1;
            if (horizontal) {
                Line(*dc, rect.left - overlapX, rect.bottom, rect.right, rect.bottom);
                if (row == m_printFirstRow) Line(*dc, rect.left - overlapX, rect.top - 1, rect.right, rect.top - 1);
            }
            if (vertical) {
                Line(*dc, rect.right, rect.top - (row == 0 ? 0 : 1), rect.right, rect.bottom);
                if (col == 0) Line(*dc, rect.left, rect.top - (row == 0 ? 0 : 1), rect.left, rect.bottom);
            }
        }
    }
    dc->Select(oldFont);
}

void CGridCtrl::PrintHeader(Dc* dc, plat::PrintInfo* info)
{
    if (!dc || !info || !m_printFont) return;
    // The right-hand text would be the application's title, which the control's
    // resources do not hold.
    const plat::String right;
    plat::String centre;
    for (const plat::Window* w = GetParent(); w && centre.empty(); w = w->GetParent()) centre = w->GetWindowText();

    DrawBandTexts(*dc, *m_printFont, info->drawRect, {{centre, plat::kDtCenter}, {right, plat::kDtRight}});
    const plat::Pen* oldPen = dc->Select(plat::StockPen(plat::StockObject::kBlackPen));
    Line(*dc, info->drawRect.left, info->drawRect.bottom, info->drawRect.right, info->drawRect.bottom);
    dc->Select(oldPen);
}

void CGridCtrl::PrintFooter(Dc* dc, plat::PrintInfo* info)
{
    if (!dc || !info || !m_printFont) return;
    const plat::String left =
        plat::Format(u"Page %d of %d", static_cast<long long>(info->currentPage), static_cast<long long>(info->maxPage));
    const plat::String right = LocalDateTime();

    const plat::Pen* oldPen = dc->Select(plat::StockPen(plat::StockObject::kBlackPen));
    Line(*dc, info->drawRect.left, info->drawRect.top, info->drawRect.right, info->drawRect.top);
    dc->Select(oldPen);

    const plat::ColorRef oldColour = dc->SetTextColor(plat::Rgb(0, 0, 0));
    DrawBandTexts(*dc, *m_printFont, info->drawRect, {{left, plat::kDtLeft}, {right, plat::kDtRight}});
    dc->SetTextColor(oldColour);
}
