// Edits of the table's structure from the current cell and the selected range: insert a
// row below or a column to the right, delete a row or a column, merge the selected
// rectangle, split the current cell. Each leaves every slot covered by one rectangular
// cell and no grid line that no cell boundary uses.
#include <algorithm>

#include "document/format_state.h"
#include "objects/table_axis.h"

namespace {

// Returns a new owned copy of the line, or a default CBorderLine when the source is null, so the
// result is never null. The insert and split paths rely on this when they copy a neighbouring rule
// that may be missing.
std::unique_ptr<CBorderLine> CopyLine(const std::unique_ptr<CBorderLine>& line)
{
    return std::make_unique<CBorderLine>(line ? *line : CBorderLine());
}

// Adds the entries in the half-open range [from, to) with no bounds check, and returns 0 when from
// >= to. For example, Sum({300, 400, 500}, 1, 3) is 900.
int Sum(const std::vector<int>& v, int from, int to)
{
    int s = 0;
    for (int i = from; i < to; ++i) s += v[static_cast<size_t>(i)];
    return s;
}

} // namespace

// ---- insert ----

void CTableGrid::InsertRow()
{
    // The new row goes directly after the current line r0, so the cursor's row stays where it is.
    Axis axis(*this, true);
    InsertLine(axis, axis.CurrentLine());
}

void CTableGrid::InsertColumn()
{
    Axis axis(*this, false);
    InsertLine(axis, axis.CurrentLine());
}

// A column index outside [0, m_columns) is ignored, with no effect and no error.
void CTableGrid::InsertColumnAfter(int column)
{
    Axis axis(*this, false);
    if (column >= 0 && column < m_columns) InsertLine(axis, column);
}

// Opens line r0 + 1 in five steps: it finds the new line's start, shifts or grows the cells beyond
// r0, shifts the slot pointers, shifts the boundary and side rules, then raises the count. Each
// step reads the old count, so the count is raised only at the end. It does nothing on an empty
// grid or when the axis is already at its maximum.
void CTableGrid::InsertLine(Axis& axis, int r0)
{
    const int count = axis.Count();
    const int capacity = axis.rows ? kMaxTableRows : kMaxTableColumns;
    if (count == 0 || count >= capacity) return;
    // Taken before any change. It gives each new cell its position and size along the other axis.
    const std::vector<int> across = axis.Other().Sizes();
    // The new line starts at the far edge of line r0: where a cell ending there ends, or,
    // when every cell of the line reaches further, where the line sizes put it.
    int top = kTableMargin + Sum(axis.Sizes(), 0, r0 + 1);
    // The first cell across that ends exactly at r0 decides the edge. For example, with margin M,
    // sizes {300, 400} and r0 = 0, the default is M + 300; a cell at slot (0, c) with pos M and
    // size 280 moves it to M + 280.
    for (int c = 0; c < axis.Cross(); ++c) {
        const CTableCell* q = axis.Slot(r0, c);
        if (q->*axis.end != r0) continue;
        top = q->*axis.pos + q->*axis.size;
        break;
    }
    // Cells beyond move on, cells across grow; each once, at its last line and first slot
    // across.
    for (int r = r0 + 1; r < count; ++r)
        for (int c = 0; c < axis.Cross(); ++c) {
            CTableCell* q = axis.Slot(r, c);
            // A cell that covers several slots is handled only at the slot where it ends and at
            // its first cross slot, so it is moved or grown exactly once.
            if (q->*axis.end != r || q->*axis.crossStart != c) continue;
            // A start after r0 means the cell lies wholly beyond the insertion and slides along.
            // Otherwise it covers r0 and a later line, so it straddles the new line and grows by
            // its size. In both cases its end index rises by one.
            if (q->*axis.start > r0) {
                axis.Move(*q, axis.defaultSize);
                ++(q->*axis.start);
            } else {
                axis.Grow(*q, axis.defaultSize);
            }
            ++(q->*axis.end);
        }
    for (int c = 0; c < axis.Cross(); ++c) {
        // Copies from the far end backwards so that no slot is overwritten before it is read. Slot
        // count, one past the old last line, is written here.
        for (int r = count - 1; r > r0; --r) axis.Slot(r + 1, c) = axis.Slot(r, c);
        // The slot still holds the old next line's cell: one that moved on gets a new cell
        // beside it, one that reaches across the new line covers it.
        CTableCell*& slot = axis.Slot(r0 + 1, c);
        // When r0 is the last line nothing was copied, so the slot may be null. The null test then
        // sends it to NewCell.
        if (slot && slot->*axis.start <= r0) continue;
        // The new cell has one line and one cross slot. It starts at top, and across it starts at
        // the margin plus the sizes of the slots before c.
        slot = axis.NewCell(r0 + 1, c, top, kTableMargin + Sum(across, 0, c), axis.defaultSize,
                            across[static_cast<size_t>(c)]);
    }
    // The rules move with their cells; the new line's copy those of line r0.
    for (int c = 0; c < axis.Cross(); ++c) {
        // Boundary b is the rule in front of line b, so indices run from 0 to count. Boundary r0 +
        // 1 stays between r0 and the new line, and r0 + 2 becomes the new line's far rule.
        for (int b = count; b >= r0 + 2; --b) axis.Boundary(b + 1, c) = std::move(axis.Boundary(b, c));
        axis.Boundary(r0 + 2, c) = CopyLine(axis.Boundary(r0 + 1, c));
    }
    for (int b = 0; b <= axis.Cross(); ++b) {
        // Side(r, b) is line r's rule at cross boundary b, and b runs from 0 to Cross() inclusive.
        for (int r = count - 1; r >= r0 + 1; --r) axis.Side(r + 1, b) = std::move(axis.Side(r, b));
        axis.Side(r0 + 1, b) = CopyLine(axis.Side(r0, b));
    }
    ++axis.Count();
    // Only cells that end at or after the new line need new layout.
    RelayoutLinesFrom(axis, r0 + 1);
    UpdateTotalSize();
}

// ---- delete ----

void CTableGrid::DeleteRow()
{
    Axis axis(*this, true);
    DeleteLine(axis, axis.CurrentLine(), true);
}

void CTableGrid::DeleteColumn()
{
    Axis axis(*this, false);
    DeleteLine(axis, axis.CurrentLine(), true);
}

void CTableGrid::DeleteColumnAt(int column)
{
    Axis axis(*this, false);
    if (column >= 0 && column < m_columns) DeleteLine(axis, column, false);
}

// Removes line r0. The grid always keeps at least one line, and h is the size every cell touching
// r0 gives up.
void CTableGrid::DeleteLine(Axis& axis, int r0, bool current)
{
    const int count = axis.Count();
    if (count <= 1) return;
    const int h = axis.Sizes()[static_cast<size_t>(r0)];
    // The visited flags let each cell be handled once, even when it covers several slots.
    SetVisitedAll(0);
    std::vector<CTableCell*> gone;
    for (int c = 0; c < axis.Cross(); ++c) {
        CTableCell* q = axis.Slot(r0, c);
        if (q->m_visited) continue;
        q->m_visited = 1;
        // A cell confined to r0 is removed. It is deleted only after the slot rows have been
        // shifted over it.
        if (q->*axis.start == r0 && q->*axis.end == r0) {
            gone.push_back(q);
            continue;
        }
        // It reaches into other lines: it loses the deleted line's size.
        axis.Grow(*q, -h);
        --(q->*axis.end);
    }
    for (int c = 0; c < axis.Cross(); ++c) {
        for (int r = r0 + 1; r < count; ++r) {
            CTableCell* q = axis.Slot(r, c);
            axis.Slot(r - 1, c) = q;
            if (q->m_visited) continue;
            q->m_visited = 1;
            axis.Move(*q, -h);
            --(q->*axis.start);
            --(q->*axis.end);
        }
        axis.Slot(count - 1, c) = nullptr;
    }
    for (CTableCell* q : gone) delete q;
    for (int c = 0; c < axis.Cross(); ++c) {
        // Boundary r0 + 1, the far rule of the deleted line, is overwritten by its successor, and
        // the rule at index count is dropped.
        for (int b = r0 + 1; b < count; ++b) axis.Boundary(b, c) = std::move(axis.Boundary(b + 1, c));
        axis.Boundary(count, c).reset();
    }
    for (int b = 0; b <= axis.Cross(); ++b) {
        for (int r = r0; r + 1 < count; ++r) axis.Side(r, b) = std::move(axis.Side(r + 1, b));
        axis.Side(count - 1, b).reset();
    }
    --axis.Count();
    // r0 equal to the new count means the old last line was deleted. The current slot then steps
    // back one line so that it does not point past the end.
    if (current && r0 == axis.Count()) {
        const CCellPos slot = CurrentSlot();
        const CCellPos back = axis.rows ? CCellPos(r0 - 1, slot.m_column) : CCellPos(slot.m_row, r0 - 1);
        SetCurrentSlot(back, back);
    }
    // The min keeps the start inside the grid when the last line was deleted.
    RelayoutLinesFrom(axis, std::min(r0, axis.Count() - 1));
    // A delete from the current cell normalises and re-activates the cell. DeleteColumnAt only
    // collapses lines.
    if (current) {
        Normalize();
        ActivateCurrentCell();
    } else {
        CollapseUnusedLines();
    }
    RelayoutAll(0);
}

// Each cell is laid out once, at its bottom-right slot, if its end index on this axis is at least
// first.
void CTableGrid::RelayoutLinesFrom(Axis& axis, int first)
{
    for (int r = 0; r < m_rows; ++r)
        for (int c = 0; c < m_columns; ++c) {
            const CTableCell* q = m_cells[r][c];
            if (q->m_endRow == r && q->m_endCol == c && (axis.rows ? r : c) >= first) RelayoutCell(r, c, 0);
        }
}

// ---- normalisation ----

void CTableGrid::CollapseLines(Axis& axis, int a, int f)
{
    // Merges lines a to f into line a, and n = f - a lines disappear. The caller guarantees that
    // every cell crossing these lines spans all of them.
    const int n = f - a;
    const int count = axis.Count();
    SetVisitedAll(0);
    for (int r = 0; r < m_rows; ++r)
        for (int c = 0; c < m_columns; ++c) {
            CTableCell* q = m_cells[r][c];
            if (q->m_visited) continue;
            q->m_visited = 1;
            if (q->*axis.start > a) q->*axis.start -= n;
            if (q->*axis.end > a) q->*axis.end -= n;
        }
    for (int c = 0; c < axis.Cross(); ++c) {
        // Line a takes slot f's cell, which is the same cell that covered a through f.
        for (int r = f; r < count; ++r) axis.Slot(r - n, c) = axis.Slot(r, c);
        for (int r = count - n; r < count; ++r) axis.Slot(r, c) = nullptr;
        // The rules inside the merged run no longer border anything and are dropped.
        for (int b = a + 1; b <= f; ++b) axis.Boundary(b, c).reset();
        for (int b = f + 1; b <= count; ++b) axis.Boundary(b - n, c) = std::move(axis.Boundary(b, c));
    }
    // The merged line keeps the segments of the last of the lines it replaces.
    for (int b = 0; b <= axis.Cross(); ++b) {
        for (int r = a; r < f; ++r) axis.Side(r, b).reset();
        for (int r = f; r < count; ++r) axis.Side(r - n, b) = std::move(axis.Side(r, b));
    }
    axis.Count() -= n;
}

void CTableGrid::Normalize()
{
    // Setting the current slot to itself applies it again after the lines may have been
    // renumbered.
    CollapseUnusedLines();
    const CCellPos current = CurrentSlot();
    SetCurrentSlot(current, current);
}

void CTableGrid::CollapseUnusedLines()
{
    // A run of grid lines that every cell across spans together is one line: columns
    // first, then rows.
    for (bool rows : {false, true}) {
        Axis axis(*this, rows);
        for (int line = 0; line < axis.Count(); ++line) {
            int a = 0, f = rows ? kMaxTableRows : kMaxTableColumns;
            for (int c = 0; c < axis.Cross(); ++c) {
                a = std::max(a, axis.Slot(line, c)->*axis.start);
                f = std::min(f, axis.Slot(line, c)->*axis.end);
            }
            // After a collapse the loop goes on to the next index, because the merged lines now
            // sit at a, which is at most line.
            if (f > a) CollapseLines(axis, a, f);
        }
    }
}

// Fills every null rule with a default line: rows + 1 by columns horizontal rules, and rows by
// columns + 1 vertical rules. A split needs this because its new boundaries are left empty.
void CTableGrid::EnsureBorderLines()
{
    for (int b = 0; b <= m_rows; ++b)
        for (int c = 0; c < m_columns; ++c)
            if (!m_horizontalLines[b][c]) m_horizontalLines[b][c] = std::make_unique<CBorderLine>();
    for (int r = 0; r < m_rows; ++r)
        for (int b = 0; b <= m_columns; ++b)
            if (!m_verticalLines[r][b]) m_verticalLines[r][b] = std::make_unique<CBorderLine>();
}

// ---- merge ----

bool CTableGrid::CanMerge() const
{
    // Merging is refused on an empty grid, without a range, for the whole table, or when any cell
    // in the rectangle reaches outside it.
    if (m_rows == 0 || !HasRange()) return false;
    CCellPos topLeft, bottomRight;
    GetSelRange(topLeft, bottomRight);
    if (topLeft == CCellPos(0, 0) && bottomRight == CCellPos(m_rows - 1, m_columns - 1)) return false;
    for (int r = topLeft.m_row; r <= bottomRight.m_row; ++r)
        for (int c = topLeft.m_column; c <= bottomRight.m_column; ++c) {
            const CTableCell* q = m_cells[r][c];
            if (q->m_startRow < topLeft.m_row || q->m_endRow > bottomRight.m_row ||
                q->m_startCol < topLeft.m_column || q->m_endCol > bottomRight.m_column)
                return false;
        }
    return true;
}

void CTableGrid::MergeCells()
{
    if (!CanMerge()) return;
    CCellPos topLeft, bottomRight;
    GetSelRange(topLeft, bottomRight);
    // CanMerge ensures that the cell at topLeft starts there and the cell at bottomRight ends
    // there.
    CTableCell* p = GetCellAt(topLeft);
    const CTableCell* last = GetCellAt(bottomRight);
    p->m_endRow = bottomRight.m_row;
    p->m_endCol = bottomRight.m_column;
    // The new size runs from p's near corner to last's far edges. For example, p at x 100 and last
    // at x 700 with width 300 give width 900.
    p->SetSize(last->m_x + last->m_cellWidth - p->m_x, last->m_y + last->m_cellHeight - p->m_y);
    SetVisitedAll(0);
    p->m_visited = 1;
    for (int r = topLeft.m_row; r <= bottomRight.m_row; ++r)
        for (int c = topLeft.m_column; c <= bottomRight.m_column; ++c) {
            CTableCell* q = m_cells[r][c];
            // Repointing q's slots to the visited p is what makes the other slots of a spanning q
            // get skipped, so q is appended and deleted only once.
            if (q->m_visited) continue;
            // q's first paragraph continues p's last one.
            p->AppendItemsFrom(*q);
            for (int qr = q->m_startRow; qr <= q->m_endRow; ++qr)
                for (int qc = q->m_startCol; qc <= q->m_endCol; ++qc) m_cells[qr][qc] = p;
            delete q;
        }
    RelayoutCellAt(topLeft);
    p->SetCaret(p->GetStartPos());
    p->SetSelection(p->GetStartPos(), p->GetStartPos());
    Normalize();
    // Read after Normalize, because a collapse can renumber p's start.
    const CCellPos at(p->m_startRow, p->m_startCol);
    SetCurrentSlot(at, at);
    ActivateCurrentCell();
    RelayoutAll(0);
}

// ---- split ----

bool CTableGrid::CanSplit() const
{
    if (m_rows == 0 || HasRange()) return false;
    // Splitting is refused when both axes are within one line of their maximum.
    return !(m_rows + 1 >= kMaxTableRows && m_columns + 1 >= kMaxTableColumns);
}

// A single-line span can be cut into 1 to limit parts; a wider span only into its divisors. For
// example, span 6 gives {1, 2, 3, 6}, and a limit of 0 or less gives nothing.
std::vector<int> CTableGrid::GetSplitChoices(int span, int limit)
{
    std::vector<int> choices;
    if (span == 1) {
        for (int n = 1; n <= limit; ++n) choices.push_back(n);
    } else {
        for (int n = 1; n <= span; ++n)
            if (span % n == 0) choices.push_back(n);
    }
    return choices;
}

std::vector<int> CTableGrid::GetSplitChoicesOf(const CTableCell& cell, bool rows) const
{
    // The limit lets the count plus parts - 1 reach the maximum exactly. For example, with two
    // rows left before the maximum, limit 3 is offered.
    if (rows) return GetSplitChoices(cell.m_endRow - cell.m_startRow + 1, kMaxTableRows + 1 - m_rows);
    return GetSplitChoices(cell.m_endCol - cell.m_startCol + 1, kMaxTableColumns + 1 - m_columns);
}

// Opens count lines after line `after`. Every cell except q either slides by growth or, when it
// covers `after`, grows by it. q is left alone for the caller to reshape.
void CTableGrid::InsertSplitLines(Axis& axis, CTableCell* q, int after, int count, int growth)
{
    const int lines = axis.Count();
    SetVisitedAll(0);
    for (int r = 0; r < m_rows; ++r)
        for (int c = 0; c < m_columns; ++c) {
            CTableCell* s = m_cells[r][c];
            if (s->m_visited || s == q) continue;
            s->m_visited = 1;
            if (s->*axis.start > after) {
                s->*axis.start += count;
                s->*axis.end += count;
                axis.Move(*s, growth);
            } else if (s->*axis.end >= after) {
                s->*axis.end += count;
                axis.Grow(*s, growth);
            }
        }
    for (int c = 0; c < axis.Cross(); ++c) {
        for (int r = lines - 1; r > after; --r) axis.Slot(r + count, c) = axis.Slot(r, c);
        // The new slots repeat line `after`, so cells across that covered it also cover the new
        // lines, as their raised end indices say.
        for (int r = after + 1; r <= after + count; ++r) axis.Slot(r, c) = axis.Slot(after, c);
        // The boundaries move with their cells; the new ones get default lines later.
        for (int b = lines; b > after; --b) axis.Boundary(b + count, c) = std::move(axis.Boundary(b, c));
    }
    for (int b = 0; b <= axis.Cross(); ++b) {
        for (int r = lines - 1; r > after; --r) axis.Side(r + count, b) = std::move(axis.Side(r, b));
        // The new lines take copies of line after's side rules.
        for (int r = after + 1; r <= after + count; ++r) axis.Side(r, b) = CopyLine(axis.Side(after, b));
    }
    axis.Count() += count;
}

namespace {

// One axis of a split: where each part starts (grid index and twips) and how big it is.
struct SplitPart {
    int first = 0, last = 0; // grid indices, inclusive
    int pos = 0, size = 0;   // twips
};

// Divides a span of several grid lines evenly among the parts; no grid line is added.
std::vector<SplitPart> DivideSpan(int first, int span, int parts, int pos, const std::vector<int>& sizes)
{
    std::vector<SplitPart> out;
    const int each = span / parts;
    for (int k = 0; k < parts; ++k) {
        SplitPart p;
        p.first = first + k * each;
        p.last = p.first + each - 1;
        p.pos = pos;
        p.size = Sum(sizes, p.first, p.last + 1);
        pos += p.size;
        out.push_back(p);
    }
    return out;
}

// Cuts a one-line span into parts of one new grid line each, at least `minimum` big.
std::vector<SplitPart> CutLine(int first, int parts, int pos, int size, int minimum)
{
    // Uses ceiling division, then the minimum. For example, size 1000 in 3 parts gives 334 with
    // minimum 300, or 400 with minimum 400.
    const int each = std::max((size + parts - 1) / parts, minimum);
    std::vector<SplitPart> out;
    for (int k = 0; k < parts; ++k) out.push_back(SplitPart{first + k, first + k, pos + k * each, each});
    return out;
}

bool Offered(const std::vector<int>& choices, int n)
{
    return std::find(choices.begin(), choices.end(), n) != choices.end();
}

} // namespace

bool CTableGrid::SplitCurrentCell(int rowParts, int columnParts)
{
    if (!CanSplit()) return false;
    CTableCell* q = GetCellAt(CurrentSlot());
    const int rowSpan = q->m_endRow - q->m_startRow + 1;
    const int columnSpan = q->m_endCol - q->m_startCol + 1;
    // Only counts that GetSplitChoicesOf offers are accepted, and 1 by 1 is rejected as no split.
    if (!Offered(GetSplitChoicesOf(*q, true), rowParts) || !Offered(GetSplitChoicesOf(*q, false), columnParts))
        return false;
    if (rowParts == 1 && columnParts == 1) return false;

    const std::vector<int> widths = GetColumnWidths();
    const std::vector<int> heights = GetRowHeights();
    std::vector<SplitPart> cols, rows;
    bool added = false;
    // A multi-column cell or a single part uses existing lines. A one-column cell cut into parts
    // needs columnParts - 1 new grid columns.
    if (columnSpan > 1 || columnParts == 1) {
        cols = columnParts == 1 ? std::vector<SplitPart>{{q->m_startCol, q->m_endCol, q->m_x, q->m_cellWidth}}
                                : DivideSpan(q->m_startCol, columnSpan, columnParts, q->m_x, widths);
    } else {
        cols = CutLine(q->m_startCol, columnParts, q->m_x, q->m_cellWidth, kMinSplitColumnWidth);
        Axis axis(*this, false);
        // growth is the extra width the parts need. For example, 3 × 334 − 1000 = 2. q's own
        // indices stay unshifted, so cols still matches the inserted lines.
        InsertSplitLines(axis, q, q->m_startCol, columnParts - 1, columnParts * cols[0].size - q->m_cellWidth);
        added = true;
    }
    if (rowSpan > 1 || rowParts == 1) {
        rows = rowParts == 1 ? std::vector<SplitPart>{{q->m_startRow, q->m_endRow, q->m_y, q->m_cellHeight}}
                             : DivideSpan(q->m_startRow, rowSpan, rowParts, q->m_y, heights);
    } else {
        rows = CutLine(q->m_startRow, rowParts, q->m_y, q->m_cellHeight, kMinSplitRowHeight);
        Axis axis(*this, true);
        InsertSplitLines(axis, q, q->m_startRow, rowParts - 1, rowParts * rows[0].size - q->m_cellHeight);
        added = true;
    }
    // q keeps its text and becomes the top-left part; the others are new empty cells.
    for (const SplitPart& rp : rows)
        for (const SplitPart& cp : cols) {
            CTableCell* part = q;
            if (&rp == &rows.front() && &cp == &cols.front()) {
                q->m_startRow = rp.first;
                q->m_endRow = rp.last;
                q->m_startCol = cp.first;
                q->m_endCol = cp.last;
                q->SetPosition(cp.pos, rp.pos);
                q->SetSize(cp.size, rp.size);
            } else {
                part = new CTableCell(m_doc, this, rp.first, cp.first, rp.last, cp.last, cp.pos, rp.pos, cp.size, rp.size);
            }
            PlaceCell(part);
        }
    // Only an inserted line leaves null rules behind.
    if (added) EnsureBorderLines();
    const CCellPos at(q->m_startRow, q->m_startCol);
    SetCurrentSlot(at, at);
    q->SetSelection(q->GetStartPos(), q->GetStartPos());
    ActivateCurrentCell();
    RelayoutCellAt(at);
    UpdateTotalSize();
    return true;
}
