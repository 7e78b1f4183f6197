/*
 * Keeps a table as a rows-by-columns slot array in which each cell fills every slot of its
 * rectangular span and is owned, deleted, saved and keyed at its bottom-right slot; border lines
 * lie along the rows+1 horizontal and columns+1 vertical boundaries. Create builds a plain grid,
 * the import helpers merge neighbouring cells, and MoveLastRowsTo and TakeFirstRowsOf pass rows
 * between two grids of equal columns after cutting the cells that cross the cut. Load and
 * ReadCellUndo check a whole record before the grid changes. The current cell and the range end
 * live in the document's format state, which the format setters read to pick their cells.
 */
#include "objects/table_grid.h"

#include <algorithm>
#include <functional>

#include "document/doc_context.h"
#include "document/float_object.h"
#include "document/format_state.h"

namespace {

using plat::ArchiveException;

// Each refusal throws a kBadSchema archive exception with a "table grid: " message, so a bad
// record stops the read at once.
void Refuse(const char* why)
{
    throw ArchiveException(ArchiveException::kBadSchema, std::string("table grid: ") + why);
}

// A coordinate or size of a record: never negative, and small enough that sums of two
// never overflow.
void CheckExtent(std::int32_t value, const char* what)
{
    if (!CFloatObject::IsRecordExtent(value)) Refuse(what);
}

// The widest column of a new grid: kMaxTableColumns of them and the margins fit a record.
constexpr int kMaxColumnWidth = (CFloatObject::kMaxCoord - 2 * kTableMargin) / kMaxTableColumns;

// The cell record's integers, in their order; the vertical alignment byte and the text
// follow them.
constexpr std::int32_t CTableCell::* kCellRecordFields[] = {
    &CTableCell::m_startRow,  &CTableCell::m_startCol,   &CTableCell::m_endRow,    &CTableCell::m_endCol,
    &CTableCell::m_x,         &CTableCell::m_y,          &CTableCell::m_cellWidth, &CTableCell::m_cellHeight,
    &CTableCell::m_textX,     &CTableCell::m_textY,      &CTableCell::m_textWidth, &CTableCell::m_textHeight,
};

} // namespace

// The document context kept here is passed to every new cell and also supplies the format state.
CTableGrid::CTableGrid(CDocContext* doc, CDocNode* parent) : CDocNode(parent, kNodeTableGrid), m_doc(doc) {}

CTableGrid::~CTableGrid()
{
    ClearAll();
}

void CTableGrid::ClearAll()
{
    // A cell goes at its bottom-right slot, the one slot of its span that owns it.
    for (int r = 0; r < kMaxTableRows; ++r) {
        for (int c = 0; c < kMaxTableColumns; ++c) {
            CTableCell* cell = m_cells[r][c];
            if (cell && cell->m_endRow == r && cell->m_endCol == c) delete cell;
        }
    }
    // Slots are cleared only after the deletes, so no slot keeps a pointer to a freed cell.
    for (auto& row : m_cells) row.fill(nullptr);
    for (auto& row : m_horizontalLines)
        for (auto& line : row) line.reset();
    for (auto& row : m_verticalLines)
        for (auto& line : row) line.reset();
}

// Clamped in 64 bits so a huge width cannot overflow first; anything below kMinSplitColumnWidth
// comes back as that minimum, and anything above kMaxColumnWidth as that maximum.
int CTableGrid::FitColumnWidth(std::int64_t width)
{
    return static_cast<int>(std::clamp<std::int64_t>(width, kMinSplitColumnWidth, kMaxColumnWidth));
}

// Returns false for an empty grid, for totals outside a record's range, or for any cell whose
// corner or size is outside it; each cell is checked once, at its bottom-right slot, and its text
// measures are not checked.
bool CTableGrid::FitsRecord() const
{
    if (m_rows < 1 || m_columns < 1) return false;
    if (!CFloatObject::IsRecordExtent(m_totalWidth) || !CFloatObject::IsRecordExtent(m_totalHeight)) return false;
    for (int r = 0; r < m_rows; ++r)
        for (int c = 0; c < m_columns; ++c) {
            const CTableCell* cell = m_cells[r][c];
            if (!cell || cell->m_endRow != r || cell->m_endCol != c) continue;
            for (const std::int32_t v : {cell->m_x, cell->m_y, cell->m_cellWidth, cell->m_cellHeight})
                if (!CFloatObject::IsRecordExtent(v)) return false;
        }
    return true;
}

void CTableGrid::Create(int rows, int columns, std::span<const int> widths)
{
    // Every check comes before ClearAll, so bad counts, a width list shorter than the columns, a
    // negative width or too wide a total leave the grid as it was.
    if (rows < 1 || rows > kMaxTableRows || columns < 1 || columns > kMaxTableColumns) return;
    if (!widths.empty() && static_cast<int>(widths.size()) < columns) return;
    // An empty list gives every column kDefaultColumnWidth.
    auto widthOf = [&](int c) { return widths.empty() ? kDefaultColumnWidth : widths[static_cast<size_t>(c)]; };
    // Summed in 64 bits so the total width, margins included, is checked before it is narrowed to
    // int.
    std::int64_t extent = 0;
    for (int c = 0; c < columns; ++c) {
        if (widthOf(c) < 0) return;
        extent += widthOf(c);
    }
    if (!CFloatObject::IsRecordExtent(extent + 2 * kTableMargin)) return;
    ClearAll();
    m_rows = rows;
    m_columns = columns;
    m_rowPadding = kCellPadding;
    m_totalWidth = static_cast<int>(extent) + 2 * kTableMargin;
    m_totalHeight = rows * kDefaultRowHeight + 2 * kTableMargin;
    // Example: widths 1000, 1500 and 800 put each row's cells at x = kTableMargin, kTableMargin +
    // 1000 and kTableMargin + 2500, and row r at y = kTableMargin + r * kDefaultRowHeight.
    for (int r = 0; r < rows; ++r) {
        int x = kTableMargin;
        for (int c = 0; c < columns; ++c) {
            m_cells[r][c] = new CTableCell(m_doc, this, r, c, r, c, x, kTableMargin + kDefaultRowHeight * r, widthOf(c),
                                           kDefaultRowHeight);
            x += widthOf(c);
        }
    }
    EnsureBorderLines();
    RelayoutAll(0);
}

CBorderLine* CTableGrid::GetHorizontalLine(int boundary, int column) const
{
    // Horizontal boundaries run from 0 to m_rows inclusive; an index out of range gives null, as
    // does a boundary that has no line.
    if (boundary < 0 || boundary > m_rows || column < 0 || column >= m_columns) return nullptr;
    return m_horizontalLines[boundary][column].get();
}

CBorderLine* CTableGrid::GetVerticalLine(int row, int boundary) const
{
    if (row < 0 || row >= m_rows || boundary < 0 || boundary > m_columns) return nullptr;
    return m_verticalLines[row][boundary].get();
}

CFloatObject* CTableGrid::GetTableObject() const
{
    return dynamic_cast<CFloatObject*>(GetParent());
}

void CTableGrid::PlaceCell(CTableCell* cell)
{
    // Writes the cell into every slot of its span but deletes nothing the slots held, so a caller
    // must delete any cell it replaces.
    for (int r = cell->m_startRow; r <= cell->m_endRow; ++r)
        for (int c = cell->m_startCol; c <= cell->m_endCol; ++c) m_cells[r][c] = cell;
}

// ---- the import's table building ----

void CTableGrid::MergeRowCells(int row, std::span<const std::uint8_t> flags)
{
    // A nonzero flag at column c joins that slot's cell to its left neighbour; flag 0 is never
    // read, and flags past the last column are ignored.
    if (row < 0 || row >= m_rows) return;
    const int n = std::min(m_columns, static_cast<int>(flags.size()));
    // Merges chain from left to right: flags {0,1,1} on three single cells first make columns 0-1
    // one cell, and that cell is then the left neighbour of column 2 and grows to cover columns
    // 0-2.
    for (int c = 1; c < n; ++c) {
        if (flags[static_cast<size_t>(c)] == 0) continue;
        CTableCell* left = m_cells[row][c - 1];
        CTableCell* right = m_cells[row][c];
        // Only two neighbours of the same rows merge into a rectangle.
        if (left == right || left->m_endCol != c - 1 || right->m_startCol != c || left->m_startRow != right->m_startRow ||
            left->m_endRow != right->m_endRow)
            continue;
        left->m_endCol = right->m_endCol;
        // The merged width and height run from the left cell's corner to the right cell's far
        // edges.
        left->SetSize(right->m_x + right->m_cellWidth - left->m_x, right->m_y + right->m_cellHeight - left->m_y);
        PlaceCell(left);
        // The right cell is deleted only after PlaceCell has pointed all its slots at the left
        // cell.
        delete right;
    }
}

CTableCell* CTableGrid::SetCellOrMergeUp(int row, int column, std::uint8_t alignment, std::uint8_t verticalAlign,
                                         bool mergeUp)
{
    if (row < 0 || row >= m_rows || column < 0 || column >= m_columns) return nullptr;
    CTableCell* lower = m_cells[row][column];
    // Without a merge, the slot's cell takes both alignments; a merge instead keeps the upper
    // cell's alignments and ignores these arguments.
    if (!mergeUp) {
        CParaFormat format = lower->GetRunningParaFormat();
        format.m_align = alignment;
        lower->SetRunningParaFormat(format);
        lower->m_verticalAlign = verticalAlign;
        return lower;
    }
    // Row 0 has nothing above it, so the cell comes back unchanged.
    if (row == 0) return lower;
    CTableCell* upper = m_cells[row - 1][column];
    // The cell above must end right above and cover the same columns, or the merged cell
    // would not be a rectangle.
    if (upper == lower || upper->m_endRow != row - 1 || lower->m_startRow != row ||
        upper->m_startCol != lower->m_startCol || upper->m_endCol != lower->m_endCol)
        return lower;
    // The upper cell grows down over the lower cell's rows and height and takes its slots, and
    // then the lower cell is freed.
    upper->m_endRow = lower->m_endRow;
    upper->SetSize(lower->m_x + lower->m_cellWidth - upper->m_x, lower->m_y + lower->m_cellHeight - upper->m_y);
    PlaceCell(upper);
    delete lower;
    return upper;
}

int CTableGrid::CutJoinedCellsAt(int first)
{
    // cutY is the top of row first, made of the margin plus every row above it; it is returned
    // even when first is 0 or m_rows and nothing is cut.
    int cutY = kTableMargin;
    const std::vector<int> heights = GetRowHeights();
    for (int r = 0; r < first; ++r) cutY += heights[static_cast<size_t>(r)];
    if (first <= 0 || first >= m_rows) return cutY;
    // Example: a cell over rows 0-2 at y = kTableMargin, with rows 1000 high, cut at row 1, keeps
    // rows 0-0 and a height of 1000, and a new cell over rows 1-2 starts at kTableMargin + 1000
    // with a height of 2000.
    for (int c = 0; c < m_columns; ++c) {
        CTableCell* upper = m_cells[first][c];
        // Only cells that start above the cut are split, once each, at their start column.
        if (upper->m_startRow >= first || upper->m_startCol != c) continue;
        auto* lower = new CTableCell(m_doc, this, first, upper->m_startCol, upper->m_endRow, upper->m_endCol, upper->m_x,
                                     cutY, upper->m_cellWidth, upper->m_y + upper->m_cellHeight - cutY);
        // Only the running formats and the vertical alignment are copied to the new lower cell,
        // not the text.
        lower->SetRunningCharFormat(upper->GetRunningCharFormat());
        lower->SetRunningParaFormat(upper->GetRunningParaFormat());
        lower->m_verticalAlign = upper->m_verticalAlign;
        upper->m_endRow = first - 1;
        upper->SetSize(upper->m_cellWidth, cutY - upper->m_y);
        PlaceCell(lower);
    }
    return cutY;
}

void CTableGrid::PassRows(int from, int count, CTableGrid& into, int to, int dy)
{
    // Moved cells change rows by delta and their y by dy; callers cut spanning cells first, so
    // every moved cell lies wholly inside the passed rows.
    const int delta = to - from;
    // Within one grid, rows going down are passed from the bottom up, so that no slot is
    // written before it was read.
    const bool upwards = &into == this && delta > 0;
    for (int k = 0; k < count; ++k) {
        // Example: passing rows 0-2 to row 2 of the same grid visits rows 2, 1 and 0 and writes
        // them into 4, 3 and 2; going top down, row 2 would be overwritten before it was read.
        const int r = upwards ? from + count - 1 - k : from + k;
        for (int c = 0; c < m_columns; ++c) {
            CTableCell* cell = m_cells[r][c];
            // Each cell moves once, at its first slot.
            if (cell->m_startRow == r && cell->m_startCol == c) {
                cell->m_startRow += delta;
                cell->m_endRow += delta;
                cell->SetParent(&into);
                cell->SetPosition(cell->m_x, cell->m_y + dy);
            }
            // The source slot is emptied before the target is written, so a slot that is both
            // source and target keeps the moved cell.
            m_cells[r][c] = nullptr;
            into.m_cells[r + delta][c] = cell;
        }
        for (int b = 0; b <= m_columns; ++b) into.m_verticalLines[r + delta][b] = std::move(m_verticalLines[r][b]);
    }
    // count rows have count + 1 horizontal boundaries, and these are taken in the same direction
    // as the rows.
    for (int k = 0; k <= count; ++k) {
        const int b = upwards ? from + count - k : from + k;
        for (int c = 0; c < m_columns; ++c) into.m_horizontalLines[b + delta][c] = std::move(m_horizontalLines[b][c]);
    }
}

void CTableGrid::MoveRowsFrom(int first, CTableGrid& into)
{
    // Only into an empty grid, and only when at least one row stays here.
    if (first < 1 || first >= m_rows || into.m_rows != 0) return;
    MoveLastRowsTo(m_rows - first, into);
}

int CTableGrid::SumOfRows(int from, int to) const
{
    const std::vector<int> heights = GetRowHeights();
    int sum = 0;
    // The range is clipped to the existing rows, so an empty or reversed range gives 0.
    for (int r = std::max(from, 0); r < std::min(to, static_cast<int>(heights.size())); ++r)
        sum += heights[static_cast<size_t>(r)];
    return sum;
}

int CTableGrid::GetFirstRowHeight() const
{
    if (m_rows == 0 || m_columns == 0) return 0;
    // A single row is the whole height less both margins.
    if (m_rows == 1) return m_totalHeight - 2 * kTableMargin;
    for (int c = 0; c < m_columns; ++c)
        if (const CTableCell* cell = m_cells[1][c]; cell && cell->m_startRow == 1) return cell->m_y - kTableMargin;
    return GetRowHeights()[0];
}

bool CTableGrid::HasColumnsOf(const CTableGrid& other) const
{
    // Equal counts and equal width lists, so the rows of one grid fit under the other's.
    return m_columns == other.m_columns && GetColumnWidths() == other.GetColumnWidths();
}

void CTableGrid::MeetRulesAtSeam(CTableGrid& next)
{
    // A rule counts as drawn when it exists and its style is not kLineNone.
    const auto drawn = [](const std::unique_ptr<CBorderLine>& line) { return line && line->m_style != kLineNone; };
    for (int c = 0; c < m_columns; ++c) {
        std::unique_ptr<CBorderLine>& above = m_horizontalLines[m_rows][c];
        std::unique_ptr<CBorderLine>& below = next.m_horizontalLines[0][c];
        // The next grid's top rule wins when both are drawn; a single drawn rule is copied to the
        // other side, and when neither is drawn both stay as they are.
        if (drawn(below)) above = std::make_unique<CBorderLine>(*below);
        else if (drawn(above)) below = std::make_unique<CBorderLine>(*above);
    }
}

bool CTableGrid::MoveLastRowsTo(int count, CTableGrid& next)
{
    const int first = m_rows - count;
    // Refused when nothing moves, when this grid would be left without rows, when the next grid
    // would pass kMaxTableRows, when both are the same grid, or when the next grid has other
    // columns.
    if (count < 1 || first < 1 || next.m_rows + count > kMaxTableRows || &next == this) return false;
    if (next.m_rows == 0) {
        // An empty next grid is cleared and takes this grid's columns and padding.
        next.ClearAll();
        next.m_columns = m_columns;
        next.m_rowPadding = m_rowPadding;
    } else if (!HasColumnsOf(next)) {
        return false;
    } else {
        MeetRulesAtSeam(next);
    }
    const int cutY = CutJoinedCellsAt(first);
    // Height of the moving rows, which is how far the next grid's own rows shift down.
    const int moved = SumOfRows(first, m_rows);
    // The rows below make room at the top of the next grid, and these go there; the rule
    // along the cut stays this grid's bottom too.
    if (next.m_rows > 0) next.PassRows(0, next.m_rows, next, count, moved);
    // PassRows takes the rule at the cut along with the rows, so a copy is kept here and put back
    // as this grid's new bottom.
    std::array<std::unique_ptr<CBorderLine>, kMaxTableColumns + 1> cut;
    for (int c = 0; c < m_columns; ++c)
        if (m_horizontalLines[first][c]) cut[c] = std::make_unique<CBorderLine>(*m_horizontalLines[first][c]);
    // dy moves the first passed row's top from cutY to kTableMargin; for example, it moves up by
    // 2000 when cutY is kTableMargin + 2000.
    PassRows(first, count, next, 0, kTableMargin - cutY);
    for (int c = 0; c < m_columns; ++c) m_horizontalLines[first][c] = std::move(cut[c]);
    m_rows = first;
    next.m_rows += count;
    UpdateTotalSize();
    next.UpdateTotalSize();
    return true;
}

bool CTableGrid::TakeFirstRowsOf(int count, CTableGrid& next)
{
    // Refused when count is outside the next grid's rows, when this grid is empty, when the result
    // would pass kMaxTableRows, when both are the same grid, or when the columns differ.
    if (count < 1 || count > next.m_rows || m_rows < 1 || m_rows + count > kMaxTableRows || &next == this ||
        !HasColumnsOf(next))
        return false;
    MeetRulesAtSeam(next);
    // dy = bottom - kTableMargin moves a row from kTableMargin down to bottom, just below this
    // grid's last row.
    const int bottom = kTableMargin + SumOfRows(0, m_rows);
    const int cutY = next.CutJoinedCellsAt(count);
    // The rule at the cut leaves with the taken rows, so a copy is kept to become the next grid's
    // new top rule.
    std::array<std::unique_ptr<CBorderLine>, kMaxTableColumns + 1> cut;
    for (int c = 0; c < m_columns; ++c)
        if (next.m_horizontalLines[count][c]) cut[c] = std::make_unique<CBorderLine>(*next.m_horizontalLines[count][c]);
    next.PassRows(0, count, *this, m_rows, bottom - kTableMargin);
    m_rows += count;
    const int left = next.m_rows - count;
    // Rows left behind move up to row 0, with their first top going from cutY to kTableMargin;
    // when no row is left, the next grid ends empty.
    if (left > 0) {
        for (int c = 0; c < m_columns; ++c) next.m_horizontalLines[count][c] = std::move(cut[c]);
        next.PassRows(count, left, next, 0, kTableMargin - cutY);
    }
    next.m_rows = left;
    UpdateTotalSize();
    next.UpdateTotalSize();
    return true;
}

// ---- record ----

void CTableGrid::Save(plat::Archive& ar, int mode)
{
    // Totals, then counts, then lines, then one flag per slot; Load reads everything back in this
    // order.
    ar.WriteI32(m_totalWidth);
    ar.WriteI32(m_totalHeight);
    ar.WriteI32(m_rows);
    ar.WriteI32(m_columns);
    // A missing line is written as a default CBorderLine, so every boundary position has a record.
    for (int b = 0; b <= m_rows; ++b)
        for (int c = 0; c < m_columns; ++c) {
            const CBorderLine* line = m_horizontalLines[b][c].get();
            (line ? *line : CBorderLine()).Save(ar);
        }
    for (int r = 0; r < m_rows; ++r)
        for (int b = 0; b <= m_columns; ++b) {
            const CBorderLine* line = m_verticalLines[r][b].get();
            (line ? *line : CBorderLine()).Save(ar);
        }
    for (int r = 0; r < m_rows; ++r) {
        for (int c = 0; c < m_columns; ++c) {
            CTableCell* cell = m_cells[r][c];
            // Flag 1 and the cell's record at its bottom-right slot, and 0 at every other slot, so
            // each cell is written once.
            const bool owner = cell && cell->m_endRow == r && cell->m_endCol == c;
            ar.WriteI32(owner ? 1 : 0);
            if (owner) WriteCellRecord(ar, *cell, mode);
        }
    }
}

void CTableGrid::Load(plat::Archive& ar, int mode)
{
    const std::int32_t totalWidth = ar.ReadI32();
    const std::int32_t totalHeight = ar.ReadI32();
    const std::int32_t rows = ar.ReadI32();
    const std::int32_t columns = ar.ReadI32();
    // Totals and counts are checked before they size any loop.
    CheckExtent(totalWidth, "total width");
    CheckExtent(totalHeight, "total height");
    if (rows < 1 || rows > kMaxTableRows) Refuse("row count");
    if (columns < 1 || columns > kMaxTableColumns) Refuse("column count");

    // Everything is read into its own owners first; the grid takes it only when the
    // whole record has been read and checked.
    LineArray horizontal, vertical;
    for (int b = 0; b <= rows; ++b)
        for (int c = 0; c < columns; ++c) {
            horizontal[b][c] = std::make_unique<CBorderLine>();
            horizontal[b][c]->Load(ar);
        }
    for (int r = 0; r < rows; ++r)
        for (int b = 0; b <= columns; ++b) {
            vertical[r][b] = std::make_unique<CBorderLine>();
            vertical[r][b]->Load(ar);
        }
    // Cells stay owned here until the end, so a refusal frees them and leaves the grid untouched.
    std::vector<std::unique_ptr<CTableCell>> owned;
    SlotArray slots{};
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < columns; ++c) {
            const std::int32_t flag = ar.ReadI32();
            if (flag == 0) continue;
            if (flag != 1) Refuse("slot flag");
            // ReadCellRecord refuses a cell that does not end at this slot, so its span reaches up
            // and to the left from here.
            std::unique_ptr<CTableCell> cell = ReadCellRecord(ar, r, c, mode);
            // Each slot of the new span must still be free; a slot already taken by an earlier
            // cell is an overlap.
            for (int sr = cell->m_startRow; sr <= r; ++sr)
                for (int sc = cell->m_startCol; sc <= c; ++sc)
                    if (slots[sr][sc]) Refuse("overlapping cells");
            CTableCell* placed = cell.get();
            owned.push_back(std::move(cell));
            for (int sr = placed->m_startRow; sr <= r; ++sr)
                for (int sc = placed->m_startCol; sc <= c; ++sc) slots[sr][sc] = placed;
        }
    }
    // After all cells are read, every slot must be covered, so the cells tile the whole grid.
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < columns; ++c)
            if (!slots[r][c]) Refuse("slot without a cell");

    // Only now, with nothing left to refuse, do the old contents go and the read ones take their
    // place.
    ClearAll();
    m_rows = rows;
    m_columns = columns;
    m_totalWidth = totalWidth;
    m_totalHeight = totalHeight;
    m_horizontalLines = std::move(horizontal);
    m_verticalLines = std::move(vertical);
    m_cells = slots;
    // A table of another writer's file was written with text boxes as high as their rows;
    // any other record (this program's tables, whose boxes are their rows less the padding
    // or their text) reads with the model's padding.
    std::int64_t padding = kCellPadding;
    // Smallest gap between a cell's height and GetHeight, bounded to 0..kCellPadding; starting
    // from kCellPadding, a single cell whose box is as high as the cell brings it to 0.
    for (const auto& cell : owned)
        padding = std::clamp<std::int64_t>(std::int64_t(cell->m_cellHeight) - cell->GetHeight(), 0, padding);
    m_rowPadding = static_cast<std::int32_t>(padding);
    for (auto& cell : owned) {
        // The slots now hold the cells, and ClearAll frees them at their bottom-right slots.
        CTableCell* c = cell.release();
        // The frame is the cell less its padding, whatever the record said.
        c->SetSize(c->m_cellWidth, c->m_cellHeight);
    }
}

void CTableGrid::SetRowPadding(int twips)
{
    // Bounded to 0..kCellPadding, so a negative value gives 0; every cell is then resized for the
    // new padding.
    m_rowPadding = std::clamp(twips, 0, kCellPadding);
    ForEachCell([](CTableCell& cell) { cell.SetSize(cell.m_cellWidth, cell.m_cellHeight); });
}

void CTableGrid::WriteCellRecord(plat::Archive& ar, CTableCell& cell, int mode)
{
    // Fields in kCellRecordFields order, then the vertical alignment byte, then the frame's own
    // record.
    for (const auto field : kCellRecordFields) ar.WriteI32(cell.*field);
    ar.WriteU8(cell.m_verticalAlign);
    cell.CTextFrameObj::Save(ar, mode);
}

std::unique_ptr<CTableCell> CTableGrid::ReadCellRecord(plat::Archive& ar, int row, int column, int mode)
{
    auto cell = std::make_unique<CTableCell>(m_doc, this);
    // Fields are read in the same order in which WriteCellRecord wrote them.
    for (const auto field : kCellRecordFields) (*cell).*field = ar.ReadI32();
    // A cell is written at its bottom-right slot and spans a rectangle inside the grid.
    if (cell->m_endRow != row || cell->m_endCol != column) Refuse("cell written away from its last slot");
    // The start must lie between 0 and the end slot, so the span is a rectangle inside the grid.
    if (cell->m_startRow < 0 || cell->m_startRow > row || cell->m_startCol < 0 || cell->m_startCol > column)
        Refuse("cell span");
    CheckExtent(cell->m_x, "cell left");
    CheckExtent(cell->m_y, "cell top");
    CheckExtent(cell->m_cellWidth, "cell width");
    CheckExtent(cell->m_cellHeight, "cell height");
    // The text's place and measures read are worked out again when the cell is sized.
    cell->m_verticalAlign = ar.ReadU8();
    // The new cell is emptied before its text is loaded into it.
    cell->RemoveAll();
    cell->CTextFrameObj::Load(ar, mode);
    return cell;
}

// ---- the undo step of an edit in one cell ----

int CTableGrid::GetCellKey(const CTextFlow& text) const
{
    const auto* cell = dynamic_cast<const CTableCell*>(&text);
    // Returns -1 when the text is not a cell of this grid.
    if (!cell || cell->GetParent() != this) return -1;
    // The key numbers the bottom-right slot: a cell ending at row 2, column 3 gets 2 *
    // kMaxTableColumns + 3.
    const int key = cell->m_endRow * kMaxTableColumns + cell->m_endCol;
    // The key is kept only if that slot still holds this very cell.
    return HasCellKey(key) && GetCell(cell->m_endRow, cell->m_endCol) == cell ? key : -1;
}

bool CTableGrid::HasCellKey(int key) const
{
    if (key < 0) return false;
    const int row = key / kMaxTableColumns, column = key % kMaxTableColumns;
    // A key is valid only inside the current counts and only at a cell's bottom-right slot.
    if (row >= m_rows || column >= m_columns) return false;
    const CTableCell* cell = m_cells[row][column];
    return cell && cell->m_endRow == row && cell->m_endCol == column;
}

// The record: the cell whole, the totals, the counts, then the corner and size of every
// cell at its bottom-right slot, in slot order.
void CTableGrid::SaveCellUndo(plat::Archive& ar, int key)
{
    // Refuses a key that no longer names a cell.
    if (!HasCellKey(key)) Refuse("undo cell");
    WriteCellRecord(ar, *m_cells[key / kMaxTableColumns][key % kMaxTableColumns], kArchiveUndo);
    ar.WriteI32(m_totalWidth);
    ar.WriteI32(m_totalHeight);
    ar.WriteI32(m_rows);
    ar.WriteI32(m_columns);
    for (int r = 0; r < m_rows; ++r)
        for (int c = 0; c < m_columns; ++c) {
            const CTableCell* q = m_cells[r][c];
            // One box per cell, in slot order; ReadCellUndo reads them back in the same order.
            if (q->m_endRow != r || q->m_endCol != c) continue;
            ar.WriteI32(q->m_x);
            ar.WriteI32(q->m_y);
            ar.WriteI32(q->m_cellWidth);
            ar.WriteI32(q->m_cellHeight);
        }
}

std::function<void()> CTableGrid::ReadCellUndo(plat::Archive& ar, int key)
{
    if (!HasCellKey(key)) Refuse("undo cell");
    const int row = key / kMaxTableColumns, column = key % kMaxTableColumns;
    const CTableCell* now = m_cells[row][column];
    // Shared so that the function stays copyable; it hands the cell to the grid once.
    auto cell = std::make_shared<std::unique_ptr<CTableCell>>(ReadCellRecord(ar, row, column, kArchiveUndo));
    // The edit changed the cell's text, never its span.
    if ((*cell)->m_startRow != now->m_startRow || (*cell)->m_startCol != now->m_startCol) Refuse("undo cell span");
    const std::int32_t totalWidth = ar.ReadI32();
    const std::int32_t totalHeight = ar.ReadI32();
    CheckExtent(totalWidth, "total width");
    CheckExtent(totalHeight, "total height");
    // The undo record must match the current row and column counts.
    if (ar.ReadI32() != m_rows || ar.ReadI32() != m_columns) Refuse("undo grid counts");
    std::vector<plat::Rect> boxes;
    // One box per bottom-right slot, in the order SaveCellUndo wrote them, which holds only while
    // the grid's spans are as they were then.
    for (int r = 0; r < m_rows; ++r)
        for (int c = 0; c < m_columns; ++c) {
            const CTableCell* q = m_cells[r][c];
            if (q->m_endRow != r || q->m_endCol != c) continue;
            plat::Rect box;
            box.left = ar.ReadI32();
            box.top = ar.ReadI32();
            box.right = ar.ReadI32(); // width
            box.bottom = ar.ReadI32(); // height
            CheckExtent(box.left, "cell left");
            CheckExtent(box.top, "cell top");
            CheckExtent(box.right, "cell width");
            CheckExtent(box.bottom, "cell height");
            boxes.push_back(box);
        }
    // Nothing changes until the returned function runs; it captures this, so it must run while the
    // grid is still alive.
    return [this, row, column, cell, boxes = std::move(boxes), totalWidth, totalHeight]() {
        CTableCell* old = m_cells[row][column];
        // The record's cell takes the old one's place in every slot of its span.
        CTableCell* fresh = cell->release();
        // A second run finds the cell already handed over and changes nothing.
        if (!fresh) return;
        // The record's cell has the old cell's span, so it covers exactly the old slots before the
        // old cell is freed.
        PlaceCell(fresh);
        delete old;
        size_t k = 0;
        for (int r = 0; r < m_rows; ++r)
            for (int c = 0; c < m_columns; ++c) {
                CTableCell* q = m_cells[r][c];
                if (q->m_endRow != r || q->m_endCol != c) continue;
                // Boxes pair with cells through the same slot order in which they were read.
                const plat::Rect& box = boxes[k++];
                // As a loaded cell: the frame sized and laid out; a cell only moved or made
                // taller or shorter keeps its lines and places its text again.
                if (q == fresh || q->m_cellWidth != box.right) {
                    q->m_x = box.left;
                    q->m_y = box.top;
                    q->SetSize(box.right, box.bottom);
                } else if (q->m_cellHeight != box.bottom) {
                    q->m_x = box.left;
                    q->m_y = box.top;
                    q->SetHeight(box.bottom);
                } else if (q->m_x != box.left || q->m_y != box.top) {
                    q->SetPosition(box.left, box.top);
                }
            }
        m_totalWidth = totalWidth;
        m_totalHeight = totalHeight;
    };
}

void CTableGrid::PrepareItems()
{
    for (int r = 0; r < m_rows; ++r)
        for (int c = 0; c < m_columns; ++c) {
            CTableCell* cell = m_cells[r][c];
            // Each cell is prepared once, at its top-left slot.
            if (cell->m_startRow == r && cell->m_startCol == c) cell->PrepareItems();
        }
}

void CTableGrid::RelayoutForObject()
{
    for (int r = 0; r < m_rows; ++r)
        for (int c = 0; c < m_columns; ++c) {
            CTableCell* cell = m_cells[r][c];
            // Each cell is relaid out once, at its bottom-right slot, before the totals are handed
            // to the table object.
            if (cell->m_endRow == r && cell->m_endCol == c) RelayoutCell(r, c, 0);
        }
    if (CFloatObject* table = GetTableObject()) {
        // The float object takes the grid's size and recomputes its own layout.
        table->m_width = m_totalWidth;
        table->m_height = m_totalHeight;
        table->RecalcLayout();
    }
}

// ---- format state ----

CFormatState* CTableGrid::GetFormatState() const
{
    return m_doc ? m_doc->GetFormatState() : nullptr;
}

namespace {

CCellPos ClampToGrid(const CCellPos& p, int rows, int columns)
{
    // Clamps to the last row and column, so (5, 7) in a 3 x 4 grid gives (2, 3); an empty grid
    // clamps to (0, 0).
    return CCellPos(std::clamp(p.m_row, 0, std::max(rows - 1, 0)), std::clamp(p.m_column, 0, std::max(columns - 1, 0)));
}

} // namespace

CCellPos CTableGrid::CurrentSlot() const
{
    const CFormatState* fs = GetFormatState();
    return fs ? ClampToGrid(fs->m_currentCell, m_rows, m_columns) : CCellPos();
}

void CTableGrid::SetCurrentSlot(const CCellPos& current, const CCellPos& rangeEnd)
{
    if (CFormatState* fs = GetFormatState()) {
        fs->m_currentCell = current;
        fs->m_rangeEndCell = rangeEnd;
    }
}

bool CTableGrid::HasRange() const
{
    const CFormatState* fs = GetFormatState();
    if (!fs) return false;
    // Positions are compared after clamping, so two out-of-range positions that clamp to the same
    // slot make no range.
    return ClampToGrid(fs->m_currentCell, m_rows, m_columns) != ClampToGrid(fs->m_rangeEndCell, m_rows, m_columns);
}

void CTableGrid::ActivateCurrentCell()
{
    CFormatState* fs = GetFormatState();
    if (!fs || m_rows == 0) return;
    CTableCell* cell = GetCellAt(CurrentSlot());
    fs->SetFocusObject(cell);
}

void CTableGrid::RelayoutEditedCell()
{
    if (m_rows == 0) return;
    const CFormatState* fs = GetFormatState();
    // The focused cell is preferred when it belongs to this grid; otherwise the cell at the
    // current slot is relaid out.
    const auto* cell = fs ? dynamic_cast<const CTableCell*>(fs->GetFocusObject()) : nullptr;
    if (cell && cell->GetGrid() == this) RelayoutCell(cell->m_startRow, cell->m_startCol, 0);
    else RelayoutCellAt(CurrentSlot());
}

template <class Apply>
void CTableGrid::ForSelectedCells(Apply apply)
{
    if (m_rows == 0) return;
    // With no range, the current cell is changed with false, through its own text selection; with
    // a range, each cell that starts inside it is changed with true.
    if (!HasRange()) {
        const CCellPos current = CurrentSlot();
        apply(*GetCellAt(current), false);
        RelayoutCellAt(current);
    } else {
        CCellPos topLeft, bottomRight;
        GetSelRange(topLeft, bottomRight);
        for (int r = topLeft.m_row; r <= bottomRight.m_row; ++r)
            for (int c = topLeft.m_column; c <= bottomRight.m_column; ++c) {
                CTableCell* cell = m_cells[r][c];
                // A cell is visited once, at its top-left slot.
                if (cell->m_startRow != r || cell->m_startCol != c) continue;
                apply(*cell, true);
                RelayoutCell(r, c, 0);
            }
    }
    // The whole grid is laid out again, and then the current cell gets the focus.
    RelayoutAll(0);
    ActivateCurrentCell();
}

void CTableGrid::SetCharFormat(int fieldId, const CCharFormat& values)
{
    ForSelectedCells([&](CTableCell& cell, bool whole) {
        if (!whole) {
            cell.SetCharFormat(fieldId, values);
            return;
        }
        // Every character of the cell takes the format; the cell's own selection stays.
        CTextPos caret, anchor;
        cell.GetSelectionPositions(caret, anchor);
        // Selecting from the end to the start covers every character of the cell.
        cell.SetSelection(cell.GetEndPos(), cell.GetStartPos());
        cell.SetCharFormat(fieldId, values);
        cell.SetSelection(caret, anchor);
    });
}

void CTableGrid::SetParagraphAlign(std::uint8_t alignment)
{
    // The flag is ignored; each chosen cell gets the alignment through its CTextFrameObj setter.
    ForSelectedCells([&](CTableCell& cell, bool) { cell.CTextFrameObj::SetAlignment(alignment); });
}

void CTableGrid::SetLineSpacing(std::uint8_t spacing)
{
    // As with alignment, the flag is ignored and the CTextFrameObj setter is called on each chosen
    // cell.
    ForSelectedCells([&](CTableCell& cell, bool) { cell.CTextFrameObj::SetLineSpacing(spacing); });
}
