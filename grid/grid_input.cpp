// The grid control's input: the scroll bars moving the first scrolled cell by whole rows
// and columns, the mouse wheel, bringing a cell into view, and the keyboard moving the
// focus over the visible non-fixed cells with Shift extending the selection.
#include <algorithm>

#include "grid/grid_ctrl.h"
#include "grid/grid_inplace_edit.h"
#include "grid/grid_title_tip.h"
#include "platform/gfx/dc.h"
#include "platform/ui/focus.h"
#include "platform/ui/keyboard.h"
#include "platform/ui/message_queue.h"
#include "platform/ui/scroll_bar.h"

using plat::Rect;

// ---- scrolling ----

void CGridCtrl::OnScroll(int bar, int code)
{
    // Any open in-place edit is ended and the title tip hidden before scrolling, since both are
    // placed over cell rectangles that are about to move.
    EndEditing();
    HideTitleTip();
    const bool vertical = bar == plat::kSbVert;
    const int fixedCount = vertical ? m_fixedRows : m_fixedCols;
    const int count = vertical ? m_rowCount : m_colCount;
    const int band = vertical ? GetFixedRowHeight() : GetFixedColumnWidth();
    const int maximum = vertical ? m_verticalScrollMax : m_horizontalScrollMax;
    const Rect client = GetClientRect();
    // Page size is the client extent past the fixed band, in the same units as row heights and
    // column widths: a client bottom of 400 with fixed rows 20 high gives a page of 380.
    const int page = (vertical ? client.bottom : client.right) - band;
    auto size = [&](int i) { return vertical ? GetRowHeight(i) : GetColumnWidth(i); };
    auto firstScrolled = [&] {
        const CGridPos first = GetFirstScrolledCell();
        return vertical ? first.row : first.col;
    };
    const int pos = GetScrollPosition(bar);
    const int first = firstScrolled();

    switch (code) {
    case plat::kSbLineUp: {
        // Nothing happens at position 0 or when the first scrolled line is already the first
        // non-fixed one.
        if (pos < 1 || first <= fixedCount) return;
        // The step up is the size of the nearest line above that is not hidden: with first at 5,
        // rows 4 and 3 hidden and row 2 being 20 high, the position drops by 20, never below 0.
        int line = first - 1;
        while (line > fixedCount && size(line) == 0) --line;
        SetScrollPosition(bar, std::max(0, pos - size(line)));
        break;
    }
    case plat::kSbLineDown: {
        // The step down is the size of the first scrolled line, or of the next shown line after it
        // when it is hidden.
        if (pos >= maximum) return;
        int line = first;
        while (line < count - 1 && size(line) == 0) ++line;
        SetScrollPosition(bar, pos + size(line));
        // When setting the position left it unchanged, nothing is repainted.
        if (GetScrollPosition(bar) == pos) return;
        break;
    }
    // Page steps keep the position within 0 and the scroll maximum.
    case plat::kSbPageUp:
        if (pos < 1) return;
        SetScrollPosition(bar, std::max(0, pos - page));
        break;
    case plat::kSbPageDown:
        if (pos >= maximum) return;
        SetScrollPosition(bar, std::min(maximum, pos + page));
        break;
    // Top and bottom repaint the whole grid and return, skipping the partial repaint at the end.
    case plat::kSbTop:
        if (pos > 0) {
            SetScrollPosition(bar, 0);
            InvalidateAll();
        }
        return;
    case plat::kSbBottom:
        if (pos < maximum) {
            SetScrollPosition(bar, maximum);
            InvalidateAll();
        }
        return;
    case plat::kSbThumbPosition:
    case plat::kSbThumbTrack:
        // The position read with the second argument true is made the bar's position; a drag that
        // stays inside the same first line returns without a repaint.
        SetScrollPosition(bar, GetScrollPosition(bar, true));
        if (firstScrolled() == first) return;
        break;
    default:
        return;
    }
    // Only the scrolled part is repainted: a vertical scroll repaints everything below the fixed
    // rows, fixed columns included, since they move with the rows; a horizontal one repaints
    // everything right of the fixed columns.
    if (m_allowDraw)
        InvalidateRect(vertical ? Rect(client.left, band, client.right, client.bottom)
                                : Rect(band, client.top, client.right, client.bottom),
                       true);
}

void CGridCtrl::OnMouseWheel(int delta)
{
    // The scroll messages are posted: the wheel's turn is handled once the loop gets to it.
    int code, steps;
    // A setting of -1 turns each wheel notch into a page step; otherwise each notch gives that
    // many line steps. Positive deltas scroll up. Integer division truncates: two notches with 3
    // lines per notch post 6 line-up messages, while in page mode a delta smaller than one notch
    // posts nothing.
    if (m_wheelScrollLines == -1) {
        steps = delta / plat::kWheelDelta;
        code = steps > 0 ? plat::kSbPageUp : plat::kSbPageDown;
    } else {
        steps = delta * m_wheelScrollLines / plat::kWheelDelta;
        code = steps > 0 ? plat::kSbLineUp : plat::kSbLineDown;
    }
    for (int i = 0; i < std::abs(steps); ++i) plat::PostMessage(this, plat::kWmVScroll, plat::WParam(code), 0);
}

void CGridCtrl::SendScroll(int bar, int code)
{
    // Sent rather than posted, so the caller can read the new scroll position as soon as this
    // returns.
    plat::SendMessage(this, bar == plat::kSbVert ? plat::kWmVScroll : plat::kWmHScroll, plat::WParam(code), 0);
}

void CGridCtrl::EnsureVisible(int row, int col)
{
    // Nothing is done while drawing is off, before the window exists, or for a cell outside the
    // grid.
    if (!m_allowDraw || !IsCreated() || !IsValid(row, col)) return;
    // The focus is noted before scrolling, because each scroll ends any in-place edit, which can
    // move the focus away from the grid.
    plat::Window* focus = plat::GetFocus();
    const CGridRange visible = GetVisibleCellRange();
    // One line step is sent for each shown line between the edge of the visible range and the
    // target: with columns 2 to 5 visible and column 8 wanted while column 7 is hidden, two steps
    // right are sent.
    for (int c = visible.maxCol + 1; c <= col; ++c)
        if (GetColumnWidth(c) > 0) SendScroll(plat::kSbHorz, plat::kSbLineRight);
    for (int c = visible.minCol - 1; c >= col; --c)
        if (GetColumnWidth(c) > 0) SendScroll(plat::kSbHorz, plat::kSbLineLeft);
    for (int r = visible.maxRow + 1; r <= row; ++r)
        if (GetRowHeight(r) > 0) SendScroll(plat::kSbVert, plat::kSbLineDown);
    for (int r = visible.minRow - 1; r >= row; --r)
        if (GetRowHeight(r) > 0) SendScroll(plat::kSbVert, plat::kSbLineUp);

    // A cell partly cut off at the right or bottom edge scrolls on until it is whole, as
    // long as it does not reach into the fixed band.
    const Rect client = GetClientRect();
    Rect rect;
    auto restoreFocus = [&] {
        // Ending an edit may move the keyboard focus; the grid takes back what it had.
        if (focus == this && plat::GetFocus() != this) plat::SetFocus(this);
    };
    if (GetCellRect(row, col, rect)) {
        const int band = GetFixedColumnWidth(), head = GetFixedRowHeight();
        // The loop stops once the cell is whole, when its near edge would reach the fixed band,
        // when the cell rect cannot be had, or when a step no longer moves the position, so it
        // cannot spin at the end of the scroll range.
        while (rect.right > client.right && rect.left > band) {
            const int before = GetScrollPosition(plat::kSbHorz);
            SendScroll(plat::kSbHorz, plat::kSbLineRight);
            if (!GetCellRect(row, col, rect)) return restoreFocus();
            if (GetScrollPosition(plat::kSbHorz) == before) break;
        }
        while (rect.bottom > client.bottom && rect.top > head) {
            const int before = GetScrollPosition(plat::kSbVert);
            SendScroll(plat::kSbVert, plat::kSbLineDown);
            if (!GetCellRect(row, col, rect)) return restoreFocus();
            if (GetScrollPosition(plat::kSbVert) == before) break;
        }
    }
    restoreFocus();
}

// ---- keyboard ----

namespace {

// The nearest line from `from` going by `step` whose size is not 0, staying within
// [low, high]; -1 when there is none.
template <class Size>
int NextShownLine(int from, int step, int low, int high, Size size)
{
    // The search covers from, then from plus step, and so on while inside [low, high]: from 4,
    // step -1, low 1 checks 4, 3, 2 and 1. A start outside the range returns -1 at once.
    for (int i = from; i >= low && i <= high; i += step)
        if (size(i) > 0) return i;
    return -1;
}

} // namespace

bool CGridCtrl::OnKeyDown(int key)
{
    // The return value tells whether the grid used the key; false lets the caller handle it.
    if (!IsValid(m_focusCell)) return false;
    // Modifiers are read from the live keyboard state, not from the message, so OnInPlaceEditEnd
    // can replay a key and still see Shift.
    const bool ctrl = plat::IsKeyDown(plat::kVkControl);
    const bool shift = plat::IsKeyDown(plat::kVkShift);
    if (ctrl) {
        // The transfer shortcuts go to the grid's transfer operations, then the key goes on.
        if (key == plat::kVkInsert || key == 'C') OnEditCopy();
        else if (key == 'A') OnEditSelectAll();
        else if (key == 'V') OnEditPaste();
        else if (key == 'X') OnEditCut();
    }
    // Shift+Insert pastes and is not treated as a move.
    if (shift && !ctrl && key == plat::kVkInsert) {
        OnEditPaste();
        return false;
    }

    auto width = [this](int c) { return GetColumnWidth(c); };
    auto height = [this](int r) { return GetRowHeight(r); };
    const int lastRow = m_rowCount - 1, lastCol = m_colCount - 1;
    const bool tab = key == plat::kVkTab;
    // next is the candidate focus cell; wrapped marks a Tab that moved to another row, which
    // changes both the column fallback and how the view is scrolled below.
    CGridPos next = m_focusCell;
    bool wrapped = false;
    bool scrolledHorz = false, scrolledVert = false;

    switch (key) {
    case plat::kVkRight:
    case plat::kVkTab:
        if (tab && shift) {
            // Backwards: from the first non-fixed column up to the end of the row above.
            if (next.col == m_fixedCols) {
                // Shift+Tab in the first non-fixed cell of the first non-fixed row is left
                // unhandled.
                if (next.row <= m_fixedRows) return false; // the dialog moves the focus on
                const int row = NextShownLine(next.row - 1, -1, m_fixedRows, lastRow, height);
                if (row < 0) return true; // no shown row above: the focus stays
                next = CGridPos(row, lastCol);
                wrapped = true;
            } else {
                --next.col;
            }
            // When no shown column lies to the left, the focus keeps its column if the row did not
            // change; after a wrap, the row above has no shown column and the key is consumed
            // without moving. With one fixed column, Shift+Tab from (3, 1) goes to row 2's last
            // shown column.
            const int col = NextShownLine(next.col, -1, m_fixedCols, lastCol, width);
            if (col >= 0) next.col = col;
            else if (!wrapped) next.col = m_focusCell.col;
            else return true;
            break;
        }
        // Tab from the last column wraps to the first shown column of the next shown row; in the
        // last row it is left unhandled.
        if (tab && next.col == lastCol) {
            if (next.row >= lastRow) return false; // the dialog moves the focus on
            const int row = NextShownLine(next.row + 1, 1, m_fixedRows, lastRow, height);
            if (row < 0) return true; // no shown row below: the focus stays
            next = CGridPos(row, m_fixedCols);
            wrapped = true;
        } else {
            ++next.col;
        }
        {
            // For Right (and Tab not wrapping), going past the last shown column finds none and
            // the focus keeps its column, so Right never wraps.
            const int col = NextShownLine(next.col, 1, m_fixedCols, lastCol, width);
            if (col >= 0) next.col = col;
            else if (!wrapped) next.col = m_focusCell.col;
            else return true;
        }
        break;
    // Left, Up and Down stop at the first or last shown non-fixed line; there is no wrap.
    case plat::kVkLeft: {
        const int col = NextShownLine(next.col - 1, -1, m_fixedCols, lastCol, width);
        if (col >= 0) next.col = col;
        break;
    }
    case plat::kVkUp: {
        const int row = NextShownLine(next.row - 1, -1, m_fixedRows, lastRow, height);
        if (row >= 0) next.row = row;
        break;
    }
    case plat::kVkDown: {
        const int row = NextShownLine(next.row + 1, 1, m_fixedRows, lastRow, height);
        if (row >= 0) next.row = row;
        break;
    }
    case plat::kVkPrior:
    case plat::kVkNext: {
        const bool up = key == plat::kVkPrior;
        // The focus moves by as many rows as the first scrolled row moved: if it went from 10 to
        // 25, a focus on row 12 goes to 27. If the view did not move, being already at that end,
        // the focus goes to the first non-fixed or last row.
        const int before = GetFirstScrolledCell().row;
        SendScroll(plat::kSbVert, up ? plat::kSbPageUp : plat::kSbPageDown);
        scrolledVert = true;
        const int moved = GetFirstScrolledCell().row - before;
        if (moved == 0) next.row = up ? m_fixedRows : lastRow;
        else next.row = std::clamp(next.row + moved, m_fixedRows, lastRow);
        // A hidden row cannot hold the focus: the nearest shown row back toward where the
        // focus came from takes it.
        const int row = NextShownLine(next.row, up ? 1 : -1, m_fixedRows, lastRow, height);
        // When no shown row is found in that direction, the focus keeps its row.
        next.row = row >= 0 ? row : m_focusCell.row;
        break;
    }
    case plat::kVkHome:
    case plat::kVkEnd: {
        const bool home = key == plat::kVkHome;
        const int code = home ? plat::kSbTop : plat::kSbBottom;
        // Without Ctrl, Home and End stay in the focus row and only go to its first or last shown
        // column; with Ctrl they also go to the first non-fixed or last row and scroll vertically.
        if (ctrl) {
            SendScroll(plat::kSbVert, code);
            scrolledVert = true;
            next.row = home ? m_fixedRows : lastRow;
        }
        SendScroll(plat::kSbHorz, code);
        scrolledHorz = true;
        const int col = home ? NextShownLine(m_fixedCols, 1, m_fixedCols, lastCol, width)
                             : NextShownLine(lastCol, -1, m_fixedCols, lastCol, width);
        if (col >= 0) next.col = col;
        // The row is searched from its new value inward, so a hidden first or last row gives way
        // to the nearest shown one.
        const int row = home ? NextShownLine(next.row, 1, m_fixedRows, lastRow, height)
                             : NextShownLine(next.row, -1, m_fixedRows, lastRow, height);
        if (row >= 0) next.row = row;
        break;
    }
    case plat::kVkF1 + 1: // F2 edits the focus cell where it is
        // A point of (-1, -1) marks that no click is involved; passing the mouse-button key makes
        // the edit treat arrows as caret moves rather than as a way out.
        OnEditCell(m_focusCell.row, m_focusCell.col, plat::Point(-1, -1), plat::kVkLButton);
        return true;
    default:
        return false;
    }

    // A key that leaves the focus where it is still counts as handled.
    if (next == m_focusCell) return true;
    // With no mouse selection running, a key move acts as a one-step selection: Shift (but not
    // Tab) keeps the anchor so the selection spans anchor to new cell, otherwise the anchor moves
    // and only the new cell is selected. The mode is set only so ExtendSelection selects whole
    // rows in list mode, then reset. During a mouse selection (auto-scroll), the selection is left
    // to the mouse code.
    if (m_mouseMode == GridMouseMode::kNothing) {
        m_previousSelectedCells.clear();
        m_mouseMode = m_listMode ? GridMouseMode::kSelectRows : GridMouseMode::kSelectCells;
        if (!shift || tab) m_selectionStartCell = next;
        NotifyParent(next.row, next.col, kLvnItemChanging);
        ExtendSelection(next);
        NotifyParent(next.row, next.col, kLvnItemChanged);
        m_mouseMode = GridMouseMode::kNothing;
    }
    SetFocusCell(next);

    if (!IsCellVisible(next.row, next.col)) {
        // After a Tab wrap, the view steps one row and jumps to the far horizontal end: the right
        // end for Shift+Tab, which wrapped to a last column, the left end for Tab.
        if (wrapped) {
            SendScroll(plat::kSbVert, shift ? plat::kSbLineUp : plat::kSbLineDown);
            SetScrollPosition(plat::kSbHorz, shift ? m_horizontalScrollMax : 0);
            scrolledHorz = scrolledVert = true;
        } else if (key == plat::kVkRight || (tab && !shift)) {
            SendScroll(plat::kSbHorz, plat::kSbLineRight);
            scrolledHorz = true;
        } else if (key == plat::kVkLeft || tab) {
            SendScroll(plat::kSbHorz, plat::kSbLineLeft);
            scrolledHorz = true;
        } else if (key == plat::kVkUp || key == plat::kVkDown) {
            SendScroll(plat::kSbVert, key == plat::kVkUp ? plat::kSbLineUp : plat::kSbLineDown);
            scrolledVert = true;
        }
        EnsureVisible(next.row, next.col);
        InvalidateAll();
    }
    // This also runs for a cell that counts as visible but is partly cut off at the right or
    // bottom.
    EnsureVisible(next.row, next.col);
    // An end-scroll code follows each bar that moved, marking the end of this key's scrolling.
    if (scrolledHorz) SendScroll(plat::kSbHorz, plat::kSbEndScroll);
    if (scrolledVert) SendScroll(plat::kSbVert, plat::kSbEndScroll);
    return true;
}

void CGridCtrl::OnChar(char16_t ch)
{
    // A typed character starts editing the focus cell with that character; Esc does not,
    // nor Tab while the grid moves the focus with it.
    if (plat::IsKeyDown(plat::kVkControl) || m_mouseMode != GridMouseMode::kNothing) return;
    if (ch == plat::kVkEscape || (ch == plat::kVkTab && m_wantsTab)) return;
    // The typed character becomes the edit's first key, so an edit begun this way ends on the
    // arrow keys.
    OnEditCell(m_focusCell.row, m_focusCell.col, plat::Point(-1, -1), ch);
}

// ---- mouse ----

namespace {

// Timer id for selection auto-scroll; it is kept in m_autoScrollTimer so the button release can
// kill it.
constexpr unsigned kAutoScrollTimerId = 513;

} // namespace

bool CGridCtrl::IsOverEdge(plat::Point point, bool rowEdge)
{
    // Column edges are grabbed in the fixed rows, row edges in the fixed columns.
    if (rowEdge ? point.x >= GetFixedColumnWidth() : point.y >= GetFixedRowHeight()) return false;
    const CGridPos cell = CellFromPoint(point, true);
    plat::Point origin;
    if (!GetCellOrigin(cell.row, cell.col, origin)) return false;
    const int line = rowEdge ? cell.row : cell.col;
    const int at = rowEdge ? point.y - origin.y : point.x - origin.x;
    const int size = rowEdge ? GetRowHeight(cell.row) : GetColumnWidth(cell.col);
    return (at < m_resizeCaptureRange && line != 0) || size - at < m_resizeCaptureRange;
}

plat::Point CGridCtrl::GetPointInCell(int row, int col, plat::Point point)
{
    plat::Point origin;
    // Returns (0, 0) when the cell's origin cannot be had.
    if (!GetCellOrigin(row, col, origin)) return plat::Point(0, 0);
    return plat::Point(point.x - origin.x, point.y - origin.y);
}

void CGridCtrl::InvertTrackingLine(bool rowLine, int at)
{
    std::unique_ptr<plat::Dc> dc = GetDc();
    if (!dc) return;
    const Rect client = GetClientRect();
    // The line is a band 2 wide across the client area; inverting the same band twice restores it,
    // which is how the previous line is erased while sizing.
    dc->InvertRect(rowLine ? Rect(client.left, at, client.right, at + 2) : Rect(at, client.top, at + 2, client.bottom));
}

bool CGridCtrl::PointOnCellText(CGridPos cell, plat::Point point)
{
    CGridCellBase* item = GetCell(cell.row, cell.col);
    Rect rect;
    if (!item || !GetCellRect(cell.row, cell.col, rect)) return false;
    // The text rect starts as the whole cell rect and is narrowed by the cell; a cell that has no
    // text rect never counts as hit.
    Rect text = rect;
    return item->GetTextRect(text) && text.Contains(point);
}

void CGridCtrl::SetEdgeState(GridMouseMode mode)
{
    m_mouseMode = mode;
    // Sets the mode together with its cursor: a sizing cursor over an edge, the arrow otherwise.
    plat::SetCursor(mode == GridMouseMode::kOverColumnEdge ? plat::kIdcSizeWe
                    : mode == GridMouseMode::kOverRowEdge  ? plat::kIdcSizeNs
                                                           : plat::kIdcArrow);
}

bool CGridCtrl::StartSizing(plat::Point point, bool rows)
{
    // The line to size: the one whose far edge is at the point, the last one when it is
    // narrower than the grab range and the point is at the end of the visible cells, or
    // the previous one when the press is at a line's near edge.
    const int count = rows ? m_rowCount : m_colCount;
    auto size = [&](int i) { return rows ? GetRowHeight(i) : GetColumnWidth(i); };
    auto coord = [&](plat::Point p) { return rows ? p.y : p.x; };
    Rect area;
    GetVisibleCellRange(&area);
    const int areaEnd = rows ? area.bottom : area.right;
    int line = rows ? m_clickDownCell.row : m_clickDownCell.col;
    // A last line narrower than the grab range could not be grabbed by its far edge, so a press
    // near the end of the visible cells picks it.
    const bool lastThin = size(count - 1) < m_resizeCaptureRange;
    if (lastThin && std::abs(coord(point) - areaEnd) < m_resizeCaptureRange) line = count - 1;
    plat::Point origin;
    // A row origin is taken in the pressed column, a column origin in row 0.
    auto originOf = [&](int i) { return rows ? GetCellOrigin(i, m_clickDownCell.col, origin) : GetCellOrigin(0, i, origin); };
    if (!originOf(line)) return false;
    const bool atNearEdge = coord(point) - coord(origin) < m_resizeCaptureRange;
    const bool grabHidden = rows ? m_grabHiddenRows : m_grabHiddenColumns;
    if (!grabHidden && (atNearEdge || line != count - 1)) {
        // Without grabbing hidden lines, the shown line before the edge is sized.
        int i = atNearEdge ? line - 1 : line;
        while (i >= 0 && size(i) == 0) --i;
        if (i < 0) return false;
        line = atNearEdge ? i + 1 : i;
    }
    // The first tracking line is drawn at the press; OnMouseMove erases it by inverting at
    // m_lastMousePoint, which the button-down handler sets to this same point.
    InvertTrackingLine(rows, coord(point));
    if (atNearEdge && (line != count - 1 || !lastThin)) {
        --line;
        if (line < 0 || !originOf(line)) return false;
    }
    // m_clickDownCell now holds the line being sized; OnLButtonUp reads its size from that line's
    // origin.
    if (rows) m_clickDownCell.row = line;
    else m_clickDownCell.col = line;
    m_mouseMode = rows ? GridMouseMode::kSizingRow : GridMouseMode::kSizingColumn;
    return true;
}

void CGridCtrl::OnLButtonDown(unsigned flags, plat::Point point)
{
    const bool ctrl = flags & plat::kMkControl;
    const bool shift = flags & plat::kMkShift;
    // The grid takes the focus first, which makes an in-place edit on another cell lose it and
    // end.
    plat::SetFocus(this);
    m_clickDownPoint = point;
    m_leftButtonDown = true;
    m_clickDownCell = CellFromPoint(point, true);
    // A press outside any cell returns before the mouse is captured.
    if (!IsValid(m_clickDownCell)) return;
    // Shift keeps the selection anchor; when there is none yet, the focus cell becomes it.
    if (!shift) m_selectionStartCell = m_clickDownCell;
    else if (!IsValid(m_selectionStartCell)) m_selectionStartCell = m_focusCell;

    EndEditing();
    const CGridPos cell = m_clickDownCell;
    if (CGridCellBase* item = GetCell(cell.row, cell.col)) item->OnClickDown(GetPointInCell(cell.row, cell.col, point));
    const bool onText = PointOnCellText(cell, point);

    // A press on the text of the editable focus cell only arms editing; the edit opens on release,
    // and a move before then turns it into a drag.
    if (cell == m_focusCell && !ctrl && onText && IsCellEditable(cell.row, cell.col)) {
        m_mouseMode = GridMouseMode::kPrepareEdit;
        m_lastMousePoint = point;
        return;
    }
    // Ctrl on a selected cell is handled here without capturing the mouse or starting a selection.
    if (IsCellSelected(cell.row, cell.col)) {
        if (ctrl) {
            SetFocusCell(cell);
            if (m_listMode) SelectRows(cell, true, false);
            else SelectCells(cell, true, false);
            m_lastMousePoint = point;
            return;
        }
        if (m_allowDragDrop) m_mouseMode = GridMouseMode::kPrepareDrag;
    } else if (m_mouseMode != GridMouseMode::kOverRowEdge && m_mouseMode != GridMouseMode::kOverColumnEdge) {
        // Pressing a fixed cell clears the focus; over a sizing edge the focus is left alone.
        SetFocusCell(IsCellFixed(cell.row, cell.col) ? CGridPos() : cell);
    }

    // Capture keeps moves and the release coming while the pointer is outside the window.
    plat::SetCapture(this);
    if (m_mouseMode == GridMouseMode::kNothing) {
        if (m_allowColumnResize && IsOverEdge(point, false)) SetEdgeState(GridMouseMode::kOverColumnEdge);
        else if (m_allowRowResize && IsOverEdge(point, true)) SetEdgeState(GridMouseMode::kOverRowEdge);
    }

    if (m_mouseMode == GridMouseMode::kOverColumnEdge || m_mouseMode == GridMouseMode::kOverRowEdge) {
        if (!StartSizing(point, m_mouseMode == GridMouseMode::kOverRowEdge)) {
            m_lastMousePoint = point;
            return;
        }
    } else if (m_mouseMode != GridMouseMode::kPrepareDrag) {
        NotifyParent(cell.row, cell.col, kLvnItemChanging);
        m_previousSelectedCells.clear();
        // With Ctrl the current selection is kept as the previous one, so the new selection adds
        // to it.
        if (ctrl) m_previousSelectedCells = m_selectedCells;
        if (cell.row < m_fixedRows) {
            OnFixedRowClick(cell);
        } else if (cell.col < m_fixedCols) {
            OnFixedColumnClick(cell);
        } else {
            m_mouseMode = m_listMode ? GridMouseMode::kSelectRows : GridMouseMode::kSelectCells;
            ExtendSelection(cell);
            // The timer drives OnAutoScroll while the selection is dragged outside the cell area.
            SetTimer(kAutoScrollTimerId, m_autoScrollPeriod);
            m_autoScrollTimer = kAutoScrollTimerId;
        }
    }
    m_lastMousePoint = point;
}

void CGridCtrl::OnMouseMove(unsigned /*flags*/, plat::Point point)
{
    const Rect client = GetClientRect();
    // Moves outside the client area are ignored except during a drag.
    if (m_mouseMode != GridMouseMode::kDragging && !client.Contains(point)) return;

    if (m_leftButtonDown && m_mouseMode != GridMouseMode::kNothing) {
        if (IsValid(m_clickDownCell)) {
            switch (m_mouseMode) {
            case GridMouseMode::kSelectColumns:
            case GridMouseMode::kSelectRows:
            case GridMouseMode::kSelectCells: {
                const CGridPos cell = CellFromPoint(point, true);
                if (!IsValid(cell)) return;
                if (cell != m_focusCell) {
                    ExtendSelection(cell);
                    // In cell selection a fixed cell extends the selection but never takes the
                    // focus; row and column selection let it.
                    if (!IsCellFixed(cell.row, cell.col) || m_mouseMode != GridMouseMode::kSelectCells) SetFocusCell(cell);
                }
                break;
            }
            case GridMouseMode::kSizingRow:
                // The previous line is inverted back first, then the new one drawn.
                InvertTrackingLine(true, m_lastMousePoint.y);
                InvertTrackingLine(true, point.y);
                break;
            case GridMouseMode::kSizingColumn:
                InvertTrackingLine(false, m_lastMousePoint.x);
                InvertTrackingLine(false, point.x);
                break;
            case GridMouseMode::kPrepareEdit:
            case GridMouseMode::kPrepareDrag:
                // Moving before release drops a pending edit in favour of a drag.
                m_mouseMode = GridMouseMode::kPrepareDrag;
                OnBeginDrag();
                break;
            default:
                break;
            }
        }
    } else {
        // Without a running operation, hovering only sets the edge state and cursor; leaving an
        // edge goes back to the arrow.
        if (m_allowColumnResize && IsOverEdge(point, false)) SetEdgeState(GridMouseMode::kOverColumnEdge);
        else if (m_allowRowResize && IsOverEdge(point, true)) SetEdgeState(GridMouseMode::kOverRowEdge);
        else if (m_mouseMode != GridMouseMode::kNothing) SetEdgeState(GridMouseMode::kNothing);
        // Hover handling runs only with no edge under the pointer; in virtual mode it runs only
        // when title tips are on.
        if (m_mouseMode == GridMouseMode::kNothing && (!m_virtualMode || m_titleTipsEnabled)) {
            const CGridPos cell = CellFromPoint(point, true);
            if (CGridCellBase* item = GetCell(cell.row, cell.col)) item->OnMouseOver();
            if (m_titleTipsEnabled) ShowTitleTip(cell);
        }
    }
    // Kept on every move inside the client area; the sizing code needs it to erase the last
    // tracking line.
    m_lastMousePoint = point;
}

void CGridCtrl::OnLButtonUp(unsigned /*flags*/, plat::Point point)
{
    m_leftButtonDown = false;
    if (plat::GetCapture() == this) {
        plat::ReleaseCapture();
        // The auto-scroll timer is killed only when the grid held the capture.
        if (m_autoScrollTimer) KillTimer(m_autoScrollTimer);
        m_autoScrollTimer = 0;
    }
    const CGridPos focus = m_focusCell;
    // Click offsets below are taken relative to the focus cell, which is where the press landed
    // unless it moved.
    const plat::Point inFocus = GetPointInCell(focus.row, focus.col, point);
    auto applySize = [&](bool rows) {
        InvertTrackingLine(rows, rows ? m_lastMousePoint.y : m_lastMousePoint.x);
        // No size change when the pointer did not move from the press or is at (0, 0); the
        // tracking line is erased either way.
        if (point == m_clickDownPoint || point == plat::Point(0, 0)) return;
        plat::Point origin;
        if (!GetCellOrigin(m_clickDownCell.row, m_clickDownCell.col, origin)) return;
        // The new size runs from the line's origin to the pointer: origin x 100 and release at 160
        // give 60, release at 90 gives -10 and so the minimum, 0 if the lines may hide, else 1.
        const int smallest = (rows ? m_rowsMayHide : m_columnsMayHide) ? 0 : 1;
        if (rows) SetRowHeight(m_clickDownCell.row, std::max(point.y - origin.y, smallest));
        else SetColumnWidth(m_clickDownCell.col, std::max(point.x - origin.x, smallest));
        UpdateScrollBars();
        InvalidateAll();
    };

    switch (m_mouseMode) {
    case GridMouseMode::kPrepareEdit:
        OnEditCell(focus.row, focus.col, inFocus, plat::kVkLButton);
        // A click edits the cell as a spreadsheet's chosen cell takes typing: its whole text
        // selected, so that what is typed replaces it (20, typed 65, is 65). F2 and a double
        // click keep the caret after the text, to add to it.
        if (m_inPlaceEdit && m_inPlaceEdit->IsCreated() && plat::GetFocus() == m_inPlaceEdit.get())
            m_inPlaceEdit->SetSel(0, -1);
        break;
    // A release without dragging counts as a click: the cell and parent are told, and the
    // selection is reset.
    case GridMouseMode::kPrepareDrag:
        if (CGridCellBase* item = GetCell(focus.row, focus.col)) item->OnClick(inFocus);
        NotifyParent(m_clickDownCell.row, m_clickDownCell.col, plat::kNmClick);
        NotifyParent(m_clickDownCell.row, m_clickDownCell.col, kLvnItemChanging);
        ResetSelectedRange();
        NotifyParent(m_focusCell.row, m_focusCell.col, kLvnItemChanged);
        break;
    case GridMouseMode::kSizingColumn: applySize(false); break;
    case GridMouseMode::kSizingRow: applySize(true); break;
    default:
        // Selection modes and other states end with the change notice, the cell's click and a
        // parent click notice.
        NotifyParent(focus.row, focus.col, kLvnItemChanged);
        if (CGridCellBase* item = GetCell(focus.row, focus.col)) item->OnClick(inFocus);
        NotifyParent(m_clickDownCell.row, m_clickDownCell.col, plat::kNmClick);
        break;
    }
    // Every release goes back to no mode with the arrow cursor.
    SetEdgeState(GridMouseMode::kNothing);
    if (IsValid(m_clickDownCell)) {
        // A command message with the control id and the grid is posted to the owner, or the parent
        // when there is no owner.
        plat::Window* target = m_owner ? m_owner : GetParent();
        if (target)
            plat::PostMessage(target, plat::kWmCommand, plat::MakeWParam(static_cast<unsigned>(GetId()), 0),
                              reinterpret_cast<plat::LParam>(static_cast<plat::Window*>(this)));
    }
}

void CGridCtrl::OnLButtonDblClk(plat::Point point)
{
    const CGridPos cell = CellFromPoint(point, true);
    if (!IsValid(cell)) return;
    // A double click on an edge autosizes the line at that edge, picked as StartSizing does: the
    // line before at a near edge, stepping back over hidden lines.
    if (m_mouseMode == GridMouseMode::kOverColumnEdge || m_mouseMode == GridMouseMode::kOverRowEdge) {
        const bool rows = m_mouseMode == GridMouseMode::kOverRowEdge;
        plat::Point origin;
        if (!(rows ? GetCellOrigin(cell.row, cell.col, origin) : GetCellOrigin(0, cell.col, origin))) return;
        int line = rows ? cell.row : cell.col;
        if ((rows ? point.y - origin.y : point.x - origin.x) < m_resizeCaptureRange) --line;
        while (line >= 0 && (rows ? GetRowHeight(line) : GetColumnWidth(line)) == 0) --line;
        if (line < 0) return;
        if (rows) AutoSizeRow(line, true);
        else AutoSizeColumn(line, m_autoSizeStyle, true);
        InvalidateAll();
        return;
    }
    // During other operations the double click is ignored.
    if (m_mouseMode != GridMouseMode::kNothing) return;
    const plat::Point inCell = GetPointInCell(cell.row, cell.col, point);
    const bool onText = PointOnCellText(cell, point);
    const bool fixed = IsCellFixed(cell.row, cell.col);
    // Editing starts only on the text of a non-fixed cell, and only when the press landed on a
    // cell or in list mode; the cell and parent are told either way.
    if (!fixed && onText && (IsValid(m_clickDownCell) || m_listMode)) OnEditCell(cell.row, cell.col, inCell, plat::kVkLButton);
    if (CGridCellBase* item = GetCell(cell.row, cell.col)) item->OnDblClick(inCell);
    NotifyParent(cell.row, cell.col, plat::kNmDblClk);
}

bool CGridCtrl::OnSetCursor(unsigned hitTest)
{
    // Returning false leaves cursors outside the client area to the default handling.
    if (hitTest != plat::kHtClient) return false;
    if (m_mouseMode == GridMouseMode::kOverRowEdge) plat::SetCursor(plat::kIdcSizeNs);
    else if (m_mouseMode == GridMouseMode::kOverColumnEdge) plat::SetCursor(plat::kIdcSizeWe);
    else if (m_mouseMode != GridMouseMode::kDragging) {
        const CGridPos cell = CellFromPoint(ScreenToClient(plat::GetCursorPos()), true);
        // In virtual mode no cell object is asked; the arrow is used.
        CGridCellBase* item = m_virtualMode ? nullptr : GetCell(cell.row, cell.col);
        if (!item || !item->OnSetCursor()) plat::SetCursor(plat::kIdcArrow);
    }
    return true;
}

void CGridCtrl::OnAutoScroll()
{
    // While a mouse selection runs outside the cell area, the focus steps toward the
    // pointer and the selection follows to the cell at the area's edge.
    const plat::Point point = ScreenToClient(plat::GetCursorPos());
    const Rect client = GetClientRect();
    const int band = GetFixedColumnWidth(), head = GetFixedRowHeight();
    // The key is sent, so focus and scrolling move at once; OnKeyDown leaves the selection alone
    // while a mouse selection mode is set, and ExtendSelection then grows it to the cell at the
    // area's edge.
    auto keyThenExtend = [&](int key, plat::Point at) {
        plat::SendMessage(this, plat::kWmKeyDown, plat::WParam(key), 0);
        ExtendSelection(CellFromPoint(at, true));
    };
    const int x = std::clamp(point.x, client.left, client.right);
    const int y = std::clamp(point.y, client.top, client.bottom);
    // The target points are clamped into the client area, and the top and left targets lie one
    // pixel inside the fixed band's edge so they hit the first scrolled line. Both a vertical and
    // a horizontal step can happen on one tick.
    if (point.y > client.bottom) keyThenExtend(plat::kVkDown, plat::Point(x, client.bottom));
    else if (point.y < head) keyThenExtend(plat::kVkUp, plat::Point(x, head + 1));
    if (point.x > client.right) keyThenExtend(plat::kVkRight, plat::Point(client.right, y));
    else if (point.x < band) keyThenExtend(plat::kVkLeft, plat::Point(band + 1, y));
}

// ---- editing start ----

void CGridCtrl::OnEditCell(int row, int col, plat::Point point, unsigned key)
{
    HideTitleTip();
    // Fixed-state and edit-permission checks are left to IsCellEditable; hidden cells cannot be
    // edited.
    if (!IsValid(row, col) || !IsCellEditable(row, col)) return;
    EnsureVisible(row, col);
    Rect rect;
    // Visibility is checked again after scrolling, since it may not have brought the cell into
    // view.
    if (!IsCellVisible(row, col) || !GetCellRect(row, col, rect)) return;
    // A negative answer to the begin-edit notice lets the parent refuse the edit.
    if (NotifyParent(row, col, kLvnBeginLabelEdit) < 0) return;
    if (CGridCellBase* cell = GetCell(row, col)) cell->Edit(row, col, rect, point, kInPlaceEditId, key);
}

// ---- automatic sizing ----

bool CGridCtrl::AutoSizeLine(int line, bool rows, int style, bool updateScrollBars)
{
    const int count = rows ? m_rowCount : m_colCount;
    // A hidden line (size 0) is never autosized.
    if (line < 0 || line >= count || (rows ? GetRowHeight(line) : GetColumnWidth(line)) <= 0) return false;
    std::unique_ptr<plat::Dc> dc = GetDc();
    if (!dc) return false;
    // A column measures the rows the style names; a row measures all its columns.
    int first = 0, last = m_colCount - 1;
    if (!rows) {
        // Style 0 means the grid's own style. Bit 1 adds the fixed rows and bit 2 the non-fixed
        // ones: style 1 measures rows 0 to fixed rows minus 1, style 2 fixed rows to the last row,
        // style 3 all rows.
        if (style == 0) style = m_autoSizeStyle;
        first = (style & 1) ? 0 : m_fixedRows;
        last = (style & 2) ? m_rowCount - 1 : m_fixedRows - 1;
    }
    const CGridRange range = rows ? CGridRange(line, first, line, last) : CGridRange(first, line, last, line);
    // In virtual mode the measured range is hinted to the parent first, and the hint is cleared
    // with an empty range afterwards.
    if (m_virtualMode) SendCacheHint(range);
    int largest = 0;
    for (int i = first; i <= last; ++i) {
        CGridCellBase* cell = rows ? GetCell(line, i) : GetCell(i, line);
        if (!cell) continue;
        const plat::Size extent = cell->GetCellExtent(dc.get());
        largest = std::max(largest, rows ? extent.cy : extent.cx);
    }
    if (m_virtualMode) SendCacheHint(CGridRange());
    // The size is stored directly as the largest cell extent; a line with no cells gets 0.
    if (rows) m_rowHeights[static_cast<std::size_t>(line)] = largest;
    else m_colWidths[static_cast<std::size_t>(line)] = largest;
    if (updateScrollBars) UpdateScrollBars();
    return true;
}

bool CGridCtrl::AutoSizeColumn(int col, int style, bool updateScrollBars)
{
    return AutoSizeLine(col, false, style, updateScrollBars);
}

bool CGridCtrl::AutoSizeRow(int row, bool updateScrollBars) { return AutoSizeLine(row, true, 0, updateScrollBars); }

void CGridCtrl::AutoSizeColumns(int style)
{
    // Hidden columns are skipped, and the scroll bars are updated once at the end rather than for
    // each column.
    for (int col = 0; col < m_colCount; ++col)
        if (GetColumnWidth(col) > 0) AutoSizeColumn(col, style, false);
    UpdateScrollBars();
}

// ---- in-place editing ----

plat::Window* CGridCtrl::OpenInPlaceEdit(const Rect& rect, unsigned alignStyle, int id, int row, int col,
                                         plat::StringView text, unsigned key)
{
    auto edit = std::make_unique<CGridInPlaceEdit>(row, col, text, key);
    // When the new window cannot be made, the current edit stays as it was and null is returned.
    if (!edit->Open(*this, rect, alignStyle, id)) return nullptr;
    // The previous edit is kept in m_retiredEdit, not destroyed, until the next open; its
    // end-of-edit handling can itself lead here through OnInPlaceEditEnd and OnEditCell while its
    // code is still running.
    m_retiredEdit = std::move(m_inPlaceEdit);
    m_inPlaceEdit = std::move(edit);
    return m_inPlaceEdit.get();
}

void CGridCtrl::OnEndEditCell(int row, int col, plat::StringView text)
{
    // The text is stored only when it differs from the cell's; the cell is told editing ended in
    // both cases.
    if (GetItemText(row, col) != text) StoreEditedText(row, col, text);
    if (CGridCellBase* cell = GetCell(row, col)) cell->OnEndEdit();
}

void CGridCtrl::OnInPlaceEditEnd(const GRIDDISPINFO& info)
{
    if (!IsCreated()) return;
    // The text is copied before anything else runs, as the calls below may open a new edit.
    const plat::String text = info.item.text;
    OnEndEditCell(info.item.row, info.item.col, text);
    const auto key = static_cast<int>(info.item.data);
    // Tab, Page Up/Down, Home, End and the keys from kVkLeft to kVkDown move the focus; Enter,
    // Esc, losing the focus and other keys end editing where it is.
    const bool movesOn = key == plat::kVkTab || key == plat::kVkPrior || key == plat::kVkNext ||
                         key == plat::kVkEnd || key == plat::kVkHome ||
                         (key >= plat::kVkLeft && key <= plat::kVkDown);
    if (!movesOn) return;
    // The key is replayed as a keystroke, moving the focus, then the new focus cell is edited with
    // the same key, so arrow keys walk from edit to edit.
    OnKeyDown(key);
    OnEditCell(m_focusCell.row, m_focusCell.col, plat::Point(-1, -1), static_cast<unsigned>(key));
}

// ---- title tip ----

void CGridCtrl::ShowTitleTip(CGridPos cell)
{
    CGridCellBase* item = GetCell(cell.row, cell.col);
    Rect rect;
    // No tip for a cell being edited, or whose rect cannot be had.
    if (!item || item->IsEditing() || !GetCellRect(cell.row, cell.col, rect)) return;
    const plat::String tip = item->GetTipText();
    Rect textRect = rect;
    // An empty tip text, or a cell without a tip rect, shows nothing.
    if (tip.empty() || !item->GetTipTextRect(textRect)) return;
    // One tip window is made lazily and kept; Create is called on every show, and a failure there
    // shows nothing.
    if (!m_titleTip) m_titleTip = std::make_unique<CGridTitleTip>();
    if (!m_titleTip->Create(this)) return;
    m_titleTip->Show(textRect, tip, 0, &rect, item->GetFont(), m_titleTipTextColour, m_titleTipBackColour);
}

void CGridCtrl::HideTitleTip()
{
    // Nothing to hide when no tip was ever made.
    if (m_titleTip) m_titleTip->Hide();
}
