// The table scan: from a \trowd it reads ahead over the rows (\trowd to \row: cell
// boundaries, cells merged up and left, vertical alignment, cell borders, row padding, the
// alignment of each cell's text) to the table's end (where the text after its last row
// begins, at a section's end, or at the end of the input, which a row it cuts does not
// reach), and says whether they make a table, which the build (rtf_tables.cpp) then reads
// again into the sink. A refused scan leaves a record of the rows it read, so that the
// scans from those rows are not read over them again: a scan refused at the rows a table
// takes reads on over the later rows for their scans.
#include "io/rtf/rtf_reader.h"

#include <algorithm>
#include <climits>
#include <map>
#include <optional>
#include <set>
#include <string_view>
#include <utility>
#include <vector>

#include "document/import_sink.h"
#include "document/table_values.h"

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
    const CRtfScanRecord& r = m_scanRecord;
    const long pos = GetInputPos();
    const auto at = std::lower_bound(r.rowStarts.begin(), r.rowStarts.end(), pos,
                                     [](const CRtfScanRecord::RowStart& s, long p) { return s.pos < p; });
    if (at == r.rowStarts.end() || at->pos != pos || at->top != m_stack.Top()) return false;
    auto refused = [&](int nested) {
        m_nestedRows = nested;
        return true;
    };
    if (at->refusedNested >= 0) return refused(at->refusedNested);
    // The recorded scan read no row to the end of the input, nor does one from here: only a
    // brace ends it early (judged above).
    if (r.end == CRtfScanRecord::End::kInput) return refused(static_cast<int>(r.rowStarts.end() - at - 1));
    return false;
}

void CRtfTableState::Clear()
{
    for (int r = 0; r <= std::min(highestRow, kMaxRows - 1); ++r) row[static_cast<size_t>(r)] = CRtfTableRow();
    rows = currentRow = currentCell = highestRow = 0;
    boundaries.assign(1, 0);
    endPos = 0;
}

// One scan from a \trowd: reads on to the table's end and says whether it builds a table
// (the reader's m_table then holds it) or stays text. A refused scan leaves its record: for
// each \trowd it read, whether a scan from there is refused too, so far as its bytes say.
class CRtfReader::TableScan {
public:
    using End = CRtfScanRecord::End;

    TableScan(CRtfReader& reader, CRtfTableState& table)
        : m_reader(reader), m_table(table), m_start(reader.GetInputPos()), m_startTop(reader.m_stack.Top())
    {
    }

    // 1: a table; 0: refused (text).
    int Run()
    {
        for (;;) {
            const long at = m_reader.GetInputPos();
            const int c = m_reader.ReadChar();
            std::optional<int> done;
            if (c == 0) done = Cut();
            else if (c == '\\') done = ReadWord(at);
            else if (c == '{') done = OpenGroup();
            else if (c == '}') done = CloseGroup(at);
            else if (Outside() && m_table.rows > 0 && c != ' ') done = Finish(at, End::kOutside);
            if (done) return *done;
        }
    }

private:
    // A \pard without \intbl was read since the last \row: text there is after the table.
    bool Outside() const { return m_pardSeen && !m_intblSeen; }
    // Nothing of a row was read since the last \row.
    bool BetweenRows() const { return m_nested == 0 && !m_intblSeen && m_table.currentCell == 0; }
    // A word that puts text or ends a paragraph, or a section.
    static bool EndsTable(const Word& w)
    {
        return w.Is("par") || w.Is("'") || w.Is("u") || w.Is("tab") || w.Is("line") || w.Is("page") || w.Is("sect");
    }

    std::optional<int> ReadWord(long at)
    {
        Word w;
        if (!m_reader.ReadControlWord(w)) return Cut();
        // After the last row text ends the table once a paragraph outside it began; a
        // section's end ends it wherever it stands.
        if (m_table.rows > 0 && (Outside() ? EndsTable(w) : w.Is("sect") && BetweenRows()))
            return Finish(at, End::kOutside);
        if (w.Is("cellx")) {
            TakeBoundary(w.number);
        } else if (const int side = CellBorderSide(w.name); side >= 0) {
            m_borderSide = side;
            if (CRtfTableCell* cell = CellAt(m_cell)) cell->borders[static_cast<size_t>(side)] = CWrittenBorder();
        } else if (w.name.starts_with("brdr") || w.name.starts_with("trbrdr") || w.Is("box")) {
            CRtfTableCell* cell = m_borderSide >= 0 ? CellAt(m_cell) : nullptr;
            if (!cell ||
                !TakeBorderWord(w.name, w.number, m_reader.m_colors, cell->borders[static_cast<size_t>(m_borderSide)]))
                m_borderSide = -1;
        } else if (CRtfRowPadding* padding = RowPaddingOf(CurrentRow(), w.name)) {
            (w.name.starts_with("trpaddf") ? padding->unit : padding->value) = w.number;
        } else if (w.Is("clvmrg")) {
            if (CRtfTableCell* cell = CellAt(m_cell)) cell->mergeUp = 1;
        } else if (w.Is("clmrg")) {
            if (CRtfTableCell* cell = CellAt(m_cell)) cell->mergeLeft = true;
        } else if (w.Is("ql") || w.Is("qc") || w.Is("qr") || w.Is("qj")) {
            m_alignment = w.Is("ql") ? 1 : w.Is("qc") ? 3 : w.Is("qr") ? 2 : 4;
        } else if (w.Is("clvertalt") || w.Is("clvertalc") || w.Is("clvertalb")) {
            if (CRtfTableCell* cell = CellAt(m_cell))
                cell->verticalAlignment = w.Is("clvertalt") ? 16 : w.Is("clvertalc") ? 32 : 64;
        } else if (w.Is("cell")) {
            EndCell();
        } else if (w.Is("pard")) {
            m_pardSeen = true;
            m_alignment = 1;
            m_lastPard = m_reader.GetInputPos();
        } else if (w.Is("intbl")) {
            m_intblSeen = true;
            m_lastIntbl = m_reader.GetInputPos();
        } else if (w.Is("trowd")) {
            StartRow();
        } else if (w.Is("irow")) {
            m_cell = 0;
            MoveToRow(w.number);
            m_table.currentCell = 0;
        } else if (w.Is("row")) {
            return EndRow();
        }
        return std::nullopt;
    }

    // \cellx: the current cell's right side, the next one's left, a column boundary of the
    // table.
    void TakeBoundary(std::int32_t x)
    {
        auto& b = m_table.boundaries;
        if (static_cast<int>(b.size()) < CRtfTableState::kMaxBoundaries) {
            auto at = std::lower_bound(b.begin(), b.end(), x);
            if (at == b.end() || *at != x) b.insert(at, x);
        }
        if (x != 0) {
            // Where each boundary was last read, for the scans from later rows.
            const long pos = m_reader.GetInputPos();
            if (auto [seen, added] = m_lastSeen.try_emplace(x, pos); !added) {
                m_seenAt.erase(seen->second);
                seen->second = pos;
            }
            m_seenAt.insert(pos);
        }
        if (CRtfTableCell* cell = CellAt(m_cell)) cell->right = x;
        if (CRtfTableCell* cell = CellAt(m_cell + 1)) cell->left = x;
        if (m_cell < CRtfTableRow::kMaxCells) ++m_cell;
        m_borderSide = -1;
    }

    void EndCell()
    {
        CRtfTableState& t = m_table;
        if (t.currentCell >= 0 && t.currentCell < CRtfTableRow::kMaxCells) {
            if (CRtfTableRow* row = CurrentRow()) {
                row->cells[static_cast<size_t>(t.currentCell)].alignment = m_alignment;
                ++row->cellCount;
            }
        }
        if (t.currentCell < CRtfTableRow::kMaxCells) ++t.currentCell;
    }

    // \trowd: a row's own properties (written before its cells, or again before its \row as
    // some writers do) give its cells from the first.
    void StartRow()
    {
        m_record.rowStarts.push_back({m_reader.GetInputPos(), m_startTop + m_depth, m_table.rows, -1});
        m_borderSide = -1;
        if (m_nested < INT32_MAX) ++m_nested;
        if (m_depth != 0) return;
        m_cell = 0;
        if (CRtfTableRow* row = CurrentRow()) {
            for (CRtfTableCell& cell : row->cells) SetDefinition(cell, CRtfTableCell());
            row->paddingTop = row->paddingBottom = CRtfRowPadding();
        }
    }

    // \row: the next row has the cells of this one until it gives its own. The rows a table
    // holds end it here; the next row's \trowd starts the next table.
    std::optional<int> EndRow()
    {
        CRtfTableState& t = m_table;
        m_afterRow = m_reader.GetInputPos();
        m_cell = 0;
        m_pardSeen = m_intblSeen = false;
        if (t.rows < INT32_MAX) ++t.rows;
        if (t.currentRow < CRtfTableState::kMaxRows) MoveToRow(t.currentRow + 1);
        if (t.currentRow > 0 && t.currentRow < CRtfTableState::kMaxRows) {
            CRtfTableRow& next = t.row[static_cast<size_t>(t.currentRow)];
            const CRtfTableRow& last = t.row[static_cast<size_t>(t.currentRow - 1)];
            for (int j = 0; j < CRtfTableRow::kMaxCells; ++j)
                SetDefinition(next.cells[static_cast<size_t>(j)], last.cells[static_cast<size_t>(j)]);
            next.paddingTop = last.paddingTop;
            next.paddingBottom = last.paddingBottom;
        }
        t.currentCell = 0;
        m_nested = 0;
        m_segment = m_judged = m_record.rowStarts.size();
        if (m_readOn) return DecideClosedScans();
        if (t.rows < kImportMaxTableRows) return std::nullopt;
        if (Takes(static_cast<int>(t.boundaries.size()))) return Finish(m_reader.GetInputPos(), End::kOther);
        // Refused: the scans from the rows read so far would read on over the same rows, so
        // this one reads on for them, each decided where its own table's rows end, as far as
        // the first that takes its rows.
        m_readOn = true;
        return DecideClosedScans();
    }

    // Reading on: the scans from rows whose table's rows ended at this \row.
    std::optional<int> DecideClosedScans()
    {
        auto& starts = m_record.rowStarts;
        for (; m_decided < starts.size() && starts[m_decided].rowsBefore + kImportMaxTableRows <= m_table.rows;
             ++m_decided) {
            CRtfScanRecord::RowStart& s = starts[m_decided];
            if (s.refusedNested >= 0) continue;
            if (Takes(BoundariesSince(s.pos))) return Refuse(End::kOther);
            s.refusedNested = 0;
        }
        return std::nullopt;
    }

    std::optional<int> OpenGroup()
    {
        JudgeSegmentAtBrace();
        // Cell text may sit in a group of its own, with or without a \pard of its own
        // (\intbl {A}\cell, {{\pard\intbl A\par}\cell}): only a paragraph outside the table
        // ends it.
        if (Outside()) {
            m_reader.UngetChar('{');
            return Finish(m_reader.GetInputPos(), End::kOutside);
        }
        if (m_startTop + m_depth + 1 >= CRtfGroupStack::kCapacity) return Cut();
        ++m_depth;
        return std::nullopt;
    }

    std::optional<int> CloseGroup(long at)
    {
        // The group that holds the table closes after its last row and a paragraph outside
        // it: the table ends there.
        if (Outside() && m_table.rows > 0) return Finish(at, End::kOutside);
        if (m_startTop + m_depth < 0) return Cut();
        --m_depth;
        return std::nullopt;
    }

    // A scan from one of this segment's rows has seen a \pard and no \intbl at this brace,
    // and stops here with no row.
    void JudgeSegmentAtBrace()
    {
        auto& starts = m_record.rowStarts;
        std::size_t j = std::max(m_segment, m_judged);
        while (j < starts.size() && starts[j].pos < m_lastIntbl) ++j;
        for (; j < starts.size() && starts[j].pos < m_lastPard; ++j)
            if (starts[j].refusedNested < 0) starts[j].refusedNested = static_cast<int>(starts.size() - 1 - j);
        m_judged = j;
    }

    // The table ends where the text after its last row begins: at the group, paragraph end
    // or character that follows a \pard without \intbl.
    int Finish(long endPos, End end)
    {
        if (m_readOn || !Takes(static_cast<int>(m_table.boundaries.size()))) {
            // The scans from rows after the first end here too, with the boundaries they read.
            for (CRtfScanRecord::RowStart& s : m_record.rowStarts)
                if (s.refusedNested < 0 && s.rowsBefore < m_table.rows && !Takes(BoundariesSince(s.pos)))
                    s.refusedNested = m_nested;
            return Refuse(end);
        }
        m_table.endPos = endPos;
        m_reader.SetInputPos(m_start);
        // The build reads every \trowd before the table's end; those after it, which began
        // no row that ended, are read after the table as this scan read them.
        m_reader.m_nestedRows = endPos == m_afterRow ? m_nested : 0;
        return 1;
    }

    // The input ends, or holds a word or brace the reader stops at: the rows read so far
    // are a table that ends where the last of them ends (before the file's closing brace,
    // or a row the input cut), or text when none ended.
    int Cut() { return m_table.rows > 0 ? Finish(m_afterRow, End::kOutside) : Refuse(End::kInput); }

    // Refused, with the record of what was read.
    int Refuse(End end)
    {
        m_reader.SetInputPos(m_start);
        m_record.end = end;
        // Reading on, this scan itself ended at its last row.
        m_reader.m_nestedRows = m_readOn ? 0 : m_nested;
        m_reader.m_scanRecord = std::move(m_record);
        return 0;
    }

    // A table has a grid to build with more than the first boundary, and fewer than it takes.
    static bool Takes(int boundaries)
    {
        return boundaries > 1 && boundaries < static_cast<int>(kScanMaxBoundaries);
    }

    // The boundaries a scan from `pos` has read up to here (the first, 0, among them), up to
    // the count that refuses it.
    int BoundariesSince(long pos) const
    {
        int count = 1;
        for (auto it = m_seenAt.rbegin(); it != m_seenAt.rend() && *it > pos && count < int(kScanMaxBoundaries); ++it)
            ++count;
        return count;
    }

    void MoveToRow(int row)
    {
        m_table.currentRow = row;
        if (row < CRtfTableState::kMaxRows) m_table.highestRow = std::max(m_table.highestRow, row);
    }

    CRtfTableRow* CurrentRow()
    {
        const int r = m_table.currentRow;
        return r >= 0 && r < CRtfTableState::kMaxRows ? &m_table.row[static_cast<size_t>(r)] : nullptr;
    }

    CRtfTableCell* CellAt(int index)
    {
        CRtfTableRow* row = CurrentRow();
        return row && index >= 0 && index < CRtfTableRow::kMaxCells ? &row->cells[static_cast<size_t>(index)] : nullptr;
    }

    // What \cellx and the cell words before it say of a cell (not its text's alignment).
    static void SetDefinition(CRtfTableCell& cell, const CRtfTableCell& from)
    {
        cell.verticalAlignment = from.verticalAlignment;
        cell.mergeUp = from.mergeUp;
        cell.mergeLeft = from.mergeLeft;
        cell.left = from.left;
        cell.right = from.right;
        cell.borders = from.borders;
    }

    CRtfReader& m_reader;
    CRtfTableState& m_table;
    const long m_start;
    const int m_startTop;
    // Every \trowd read, for the scans that start there later; those since the last \row from
    // m_segment on, judged up to m_judged whether a brace ends their scans, and decided up to
    // m_decided while reading on.
    CRtfScanRecord m_record;
    std::size_t m_segment = 0, m_judged = 0, m_decided = 0;
    // The groups the scan opens and closes are counted, not kept: the real reading opens them
    // again. The stack's bounds still hold.
    int m_depth = 0;
    int m_nested = 0;
    long m_lastPard = -1, m_lastIntbl = -1;
    // Just after the last \row.
    long m_afterRow = -1;
    bool m_pardSeen = false, m_intblSeen = false;
    // The cell the cell words describe (its \cellx not read yet).
    int m_cell = 0;
    // A cell's paragraphs are left-aligned unless \qc, \qr or \qj says otherwise.
    std::uint8_t m_alignment = 1;
    // The cell border the \brdr words describe (0-3, top, left, bottom, right), -1 when they
    // describe another (a row's or a paragraph's).
    int m_borderSide = -1;
    // Past the rows a table takes, refused, reading on for the scans from the rows read.
    bool m_readOn = false;
    // Each boundary other than 0 and where it was last read; those places in order.
    std::map<std::int32_t, long> m_lastSeen;
    std::set<long> m_seenAt;
};

int CRtfReader::ScanTable()
{
    // A scan from a row that a refused scan read is refused again without reading.
    if (RecordedRefusal()) return 0;
    // The state is made once and cleared for each scan, as far as the last one used it.
    if (m_table) m_table->Clear();
    else m_table = std::make_unique<CRtfTableState>();
    return TableScan(*this, *m_table).Run();
}
