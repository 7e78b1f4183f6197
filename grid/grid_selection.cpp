// The grid control's focus cell, selection and notifications to its owner.
#include <algorithm>
#include <memory>
#include <vector>

#include "grid/grid_ctrl.h"
#include "platform/gfx/dc.h"
#include "platform/ui/focus.h"
#include "platform/ui/message_queue.h"

namespace {

// The wait cursor for as long as a selection change runs.
class WaitCursor {
public:
    // SetCursor returns the cursor it replaced, and the destructor puts that one back. Copying is
    // deleted, so the old cursor is restored once, when the single object leaves scope.
    WaitCursor() : m_old(plat::SetCursor(plat::kIdcWait)) {}
    ~WaitCursor() { plat::SetCursor(m_old); }
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;

private:
    int m_old;
};

} // namespace

// ---- notifications ----

plat::LResult CGridCtrl::SendToOwner(plat::NotifyHeader& header, int code)
{
    // Nothing is sent, and 0 comes back, while the grid or its target has no window. The target is
    // m_owner when set, else the parent. The record goes by address in lParam, so the caller's
    // record must outlive the call; the owner's reply is the result.
    if (!IsCreated()) return 0;
    plat::Window* target = m_owner ? m_owner : GetParent();
    if (!target || !target->IsCreated()) return 0;
    header.from = this;
    header.idFrom = GetId();
    header.code = code;
    return plat::SendMessage(target, plat::kWmNotify, static_cast<plat::WParam>(GetId()),
                             reinterpret_cast<plat::LParam>(&header));
}

plat::LResult CGridCtrl::NotifyParent(int row, int col, int code)
{
    // The owner's reply is passed back; CommitCellText takes a negative reply to the begin-edit
    // code as a refusal.
    NMGRIDCELL record;
    record.row = row;
    record.column = col;
    return SendToOwner(record.hdr, code);
}

plat::LResult CGridCtrl::SendCacheHint(const CGridRange& range)
{
    NMGRIDCACHEHINT record;
    record.range = range;
    return SendToOwner(record.hdr, kLvnOdCacheHint);
}

plat::LResult CGridCtrl::RequestDisplayInfo(GRIDDISPINFO* info)
{
    return info ? SendToOwner(info->hdr, kLvnGetDispInfo) : 0;
}

// ---- focus ----

void CGridCtrl::PaintFixedRowCells(int col)
{
    for (int row = 0; row < m_fixedRows; ++row) PaintCell(row, col);
}

void CGridCtrl::PaintFixedColumnCells(int row)
{
    for (int col = 0; col < m_fixedCols; ++col) PaintCell(row, col);
}

CGridPos CGridCtrl::SetFocusCell(CGridPos cell)
{
    // Returns the focus held before the call. A row or column inside the fixed area moves to the
    // first non-fixed one: with one fixed row, (0, 3) becomes (1, 3). A -1 stays, so (-1, -1)
    // removes the focus.
    if (cell == m_focusCell) return m_focusCell;
    if (cell.row != -1 && cell.row < m_fixedRows) cell.row = m_fixedRows;
    if (cell.col != -1 && cell.col < m_fixedCols) cell.col = m_fixedCols;
    // Only a cell of the table, or none, can take the focus.
    if (cell != CGridPos() && !IsValid(cell)) return m_focusCell;
    const CGridPos old = m_focusCell;
    m_focusCell = cell;
    // Clamping can turn a request into the current focus, e.g. focus (1, 3) and request (0, 3);
    // then nothing is repainted.
    if (old == cell) return old;

    // The old cell loses its focused bit and is repainted. With header highlighting, its column's
    // and row's fixed cells are repainted only when the focus leaves that column or row, so a move
    // along a row leaves the row header alone; the new cell below follows the same rule.
    if (IsValid(old)) {
        SetItemState(old.row, old.col, GetItemState(old.row, old.col) & ~kGvisFocused);
        PaintCell(old.row, old.col);
        if (m_highlightFocusHeaders) {
            if (old.col != cell.col) PaintFixedRowCells(old.col);
            if (old.row != cell.row) PaintFixedColumnCells(old.row);
        }
    }
    if (IsValid(cell)) {
        SetItemState(cell.row, cell.col, GetItemState(cell.row, cell.col) | kGvisFocused);
        PaintCell(cell.row, cell.col);
        if (m_highlightFocusHeaders) {
            if (old.col != cell.col) PaintFixedRowCells(cell.col);
            if (old.row != cell.row) PaintFixedColumnCells(cell.row);
        }
    }
    return old;
}

// ---- selection ----

void CGridCtrl::RefreshCell(int row, int col, plat::Dc* dc)
{
    if (dc) PaintCell(row, col, dc);
    else RedrawCell(row, col);
}

void CGridCtrl::SetSelectedRange(int minRow, int minCol, int maxRow, int maxCol, bool forceRepaint, bool selectCells)
{
    // Disabled selection ignores every call. A DC is taken only when a repaint is forced and the
    // window exists. Without a window the visible range is (-1, -1, -1, -1), which holds no real
    // cell, so nothing is refreshed.
    if (!m_selectionEnabled) return;
    WaitCursor wait;
    std::unique_ptr<plat::Dc> dc;
    if (forceRepaint && IsCreated()) dc = GetDc();
    const CGridRange visible = IsCreated() ? GetVisibleCellRange() : CGridRange();

    // Non-negative bounds inside the fixed area move to the first non-fixed line: with one fixed
    // row, minRow 0 becomes 1. A -1 is kept and means no range.
    if (minRow >= 0 && minRow < m_fixedRows) minRow = m_fixedRows;
    if (maxRow >= 0 && maxRow < m_fixedRows) maxRow = m_fixedRows;
    if (minCol >= 0 && minCol < m_fixedCols) minCol = m_fixedCols;
    if (maxCol >= 0 && maxCol < m_fixedCols) maxCol = m_fixedCols;
    const CGridRange wanted(minRow, minCol, maxRow, maxCol);

    if (selectCells) {
        // A copy: deselecting takes entries out of the map.
        const std::vector<std::pair<std::uint32_t, CGridPos>> selected(m_selectedCells.begin(), m_selectedCells.end());
        // Every selected cell is first deselected, and entries naming cells that are no longer
        // valid are dropped. Only cells outside the new range are refreshed here; those inside it
        // are left for the range loop below, which reselects and refreshes them.
        for (const auto& [key, cell] : selected) {
            if (!IsValid(cell)) {
                m_selectedCells.erase(key);
                continue;
            }
            SetItemState(cell.row, cell.col, GetItemState(cell.row, cell.col) & ~kGvisSelected);
            if (!wanted.Contains(cell.row, cell.col) && visible.Contains(cell.row, cell.col))
                RefreshCell(cell.row, cell.col, dc.get());
        }
        // Outside list mode with single-row selection, a negative minRow ends the call here, and a
        // range with every bound set reselects the cells in m_previousSelectedCells.
        if (!(m_listMode && m_singleRowSelection)) {
            if (minRow < 0) return;
            if (minCol >= 0 && maxRow >= 0 && maxCol >= 0) {
                for (const auto& [key, cell] : m_previousSelectedCells) {
                    if (!IsValid(cell)) continue;
                    SetItemState(cell.row, cell.col, GetItemState(cell.row, cell.col) | kGvisSelected);
                    if (visible.Contains(cell.row, cell.col)) RefreshCell(cell.row, cell.col, dc.get());
                }
            }
        }
    }

    // The range is applied only when every bound is non-negative and inside the table; e.g. maxRow
    // equal to m_rowCount applies nothing. Cells already in the wanted state are skipped, so they
    // are not repainted.
    if (minRow >= 0 && minCol >= 0 && maxRow >= 0 && maxCol >= 0 && maxRow < m_rowCount && maxCol < m_colCount &&
        maxCol >= minCol) {
        for (int row = minRow; row <= maxRow; ++row)
            for (int col = minCol; col <= maxCol; ++col) {
                if (IsCellSelected(row, col) == selectCells) continue;
                const std::uint32_t state = GetItemState(row, col);
                SetItemState(row, col, selectCells ? state | kGvisSelected : state & ~kGvisSelected);
                if (visible.Contains(row, col)) RefreshCell(row, col, dc.get());
            }
    }
}

CGridRange CGridCtrl::GetSelectedCellRange() const
{
    // Starts from (m_rowCount, m_colCount, -1, -1), so the first cell sets every bound. With
    // nothing selected in a 10-by-5 grid the result is (10, 5, -1, -1), whose minimum exceeds its
    // maximum.
    CGridRange range(m_rowCount, m_colCount, -1, -1);
    for (const auto& [key, cell] : m_selectedCells) {
        range.minRow = std::min(range.minRow, cell.row);
        range.minCol = std::min(range.minCol, cell.col);
        range.maxRow = std::max(range.maxRow, cell.row);
        range.maxCol = std::max(range.maxCol, cell.col);
    }
    return range;
}

void CGridCtrl::SelectAllCells()
{
    if (!m_selectionEnabled) return;
    SetSelectedRange(m_fixedRows, m_fixedCols, m_rowCount - 1, m_colCount - 1, false, true);
}

void CGridCtrl::SelectColumns(CGridPos cell, bool forceRepaint, bool selectCells)
{
    if (!m_selectionEnabled || !IsValid(cell) || cell.col < m_fixedCols) return;
    // Whole columns without their fixed rows. Single-column mode takes just the cell's column;
    // otherwise every column between m_selectionStartCell and the cell in either order is taken,
    // e.g. start column 5 and cell column 2 give 2 to 5.
    if (m_singleColSelection)
        SetSelectedRange(m_fixedRows, cell.col, m_rowCount - 1, cell.col, forceRepaint, selectCells);
    else
        SetSelectedRange(m_fixedRows, std::min(m_selectionStartCell.col, cell.col), m_rowCount - 1,
                         std::max(m_selectionStartCell.col, cell.col), forceRepaint, selectCells);
}

void CGridCtrl::SelectRows(CGridPos cell, bool forceRepaint, bool selectCells)
{
    if (!m_selectionEnabled || !IsValid(cell) || cell.row < m_fixedRows) return;
    // A single row only when both single-row selection and list mode are on; otherwise the rows
    // between the start cell and this cell.
    if (m_singleRowSelection && m_listMode)
        SetSelectedRange(cell.row, m_fixedCols, cell.row, m_colCount - 1, forceRepaint, selectCells);
    else
        SetSelectedRange(std::min(m_selectionStartCell.row, cell.row), m_fixedCols,
                         std::max(m_selectionStartCell.row, cell.row), m_colCount - 1, forceRepaint, selectCells);
}

void CGridCtrl::SelectCells(CGridPos cell, bool forceRepaint, bool selectCells)
{
    if (!m_selectionEnabled || !IsValid(cell) || cell.row < m_fixedRows || cell.col < m_fixedCols) return;
    SetSelectedRange(std::min(m_selectionStartCell.row, cell.row), std::min(m_selectionStartCell.col, cell.col),
                     std::max(m_selectionStartCell.row, cell.row), std::max(m_selectionStartCell.col, cell.col),
                     forceRepaint, selectCells);
}

void CGridCtrl::ExtendSelection(CGridPos cell)
{
    switch (m_mouseMode) {
    case GridMouseMode::kSelectAll: SelectAllCells(); break;
    case GridMouseMode::kSelectColumns: SelectColumns(cell, false, true); break;
    case GridMouseMode::kSelectRows: SelectRows(cell, false, true); break;
    case GridMouseMode::kSelectCells: SelectCells(cell, false, true); break;
    default: break;
    }
}

void CGridCtrl::ResetSelectedRange()
{
    // The previous selection is emptied, then every selected cell is cleared and the focus
    // removed.
    m_previousSelectedCells.clear();
    SetSelectedRange(-1, -1, -1, -1, false, true);
    SetFocusCell(-1, -1);
}

bool CGridCtrl::CommitCellText(int row, int col, plat::StringView text)
{
    // Refused when the cell is not editable, or when the owner answers the begin-edit code with a
    // negative value. Unchanged text is refused too, so no end-edit notification is sent and
    // nothing is marked modified.
    if (!IsCellEditable(row, col)) return false;
    if (NotifyParent(row, col, kLvnBeginLabelEdit) < 0) return false;
    if (GetItemText(row, col) == text) return false;
    return StoreEditedText(row, col, text);
}

bool CGridCtrl::StoreEditedText(int row, int col, plat::StringView text)
{
    // The new text goes into the cell before ValidateEdit and the end-edit notification, so both
    // see it. putBack restores text, state and the grid's modified flag, and returns false for
    // either refusal.
    const plat::String old = GetItemText(row, col);
    // A refused text leaves the cell as it was, its modified marks included.
    const bool wasModified = m_modified;
    const std::uint32_t oldState = GetItemState(row, col);
    auto putBack = [&] {
        SetItemText(row, col, old);
        if (CGridCellBase* cell = GetCell(row, col)) cell->SetState(oldState);
        m_modified = wasModified;
        return false;
    };
    SetItemText(row, col, text);
    if (!ValidateEdit(row, col, text)) return putBack();
    if (NotifyParent(row, col, kLvnEndLabelEdit) < 0) return putBack();
    SetModified(true, row, col);
    PaintCell(row, col);
    return true;
}
