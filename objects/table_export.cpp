// The table's writers of the HTML and RTF exports: the grid as a table element with one
// td per cell, or as RTF rows with every cell's borders and right edge, and each cell's
// text as spans or runs through the text flow's export pieces. The table object's export
// slots and its font and colour passes call them.
#include <string>

#include "document/html_export.h"
#include "document/rtf_tables.h"
#include "document/text_item.h"
#include "document/units.h"
#include "objects/table_cell.h"
#include "objects/table_grid.h"
#include "objects/table_object.h"
#include "platform/file/file.h"
#include "platform/gfx/dc.h"

namespace {

// The markup that differs between the two HTML variants.
struct HtmlTableMarkup {
    // Opening tag, written once ahead of the first row; both variants end the table with the same
    // closing tag.
    const char16_t* table;
    // Format with two %d slots, filled with the cell's width and then its height in pixels.
    const char16_t* size;
    const char16_t* valignTop;
    const char16_t* valignMiddle;
    const char16_t* valignBottom;
    // Indexed by the cell's running paragraph alignment, and only when that value is at most
    // kAlignMax; entry 0 adds no attribute.
    const char16_t* align[5]; // by paragraph alignment 0-4
    const char16_t* rowspan;
    const char16_t* colspan;
};

// Attribute values are unquoted, and this variant keeps align=justify for a justified cell.
constexpr HtmlTableMarkup kHtml8Bit = {
    u"<table border=1 style=\"border-collapse:collapse\">\n",
    u"width=%d height=%d ",
    u"valign=top ",
    u"valign=middle ",
    u"valign=bottom ",
    {u"", u"align=left ", u"align=right ", u"align=center ", u"align=justify "},
    u"rowspan=%d ",
    u"colspan=%d ",
};

// The UTF-16 page has no justified value: a justified cell is written left-aligned.
constexpr HtmlTableMarkup kHtmlUtf16 = {
    u"<table border=\"1\" bordercolor=\"#111111\" style=\"border-collapse:collapse\">\n",
    u"width=\"%d\" height=\"%d\" ",
    u"valign=\"top\" ",
    u"valign=\"middle\" ",
    u"valign=\"bottom\" ",
    {u"", u"align=\"left\" ", u"align=\"right\" ", u"align=\"center\" ", u"align=\"left\" "},
    u"rowspan=\"%d\" ",
    u"colspan=\"%d\" ",
};

// All grid markup passes through here, so one flag picks either UTF-16 output or WriteCp936 for
// the whole table.
void Put(plat::Stream& out, bool wide, plat::StringView text)
{
    if (wide)
        WriteStringW(out, text);
    else
        WriteCp936(out, text);
}

// Deleted items and anchors write nothing, in both the HTML and the RTF cell writers.
bool IsSkipped(const CTextItem& item)
{
    return item.IsDeleted() || item.GetNodeType() == kItemAnchor;
}

// The cell's text as spans; the 8-bit page marks no paragraph break, the UTF-16 page opens
// a div at each ordinary paragraph end.
void WriteCellHtml(const CTableCell& cell, plat::Stream& out, bool wide)
{
    // Carries the open span's formatting from open, through each update, to close.
    CHtmlRunState run;
    // Opens a run styled from the item at index; when GetItem yields no item, as past the last
    // one, nothing opens.
    const auto open = [&](int index) {
        if (const CTextItem* item = cell.GetItem(index))
            wide ? cell.HtmlOpenRunW(out, *item, run) : cell.HtmlOpenRun(out, *item, run);
    };
    const auto close = [&] { wide ? CTextFlow::HtmlCloseRunW(out, run) : HtmlCloseRun(out, run); };
    // The first run opens before the loop, so characters ahead of any paragraph end are already
    // inside a span.
    open(0);
    for (int i = 0; i < cell.GetCount(); ++i) {
        const CTextItem& item = *cell.GetItem(i);
        if (IsSkipped(item)) continue;
        switch (item.GetNodeType()) {
        // The last paragraph closes its run and opens no new one, so the cell's markup ends on
        // that close.
        case kItemFinalParaEnd:
            close();
            break;
        case kItemSpace:
            wide ? CTextFlow::HtmlWriteSpaceItemW(out, item) : CTextFlow::HtmlWriteSpaceItem(out, item);
            break;
        // A paragraph end or a page break closes the current run and opens the next one from the
        // item after it; only the UTF-16 page puts a div between them, and only for a paragraph
        // end.
        case kItemParaEnd:
        case kItemParaPageBreak:
            close();
            if (wide && item.GetNodeType() == kItemParaEnd) WriteStringW(out, u"<div>");
            open(i + 1);
            break;
        default:
            if (wide) {
                // The run state follows this item's format before its character is written, using
                // the writer that matches the page's encoding.
                cell.HtmlUpdateRunW(out, item, run);
                CTextFlow::HtmlWriteCharW(out, item);
            } else {
                cell.HtmlUpdateRun(out, item, run);
                CTextFlow::HtmlWriteChar(out, item);
            }
            break;
        }
    }
}

} // namespace

// ---- cells ----

void CTableCell::WriteHtml(plat::Stream& out) const
{
    WriteCellHtml(*this, out, false);
}

void CTableCell::WriteHtmlW(plat::Stream& out) const
{
    WriteCellHtml(*this, out, true);
}

void CTableCell::WriteRtf(plat::Stream& out, const CRtfFontTable& fonts, const CRtfColorTable& colors) const
{
    CRtfRunState run;
    // The cell opens with the first item's run format; an empty cell writes none.
    if (const CTextItem* first = GetItem(0)) WriteRtfRunFormat(out, fonts, colors, *first, run, true);
    static constexpr const char* kAlign[] = {"", "\\ql\n", "\\qr\n", "\\qc\n", "\\qj\n"};
    // One alignment for the whole cell, taken from its running paragraph format; entry 0, and any
    // value above kAlignMax, write no control word.
    const std::uint8_t align = GetRunningParaFormat().m_align;
    if (align <= kAlignMax) WriteAscii(out, kAlign[align]);
    for (int i = 0; i < GetCount(); ++i) {
        const CTextItem& item = *GetItem(i);
        if (IsSkipped(item)) continue;
        switch (item.GetNodeType()) {
        // Ending the last paragraph closes the cell with \cell, which the grid writer relies on
        // for each cell it writes whole.
        case kItemFinalParaEnd:
            WriteAscii(out, "\n\\cell\n");
            break;
        case kItemSpace:
            WriteRtfSpaceItem(out, fonts, item, run);
            break;
        // Paragraph ends and page breaks both become \par, and the next item's format starts the
        // following run.
        case kItemParaEnd:
        case kItemParaPageBreak:
            WriteAscii(out, "\n\\par\n");
            if (const CTextItem* next = GetItem(i + 1)) WriteRtfRunFormat(out, fonts, colors, *next, run, true);
            break;
        default:
            // Other items go through WriteRtfRunFormat with false; true is passed only at the
            // cell's start and after a break.
            WriteRtfRunFormat(out, fonts, colors, item, run, false);
            break;
        }
    }
}

// ---- the grid ----

namespace {

// Walks every slot row by row but writes a td only at a cell's top-left slot, so a merged cell
// appears once with its spans; it returns 1 in every case.
int WriteGridHtml(const CTableGrid& grid, plat::Stream& out, bool wide)
{
    const HtmlTableMarkup& m = wide ? kHtmlUtf16 : kHtml8Bit;
    // The screen's device context converts twips to pixels for the width and height attributes.
    const plat::Dc desktop;
    Put(out, wide, m.table);
    for (int r = 0; r < grid.GetRows(); ++r) {
        Put(out, wide, u"<tr>\n");
        for (int c = 0; c < grid.GetColumns(); ++c) {
            const CTableCell* cell = grid.GetCell(r, c);
            // Example: a cell over rows 0-1 and columns 0-2 is written once, at slot (0,0); the
            // other slots it covers, and empty slots, add nothing to their row.
            if (!cell || cell->m_startRow != r || cell->m_startCol != c) continue;
            plat::String td = u"<td ";
            td += plat::Format(m.size, TwipsToPixels(desktop, 1.0, cell->m_cellWidth),
                               TwipsToPixels(desktop, 1.0, cell->m_cellHeight));
            switch (cell->m_verticalAlign) {
            case kAlignTop: td += m.valignTop; break;
            case kAlignMiddle: td += m.valignMiddle; break;
            case kAlignBottom: td += m.valignBottom; break;
            default: break;
            }
            const std::uint8_t align = cell->GetRunningParaFormat().m_align;
            if (align <= kAlignMax) td += m.align[align];
            // Spans count slots inclusively, so rows 2 to 4 give rowspan 3.
            if (cell->m_endRow > cell->m_startRow) td += plat::Format(m.rowspan, cell->m_endRow - cell->m_startRow + 1);
            if (cell->m_endCol > cell->m_startCol) td += plat::Format(m.colspan, cell->m_endCol - cell->m_startCol + 1);
            td += u">\n";
            Put(out, wide, td);
            if (!cell->IsEmpty()) wide ? cell->WriteHtmlW(out) : cell->WriteHtml(out);
            Put(out, wide, u"</td>\n");
        }
        Put(out, wide, u"</tr>\n");
    }
    Put(out, wide, u"</table>\n");
    return 1;
}

} // namespace

int CTableGrid::WriteHtml(plat::Stream& out)
{
    return WriteGridHtml(*this, out, false);
}

int CTableGrid::WriteHtmlW(plat::Stream& out)
{
    return WriteGridHtml(*this, out, true);
}

// Writes each row as a row definition followed by its cells' text; a cell that spans several rows
// is listed in each of them.
void CTableGrid::WriteRtfRows(plat::Stream& out, const CRtfFontTable& fonts, const CRtfColorTable& colors)
{
    for (int r = 0; r < m_rows; ++r) {
        // The cells met in the row at their first column, left to right.
        std::vector<const CTableCell*> cells;
        for (int c = 0; c < m_columns; ++c)
            if (const CTableCell* cell = m_cells[r][c]; cell && cell->m_startCol == c) cells.push_back(cell);

        // Each row opens with \trowd. When the padding differs from kCellPadding, the top gets
        // half of it rounded down and the bottom gets the rest, so 101 gives 50 and 51.
        std::string head = "\\trowd \n";
        // A padding other than the model's (a table of another writer's file) is written, so
        // that its rows come back as high as they stand.
        if (m_rowPadding != kCellPadding)
            head += "\\trpaddt" + std::to_string(m_rowPadding / 2) + "\\trpaddft3\\trpaddb" +
                    std::to_string(m_rowPadding - m_rowPadding / 2) + "\\trpaddfb3\n";
        // The right edge is accumulated from the row's left: widths 1440 and 2000 give \cellx1440
        // and then \cellx3440, and a merged cell's width covers all its columns.
        std::int64_t right = 0;
        for (const CTableCell* cell : cells) {
            // A cell over several rows is marked as the first of the merge in its start row, and
            // as merged in each later row.
            if (cell->m_endRow > cell->m_startRow) head += r == cell->m_startRow ? "\\clvmgf \n" : "\\clvmrg \n";
            switch (cell->m_verticalAlign) {
            case kAlignTop: head += "\\clvertalt \n"; break;
            case kAlignMiddle: head += "\\clvertalc \n"; break;
            case kAlignBottom: head += "\\clvertalb \n"; break;
            default: break;
            }
            // Every cell gets single borders, whatever the grid's line styles.
            head += "\\clbrdrt\\brdrs\\brdrw10 \n\\clbrdrl\\brdrs\\brdrw10 \n\\clbrdrb\\brdrs\\brdrw10 \n"
                    "\\clbrdrr\\brdrs\\brdrw10 \n";
            right += cell->m_cellWidth;
            head += "\\cellx" + std::to_string(right) + "\n";
        }
        // Paragraph defaults for the cells' text, marked as inside the table; the brace opens the
        // group that is closed after the row.
        head += "\\pard\\qj\\li0\\ri0\\nowidctlpar\\intbl\\aspalpha\\aspnum\\faauto\\adjustright\\rin0\\lin0\n{\n";
        WriteAscii(out, head);
        for (const CTableCell* cell : cells) {
            // Text is written only in a cell's first row; each later row of a vertically merged
            // cell gets an empty \cell, so the cells match the row's definitions.
            if (r == cell->m_startRow)
                cell->WriteRtf(out, fonts, colors);
            else
                WriteAscii(out, "\\cell\n");
        }
        WriteAscii(out, "}\n\\row\n");
    }
}

// Returns 1 after the rows and a closing paragraph at table nesting level zero, so any text after
// the table falls outside it.
int CTableGrid::WriteRtf(plat::Stream& out, const CRtfFontTable& fonts, const CRtfColorTable& colors)
{
    WriteRtfRows(out, fonts, colors);
    WriteAscii(out, "\\pard \\qj \\li0\\ri0\\nowidctlpar\\aspalpha\\aspnum\\faauto\\adjustright\\rin0\\lin0\\itap0 \n"
                    "{\\par}");
    return 1;
}

// Visits each cell once, at its bottom-right slot, so a merged cell's fonts are collected a single
// time.
void CTableGrid::CollectRtfFonts(plat::Stream& out, CRtfFontTable& fonts)
{
    for (int r = 0; r < m_rows; ++r)
        for (int c = 0; c < m_columns; ++c)
            if (CTableCell* cell = m_cells[r][c]; cell && cell->m_endRow == r && cell->m_endCol == c)
                cell->CollectRtfFonts(out, fonts);
}

void CTableGrid::CollectRtfColors(plat::Stream& out, CRtfColorTable& colors)
{
    for (int r = 0; r < m_rows; ++r)
        for (int c = 0; c < m_columns; ++c)
            if (CTableCell* cell = m_cells[r][c]; cell && cell->m_endRow == r && cell->m_endCol == c)
                cell->CollectRtfColors(out, colors);
}

// ---- the table object's export slots ----

int CTableObject::WriteHtml(plat::Stream& out, const plat::String&, const plat::String&, const plat::String&, bool)
{
    // Without a grid nothing is written and 1 is returned; the string and flag arguments are not
    // used.
    return m_grid ? m_grid->WriteHtml(out) : 1;
}

int CTableObject::WriteHtmlW(plat::Stream& out, const plat::String&, const plat::String&, const plat::String&, bool)
{
    return m_grid ? m_grid->WriteHtmlW(out) : 1;
}

void CTableObject::WriteRtfPicture(plat::Stream& out, const CRtfFontTable& fonts, const CRtfColorTable& colors)
{
    if (m_grid) m_grid->WriteRtf(out, fonts, colors);
}

// Writes the same table as WriteRtfPicture; the two int arguments are not used.
void CTableObject::WriteRtfShape(plat::Stream& out, int, int, const CRtfFontTable& fonts,
                                 const CRtfColorTable& colors)
{
    if (m_grid) m_grid->WriteRtf(out, fonts, colors);
}

void CTableObject::WriteRtfRows(plat::Stream& out, const CRtfFontTable& fonts, const CRtfColorTable& colors)
{
    // Writes the rows only, without the closing paragraph that WriteRtf adds.
    if (m_grid) m_grid->WriteRtfRows(out, fonts, colors);
}

void CTableObject::CollectRtfFonts(plat::Stream& out, CRtfFontTable& fonts)
{
    if (m_grid) m_grid->CollectRtfFonts(out, fonts);
}

void CTableObject::CollectRtfColors(plat::Stream& out, CRtfColorTable& colors)
{
    if (m_grid) m_grid->CollectRtfColors(out, colors);
}
