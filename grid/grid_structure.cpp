// The grid control's structural edits: inserting and deleting rows and columns, and
// sorting the non-fixed rows by one column. Each edit clears the selection first, keeps
// one cell per row and column and one size per line, and moves the focus with its cell.
#include <algorithm>
#include <new>

#include "grid/grid_ctrl.h"

namespace {

// Every stored cell from `first` on in the row learns its column again.
void RenumberRow(std::vector<std::unique_ptr<CGridCellBase>>& cells, int row, int first)
{
    // Null slots are skipped; slot indices from first on become the column numbers.
    for (std::size_t col = static_cast<std::size_t>(first); col < cells.size(); ++col)
        if (cells[col]) cells[col]->SetCoords(row, static_cast<int>(col));
}

} // namespace

void CGridCtrl::RenumberRows(int first)
{
    // Inserting or erasing a row shifts every row after it, so each of those rows has all its
    // cells told their new row.
    for (std::size_t row = static_cast<std::size_t>(first); row < m_rows.size(); ++row)
        RenumberRow(m_rows[row], static_cast<int>(row), 0);
}

int CGridCtrl::InsertColumn(plat::StringView heading, std::uint32_t format, int col)
{
    // A column of -1 appends; any other must lie from m_fixedCols to m_colCount. With one fixed
    // column and four columns, 1 to 4 are taken and 0 or 5 refused. An empty grid first gets one
    // row, so the heading has a row 0.
    if (col >= 0 && (col < m_fixedCols || col > m_colCount)) return -1;
    m_firstScrolledCell = CGridPos();
    ResetSelectedRange();
    if (m_rowCount == 0 && !SetRowCount(1)) return -1;
    if (col < 0) col = m_colCount;
    const auto at = static_cast<std::size_t>(col);
    try {
        // The widths are reserved first, so their insert at the end cannot need memory after the
        // rows have grown. CreateCell runs for every row before any row changes.
        m_colWidths.reserve(m_colWidths.size() + 1);
        if (!m_virtualMode) {
            // Every row makes room first, so that a failure leaves the table as it was.
            for (auto& cells : m_rows) cells.reserve(cells.size() + 1);
            std::vector<std::unique_ptr<CGridCellBase>> made(m_rows.size());
            for (std::size_t row = 0; row < m_rows.size(); ++row) made[row] = CreateCell(static_cast<int>(row), col);
            for (std::size_t row = 0; row < m_rows.size(); ++row) {
                m_rows[row].insert(m_rows[row].begin() + static_cast<std::ptrdiff_t>(at), std::move(made[row]));
                RenumberRow(m_rows[row], static_cast<int>(row), col + 1);
            }
        }
        m_colWidths.insert(m_colWidths.begin() + static_cast<std::ptrdiff_t>(at), 0);
    } catch (const std::bad_alloc&) {
        return -1;
    }
    // The count grows only once storage has succeeded; the heading goes into row 0, and the column
    // starts as wide as the heading's text.
    ++m_colCount;
    SetItemText(0, col, heading);
    for (int row = 0; row < m_rowCount; ++row) SetItemFormat(row, col, format);
    m_colWidths[at] = GetTextExtent(0, col, heading).cx;
    if (col < m_focusCell.col) ++m_focusCell.col;
    UpdateScrollBars();
    SetModified(true);
    return col;
}

int CGridCtrl::InsertRow(plat::StringView heading, int row)
{
    // A row of -1 appends; any other must lie from m_fixedRows to m_rowCount - 1, so appending
    // needs -1. With one fixed row and five rows, 1 to 4 are taken, 5 is refused, and -1 adds row
    // 5.
    if (row >= 0 && (row < m_fixedRows || row >= m_rowCount)) return -1;
    m_firstScrolledCell = CGridPos();
    ResetSelectedRange();
    if (m_colCount == 0 && !SetColumnCount(1)) return -1;
    if (row < 0) row = m_rowCount;
    const auto at = static_cast<std::size_t>(row);
    try {
        m_rowHeights.reserve(m_rowHeights.size() + 1);
        if (!m_virtualMode) {
            // The whole new row is built before it goes into the table; the rows below it are then
            // renumbered.
            std::vector<std::unique_ptr<CGridCellBase>> cells(static_cast<std::size_t>(m_colCount));
            for (int col = 0; col < m_colCount; ++col) cells[static_cast<std::size_t>(col)] = CreateCell(row, col);
            m_rows.insert(m_rows.begin() + static_cast<std::ptrdiff_t>(at), std::move(cells));
            RenumberRows(row + 1);
        }
        m_rowHeights.insert(m_rowHeights.begin() + static_cast<std::ptrdiff_t>(at), 0);
    } catch (const std::bad_alloc&) {
        return -1;
    }
    ++m_rowCount;
    SetItemText(row, 0, heading);
    // An empty heading takes the default cell's height; otherwise the row is as tall as the
    // heading's text.
    m_rowHeights[at] =
        heading.empty() ? GetDefaultCell(true, false)->GetHeight() : GetTextExtent(row, 0, heading).cy;
    if (row < m_focusCell.row) ++m_focusCell.row;
    UpdateScrollBars();
    SetModified(true);
    return row;
}

bool CGridCtrl::DeleteColumn(int col)
{
    // Any column may go, fixed ones included. Each row's cell is destroyed before its slot is
    // erased; a row with no slot at col is skipped by the size check.
    if (col < 0 || col >= m_colCount) return false;
    ResetSelectedRange();
    if (!m_virtualMode) {
        for (int row = 0; row < m_rowCount; ++row) {
            DestroyCell(row, col);
            auto& cells = m_rows[static_cast<std::size_t>(row)];
            if (static_cast<std::size_t>(col) < cells.size()) {
                cells.erase(cells.begin() + col);
                RenumberRow(cells, row, col);
            }
        }
    }
    ForgetLine(col, false);
    return true;
}

bool CGridCtrl::DeleteRow(int row)
{
    if (row < 0 || row >= m_rowCount) return false;
    ResetSelectedRange();
    if (!m_virtualMode) {
        for (int col = 0; col < m_colCount; ++col) DestroyCell(row, col);
        m_rows.erase(m_rows.begin() + row);
        RenumberRows(row);
    }
    ForgetLine(row, true);
    return true;
}

void CGridCtrl::ForgetLine(int line, bool row)
{
    // Bookkeeping shared by row and column deletion. Deleting a fixed line shrinks the fixed
    // count: with two fixed rows, deleting row 0 leaves one. A focus on the deleted line is
    // removed, and one after it moves back by one.
    std::vector<int>& sizes = row ? m_rowHeights : m_colWidths;
    sizes.erase(sizes.begin() + line);
    --(row ? m_rowCount : m_colCount);
    int& fixed = row ? m_fixedRows : m_fixedCols;
    if (line < fixed) --fixed;
    int& focus = row ? m_focusCell.row : m_focusCell.col;
    if (line == focus) m_focusCell = CGridPos();
    else if (line < focus) --focus;
    m_firstScrolledCell = CGridPos();
    UpdateScrollBars();
    SetModified(true);
}

// ---- sorting ----

int CGridCtrl::CompareCellText(const CGridCellBase* first, const CGridCellBase* second, std::intptr_t /*value*/)
{
    // A missing cell on either side counts as equal; value is unused, and the order is String's
    // operator<.
    if (!first || !second) return 0;
    const plat::String& a = first->GetText();
    const plat::String& b = second->GetText();
    return a < b ? -1 : (b < a ? 1 : 0);
}

bool CGridCtrl::SortByColumn(int col, bool ascending, std::intptr_t value)
{
    // The grid's own comparison when one is set, else the cell text.
    return SortByColumnWith(m_sortCompare ? m_sortCompare : &CGridCtrl::CompareCellText, col, ascending, value);
}

bool CGridCtrl::SortByColumnWith(CompareFunc compare, int col, bool ascending, std::intptr_t value)
{
    // Rows are about to move, so the selection and focus are cleared first; every non-fixed row is
    // then sorted.
    SetSortColumn(col);
    m_sortAscending = ascending;
    ResetSelectedRange();
    SetFocusCell(-1, -1);
    return SortRange(compare, col, ascending, value, m_fixedRows, -1);
}

bool CGridCtrl::SortRange(CompareFunc compare, int col, bool ascending, std::intptr_t value, int low, int high)
{
    if (!compare || col < 0 || col >= m_colCount) return false;
    // A high of -1 means the last row. Fewer than two rows, or bounds reaching into the fixed rows
    // or past the table, return false. Virtual mode returns true without moving anything.
    if (high == -1) high = m_rowCount - 1;
    if (low < m_fixedRows || high >= m_rowCount || low >= high) return false;
    if (m_virtualMode) return true; // no stored rows to move
    // Quicksort by one column moving whole rows; the pivot is a cell, so it follows its row.
    auto cell = [&](int row) { return StoredCell(row, col); };
    const CGridCellBase* pivot = cell((low + high) / 2);
    int i = low, j = high;
    auto before = [&](const CGridCellBase* a, const CGridCellBase* b) {
        const int c = compare(a, b, value);
        return ascending ? c < 0 : c > 0;
    };
    while (i <= j) {
        while (i < high && before(cell(i), pivot)) ++i;
        while (j > low && before(pivot, cell(j))) --j;
        if (i <= j) {
            // Rows that compare equal are not swapped, but both indices still advance.
            if (compare(cell(i), cell(j), value) != 0) SwapRows(i, j);
            ++i;
            --j;
        }
    }
    if (low < j) SortRange(compare, col, ascending, value, low, j);
    if (i < high) SortRange(compare, col, ascending, value, i, high);
    return true;
}

void CGridCtrl::SwapRows(int a, int b)
{
    // A row's cells and its height move together; then both rows' cells learn their new row
    // number.
    std::swap(m_rows[static_cast<std::size_t>(a)], m_rows[static_cast<std::size_t>(b)]);
    std::swap(m_rowHeights[static_cast<std::size_t>(a)], m_rowHeights[static_cast<std::size_t>(b)]);
    RenumberRow(m_rows[static_cast<std::size_t>(a)], a, 0);
    RenumberRow(m_rows[static_cast<std::size_t>(b)], b, 0);
}
