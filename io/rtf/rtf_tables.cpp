// Tables: a scan ahead over the rows (\trowd to \row: cell boundaries, cells merged up and
// left, vertical alignment, cell borders, the alignment of each cell's text), then the
// build, which reads the cells' text again through the dispatch into the sink's table. A
// table with more column boundaries than one takes, or none, stays text, its cells apart
// by tabs; nested tables come in flattened. Row heights, cell shading, the padding beside a
// cell's text and the rows' own borders are ignored. A refused scan leaves a record of
// the rows it read, so that the scans from those rows are not read over them again.
#include "io/rtf/rtf_reader.h"

#include <algorithm>
#include <climits>
#include <string_view>
#include <utility>
#include <vector>

#include "document/import_sink.h"
#include "document/table_values.h"
#include "io/rtf/rtf_reader_internal.h"

using rtfread::ClampNumber;

namespace {

// A table the scan takes: fewer boundaries than this. A longer table than one holds comes
// in as consecutive tables of kImportMaxTableRows rows (the last one of what is left).
constexpr std::size_t kScanMaxBoundaries = 20;

// The side of a cell border word: \clbrdrt top (0), l left (1), b bottom (2), r right (3);
// -1 for any other word.
int CellBorderSide(std::string_view name)
{
    if (name.size() != 7 || !name.starts_with("clbrdr")) return -1;
    switch (name[6]) {
    case 't': return 0;
    case 'l': return 1;
    case 'b': return 2;
    case 'r': return 3;
    default: return -1;
    }
}

// A border word after a \clbrdr word: its style, width or colour goes into the border.
// False for a word that starts a border of something else (a paragraph's or a row's).
bool TakeBorderWord(std::string_view name, std::int32_t number, const std::vector<std::uint32_t>& colours,
                    CWrittenBorder& border)
{
    using K = CWrittenBorder;
    if (name == "box" || name.starts_with("trbrdr") || name == "brdrt" || name == "brdrb" || name == "brdrl" ||
        name == "brdrr" || name == "brdrbtw" || name == "brdrbar")
        return false;
    if (name == "brdrw") {
        border.width = number;
    } else if (name == "brdrcf") {
        border.colour = number >= 0 && static_cast<size_t>(number) < colours.size()
                            ? static_cast<std::int32_t>(colours[static_cast<size_t>(number)])
                            : kLineAutoColor;
    } else if (name != "brdrsp" && name != "brdrart") {
        static constexpr std::pair<std::string_view, K::Kind> kKinds[] = {
            {"brdrnone", K::kNone},     {"brdrnil", K::kNone},       {"brdrtbl", K::kNone},
            {"brdrth", K::kThick},      {"brdrdb", K::kDouble},      {"brdrtriple", K::kDouble},
            {"brdrdot", K::kDot},       {"brdrdash", K::kDash},      {"brdrdashsm", K::kDash},
            {"brdrdashd", K::kDashDot}, {"brdrdashdd", K::kDashDotDot}, {"brdrdashdotstr", K::kDashDot},
        };
        // Every other style (single, hairline, shadowed, the thick-and-thin kinds, ...) is a
        // solid line of its width.
        border.kind = K::kSingle;
        for (const auto& [word, kind] : kKinds)
            if (name == word) border.kind = kind;
    }
    return true;
}

// The row padding a \trpadd word sets (its value, or with \trpaddf its unit): the top's or
// the bottom's; null for the other sides, which the table model has no place for (a cell's
// text keeps the model's inset from its sides), and for any other word.
CRtfRowPadding* RowPaddingOf(CRtfTableRow* row, std::string_view name)
{
    if (!row || !name.starts_with("trpadd")) return nullptr;
    name.remove_prefix(6);
    if (name.starts_with('f')) name.remove_prefix(1);
    return name == "t" ? &row->paddingTop : name == "b" ? &row->paddingBottom : nullptr;
}

} // namespace

bool CRtfReader::RecordedRefusal()
{
    using End = CRtfScanRecord::End;
    const CRtfScanRecord& r = m_scanRecord;
    const long pos = GetInputPos();
    const auto at = std::lower_bound(r.rowStarts.begin(), r.rowStarts.end(), pos,
                                     [](const CRtfScanRecord::RowStart& s, long p) { return s.pos < p; });
    if (at == r.rowStarts.end() || at->pos != pos || at->top != m_stack.Top()) return false;
    auto refused = [&](int nested) {
        m_nestedRows = nested;
        return true;
    };
    // A scan from here stops at a group opened after a \pard of its own, before any row.
    if (at->deadNested >= 0) return refused(at->deadNested);
    // Past its first \row a scan from here reads as the recorded one did, with fewer rows
    // and no boundary the recorded one lacked; before it, only a brace ends it early.
    const bool rowAfter = at->rowsBefore < r.rows;
    if (r.pastRowLimit && at->rowsBefore + kImportMaxTableRows <= r.rows) return refused(0);
    if (r.end == End::kInput) return refused(rowAfter ? r.nestedAtEnd : static_cast<int>(r.rowStarts.end() - at - 1));
    if (r.end == End::kOutside && rowAfter && !r.sawBoundary) return refused(r.nestedAtEnd);
    return false;
}

int CRtfReader::ScanTable()
{
    using End = CRtfScanRecord::End;
    // A scan from a row that a refused scan read is refused again without reading.
    if (RecordedRefusal()) return 0;
    const long start = GetInputPos();
    const int startTop = m_stack.Top();
    // The groups the scan opens and closes are counted, not kept: the real reading opens
    // them again. The stack's bounds still hold.
    int depth = 0;
    int nested = 0;
    m_table = std::make_unique<CRtfTableState>();
    CRtfTableState& t = *m_table;
    // Every \trowd read, for the scans that start there later; the ones of the rows since
    // the last \row from `segment` on, judged by `judged` whether a brace ends their scans.
    CRtfScanRecord record;
    std::vector<CRtfScanRecord::RowStart>& rowStarts = record.rowStarts;
    std::size_t segment = 0, judged = 0;
    long lastPard = -1, lastIntbl = -1;
    // Refused, with the record of what was read.
    auto refuse = [&](End end) {
        SetInputPos(start);
        record.end = end;
        record.rows = t.rows;
        record.nestedAtEnd = nested;
        record.sawBoundary = t.boundaries.size() > 1;
        m_nestedRows = record.pastRowLimit ? 0 : nested;
        m_scanRecord = std::move(record);
        return 0;
    };
    int k = 0;
    // A cell's paragraphs are left-aligned unless \qc, \qr or \qj says otherwise.
    std::uint8_t alignment = 1;
    bool pardSeen = false, intblSeen = false;
    auto currentRow = [&]() -> CRtfTableRow* {
        return t.currentRow >= 0 && t.currentRow < CRtfTableState::kMaxRows ? &t.row[static_cast<size_t>(t.currentRow)]
                                                                             : nullptr;
    };
    // What \cellx and the cell words before it say of a cell (not its text's alignment).
    auto setDefinition = [](CRtfTableCell& cell, const CRtfTableCell& from) {
        cell.verticalAlignment = from.verticalAlignment;
        cell.mergeUp = from.mergeUp;
        cell.mergeLeft = from.mergeLeft;
        cell.left = from.left;
        cell.right = from.right;
        cell.borders = from.borders;
    };
    // The cell border the \brdr words describe (0-3, top, left, bottom, right), -1 when
    // they describe another (a row's or a paragraph's).
    int borderSide = -1;
    auto cellAt = [&](int index) -> CRtfTableCell* {
        CRtfTableRow* row = currentRow();
        return row && index >= 0 && index < CRtfTableRow::kMaxCells ? &row->cells[static_cast<size_t>(index)] : nullptr;
    };
    // The table ends where the text after its last row begins: at the group, paragraph end
    // or character that follows a \pard without \intbl.
    auto finish = [&](long endPos, End end) {
        // A table with no row or no cell boundary has no grid to build.
        const bool accepted = !record.pastRowLimit && t.rows > 0 && t.rows <= kImportMaxTableRows &&
                              t.boundaries.size() < kScanMaxBoundaries && t.boundaries.size() > 1;
        if (!accepted) return refuse(end);
        t.endPos = endPos;
        SetInputPos(start);
        m_nestedRows = nested;
        return 1;
    };
    // A scan from one of this segment's rows has seen a \pard and no \intbl at this brace,
    // and stops here with no row.
    auto judgeSegmentAtBrace = [&] {
        std::size_t j = std::max(segment, judged);
        while (j < rowStarts.size() && rowStarts[j].pos < lastIntbl) ++j;
        for (; j < rowStarts.size() && rowStarts[j].pos < lastPard; ++j)
            if (rowStarts[j].deadNested < 0) rowStarts[j].deadNested = static_cast<int>(rowStarts.size() - 1 - j);
        judged = j;
    };
    for (;;) {
        const long at = GetInputPos();
        const int c = ReadChar();
        if (c == 0) return refuse(End::kInput);
        const bool outside = pardSeen && !intblSeen;
        if (c == '\\') {
            Word w;
            if (!ReadControlWord(w)) return refuse(End::kInput);
            if (outside && t.rows > 0 &&
                (w.Is("par") || w.Is("'") || w.Is("u") || w.Is("tab") || w.Is("line") || w.Is("page") || w.Is("sect")))
                return finish(at, End::kOutside);
            if (w.Is("cellx")) {
                auto& b = t.boundaries;
                if (static_cast<int>(b.size()) < CRtfTableState::kMaxBoundaries) {
                    auto at = std::lower_bound(b.begin(), b.end(), w.number);
                    if (at == b.end() || *at != w.number) {
                        // Past the rows a table takes, the first boundary is where the
                        // record of a table without any ends.
                        if (record.pastRowLimit) return refuse(End::kBoundary);
                        b.insert(at, w.number);
                    }
                }
                if (CRtfTableCell* cell = cellAt(k)) cell->right = w.number;
                if (CRtfTableCell* cell = cellAt(k + 1)) cell->left = w.number;
                if (k < CRtfTableRow::kMaxCells) ++k;
                borderSide = -1;
            } else if (const int side = CellBorderSide(w.name); side >= 0) {
                borderSide = side;
                if (CRtfTableCell* cell = cellAt(k)) cell->borders[static_cast<size_t>(side)] = CWrittenBorder();
            } else if (w.name.starts_with("brdr") || w.name.starts_with("trbrdr") || w.Is("box")) {
                CRtfTableCell* cell = borderSide >= 0 ? cellAt(k) : nullptr;
                if (!cell || !TakeBorderWord(w.name, w.number, m_colors, cell->borders[static_cast<size_t>(borderSide)]))
                    borderSide = -1;
            } else if (CRtfRowPadding* padding = RowPaddingOf(currentRow(), w.name)) {
                (w.name.starts_with("trpaddf") ? padding->unit : padding->value) = w.number;
            } else if (w.Is("clvmrg")) {
                if (CRtfTableCell* cell = cellAt(k)) cell->mergeUp = 1;
            } else if (w.Is("clmrg")) {
                if (CRtfTableCell* cell = cellAt(k)) cell->mergeLeft = true;
            } else if (w.Is("ql") || w.Is("qc") || w.Is("qr") || w.Is("qj")) {
                alignment = w.Is("ql") ? 1 : w.Is("qc") ? 3 : w.Is("qr") ? 2 : 4;
            } else if (w.Is("clvertalt") || w.Is("clvertalc") || w.Is("clvertalb")) {
                if (CRtfTableCell* cell = cellAt(k)) cell->verticalAlignment = w.Is("clvertalt") ? 16 : w.Is("clvertalc") ? 32 : 64;
            } else if (w.Is("cell")) {
                if (t.currentRow >= 0 && t.currentRow < CRtfTableState::kMaxRows && t.currentCell >= 0 &&
                    t.currentCell < CRtfTableRow::kMaxCells) {
                    CRtfTableRow& row = t.row[static_cast<size_t>(t.currentRow)];
                    row.cells[static_cast<size_t>(t.currentCell)].alignment = alignment;
                    ++row.cellCount;
                }
                if (t.currentCell < CRtfTableRow::kMaxCells) ++t.currentCell;
            } else if (w.Is("pard")) {
                pardSeen = true;
                alignment = 1;
                lastPard = GetInputPos();
            } else if (w.Is("intbl")) {
                intblSeen = true;
                lastIntbl = GetInputPos();
            } else if (w.Is("trowd")) {
                rowStarts.push_back({GetInputPos(), startTop + depth, t.rows, -1});
                borderSide = -1;
                if (nested < INT32_MAX) ++nested;
                // A row's own properties (written before its cells, or again before its
                // \row as some writers do) give its cells from the first.
                if (depth == 0) {
                    k = 0;
                    if (CRtfTableRow* row = currentRow()) {
                        for (CRtfTableCell& cell : row->cells) setDefinition(cell, CRtfTableCell());
                        row->paddingTop = row->paddingBottom = CRtfRowPadding();
                    }
                }
            } else if (w.Is("irow")) {
                k = 0;
                t.currentRow = w.number;
                t.currentCell = 0;
            } else if (w.Is("row")) {
                k = 0;
                pardSeen = intblSeen = false;
                if (t.rows < INT32_MAX) ++t.rows;
                if (t.currentRow < CRtfTableState::kMaxRows) ++t.currentRow;
                // A row without properties of its own has the cells of the row before it.
                if (t.currentRow > 0 && t.currentRow < CRtfTableState::kMaxRows) {
                    CRtfTableRow& next = t.row[static_cast<size_t>(t.currentRow)];
                    const CRtfTableRow& last = t.row[static_cast<size_t>(t.currentRow - 1)];
                    for (int j = 0; j < CRtfTableRow::kMaxCells; ++j)
                        setDefinition(next.cells[static_cast<size_t>(j)], last.cells[static_cast<size_t>(j)]);
                    next.paddingTop = last.paddingTop;
                    next.paddingBottom = last.paddingBottom;
                }
                t.currentCell = 0;
                nested = 0;
                segment = judged = rowStarts.size();
                // The rows a table holds end it here; the next row's \trowd starts the next
                // table. So no scan reads further than one table's rows, however long the
                // file's table is. Rows without a boundary are read on, for the scans that
                // start at their \trowd words later: so far as no boundary comes, those are
                // refused too.
                if (t.rows >= kImportMaxTableRows && !record.pastRowLimit) {
                    if (t.boundaries.size() > 1) return finish(GetInputPos(), End::kOther);
                    record.pastRowLimit = true;
                }
            }
        } else if (c == '{') {
            judgeSegmentAtBrace();
            // Cell text may sit in a group of its own, with or without a \pard of its own
            // (\intbl {A}\cell, {{\pard\intbl A\par}\cell}): only a paragraph outside the
            // table ends it.
            if (outside) {
                UngetChar(c);
                return finish(GetInputPos(), End::kOutside);
            }
            if (startTop + depth + 1 >= CRtfGroupStack::kCapacity) return refuse(End::kInput);
            ++depth;
        } else if (c == '}') {
            // The group that holds the table closes after its last row: the table ends there
            // (the file's closing brace, with nothing after it, would otherwise end the scan
            // at the end of the input and refuse the table).
            if (outside && t.rows > 0) return finish(at, End::kOutside);
            if (startTop + depth < 0) return refuse(End::kInput);
            --depth;
        } else if (outside && t.rows > 0 && c != ' ') {
            return finish(at, End::kOutside);
        }
    }
}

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
    // the first row gives (none unless it says so: they pad a row by its rules alone).
    if (!m_ownWriter) ImportSetRowPadding(ClampNumber(std::int64_t(t.row[0].paddingTop.Twips()) + t.row[0].paddingBottom.Twips()));
    SendRowMerges(0);
    const CRtfTableCell& first = t.row[0].cells[0];
    ImportSetTableCell(0, 0, first.alignment, first.verticalAlignment, first.mergeUp);

    int row = 0, f = 0;
    bool ended = false;
    m_hexHigh = -1;
    while (GetInputPos() < t.endPos) {
        const int c = ReadChar();
        if (c == 0) break;
        if (c == '\\') {
            Word w;
            if (!ReadControlWord(w)) return 0;
            // A table the document refused (a single cell) reads as text: its cells apart,
            // each row a paragraph, as a table the scan refuses.
            if (!built && (w.Is("cell") || w.Is("row"))) {
                if (w.Is("cell")) PutChar('\t');
                else EndParagraph();
                continue;
            }
            if (w.Is("trowd") || w.Is("row")) continue;
            if (!w.Is("cell")) {
                if (!DispatchControlWord(w)) return 0;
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
            if (!PushGroup()) return 0;
        } else if (c == '}') {
            if (!PopGroup()) return 0;
        } else {
            ReadInnerByte(c);
        }
    }
    // A table whose rows never all closed is still placed, so no table stays in progress.
    if (!ended) ImportEndTable();
    return 1;
}
