// Tables: the build of a table the scan (rtf_table_scan.cpp) took, which reads the cells'
// text again through the dispatch into the sink's table. A table with more column
// boundaries than one takes, or none, stays text, its cells apart by tabs; nested tables
// come in flattened. Row heights, cell shading, the padding beside a cell's text and the
// rows' own borders are ignored.
#include "io/rtf/rtf_reader.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "document/import_sink.h"
#include "io/rtf/rtf_reader_internal.h"

using rtfread::ClampNumber;

void CRtfReader::SendRowMerges(int row)
{
    const CRtfTableState& t = *m_table;
    if (row < 0 || row >= CRtfTableState::kMaxRows) return;
    const CRtfTableRow& r = t.row[static_cast<size_t>(row)];
    std::vector<std::uint8_t> flags;
    for (size_t j = 0; j + 1 < t.boundaries.size(); ++j) {
        // A boundary where no cell starts, or only cells joined to their left neighbour
        // (some writers give several of those the same boundary), starts no cell.
        bool starts = false;
        for (int i = 0; i < CRtfTableRow::kMaxCells && !starts; ++i) {
            const CRtfTableCell& cell = r.cells[static_cast<size_t>(i)];
            starts = cell.left == t.boundaries[j] && (!cell.mergeLeft || i == 0);
        }
        flags.push_back(starts ? 0 : 1);
    }
    ImportMergeRowCells(row, flags);
}

void CRtfReader::SendBorders()
{
    const CRtfTableState& t = *m_table;
    const auto boundary = [&](std::int32_t x) {
        const auto at = std::lower_bound(t.boundaries.begin(), t.boundaries.end(), x);
        return at != t.boundaries.end() && *at == x ? static_cast<int>(at - t.boundaries.begin()) : -1;
    };
    for (int r = 0; r < std::min(t.rows, CRtfTableState::kMaxRows); ++r)
        for (const CRtfTableCell& cell : t.row[static_cast<size_t>(r)].cells) {
            const int first = boundary(cell.left), last = boundary(cell.right);
            // Cells the row does not define have no boundary of their own.
            if (first >= 0 && last > first) ImportSetCellBorders(r, first, last, cell.borders);
        }
}

int CRtfReader::BuildTable()
{
    const CRtfTableState& t = *m_table;
    std::vector<std::int32_t> widths;
    for (size_t j = 0; j + 1 < t.boundaries.size(); ++j)
        widths.push_back(ClampNumber(std::int64_t(t.boundaries[j + 1]) - t.boundaries[j]));
    const bool built = ImportBeginTable(t.rows, static_cast<int>(widths.size()), widths);
    // This program's own files have always come in with a single thin line on every
    // segment, as its tables are made; the rules of other writers' tables are as written.
    if (!m_ownWriter) SendBorders();
    // Other writers' rows are as high as their text and the padding above and below it that
    // the first row gives (none unless it says so: they pad a row by its rules alone); ours
    // have the model's padding unless the first row gives another.
    const CRtfRowPadding& top = t.row[0].paddingTop;
    const CRtfRowPadding& bottom = t.row[0].paddingBottom;
    if (!m_ownWriter || top.IsGiven() || bottom.IsGiven())
        ImportSetRowPadding(ClampNumber(std::int64_t(top.Twips()) + bottom.Twips()));
    SendRowMerges(0);
    const CRtfTableCell& first = t.row[0].cells[0];
    ImportSetTableCell(0, 0, first.alignment, first.verticalAlignment, first.mergeUp);

    int row = 0, f = 0;
    bool ended = false;
    m_hexHigh = -1;
    int result = 1;
    while (result && GetInputPos() < t.endPos) {
        const int c = ReadChar();
        if (c == 0) break;
        if (c == '\\') {
            Word w;
            if (!ReadControlWord(w)) {
                result = 0;
                continue;
            }
            // A table the document refused (a single cell) reads as text: its cells apart,
            // each row a paragraph, as a table the scan refuses.
            if (!built && (w.Is("cell") || w.Is("row"))) {
                if (w.Is("cell")) PutChar('\t');
                else EndParagraph();
                continue;
            }
            if (w.Is("trowd") || w.Is("row")) continue;
            if (!w.Is("cell")) {
                result = DispatchControlWord(w);
                continue;
            }
            if (ended) continue;
            ++f;
            const int cellsInRow = row < CRtfTableState::kMaxRows ? t.row[static_cast<size_t>(row)].cellCount : 0;
            if (f >= cellsInRow) {
                ++row;
                f = 0;
                if (row >= t.rows || row >= CRtfTableState::kMaxRows) {
                    ImportEndTable();
                    ended = true;
                    continue;
                }
                SendRowMerges(row);
            }
            const CRtfTableRow& r = t.row[static_cast<size_t>(row)];
            const CRtfTableCell& cell = r.cells[static_cast<size_t>(std::min(f, CRtfTableRow::kMaxCells - 1))];
            // The column whose boundary the cell starts at (the first one when none is).
            int column = 0;
            for (size_t j = 0; j + 1 < t.boundaries.size(); ++j)
                if (t.boundaries[j] == cell.left) {
                    column = static_cast<int>(j);
                    break;
                }
            // The text of a cell joined to its left neighbour (mostly none) goes on in that
            // neighbour, which stays current.
            if (cell.mergeLeft && f > 0) continue;
            ImportSetTableCell(row, column, cell.alignment, cell.verticalAlignment, cell.mergeUp);
        } else if (c == '{') {
            result = PushGroup();
        } else if (c == '}') {
            result = PopGroup();
        } else {
            ReadInnerByte(c);
        }
    }
    // A table whose rows never all closed is still placed, so no table stays in progress:
    // one the input ends in (inside a picture of a cell, say) keeps the rows read so far.
    if (!ended) ImportEndTable();
    return result;
}
